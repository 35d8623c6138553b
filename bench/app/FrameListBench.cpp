// The main window's item list with long lists: rebuilding the rows of
// 10,000 items (goal under a second), updating one row by its GUID (a map
// look-up, not a scan of the rows), removing all 10,000 items at once (goal
// at most 2 s, with and without their history), and the CPU the idle window
// with 1,000 items uses between checks, measured with getrusage over a fixed
// span of the event loop (the frame's and the engine's timers tick during
// it).
//
// And the window's share of a batch of checks, with the program's own log
// window (hidden, as it starts): the results of a check as the engine hands
// them to the window, a hand-over tick apart (BM_CheckResults, the GUI
// thread's CPU per check), and the parts of it on their own: status texts
// (drawn with the next repaint, not each at once), a check's log lines
// (inserted into the log page together), the menu state pass that runs
// whenever the event loop goes idle, a whole idle pass of the shown window,
// and a check's engine events on their way to the window's handlers. Run
// under a display:
//   xvfb-run -a build/bench/app/zvn_frame_bench
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "BenchFolder.h"
#include "CmdLineOptions.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "GuiBenchMain.h"
#include "HeadlessDesktop.h"
#include "IdlePass.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "StandardDirs.h"
#include "StateDB.h"
#include "StateLogger.h"
#include "ZVNEventBase.h"
#include "ZelvanorFrame.h"

namespace
{
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

wxString GuidOf(int i)
{
    return wxString::Format("00000000-00000000-00000000-%08X", i + 1);
}

// An item list file of count items checked just now (none is due for a
// day), every fourth one updated and every seventh broken.
void WriteItemList(const wxString& path, int count)
{
    ConfigManager list;
    for (int i = 0; i < count; ++i)
    {
        ConfigItem item;
        item.guid = GuidOf(i);
        item.description = wxString::Format("Item %d", i);
        item.address = wxString::Format("http://127.0.0.1:9/%d", i);
        item.state = (i % 4 == 0 ? ITEM_STATE_UPDATED : 0) | (i % 7 == 0 ? ITEM_STATE_BROKEN : 0);
        list.AddOrReplaceItem(item);
    }
    if (!list.WriteConfig(path))
        Fail("the item list could not be written");
}

// The program's window on the 10,000 items, built as the application builds
// it; made on first use, closed before the toolkit ends.
struct Fixture
{
    BenchFolder folder;
    ZelvanorFrame* frame = nullptr;

    Fixture()
    {
        StandardDirs::SetUserLocalDataDir(folder.File("data"));
        StandardDirs::SetUserDataDir(folder.File("data"));
        StandardDirs::SetUserConfigDir(folder.File("config"));
        StandardDirs::SetTempDir(folder.File("tmp"));
        for (const char* name : {"data", "config", "tmp"})
            wxMkdir(folder.File(name));
        WriteItemList(folder.File("large.config"), 10000);
        WriteItemList(folder.File("small.config"), 1000);
        WriteItemList(folder.File("batch.config"), 200);
        AppConfigManager::Instance()->Load(wxEmptyString);
        CmdLineOptions options;
        options.cfgfile = folder.File("large.config");
        frame = new ZelvanorFrame(options);
        wxTheApp->Yield();
    }
    ~Fixture()
    {
        frame->Destroy();
        for (int i = 0; i < 100 && wxTheApp->Pending(); ++i)
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& Shared()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

wxListCtrl* Rows()
{
    return dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName("ID_LST_ITEMS", Shared().frame));
}

void LoadList(const char* name, size_t count)
{
    ConfigManager* items = ConfigManager::Instance();
    if (items->GetCount() != count)
    {
        if (!items->LoadConfig(Shared().folder.File(name)))
            Fail("the item list could not be loaded");
        Shared().frame->RefreshList();
    }
}

// CPU seconds (user and system) of the process (every thread) or of the
// calling thread alone.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for a fixed span, as the running program does.
void RunLoopFor(int ms)
{
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(ms);
    loop.Run();
}

void Post(wxEventType type, const wxString& guid, int number, long extraLong)
{
    wxCommandEvent event(type, 0);
    event.SetString(guid);
    event.SetInt(number);
    event.SetExtraLong(extraLong);
    Shared().frame->GetEventHandler()->AddPendingEvent(event);
}

// A check's lines in the log, as the engine writes them for an unchanged
// page (the header's lines among them).
void LogCheck(int i)
{
    const wxString item = wxString::Format("Item %d (GUID='%s', http://127.0.0.1:9/%d)", i, GuidOf(i), i);
    LogManager* log = LogManager::Instance();
    log->AddLog("Operating scheduled " + item + " on content thread #1.");
    log->AddLog(wxString::Format("Header for address: http://127.0.0.1:9/%d (GUID='%s')\nHTTP/1.1 200 OK\n"
                                 "Content-Length: 11957\nContent-Type: text/html; charset=utf-8\n",
                                 i, GuidOf(i)));
    log->AddLog(wxString::Format(
        "Statistics for: http://127.0.0.1:9/%d (GUID='%s'): Downloaded: 11957 bytes.", i, GuidOf(i)));
    log->AddLog("Conversion result: 516 (binary: no). Encoding detected: 'UTF-8' (=22), reliable=yes.");
    log->AddLog("Download result: Success, raw data: 11957 bytes, content data: 11957 bytes.");
    log->AddLog("Monitoring textual content of " + item + ".");
    log->AddLog("[Unchanged]: " + item + ".");
    log->AddLog("Content size for " + item + " is 928 bytes.");
}

// One check of row i as the window sees it: the start with the item marked,
// the bytes read, the log lines, then the report and the content's size.
void RunCheck(int i, int ticksMs)
{
    ConfigManager* items = ConfigManager::Instance();
    const wxString guid = GuidOf(i);
    items->SetState(guid, ITEM_STATE_CHECKING);
    Post(zvnEVT_JOB_STARTED, guid, 1, JOB_TYPE_CONTENT);
    for (long bytes : {4096L, 8192L, 11957L, 11957L})
        Post(zvnEVT_DOWNLOAD_PROGRESS, guid, 0, bytes);
    RunLoopFor(ticksMs / 10);
    LogCheck(i);
    items->ClearState(guid, ITEM_STATE_CHECKING);
    Post(zvnEVT_CONTENT_SIZE, guid, 0, 928);
    Post(zvnEVT_JOB_REPORT, guid, 1, JOB_TYPE_CONTENT);
    RunLoopFor(ticksMs - ticksMs / 10);
}
} // namespace

static void BM_RefreshList(benchmark::State& state)
{
    LoadList("large.config", 10000);
    for (auto _ : state)
    {
        Shared().frame->RefreshList();
        wxTheApp->Yield(); // the list draws its rows
    }
    if (Rows()->GetItemCount() != 10000)
        state.SkipWithError("not every item was listed");
}
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMillisecond)->Iterations(5);

// The item at the end of the list, where a scan of the rows would cost most.
static void BM_UpdateRowByGuid(benchmark::State& state)
{
    LoadList("large.config", 10000);
    const wxString guid = GuidOf(9999);
    ConfigManager* items = ConfigManager::Instance();
    bool checking = false;
    for (auto _ : state)
    {
        checking = !checking;
        if (checking)
            items->SetState(guid, ITEM_STATE_CHECKING);
        else
            items->ClearState(guid, ITEM_STATE_CHECKING);
        if (!Shared().frame->UpdateRowByGuid(guid))
            state.SkipWithError("the row was not found");
    }
    items->ClearState(guid, ITEM_STATE_CHECKING);
}
BENCHMARK(BM_UpdateRowByGuid)->Unit(benchmark::kMicrosecond);

// Removing all 10,000 items at once, as the Remove command does after its
// question: the items, their waiting checks and their history, the rows
// rebuilt and the log lines shown (goal: at most 2 s). Argument 1: with the
// history switched on and one row of it per item.
static void BM_RemoveAllItems(benchmark::State& state)
{
    // The question is answered Yes.
    struct YesDesktop : HeadlessDesktop
    {
        int ShowMessage(const wxString&, const wxString&, long style, wxWindow*) override
        {
            return (style & wxYES_NO) ? wxYES : wxOK;
        }
    } yes;
    ZelvanorFrame* frame = Shared().frame;
    const bool history = state.range(0) != 0;
    AppConfigManager::Instance()->GetConfig()->Write("/Log/StateDBEnabled", history);
    if (history && !StateLogger::Instance()->EnableStateDB(true))
        state.SkipWithError("the history could not be opened");
    DesktopServices* before = DesktopServices::Set(&yes);
    for (auto _ : state)
    {
        state.PauseTiming();
        // The removal is saved to the list file soon after: written afresh.
        WriteItemList(Shared().folder.File("large.config"), 10000);
        LoadList("large.config", 10000);
        if (history)
        {
            StateDB::Lock db;
            StateDB::Batch batch(*db);
            for (int i = 0; i < 10000; ++i)
            {
                StateEntry entry;
                entry.guid = GuidOf(i);
                entry.address = wxString::Format("http://127.0.0.1:9/%d", i);
                entry.description = wxString::Format("Item %d", i);
                entry.timestamp = "2024-01-02 03:04:05";
                db->AddOrUpdateItem(entry);
                db->AddContentEntry(entry);
            }
            if (!batch.Commit())
                state.SkipWithError("the history could not be written");
        }
        wxCommandEvent selectAll(wxEVT_MENU, static_cast<int>(ZelvanorFrame::idMenuSelectAll));
        frame->ProcessWindowEvent(selectAll);
        LogManager::Instance()->Flush();
        wxTheApp->Yield();
        state.ResumeTiming();
        frame->RemoveSelected();
        LogManager::Instance()->Flush();
        wxTheApp->Yield(); // the window draws the empty list
    }
    DesktopServices::Set(before);
    if (ConfigManager::Instance()->GetCount() != 0 || Rows()->GetItemCount() != 0)
        state.SkipWithError("not every item was removed");
    if (history)
        StateLogger::Instance()->EnableStateDB(false);
    AppConfigManager::Instance()->GetConfig()->Write("/Log/StateDBEnabled", false);
}
BENCHMARK(BM_RemoveAllItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// CPU per second of wall time, idle between checks: of the whole process
// (the worker threads wait with a timeout) and of the GUI thread (the
// frame's and the engine's timers). The warm-up covers the first scheduling
// pass (one second after the engine starts) and the repaints a list that
// was just rebuilt and scrolled still has to do.
static void BM_IdleCpu(benchmark::State& state)
{
    constexpr int kSpanMs = 5000;
    LoadList("small.config", 1000);
    RunLoopFor(10000);
    double process = 0;
    double gui = 0;
    for (auto _ : state)
    {
        const double processBefore = CpuSeconds(RUSAGE_SELF);
        const double guiBefore = CpuSeconds(RUSAGE_THREAD);
        RunLoopFor(kSpanMs);
        process = CpuSeconds(RUSAGE_SELF) - processBefore;
        gui = CpuSeconds(RUSAGE_THREAD) - guiBefore;
        state.SetIterationTime(process);
    }
    state.counters["cpu_ms_per_s"] = process * 1000.0 * 1000.0 / kSpanMs;
    state.counters["gui_cpu_ms_per_s"] = gui * 1000.0 * 1000.0 / kSpanMs;
}
BENCHMARK(BM_IdleCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The GUI thread's CPU per check of a batch of 50, one hand-over tick
// (100 ms) apart: rows marked and shown, the list following the focus,
// status texts, the log page, the menu state passes of the idle loop, and
// the repaints all this asks for.
static void BM_CheckResults(benchmark::State& state)
{
    constexpr int kChecks = 50;
    LoadList("small.config", 1000);
    RunLoopFor(2000);
    double gui = 0;
    for (auto _ : state)
    {
        const double before = CpuSeconds(RUSAGE_THREAD);
        for (int i = 0; i < kChecks; ++i)
            RunCheck(i, 100);
        gui = CpuSeconds(RUSAGE_THREAD) - before;
        state.SetIterationTime(gui);
    }
    state.counters["gui_cpu_ms_per_check"] = gui * 1000.0 / kChecks;
}
BENCHMARK(BM_CheckResults)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A burst of status texts, as one check sets them (started, bytes read,
// result), then the event loop until the window has drawn them.
static void BM_StatusTexts(benchmark::State& state)
{
    LoadList("small.config", 1000);
    ZelvanorFrame* frame = Shared().frame;
    long n = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 6; ++i)
            frame->ShowStatus(wxString::Format("Downloading... (%ld bytes read)", ++n), 0);
        wxTheApp->Yield();
    }
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_StatusTexts)->Unit(benchmark::kMicrosecond);

// A check's eight log lines handed to the hidden log window at once, as the
// logging service's timer does.
static void BM_LogLines(benchmark::State& state)
{
    LoadList("small.config", 1000);
    int i = 0;
    for (auto _ : state)
    {
        LogCheck(i++ % 1000);
        LogManager::Instance()->Flush();
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_LogLines)->Unit(benchmark::kMicrosecond);

// The menu state pass of an idle loop: the toolbar's tools ask for their
// state, each through the window's one handler.
static void BM_MenuStatePass(benchmark::State& state)
{
    LoadList("small.config", 1000);
    wxToolBar* tools = Shared().frame->GetToolBar();
    for (auto _ : state)
        tools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
}
BENCHMARK(BM_MenuStatePass)->Unit(benchmark::kMicrosecond);

// A whole idle pass, as the program runs one after every wake-up of its
// event loop (several per check): every window's idle work and the state
// of the window's tools.
static void BM_IdlePass(benchmark::State& state)
{
    LoadList("small.config", 1000);
    for (auto _ : state)
    {
        const IdlePass pass;
        wxTheApp->ProcessIdle();
    }
}
BENCHMARK(BM_IdlePass)->Unit(benchmark::kMicrosecond);

// One idle pass of the shown window over a batch-sized list of 200 items,
// its tool bar shown: every window's idle work and the state of the tools
// and entries, as after every wake-up of the event loop during a batch
// (several per check).
static void BM_ShownIdlePass(benchmark::State& state)
{
    LoadList("batch.config", 200);
    ZelvanorFrame* frame = Shared().frame;
    if (!frame->IsShown() || frame->GetToolBar() == nullptr || !frame->GetToolBar()->IsShown())
        state.SkipWithError("the window or its tool bar is hidden");
    for (auto _ : state)
    {
        const IdlePass pass;
        wxTheApp->ProcessIdle();
    }
}
BENCHMARK(BM_ShownIdlePass)->Unit(benchmark::kMicrosecond);

// The engine's events of a check as the window receives them, through the
// queue: the job started, the bytes read (shown on the status bar), the
// content's size, the state change and the report. The item is none of the
// list's, so the handlers return at once and the figure is mostly the
// events' way to their handlers.
static void BM_EngineEventBurst(benchmark::State& state)
{
    LoadList("batch.config", 200);
    for (auto _ : state)
    {
        Post(zvnEVT_JOB_STARTED, wxEmptyString, 1, JOB_TYPE_CONTENT);
        for (long bytes : {4096L, 8192L, 11957L, 11957L})
            Post(zvnEVT_DOWNLOAD_PROGRESS, wxEmptyString, 0, bytes);
        Post(zvnEVT_CONTENT_SIZE, wxEmptyString, 0, 928);
        Post(zvnEVT_STATE_CHANGED, wxEmptyString, 1, 0);
        Post(zvnEVT_JOB_REPORT, wxEmptyString, 1, JOB_TYPE_CONTENT);
        wxTheApp->ProcessPendingEvents();
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_EngineEventBurst)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Prompts are answered with their default button and written out.
    wxSetEnv("ZELVANOR_UNATTENDED", "1");
    HeadlessDesktop::InstallWhenRequested();
    // The program's own log window takes the log lines, hidden as it starts.
    return RunGuiBenchmarks(
        argc, argv, [] { g_fixture.reset(); }, GuiBenchLog::Window);
}
