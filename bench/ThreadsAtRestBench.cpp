// The engine's threads at rest: a pool of download workers and the history's
// writer thread with nothing to do, as between checks and for hours when no
// item is due. The figure that counts is cpu_ms_per_s, the process's CPU per
// second of rest: each idle thread sleeps until a hand-over or an end request
// wakes it (threads that looked for work on a timer cost several milliseconds
// a second here, for as long as the program ran).
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/init.h>

#include "CurlManager.h"
#include "DownloadThread.h"
#include "StateLogger.h"
#include "ThreadStateInfo.h"

namespace
{
const int kWorkers = 4;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
} // namespace

static void BM_ThreadsAtRest(benchmark::State& state)
{
    static wxInitializer toolkit;
    wxEvtHandler sink; // receives the workers' start notices, never dispatched
    std::vector<DownloadThread*> workers;
    for (int i = 1; i <= kWorkers; ++i)
        workers.push_back(new DownloadThread(&sink, "Resting", static_cast<unsigned long>(i)));
    StateLogger* logger = StateLogger::Instance();
    for (DownloadThread* worker : workers)
        while (worker->GetState() != WORKER_STATE_SLEEP)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

    double cpu = 0;
    for (auto _ : state)
    {
        const double before = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * cpu / static_cast<double>(state.iterations());

    std::vector<WorkerThread::ExitHandle> ends;
    for (DownloadThread* worker : workers)
        ends.push_back(worker->End());
    if (!WorkerThread::WaitForExit(ends, 10000))
        state.SkipWithError("a worker did not end");
    delete logger;
    delete CurlManager::Instance();
}
BENCHMARK(BM_ThreadsAtRest)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
