// The engine's headless renderer and colour parsing; they live here while the engine's own tests are being
// written, and can move to tests/engine.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/HeadlessRenderer.h"
#include "sdl/SdlTestSupport.h"

namespace d2g {
namespace {

// A maxWidth of 0 means no limit: the "Mixed" row stays on one 95 px line. The expected x is that
// of the widest line, not the sum of all lines.
struct MeasureCase {
    const char* name;
    const char* text;
    float maxWidth;
    Vec2 expected;  // at size 20: Latin 11 px, CJK 20 px, lines 25 px
};
// Worked rows: "Gold 금광" is 5 x 11 + 2 x 20 = 95. "Gold mine" needs 99, so at 60 it breaks into
// two lines of 44 and the space at the break adds no width. Five Japanese characters at 50 fit two
// to a line, giving 2 + 2 + 1 and 75 px of height. "Goldmine" at 40 has no space to break at and
// is cut after every third letter. In the last row 0xC3 lacks its continuation byte, so it and "("
// count as one Latin width each.
const MeasureCase kMeasureCases[] = {
    {"Empty", "", 0, {0, 0}},
    {"Latin", "Gold", 0, {44, 25}},
    {"Korean", "금광", 0, {40, 25}},
    {"Mixed", "Gold 금광", 0, {95, 25}},
    {"Newline", "Go\nGold", 0, {44, 50}},
    {"WrapsAtSpace", "Gold mine", 60, {44, 50}},
    {"WideEnough", "Gold mine", 100, {99, 25}},
    {"JapaneseAnywhere", "金を集める", 50, {40, 75}},
    {"LongWordCut", "Goldmine", 40, {33, 75}},
    {"BrokenUtf8CountsPerByte", "\xC3\x28", 0, {22, 25}},
};

class HeadlessMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(HeadlessMeasure, ApproximatesTextSize) {
    HeadlessRenderer renderer;
    TextStyle style{.size = 20};
    const MeasureCase& c = GetParam();
    Vec2 size = renderer.MeasureText(c.text, style, c.maxWidth);
    EXPECT_NEAR(size.x, c.expected.x, 0.01f);
    EXPECT_NEAR(size.y, c.expected.y, 0.01f);
    // This comparison is exact, unlike the two above: layout done with MeasureText has to fit what
    // RenderText returns.
    EXPECT_EQ(renderer.RenderText(c.text, style, c.maxWidth)->Size(), size);
}

INSTANTIATE_TEST_SUITE_P(Texts, HeadlessMeasure, ::testing::ValuesIn(kMeasureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessRenderer, PicturesExistWhenTheirFileDoes) {
    auto path = test::ScratchDir() / "picture.svg";
    std::ofstream(path) << "<svg/>";
    HeadlessRenderer renderer;
    // The SVG states no size, so the result can only take the size asked for; an empty size falls
    // back to 1 x 1.
    auto sized = renderer.LoadPicture(path.string(), {30, 40});
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->Size(), (Vec2{30, 40}));
    EXPECT_EQ(renderer.LoadPicture(path.string(), {})->Size(), (Vec2{1, 1}));
    EXPECT_EQ(renderer.LoadPicture((test::ScratchDir() / "missing.svg").string(), {30, 40}), nullptr);
}

TEST(HeadlessRenderer, CountsDrawCallsPerFrame) {
    HeadlessRenderer renderer({100, 200});
    EXPECT_EQ(renderer.OutputSize(), (Vec2{100, 200}));
    auto text = renderer.RenderText("Gold", TextStyle{}, 0);
    for (int frame = 0; frame < 2; ++frame) {
        renderer.BeginFrame({});
        renderer.FillRect({0, 0, 10, 10}, {});
        // Frame 0 makes one fill and one texture draw, frame 1 one fill and two draws. The last
        // frame therefore counts 3 and the total 5, which tells a per-frame counter from a running
        // one.
        for (int i = 0; i <= frame; ++i) renderer.DrawTexture(*text, nullptr, {0, 0, 10, 10}, {});
        renderer.EndFrame();
    }
    EXPECT_EQ(renderer.LastFrameDrawCallCount(), 3u);
    EXPECT_EQ(renderer.DrawCallCount(), 5u);
    EXPECT_EQ(renderer.FrameCount(), 2u);
    // No pixels exist to be written, so the call has to report failure.
    EXPECT_FALSE(renderer.SaveScreenshot((test::ScratchDir() / "none.png").string()));
}

struct HexCase {
    const char* text;
    std::optional<Color> expected;
};
// 0x80 is 128, hence 128 / 255. "0FF8000" is as long as a good "#RRGGBB", so a length check alone
// would let it through; the seven-digit row lies between the two accepted lengths.
const HexCase kHexCases[] = {
    {"#FF8000", Color{1, 128 / 255.0f, 0, 1}},
    {"#ff8000", Color{1, 128 / 255.0f, 0, 1}},
    {"#2B235080", Color{0x2B / 255.0f, 0x23 / 255.0f, 0x50 / 255.0f, 128 / 255.0f}},
    {"#000000ff", Color{0, 0, 0, 1}},
    {"FF8000", std::nullopt},
    {"0FF8000", std::nullopt},
    {"#FF800", std::nullopt},
    {"#FF80000", std::nullopt},
    {"#GG8000", std::nullopt},
    {"#FF8000 ", std::nullopt},
    {"#FF8000FF00", std::nullopt},
    {"", std::nullopt},
    {"#", std::nullopt},
};

TEST(ColorFromHex, ParsesSixAndEightDigitsOnly) {
    for (const HexCase& c : kHexCases) {
        auto parsed = Color::FromHex(c.text);
        // A mismatch ends the test here, because the lines below dereference both optionals.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (!parsed) continue;
        EXPECT_FLOAT_EQ(parsed->r, c.expected->r) << c.text;
        EXPECT_FLOAT_EQ(parsed->g, c.expected->g) << c.text;
        EXPECT_FLOAT_EQ(parsed->b, c.expected->b) << c.text;
        EXPECT_FLOAT_EQ(parsed->a, c.expected->a) << c.text;
    }
}

}  // namespace
}  // namespace d2g
