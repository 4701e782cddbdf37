// One frame of an idle space 1 in a headless run: what every frame of a long automation run or balance
// simulation costs. Reported as the median of several repetitions.
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "platform/Log.h"

namespace d2g {
namespace {

// A few seconds into space 1, when the start-up's one-off work is behind.
class IdleSpace1 {
  public:
    explicit IdleSpace1(bool offscreen) : game_(offscreen) {
        for (int i = 0; i < 600; ++i) game_.app().StepFixed();
    }
    bool InSpace1() { return game_.InSpace1(); }
    GameApp& app() { return game_.app(); }

  private:
    BenchGame game_;
};

void BM_IdleFrameHeadless(benchmark::State& state) {
    SetLogLevel(LogLevel::Warning);
    IdleSpace1 game(false);
    if (!game.InSpace1()) {
        state.SkipWithError("space 1 never started");
        return;
    }
    for (auto _ : state) game.app().StepFixed();
}
BENCHMARK(BM_IdleFrameHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Stepping and drawing a frame offscreen with the software renderer (what a screenshot run pays per frame).
void BM_IdleFrameOffscreenDrawn(benchmark::State& state) {
    SetLogLevel(LogLevel::Warning);
    std::unique_ptr<IdleSpace1> game;
    try {
        game = std::make_unique<IdleSpace1>(true);
    } catch (const std::exception& ex) {
        state.SkipWithError(ex.what());
        return;
    }
    for (auto _ : state) {
        game->app().StepFixed();
        game->app().Render();
    }
}
BENCHMARK(BM_IdleFrameOffscreenDrawn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace d2g

BENCHMARK_MAIN();
