/*
 * Takes a snapshot of the running program as translated text lines and writes it to a log window.
 * One function collects the states of threads, timers and jobs, another the file paths, database
 * facts and transfer settings; both return plain arrays and know nothing of the window.
 * WriteStateReport joins them, with the window's own file state logged in between. Values that
 * can't be had show as -1, NULL or an empty path, though the database statistics line is then left
 * out.
 */
#include "StateReport.h"

#include <wx/filefn.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "CurlSettings.h"
#include "DownloadThread.h"
#include "HeaderLineBreaks.h"
#include "LinkedLibraries.h"
#include "LogDlg.h"
#include "MonitoringManager.h"
#include "PingThread.h"
#include "StateDB.h"

namespace
{
// Takes any class with GetState and GetStateText. The format, translated or not, must hold a %d
// and then a %s, as both branches pass a number and a text. A null thread is reported rather than
// skipped: "PingThread state: -1 (PING_THREAD_NULL)."
template <class Thread>
void AddThreadLine(wxArrayString& lines, const wxString& format, Thread* thread, const char* nullName)
{
    if (thread == nullptr)
        lines.Add(wxString::Format(format, -1, nullName));
    else
        lines.Add(wxString::Format(format, thread->GetState(), thread->GetStateText()));
}

// The configuration file lookup comes first, the data file lookup is the fallback. The fallback
// counts only if the file is really there.
wxString ResolvedSettingsFile()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    wxString path;
    if (settings->FindConfigFile(path))
        return path;
    if (settings->FindDataFile(path, "ini", true) && wxFileExists(path))
        return path;
    // A fresh string, since a lookup that led to no file may have left something in path.
    return wxString();
}

// The configured path wins while its file exists; one that is empty or points to a missing file
// falls through to the data file lookup.
wxString ResolvedListFile()
{
    wxString path;
    ConfigManager::Instance()->GetConfigPath(path);
    if (!path.empty() && wxFileExists(path))
        return path;
    if (AppConfigManager::Instance()->FindDataFile(path, "config", true) && wxFileExists(path))
        return path;
    return wxString();
}

// The value goes in as an argument, never as part of the format, so a percent sign in a path such
// as "a%20b" comes out unchanged. The format needs exactly one %s and brings its own quotes.
wxString Quoted(const wxString& format, const wxString& value)
{
    return wxString::Format(format, value);
}
} // namespace

wxArrayString StateReportEngineLines(DownloadThread* downloadThread, PingThread* pingThread)
{
    wxArrayString lines;
    AddThreadLine(lines, _("DownloadThread state: %d (%s)."), downloadThread, "DOWNLOAD_THREAD_NULL");
    AddThreadLine(lines, _("PingThread state: %d (%s)."), pingThread, "PING_THREAD_NULL");

    const MonitoringManager* engine = MonitoringManager::Instance();
    // Shown from 1, read from 0: with two threads the lines say [1] and [2] and read indexes 0 and
    // 1. The casts give %lu the unsigned long it requires.
    for (unsigned n = 1; n <= engine->GetDownloadThreadCount(); ++n)
        lines.Add(wxString::Format(_("MonitoringManager download thread state [%lu]: %d (%s)."),
                                   static_cast<unsigned long>(n), engine->GetDownloadThreadState(n - 1),
                                   engine->GetDownloadThreadStateName(n - 1)));
    for (unsigned n = 1; n <= engine->GetPingThreadCount(); ++n)
        lines.Add(wxString::Format(_("MonitoringManager ping thread state [%lu]: %d (%s)."),
                                   static_cast<unsigned long>(n), engine->GetPingThreadState(n - 1),
                                   engine->GetPingThreadStateName(n - 1)));
    const wxArrayString timers = engine->GetTimerStates();
    for (size_t i = 0; i < timers.size(); ++i)
        lines.Add(wxString::Format(_("MonitoringManager timer state [%lu]: %s."),
                                   static_cast<unsigned long>(i + 1), timers[i]));
    // wxPLURAL picks the wording by an unsigned int, while %lu needs an unsigned long, hence the
    // two casts of the count. In English 0 takes the plural form.
    lines.Add(wxString::Format(wxPLURAL("MonitoringManager has [%lu] job in the job queue.",
                                        "MonitoringManager has [%lu] jobs in the job queue.",
                                        static_cast<unsigned>(engine->GetQueuedJobCount())),
                               static_cast<unsigned long>(engine->GetQueuedJobCount())));
    lines.Add(wxString::Format(wxPLURAL("MonitoringManager has [%lu] active job being processed.",
                                        "MonitoringManager has [%lu] active jobs being processed.",
                                        static_cast<unsigned>(engine->GetActiveJobCount())),
                               static_cast<unsigned long>(engine->GetActiveJobCount())));
    return lines;
}

wxArrayString StateReportStoreLines()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    wxArrayString lines;
    const wxString settingsFile = ResolvedSettingsFile();
    const wxString listFile = ResolvedListFile();
    lines.Add(Quoted(_("Default data path: '%s'"), settings->GetUserDataDir()));
    lines.Add(Quoted(_("Path for temporary files: '%s'"), settings->GetTempDir()));
    lines.Add(Quoted(_("Application configuration file: '%s'"), settingsFile));
    lines.Add(Quoted(_("Configuration file: '%s'"), listFile));
    lines.Add(Quoted(_("Last configuration file: '%s'"), settings->GetLastConfigFile()));
    lines.Add(Quoted(_("Menu acceleration file: '%s'"), settings->GetAccelFilePath()));
    lines.Add(Quoted(_("CA information file: '%s'"), settings->GetCurlCAInfoPath()));
    lines.Add(Quoted(_("HTML content log file: '%s'"), settings->GetHTMLContentLogPath()));
    lines.Add(Quoted(_("HTML ping log file: '%s'"), settings->GetHTMLPingLogPath()));
    lines.Add(Quoted(_("Statistics database file: '%s'"), settings->GetLogStateDBPath()));

    {
        // Only reads: a report never creates the database object.
        StateDB::Lock lock;
        // May be null. The pointer is used only inside this block, while the lock is held.
        StateDB* db = lock.Existing();
        // A database that isn't available is treated like none at all: version -1 and no
        // statistics line.
        if (db != nullptr && !db->IsAvailable())
            db = nullptr;
        lines.Add(wxString::Format(_("Statistics database file version: %d"),
                                   db != nullptr ? db->GetVersion() : -1));
        wxString statistics;
        if (db != nullptr && db->GetStatistics(statistics, false))
            lines.Add(Quoted(_("Statistics of the database: %s"), statistics));
    }

    // A copy, so that all the lines below describe the same settings.
    const CurlSettings curl = CurlManager::Instance()->GetSettings();
    // The long parameter converts each setting to what %ld expects; passed straight to Format, a
    // narrower type would not match.
    const auto number = [&lines](const wxString& format, long value)
    { lines.Add(wxString::Format(format, value)); };
    lines.Add(Quoted(_("CURL user agent: '%s'"), WithLineBreaksShown(curl.user_agent)));
    number(_("CURL connect time-out: %ld"), curl.connect_timeout);
    number(_("CURL time-out: %ld"), curl.timeout);
    number(_("CURL fail on error: %ld"), curl.fail_on_error);
    // An unset value prints 'NULL', which keeps it apart from one that is set but empty, printed
    // as ''. The bytes are converted by the C library's current locale.
    lines.Add(Quoted(_("CURL accept encoding: '%s'"),
                     curl.accept_encoding_value ? wxString(curl.accept_encoding_value->c_str(), wxConvLibc)
                                                : wxString("NULL")));
    number(_("CURL accept encoding: %ld"), curl.accept_encoding);
    number(_("CURL HTTP version: %ld"), curl.http_version);
    number(_("CURL SSL version: %ld"), curl.ssl_version);
    lines.Add(Quoted(_("CURL CA info: '%s'"), curl.ca_info));
    number(_("CURL SSL verify peer: %ld"), curl.ssl_verify_peer);
    number(_("CURL SSL verify host: %ld"), curl.ssl_verify_host);
    number(_("CURL SSL verify status: %ld"), curl.ssl_verify_status);
    number(_("CURL follow location: %ld"), curl.follow_location);
    number(_("CURL max. redirects: %ld"), curl.max_redirs);
    number(_("CURL TCP keep alive: %ld"), curl.tcp_keep_alive);
    number(_("CURL TCP keep alive delay: %ld"), curl.tcp_keep_idle);
    number(_("CURL TCP keep alive frequency: %ld"), curl.tcp_keep_interval);
    number(_("CURL forbid re-use: %ld"), curl.forbid_reuse);
    number(_("CURL re-use max. lifetime: %ld"), curl.max_lifetime);
    lines.Add(Quoted(_("CURL DNS servers: '%s'"), curl.dns_servers));
    // Reduced to a switch: any value other than 0 prints 1.
    number(_("CURL debug: %ld"), curl.verbose != 0 ? 1 : 0);

    lines.Add(Quoted(_("Libraries in use: %s"), LinkedLibrariesText()));
    return lines;
}

// Each array is complete before its first line is logged, so the database lock taken for the store
// lines is released again before LogInternal gets them.
void WriteStateReport(LogDlg& window)
{
    for (const wxString& line : StateReportEngineLines(window.GetDownloadThread(), window.GetPingThread()))
        window.LogInternal(line, false, true);
    window.LogFileState();
    for (const wxString& line : StateReportStoreLines())
        window.LogInternal(line, false, true);
}
