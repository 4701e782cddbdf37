/*
 * Steps small scenes through an engine and checks when components wake, start, update and are
 * destroyed, how loads take effect, which button a tap reaches and where nodes end up. Components
 * write their callbacks into one log, reached through a file-level pointer that the test class
 * sets, so a test can compare whole sequences across components. Each test registers scene
 * builders, loads a scene and then runs frames; some clear the log midway so that only later
 * events count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Button.h"
#include "engine/Image.h"

namespace d2g {
namespace {

// Points at the running test's log between SetUp and TearDown and is null otherwise, so callbacks
// that arrive while the fixture is being destroyed are dropped.
std::vector<std::string>* journal = nullptr;

// Records each callback as id and event, such as "a:wake", so that one flat list shows the order
// across components.
struct Life : Component {
    std::string id;
    explicit Life(std::string name = "") : id(std::move(name)) {}
    void Note(const char* what) {
        if (journal) journal->push_back(id + ":" + what);
    }
    void Wake() override { Note("wake"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void OnPause(bool p) override { Note(p ? "pause" : "resume"); }
    void OnFocus(bool f) override { Note(f ? "focus" : "blur"); }
    void OnDestroy() override { Note("destroy"); }
};

struct SceneTest : ::testing::Test {
    std::vector<std::string> log;
    test::EngineFixture fx;
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
};

TEST_F(SceneTest, EveryComponentWakesBeforeAnyStartsAndHiddenOnesWaitToStart) {
    fx.AddScene(1, [](Scene& s) {
        s.Canvas().AddChild("a").AddComponent<Life>("a");
        auto& hidden = s.Canvas().AddChild("b");
        hidden.AddComponent<Life>("b");
        hidden.SetActive(false);
    });
    fx.engine->LoadScene(1);
    // The first load takes effect without a frame. The hidden component wakes too, but neither has
    // started yet.
    EXPECT_EQ(log, (std::vector<std::string>{"a:wake", "b:wake"}));
    fx.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:wake", "b:wake", "a:start", "a:update"}));
    log.clear();
    fx.Active().FindNode("b")->SetActive(true);
    fx.Frames(1);
    // Starts come before updates within a frame: b, shown late, starts before a updates, then
    // updates in its usual place.
    EXPECT_EQ(log, (std::vector<std::string>{"b:start", "a:update", "b:update"}));
}

TEST_F(SceneTest, SceneChangeAtFrameEndDestroysTheOldSceneAndFindForgetsIt) {
    fx.AddScene(1, [](Scene& s) { s.Canvas().AddChild("a").AddComponent<Life>("one"); });
    fx.AddScene(2, [](Scene& s) { s.Canvas().AddChild("a").AddComponent<Life>("two"); });
    fx.engine->LoadScene(1);
    fx.Frames(1);
    EXPECT_EQ(fx.Active().Find<Life>()->id, "one");
    log.clear();
    fx.engine->LoadScene(2);
    EXPECT_EQ(fx.Active().Index(), 1) << "loads wait for the end of the frame";
    fx.Frames(1);
    EXPECT_EQ(fx.Active().Find<Life>()->id, "two");
    // One frame covers the whole change. The old component gets no further update, and the new one
    // wakes, starts and updates at once.
    EXPECT_EQ(log, (std::vector<std::string>{"one:destroy", "two:wake", "two:start", "two:update"}));
}

TEST_F(SceneTest, PauseAndFocusReachHiddenComponentsAndPauseFreezesUpdates) {
    fx.AddScene(1, [](Scene& s) {
        auto& n = s.Canvas().AddChild("a");
        n.AddComponent<Life>("a");
        n.SetActive(false);
    });
    fx.engine->LoadScene(1);
    fx.Frames(1);
    log.clear();
    PlatformEvents ev;
    ev.pause = true;
    ev.focus = false;
    fx.Frames(1, ev);
    EXPECT_EQ(log, (std::vector<std::string>{"a:pause", "a:blur"}));
    long frames = fx.engine->Time().frameCount;
    // Nothing has resumed the engine, so the pause outlasts the frame that brought it and the
    // counter must stand still.
    fx.Frames(10);
    EXPECT_EQ(fx.engine->Time().frameCount, frames);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    fx.AddScene(0, [](Scene&) {});
    fx.AddScene(1, [](Scene& s) { s.Canvas().AddChild("a").AddComponent<Life>("one"); });
    fx.engine->LoadScene(0);
    // The false holds activation back until AllowActivation is called.
    auto load = fx.engine->LoadSceneAsync(1, false);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        fx.Frames(1);
        progress.push_back(load->Progress());
    }
    // Progress climbs to 0.9 and waits there; the rest belongs to activation.
    EXPECT_EQ(progress, (std::vector<float>{0.45f, 0.9f, 0.9f, 0.9f, 0.9f}));
    EXPECT_EQ(fx.Active().Index(), 0);
    EXPECT_TRUE(log.empty()) << "nothing of the new scene wakes before activation";
    load->AllowActivation();
    fx.Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(fx.Active().Index(), 1);
}

TEST_F(SceneTest, TapsGoToTheTopmostButtonAndDisabledButtonsSwallowThem) {
    Button* under = nullptr;
    Button* over = nullptr;
    fx.AddScene(1, [&](Scene& s) {
        auto& a = s.Canvas().AddChild("under");
        // Centred at (360, 640), so it covers x 260 to 460 and y 540 to 740. The other button is
        // centred at (410, 640) and covers x 360 to 460, y 590 to 690.
        a.layout = RectLayout::Fixed({0.5f, 0.5f}, {0, 0}, {200, 200});
        a.AddComponent<Image>();
        under = &a.AddComponent<Button>();
        auto& b = s.Canvas().AddChild("over");
        b.layout = RectLayout::Fixed({0.5f, 0.5f}, {50, 0}, {100, 100});
        b.AddComponent<Image>();
        over = &b.AddComponent<Button>();
    });
    fx.engine->LoadScene(1);
    fx.Frames(1);
    int underClicks = 0, overClicks = 0;
    under->AddListener([&] { ++underClicks; });
    over->AddListener([&] { ++overClicks; });
    auto tap = [&](float x, float y) {
        // The headless output is 720×1280, so pixels equal canvas units.
        PlatformEvents ev;
        // Press and release arrive in the same frame and must still count as a click.
        ev.pointers = {{PointerPhase::Down, {x, y}, 0}, {PointerPhase::Up, {x, y}, 0}};
        fx.Frames(1, ev);
    };
    tap(410, 640);  // inside both: the later sibling is on top
    tap(300, 640);  // only the lower one
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 1);
    over->SetInteractable(false);
    tap(410, 640);
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 1) << "a disabled button still covers what lies under it";
    // Hiding the node, unlike disabling its button, uncovers what lies below.
    fx.Active().FindNode("over")->SetActive(false);
    tap(410, 640);
    EXPECT_EQ(underClicks, 2);
}

TEST_F(SceneTest, AnchorsAndOffsetsLayOutAgainstTheParent) {
    fx.AddScene(1, [](Scene& s) {
        auto& bar = s.Canvas().AddChild("bar");
        bar.layout.anchorMin = {0, 0};
        bar.layout.anchorMax = {1, 0};
        bar.layout.offsetMax = {0, 110};
        auto& right = bar.AddChild("right");
        // The anchor is the middle of the bar's right edge, (720, 55). Moved by -60 the centre is
        // (660, 55), so a 100 by 80 box starts at (610, 15).
        right.layout = RectLayout::Fixed({1, 0.5f}, {-60, 0}, {100, 80});
        auto& inset = s.Canvas().AddChild("inset");
        // Insets run left, top, right, bottom: 720 - 10 - 30 = 680 wide and 1280 - 20 - 40 = 1220
        // high.
        inset.layout = RectLayout::Stretch(10, 20, 30, 40);
    });
    fx.engine->LoadScene(1);
    // No frame has run since the load, so the layout is brought up to date before rectangles are
    // read.
    fx.Active().EnsureLayout();
    EXPECT_EQ(fx.Active().FindNode("bar")->Rect(), (RectF{0, 0, 720, 110}));
    EXPECT_EQ(fx.Active().FindNode("Canvas/bar/right")->Rect(), (RectF{610, 15, 100, 80}));
    EXPECT_EQ(fx.Active().FindNode("inset")->Rect(), (RectF{10, 20, 680, 1220}));
}

TEST_F(SceneTest, WorldActorsMapThroughTheCamera) {
    fx.AddScene(1, [](Scene& s) {
        s.camera().orthographicSize = 100;  // 200 world units tall: 6.4 canvas units each
        auto& actor = s.World().AddChild("actor");
        actor.position = {10, 10};
        actor.size = {5, 5};
    });
    fx.engine->LoadScene(1);
    Scene& s = fx.Active();
    s.EnsureLayout();
    RectF r = s.CanvasRect(*s.FindNode("actor"));
    EXPECT_FLOAT_EQ(r.Center().x, 360 + 64);
    // World y points up and canvas y points down, so 10 units up become 64 canvas units less.
    EXPECT_FLOAT_EQ(r.Center().y, 640 - 64);
    EXPECT_FLOAT_EQ(r.w, 32);
    Vec2 back = s.camera().CanvasToWorld(r.Center(), s.CanvasSize());
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
}

}  // namespace
}  // namespace d2g
