#pragma once
// The game's data folder: pictures by resource path, picture sheets, layout and catalogue files.
// A resource path names a picture without its extension ("Sprite/UI/bag"); the file is
// data/pictures/<path>.svg or .png.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace d2g {

class Resources {
  public:
    explicit Resources(std::filesystem::path dataDir);

    const std::filesystem::path& DataDir() const { return dataDir_; }
    // The file of a picture, or nullopt when there is none. Answers are remembered.
    std::optional<std::string> PictureFile(std::string_view resourcePath) const;
    bool PictureExists(std::string_view resourcePath) const { return PictureFile(resourcePath).has_value(); }
    // The frames of a picture sheet: the pictures <path>_0, <path>_1, … up to the first gap.
    std::vector<std::string> SheetFrames(std::string_view sheetPath) const;

    // A data file by its path under data/ ("layouts/space1.json"); nullopt when it cannot be read.
    std::optional<std::string> ReadText(std::string_view relativePath) const;

    // The data folder next to the executable, else the source tree's (development builds), else "data".
    static std::filesystem::path LocateDataDir(const char* argv0, const char* sourceDataDir);

  private:
    std::filesystem::path dataDir_;
    mutable std::unordered_map<std::string, std::optional<std::string>> pictureFiles_;
};

}  // namespace d2g
