// Animators: transitions on triggers, exit time and parameters, keyframed poses, events on the right frame,
// and data that cannot be played.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Animator.h"
#include "engine/Layout.h"
#include "engine/Scene.h"

namespace d2g {
namespace {

using nlohmann::json;

// Holds one animated view and its panel. The pointers are null until Build has run, so a test
// calls it before touching them, and the nodes they point to belong to the scene.
struct AnimatorTest : ::testing::Test {
    test::WidgetFixture fx;
    Node* view = nullptr;
    Node* panel = nullptr;
    Animator* animator = nullptr;

    // A view with a panel below it; the animator is loaded while the scene is built.
    void Build(const char* data) {
        fx.Load([&](Scene& s) {
            view = &s.Canvas().AddChild("View");
            panel = &view->AddChild("Panel");
            animator = &view->AddComponent<Animator>();
            animator->Load(json::parse(data));
        });
    }
    // The engine's own frame number, used to pin an event to the exact frame it fires on.
    long FrameCount() const { return fx.engine->Time().frameCount; }
};

// "Hidden" has an empty clip name, so it poses nothing and the view keeps its scale of 1. "Close"
// is not declared among the parameters, yet works as a trigger because a transition names it.
TEST_F(AnimatorTest, TriggerEntersTheStateAtItsFirstFrameAndIsConsumed) {
    Build(R"({
        "parameters": {"Open": "trigger"},
        "clips": {"Pop": {"tracks": {
            "": {"scale": [[0, 0.5], [0.5, 1]]},
            "Panel": {"alpha": [[0, 0], [0.25, 1, "easeOut"]], "active": [[0, false], [0.25, true]]}}}},
        "states": {"Hidden": "", "Shown": "Pop"},
        "default": "Hidden",
        "transitions": [{"from": "Hidden", "to": "Shown", "when": "Open"},
                        {"from": "Shown", "to": "Hidden", "when": "Close"}]})");
    fx.Frames(5);
    EXPECT_TRUE(animator->IsInState("Hidden"));
    EXPECT_EQ(view->scale, (Vec2{1, 1}));

    animator->SetTrigger("Open");
    // The frame that takes the transition already shows the clip at time 0, so the old pose is not
    // seen for one frame more. Taking it also clears the trigger.
    fx.Frame();
    EXPECT_EQ(animator->CurrentState(), "Shown");
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
    EXPECT_EQ(view->scale, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(panel->alpha, 0.0f);
    EXPECT_FALSE(panel->ActiveSelf());

    // Scale runs evenly from 0.5 to 1 over 0.5 s, so at 0.1 s it is 0.5 + 0.5 * 0.2 = 0.6. Alpha
    // is 0.4 of the way to its key at 0.25 s before easing. "active" cannot be blended and holds
    // false until its next key.
    fx.Frames(6);  // 0.1 s in
    EXPECT_FLOAT_EQ(view->scale.x, 0.6f);
    EXPECT_FLOAT_EQ(panel->alpha, 0.64f);  // eased out: 1 - 0.6²
    EXPECT_FALSE(panel->ActiveSelf());
    // Fifteen frames in all make 0.25 s, exactly the last panel key, so alpha is full and the
    // panel switches on in this frame.
    fx.Frames(9);
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    EXPECT_TRUE(panel->ActiveSelf());

    // A trigger no transition wants stays set until one does.
    animator->SetTrigger("Open");
    fx.Frames(10);
    EXPECT_TRUE(animator->IsTriggerSet("Open"));
    animator->SetTrigger("Close");
    // Both triggers are set here, but one frame takes one transition: "Close" leads to Hidden
    // first, and the waiting "Open" leads back to Shown in the next frame.
    fx.Frame();
    EXPECT_TRUE(animator->IsInState("Hidden"));
    fx.Frame();
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
    animator->ResetTrigger("Close");
}

// No "states" are given, so each clip serves as a state of its own name. Pop gives no length
// either, and its last key at 0.5 s ends it.
TEST_F(AnimatorTest, ExitTimeLeavesWhenTheClipEndsAndLoopsWrap) {
    Build(R"({
        "clips": {"Pop": {"tracks": {"": {"x": [[0, 0], [0.5, 100]]}}},
                  "Idle": {"loop": true, "tracks": {"": {"x": [[0, 100], [1, 200]]}}}},
        "default": "Pop",
        "transitions": [{"from": "Pop", "to": "Idle", "exitTime": true}]})");
    // One frame short of the clip's 30, x is 29/30 of 100, about 96.67, and the exit must not have
    // happened yet.
    fx.Frames(28);  // 29 frames of 1/60 s since the state began
    EXPECT_TRUE(animator->IsInState("Pop"));
    EXPECT_FALSE(animator->StateFinished());
    EXPECT_NEAR(view->position.x, 29 * 200.0f / 60, 1e-3);
    // The 30th frame reaches 0.5 s, and the exit is taken in that same frame. Idle begins at its
    // own time 0, so x is its first key, 100.
    fx.Frame();
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(view->position.x, 100);
    // Half of the 1 s loop gives 150. Another half lands exactly on the end, which must read as
    // the start, 100, and not as the last key, 200. A looping state does not count as finished.
    fx.Frames(30);
    EXPECT_FLOAT_EQ(view->position.x, 150);
    fx.Frames(30);  // one whole round: back at its start
    EXPECT_FLOAT_EQ(view->position.x, 100);
    EXPECT_FALSE(animator->StateFinished());
}

// With a single clip no default has to be named; Spin is entered by itself. "Unbound" shares its
// time with "SetOnButton" and has no handler, which must not disturb the other events.
TEST_F(AnimatorTest, EventsCallBoundOperationsOnTheirFrameAndFollowTheTimeScale) {
    Build(R"({"clips": {"Spin": {"loop": true, "length": 0.5,
                                 "events": [[0, "Begin"], [0.25, "SetOnButton"], [0.25, "Unbound"]]}}})");
    std::vector<std::pair<std::string, long>> calls;
    // Bound after the state was entered: the first Begin went to the log only.
    animator->BindEvent("Begin", [&] { calls.emplace_back("Begin", FrameCount()); });
    animator->BindEvent("SetOnButton", [&] { calls.emplace_back("SetOnButton", FrameCount()); });
    // Loading already accounts for frame 1, so 59 more reach frame 60. At 60 frames a second 0.25
    // s is frame 15, and the 0.5 s loop brings Begin at 30 and 60 and SetOnButton again at 45.
    fx.Frames(59);
    using Calls = std::vector<std::pair<std::string, long>>;
    EXPECT_EQ(calls, (Calls{{"SetOnButton", 15}, {"Begin", 30}, {"SetOnButton", 45}, {"Begin", 60}}));

    calls.clear();
    // Frames still pass at time scale 0, but the animator's time stands still, so no events are
    // due through frame 90.
    fx.engine->SetTimeScale(0);
    fx.Frames(30);
    EXPECT_TRUE(calls.empty());
    // Unscaled time goes on from where the clip stopped, at the loop start of frame 60. The 30
    // frozen frames are not caught up, so SetOnButton comes 15 frames later, at 105.
    animator->useUnscaledTime = true;
    fx.Frames(15);
    EXPECT_EQ(calls, (Calls{{"SetOnButton", 105}}));

    calls.clear();
    EXPECT_FALSE(animator->Play("Nowhere"));
    // Playing the current state restarts it and fires its events at time 0 inside the call: Begin
    // is recorded at frame 105 though no further frame has run. The unknown state before it
    // returned false and called nothing.
    EXPECT_TRUE(animator->Play("Spin"));  // from its start again
    EXPECT_EQ(calls, (Calls{{"Begin", 105}}));
}

// Both events of A are due in the same frame. The first handler plays B, which fires Arrive at
// once, and the animator must then drop the rest of A's events, or Late would run for a state
// already left.
TEST_F(AnimatorTest, EventThatChangesStateEndsTheOldStatesEvents) {
    Build(R"({"clips": {"A": {"events": [[0.1, "Leave"], [0.1, "Late"]]},
                        "B": {"events": [[0, "Arrive"]]}},
              "default": "A"})");
    std::vector<std::string> calls;
    animator->BindEvent("Leave", [&] {
        calls.push_back("Leave");
        animator->Play("B");
    });
    animator->BindEvent("Late", [&] { calls.push_back("Late"); });
    animator->BindEvent("Arrive", [&] { calls.push_back("Arrive"); });
    fx.Frames(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"Leave", "Arrive"}));
    EXPECT_TRUE(animator->IsInState("B"));
}

struct ConditionCase {
    const char* when;
    int count;
    bool taken;
};

// Each operator is tried on both sides of its limit, with one animator per case in a single scene.
// The last case has no spaces around the operator and must read the same.
TEST_F(AnimatorTest, IntegerConditionsCompareAsWritten) {
    const ConditionCase cases[] = {
        {"Count > 3", 4, true},  {"Count > 3", 3, false},  {"Count < 0", -1, true},  {"Count < 0", 0, false},
        {"Count == 2", 2, true}, {"Count == 2", 3, false}, {"Count != 2", 2, false}, {"Count != 2", 7, true},
        {"Count >= 3", 3, true}, {"Count >= 3", 2, false}, {"Count <= 3", 4, false}, {"Count<=3", 3, true},
    };
    std::vector<Animator*> animators;
    fx.Load([&](Scene& s) {
        for (const auto& c : cases) {
            auto& a = s.Canvas().AddChild(c.when).AddComponent<Animator>();
            a.Load({{"states", {{"A", ""}, {"B", ""}}},
                    {"default", "A"},
                    {"transitions", json::array({{{"from", "A"}, {"to", "B"}, {"when", c.when}}})}});
            // Set while the scene is still being built, so the first time the condition is tested
            // it already sees this count.
            a.SetInteger("Count", c.count);
            animators.push_back(&a);
        }
    });
    for (size_t i = 0; i < animators.size(); ++i) {
        EXPECT_EQ(animators[i]->IsInState("B"), cases[i].taken)
            << cases[i].when << " with " << cases[i].count;
        // Unlike a trigger, an integer is not used up when a transition takes it.
        EXPECT_EQ(animators[i]->GetInteger("Count"), cases[i].count);
    }
}

// The first value of a parameter sets its kind: 5 makes an integer, false a boolean. A list under
// "when" needs all its conditions, so Ready with Hp at 2 stays in Idle, and Hp at 3 goes to Walk.
TEST_F(AnimatorTest, AllConditionsMustHoldAndAnyStateNeverReentersItself) {
    Build(R"({
        "parameters": {"Hp": 5, "Ready": false},
        "clips": {"Idle": {"loop": true, "length": 1}, "Walk": {"loop": true, "length": 1},
                  "Dead": {"events": [[0, "Died"]]}},
        "default": "Idle",
        "transitions": [{"from": "any", "to": "Dead", "when": "Hp <= 0"},
                        {"from": "Idle", "to": "Walk", "when": ["Ready", "Hp > 2"]},
                        {"from": "Walk", "to": "Idle", "when": "!Ready"}]})");
    int deaths = 0;
    animator->BindEvent("Died", [&] { ++deaths; });
    animator->SetBool("Ready", true);
    animator->SetInteger("Hp", 2);
    fx.Frames(3);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetInteger("Hp", 3);
    fx.Frame();
    EXPECT_TRUE(animator->IsInState("Walk"));
    animator->SetBool("Ready", false);
    fx.Frame();
    EXPECT_TRUE(animator->IsInState("Idle"));
    // "Hp <= 0" stays true for all 30 frames. If the "any" transition could enter Dead from Dead,
    // the event at time 0 would fire again and deaths would pass 1.
    animator->SetInteger("Hp", 0);
    fx.Frames(30);
    EXPECT_TRUE(animator->IsInState("Dead"));
    EXPECT_EQ(deaths, 1);
}

TEST(AnimatorData, UnplayableDataIsALayoutErrorNamingTheProblem) {
    struct Case {
        const char* data;
        const char* says;
    };
    // Each entry breaks one rule: key times must not fall, several states need a default, a
    // transition needs a condition or an exit time, an integer must be compared with something,
    // and an event at 0.8 s cannot lie in a clip of 0.5 s.
    const Case cases[] = {
        {R"({"clips": {"A": {"tracks": {"": {"size": [[0, 1]]}}}}})", "unknown property"},
        {R"({"clips": {"A": {"tracks": {"": {"x": [[1, 0], [0.5, 1]]}}}}})", "backwards"},
        {R"({"clips": {"A": {"tracks": {"": {"x": [[0, 0, "bouncy"]]}}}}})", "bouncy"},
        {R"({"states": {"A": "", "B": ""}})", "default"},
        {R"({"states": {"A": "Missing"}})", "Missing"},
        {R"({"states": {"A": ""}, "transitions": [{"from": "A", "to": "C", "when": "Go"}]})",
         "unknown state"},
        {R"({"states": {"A": ""}, "transitions": [{"from": "any", "to": "A"}]})", "neither"},
        {R"({"states": {"A": ""}, "transitions": [{"from": "A", "to": "A", "when": "Count >> 2"}]})",
         "Count >> 2"},
        {R"({"parameters": {"Count": 0}, "states": {"A": ""},
             "transitions": [{"from": "A", "to": "A", "when": "Count"}]})",
         "comparison"},
        {R"({"clips": {"A": {"length": 0.5, "events": [[0.8, "Late"]]}}})", "after its end"},
    };
    test::WidgetFixture fx;
    Animator* animator = nullptr;
    fx.Load([&](Scene& s) { animator = &s.Canvas().AddChild("Actor").AddComponent<Animator>(); });
    for (const auto& c : cases) {
        try {
            // The second argument says where the data came from. It must appear in the message, so
            // that a broken layout can be found from the log.
            animator->Load(json::parse(c.data), "actor.json node 'Actor'");
            // ADD_FAILURE lets the loop go on, so one wrongly accepted entry does not hide the
            // results of the others.
            ADD_FAILURE() << "loaded " << c.data;
        } catch (const LayoutError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("actor.json node 'Actor'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace d2g
