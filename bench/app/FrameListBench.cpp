// The main window's item list with long lists: rebuilding the rows of
// 10,000 items (goal under a second), updating one row by its GUID (a map
// look-up, not a scan of the rows), and the CPU the idle window with 1,000
// items uses between checks, measured with getrusage over a fixed span of
// the event loop (the frame's and the engine's timers tick during it). Run
// under a display:
//   xvfb-run -a build/bench/app/zvn_frame_bench
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "BenchFolder.h"
#include "CmdLineOptions.h"
#include "ConfigManager.h"
#include "GuiBenchMain.h"
#include "HeadlessDesktop.h"
#include "StandardDirs.h"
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

int main(int argc, char** argv)
{
    // Prompts are answered with their default button and written out.
    wxSetEnv("ZELVANOR_UNATTENDED", "1");
    HeadlessDesktop::InstallWhenRequested();
    return RunGuiBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
