/*
 * Gives the benchmarks a console wxWidgets application with an event loop that they turn by hand,
 * so that queued events and timers run without a window. StartToolkit makes the loop that
 * PumpUntil dispatches from, so it has to succeed before the first PumpUntil, and StopToolkit ends
 * that use. The other functions send the program's folders to a scratch root, count log lines
 * instead of showing them, write settings and item lists, and read time, CPU and memory figures.
 */
#include "BenchRuntime.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/resource.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "AppConfigManager.h"
#include "CRC.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "FileText.h"
#include "LogManager.h"
#include "LogSink.h"
#include "ProcessMemory.h"
#include "StandardDirs.h"

namespace bench
{
namespace
{
class BenchApp : public wxAppConsole
{
public:
    // No command line parsing: the benchmarks read their own options.
    bool OnInit() override { return true; }
};

// Owned here. The toolkit keeps only a plain pointer to it as the active loop.
std::unique_ptr<wxEventLoopBase> g_loop;
std::atomic<size_t> g_lines{0};
std::atomic<size_t> g_redLines{0};

class CountingSink : public LogSink
{
public:
    // A red line counts in both totals. Neither total is ever reset, so a caller that measures a
    // span takes the difference.
    void AppendLog(const wxString&, int level, int) override
    {
        ++g_lines;
        if (level == LOG_LEVEL_RED)
            ++g_redLines;
    }
    void AppendCurlLog(const wxString&) override {}
};

} // namespace

bool StartToolkit(int, char** argv)
{
    // The last argument 0 keeps a value that the environment already has.
    setenv("NO_AT_BRIDGE", "1", 0);
    wxAppConsole::SetInstance(new BenchApp());
    int argc = 1; // the options are the benchmark's, not the toolkit's
    if (!wxEntryStart(argc, argv) || !wxAppConsole::GetInstance()->CallOnInit())
        return false;
    wxAppConsole::GetInstance()->SetAppName("Zelvanor");
    // SetActiveTarget hands back the previous target, which then belongs to the caller, hence the
    // delete.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    g_loop.reset(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(g_loop.get());
    return true;
}

void StopToolkit()
{
    // The active pointer is cleared before the loop is destroyed, or it would dangle, and the loop
    // goes before the cleanup that ends the application.
    wxEventLoopBase::SetActive(nullptr);
    g_loop.reset();
    wxAppConsole::GetInstance()->OnExit();
    wxEntryCleanup();
}

void RedirectFolders(const wxString& root)
{
    for (const char* sub : {"home", "exe", "home/.Zelvanor", "tmp"})
        wxFileName::Mkdir(root + "/" + sub, 0777, wxPATH_MKDIR_FULL);
    wxSetEnv("HOME", root + "/home");
    StandardDirs::SetExecutableDir(root + "/exe/");
    StandardDirs::SetUserLocalDataDir(root + "/home/.Zelvanor");
    StandardDirs::SetUserDataDir(root + "/home/.Zelvanor");
    StandardDirs::SetUserConfigDir(root + "/home");
    StandardDirs::SetTempDir(root + "/tmp");
}

void InstallCountingLog()
{
    // The totals live outside the sink, so they carry on if the factory is called again.
    LogManager::SetSinkFactory([]() -> LogSink* { return new CountingSink; });
}

size_t LoggedLines()
{
    return g_lines;
}

size_t LoggedRedLines()
{
    return g_redLines;
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        // Tested before the deadline, so even a timeout of 0 handles the pending events once and
        // can succeed.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Returns at once for a timer, an event queued by a worker or a
        // wake-up; the wait only bounds how late a time-out is noticed.
        const auto before = std::chrono::steady_clock::now();
        if (g_loop->DispatchTimeout(100) > 0)
            continue;
        // The console loop cuts its wait to the next timer in whole
        // milliseconds, rounded down: in a timer's last millisecond it would
        // poll without waiting, hundreds of times. The desktop loop rounds
        // up, so the benchmark waits out that millisecond as the program does.
        if (std::chrono::steady_clock::now() - before < std::chrono::milliseconds(1))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

long ResidentKiB()
{
    return ProcessStatusKiB("VmRSS");
}

// The kernel's high-water mark for the process: it includes peaks from before the measured span.
long PeakResidentKiB()
{
    return ProcessStatusKiB("VmHWM");
}

double CpuSeconds()
{
    // Sums user and system time over every thread, so it can grow faster than wall time.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool LoadSettings(const wxString& path, const std::string& ini)
{
    // A failed write returns before the current settings are dropped.
    if (!FileText::WriteAtomic(path, ini, 0600))
        return false;
    delete AppConfigManager::Instance();
    return AppConfigManager::Instance()->Load(path);
}

bool WriteItemList(const wxString& path, const std::vector<ConfigItem>& items)
{
    // The list in memory is discarded here and again after writing, so pointers to the earlier
    // instance must not be used afterwards.
    delete ConfigManager::Instance();
    ConfigManager* list = ConfigManager::Instance();
    for (const ConfigItem& item : items)
        list->AddOrReplaceItem(item);
    const bool written = list->WriteConfig(path);
    delete ConfigManager::Instance();
    return written;
}

wxString Guid(unsigned n)
{
    return wxString::Format("0BE4C400-00000000-00000000-%08X", n);
}

uint32_t FileCrc(const wxString& path, bool* exists)
{
    std::string bytes;
    const bool read = wxFileName::FileExists(path) && FileText::ReadBytes(path, bytes);
    if (exists != nullptr)
        *exists = read;
    // 0 can also be a real checksum. Only the exists flag tells the two apart.
    if (!read)
        return 0;
    CRC crc;
    return crc.CalcBuffer(bytes.data(), bytes.size());
}

std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback)
{
    // The bound leaves out a name that comes last without a value, which gives the fallback. The
    // first match wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (name == argv[i])
            return argv[i + 1];
    return fallback;
}

long OptionLong(int argc, char** argv, const std::string& name, long fallback)
{
    const std::string text = Option(argc, argv, name, std::string());
    // Text without leading digits gives 0, not the fallback, and "12x" gives 12.
    return text.empty() ? fallback : std::strtol(text.c_str(), nullptr, 10);
}
} // namespace bench
