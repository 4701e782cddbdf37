// What the progression costs while playing: CheckUpgrade, which runs on every money gain, with the full
// catalogues and every level stored; and the item tab opened and scrolled from top to bottom, one frame at a
// time, drawn offscreen at 720x1280 (median and 99th percentile of single frames).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "core/GameManager.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "progression/Tap.h"
#include "progression/TapView.h"

namespace d2g {
namespace {

// Late in the rooftop room: every lottery of the room but the last at its top, every friend and job bought,
// every item but the last few of the room owned, money to spend.
class Progressed {
  public:
    explicit Progressed(bool offscreen) : game_(offscreen) {
        GameManager* gm = game_.Manager();
        if (!gm) return;
        PreferenceStore& prefs = game_.prefs();
        for (const LotteryInfo& l : gm->_Arr_LotteryInfo)
            prefs.SetInt(GameManager::FamilyKey("KEY_1", l._Int_LotteryIndex),
                         l._Int_LotteryIndex < 27    ? l._Int_MAXLevel
                         : l._Int_LotteryIndex == 27 ? 1
                                                     : 0);
        for (const FriendInfo& f : gm->_Arr_FriendInfo)
            prefs.SetInt(GameManager::FamilyKey("KEY_3", f._Int_Index), std::max(1, f._Int_MaxLevel - 1));
        for (const PartTimeInfo& j : gm->_Arr_PartTimeInfo)
            prefs.SetInt(GameManager::FamilyKey("_KEY_4", j._Int_Index), 10);
        for (int i = 0; i <= 42; ++i) prefs.SetInt(GameManager::FamilyKey("KEY_2", i), 1);
        prefs.SetString("KEY_0", "1E+18");
        game_.RestartSpace1();
        for (int i = 0; i < 120; ++i) game_.app().StepFixed();
    }
    GameManager* Manager() { return game_.Manager(); }
    GameApp& app() { return game_.app(); }

  private:
    BenchGame game_;
};

void BM_CheckUpgrade(benchmark::State& state) {
    SetLogLevel(LogLevel::Warning);
    Progressed game(false);
    GameManager* gm = game.Manager();
    if (!gm || gm->_Arr_LotteryInfo.empty() || gm->_Int_CurrentLotteryIndex != 27) {
        state.SkipWithError("space 1 did not reach the late rooftop room");
        return;
    }
    for (auto _ : state) gm->CheckUpgrade();
}
BENCHMARK(BM_CheckUpgrade)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ItemTabScrolledOffscreen(benchmark::State& state) {
    SetLogLevel(LogLevel::Warning);
    std::unique_ptr<Progressed> game;
    try {
        game = std::make_unique<Progressed>(true);
    } catch (const std::exception& ex) {
        state.SkipWithError(ex.what());
        return;
    }
    GameManager* gm = game->Manager();
    TapView* tabs = gm ? gm->_TapView : nullptr;
    if (!tabs) {
        state.SkipWithError("no tab panel");
        return;
    }
    tabs->OnClickedTapButton(TapView::INDEX_ITEMSTORE);
    for (int i = 0; i < 60; ++i) game->app().StepFixed();
    Tap* list = tabs->GetTap(TapView::INDEX_ITEMSTORE);
    ScrollView* scroll = list ? list->_ScrollView : nullptr;
    if (!scroll) {
        state.SkipWithError("no scrolling item list");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        // From the top to the bottom in 600 frames, then again.
        double t = static_cast<double>(micros.size() % 600) / 599.0;
        auto start = std::chrono::steady_clock::now();
        scroll->SetNormalizedPosition(static_cast<float>(t));
        game->app().StepFixed();
        game->app().Render();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_ItemTabScrolledOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace d2g

BENCHMARK_MAIN();
