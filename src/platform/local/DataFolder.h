#pragma once
// Where the desktop game keeps its saved data when no --data-dir is given.
#include <filesystem>

namespace d2g {

// $XDG_DATA_HOME/dust2gold, else $HOME/.local/share/dust2gold; created when missing (a failure is logged and
// the path still returned, so that opening the stores there reports it).
std::filesystem::path DefaultDataFolder();

}  // namespace d2g
