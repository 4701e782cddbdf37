// One frame of an idle space 1 in a headless run: what every frame of a long automation run or balance
// simulation costs. Reported as the median of several repetitions.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameApp.h"
#include "platform/Log.h"

namespace d2g {
namespace {

class IdleSpace1 {
  public:
    explicit IdleSpace1(bool offscreen) {
        std::string pattern = (std::filesystem::temp_directory_path() / "d2g-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        Options options;
        options.headless = !offscreen;
        options.offscreen = offscreen;
        options.seed = 1;
        options.dataDir = folder_.string();
        app_ = std::make_unique<GameApp>(options, nullptr);
        for (int i = 0; i < 100000 && !InSpace1(); ++i) app_->StepFixed();
        // A few seconds in, the start-up's one-off work is behind.
        for (int i = 0; i < 600; ++i) app_->StepFixed();
    }
    ~IdleSpace1() {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    bool InSpace1() {
        Scene* scene = app_->engine().ActiveScene();
        return scene && scene->Index() == 1 && app_->FramesInActiveScene() >= 1;
    }
    GameApp& app() { return *app_; }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<GameApp> app_;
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
