/*
 * The benchmark library takes its own arguments out first, then the toolkit starts and BenchApp's
 * OnInit is called by hand, since no toolkit main function runs here. The log sink is chosen
 * before any benchmark runs. Ending goes in reverse: the caller's leftovers, the log manager, then
 * the toolkit.
 */
#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>

#include "IdleUpdates.h"
#include "LogManager.h"
#include "LogSink.h"

namespace
{
class DroppingSink : public LogSink
{
public:
    void AppendLog(const wxString&, int, int) override {}
    void AppendCurlLog(const wxString&) override {}
};

class BenchApp : public wxApp
{
public:
    // The base OnInit is not called, so the toolkit does not parse the remaining arguments.
    bool OnInit() override
    {
        // Windows are asked for their state at idle time as in the program.
        IdleUpdates::AskMarkedWindowsOnly();
        return true;
    }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp, GuiBenchLog log)
{
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "the toolkit could not start (a display is needed)\n");
        return 1;
    }
    if (log == GuiBenchLog::Drop)
        LogManager::SetSinkFactory([]() -> LogSink* { return new DroppingSink; });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp)
        cleanUp();
    if (LogManager::HasInstance())
        delete LogManager::Instance();
    wxEntryCleanup();
    return 0;
}
