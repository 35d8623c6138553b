// The engine's side of the peer benchmarks: one batch of checks of the pages
// that zvn_page_server serves, each item selecting the article with the same
// XPath the peer uses (or comparing the whole page with --filter none), run exactly as the program runs it:
// the program's timer periods (first scheduling pass one second after start, one job handed over per 100 ms
// tick), the history database on, content files written, the item list file saved at the end. A work folder
// that already holds an item list is checked again (the second run compares with the first); every item is
// made due at start.
//
//   zvn_peer_engine --base http://127.0.0.1:PORT --pages 200 --work DIR [--filter xpath|none]
//
// The program prints where its time and CPU went; the caller measures the
// whole process (CPU, wall time, peak memory) from outside.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "BenchRuntime.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "EngineHost.h"
#include "MonitoringManager.h"
#include "ZVNEventBase.h"

int main(int argc, char** argv)
{
    const double wallStart = bench::WallSeconds();
    const std::string base = bench::Option(argc, argv, "--base", std::string());
    const long pages = bench::OptionLong(argc, argv, "--pages", 200);
    const std::string workOption = bench::Option(argc, argv, "--work", std::string());
    const std::string filter = bench::Option(argc, argv, "--filter", "xpath");
    if (base.empty() || workOption.empty() || pages < 1 || (filter != "xpath" && filter != "none"))
    {
        std::fprintf(stderr,
                     "usage: zvn_peer_engine --base URL --pages N --work DIR [--filter xpath|none]\n");
        return 2;
    }
    if (base.rfind("http://127.0.0.1:", 0) != 0)
    {
        std::fprintf(stderr, "zvn_peer_engine checks pages on 127.0.0.1 only.\n");
        return 2;
    }
    if (!bench::StartToolkit(argc, argv))
    {
        std::fprintf(stderr, "The toolkit could not start.\n");
        return 2;
    }

    int exitCode = 0;
    {
        const wxString work = wxString::FromUTF8(workOption.c_str());
        wxFileName::Mkdir(work, 0777, wxPATH_MKDIR_FULL);
        bench::RedirectFolders(work);
        bench::InstallCountingLog();
        const std::string dir = std::string(work.utf8_str());
        const std::string ini = "[Interval]\nEnableChecks=1\nDays=0\nHours=1\nMinutes=0\n"
                                "[Log]\nStateDBEnabled=1\nStateDB=" +
                                dir + "/history.db\n";
        if (!bench::LoadSettings(work + "/Zelvanor.ini", ini))
        {
            std::fprintf(stderr, "The settings could not be loaded.\n");
            return 2;
        }
        const wxString itemList = work + "/items.config";
        const bool firstRun = !wxFileName::FileExists(itemList);
        if (firstRun)
        {
            std::vector<ConfigItem> items;
            for (long n = 1; n <= pages; ++n)
            {
                ConfigItem item;
                item.guid = bench::Guid(static_cast<unsigned>(n));
                item.description = wxString::Format("page %03ld", n);
                item.address = wxString::FromUTF8((base + "/page/" + std::to_string(n)).c_str());
                item.update_check = CHECK_TYPE_CONTENT;
                if (filter == "xpath")
                {
                    item.xml_xpath = "//div[@id='content']";
                    item.xml_xpath_html = true;
                }
                items.push_back(item);
            }
            if (!bench::WriteItemList(itemList, items))
            {
                std::fprintf(stderr, "The item list could not be written.\n");
                return 2;
            }
        }

        // Job times, taken when the window would see the events.
        std::map<wxString, double> started;
        std::vector<double> durations;
        double firstStart = 0, lastReport = 0;
        unsigned reports = 0, failed = 0, updated = 0;

        const double setupCpu0 = bench::CpuSeconds();
        auto host = std::make_unique<EngineHost>(itemList);
        host->SetRecording(false);
        host->SetObserver(
            [&](const RecordedEvent& e)
            {
                const double now = bench::WallSeconds();
                if (e.type == zvnEVT_JOB_STARTED)
                {
                    if (started.empty())
                        firstStart = now;
                    started[e.text] = now;
                }
                else if (e.type == zvnEVT_JOB_REPORT)
                {
                    ++reports;
                    failed += (e.number & 1) == 0;
                    updated += e.number >= 4;
                    lastReport = now;
                    auto found = started.find(e.text);
                    if (found != started.end())
                        durations.push_back(now - found->second);
                }
            });
        ConfigManager* list = ConfigManager::Instance();
        // Every item due now, whenever it was last checked.
        for (size_t i = 0; i < list->GetCount(); ++i)
        {
            ConfigItem item = list->GetItemAt(i);
            item.last_check = wxDateTime::Now() - wxTimeSpan::Days(2);
            list->AddOrReplaceItem(item);
        }
        const double constructed = bench::WallSeconds();
        const double setupCpu = bench::CpuSeconds() - setupCpu0;

        const double runCpu0 = bench::CpuSeconds();
        if (!host->IsLoaded() || !host->IsHistoryOn() ||
            !bench::PumpUntil([&] { return host->BatchesDone() >= 1; }, 30 * 60 * 1000))
        {
            std::fprintf(stderr, "The batch did not end.\n");
            exitCode = 1;
        }
        const double batchEnd = bench::WallSeconds();
        const double runCpu = bench::CpuSeconds() - runCpu0;

        const double shutdownCpu0 = bench::CpuSeconds();
        host.reset();
        const double shutdownCpu = bench::CpuSeconds() - shutdownCpu0;
        const double wallEnd = bench::WallSeconds();

        double busy = 0, longest = 0;
        for (double d : durations)
        {
            busy += d;
            longest = std::max(longest, d);
        }
        std::sort(durations.begin(), durations.end());
        const double median = durations.empty() ? 0 : durations[durations.size() / 2];
        std::printf("engine run: %s, %u checks (%u failed, %u updated), %zu log lines (%zu red)\n",
                    firstRun ? "first" : "again", reports, failed, updated, bench::LoggedLines(),
                    bench::LoggedRedLines());
        std::printf("engine time: start-up %.2f s; first job handed over %.2f s after start-up; last report "
                    "%.2f s later; %.2f s to the end of the batch; shut-down %.2f s\n",
                    constructed - wallStart, firstStart - constructed, lastReport - firstStart,
                    batchEnd - lastReport, wallEnd - batchEnd);
        std::printf(
            "engine checks: each from hand-over to report %.1f ms median, %.1f ms longest; %.2f s in all "
            "(the rest of the batch waits for the 100 ms hand-over tick)\n",
            1000 * median, 1000 * longest, busy);
        std::printf("engine CPU: start-up %.2f s, checks %.2f s (%.2f ms per check), shut-down %.2f s\n",
                    setupCpu, runCpu, reports ? 1000 * runCpu / reports : 0.0, shutdownCpu);
        if (reports != static_cast<unsigned>(pages) || failed != 0)
            exitCode = 1;
    }
    bench::StopToolkit();
    return exitCode;
}
