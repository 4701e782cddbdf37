// What the game's sounds cost at start-up: every effect and both music loops synthesized from scratch, as
// the first scene with an audio device does once per process.
#include <benchmark/benchmark.h>

#include "core/SoundSynth.h"

namespace {

void BM_SynthesizeGameSounds(benchmark::State& state) {
    for (auto _ : state) {
        auto clips = d2g::SynthesizeGameSounds();
        benchmark::DoNotOptimize(clips.data());
    }
    state.SetLabel("all clips and both tracks");
}
BENCHMARK(BM_SynthesizeGameSounds)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
