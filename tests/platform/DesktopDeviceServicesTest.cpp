// The desktop's device language from locale settings, and which addresses may reach the browser. No test
// opens a browser: D2G_NO_BROWSER is set wherever an address is accepted.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/local/DesktopDeviceServices.h"

namespace d2g {
namespace {

// Checks how a desktop finds the player's language and how it handles requests to open an address.
// Locale names are first mapped to languages on their own, and the next test then covers which
// source supplies the name and how an override beats them all. The address tests separate two
// questions: whether an address is acceptable at all, and whether the command that opens it could
// be started. Environment variables are set before each call that depends on them.
TEST(DesktopDeviceServices, LanguageFromLocaleNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Encoding and modifier suffixes do not matter, nor does letter case. For Chinese an explicit
    // script beats the region, so zh-Hant-CN is Traditional and zh-Hans-HK Simplified; without a
    // script the region decides, and bare zh is Simplified. The language part must match as a
    // whole, so "english" is Unknown although it begins with "en".
    const Case cases[] = {
        {"en_US.UTF-8", "English"},
        {"en_GB", "English"},
        {"ko_KR.UTF-8", "Korean"},
        {"ko", "Korean"},
        {"ja_JP", "Japanese"},
        {"ja_JP.eucJP@mod", "Japanese"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh_MO", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh-Hant-CN", "ChineseTraditional"},
        {"zh-Hans-HK", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"th_TH.UTF-8", "Thai"},
        {"hi_IN", "Hindi"},
        {"ru_RU.KOI8-R", "Russian"},
        {"vi_VN", "Vietnamese"},
        {"de_DE@euro", "German"},
        {"fr_CA", "French"},
        {"es_MX", "Spanish"},
        {"pt_BR", "Portuguese"},
        {"it_IT", "Italian"},
        {"id_ID", "Indonesian"},
        {"in_ID", "Indonesian"},
        {"tr_TR", "Turkish"},
        {"ar_EG.UTF-8", "Arabic"},
        {"EN_us", "English"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "Unknown"},
        {"eo", "Unknown"},
        {"english", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopDeviceServices::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(DesktopDeviceServices, DeviceLanguageTakesOverrideThenLcAllThenLcMessagesThenLang) {
    struct Case {
        std::optional<std::string> lcAll, lcMessages, lang;
        const char* language;
    };
    const Case cases[] = {
        {"th_TH", "ja_JP", "ko_KR", "Thai"},
        {std::nullopt, "ja_JP", "ko_KR", "Japanese"},
        {"", "", "ko_KR.UTF-8", "Korean"},
        {std::nullopt, std::nullopt, std::nullopt, "English"},
    };
    for (const Case& c : cases) {
        // All three variables are controlled together, since otherwise the locale of the machine
        // running the test could decide the result.
        test::ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        DesktopDeviceServices device("1.0");
        EXPECT_EQ(device.DeviceLanguage(), c.language) << c.language;
        device.SetLanguageOverride("German");
        EXPECT_EQ(device.DeviceLanguage(), "German");
        // Taking the override away must bring back the language from the locale variables, so the
        // override may not overwrite it for good.
        device.SetLanguageOverride("");
        EXPECT_EQ(device.DeviceLanguage(), c.language);
        EXPECT_EQ(DesktopDeviceServices("1.0", "com.example", "French").DeviceLanguage(), "French");
    }
}

TEST(DesktopDeviceServices, OpensOnlyPlainWebAddresses) {
    test::ScopedEnv noBrowser("D2G_NO_BROWSER", "1");
    DesktopDeviceServices device("1.0");
    for (const char* url :
         {"https://example.com", "http://example.com/path?q=1&r=%20#top", "HTTPS://EXAMPLE.COM"})
        EXPECT_TRUE(device.OpenUrl(url)) << url;
    // Refused are a missing or different scheme, a missing host, and spaces or control characters
    // anywhere. The length of 24 keeps the text after the NUL: 19 characters, the NUL and 4 more.
    const std::string refused[] = {
        "",
        "example.com",
        "ftp://example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "http://",
        "https:///path",
        "http://exa mple.com",
        " https://example.com",
        "https://example.com\n--new-window",
        "https://example.com\t",
        "https://example.com\x7f",
        std::string("https://example.com\0evil", 24),
        "-https://example.com",
    };
    for (const std::string& url : refused) EXPECT_FALSE(device.OpenUrl(url)) << url;
}

TEST(DesktopDeviceServices, OpenUrlReportsWhetherTheOpenerStarted) {
    // Cleared so that the result depends on starting the command, not on settings of the machine
    // running the test.
    test::ScopedEnv noBrowser("D2G_NO_BROWSER", std::nullopt), ci("CI", std::nullopt);
    DesktopDeviceServices device("1.0");
    device.SetBrowserCommand("d2g-no-such-opener");
    EXPECT_FALSE(device.OpenUrl("https://example.com"));
    device.SetBrowserCommand("true");  // starts and ends at once, opening nothing
    // True means only that the command started; it says nothing about a page being shown.
    EXPECT_TRUE(device.OpenUrl("https://example.com"));
}

}  // namespace
}  // namespace d2g
