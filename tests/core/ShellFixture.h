#pragma once
// The real game scenes, headless: the in-memory platform, every game component registered, and the loading
// scene and the three spaces built from their layout files under data/layouts, as the app runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "FakeDevices.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/HeadlessRenderer.h"
#include "engine/Layout.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "platform/local/MemoryPreferenceStore.h"
#include "platform/local/RecordingAnalytics.h"
#include "platform/local/SystemClock.h"
#include "shell/GameScenes.h"

namespace d2g::test {

class ShellFixture : public ::testing::Test {
  protected:
    explicit ShellFixture(Vec2 output = {720.0f, 1280.0f})
        : resources(D2G_TEST_DATA_DIR), renderer(output), loader(resources, registry) {
        platform.prefs = &prefs;
        platform.clock = &clock;
        platform.analytics = &analytics;
        platform.device = &device;
        platform.random = &random;
        device.prefs = &prefs;
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
        RegisterGameComponents(registry);
        engine = std::make_unique<Engine>(platform, renderer, resources);
        engine->SetLayouts(&loader);
        RegisterGameScenes(*engine, loader);
    }
    ~ShellFixture() override {
        engine.reset();
        SaveManager::ResetCountForTests();
        Util::_LASTSCENE = -1;
    }

    // Loads a scene and runs its first frame (every component has started after it).
    void Launch(int index) {
        engine->LoadScene(index);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Frame(1.0 / 60);
    }

    Scene& scene() { return *engine->ActiveScene(); }
    Node& NodeNamed(std::string_view name) {
        Node* node = scene().FindNode(name);
        if (!node) throw std::runtime_error("no node " + std::string(name));
        return *node;
    }
    Text& TextNamed(std::string_view path) { return *NodeNamed(path).GetComponent<Text>(); }
    GameManager& gm() { return *GameManager::Instance(scene()); }

    Resources resources;
    HeadlessRenderer renderer;
    ComponentRegistry registry;
    LayoutLoader loader;
    MemoryPreferenceStore prefs;
    ManualClock clock{1000.0};
    RecordingAnalytics analytics;
    FakeDevice device;
    Random random{11};
    Platform platform;
    std::unique_ptr<Engine> engine;
};

}  // namespace d2g::test
