#pragma once
// Whole-text files in the game's persistent data folder, named by a plain file name (no folders).
#include <optional>
#include <string>
#include <string_view>

namespace d2g {

class FileStore {
  public:
    virtual ~FileStore() = default;
    virtual bool Exists(std::string_view name) const = 0;
    virtual std::optional<std::string> ReadText(std::string_view name) const = 0;
    // Atomic: readers see the old text or the new one, never a mix, even after a crash.
    virtual bool WriteText(std::string_view name, std::string_view text) = 0;
    virtual bool Delete(std::string_view name) = 0;
};

}  // namespace d2g
