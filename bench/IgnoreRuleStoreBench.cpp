// The settings dialog's ignore rules against the settings store: loading
// 5,000 stored rules and writing them back must each stay under a second:
//   zvn_bench --benchmark_filter=IgnoreRuleStore
#include <benchmark/benchmark.h>
#include <wx/init.h>

#include "AppConfigManager.h"
#include "BenchFolder.h"
#include "BenchIgnoreRules.h"
#include "IgnoreRuleStore.h"
#include "LogManager.h"
#include "DropLogSink.h"
#include "SettingsWriter.h"

namespace
{
// Used both to fill the store and to check the load, so the two cannot drift apart.
constexpr long kRules = 5000;

struct StoreSetup
{
    StoreSetup()
    {
        static wxInitializer init;
        LogManager::SetSinkFactory([] { return new DropLogSink; });
        // Drops any instance left from earlier, so that the next Instance() call starts without
        // its settings. Load must come before the rules are stored, since it ties the store to the
        // file in this folder.
        delete AppConfigManager::Instance();
        store = AppConfigManager::Instance();
        store->Load(folder.File("Zelvanor.ini"));
        StoreBenchIgnoreRules(*store, kRules);
    }
    // The store is deleted while its folder still exists, because the folder member is destroyed
    // only after this body.
    ~StoreSetup()
    {
        delete AppConfigManager::Instance();
        delete LogManager::Instance();
    }
    BenchFolder folder;
    AppConfigManager* store = nullptr;
};
} // namespace

static void BM_IgnoreRuleStoreLoad5000(benchmark::State& state)
{
    StoreSetup setup;
    for (auto _ : state)
    {
        const LoadedIgnoreRules loaded = LoadIgnoreRules(*setup.store);
        if (loaded.rules.size() != kRules)
            state.SkipWithError("rules missing");
        benchmark::DoNotOptimize(loaded.rules.data());
    }
}
BENCHMARK(BM_IgnoreRuleStoreLoad5000)->Unit(benchmark::kMillisecond);

static void BM_IgnoreRuleStoreStore5000(benchmark::State& state)
{
    StoreSetup setup;
    const LoadedIgnoreRules loaded = LoadIgnoreRules(*setup.store);
    // Maps each rule's origin to the hit count it was loaded with; origins and rules run parallel
    // by index.
    std::map<long, long> hits;
    for (size_t i = 0; i < loaded.rules.size(); ++i)
        hits[loaded.origins[i]] = loaded.rules[i].hit_count;
    for (auto _ : state)
    {
        // A new writer for each iteration keeps its result from carrying over. The same rules and
        // origins are stored every time.
        SettingsWriter writer(setup.store->GetConfig());
        StoreIgnoreRules(writer, *setup.store, loaded.rules, loaded.origins, hits);
        if (!writer.Result())
            state.SkipWithError("store failed");
    }
}
BENCHMARK(BM_IgnoreRuleStoreStore5000)->Unit(benchmark::kMillisecond);
