/*
 * Chooses the per-user folder for saved data and creates it. XDG_DATA_HOME is tried first, then
 * the home folder, then the working folder, and a fixed subfolder is added to whichever base is
 * found.
 */
#include "platform/local/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/Log.h"

namespace d2g {
namespace {

// The base folder for user data, by the XDG rules: relative values are to be ignored.
std::filesystem::path DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    // Without HOME, the account database supplies the home folder; home stays null when that has
    // no entry either.
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share";
    LogWarning("no home folder known; keeping saved data in the working folder");
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
    std::filesystem::path folder = DataHome() / "dust2gold";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) LogError("could not create the data folder ", folder, ": ", ec.message());
    return folder;
}

}  // namespace d2g
