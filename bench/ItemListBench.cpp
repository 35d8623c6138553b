// Item list file of 10,000 typical items: save during a run (with the daily
// backup), save at shut-down (with the checksum marker) and load, each with
// the process's peak memory while it ran. Run one at a time to see each
// peak on its own, for example:
//   zvn_bench --benchmark_filter=ItemList
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "ProcessMemory.h"
#include "StandardDirs.h"

namespace
{
const int kListBenchItems = 10000;

// A folder of its own for the program's files, so that nothing in the real
// home folder is read or written.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        static wxInitializer init;
        char pattern[] = "/tmp/zvn-bench-XXXXXX";
        m_dir = wxString::FromUTF8(::mkdtemp(pattern));
        StandardDirs::SetExecutableDir(m_dir + "/");
        StandardDirs::SetUserLocalDataDir(m_dir + "/");
        StandardDirs::SetUserDataDir(m_dir + "/");
        StandardDirs::SetUserConfigDir(m_dir + "/");
        StandardDirs::SetTempDir(m_dir);
        AppConfigManager::Instance()->Load(m_dir + "/Zelvanor.ini");
    }
    ~ProgramFolder()
    {
        delete AppConfigManager::Instance();
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
        StandardDirs::ClearOverrides();
    }
    wxString File(const wxString& name) const { return m_dir + "/" + name; }

private:
    wxString m_dir;
};

void Fill(ConfigManager& list)
{
    for (int n = 0; n < kListBenchItems; ++n)
    {
        ConfigItem item;
        item.guid = wxString::Format("%08X-1234ABCD-5678EF01-9ABCDEF0", n);
        item.address = wxString::Format("https://www.example-site-%d.org/news/index.html?page=%d", n, n % 17);
        item.description = wxString::Format("Example site number %d", n);
        item.header_date = "Tue, 03 Jun 2025 10:00:00 GMT";
        item.prev_header_date = "Mon, 02 Jun 2025 09:00:00 GMT";
        item.header_size = "48213";
        item.last_update = "2025-06-03 10:00:01";
        item.last_size = 48213;
        item.checksum = 0xDEADBEEF;
        item.content = "1.234,56";
        item.prev_content = "1.230,00";
        item.result = 0;
        item.headers.Add("Accept-Language: de-DE,de;q=0.9");
        item.headers.Add("X-Requested-With: XMLHttpRequest");
        item.tag_start = "<div class=\"content\">";
        item.tag_stop = "</div>";
        item.reg_ex = "Price: ([0-9.,]+)";
        item.cmd = "notify-send \"%desc\" \"%addr\"";
        list.AddOrReplaceItem(item);
    }
}

void ReportMemory(benchmark::State& state, long baselineKb)
{
    const long peakKb = ProcessStatusKiB("VmHWM");
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["above_start_MB"] = (peakKb - baselineKb) / 1024.0;
    state.counters["start_MB"] = baselineKb / 1024.0;
}
} // namespace

static void BM_ItemListSave(benchmark::State& state)
{
    ProgramFolder folder;
    ConfigManager list;
    Fill(list);
    const wxString path = folder.File("Zelvanor.config");
    ResetPeakMemory();
    const long baseline = ProcessStatusKiB("VmRSS");
    list.WriteConfig(path); // so that every timed save also makes the backup
    for (auto _ : state)
        benchmark::DoNotOptimize(list.WriteConfig(path));
    ReportMemory(state, baseline);
    state.counters["file_MB"] = wxFileName::GetSize(path).ToDouble() / (1024.0 * 1024.0);
}
BENCHMARK(BM_ItemListSave)->Unit(benchmark::kMillisecond);

static void BM_ItemListSaveAtShutDown(benchmark::State& state)
{
    ProgramFolder folder;
    const wxString path = folder.File("Zelvanor.config");
    long baseline = -1;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto list = std::make_unique<ConfigManager>();
        list->ReadConfig(path); // sets the current file (missing the first time)
        Fill(*list);
        const bool first = baseline < 0;
        if (first)
        {
            ResetPeakMemory();
            baseline = ProcessStatusKiB("VmRSS");
        }
        state.ResumeTiming();
        list.reset(); // saves with the checksum marker
        if (first)
            ReportMemory(state, baseline); // the first save, on a heap that has not seen one
    }
}
BENCHMARK(BM_ItemListSaveAtShutDown)->Unit(benchmark::kMillisecond);

static void BM_ItemListLoad(benchmark::State& state)
{
    ProgramFolder folder;
    const wxString path = folder.File("Zelvanor.config");
    // Written by a child process, so that the load starts on a heap as fresh
    // as at program start rather than on the writer's freed records.
    const pid_t child = ::fork();
    if (child == 0)
    {
        {
            ConfigManager writer;
            Fill(writer);
            writer.WriteConfig(path);
        } // with the marker, which the load verifies
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    auto list = std::make_unique<ConfigManager>();
    ResetPeakMemory();
    const long baseline = ProcessStatusKiB("VmRSS");
    for (auto _ : state)
    {
        if (!list->ReadConfig(path) || list->GetCount() != kListBenchItems)
            state.SkipWithError("the list did not load");
    }
    ReportMemory(state, baseline);
    state.counters["file_MB"] = wxFileName::GetSize(path).ToDouble() / (1024.0 * 1024.0);
}
BENCHMARK(BM_ItemListLoad)->Unit(benchmark::kMillisecond);
