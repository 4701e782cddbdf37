// One frame of space 1 in a late-game state: every lottery of the room at its top level, items 0-45 owned
// (diamond spoon), all three buffs running (the cat scratching the tickets), a fever held on, and about five
// coin flights in the air. Reports the median and the 99th percentile of single frames, headless and drawn
// offscreen with the software renderer at 720x1280.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/GameApp.h"
#include "core/BuffManager.h"
#include "core/FeverGauge.h"
#include "core/GameManager.h"
#include "lottery/CoinAnimation.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace d2g {
namespace {

class LateGame {
  public:
    explicit LateGame(bool offscreen) {
        std::string pattern = (std::filesystem::temp_directory_path() / "d2g-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        Options options;
        options.headless = !offscreen;
        options.offscreen = offscreen;
        options.seed = 1;
        options.dataDir = folder_.string();
        app_ = std::make_unique<GameApp>(options, nullptr);
        WaitForSpace1();
        GameManager* gm = Manager();
        if (!gm) return;
        PreferenceStore& prefs = *app_->platform().prefs;
        for (const LotteryInfo& l : gm->_Arr_LotteryInfo)
            if (l._Int_LotteryIndex <= 27)
                prefs.SetInt(GameManager::FamilyKey("KEY_1", l._Int_LotteryIndex), l._Int_MAXLevel);
        for (int i = 0; i <= 45; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
        for (const char* key : {"BUF_0", "BUF_1", "BUF_2"}) prefs.SetInt(key, 1000000);
        prefs.SetInt("KEY_0", 0);
        prefs.Flush();
        // The scene reads everything again when it starts.
        app_->engine().LoadScene(1);
        WaitForSpace1();
        for (int i = 0; i < 300; ++i) Frame();
    }
    ~LateGame() {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    GameManager* Manager() {
        Scene* scene = app_->engine().ActiveScene();
        return scene ? GameManager::Instance(*scene) : nullptr;
    }
    // The state really is the late game: the last lottery of the room, the diamond spoon, fever and buffs on.
    bool Ready() {
        GameManager* gm = Manager();
        return gm && gm->_FeverGauge && gm->coinAnimation && gm->bufManager && gm->_IsFever &&
               gm->_Int_CurrentLotteryIndex == 27 && gm->_Int_SpoonIndex == 5 &&
               gm->bufManager->BufIsOn_CatScratch() && gm->bufManager->BufIsOn_DoubleIncome() &&
               gm->bufManager->_Int_BufCount_AutoScratch > 0;
    }

    // One frame of play: the fever is kept up as a fast thumb would, and a new flight leaves every 24 frames
    // (a flight takes about 120 frames, so five are in the air).
    void Frame() {
        GameManager* gm = Manager();
        if (gm && gm->_FeverGauge) gm->_FeverGauge->IncreseGauge();
        if (gm && gm->coinAnimation && ++frame_ % 24 == 0)
            gm->coinAnimation->ShowCoinAnimation(gm->GetPlayerPosition(), 1.23e20);
        app_->StepFixed();
    }
    GameApp& app() { return *app_; }

  private:
    void WaitForSpace1() {
        for (int i = 0; i < 100000; ++i) {
            Scene* scene = app_->engine().ActiveScene();
            if (scene && scene->Index() == 1 && app_->FramesInActiveScene() >= 2) return;
            app_->StepFixed();
        }
    }
    std::filesystem::path folder_;
    std::unique_ptr<GameApp> app_;
    long frame_ = 0;
};

void Report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void RunFrames(benchmark::State& state, bool draw) {
    SetLogLevel(LogLevel::Warning);
    std::unique_ptr<LateGame> game;
    try {
        game = std::make_unique<LateGame>(draw);
    } catch (const std::exception& ex) {
        state.SkipWithError(ex.what());
        return;
    }
    if (!game->Ready()) {
        state.SkipWithError("space 1 did not reach the late-game state");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        game->Frame();
        if (draw) game->app().Render();
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    Report(state, micros);
}

void BM_LateGameFrameHeadless(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_LateGameFrameHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_LateGameFrameOffscreenDrawn(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_LateGameFrameOffscreenDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace d2g
BENCHMARK_MAIN();
