// Friends in the room: the price and income curve of a record, the fever chance by mood, and the actors of
// space 1 at work: which record an actor shows, how a cycle runs and pays, and the floating income text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FriendFixture.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace d2g::test {
namespace {

// --- the record's curves ---

// Base 1 per second growing by 1.1 a level, price factors 10 per unit of income and 2 per level.
FriendInfo WorkedExample() {
    FriendInfo f;
    f._Double_BaseMPS = 1.0;
    f._Double_BaseRate = 1.1;
    f._Double_CostPerMPS = 10.0;
    f._Int_CostPerLevel = 2;
    f._Double_WorkDuration = 2.5;
    return f;
}

struct CurveCase {
    int level;
    double mps;
    double cost;
};

class FriendCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(FriendCurveTest, FollowsTheWorkedExample) {
    const CurveCase c = GetParam();
    const FriendInfo f = WorkedExample();
    EXPECT_NEAR(f.GetMPSWithLevl(c.level), c.mps, 1e-12);
    EXPECT_NEAR(f.GetIncomeWithLevel(c.level), c.mps * 2.5, 1e-12);
    EXPECT_NEAR(f.GetCostWithLevel(c.level), c.cost, 1e-9);
}

// The first purchase (level 0) costs more than the first upgrade: half as much again as its multiple.
INSTANTIATE_TEST_SUITE_P(Levels, FriendCurveTest,
                         ::testing::Values(CurveCase{0, 1.0, 16.363636363636363}, CurveCase{1, 1.0, 12.0},
                                           CurveCase{2, 1.1, 15.4}, CurveCase{3, 1.21, 19.36}));

struct MoodCase {
    int mood;
    int chance;  // of a record whose own chance is 50
};

class FeverChanceTest : public ::testing::TestWithParam<MoodCase> {};

TEST_P(FeverChanceTest, AddsATwentiethOfTheMoodCutToAWholeNumber) {
    FriendInfo f;
    f._Int_FeverChance = 50;
    EXPECT_EQ(Friend::FeverChance(f, GetParam().mood), GetParam().chance);
}

INSTANTIATE_TEST_SUITE_P(Moods, FeverChanceTest,
                         ::testing::Values(MoodCase{0, 50}, MoodCase{19, 50}, MoodCase{20, 51},
                                           MoodCase{100, 55}, MoodCase{1999, 149}, MoodCase{-40, 48}));

// --- the actors ---

class FriendActorTest : public FriendFixture {
  protected:
    double Now() { return engine->Time().time; }
    Node& IncomeText(int type) { return *Actor(type)._Rtr_Income; }
    // Steps until the money rises; the game seconds it took, or a negative value when it did not.
    double UntilPaid(double limit = 12.0) {
        double start = Now(), before = Money();
        while (Now() - start < limit) {
            Step();
            if (Money() != before) return Now() - start;
        }
        return -1.0;
    }
    // Friend 0's record with its own rhythm, on the dog's actor.
    void Work(int feverChance, double duration, int level = 1) {
        custom = Record(0);
        custom._Int_FeverChance = feverChance;
        custom._Double_WorkDuration = duration;
        SetLevel(0, level);
        Actor(0).InitWithInfo(&custom);
    }
    FriendInfo custom;
};

TEST_F(FriendActorTest, EachTypeShowsItsHighestHiredClass) {
    // Dogs hired in classes 1 and 2, the pal in class 0; the bird and robot types not at all.
    Arrive(3, "0", {{4, 7}, {8, 2}, {1, 3}});
    Friend& dog = Actor(0);
    EXPECT_EQ(dog._Info, &Record(8));
    EXPECT_EQ(dog._Int_Class, 2);
    EXPECT_EQ(dog.GetLevel(), 2);
    EXPECT_NEAR(dog.GetMPS(), Record(8)._Double_BaseMPS * Record(8)._Double_BaseRate, 1e-6);
    EXPECT_NEAR(dog.GetIncome(), dog.GetMPS() * Record(8)._Double_WorkDuration, 1e-6);
    EXPECT_TRUE(dog.IsSpriteShown());
    EXPECT_EQ(dog._SpriteRenderer->Picture(), "Sprite/Friend/friend_8");
    EXPECT_EQ(Actor(1)._Int_Class, 0);
    for (int type : {2, 3}) {
        EXPECT_EQ(Actor(type)._Int_Class, -1);
        EXPECT_FALSE(Actor(type).IsSpriteShown());
    }

    // A lower class handed over later changes nothing, not even the level.
    dog.InitWithInfo(&Record(4));
    EXPECT_EQ(dog._Info, &Record(8));
    EXPECT_EQ(dog._Int_Class, 2);
    EXPECT_EQ(dog.GetLevel(), 2);
}

struct CycleCase {
    int feverChance;  // 1000: always fast, 0: never
    int mood;         // a twentieth of it adds to the chance
    double earliest;  // seconds of game time to the payment of a 4 s cycle
    double latest;
    bool fast() const {
        FriendInfo record;
        record._Int_FeverChance = feverChance;
        return Friend::FeverChance(record, mood) >= 1000;
    }
};

class FriendCycleTest : public FriendActorTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(FriendCycleTest, AFastCyclePaysTheSameInHalfTheTime) {
    const CycleCase c = GetParam();
    Arrive(0, "0");
    gm()._Int_Mood = c.mood;
    Work(c.feverChance, 4.0);
    Step(60);
    EXPECT_EQ(Actor(0)._Gobj_Fever->ActiveSelf(), c.fast());
    double took = UntilPaid() + 1.0;
    EXPECT_GE(took, c.earliest);
    EXPECT_LT(took, c.latest);
    EXPECT_DOUBLE_EQ(Money(), 4.0);  // 1 a second for the whole 4 s cycle, fast or not
    // The next cycle has begun at once, with a fever of its own or not.
    EXPECT_EQ(Actor(0)._Gobj_Fever->ActiveSelf(), c.fast());
    EXPECT_EQ(Actor(0)._Text_Income->GetText(), "+ " + Util::GetMoenyString(4.0));
    // And so on, cycle after cycle.
    EXPECT_GT(UntilPaid(), 0.0);
    EXPECT_DOUBLE_EQ(Money(), 8.0);
}

// The cycle, then the prize animation and the income text (40 frames) before the pay. A mood of 20000 makes
// every cycle of a friend without a chance of its own fast.
INSTANTIATE_TEST_SUITE_P(Rhythms, FriendCycleTest,
                         ::testing::Values(CycleCase{1000, 0, 2.0, 3.5}, CycleCase{0, 0, 4.0, 5.5},
                                           CycleCase{0, 20000, 2.0, 3.5}));

TEST_F(FriendActorTest, TheSameRecordAgainOnlyReloadsTheLevel) {
    Arrive(0, "0");
    Work(0, 4.0);
    double start = Now();
    Step(120);
    // A level-up halfway through: the running cycle goes on and pays the new income at its usual time.
    SetLevel(0, 3);
    Actor(0).InitWithInfo(&custom);
    EXPECT_EQ(Actor(0).GetLevel(), 3);
    ASSERT_GT(UntilPaid(), 0.0);
    EXPECT_LT(Now() - start, 5.5);
    EXPECT_NEAR(Money(), 1.1664 * 4.0, 1e-9);  // 1.08^2 a second for 4 s
}

TEST_F(FriendActorTest, AnEmptiedActorStopsWorking) {
    Arrive(0, "0", {{0, 4}});
    Friend& dog = Actor(0);
    ASSERT_EQ(dog._Int_Class, 0);
    dog.InitWithInfo(nullptr);
    EXPECT_EQ(dog._Int_Class, -1);
    EXPECT_EQ(dog.GetLevel(), 0);
    EXPECT_EQ(dog._Info, nullptr);
    EXPECT_FALSE(dog.IsSpriteShown());
    EXPECT_LT(UntilPaid(8.0), 0.0);
    EXPECT_DOUBLE_EQ(gm().GetTotalFriendsMPS(), 0.0);
}

struct TextCase {
    int frames;  // _Int_IncomeTextFrame
    int steps;   // frames until the text is done
};

class IncomeTextTest : public FriendActorTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(IncomeTextTest, RisesAndSinksBackTransparentInItsFrames) {
    const TextCase c = GetParam();
    Arrive(0, "0");
    Friend& dog = Actor(0);  // empty, so no cycle of its own runs
    dog._Int_IncomeTextFrame = c.frames;
    Node& text = IncomeText(0);
    const Vec2 origin = dog._Vector3_IncomeTextOriginPos;
    dog._IstAnimating = true;
    dog.ShowIncomeText();
    float highest = text.position.y;
    for (int i = 0; i < c.steps; ++i) {
        EXPECT_TRUE(dog._IstAnimating) << "frame " << i;
        EXPECT_TRUE(text.ActiveSelf());
        highest = std::max(highest, text.position.y);
        Step();
    }
    EXPECT_FALSE(dog._IstAnimating);
    EXPECT_FALSE(text.ActiveSelf());
    EXPECT_NEAR(text.position.y, origin.y, 1e-4);
    EXPECT_FLOAT_EQ(dog._Text_Income->color.a, 0.0f);
    // It rose by the speed (canvas units, through the camera) for each frame of its first half.
    float zoom = scene().camera().Zoom(scene().CanvasSize());
    EXPECT_NEAR(highest - origin.y, dog._Float_IncomeTextSpeed / zoom * (c.frames / 2), 1e-4);
}

// 5 frames: two up and two down; 1 frame or less shows nothing and ends at once.
INSTANTIATE_TEST_SUITE_P(Frames, IncomeTextTest,
                         ::testing::Values(TextCase{5, 4}, TextCase{40, 40}, TextCase{1, 0}, TextCase{0, 0}));

}  // namespace
}  // namespace d2g::test
