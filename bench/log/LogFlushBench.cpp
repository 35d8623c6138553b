// What the logging service's flush costs the log window during a batch of
// checks: eight lines of about 100 characters per hand-over into the hidden
// window (held until shown, appended once much has gathered) and into the
// log file, with the cURL page's text handed over between them as the
// program does (argument 1) or without it (argument 0). The file grows
// through its size limit and starts anew on the way. Run under a display:
//   xvfb-run -a build/bench/log/zvn_log_bench
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include <wx/app.h>
#include <wx/datetime.h>

#include "AppConfigManager.h"
#include "BenchFolder.h"
#include "GuiBenchMain.h"
#include "LogDlg.h"
#include "LogManager.h"

namespace
{
struct Fixture
{
    BenchFolder folder;
    LogDlg* window = nullptr;

    Fixture()
    {
        AppConfigManager* store = AppConfigManager::Instance();
        store->Load(folder.File("Zelvanor.ini"));
        store->SetLogFileEnabledAndPath(true, folder.File("Zelvanor.log"));
        window = new LogDlg(nullptr);
    }
    ~Fixture()
    {
        window->Destroy();
        wxTheApp->ProcessIdle(); // the deferred destruction
        delete AppConfigManager::Instance();
    }
};

std::unique_ptr<Fixture> g_fixture;

// The lines a check of an unchanged page logs, of several kinds.
std::deque<LogEntry> CheckLines()
{
    const wxDateTime when(1, wxDateTime::Apr, 2025, 12, 34, 56);
    const struct
    {
        const char* text;
        int level;
        int kind;
    } lines[8] = {
        {"Checking 'Item 0042' (GUID='0123ABCD-4567EF01-89ABCDEF-00000042', http://127.0.0.1:8080/p/42).",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING},
        {"Downloaded 18342 bytes of 'Item 0042' in 0.004 s (HTTP 200, text/html; charset=utf-8) ok.",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_STATS},
        {"Converted the content of 'Item 0042' from UTF-8 (18342 bytes, 17911 characters) to text.",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_CONVERSION},
        {"Applied 3 ignore patterns to the content of 'Item 0042': 2 matches removed, 17400 left.",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_APPLY_IGNORES},
        {"Applied the XPath expression //div[@id='price'] to 'Item 0042': one node, 12 characters.",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING},
        {"Content of 'Item 0042': size 17400 bytes, CRC 0x5A3C11F0 (before 17388 bytes, 0x1B22C3D4).",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS},
        {"[Unchanged]: Item 0042 (GUID='0123ABCD-4567EF01-89ABCDEF-00000042', http://127.0.0.1:8080/p/42).",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE},
        {"Finished 'Item 0042' in 0.006 s; 957 items wait in the queue, 8 are being checked now.",
         LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_STATS},
    };
    std::deque<LogEntry> entries;
    for (const auto& line : lines)
        entries.push_back(LogEntry{line.kind, line.level, LogManager::FormatLogLine(when, line.text)});
    return entries;
}
} // namespace

static void BM_HiddenWindowFlush(benchmark::State& state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    LogDlg* window = g_fixture->window;
    const std::deque<LogEntry> entries = CheckLines();
    const wxString curl = "== Info:   Trying 127.0.0.1:8080...\n"
                          "== Info: Connected to 127.0.0.1 (127.0.0.1) port 8080 (#0)\n"
                          "== Info: Connection #0 to host 127.0.0.1 left intact\n";
    const bool withCurl = state.range(0) != 0;
    for (auto _ : state)
    {
        window->AppendLogs(entries);
        if (withCurl)
            window->AppendCurlLog(curl);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
    if (window->GetLastFileSize() == 0)
        state.SkipWithError("the lines did not reach the log file");
}
BENCHMARK(BM_HiddenWindowFlush)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
