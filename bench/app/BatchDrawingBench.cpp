// How the real program draws a batch of checks, as a person sees it: the
// program on a desktop of its own (a virtual screen, a window manager, the
// desktop's notification service), items on a loopback server, "Check all"
// pressed through the display and the screen read back every few
// milliseconds until the batch ends, Down pressed in its middle. Prints, for
// a batch of 200 and of 1,000 items, quiet and beside busy loops (one
// process spinning per loop, for the batch's time):
//   gap_ms   the longest a started check waited for the next drawn change
//            (goal on a quiet machine: at most 1 s)
//   key_ms   from the key to the selected row on the screen (goal: at most
//            0.5 s), -1 when it was never drawn
//   fps      drawn changes of the list and the status line per second
//   checks   checks started while watched, batch_s the watch's length
// The drawing test judges only a freeze, with limits a loaded machine
// meets; these are the figures. Run under a display:
//   xvfb-run -a build/bench/app/zvn_drawing_bench
// (--benchmark_filter=items:1000 the large batch only, busy_loops:16 the
// loaded runs only).
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <wx/utils.h>

#include "BatchOnScreen.h"
#include "GuiBenchMain.h"
#include "TempDir.h"

namespace
{
// Processes that spin for their lifetime, each a whole core's load.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const pid_t pid = ::fork();
            if (pid == 0)
            {
                for (volatile unsigned long spin = 0;; spin = spin + 1)
                {
                }
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    ~BusyLoops()
    {
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> m_pids;
};

// Arguments: the number of items, the number of busy loops.
void BM_CheckAllOnScreen(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        TempDir root("zvn-drawing");
        const wxString home = root.SubDir("home");
        const wxString data = home + "/.Zelvanor";
        wxMkdir(data);
        wxSetEnv("HOME", home);
        wxSetEnv("XDG_RUNTIME_DIR", root.SubDir("run"));
        BatchOnScreen batch(ZVN_PROGRAM, data + "/", root.SubDir("work"));
        std::string failed = batch.StartDesktop();
        if (failed.empty())
            failed = batch.StartProgram(items);
        const BusyLoops busy(static_cast<int>(state.range(1)));
        if (failed.empty())
            failed = batch.CheckAll();
        if (!failed.empty())
        {
            state.SkipWithError(failed.c_str());
            break;
        }
        BatchOnScreen::Plan plan;
        // The whole batch, the key in its middle.
        plan.watched = std::chrono::minutes(10);
        plan.keyAfter = std::chrono::minutes(10);
        plan.keyAtRequests = static_cast<size_t>(items / 2);
        plan.sampleEvery = std::chrono::milliseconds(5);
        const BatchOnScreen::Figures figures = batch.Watch(plan);
        state.SetIterationTime(figures.watchedMs / 1000.0);
        state.counters["gap_ms"] = static_cast<double>(figures.longestWaitMs);
        state.counters["key_ms"] = static_cast<double>(figures.keyMs);
        state.counters["fps"] = figures.framesPerSecond;
        state.counters["checks"] = static_cast<double>(figures.started);
        state.counters["batch_s"] = figures.watchedMs / 1000.0;
        batch.End();
    }
}
BENCHMARK(BM_CheckAllOnScreen)
    ->ArgNames({"items", "busy_loops"})
    ->ArgsProduct({{200, 1000}, {0, 16}})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    // The program answers its own message boxes, and looks for its kill
    // file often.
    wxSetEnv("ZELVANOR_UNATTENDED", "1");
    wxSetEnv("ZELVANOR_KILL_FILE_INTERVAL_MS", "200");
    wxSetEnv("NO_AT_BRIDGE", "1");
    return RunGuiBenchmarks(argc, argv);
}
