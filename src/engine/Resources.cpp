/*
 * Finds the data folder and serves picture paths and text files from it. Picture lookups,
 * including the probes SheetFrames makes, go through PictureFile and its cache, while ReadText
 * opens the file again on each call. The cache is filled from const methods without a lock, so
 * concurrent lookups on one object need outside synchronisation.
 */
#include "engine/Resources.h"

#include <fstream>
#include <sstream>

namespace d2g {

namespace fs = std::filesystem;

Resources::Resources(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

std::optional<std::string> Resources::PictureFile(std::string_view resourcePath) const {
    std::string key(resourcePath);
    if (auto it = pictureFiles_.find(key); it != pictureFiles_.end()) return it->second;
    std::optional<std::string> found;
    // Resource paths come from data and code, never from players; still keep them inside the data folder.
    if (!key.empty() && key.find("..") == std::string::npos && key.front() != '/') {
        // The order matters: an .svg wins over a .png of the same name.
        for (const char* ext : {".svg", ".png"}) {
            fs::path p = dataDir_ / "pictures" / (key + ext);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) {
                found = p.string();
                break;
            }
        }
    }
    // Misses are stored too, so a picture added after a failed lookup is not found by this object.
    pictureFiles_.emplace(key, found);
    return found;
}

std::vector<std::string> Resources::SheetFrames(std::string_view sheetPath) const {
    std::vector<std::string> frames;
    for (int i = 0;; ++i) {
        std::string path = std::string(sheetPath) + "_" + std::to_string(i);
        // Numbering starts at 0: without <path>_0 the list is empty, and with only _0 and _2 it
        // holds just _0.
        if (!PictureExists(path)) break;
        frames.push_back(path);
    }
    return frames;
}

std::optional<std::string> Resources::ReadText(std::string_view relativePath) const {
    std::string rel(relativePath);
    if (rel.empty() || rel.find("..") != std::string::npos || rel.front() == '/') return std::nullopt;
    // Binary mode keeps the bytes as stored, without line-ending translation.
    std::ifstream in(dataDir_ / rel, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path Resources::LocateDataDir(const char* argv0, const char* sourceDataDir) {
    std::error_code ec;
    if (argv0 && *argv0) {
        fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
        for (fs::path candidate :
             {exe.parent_path() / "data", exe.parent_path() / ".." / "share" / "dust2gold"}) {
            // A folder counts as the data folder only if it contains "layouts"; the final fallback
            // is returned unchecked and is relative to the working directory.
            if (fs::is_directory(candidate / "layouts", ec)) return candidate;
        }
    }
    if (sourceDataDir && fs::is_directory(fs::path(sourceDataDir) / "layouts", ec)) return sourceDataDir;
    return "data";
}

}  // namespace d2g
