#pragma once
// The command line of the desktop game: how it runs (window, offscreen, headless, automation), where it keeps
// its progress, and the device it pretends to be (language, country, seed). Parsing never exits the program:
// main decides what a bad option or --help leads to.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace d2g {

struct Options {
    bool headless = false;    // no window and no drawing: fixed 1/60 s frames
    bool automation = false;  // JSON-lines commands on standard input, replies on standard output
    bool offscreen = false;   // no window, but drawn by the software renderer so screenshots work
    bool noAds = false;       // every rewarded ad fails, as on a phone without a network
    std::string dataDir;      // empty: the desktop's default data folder
    std::string gameData;  // the game's own data (catalogues, layouts, pictures); empty: found as installed
    std::optional<std::uint64_t> seed;
    std::string deviceLanguage;  // an English language name ("Korean"); empty: from the locale
    std::string country;         // a two-letter country code; empty: unknown
    int width = 0;               // output size in pixels; 0: the mode's default
    int height = 0;
    std::optional<long long> frames;  // run this many frames, then quit as the player would
    std::string screenshot;           // with --frames: save the last frame here as PNG
    bool help = false;

    // No window: frames are stepped at exactly 1/60 s instead of following the wall clock.
    bool Windowless() const { return headless || offscreen; }
    // Output size for the chosen mode, defaults applied.
    int OutputWidth() const { return width > 0 ? width : (offscreen || headless ? 720 : 450); }
    int OutputHeight() const { return height > 0 ? height : (offscreen || headless ? 1280 : 800); }
};

struct OptionsResult {
    Options options;
    std::string error;  // empty when the command line was good
    bool Ok() const { return error.empty(); }
};

// args excludes the program name.
OptionsResult ParseOptions(const std::vector<std::string_view>& args);
OptionsResult ParseOptions(int argc, const char* const* argv);
std::string UsageText(std::string_view programName);

}  // namespace d2g
