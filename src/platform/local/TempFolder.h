#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the object goes:
// the progress folder of a benchmark's or a simulation's game, and the scratch space of a test.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace d2g {

class TempFolder {
  public:
    // The folder is named `prefix` followed by six random characters; Path() is empty when none could be made.
    explicit TempFolder(std::string_view prefix = "d2g-") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace d2g
