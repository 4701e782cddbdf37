// Start-up of the game: from nothing to the first drawn frame of space 1, on a fresh data folder each time
// (the preference store is created, the loading scene runs, the first run's set-up writes and saves).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/Log.h"
#include "platform/local/TempFolder.h"

namespace d2g {
namespace {

void Startup(benchmark::State& state, bool offscreen) {
    SetLogLevel(LogLevel::Warning);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<TempFolder>("d2g-bench-");  // a first start every round
        Options options;
        options.headless = !offscreen;
        options.offscreen = offscreen;
        options.seed = 1;
        options.dataDir = folder->Path().string();
        std::unique_ptr<GameApp> app;
        state.ResumeTiming();

        try {
            app = std::make_unique<GameApp>(options, nullptr);
        } catch (const std::exception& ex) {
            state.SkipWithError(ex.what());
            break;
        }
        frames = 0;
        while (true) {
            Scene* scene = app->engine().ActiveScene();
            if (scene && scene->Index() == 1 && app->FramesInActiveScene() >= 1) break;
            if (++frames > 100000) break;
            app->StepFixed();
        }
        app->Render();

        state.PauseTiming();
        bool reached = app->engine().ActiveScene() && app->engine().ActiveScene()->Index() == 1;
        app.reset();
        folder.reset();
        state.ResumeTiming();
        if (!reached) {
            state.SkipWithError("space 1 never started");
            break;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_StartupHeadless(benchmark::State& state) {
    Startup(state, false);
}
void BM_StartupOffscreen(benchmark::State& state) {
    Startup(state, true);
}

BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_StartupOffscreen)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

}  // namespace
}  // namespace d2g

BENCHMARK_MAIN();
