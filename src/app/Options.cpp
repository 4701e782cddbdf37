/*
 * Turns the argument list into an Options record in one pass: each argument is split into name and
 * value, matched against the known names, converted and stored. The first problem ends the pass
 * with a message in error. Rules that join several options run after the loop, when the order of
 * the arguments no longer matters. The argc/argv overload feeds the same parser. Text values are
 * copied into strings, so the result doesn't depend on the caller's views.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "platform/Log.h"

namespace d2g {
namespace {

// Accepts text that is one number from end to end and within the range; out stays untouched on
// failure. from_chars takes no leading space or plus sign and reports overflow through ec, and the
// end test refuses a leftover tail, so "12x" fails although 12 was read.
template <typename T>
bool ParseWhole(std::string_view text, T& out, T minValue, T maxValue) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < minValue || value > maxValue)
        return false;
    out = value;
    return true;
}

bool IsCountryCode(std::string_view code) {
    // The cast keeps isalpha defined for bytes that are negative as char.
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
               return std::isalpha(static_cast<unsigned char>(c));
           });
}

}  // namespace

OptionsResult ParseOptions(const std::vector<std::string_view>& args) {
    OptionsResult result;
    Options& o = result.options;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=', so "--data-dir=a=b" gives the value "a=b". A single-dash
        // argument is not split: "-h=1" stays whole and ends as an unknown option.
        if (auto eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // The option's value: after '=' or the next argument.
        auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            // Moving i here makes the outer loop skip the argument just consumed.
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        auto flag = [&](bool& out) {
            // "--headless=0" is refused instead of being read as switching the mode on.
            if (inlineValue) return false;
            out = true;
            return true;
        };

        if (name == "--headless" || name == "--automation" || name == "--offscreen" || name == "--no-ads" ||
            name == "--help" || name == "-h") {
            // --help sets its flag and parsing goes on, so a bad argument after it still yields an
            // error.
            bool& target = name == "--headless"     ? o.headless
                           : name == "--automation" ? o.automation
                           : name == "--offscreen"  ? o.offscreen
                           : name == "--no-ads"     ? o.noAds
                                                    : o.help;
            if (!flag(target)) return fail(Cat(name, " takes no value"));
            continue;
        }

        std::optional<std::string_view> v;
        if (name == "--data-dir" || name == "--game-data" || name == "--seed" ||
            name == "--device-language" || name == "--country" || name == "--width" || name == "--height" ||
            name == "--frames" || name == "--screenshot") {
            // Called once the name is known, so an unknown option consumes no argument after it.
            v = value();
            if (!v || v->empty()) return fail(Cat(name, " needs a value"));
        } else {
            return fail(Cat("unknown option '", arg, "'"));
        }

        if (name == "--data-dir") {
            o.dataDir = std::string(*v);
        } else if (name == "--game-data") {
            o.gameData = std::string(*v);
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            if (!ParseWhole<std::uint64_t>(*v, seed, 0, std::numeric_limits<std::uint64_t>::max()))
                return fail(Cat("--seed wants a whole number from 0 up, not '", *v, "'"));
            o.seed = seed;
        } else if (name == "--device-language") {
            o.deviceLanguage = std::string(*v);
        } else if (name == "--country") {
            if (!IsCountryCode(*v))
                return fail(Cat("--country wants a two-letter code like KR, not '", *v, "'"));
            o.country = std::string(*v);
            // "kr" is stored as "KR"; IsCountryCode has already limited the text to two letters.
            for (char& c : o.country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (name == "--width" || name == "--height") {
            int size = 0;
            if (!ParseWhole(*v, size, 16, 16384))
                return fail(Cat(name, " wants pixels from 16 to 16384, not '", *v, "'"));
            (name == "--width" ? o.width : o.height) = size;
        } else if (name == "--frames") {
            long long frames = 0;
            if (!ParseWhole<long long>(*v, frames, 0, std::numeric_limits<long long>::max()))
                return fail(Cat("--frames wants a whole number from 0 up, not '", *v, "'"));
            o.frames = frames;
        } else if (name == "--screenshot") {
            o.screenshot = std::string(*v);
        }
    }

    if (!o.screenshot.empty()) {
        // Tests whether --frames was given, not its number, so --frames 0 satisfies it.
        if (!o.frames) return fail("--screenshot needs --frames: it saves the last of them");
        // Headless alone draws nothing to save; with --offscreen as well the request passes.
        if (o.headless && !o.offscreen) return fail("--screenshot needs --offscreen or a window");
    }
    return result;
}

OptionsResult ParseOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // Starts after the program name; an argc of 0 or 1 gives an empty list and so the defaults.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseOptions(args);
}

std::string UsageText(std::string_view programName) {
    return Cat("Usage: ", programName, R"( [options]

  --headless              no window and no drawing; frames step exactly 1/60 s
  --offscreen             no window, drawn by the software renderer (screenshots work)
  --automation            read JSON commands from standard input, one per line (see README)
  --no-ads                rewarded ads always fail, as without a network
  --data-dir DIR          keep the progress in DIR (default: $XDG_DATA_HOME/dust2gold)
  --game-data DIR         read the game's own data (catalogues, layouts, pictures) from DIR
  --seed N                seed of the random draws (default: from the clock)
  --device-language NAME  the device language, as an English name (Korean, Japanese, ...)
  --country CC            the device's two-letter country code
  --width W, --height H   window or offscreen size in pixels (window 450x800, offscreen 720x1280)
  --frames N              run N frames, then quit as the player would
  --screenshot FILE       with --frames: save the last frame as PNG
  --help                  this text
)");
}

}  // namespace d2g
