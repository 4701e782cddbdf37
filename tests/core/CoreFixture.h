/*
 * Runs the real engine and game manager without a window or device, so that core tests can drive
 * them frame by frame. The constructor fills the platform with in-memory parts and registers three
 * scenes, whose nodes are built in code when a scene is loaded. A test therefore first prepares
 * the store and the optional views, then launches a scene, then steps frames and reads the results
 * through the accessors. The save count and the last scene are static and outlive a test, so they
 * are reset at both ends.
 */
#pragma once
// A headless game for the core tests: an engine with the in-memory platform, and space scenes 1 to 3 built in
// code with the nodes the game manager works with (top-bar texts, cover, yes/no dialog, optional views).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "FakeDevices.h"
#include "core/GameManager.h"
#include "core/MoneyControl.h"
#include "core/SaveManager.h"
#include "core/Util.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"
#include "rewards/NoticeView_YorN.h"

namespace d2g::test {

// Which optional views the space scenes have.
struct SpaceSetup {
    // Read while a scene is being built, so a change takes effect at the next load only.
    bool agreeView = true;
    bool introView = true;
    bool helpView = true;
};

class CoreFixture : public ::testing::Test {
  protected:
    CoreFixture() : resources_(D2G_TEST_DATA_DIR) {
        platform_.prefs = &prefs;
        platform_.clock = &clock;
        platform_.analytics = &analytics;
        platform_.device = &device;
        platform_.audio = &audio;
        platform_.random = &random_;
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
        engine = std::make_unique<Engine>(platform_, renderer_, resources_);
        // Only the builder is registered here; it captures its own copy of the scene number and
        // runs later, at the load.
        for (int space = 1; space <= 3; ++space)
            engine->RegisterScene({space,
                                   "Space" + std::to_string(space),
                                   [this, space](Scene& scene) { BuildSpace(scene, space); },
                                   {}});
    }
    ~CoreFixture() override {
        // Members are destroyed in reverse order of declaration, so without this the engine would
        // outlive the platform, renderer and resources it was given, which are declared after it.
        engine.reset();
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
    }

    // Loads a space scene and runs its first frame, in which the start-up sequence runs.
    void Launch(int space = 1) {
        engine->LoadScene(space);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Frame(1.0 / 60);
    }
    void PressBack() {
        PlatformEvents events;
        events.backPressed = true;
        engine->Frame(1.0 / 60, events);
    }

    Scene& scene() { return *engine->ActiveScene(); }
    // Gives -1 while no scene is active, where scene() would dereference null.
    int SceneIndex() { return engine->ActiveScene() ? engine->ActiveScene()->Index() : -1; }
    GameManager& gm() { return *GameManager::Instance(scene()); }
    MoneyControl& wallet() { return *gm().moneyControl; }
    NoticeView_YorN& dialog() { return *gm().noticeView_YorN; }
    Node& NodeNamed(std::string_view name) { return *scene().FindNode(name); }
    const std::string& TextOf(std::string_view name) {
        return NodeNamed(name).GetComponent<Text>()->GetText();
    }

    // Sets up a store as a player with progress would have it, past the first run.
    void StoreProgress(const std::string& money, int gems) {
        // Writes to the store alone, so it belongs before Launch; the money goes in as text, the
        // gems as an integer.
        prefs.SetInt("KEY_10", 1);
        prefs.SetInt("KEY_20", 1);
        prefs.SetString("KEY_0", money);
        prefs.SetInt("_KEY_7", gems);
    }

    MemoryPreferenceStore prefs;
    // Starts at 1000 s and moves only when a test moves it.
    ManualClock clock{1000.0};
    RecordingAnalytics analytics;
    FakeDevice device;
    FakeAudio audio;
    SpaceSetup setup;
    // Indexed by scene number, so four entries serve scenes 1 to 3 and entry 0 stays unused.
    std::array<int, 4> builds{};  // how often each space scene was built
    std::unique_ptr<Engine> engine;

  private:
    void BuildSpace(Scene& scene, int space) {
        ++builds[space];
        Node& canvas = scene.Canvas();
        Node& topBar = canvas.AddChild("TopBar");
        Text& money = topBar.AddChild("T_Money").AddComponent<Text>();
        Text& moneyShort = topBar.AddChild("T_Money_Short").AddComponent<Text>();
        Text& gem = topBar.AddChild("T_Gem").AddComponent<Text>();

        Node& managerNode = canvas.AddChild("GameManager");
        MoneyControl& wallet = managerNode.AddComponent<MoneyControl>();
        wallet.T_Money = &money;
        wallet.T_Money_Short = &moneyShort;
        wallet.T_Gem = &gem;
        GameManager& manager = managerNode.AddComponent<GameManager>();
        manager._Int_SceneNum = space;

        // The explicit Node& matters: a deduced return type would be a copy, and the manager would
        // not point at the node in the scene.
        auto hidden = [&](const char* name) -> Node& {
            Node& n = canvas.AddChild(name);
            n.SetActive(false);
            return n;
        };
        // With a flag off there is neither a node nor an assignment, and the manager keeps its
        // default for that view.
        if (setup.agreeView) manager.AgreeView = &hidden("AgreeView");
        if (setup.introView) manager.IntroView = &hidden("IntroView");
        if (setup.helpView) manager.HelpView = &hidden("HelpView");

        Node& cover = hidden("Cover");
        Image& coverImage = cover.AddComponent<Image>();
        coverImage.color = {0.0f, 0.0f, 0.0f, 0.0f};
        manager._Image_Cover = &coverImage;

        Node& dialogNode = hidden("NoticeView_YorN");
        // The buttons are added first, so that the Find below has a Button_PELCOR to return.
        for (const char* button : {"Btn_YES", "Btn_NO", "Button_PELCOR"})
            dialogNode.AddChild(button).AddComponent<Button>();
        NoticeView_YorN& dialog = dialogNode.AddComponent<NoticeView_YorN>();
        dialog._GameManager = &manager;
        dialog.Button_PELCOR = dialogNode.Find("Button_PELCOR");
        dialog._Text_Title = &dialogNode.AddChild("_Text_Title").AddComponent<Text>();
        dialog._Text_Desc = &dialogNode.AddChild("_Text_Desc").AddComponent<Text>();
        manager.noticeView_YorN = &dialog;
    }

    Resources resources_;
    HeadlessRenderer renderer_;
    // A fixed seed makes the random draws repeat from run to run.
    Random random_{7};
    Platform platform_;
};

}  // namespace d2g::test
