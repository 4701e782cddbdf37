/*
 * Answers the game's questions about the device and opens web pages in an outside program. The
 * language comes from the override or else from the first locale variable that is set, cut down to
 * a language code and looked up in a table, with Chinese settled by script or region. An address
 * is checked before anything is started, then handed to a spawned process that a detached thread
 * waits for.
 */
#include "platform/local/DesktopDeviceServices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/Log.h"
#include "platform/local/LogText.h"

extern char** environ;

namespace d2g {
namespace {

struct LanguageName {
    const char* code;
    const char* name;
};

// ISO 639 codes (and their old aliases) to the names the game's language text uses.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fi", "Finnish"},   {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},     {"hi", "Hindi"},     {"hu", "Hungarian"},  {"id", "Indonesian"},
    {"in", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},    {"iw", "Hebrew"},
    {"ja", "Japanese"},   {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},
    {"ms", "Malay"},      {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
};

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool NoBrowserWanted() {
    const char* noBrowser = std::getenv("D2G_NO_BROWSER");
    const char* ci = std::getenv("CI");
    // Any non-empty CI counts, even "0" or "false", while D2G_NO_BROWSER must be exactly "1".
    return (noBrowser && std::string_view(noBrowser) == "1") || (ci && *ci);
}

}  // namespace

DesktopDeviceServices::DesktopDeviceServices(std::string version, std::string packageId,
                                             std::string languageOverride)
    : version_(std::move(version)),
      packageId_(std::move(packageId)),
      languageOverride_(std::move(languageOverride)) {}

std::string DesktopDeviceServices::DeviceLanguage() const {
    if (!languageOverride_.empty()) return languageOverride_;
    // The first one set wins, as for the C library's message catalogues.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return LanguageFromLocale(value);
    }
    // With no variable set the answer is "English".
    return LanguageFromLocale("");
}

std::string DesktopDeviceServices::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or the dashed form "zh-Hant-TW".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "English";
    // "ko_KR.UTF-8" is "ko_KR" by now, so cut is 2 and the language "ko"; with no separator, as in
    // "ko", cut is npos and the whole text is taken.
    std::size_t cut = locale.find_first_of("_-");
    std::string language = Lower(locale.substr(0, cut));
    if (language == "zh") {
        // A script subtag says it outright ("zh-Hans-HK" is simplified); else Taiwan, Hong Kong and Macau
        // write traditional characters.
        bool traditionalRegion = false;
        // Each pass drops the part before the separator: "zh_TW" leaves "TW", which sets the flag,
        // and the loop ends as no separator follows. A region only sets the flag because a script
        // tag after it must still win.
        while (cut != std::string_view::npos) {
            locale.remove_prefix(cut + 1);
            cut = locale.find_first_of("_-");
            std::string part = Lower(locale.substr(0, cut));
            if (part == "hant") return "ChineseTraditional";
            if (part == "hans") return "ChineseSimplified";
            if (part == "tw" || part == "hk" || part == "mo") traditionalRegion = true;
        }
        return traditionalRegion ? "ChineseTraditional" : "ChineseSimplified";
    }
    for (const LanguageName& entry : kLanguages)
        if (language == entry.code) return entry.name;
    return "Unknown";
}

bool DesktopDeviceServices::IsOpenableUrl(std::string_view url) {
    std::string scheme = Lower(url.substr(0, url.find("://")));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(scheme.size() + 3);
    if (rest.empty() || rest.front() == '/') return false;
    // Unsigned, so that bytes of 0x80 and above do not turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool DesktopDeviceServices::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("refused to open \"", Printable(url), "\": not a plain http(s) address");
        return false;
    }
    // An owned copy, because argv needs writable, NUL-terminated text and a view promises neither.
    std::string address(url);
    if (NoBrowserWanted()) {
        LogInfo("would open ", address, " (no browser in this run)");
        // Reported as success, so callers behave as they would with a browser.
        return true;
    }
    // No shell: the address is one argument, whatever it holds. The browser must not read the game's input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char* argv[] = {browserCommand_.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself rather than setting errno.
    int err = posix_spawnp(&pid, browserCommand_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        LogError("could not start ", browserCommand_, " for ", address, ": ",
                 std::error_code(err, std::generic_category()).message());
        return false;
    }
    // Some openers wait for the browser to close; a helper thread waits for them so no zombie is left.
    std::thread([pid] {
        // The thread holds its own copy of pid, as OpenUrl may have returned by now; the exit
        // status goes unused.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    LogInfo("opened ", address);
    return true;
}

}  // namespace d2g
