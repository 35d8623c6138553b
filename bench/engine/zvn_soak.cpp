// The soak run: many items checked in many batches against pages on the
// loopback server, with failures injected into every batch (server errors,
// connections dropped in the middle of a page, missing pages, and items at a
// port where nothing listens). It reports the peak memory per item, the
// resident memory after every batch (which should stay flat once the first
// batch has warmed the caches), and whether any item, history row or content
// file went missing. Not part of the test suite; one command:
//
//   build/bench/engine/zvn_soak [--items 1000] [--batches 20] [--threads 8]
//                               [--tick-ms 1] [--keep DIR]
//
// Everything runs as in the program (the engine's timers and worker pool,
// the history with both HTML logs, content files, the item list file saved
// at the end) except two seams: the scheduling clock moves on two hours per
// batch so that every item is due, and the hand-over tick is shortened. At
// the program's 100 ms tick the 21,000 jobs of a full run would take 35
// minutes of mostly idle waiting; memory does not depend on the tick.
//
// The page server runs in this process, so its memory is in the figures.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

#include <wx/filename.h>

#include "AppConfigManager.h"
#include "BenchRuntime.h"
#include "CheckScheduling.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "EngineHost.h"
#include "FileText.h"
#include "LoopbackServer.h"
#include "MonitoringManager.h"
#include "PageSet.h"
#include "SqliteApi.h"
#include "StateDB.h"
#include "StateEntry.h"
#include "TempDir.h"
#include "ZVNEventBase.h"

namespace
{
// What an item checks, by its number.
enum Kind
{
    KIND_XPATH,    // HTML, XPath on the article
    KIND_REGEX,    // HTML, the price line by regular expression
    KIND_TAGS,     // HTML, start and stop tags around the article
    KIND_PAGE,     // HTML, the whole page
    KIND_POINTER,  // JSON Pointer
    KIND_JSONPATH, // JSONPath
    KIND_BINARY,   // binary file
    KIND_HEADER,   // header date and size only
    KIND_COUNT
};

Kind KindOf(unsigned n)
{
    return static_cast<Kind>(n % KIND_COUNT);
}

// One item in a hundred sits at a port where nothing listens.
bool IsRefused(unsigned n)
{
    return n % 100 == 99;
}

// One item in twenty is pinged as well.
bool IsPinged(unsigned n)
{
    return n % 20 == 19;
}

// The page's version in a batch: a fifth of the pages change every batch,
// another fifth every fourth batch, the rest never.
unsigned VersionOf(unsigned n, unsigned batch)
{
    switch (n % 5)
    {
    case 0:
        return batch;
    case 1:
        return batch / 4;
    default:
        return 0;
    }
}

enum Failure
{
    FAILURE_NONE,
    FAILURE_SERVER_ERROR, // 500
    FAILURE_DROPPED,      // connection closed in the middle of the page
    FAILURE_MISSING       // 404
};

// About six checks in a hundred fail, different ones in every batch.
Failure FailureOf(unsigned n, unsigned batch)
{
    uint32_t h = n * 2654435761u ^ (batch + 1) * 2246822519u;
    h ^= h >> 15;
    h *= 2654435761u;
    h ^= h >> 13;
    switch (h % 100)
    {
    case 0:
    case 1:
    case 2:
        return FAILURE_SERVER_ERROR;
    case 3:
    case 4:
        return FAILURE_DROPPED;
    case 5:
        return FAILURE_MISSING;
    default:
        return FAILURE_NONE;
    }
}

ScriptedResponse PageOf(unsigned n, unsigned batch)
{
    const unsigned version = VersionOf(n, batch);
    ScriptedResponse response;
    switch (KindOf(n))
    {
    case KIND_POINTER:
    case KIND_JSONPATH:
        response = ScriptedResponse::Text(bench::JsonPage(n, version), "application/json");
        break;
    case KIND_BINARY:
        response = ScriptedResponse::Binary(bench::BinaryPage(n, version), "application/octet-stream");
        break;
    default:
        response = ScriptedResponse::Text(bench::HtmlPage(n, version), "text/html; charset=utf-8");
        break;
    }
    response.LastModified(bench::LastModified(version));
    switch (FailureOf(n, batch))
    {
    case FAILURE_SERVER_ERROR:
        return ScriptedResponse::Status(500, "internal server error");
    case FAILURE_DROPPED:
        return response.DropAfter(response.body.size() / 3);
    case FAILURE_MISSING:
        return ScriptedResponse::Status(404, "not found");
    case FAILURE_NONE:
        break;
    }
    return response;
}

ConfigItem MakeItem(unsigned n, const LoopbackServer& server, const wxDateTime& lastCheck)
{
    ConfigItem item;
    item.guid = bench::Guid(n);
    item.description = wxString::Format("Soak item %u", n);
    item.address = IsRefused(n)
                       ? wxString::Format("http://127.0.0.1:%d/p/%u", LoopbackServer::ClosedPort(), n)
                       : server.WxUrl("/p/" + std::to_string(n));
    item.last_check = lastCheck;
    item.update_check = CHECK_TYPE_CONTENT;
    item.ping = IsPinged(n);
    switch (KindOf(n))
    {
    case KIND_XPATH:
        item.xml_xpath = "//div[@id='content']";
        break;
    case KIND_REGEX:
        item.reg_ex = "Price: ([0-9.]+)";
        break;
    case KIND_TAGS:
        item.tag_start = "<div id=\"content\">";
        item.tag_stop = "</div>";
        break;
    case KIND_POINTER:
        item.json_xpath = "/article/price";
        break;
    case KIND_JSONPATH:
        item.json_xpath = "$.article.tags[2]";
        item.json_xpath_pointer = false;
        break;
    case KIND_HEADER:
        item.update_check = CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE;
        break;
    case KIND_PAGE:
    case KIND_BINARY:
    case KIND_COUNT:
        break;
    }
    return item;
}

struct BatchFigures
{
    double wall = 0;
    double cpu = 0;
    long rss = 0;
    long heap = 0;   // allocated and in use (malloc), KiB
    long sqlite = 0; // of which SQLite's own (its page cache above all), KiB
    unsigned jobs = 0;
    unsigned failed = 0;
    unsigned updated = 0;
};

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}
} // namespace

int main(int argc, char** argv)
{
    const unsigned itemCount =
        static_cast<unsigned>(std::max(1L, bench::OptionLong(argc, argv, "--items", 1000)));
    const unsigned batches =
        static_cast<unsigned>(std::max(1L, bench::OptionLong(argc, argv, "--batches", 20)));
    const long threads = bench::OptionLong(argc, argv, "--threads", 8);
    const int tickMs = static_cast<int>(bench::OptionLong(argc, argv, "--tick-ms", 1));
    const std::string keep = bench::Option(argc, argv, "--keep", std::string());

    if (!bench::StartToolkit(argc, argv))
    {
        std::fprintf(stderr, "The toolkit could not start.\n");
        return 2;
    }
    int exitCode = 0;
    {
        std::unique_ptr<TempDir> temp;
        wxString work;
        if (keep.empty())
        {
            temp = std::make_unique<TempDir>("zvn-soak");
            work = temp->Path();
        }
        else
        {
            work = wxString::FromUTF8(keep.c_str());
            wxFileName::Mkdir(work, 0777, wxPATH_MKDIR_FULL);
        }
        bench::RedirectFolders(work);
        bench::InstallCountingLog();

        // The pages, each answering according to the current batch.
        LoopbackServer server;
        std::atomic<unsigned> currentBatch{0};
        for (unsigned n = 0; n < itemCount; ++n)
            if (!IsRefused(n))
                server.Script("/p/" + std::to_string(n),
                              [n, &currentBatch](const RecordedRequest&) { return PageOf(n, currentBatch); });

        const std::string dir = Utf8(work);
        const std::string ini =
            "[Interval]\nEnableChecks=1\nDays=0\nHours=1\nMinutes=0\nThreads=" + std::to_string(threads) +
            "\n[Log]\nStateDBEnabled=1\nStateDB=" + dir +
            "/history.db\n"
            "HTMLContentLogEnabled=1\nHTMLContentLog=" +
            dir +
            "/content.html\n"
            "HTMLPingLogEnabled=1\nHTMLPingLog=" +
            dir + "/ping.html\nHTMLLogInterval=0\n";
        if (!bench::LoadSettings(work + "/Zelvanor.ini", ini))
        {
            std::fprintf(stderr, "The settings could not be loaded.\n");
            return 2;
        }

        wxDateTime now(3, wxDateTime::Mar, 2025, 10, 0, 0);
        std::vector<ConfigItem> items;
        for (unsigned n = 0; n < itemCount; ++n)
            items.push_back(MakeItem(n, server, now - wxTimeSpan::Days(1)));
        const wxString itemList = work + "/items.config";
        if (!bench::WriteItemList(itemList, items))
        {
            std::fprintf(stderr, "The item list could not be written.\n");
            return 2;
        }
        items.clear();
        items.shrink_to_fit();

        SetSchedulingClock([&now] { return now; });
        MonitoringTimings timings;
        timings.first_pass_ms = 600000; // the batches start when the clock moves
        timings.immediate_pass_ms = 1;
        timings.pass_period_ms = 50;
        timings.download_tick_ms = tickMs;
        MonitoringManager::SetTimings(timings);

        const long rssBeforeEngine = bench::ResidentKiB();
        auto host = std::make_unique<EngineHost>(itemList);
        host->SetRecording(false);
        if (!host->IsLoaded() || !host->IsHistoryOn() || ConfigManager::Instance()->GetCount() != itemCount)
        {
            std::fprintf(stderr, "The engine did not start with the item list and the history.\n");
            return 2;
        }
        const long rssAfterLoad = bench::ResidentKiB();

        // Reports per item and per kind of job, and the figures of the batch
        // in progress.
        std::map<wxString, unsigned> contentReports, pingReports;
        BatchFigures current;
        host->SetObserver(
            [&](const RecordedEvent& e)
            {
                if (e.type != zvnEVT_JOB_REPORT)
                    return;
                ++current.jobs;
                if (e.extraLong == JOB_TYPE_PING)
                {
                    ++pingReports[e.text];
                    return;
                }
                ++contentReports[e.text];
                if ((e.number & 1) == 0)
                    ++current.failed;
                if (e.number >= 4)
                    ++current.updated;
            });

        unsigned pinged = 0, refused = 0;
        for (unsigned n = 0; n < itemCount; ++n)
        {
            pinged += IsPinged(n);
            refused += IsRefused(n);
        }
        std::printf(
            "Soak run: %u items (%u pinged as well, %u at a refused port), %u batches, %ld thread pairs, "
            "hand-over tick %d ms\n",
            itemCount, pinged, refused, batches, threads, tickMs);
        std::printf("%6s %9s %9s %7s %7s %8s %10s %10s %11s\n", "batch", "wall s", "CPU s", "jobs", "failed",
                    "updated", "RSS KiB", "heap KiB", "SQLite KiB");
        std::vector<BatchFigures> figures;
        bool stalled = false;
        for (unsigned batch = 0; batch < batches; ++batch)
        {
            currentBatch = batch;
            current = BatchFigures();
            const double wall0 = bench::WallSeconds();
            const double cpu0 = bench::CpuSeconds();
            now += wxTimeSpan::Hours(2);
            MonitoringManager::Instance()->RunJobsNow();
            if (!bench::PumpUntil([&] { return host->BatchesDone() > batch; }, 30 * 60 * 1000))
            {
                std::fprintf(stderr, "Batch %u did not end.\n", batch + 1);
                stalled = true;
                break;
            }
            current.wall = bench::WallSeconds() - wall0;
            current.cpu = bench::CpuSeconds() - cpu0;
            server.ClearRequests(); // the server's record of requests is not the engine's memory
            current.rss = bench::ResidentKiB();
            const struct mallinfo2 heap = mallinfo2();
            current.heap = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
            current.sqlite = static_cast<long>(sqlite3_memory_used() / 1024);
            figures.push_back(current);
            std::printf("%6u %9.2f %9.2f %7u %7u %8u %10ld %10ld %11ld\n", batch + 1, current.wall,
                        current.cpu, current.jobs, current.failed, current.updated, current.rss, current.heap,
                        current.sqlite);
            std::fflush(stdout);
        }

        // ---- Nothing lost ----------------------------------------------------
        ConfigManager* list = ConfigManager::Instance();
        unsigned missingItems = 0, wrongReportCounts = 0, wrongRowCounts = 0, badNewFiles = 0,
                 badOldFiles = 0, newFiles = 0, oldFiles = 0;
        size_t contentRows = 0, pingRows = 0;
        std::map<wxString, ConfigItem> finalItems;
        for (unsigned n = 0; n < itemCount; ++n)
        {
            const wxString guid = bench::Guid(n);
            if (list->IndexOf(guid) >= list->GetCount())
            {
                ++missingItems;
                continue;
            }
            const ConfigItem item = list->GetItem(guid);
            finalItems[guid] = item;
            if (contentReports[guid] != batches || pingReports[guid] != (IsPinged(n) ? batches : 0))
                ++wrongReportCounts;
            StateEntryList rows, pings;
            {
                StateDB::Lock db;
                db->GetContentEntries(guid, rows);
                db->GetPingEntries(guid, pings);
            }
            contentRows += rows.size();
            pingRows += pings.size();
            if (rows.size() != batches || pings.size() != (IsPinged(n) ? batches : 0))
                ++wrongRowCounts;
            if (!rows.empty() && (rows.back().checksum != item.checksum || rows.back().result != item.result))
                ++wrongRowCounts;
            // The content files hold what the checksums say.
            const wxString pages = AppConfigManager::Instance()->GetTempDir();
            if (item.checksum != 0)
            {
                bool exists = false;
                if (bench::FileCrc(pages + guid + ".new", &exists) != item.checksum)
                    ++badNewFiles;
                newFiles += exists;
            }
            if (item.prev_checksum != 0 && item.prev_checksum != item.checksum)
            {
                bool exists = false;
                if (bench::FileCrc(pages + guid + ".old", &exists) != item.prev_checksum)
                    ++badOldFiles;
                oldFiles += exists;
            }
        }

        // The HTML logs of the last batch: every row, up to the setting's
        // number of rows per item.
        long perItem = 0;
        AppConfigManager::Instance()->GetHTMLLogEntries(perItem);
        size_t expectedRows = 0, expectedPingRows = 0;
        for (unsigned n = 0; n < itemCount; ++n)
        {
            const size_t rows = batches, pings = IsPinged(n) ? batches : 0;
            expectedRows += perItem > 0 ? std::min<size_t>(rows, size_t(perItem)) : rows;
            expectedPingRows += perItem > 0 ? std::min<size_t>(pings, size_t(perItem)) : pings;
        }
        auto htmlRows = [](const wxString& path)
        {
            std::string bytes;
            FileText::ReadBytes(path, bytes);
            size_t count = 0;
            for (size_t at = bytes.find("<TR>"); at != std::string::npos; at = bytes.find("<TR>", at + 4))
                ++count;
            return count > 0 ? count - 1 : 0;
        };
        const double htmlWait0 = bench::WallSeconds();
        const bool htmlComplete = bench::PumpUntil(
            [&]
            {
                return htmlRows(work + "/content.html") == expectedRows &&
                       htmlRows(work + "/ping.html") == expectedPingRows;
            },
            120000);
        const double htmlWait = bench::WallSeconds() - htmlWait0;

        const long peak = bench::PeakResidentKiB();
        host.reset();

        // The saved item list.
        ConfigManager* reloaded = ConfigManager::Instance();
        unsigned listDifferences = 0;
        const bool reloadedOk = reloaded->LoadConfig(itemList) && reloaded->GetCount() == itemCount;
        for (const auto& [guid, item] : finalItems)
        {
            const ConfigItem saved = reloaded->GetItem(guid);
            if (saved.guid != guid || saved.result != item.result || saved.checksum != item.checksum ||
                saved.prev_checksum != item.prev_checksum || saved.header_date != item.header_date ||
                saved.ping_result != item.ping_result)
                ++listDifferences;
        }
        delete ConfigManager::Instance();
        SetSchedulingClock(nullptr);
        MonitoringManager::SetTimings(MonitoringTimings());

        // ---- Report ------------------------------------------------------------
        std::printf(
            "\nMemory (resident, KiB): before the engine %ld, after loading the items and starting the "
            "pool %ld, peak %ld\n",
            rssBeforeEngine, rssAfterLoad, peak);
        std::printf(
            "Peak memory per item: %.1f KiB ((peak - before the engine) / items); after loading: %.1f "
            "KiB per item\n",
            double(peak - rssBeforeEngine) / itemCount, double(rssAfterLoad - rssBeforeEngine) / itemCount);
        if (figures.size() >= 2)
        {
            long low = figures[1].rss, high = figures[1].rss;
            for (size_t i = 1; i < figures.size(); ++i)
            {
                low = std::min(low, figures[i].rss);
                high = std::max(high, figures[i].rss);
            }
            const long drift = figures.back().rss - figures[1].rss;
            std::printf("Resident memory after batches 2 to %zu: %ld to %ld KiB (spread %ld KiB, %.1f%%); "
                        "batch %zu minus batch 2: %+ld KiB (%+.1f B per check)\n",
                        figures.size(), low, high, high - low, 100.0 * (high - low) / low, figures.size(),
                        drift,
                        1024.0 * drift / std::max(1u, unsigned(figures.size() - 2) * (itemCount + pinged)));
            const long sqliteGrowth = figures.back().sqlite - figures[1].sqlite;
            std::printf(
                "Of that growth, SQLite's own memory (its page cache fills up to its limit as the history "
                "grows): %+ld KiB; the rest of the heap in use: %+ld KiB\n",
                sqliteGrowth, figures.back().heap - figures[1].heap - sqliteGrowth);
        }
        double wall = 0, cpu = 0;
        unsigned jobs = 0;
        for (const BatchFigures& f : figures)
        {
            wall += f.wall;
            cpu += f.cpu;
            jobs += f.jobs;
        }
        std::printf("Checks: %u in %.1f s wall, %.1f s CPU (%.2f ms CPU per check)\n", jobs, wall, cpu,
                    jobs ? 1000.0 * cpu / jobs : 0.0);
        std::printf("Log lines: %zu (%zu red)\n", bench::LoggedLines(), bench::LoggedRedLines());
        std::printf("\nItems missing from the list: %u; items without one report per batch: %u\n",
                    missingItems, wrongReportCounts);
        std::printf("History: %zu content rows and %zu ping rows (%u items with a wrong count or last row)\n",
                    contentRows, pingRows, wrongRowCounts);
        std::printf(
            "Content files: %u current and %u previous checked against their checksums; %u and %u wrong "
            "or missing\n",
            newFiles, oldFiles, badNewFiles, badOldFiles);
        std::printf(
            "HTML logs: %s with every row (at most %ld per item; %zu content and %zu ping rows, %.1f s "
            "after the last batch)\n",
            htmlComplete ? "written" : "NOT", perItem, expectedRows, expectedPingRows, htmlWait);
        std::printf("Item list file: %s, %u items differ after reloading\n",
                    reloadedOk ? "reloaded" : "NOT reloaded", listDifferences);

        const bool lost = stalled || missingItems || wrongReportCounts || wrongRowCounts || badNewFiles ||
                          badOldFiles || !htmlComplete || !reloadedOk || listDifferences;
        std::printf("\n%s\n", lost ? "FAILED: something was lost" : "OK: nothing lost");
        exitCode = lost ? 1 : 0;
    }
    bench::StopToolkit();
    return exitCode;
}
