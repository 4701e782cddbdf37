// Text widgets: rendering once until something that changes the rendering changes, automatic sizing, and
// placement inside the rectangle.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace d2g {
namespace {

struct TextTest : ::testing::Test {
    test::WidgetFixture fx;
    Text* text = nullptr;
    Node* node = nullptr;

    void Build(RectF rect, std::string content = "Gold") {
        fx.Load([&](Scene& s) {
            node = &s.Canvas().AddChild("T_Money");
            node->layout = RectLayout::Fixed({0, 0}, rect.Center(), {rect.w, rect.h});
            text = &node->AddComponent<Text>(content);
        });
    }
    int Renders() const { return static_cast<int>(fx.renderer.rendered.size()); }
};

TEST_F(TextTest, RendersOnceUntilTextStyleSizeOrScaleChange) {
    Build({100, 200, 300, 60});
    fx.Frames(60);
    EXPECT_EQ(Renders(), 1);
    ASSERT_EQ(fx.renderer.drawn.size(), 1u);

    // Colour and fading are applied as a tint: no new rendering.
    text->color = {1, 0, 0, 0.5f};
    node->alpha = 0.5f;
    fx.Frame();
    EXPECT_EQ(Renders(), 1);
    EXPECT_EQ(fx.renderer.drawn.at(0).tint, (Color{1, 0, 0, 0.25f}));
    node->alpha = 1;

    text->SetText("Gold");  // the same text
    fx.Frames(3);
    EXPECT_EQ(Renders(), 1);

    text->SetText("Gems");
    fx.Frames(3);
    EXPECT_EQ(Renders(), 2);

    text->bold = true;
    fx.Frames(3);
    EXPECT_EQ(Renders(), 3);
    EXPECT_TRUE(fx.renderer.rendered.back().bold);

    node->position = {40, 0};  // moving is not resizing
    fx.Frames(3);
    EXPECT_EQ(Renders(), 3);

    node->layout = RectLayout::Fixed({0, 0}, {250, 230}, {320, 60});
    fx.Frames(3);
    EXPECT_EQ(Renders(), 4);

    PlatformEvents resize;
    resize.resized = Vec2{1440, 2560};
    fx.engine->Frame(1.0 / 60.0, resize);
    fx.engine->Render();
    EXPECT_EQ(Renders(), 5);
    EXPECT_FLOAT_EQ(fx.renderer.rendered.back().size, 2 * text->FontSize());

    text->SetText("");
    fx.Frames(3);
    EXPECT_EQ(Renders(), 5);
    EXPECT_TRUE(fx.renderer.drawn.empty());
}

struct AutoSizeCase {
    const char* text;
    Vec2 box;
    float minSize, maxSize;
    bool wrap;
    float pixelScale;
    float expected;
};

// Names the case in failures; gtest's fallback would dump the struct's bytes, padding included.
void PrintTo(const AutoSizeCase& c, std::ostream* out) {
    *out << c.box.x << "x" << c.box.y << (c.wrap ? " wrapped" : "") << " at scale " << c.pixelScale << " -> "
         << c.expected;
}

class TextAutoSize : public ::testing::TestWithParam<AutoSizeCase> {};

// Ten characters are 5 em wide and one em high with the recording renderer's measure.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextAutoSize,
    ::testing::Values(AutoSizeCase{"ABCDEFGHIJ", {400, 100}, 10, 60, false, 1, 60},  // the maximum fits
                      AutoSizeCase{"ABCDEFGHIJ", {200, 100}, 10, 60, false, 1, 40},  // width decides
                      AutoSizeCase{"ABCDEFGHIJ", {200, 30}, 10, 60, false, 1, 30},   // height decides
                      AutoSizeCase{"ABCDEFGHIJ", {203, 100}, 10, 60, false, 1, 40},  // whole sizes below max
                      AutoSizeCase{"ABCDEFGHIJ", {30, 100}, 10, 60, false, 1, 10},   // never below min
                      AutoSizeCase{"ABCDEFGHIJ", {100, 100}, 10, 60, true, 1, 40},   // two wrapped lines
                      AutoSizeCase{"ABCDEFGHIJ", {100, 100}, 10, 60, false, 1, 20},
                      AutoSizeCase{"ABCDEFGHIJ", {200, 100}, 10, 60, false, 2, 40}));  // scale-free

TEST_P(TextAutoSize, PicksTheLargestSizeThatFits) {
    const auto& c = GetParam();
    test::WidgetFixture fx;
    fx.renderer.output = {720 * c.pixelScale, 1280 * c.pixelScale};
    Text* text = nullptr;
    fx.Load([&](Scene& s) {
        auto& node = s.Canvas().AddChild("label");
        node.layout = RectLayout::Fixed({0, 0}, {360, 300}, c.box);
        text = &node.AddComponent<Text>(c.text);
        text->autoSize = true;
        text->minSize = c.minSize;
        text->SetMaxAutoSize(c.maxSize);
        text->wrap = c.wrap;
    });
    ASSERT_EQ(fx.renderer.rendered.size(), 1u);
    EXPECT_FLOAT_EQ(fx.renderer.rendered[0].size, c.expected * c.pixelScale);
    // The fixed size only counts without automatic sizing.
    text->autoSize = false;
    text->SetFontSize(17);
    fx.Frame();
    EXPECT_FLOAT_EQ(fx.renderer.rendered.back().size, 17 * c.pixelScale);
}

TEST_F(TextTest, SitsInsideItsRectangleByAlignment) {
    struct Case {
        HAlign h;
        VAlign v;
        Vec2 at;
    };
    // "ABCD" at 20 is 40 × 20 inside 300 × 60 at (100, 200).
    const Case cases[] = {{HAlign::Left, VAlign::Top, {100, 200}},
                          {HAlign::Center, VAlign::Middle, {230, 220}},
                          {HAlign::Right, VAlign::Bottom, {360, 240}}};
    Build({100, 200, 300, 60}, "ABCD");
    text->SetFontSize(20);
    for (const auto& c : cases) {
        text->align = c.h;
        text->valign = c.v;
        fx.Frame();
        ASSERT_EQ(fx.renderer.drawn.size(), 1u);
        EXPECT_EQ(fx.renderer.drawn[0].dst, (RectF{c.at.x, c.at.y, 40, 20}));
        EXPECT_EQ(fx.renderer.rendered.back().align, c.h);
    }
}

}  // namespace
}  // namespace d2g
