// Components and routines that change the tree under the engine's feet: reorder, spawn and destroy nodes,
// change scenes, and end while nested. Run under the sanitizers to catch what only reads freed memory.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TempDataFolder.h"
#include "engine/Layout.h"
#include "engine/Widget.h"

namespace d2g {
namespace {

// Runs a hook in each life-cycle step and counts its updates.
struct Hooked : Component {
    std::function<void(Hooked&)> onUpdate, onDestroy;
    int updates = 0;
    // Counts before the hook runs, so an update that destroys its own node is still counted.
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

// Carries nothing; it exists to be looked up by type with Find.
struct Marker : Component {};

// One way of reordering siblings: the child at index mover calls move on its own node from inside
// its Update.
struct SiblingMove {
    const char* name;
    int mover;
    std::function<void(Node&)> move;
};

// GoogleTest calls this to print the parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const SiblingMove& m, std::ostream* os) {
    *os << m.name;
}

class SiblingOrderInUpdate : public ::testing::TestWithParam<SiblingMove> {};

// A plain walk by index would fail here. With k0 k1 k2 k3, when k1 moves itself to the back the
// list becomes k0 k2 k3 k1, and going on at index 2 would skip k2 and update k1 twice.
TEST_P(SiblingOrderInUpdate, EverySiblingUpdatesOncePerFrame) {
    test::EngineFixture fx;
    std::vector<Hooked*> kids;
    fx.AddScene(1, [&](Scene& s) {
        for (int i = 0; i < 4; ++i)
            kids.push_back(&s.Canvas().AddChild("k" + std::to_string(i)).AddComponent<Hooked>());
    });
    fx.engine->LoadScene(1);
    // The hook stays in place, so the move happens again in each of the three frames, from
    // whatever order the last one left.
    kids[GetParam().mover]->onUpdate = [&](Hooked& h) { GetParam().move(h.node()); };
    fx.Frames(3);
    for (auto* k : kids) EXPECT_EQ(k->updates, 3) << k->node().Name();
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SiblingOrderInUpdate,
    ::testing::Values(SiblingMove{"FirstToBack", 0, [](Node& n) { n.SetAsLastSibling(); }},
                      SiblingMove{"MiddleToBack", 1, [](Node& n) { n.SetAsLastSibling(); }},
                      SiblingMove{"LastToFront", 3, [](Node& n) { n.SetAsFirstSibling(); }},
                      SiblingMove{"ParentReverses", 0,
                                  [](Node& n) {
                                      // The second step works on the order the first one left. In
                                      // the first frame k0 k1 k2 k3 becomes k1 k2 k3 k0, so sib[1]
                                      // is k2, and the result is k2 k1 k3 k0.
                                      auto& sib = n.Parent()->Children();
                                      sib.front()->SetAsLastSibling();
                                      sib[1]->SetSiblingIndex(0);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TreeChangesWhileCollecting, OnDestroySpawnsFindsAndNewPartsDieWithTheirNode) {
    test::EngineFixture fx;
    Hooked* doomed = nullptr;
    Hooked* spawner = nullptr;
    fx.AddScene(1, [&](Scene& s) {
        s.Canvas().AddChild("m").AddComponent<Marker>();
        doomed = &s.Canvas().AddChild("doomed").AddComponent<Hooked>();
        spawner = &s.Canvas().AddChild("spawner").AddComponent<Hooked>();
    });
    fx.engine->LoadScene(1);
    // One plain frame first, so the three nodes are already running when the hooks are set.
    fx.Frames(1);
    Scene& scene = fx.Active();
    Node* marker = scene.FindNode("m");
    // A node gets new parts in Update and dies the same frame, before they woke.
    doomed->onUpdate = [](Hooked& h) {
        h.node().AddChild("part").AddComponent<Marker>();
        h.node().AddComponent<Marker>();
        h.node().Destroy();
    };
    // Two nodes die together: one leaves effects behind under the canvas, the other asks for a component
    // that has already ended.
    spawner->onUpdate = [&](Hooked& h) {
        h.onUpdate = nullptr;
        marker->Destroy();
        h.node().Destroy();
    };
    // Adding forty children while nodes are being destroyed makes the canvas's child list grow
    // under whoever is walking it, so an iterator or reference kept across OnDestroy could dangle.
    // The result of Find is dropped on purpose: the lookup itself is what is exercised, with the
    // marker's node destroyed in the same frame.
    spawner->onDestroy = [&](Hooked& h) {
        for (int i = 0; i < 40; ++i) h.node().Parent()->AddChild("fx" + std::to_string(i));
        h.scene().Find<Marker>();
    };
    fx.Frames(1);
    EXPECT_EQ(scene.FindNode("doomed"), nullptr);
    EXPECT_EQ(scene.FindNode("m"), nullptr);
    // The new nodes hang under the spawner's parent, not under the spawner, so they outlive it.
    EXPECT_NE(scene.FindNode("fx39"), nullptr);
    // Three markers existed by now: on m, on the doomed node and on its new part. None of them may
    // be found.
    EXPECT_EQ(scene.Find<Marker>(), nullptr) << "an ended component stays out of Find";
    // Two more frames walk the tree again, so a stale pointer left by the teardown would be used
    // here.
    fx.Frames(2);
}

// A routine frame that counts how often it is torn down.
struct Ends {
    int* count;
    // As a local of a coroutine this runs when the body finishes or throws, and also when a
    // suspended frame is destroyed, so one counter covers every way to end.
    ~Ends() { ++*count; }
};

struct Counts {
    int childEnds = 0, parentEnds = 0;
    bool after = false;
};

// Parent waits on Child, and each holds an Ends. Set counts before starting either, since both
// dereference it at once.
struct Nesting : Component {
    Counts* counts = nullptr;
    std::function<void(Nesting&)> inChild;
    Routine Child() {
        Ends e{&counts->childEnds};
        co_await NextFrame{};
        // Runs one frame after the start, while Parent is suspended on this routine, so whatever
        // the hook does has to deal with both coroutine frames.
        if (inChild) inChild(*this);
        co_await NextFrame{};
    }
    Routine Parent() {
        Ends e{&counts->parentEnds};
        co_await Child();
        // Reached only if the child ran to its end; a child that was stopped or threw must not let
        // the parent go on.
        counts->after = true;
        // Far longer than the test runs, so a parent that goes on is still suspended when the
        // counters are first read.
        co_await WaitSeconds{10};
    }
};

// A way for the child to end, and whether the parent should continue afterwards. A null inChild
// leaves the child alone.
struct NestedEnd {
    const char* name;
    std::function<void(Nesting&)> inChild;  // on the child's second frame
    bool parentGoesOn;
};

void PrintTo(const NestedEnd& e, std::ostream* os) {
    *os << e.name;
}

class NestedRoutineEnds : public ::testing::TestWithParam<NestedEnd> {};

TEST_P(NestedRoutineEnds, EachFrameIsTornDownExactlyOnce) {
    test::EngineFixture fx;
    Counts counts;
    Nesting* n = nullptr;
    fx.AddScene(1, [&](Scene& s) { n = &s.Canvas().AddChild("n").AddComponent<Nesting>(); });
    fx.AddScene(2, [](Scene&) {});
    fx.engine->LoadScene(1);
    fx.Frames(1);
    n->counts = &counts;
    n->inChild = GetParam().inChild;
    n->StartRoutine("p", n->Parent());
    // The first frame runs the hook. Without one, the second ends the child and takes the parent
    // into its long wait; the third is spare.
    fx.Frames(3);
    EXPECT_EQ(counts.after, GetParam().parentGoesOn);
    EXPECT_EQ(counts.childEnds, 1);
    EXPECT_EQ(counts.parentEnds, GetParam().parentGoesOn ? 0 : 1);
    // In RunsThrough this ends the waiting parent and takes parentEnds from 0 to 1; in the other
    // cases the count is already 1 and must not rise. It also has to come before the test returns:
    // counts is declared after fx and dies first, so a routine still alive then would write to a
    // dead counter.
    fx.Active().routines().StopEverything();
    EXPECT_EQ(counts.childEnds, 1);
    EXPECT_EQ(counts.parentEnds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NestedRoutineEnds,
    ::testing::Values(NestedEnd{"RunsThrough", nullptr, true},
                      NestedEnd{"StoppedInside", [](Nesting& c) { c.StopRoutine("p"); }, false},
                      NestedEnd{"Throws", [](Nesting&) { throw std::runtime_error("boom"); }, false},
                      NestedEnd{"DestroysItsNode", [](Nesting& c) { c.node().Destroy(); }, false},
                      NestedEnd{"LoadsAScene", [](Nesting& c) { c.scene().engine().LoadScene(2); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct WaitsOnWaking : Component {
    bool woke = false;
    Routine Wait() {
        co_await WaitSeconds{0.5};
        woke = true;
    }
    // Starts the wait while the scene is only just waking, which is when a clock not yet set up
    // for the new scene would show.
    void Wake() override { StartRoutine("w", Wait()); }
};

// Scene 1 runs 120 frames, or 2 s, so a wait measured against the wrong clock would end far too
// early or too late. The 0.5 s wait is 30 frames: still open after 1 + 20, over after 1 + 20 + 20.
TEST(SceneClock, ARoutineStartedOnWakingInALaterSceneWaitsGameTime) {
    test::EngineFixture fx;
    WaitsOnWaking* w = nullptr;
    fx.AddScene(1, [](Scene&) {});
    fx.AddScene(2, [&](Scene& s) { w = &s.Canvas().AddChild("w").AddComponent<WaitsOnWaking>(); });
    fx.engine->LoadScene(1);
    fx.Frames(120);
    fx.engine->LoadScene(2);
    fx.Frames(1);
    ASSERT_EQ(fx.Active().Index(), 2);
    fx.Frames(20);
    EXPECT_FALSE(w->woke);
    fx.Frames(20);
    EXPECT_TRUE(w->woke);
}

struct Presses : Component, PointerHandler {
    std::vector<std::string> heard;
    void OnPointerDown(Vec2) override { heard.push_back("down"); }
    // The click flag tells a real tap from a press that was merely ended.
    void OnPointerUp(Vec2, bool click) override { heard.push_back(click ? "click" : "up"); }
};

TEST(PressWithoutRelease, PauseOrANewPressEndsTheOpenPressWithoutAClick) {
    test::EngineFixture fx;
    Presses* p = nullptr;
    fx.AddScene(1, [&](Scene& s) {
        auto& n = s.Canvas().AddChild("p");
        // Centred on the canvas, so the press at (360, 640) below lands on it.
        n.layout = RectLayout::Fixed({0.5f, 0.5f}, {0, 0}, {200, 200});
        p = &n.AddComponent<Presses>();
    });
    fx.engine->LoadScene(1);
    fx.Frames(1);
    PlatformEvents down;
    down.pointers = {{PointerPhase::Down, {360, 640}, 0}};
    fx.Frames(1, down);
    PlatformEvents pause;
    pause.pause = true;
    fx.Frames(1, pause);
    EXPECT_EQ(p->heard, (std::vector<std::string>{"down", "up"}));
    PlatformEvents resume;
    // False is not the same as unset: a frame whose events leave pause unset does not resume the
    // engine.
    resume.pause = false;
    fx.Frames(1, resume);
    fx.Frames(1, down);
    // A second Down with no Up between them closes the open press first, so the handler hears "up"
    // and then "down".
    fx.Frames(1, down);  // its release was lost
    EXPECT_EQ(p->heard, (std::vector<std::string>{"down", "up", "down", "up", "down"}));
}

// The override names a Text component, but the prefab's nodes have none and nothing is registered
// here. The build must still go through, rename the root to A and keep its child.
TEST(LayoutUse, AnOverrideOnAPrefabWithoutComponentsBuilds) {
    test::TempDataFolder folder;
    folder.Write("prefabs/box.json", R"({"nodes": [{"name": "Box", "children": [{"name": "Inner"}]}]})");
    folder.Write("layouts/one.json", R"({"canvas": [
        {"use": "prefabs/box.json", "name": "A", "override": {"Text": {"text": "x"}}}]})");
    test::EngineFixture fx;
    // A second Resources, because the prefab and layout live in the temporary folder and not in
    // the fixture's data folder.
    Resources resources(folder.dir);
    ComponentRegistry registry;
    LayoutLoader loader(resources, registry);
    fx.AddScene(1, [&](Scene& s) { loader.Build(s, "layouts/one.json"); });
    fx.engine->LoadScene(1);
    ASSERT_NE(fx.Active().FindNode("Canvas/A/Inner"), nullptr);
}

}  // namespace
}  // namespace d2g
