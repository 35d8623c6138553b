// The settings a check reads on the GUI thread (the hand-over's limits, the
// log page's maximum, the menu's global command, the selection's debug
// switch, the transfer's user agent), from a store with 5,000 ignore rules
// beside them: each read must cost far less than the check it serves.
//   zvn_bench --benchmark_filter=SettingsRead
#include <benchmark/benchmark.h>
#include <wx/init.h>

#include "AppConfigManager.h"
#include "BenchFolder.h"
#include "BenchIgnoreRules.h"
#include "DropLogSink.h"
#include "LogManager.h"

static void BM_SettingsReadPerCheck(benchmark::State& state)
{
    static wxInitializer init;
    LogManager::SetSinkFactory([] { return new DropLogSink; });
    delete AppConfigManager::Instance();
    BenchFolder folder;
    AppConfigManager* store = AppConfigManager::Instance();
    store->Load(folder.File("Zelvanor.ini"));
    StoreBenchIgnoreRules(*store, 5000);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(store->GetIntervalLimitSequentialChecks());
        benchmark::DoNotOptimize(store->GetTempDirPortable());
        benchmark::DoNotOptimize(store->GetLogMsgMaxEntries());
        benchmark::DoNotOptimize(store->GetCommand());
        benchmark::DoNotOptimize(store->GetDebugContentFilter());
        benchmark::DoNotOptimize(store->GetCurlUserAgent());
    }
    delete AppConfigManager::Instance();
    delete LogManager::Instance();
}
BENCHMARK(BM_SettingsReadPerCheck)->Unit(benchmark::kMicrosecond);
