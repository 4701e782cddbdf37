/*
 * Draws short texts in many scripts through a TextLayer and checks three views of the result
 * against each other: the runs it splits a text into, the size it measures and the pixels it
 * renders. The fixture holds one static layer for a whole suite and supplies the default style and
 * the ink counters, while the parameterised suites derive from it and feed in their case tables. A
 * width of 0 means no wrapping, so tests measure a text that way first and derive a wrapping width
 * or a scan limit from it. Settings made on the shared layer outlast a test and have to be put
 * back.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "platform/sdl/TextLayer.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

using test::PixelAt;

// Opening the Noto faces costs a few milliseconds each, so all tests share one layer.
class TextLayerTest : public ::testing::Test {
  protected:
    // gtest calls this once per suite, and the derived fixtures inherit it, so each of those
    // suites builds its own layer. They can share the one static pointer because a suite is torn
    // down before the next is set up.
    static void SetUpTestSuite() { layer_ = new TextLayer(); }
    static void TearDownTestSuite() {
        delete layer_;
        layer_ = nullptr;
    }
    // Both outcomes of the macro return from SetUp, and gtest then leaves out the test body, so
    // the tests may assume that the fonts are there.
    void SetUp() override {
        if (!layer_->HasFonts()) D2G_SKIP_WITHOUT_FONTS();
    }

    static TextStyle Style(std::string font = "ENG", float size = 24) {
        return TextStyle{.font = std::move(font), .size = size, .color = {1, 1, 1, 1}, .align = HAlign::Left};
    }
    // Counts pixels more than half opaque from column fromX rightwards, which leaves out the faint
    // smoothed edges. PixelAt reads 32-bit ARGB, so the surface must have that layout.
    static int InkPixels(const SDL_Surface* s, int fromX = 0) {
        int ink = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = fromX; x < s->w; ++x) ink += PixelAt(s, x, y).a > 128;
        }
        return ink;
    }
    // Leftmost column with ink in rows [top, bottom).
    static int FirstInkColumn(const SDL_Surface* s, int top, int bottom) {
        // Columns are the outer loop, so the first hit is the leftmost one whatever its row. The
        // result is -1 when the rows hold no ink.
        for (int x = 0; x < s->w; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (PixelAt(s, x, y).a > 128) return x;
            }
        }
        return -1;
    }

    static TextLayer* layer_;
};
TextLayer* TextLayerTest::layer_ = nullptr;

// The script becomes part of a test's name, so it may hold only letters and digits.
struct Sample {
    const char* script;
    const char* text;
};
const Sample kSamples[] = {
    {"English", "Gold mine 123"}, {"Korean", "금광 점수 123"},  {"Japanese", "ゴールド鉱山です"},
    {"Simplified", "金矿得分"},   {"Traditional", "金礦得分"},  {"Thai", "สวัสดีครับ 123"},
    {"Hindi", "नमस्ते दुनिया १२३"},  {"Russian", "Золотая шахта"}, {"Vietnamese", "Mỏ vàng Điểm số"},
};

class TextLayerScripts : public TextLayerTest,
                         public ::testing::WithParamInterface<std::tuple<Sample, const char*>> {};

// Every role draws every language with real glyphs (no boxes), and the surface is what Measure promised.
TEST_P(TextLayerScripts, EveryRoleCoversEveryScript) {
    auto [sample, role] = GetParam();
    TextStyle style = Style(role);
    EXPECT_EQ(layer_->MissingGlyphCount(sample.text, style), 0u);
    SurfacePtr surface = layer_->Render(sample.text, style, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_GT(InkPixels(surface.get()), 50);
    EXPECT_EQ(layer_->Measure(sample.text, style, 0),
              (Vec2{static_cast<float>(surface->w), static_cast<float>(surface->h)}));
}

// Nine samples times six roles give 54 tests.
INSTANTIATE_TEST_SUITE_P(Languages, TextLayerScripts,
                         ::testing::Combine(::testing::ValuesIn(kSamples),
                                            ::testing::Values("Korea", "ENG", "ENG_1", "ETC", "Bold",
                                                              "Other")),
                         [](const auto& info) {
                             std::string role = std::get<1>(info.param);
                             // Takes the underscore out of the role so that the one added below is
                             // the only separator: Thai with ENG_1 becomes Thai_ENG1.
                             std::erase(role, '_');
                             return std::string(std::get<0>(info.param).script) + "_" + role;
                         });

TEST_F(TextLayerTest, MixedScriptsDrawEveryRun) {
    TextStyle style = Style("ENG");
    float latin = layer_->Measure("Score ", style, 0).x;
    // This width of everything before the Thai word doubles as the column where that word starts,
    // which is where the ink count below begins.
    float latinKorean = layer_->Measure("Score 점수 ", style, 0).x;
    SurfacePtr mixed = layer_->Render("Score 점수 สวัสดี", style, 0);
    ASSERT_NE(mixed, nullptr);
    EXPECT_GT(latinKorean, latin + 20);
    EXPECT_GT(mixed->w, latinKorean + 20);
    // The Thai run really is on the surface, after the Latin and Korean ones.
    EXPECT_GT(InkPixels(mixed.get(), static_cast<int>(latinKorean)), 30);
    EXPECT_EQ(layer_->MissingGlyphCount("Score 점수 สวัสดี", style), 0u);
}

// The font is a role name and bold is a separate flag, so both ways of reaching a bold face can be
// tested. The name ends up in the test's name and needs to be a plain identifier.
struct RunsCase {
    const char* name;
    const char* font;
    bool bold;
    const char* text;
    std::vector<TextLayer::RunInfo> expected;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const RunsCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kLatin = "NotoSans-Regular.ttf#0";
const std::string kKorean = "NotoSansCJK-Regular.ttc#1";
const std::string kThai = "NotoSansThai-Regular.ttf#0";
// A space stays with the run before it, even where the next run changes face: "สวัสดี 123" gives
// the Thai word with its space, then "123" in the Latin face. Under the Korea role one face has
// both scripts, so "Score 점수" stays a single run.
const RunsCase kRunsCases[] = {
    {"EnglishFirst",
     "ENG",
     false,
     "Score 점수 สวัสดี",
     {{0, "Score ", kLatin}, {0, "점수 ", kKorean}, {0, "สวัสดี", kThai}}},
    {"KoreanFaceDrawsLatinToo", "Korea", false, "Score 점수", {{0, "Score 점수", kKorean}}},
    {"NarrowLatin",
     "ENG_1",
     false,
     "Gold 금",
     {{0, "Gold ", "NotoSansDisplay-Regular.ttf#0"}, {0, "금", kKorean}}},
    {"DigitsLeaveDevanagari",
     "ETC",
     false,
     "नमस्ते 123",
     {{0, "नमस्ते ", "NotoSansDevanagari-Regular.ttf#0"}, {0, "123", kLatin}}},
    {"DigitsLeaveThai", "ETC", false, "สวัสดี 123", {{0, "สวัสดี ", kThai}, {0, "123", kLatin}}},
    {"BoldFaces",
     "ETC",
     true,
     "Gold 金",
     {{0, "Gold ", "NotoSans-Bold.ttf#0"}, {0, "金", "NotoSansCJK-Bold.ttc#1"}}},
    {"BoldRole", "Bold", false, "Gold", {{0, "Gold", "NotoSans-Bold.ttf#0"}}},
    {"UnknownRoleIsEtc", "Title", false, "Gold", {{0, "Gold", kLatin}}},
};

class TextLayerRuns : public TextLayerTest, public ::testing::WithParamInterface<RunsCase> {};

// Each run is drawn by the first face of the role's chain that has its characters.
TEST_P(TextLayerRuns, PickTheFaceThatHasTheGlyphs) {
    const RunsCase& c = GetParam();
    TextStyle style = Style(c.font);
    style.bold = c.bold;
    auto runs = layer_->DescribeRuns(c.text, style, 0);
    // Stops the test on a different count, since the loop indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].line, c.expected[i].line) << i;
        EXPECT_EQ(runs[i].text, c.expected[i].text) << i;
        EXPECT_EQ(runs[i].face, c.expected[i].face) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextLayerRuns, ::testing::ValuesIn(kRunsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayerTest, CjkRegionPicksTheGlyphFormsOutsideTheKoreanRole) {
    layer_->SetCjkRegion(CjkRegion::Japanese);
    auto japanese = layer_->DescribeRuns("漢字", Style("ETC"), 0);
    auto korean = layer_->DescribeRuns("漢字", Style("Korea"), 0);
    // The region belongs to the shared layer, and later tests expect the Korean face for Japanese
    // text. It is put back before the assertions because a failing ASSERT leaves the test at once.
    layer_->SetCjkRegion(CjkRegion::Korean);
    ASSERT_EQ(japanese.size(), 1u);
    ASSERT_EQ(korean.size(), 1u);
    EXPECT_EQ(japanese[0].face, "NotoSansCJK-Regular.ttc#0");
    EXPECT_EQ(korean[0].face, kKorean);
}

TEST_F(TextLayerTest, JapaneseFillsTheLineAfterLatinWords) {
    TextStyle style = Style("ENG");
    float width = layer_->Measure("Gold 毎日鉱山", style, 0).x + 1;
    auto runs = layer_->DescribeRuns("Gold 毎日鉱山で金を集めましょう", style, width);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0], (TextLayer::RunInfo{0, "Gold ", kLatin}));
    EXPECT_EQ(runs[1], (TextLayer::RunInfo{0, "毎日鉱山", kKorean}));
    EXPECT_EQ(runs[2].line, 1);
    // A match at position 0 means that the run starts with で.
    EXPECT_EQ(runs[2].text.rfind("で", 0), 0u) << runs[2].text;
}

TEST_F(TextLayerTest, ClosingPunctuationNeverStartsALine) {
    TextStyle style = Style("ETC");
    // Just wide enough for the five characters before the first 。, so a break made purely by width
    // would put that mark at the start of the next line.
    float width = layer_->Measure("金を集める", style, 0).x + 1;
    auto runs = layer_->DescribeRuns("金を集める。銀を集める。", style, width);
    ASSERT_GE(runs.size(), 2u);
    for (const auto& run : runs) {
        EXPECT_NE(run.text.rfind("。", 0), 0u) << "line " << run.line << ": " << run.text;
    }
}

TEST_F(TextLayerTest, UnknownCharactersAreCounted) {
    // U+10FFFD is a private-use character that takes four bytes in UTF-8. The count of 1 shows
    // that it is counted as one character and that a and b are found.
    EXPECT_EQ(layer_->MissingGlyphCount("a\U0010FFFDb", Style()), 1u);
}

// maxWidth is in pixels and must be smaller than the unwrapped text at size 24, which the test
// asserts first.
struct WrapCase {
    const char* name;
    const char* text;
    float maxWidth;
};
const WrapCase kWrapCases[] = {
    {"EnglishAtSpaces", "Collect gold from the mine every day", 160},
    {"KoreanAtSpaces", "매일 광산에서 금을 모으세요 친구와 함께", 160},
    {"JapaneseAnywhere", "毎日鉱山で金を集めましょう友達と一緒に", 160},
    {"ThaiWithoutSpaces", "เก็บทองจากเหมืองทุกวันกับเพื่อน", 120},
    {"OneLongWord", "Goldgoldgoldgoldgoldgoldgoldgold", 100},
};

class TextLayerWrap : public TextLayerTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TextLayerWrap, WrapsIntoTallerTextWithinTheWidth) {
    const WrapCase& c = GetParam();
    TextStyle style = Style("ETC");
    Vec2 single = layer_->Measure(c.text, style, 0);
    ASSERT_GT(single.x, c.maxWidth) << "the case must need wrapping";
    // The bounds below allow one line more than perfect filling: a text 400 pixels wide under a
    // limit of 160 needs ceil(2.5) = 3 lines and may take 4. The width limit also holds for the
    // single long word, which therefore has to be split inside.
    Vec2 wrapped = layer_->Measure(c.text, style, c.maxWidth);
    EXPECT_GE(wrapped.y, 2 * single.y - 1);
    EXPECT_LE(wrapped.x, c.maxWidth);
    // Lines are filled, not broken early.
    EXPECT_LE(wrapped.y, (std::ceil(single.x / c.maxWidth) + 1) * single.y);
    SurfacePtr surface = layer_->Render(c.text, style, c.maxWidth);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(wrapped, (Vec2{static_cast<float>(surface->w), static_cast<float>(surface->h)}));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextLayerWrap, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayerTest, NewlinesBreakLines) {
    TextStyle style = Style();
    Vec2 one = layer_->Measure("Gold", style, 0);
    Vec2 two = layer_->Measure("Gold\nGold", style, 0);
    Vec2 three = layer_->Measure("Gold\n\nGold", style, 0);
    // The block is as wide as its widest line, and the empty line between two newlines still takes
    // a full line height.
    EXPECT_EQ(two.x, one.x);
    EXPECT_EQ(two.y, 2 * one.y);
    EXPECT_EQ(three.y, 3 * one.y);
}

// The Latin and the Korean face have different ascents; their digits must still stand on one baseline.
TEST_F(TextLayerTest, RunsOfDifferentFacesShareTheBaseline) {
    auto bottomOfFirstGlyph = [&](const char* role) {
        TextStyle style = Style(role, 48);
        // Limits the scan to the digit's own columns, because the Korean syllable beside it may
        // reach lower.
        int glyphWidth = static_cast<int>(layer_->Measure("1", style, 0).x);
        SurfacePtr surface = layer_->Render("1점", style, 0);
        int bottom = -1;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < glyphWidth; ++x) {
                // Later rows overwrite earlier ones, so the lowest inked row remains.
                if (PixelAt(surface.get(), x, y).a > 128) bottom = y;
            }
        }
        return bottom;
    };
    // If ENG drew the digit with the Korean face too, the comparison below would set one face
    // against itself and prove nothing.
    ASSERT_NE(layer_->DescribeRuns("1점", Style("ENG"), 0).front().face, kKorean) << "the digit is Latin";
    EXPECT_NEAR(bottomOfFirstGlyph("ENG"), bottomOfFirstGlyph("Korea"), 1);
}

TEST_F(TextLayerTest, LinesAreAlignedInsideTheBlock) {
    TextStyle style = Style();
    // The wide second line sets the width of the block, which leaves the short first line room to
    // move.
    const char* text = "ii\nWWWWWWWW";
    int lineHeight = static_cast<int>(layer_->Measure("ii", style, 0).y);
    int firstColumn[3];
    const HAlign aligns[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    for (int i = 0; i < 3; ++i) {
        style.align = aligns[i];
        SurfacePtr surface = layer_->Render(text, style, 0);
        ASSERT_NE(surface, nullptr);
        // Only the rows of the first line are searched, otherwise the wide line would hide where
        // "ii" starts.
        firstColumn[i] = FirstInkColumn(surface.get(), 0, lineHeight);
        if (aligns[i] == HAlign::Right) {
            EXPECT_GT(firstColumn[i], surface->w * 3 / 4);
        }
    }
    EXPECT_LT(firstColumn[0], 6);
    EXPECT_GT(firstColumn[1], firstColumn[0] + 20);
    EXPECT_GT(firstColumn[2], firstColumn[1] + 20);
}

TEST_F(TextLayerTest, ShadowIsDarkAndOffset) {
    TextStyle plain = Style();
    TextStyle shadowed = plain;
    shadowed.shadow = true;
    SurfacePtr without = layer_->Render("Gold", plain, 0);
    SurfacePtr with = layer_->Render("Gold", shadowed, 0);
    ASSERT_NE(without, nullptr);
    ASSERT_NE(with, nullptr);
    // The shadow adds two pixels to each dimension.
    EXPECT_EQ(with->w, without->w + 2);
    EXPECT_EQ(with->h, without->h + 2);
    auto darkPixels = [](const SDL_Surface* s) {
        int dark = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                auto p = PixelAt(s, x, y);
                // Counts fairly opaque pixels that are dark and more blue than red. White text
                // does not match even at its smoothed edges, where only alpha drops, so the plain
                // text gives 0.
                dark += p.a > 100 && p.r < 0x40 && p.b > p.r;
            }
        }
        return dark;
    };
    EXPECT_EQ(darkPixels(without.get()), 0);
    EXPECT_GT(darkPixels(with.get()), 20);
}

TEST_F(TextLayerTest, ColourAndBoldApply) {
    TextStyle red = Style();
    red.color = {1, 0, 0, 1};
    SurfacePtr surface = layer_->Render("Gold", red, 0);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            auto p = PixelAt(surface.get(), x, y);
            // Smoothed edges must keep the full red and vary only in alpha; the colour of a fully
            // transparent pixel does not show and is not checked.
            if (p.a > 0) {
                ASSERT_TRUE(p.r == 255 && p.g == 0 && p.b == 0) << p;
            }
        }
    }
    TextStyle bold = Style();
    bold.bold = true;
    EXPECT_GT(layer_->Measure("Gold mine 금광", bold, 0).x, layer_->Measure("Gold mine 금광", Style(), 0).x);
}

// Each face is one font resized for every text: a text drawn after others of other sizes (and after the
// faces were opened ahead) comes out as a fresh layer draws it.
TEST_F(TextLayerTest, TextsAfterOtherSizesMatchAFreshLayer) {
    const TextStyle styles[] = {Style("Korea", 30), Style("ENG", 23), Style("Bold", 41), Style("ETC", 17)};
    const char* text = "Gold 금광 ไทย 123";
    // The surfaces are dropped; these calls only leave the faces at sizes that none of the styles
    // above use.
    for (float size : {12.0f, 50.0f}) layer_->Render(text, Style("Korea", size), 0);
    layer_->OpenFaces();
    for (const TextStyle& style : styles) {
        SCOPED_TRACE(style.font);
        // A new layer for each style, so the expected picture cannot depend on a size set earlier.
        TextLayer fresh;
        SurfacePtr expected = fresh.Render(text, style, 0);
        SurfacePtr actual = layer_->Render(text, style, 0);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(actual, nullptr);
        ASSERT_EQ(actual->w, expected->w);
        ASSERT_EQ(actual->h, expected->h);
        int differing = 0;
        for (int y = 0; y < actual->h; ++y) {
            for (int x = 0; x < actual->w; ++x) {
                auto a = PixelAt(actual.get(), x, y);
                auto e = PixelAt(expected.get(), x, y);
                // Adds one for a pixel that differs in any channel, with no tolerance.
                differing += a.r != e.r || a.g != e.g || a.b != e.b || a.a != e.a;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// Does not use the fixture, so it runs on machines without fonts as well.
TEST(TextLayerWithoutFonts, DrawsNothingAndSurvives) {
    auto empty = test::ScratchDir() / "no_fonts";
    std::filesystem::create_directories(empty);
    TextLayer layer({empty});
    EXPECT_FALSE(layer.HasFonts());
    EXPECT_EQ(layer.Render("Gold 금", TextStyle{}, 0), nullptr);
    EXPECT_EQ(layer.Measure("Gold 금", TextStyle{}, 0), (Vec2{}));
    // With no face at all each character is missing, the space included: four letters, a space and
    // 금 make 6.
    EXPECT_EQ(layer.MissingGlyphCount("Gold 금", TextStyle{}), 6u);
}

}  // namespace
}  // namespace d2g
