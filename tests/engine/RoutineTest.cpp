/*
 * Drives coroutine routines through the engine and checks on which frame each step runs. The
 * recorder's routines append notes stamped with the scene's frame count, so a test starts a
 * routine, steps the fixture and compares the log. Each test runs one frame before it starts a
 * routine, which is why the first notes carry @1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"

namespace d2g {
namespace {

// Writes down what its routines do, frame by frame.
struct Recorder : Component {
    std::vector<std::string> log;
    long Frame() const { return scene().Time().frameCount; }
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Frame())); }

    // Notes f0 to f(n−1), one per frame, then "end" one frame after the last of them.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Note("f" + std::to_string(i));
            co_await NextFrame{};
        }
        Note("end");
    }
    Routine Seconds(double s) {
        Note("wait");
        co_await WaitSeconds{s};
        Note("woke");
    }
    Routine Inner() {
        Note("inner");
        co_await NextFrame{};
        Note("inner-done");
    }
    Routine Outer() {
        Note("outer");
        co_await Inner();
        Note("outer-done");
    }
    // StopRoutine returns into the body that called it, so the coroutine has to stay alive until
    // the co_await suspends it; it is then never resumed.
    Routine StopsItself() {
        Note("a");
        StopRoutine("self");
        co_await NextFrame{};
        Note("never");
    }
};

struct RoutineTest : ::testing::Test {
    test::EngineFixture fx;
    Recorder* rec = nullptr;
    void SetUp() override {
        fx.AddScene(1, [this](Scene& s) { rec = &s.Canvas().AddChild("r").AddComponent<Recorder>(); });
        fx.engine->LoadScene(1);
    }
};

TEST_F(RoutineTest, StartRunsToFirstWaitAndNextFrameResumesOncePerFrame) {
    fx.Frames(1);
    rec->StartRoutine("f", rec->Frames(2));
    EXPECT_EQ(rec->log, (std::vector<std::string>{"f0@1"}));
    fx.Frames(1);
    fx.Frames(1);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"f0@1", "f1@2", "end@3"}));
    EXPECT_FALSE(rec->IsRoutineRunning("f"));
}

TEST_F(RoutineTest, WaitSecondsCountsGameTimeAndStandsStillAtTimeScaleZero) {
    fx.Frames(1);
    rec->StartRoutine("s", rec->Seconds(0.5));
    // The count stands at 30 after this. The 120 frames at scale zero still raise it, to 150, but
    // add no game time.
    fx.Frames(29);  // 29/60 s < 0.5
    EXPECT_EQ(rec->log.size(), 1u);
    fx.engine->SetTimeScale(0.0);
    fx.Frames(120);
    EXPECT_EQ(rec->log.size(), 1u) << "a wait in game time must not pass while time stands still";
    fx.engine->SetTimeScale(1.0);
    fx.Frames(2);
    ASSERT_EQ(rec->log.size(), 2u);
    // Checks only how the note starts, so waking on frame 151 or 152 both pass; whether 30 steps
    // of 1/60 add up to 0.5 depends on rounding.
    EXPECT_EQ(rec->log.back().rfind("woke@15", 0), 0u);
}

TEST_F(RoutineTest, PauseStopsTimeAndRoutines) {
    fx.Frames(1);
    rec->StartRoutine("s", rec->Seconds(0.1));
    PlatformEvents pause;
    pause.pause = true;
    fx.Frames(1, pause);
    // These frames leave pause unset, which keeps the engine paused. Sixty of them would be a full
    // second, ten times the wait.
    fx.Frames(60);
    EXPECT_EQ(rec->log.size(), 1u);
    PlatformEvents resume;
    resume.pause = false;
    // The wait of 0.1 s takes 6 frames; the seventh allows for rounding.
    fx.Frames(7, resume);
    EXPECT_EQ(rec->log.back().rfind("woke", 0), 0u);
}

TEST_F(RoutineTest, NamedStartRestartsAndStopStops) {
    fx.Frames(1);
    rec->StartRoutine("f", rec->Frames(5));
    fx.Frames(2);
    // The first run has reached f2@3 here. The new one runs to its first wait inside this call, so
    // f0@3 is logged at once, and the count of 1 shows that the old one has gone.
    rec->StartRoutine("f", rec->Frames(5));  // the running one stops, the new one starts over
    EXPECT_EQ(rec->log.back(), "f0@3");
    EXPECT_EQ(fx.Active().routines().Count(), 1);
    rec->StopRoutine("f");
    fx.Frames(3);
    EXPECT_EQ(rec->log.back(), "f0@3");
    rec->StartRoutine("a", rec->Frames(5));
    rec->StartRoutine("b", rec->Frames(5));
    rec->StopAllRoutines();
    EXPECT_EQ(fx.Active().routines().Count(), 0);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    fx.Frames(1);
    rec->StartRoutine("o", rec->Outer());
    fx.Frames(1);
    // The outer routine goes on in the same frame in which the inner one ends; nesting costs no
    // extra frame.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"outer@1", "inner@1", "inner-done@2", "outer-done@2"}));
    EXPECT_FALSE(rec->IsRoutineRunning("o"));
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndWaitUntilChecksEachFrame) {
    fx.Frames(1);
    rec->StartRoutine("self", rec->StopsItself());
    fx.Frames(3);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"a@1"}));

    bool go = false;
    int resumed = 0;
    // A lambda coroutine reads its captures from the lambda object, not from its own frame, so
    // waiter must stay alive as long as the routine. Calling a temporary lambda here would leave
    // them dangling.
    auto waiter = [&]() -> Routine {
        co_await WaitUntil{[&] { return go; }};
        ++resumed;
    };
    rec->StartRoutine("w", waiter());
    fx.Frames(5);
    EXPECT_EQ(resumed, 0);
    go = true;
    fx.Frames(1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, AWaitConditionMayStopItsOwnRoutine) {
    fx.Frames(1);
    int resumed = 0;
    auto waiter = [&]() -> Routine {
        // The condition stops its routine and still returns true, so the engine must look again
        // after the call whether the routine is running before it resumes it.
        co_await WaitUntil{[&] {
            rec->StopRoutine("w");
            return true;
        }};
        ++resumed;
    };
    rec->StartRoutine("w", waiter());
    fx.Frames(2);
    EXPECT_EQ(resumed, 0) << "a stopped routine does not go on";
    EXPECT_FALSE(rec->IsRoutineRunning("w"));
    EXPECT_EQ(fx.Active().routines().Count(), 0);
}

TEST_F(RoutineTest, SceneChangeEndsEveryRoutine) {
    fx.AddScene(2, [](Scene&) {});
    fx.Frames(1);
    // A hundred frames is far more than the test runs, so only the scene change can end it. From
    // then on rec belongs to a scene that is gone and is not read again.
    rec->StartRoutine("f", rec->Frames(100));
    fx.engine->LoadScene(2);
    fx.Frames(1);
    EXPECT_EQ(fx.Active().Index(), 2);
    EXPECT_EQ(fx.Active().routines().Count(), 0);
}

}  // namespace
}  // namespace d2g
