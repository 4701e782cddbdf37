// What saving and reading preferences costs: a flush of 100 changed keys (one SQLite transaction with a full
// sync), and a string read, which is a lookup in memory whatever the disk is doing.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/local/TempFolder.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace {

using d2g::TempFolder;

// Each key is distinct: Keys(3) gives _Int_Item0, _Int_Item1 and _Int_Item2, so no later set
// overwrites an earlier pending one.
std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("_Int_Item" + std::to_string(i));
    return keys;
}

void BM_Flush100PendingKeys(benchmark::State& state) {
    TempFolder folder;
    auto store = d2g::SqlitePreferenceStore::Open(folder.Path() / "prefs.db");
    const std::vector<std::string> keys = Keys(100);
    int round = 0;
    for (auto _ : state) {
        // Filling the store is kept off the clock, so the time reported is that of Flush alone.
        state.PauseTiming();
        // The round number goes into each value, so no key is set to what the previous flush
        // stored.
        ++round;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Odd indices are written as ints and even ones as strings, 50 of each.
            if (i % 2)
                store->SetInt(keys[i], round);
            else
                store->SetString(keys[i], "1.2345678901234567e+48 round " + std::to_string(round));
        }
        state.ResumeTiming();
        if (!store->Flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_Flush100PendingKeys)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GetString(benchmark::State& state) {
    TempFolder folder;
    auto store = d2g::SqlitePreferenceStore::Open(folder.Path() / "prefs.db");
    const std::vector<std::string> keys = Keys(1000);
    for (const std::string& key : keys) store->SetString(key, "9.87654321e+30");
    // Stores the 1000 writes before timing starts, so none is pending while the reads are
    // measured.
    store->Flush();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetString(keys[i]));
        // Walks the keys in turn and wraps: after keys[999] comes keys[0].
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetString)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
