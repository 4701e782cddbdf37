#pragma once
// A game of a benchmark's own: a temporary progress folder, the app (headless, or drawn offscreen by the
// software renderer) and space 1 running. The folder goes when the game does.
#include <memory>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/local/TempFolder.h"

namespace d2g {

class BenchGame {
  public:
    explicit BenchGame(bool offscreen) {
        Options options;
        options.headless = !offscreen;
        options.offscreen = offscreen;
        options.seed = 1;
        options.dataDir = folder_.Path().string();
        app_ = std::make_unique<GameApp>(options, nullptr);
        WaitForSpace1();
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    GameApp& app() { return *app_; }
    PreferenceStore& prefs() { return *app_->platform().prefs; }
    GameManager* Manager() {
        Scene* scene = app_->engine().ActiveScene();
        return scene ? GameManager::Instance(*scene) : nullptr;
    }
    bool InSpace1() {
        Scene* scene = app_->engine().ActiveScene();
        return scene && scene->Index() == 1 && app_->FramesInActiveScene() >= 2;
    }
    // Space 1 again, reading the stored progress anew (after the benchmark has stored its state).
    void RestartSpace1() {
        prefs().Flush();
        app_->engine().LoadScene(1);
        WaitForSpace1();
    }

  private:
    void WaitForSpace1() {
        for (int i = 0; i < 100000 && !InSpace1(); ++i) app_->StepFixed();
    }
    TempFolder folder_{"d2g-bench-"};  // outlives the game, which saves into it as it goes
    std::unique_ptr<GameApp> app_;
};

}  // namespace d2g
