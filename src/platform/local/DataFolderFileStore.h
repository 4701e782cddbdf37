#pragma once
// Whole-text files in one folder. Names are plain file names; anything that could reach outside the folder is
// refused. A write goes to a temporary file that is synced and renamed over the old one, so a crash leaves
// the old text or the new one, never a torn file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileStore.h"

namespace d2g {

class DataFolderFileStore : public FileStore {
  public:
    // Creates the folder when it is missing.
    explicit DataFolderFileStore(std::filesystem::path folder);

    bool Exists(std::string_view name) const override;
    std::optional<std::string> ReadText(std::string_view name) const override;
    bool WriteText(std::string_view name, std::string_view text) override;
    // True when the file is gone afterwards, also when there was none.
    bool Delete(std::string_view name) override;

    const std::filesystem::path& Folder() const { return folder_; }
    // A plain file name: not empty, not "." or "..", no '/', '\\' or NUL.
    static bool IsPlainName(std::string_view name);

  private:
    // The file's path, or nothing (logged) when the name is refused.
    std::optional<std::filesystem::path> PathOf(std::string_view name, const char* operation) const;
    bool SyncFolder() const;

    std::filesystem::path folder_;
};

}  // namespace d2g
