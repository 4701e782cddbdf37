/*
 * Reads, writes and deletes whole text files in a single folder. Each operation on a named file
 * gets its path from PathOf first, so a refused name stops it before it touches the disk. A write
 * fills a temporary file, syncs it and renames it into place. A successful rename or unlink is
 * followed by a sync of the folder, and callers learn of trouble from the return value, false or
 * nothing.
 */
#include "platform/local/DataFolderFileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/local/LogText.h"

namespace d2g {
namespace {

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// A single write may take only part of the text, so the loop drops what was taken and goes on with
// the rest; a call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

DataFolderFileStore::DataFolderFileStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) LogError("could not create the data folder ", folder_, ": ", ec.message());
}

bool DataFolderFileStore::Exists(std::string_view name) const {
    std::optional<std::filesystem::path> path = PathOf(name, "look for");
    std::error_code ec;
    // A directory of that name, or an error while looking, counts as not existing.
    return path && std::filesystem::is_regular_file(*path, ec);
}

std::optional<std::string> DataFolderFileStore::ReadText(std::string_view name) const {
    std::optional<std::filesystem::path> path = PathOf(name, "read");
    if (!path) return std::nullopt;
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer and stays out of the log.
        if (errno != ENOENT) LogError("could not open ", *path, ": ", ErrnoText(errno));
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            LogError("could not read ", *path, ": ", ErrnoText(errno));
            ::close(fd);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // An empty file gives an empty string, which callers can tell from the nothing of a failed
    // read.
    return text;
}

bool DataFolderFileStore::WriteText(std::string_view name, std::string_view text) {
    std::optional<std::filesystem::path> path = PathOf(name, "write");
    if (!path) return false;
    // Hidden and unique, in the same folder so that the rename cannot cross file systems; O_EXCL inside
    // mkostemp means it never overwrites anything.
    std::string temp = (folder_ / Cat('.', name, ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        LogError("could not write ", *path, ": no temporary file: ", ErrnoText(errno));
        return false;
    }
    // Names the first stage that failed; the rename happens only while it is still null.
    const char* step = nullptr;
    if (!WriteAll(fd, text))
        step = "write";
    else if (::fsync(fd) != 0)
        step = "sync";
    // Saved now because the close below may overwrite errno.
    int err = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (!step && std::rename(temp.c_str(), path->c_str()) != 0) {
        step = "rename";
        err = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        LogError("could not write ", *path, " (", step, "): ", ErrnoText(err));
        return false;
    }
    // False here means the folder sync failed, although the new text is already in place.
    return SyncFolder();
}

bool DataFolderFileStore::Delete(std::string_view name) {
    std::optional<std::filesystem::path> path = PathOf(name, "delete");
    if (!path) return false;
    if (::unlink(path->c_str()) != 0) {
        // Already gone is the wanted outcome, and nothing changed that would need a sync.
        if (errno == ENOENT) return true;
        LogError("could not delete ", *path, ": ", ErrnoText(errno));
        return false;
    }
    return SyncFolder();
}

bool DataFolderFileStore::IsPlainName(std::string_view name) {
    // The length 3 is given because the NUL would otherwise end the set early; "a/b" is refused,
    // "save.json" passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> DataFolderFileStore::PathOf(std::string_view name,
                                                                 const char* operation) const {
    if (IsPlainName(name)) return folder_ / name;
    LogError("refused to ", operation, " a file named \"", Printable(name), "\": not a plain file name");
    return std::nullopt;
}

// The rename or unlink is only durable once the folder itself is on disk.
bool DataFolderFileStore::SyncFolder() const {
    int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) err = errno;
        ::close(fd);
    }
    // Some file systems cannot sync a folder at all; there is nothing more to do on them.
    if (err == 0 || err == EINVAL) return true;
    LogError("could not sync the data folder ", folder_, ": ", ErrnoText(err));
    return false;
}

}  // namespace d2g
