// How fast the balance simulator plays: the first 20 minutes of play of each player, the real game headless.
// "play_per_s" is seconds of play simulated per second of wall time, "calendar_h_per_s" hours of calendar time.
#include <benchmark/benchmark.h>

#include "tools/balance/BalanceSimulator.h"

namespace d2g {
namespace {

void Play(benchmark::State& state, const SimPolicy& policy) {
    SimOptions options;
    options.policy = policy;
    options.days = 14;
    options.playLimitSeconds = 20 * 60;
    double play = 0, calendar = 0, wall = 0;
    for (auto _ : state) {
        SimReport report = Simulate(options);
        play += report.playSeconds;
        calendar += report.calendarSeconds;
        wall += report.wallSeconds;
        benchmark::DoNotOptimize(report.purchases.size());
    }
    state.counters["play_per_s"] = play / wall;
    state.counters["calendar_h_per_s"] = calendar / 3600.0 / wall;
}

void BM_ActivePlayer(benchmark::State& state) { Play(state, ActivePolicy()); }
void BM_IdlePlayer(benchmark::State& state) { Play(state, IdlePolicy()); }

BENCHMARK(BM_ActivePlayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IdlePlayer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace d2g

BENCHMARK_MAIN();
