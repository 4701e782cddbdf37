// One frame of space 1 in a late-game state: every lottery of the room at its top level, items 0-45 owned
// (diamond spoon), every friend hired at its top level and working, all three buffs running (the cat
// scratching the tickets), a fever held on, and about five coin flights in the air. Reports the median and
// the 99th percentile of single frames, headless and drawn offscreen with the software renderer at 720x1280.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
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
    explicit LateGame(bool offscreen) : game_(offscreen) {
        GameManager* gm = game_.Manager();
        if (!gm) return;
        PreferenceStore& prefs = game_.prefs();
        for (const LotteryInfo& l : gm->_Arr_LotteryInfo)
            if (l._Int_LotteryIndex <= 27)
                prefs.SetInt(GameManager::FamilyKey("KEY_1", l._Int_LotteryIndex), l._Int_MAXLevel);
        for (int i = 0; i <= 45; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
        for (const FriendInfo& f : gm->_Arr_FriendInfo)
            prefs.SetInt(GameManager::FamilyKey("KEY_3", f._Int_Index), f._Int_MaxLevel);
        for (const char* key : {"BUF_0", "BUF_1", "BUF_2"}) prefs.SetInt(key, 1000000);
        prefs.SetInt("KEY_0", 0);
        game_.RestartSpace1();
        for (int i = 0; i < 300; ++i) Frame();
    }
    GameManager* Manager() { return game_.Manager(); }
    // The state really is the late game: the last lottery of the room, the diamond spoon, friends earning,
    // fever and buffs on.
    bool Ready() {
        GameManager* gm = Manager();
        return gm && gm->_FeverGauge && gm->coinAnimation && gm->bufManager && gm->_IsFever &&
               gm->_Int_CurrentLotteryIndex == 27 && gm->_Int_SpoonIndex == 5 &&
               gm->bufManager->BufIsOn_CatScratch() && gm->bufManager->BufIsOn_DoubleIncome() &&
               gm->bufManager->_Int_BufCount_AutoScratch > 0 && gm->GetTotalFriendsMPS() > 0;
    }

    // One frame of play: the fever is kept up as a fast thumb would, and a new flight leaves every 24 frames
    // (a flight takes about 120 frames, so five are in the air).
    void Frame() {
        GameManager* gm = Manager();
        if (gm && gm->_FeverGauge) gm->_FeverGauge->IncreseGauge();
        if (gm && gm->coinAnimation && ++frame_ % 24 == 0)
            gm->coinAnimation->ShowCoinAnimation(gm->GetPlayerPosition(), 1.23e20);
        game_.app().StepFixed();
    }
    GameApp& app() { return game_.app(); }

  private:
    BenchGame game_;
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
