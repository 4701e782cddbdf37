// Tweens: exact ends for every easing, the overshoot of OutBack, and the value types.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Tween.h"

namespace d2g {
namespace {

struct EaseCase {
    Ease ease;
    float half;  // eased value at half time, from 0 to 1
};

class TweenEase : public ::testing::TestWithParam<EaseCase> {};

// OutBack is already past its end at half time: from 3 to 7 it gives 3 + 4 × 1.0876975, about
// 7.35.
INSTANTIATE_TEST_SUITE_P(All, TweenEase,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::OutQuad, 0.75f},
                                           EaseCase{Ease::OutBack, 1.0876975f},
                                           EaseCase{Ease::InOutSine, 0.5f}));

TEST_P(TweenEase, StartsAndEndsExactlyAtItsEnds) {
    Tween<float> t{3.0f, 7.0f, 0.5f, GetParam().ease};
    // The ends are compared exactly; only the value midway may be off by rounding.
    EXPECT_EQ(t.Value(), 3.0f);
    EXPECT_FALSE(t.Done());
    t.Step(0.25f);
    EXPECT_NEAR(t.Value(), 3.0f + 4.0f * GetParam().half, 1e-4);
    for (int i = 0; i < 29; ++i) t.Step(1.0f / 60.0f);  // float steps that fall just short of the end
    t.Step(1.0f / 60.0f);
    t.Step(1.0f);  // and past it
    EXPECT_TRUE(t.Done());
    EXPECT_EQ(t.Value(), 7.0f);
    EXPECT_FLOAT_EQ(t.Progress(), 1.0f);
}

TEST(Tween, OutBackOvershootsThenSettlesOthersStayInside) {
    auto peak = [](Ease ease) {
        Tween<float> t{0.0f, 1.0f, 1.0f, ease};
        float top = 0;
        for (int i = 0; i < 60; ++i) {
            t.Step(1.0f / 60.0f);
            top = std::max(top, t.Value());
        }
        return top;
    };
    EXPECT_NEAR(peak(Ease::OutBack), 1.1f, 0.01f);
    // Exactly 1 means that no sampled value passed the end and that at least one reached it.
    EXPECT_EQ(peak(Ease::OutQuad), 1.0f);
    EXPECT_EQ(peak(Ease::InOutSine), 1.0f);
}

TEST(Tween, MovesPointsAndColoursAndRetargetsFromWhereItIs) {
    Tween<Vec2> move{{0, 0}, {100, -50}, 1.0f};
    move.Step(0.25f);
    EXPECT_EQ(move.Value(), (Vec2{25, -12.5f}));
    // The new run starts from the current value, so nothing jumps. Half of its 0.5 s later the
    // point is halfway from (25, -12.5) to the origin.
    move.Retarget({0, 0}, 0.5f);
    EXPECT_EQ(move.Value(), (Vec2{25, -12.5f}));
    move.Step(0.25f);
    EXPECT_EQ(move.Value(), (Vec2{12.5f, -6.25f}));

    Tween<Color> fade{{1, 1, 1, 0}, {1, 0.5f, 0, 1}, 2.0f};
    fade.Step(1.0f);
    // Every channel moves on its own, alpha included: green is halfway from 1 to 0.5, so 0.75.
    EXPECT_EQ(fade.Value(), (Color{1, 0.75f, 0.5f, 0.5f}));

    // A zero duration is finished from the start and gives the end value without a step.
    Tween<float> instant{1.0f, 2.0f, 0.0f};
    EXPECT_TRUE(instant.Done());
    EXPECT_EQ(instant.Value(), 2.0f);
}

TEST(Tween, EaseNamesOfTheDataFiles) {
    EXPECT_EQ(EaseFromName("easeOut"), Ease::OutQuad);
    EXPECT_EQ(EaseFromName("easeOutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("easeInOutSine"), Ease::InOutSine);
    EXPECT_EQ(EaseFromName("linear"), Ease::Linear);
    // Names are case-sensitive, and an unknown one gives an empty result instead of a default
    // easing.
    EXPECT_FALSE(EaseFromName("EaseOut").has_value());
}

}  // namespace
}  // namespace d2g
