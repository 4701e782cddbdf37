// Scroll views: dragging, flinging on unscaled time, the ends, the wheel, and the offset listeners.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"

namespace d2g {
namespace {

struct ScrollViewTest : ::testing::Test {
    test::WidgetFixture fx;
    ScrollView* view = nullptr;
    Node* content = nullptr;
    Button* row = nullptr;
    std::vector<float> heard;

    // A 400 × 500 viewport at (100, 200) over 2000 units of rows: offsets run from 0 to 1500.
    void SetUp() override {
        fx.Load([&](Scene& s) {
            auto& viewport = s.Canvas().AddChild("Scroll");
            viewport.layout = RectLayout::Fixed({0, 0}, {300, 450}, {400, 500});
            view = &viewport.AddComponent<ScrollView>();
            content = &viewport.AddChild("Content");
            content->layout = RectLayout::Stretch();
            content->layout.anchorMax.y = 0;
            content->layout.offsetMax.y = 2000;
            auto& cell = content->AddChild("Row0");
            cell.layout = RectLayout::Stretch();
            cell.AddComponent<Image>();
            row = &cell.AddComponent<Button>();
            view->content = content;
        });
        view->AddListener([&](float offset) { heard.push_back(offset); });
    }
    float ContentTop() const { return content->Rect().y; }
    // Drags from (300, 600) by dy over several frames and lets go.
    void Drag(float dy, int frames) {
        fx.Down({300, 600});
        for (int i = 1; i <= frames; ++i) fx.Move({300, 600 + dy * i / frames});
        fx.Up({300, 600 + dy});
    }
};

TEST_F(ScrollViewTest, DragMovesTheContentWithTheFingerAndStopsAtTheEnds) {
    EXPECT_TRUE(fx.Active().FindNode("Scroll")->clipChildren);
    EXPECT_FLOAT_EQ(view->MaxOffset().y, 1500);
    int clicks = 0;
    row->AddListener([&] { ++clicks; });

    fx.Down({300, 600});
    fx.Move({300, 500});
    fx.Move({300, 300});
    fx.Frames(20);  // held still: no fling left
    fx.Up({300, 300});
    fx.Frames(10);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 300);
    EXPECT_FLOAT_EQ(ContentTop(), 200 - 300);
    EXPECT_FLOAT_EQ(view->NormalizedPosition(), 0.8f);
    EXPECT_EQ(clicks, 0);  // the drag took the press from the row
    EXPECT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back(), 300);

    Drag(+900, 3);
    fx.Frames(60);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 0);
    Drag(-3000, 3);
    fx.Frames(60);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 1500);
    EXPECT_FLOAT_EQ(view->NormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(ContentTop(), 200 - 1500);
    for (float h : heard) {
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 1500);
    }
}

TEST_F(ScrollViewTest, FlingKeepsGoingSlowsDownAndStopsEvenWithTimeStopped) {
    fx.engine->SetTimeScale(0);  // an open shop stops the game, not its lists
    Drag(-120, 4);               // 30 units a frame
    float released = view->ScrollOffset();
    float speed = view->Velocity().y;
    EXPECT_GT(speed, 1000);

    fx.Frames(60);
    float afterOneSecond = view->Velocity().y;
    EXPECT_NEAR(afterOneSecond / speed, 0.135f, 0.01f);
    EXPECT_GT(view->ScrollOffset(), released + 100);
    fx.Frames(600);
    EXPECT_EQ(view->Velocity().y, 0);
    float rest = view->ScrollOffset();
    fx.Frames(10);
    EXPECT_EQ(view->ScrollOffset(), rest);
    EXPECT_LT(rest, 1500);

    // A fling into an end stops there.
    Drag(-400, 2);
    fx.Frames(300);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 1500);
    EXPECT_EQ(view->Velocity().y, 0);
}

TEST_F(ScrollViewTest, WheelScrollsSixtyUnitsANotchWithinTheEnds) {
    fx.Wheel({300, 450}, -2);  // down
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 120);
    fx.Wheel({300, 450}, 1);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 60);
    fx.Wheel({300, 450}, 5);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 0);
    fx.Wheel({600, 1000}, -1);  // outside the view
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 0);
    EXPECT_EQ(heard, (std::vector<float>{120, 60, 0}));

    view->SetNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 750);
    view->SetContentHeight(1000);  // fewer rows: the offset stays inside
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 500);
    view->SetContentHeight(300);
    EXPECT_FLOAT_EQ(view->ScrollOffset(), 0);
    EXPECT_FLOAT_EQ(view->NormalizedPosition(), 1);
}

}  // namespace
}  // namespace d2g
