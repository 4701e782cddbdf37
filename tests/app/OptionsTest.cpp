// The command line: every option in both spellings, the mode defaults, and the refusals main turns into exit
// code 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace d2g {
namespace {

// Hands argument lists straight to ParseOptions, with no program name in front, and checks what
// comes back. Accepted lines are compared field by field in the parsed Options; refused lines run
// through one parameterised test that looks for a fragment in the error text. The tests share no
// state, so their order does not matter.
OptionsResult Parse(std::vector<std::string_view> args) {
    return ParseOptions(args);
}

TEST(OptionsTest, ReadsEveryOption) {
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so a parser going through a signed
    // or floating type would lose it. The space in "saves/run 1" belongs to one argument and must
    // not split it.
    OptionsResult r = Parse({"--headless", "--automation", "--data-dir", "saves/run 1",
                             "--seed=18446744073709551615", "--device-language", "Korean", "--country=kr",
                             "--width", "360", "--height=640", "--frames", "120"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.automation);
    EXPECT_FALSE(o.offscreen);
    EXPECT_EQ(o.dataDir, "saves/run 1");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.deviceLanguage, "Korean");
    // Given as lower-case kr: the parser stores the code in capitals.
    EXPECT_EQ(o.country, "KR");
    EXPECT_EQ(o.OutputWidth(), 360);
    EXPECT_EQ(o.OutputHeight(), 640);
    EXPECT_EQ(o.frames, 120);
    EXPECT_TRUE(o.Windowless());
}

TEST(OptionsTest, SizeDefaultsFollowTheMode) {
    Options window = Parse({}).options;
    EXPECT_FALSE(window.Windowless());
    EXPECT_EQ(window.OutputWidth(), 450);
    EXPECT_EQ(window.OutputHeight(), 800);
    Options offscreen = Parse({"--offscreen"}).options;
    EXPECT_TRUE(offscreen.Windowless());
    EXPECT_EQ(offscreen.OutputWidth(), 720);
    EXPECT_EQ(offscreen.OutputHeight(), 1280);
    // A seed that was not given stays empty, which keeps it distinct from an explicit seed of 0.
    EXPECT_FALSE(offscreen.seed.has_value());
    EXPECT_TRUE(Parse({"-h"}).options.help);
}

struct BadLine {
    std::vector<std::string_view> args;
    const char* mentions;
};

class OptionsRefusalTest : public testing::TestWithParam<BadLine> {};

TEST_P(OptionsRefusalTest, NamesTheProblem) {
    OptionsResult r = Parse(GetParam().args);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find(GetParam().mentions), std::string::npos) << r.error;
}

// The twenty-digit seed is above 2^64 - 1 and must be refused, not wrapped or clamped. The last
// two rows follow a chain: a screenshot first needs --frames, and once that is given, --headless
// alone is still not enough without --offscreen.
INSTANTIATE_TEST_SUITE_P(
    BadLines, OptionsRefusalTest,
    testing::Values(BadLine{{"--fullscreen"}, "unknown option '--fullscreen'"},
                    BadLine{{"game.sav"}, "unknown option 'game.sav'"},
                    BadLine{{"--data-dir"}, "--data-dir needs a value"},
                    BadLine{{"--data-dir="}, "--data-dir needs a value"},
                    BadLine{{"--seed", "-1"}, "--seed wants a whole number"},
                    BadLine{{"--seed", "12abc"}, "--seed wants a whole number"},
                    BadLine{{"--seed", "99999999999999999999"}, "--seed wants a whole number"},
                    BadLine{{"--width", "0"}, "--width wants pixels"},
                    BadLine{{"--height", "1e3"}, "--height wants pixels"},
                    BadLine{{"--frames", "-5"}, "--frames wants a whole number"},
                    BadLine{{"--country", "KOR"}, "two-letter code"},
                    BadLine{{"--country", "1A"}, "two-letter code"},
                    BadLine{{"--headless=yes"}, "--headless takes no value"},
                    BadLine{{"--screenshot", "a.png"}, "--screenshot needs --frames"},
                    BadLine{{"--headless", "--frames", "1", "--screenshot", "a.png"}, "needs --offscreen"}));

}  // namespace
}  // namespace d2g
