// The scheduling pass on its own: the GUI time the engine's job timer takes
// to decide for every item of the list whether it is due and to queue it,
// with the list at several sizes. The cost of a pass should grow with the
// number of items, no faster. One command:
//
//   build/bench/engine/zvn_schedule_pass [--sizes 200,1000,5000] [--passes 5]
//
// The first pass of each size finds every item due and queues it (one log
// line each); the passes after it find every item due and already queued.
// Times are the CPU time of the GUI thread per pass, the best of --passes.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "BenchRuntime.h"
#include "CheckScheduling.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "MonitoringManager.h"
#include "TempDir.h"

namespace
{
// Runs the manager's scheduling pass on demand.
class PassRunner : public MonitoringManager
{
public:
    void Pass()
    {
        wxTimer timer;
        wxTimerEvent event(timer);
        OnJobTimer(event);
    }
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::vector<long> Sizes(const std::string& list)
{
    std::vector<long> sizes;
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty())
            sizes.push_back(std::max(1L, std::stol(part)));
    return sizes;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<long> sizes = Sizes(bench::Option(argc, argv, "--sizes", "200,1000,5000"));
    const long passes = std::max(1L, bench::OptionLong(argc, argv, "--passes", 5));
    if (!bench::StartToolkit(argc, argv))
    {
        std::fprintf(stderr, "The toolkit could not start.\n");
        return 2;
    }
    {
        TempDir temp("zvn-pass");
        bench::RedirectFolders(temp.Path());
        bench::InstallCountingLog();
        if (!bench::LoadSettings(temp.Path() + "/Zelvanor.ini",
                                 "[Interval]\nEnableChecks=1\nDays=0\nHours=1\nMinutes=0\nThreads=1\n"))
        {
            std::fprintf(stderr, "The settings could not be loaded.\n");
            return 2;
        }
        const wxDateTime now(3, wxDateTime::Mar, 2025, 10, 0, 0);
        SetSchedulingClock([now] { return now; });
        MonitoringTimings timings;
        timings.first_pass_ms = 3600000; // only the passes run here
        MonitoringManager::SetTimings(timings);

        std::printf("%8s %16s %16s %18s\n", "items", "first pass ms", "next passes ms", "next ms per item");
        for (long size : sizes)
        {
            delete ConfigManager::Instance();
            ConfigManager* list = ConfigManager::Instance();
            for (long n = 0; n < size; ++n)
            {
                ConfigItem item;
                item.guid = bench::Guid(static_cast<unsigned>(n));
                item.description = wxString::Format("Page %ld", n);
                item.address = wxString::Format("http://127.0.0.1:9/p/%ld", n);
                item.last_check = now - wxTimeSpan::Days(1);
                item.ping = n % 20 == 19;
                list->AddOrReplaceItem(item);
            }
            auto manager = std::make_unique<PassRunner>();
            double start = ThreadCpuMs();
            manager->Pass();
            const double first = ThreadCpuMs() - start;
            double best = -1;
            for (long p = 0; p < passes; ++p)
            {
                start = ThreadCpuMs();
                manager->Pass();
                const double spent = ThreadCpuMs() - start;
                best = best < 0 ? spent : std::min(best, spent);
            }
            std::printf("%8ld %16.2f %16.2f %18.4f\n", size, first, best, best / static_cast<double>(size));
            manager.reset();
            bench::PumpUntil([] { return true; }, 0);
        }
        delete ConfigManager::Instance();
        SetSchedulingClock(nullptr);
    }
    bench::StopToolkit();
    return 0;
}
