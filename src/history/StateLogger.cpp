#include "StateLogger.h"

#include <chrono>

#include <wx/intl.h>

#include "AppConfigManager.h"
#include "CurrentTime.h"
#include "ConfigItem.h"
#include "LogManager.h"
#include "MainThreadSignals.h"
#include "SecretRedaction.h"
#include "StateDB.h"

namespace
{
// How often an idle writer looks for an end request it was not woken for.
const auto kEndLookInterval = std::chrono::seconds(1);

// The warning limit of the write times when "/Log/HTMLLogWarning" is absent.
const long kDefaultWarningMs = 2000;

void LogRed(const wxString& text)
{
    LogManager::Instance()->AddLog(text, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}
} // namespace

bool IsHtmlLogDue(const wxDateTime& last, const wxDateTime& now)
{
    long minutes = 0;
    if (!AppConfigManager::Instance()->GetHTMLLogInterval(minutes) || minutes <= 0)
        return true;
    if (!last.IsValid() || !now.IsValid())
        return true;
    return now >= last + wxTimeSpan::Minutes(minutes);
}

bool IsHtmlLogDue(const wxDateTime& last)
{
    return IsHtmlLogDue(last, CurrentTime());
}

StateLogger::StateLogger() : m_eventSink(this)
{
    Bind(wxEVT_THREAD, &StateLogger::OnThreadEvent, this, wxID_ANY);
    // Joinable, so that the destructor can wait for the thread to end before
    // the lists, the lock and the database it uses go away.
    wxThreadError created;
    {
        const MainThreadSignals::ForNewThreads mainThreadOnly;
        created = CreateThread(wxTHREAD_JOINABLE);
    }
    if (created == wxTHREAD_NO_ERROR && GetThread()->Run() == wxTHREAD_NO_ERROR)
    {
        m_workerStarted = true;
        m_workerRunning = true;
    }
}

StateLogger::~StateLogger()
{
    Unbind(wxEVT_THREAD, &StateLogger::OnThreadEvent, this, wxID_ANY);
    m_workerRunning = false;
    StopWorker();
    // The writer's last reports must not reach a handler being destroyed.
    DeletePendingEvents();
    if (m_historyReady)
    {
        StateDB::Lock lock;
        delete lock.Existing();
        m_historyReady = false;
    }
}

void StateLogger::StopWorker()
{
    wxThread* thread = GetThread();
    if (thread == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_requestMutex);
        m_stop.exchange(true);
    }
    m_wake.notify_all();
    if (m_workerStarted)
        thread->Wait();
    wxCriticalSectionLocker locker(m_critSection);
    delete m_thread;
    m_thread = nullptr;
}

void StateLogger::SetClock(Clock clock)
{
    std::lock_guard<std::recursive_mutex> lock(m_requestMutex);
    m_clock = std::move(clock);
}

wxDateTime StateLogger::Now() const
{
    std::lock_guard<std::recursive_mutex> lock(m_requestMutex);
    return m_clock ? m_clock() : CurrentTime();
}

bool StateLogger::OpenStateDB()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    if (!settings->GetLogStateDBEnabled())
        return false;
    const wxString path = settings->GetLogStateDBPath();
    StateDB::Lock db;
    if (db->Open(path, true))
    {
        m_historyReady = true;
        m_historyEnabled = true;
        return true;
    }
    // A history that does not exist yet is created, not repaired.
    if (!db->IsNew())
        LogRed(db->GetLastError());
    const bool initialised = db->Initialise(path);
    if (!initialised)
        LogRed(db->GetLastError());
    m_historyReady = initialised;
    m_historyEnabled = initialised;
    return initialised;
}

bool StateLogger::EnableStateDB(bool enable)
{
    if (enable)
    {
        if (m_historyEnabled && m_historyReady)
            return true;
        OpenStateDB();
        return m_historyEnabled;
    }
    m_historyEnabled = false;
    if (m_historyReady)
    {
        // The writer finds no database from now on; one that is reading
        // finishes its statement first (the deletion waits for the lock).
        StateDB::Lock lock;
        delete lock.Existing();
        m_historyReady = false;
    }
    return true;
}

void StateLogger::AddEntry(int jobType, const ConfigItem& item)
{
    if (!m_historyEnabled || !m_historyReady)
        return;
    StateEntry entry;
    entry.guid = item.guid;
    // The history keeps no password: it feeds the HTML logs and reports.
    entry.address = RedactAddress(item.address);
    entry.alt_address = RedactAddress(item.alt_address);
    entry.description = item.description;
    // A ping keeps its own time. A check without a valid time was just made.
    const wxDateTime& time = jobType == 2 && item.last_ping.IsValid() ? item.last_ping : item.last_check;
    entry.timestamp = DateTimeToString(time.IsValid() ? time : Now(), ' ');
    StateDB::Lock db;
    bool stored = true;
    if (jobType == 1)
    {
        entry.result = item.result;
        entry.checksum = item.checksum;
        entry.size = item.last_size;
        entry.content = item.content;
        stored = db->AddContentEntry(entry);
    }
    else if (jobType == 2)
    {
        entry.ping_result = item.ping_result;
        entry.ping_resp = item.ping_resp;
        entry.ping_ip = item.ping_ip;
        stored = db->AddPingEntry(entry);
    }
    if (!stored)
        LogRed(db->GetLastError());
}

bool StateLogger::RequestHtmlLog(int kind)
{
    if (!m_historyEnabled || !m_historyReady)
        return false;
    if (kind != HTML_LOG_CONTENT && kind != HTML_LOG_PING)
        return false;
    AppConfigManager* settings = AppConfigManager::Instance();
    HtmlLogRequest request;
    request.kind = kind;
    long entries = -1;
    if (settings->GetHTMLLogEntries(entries))
    {
        request.max_entries = entries;
        request.limit_entries = entries > 0;
    }

    const bool content = kind == HTML_LOG_CONTENT;
    wxDateTime& last = content ? m_lastContentRequest : m_lastPingRequest;
    const wxDateTime now = Now();
    if (last.IsValid() && !IsHtmlLogDue(last, now))
        return true;
    last = now;
    request.path = content ? settings->GetHTMLContentLogPath() : settings->GetHTMLPingLogPath();
    request.changes_only = content ? settings->GetHTMLContentLogChanges() : settings->GetHTMLPingLogChanges();
    {
        std::lock_guard<std::recursive_mutex> lock(m_requestMutex);
        std::vector<HtmlLogRequest>& list = content ? m_contentRequests : m_pingRequests;
        list.clear();
        // The writer thread gets its own copy of the path's characters.
        request.path = request.path.Clone();
        list.push_back(request);
    }
    m_wake.notify_all();
    return m_workerRunning;
}

bool StateLogger::TakeRequest(HtmlLogRequest& request)
{
    std::vector<HtmlLogRequest>* first = m_contentTurn ? &m_contentRequests : &m_pingRequests;
    std::vector<HtmlLogRequest>* second = m_contentTurn ? &m_pingRequests : &m_contentRequests;
    std::vector<HtmlLogRequest>* taken = !first->empty() ? first : (!second->empty() ? second : nullptr);
    if (taken == nullptr)
        return false;
    request = taken->back();
    taken->clear();
    // The other log's turn next, so that both are written alternately.
    m_contentTurn = taken == &m_pingRequests;
    return true;
}

bool StateLogger::TestDestroy()
{
    wxThread* thread = GetThread();
    if (thread != nullptr && thread->TestDestroy())
        return true;
    return m_stop.load();
}

void* StateLogger::Entry()
{
    HtmlLogRequest request;
    for (;;)
    {
        if (TestDestroy())
            break;
        {
            std::unique_lock<std::recursive_mutex> lock(m_requestMutex);
            if (!TakeRequest(request))
            {
                // A request and the stop flag each wake the writer; it looks
                // on its own only for the toolkit's end of a thread left
                // running at exit, which nothing here hears of.
                ++m_idleLooks;
                m_wake.wait_for(lock, kEndLookInterval,
                                [this] {
                                    return m_stop.load() || !m_contentRequests.empty() ||
                                           !m_pingRequests.empty();
                                });
                continue;
            }
        }
        if (TestDestroy())
            break;

        wxThreadEvent report(wxEVT_THREAD, wxID_ANY);
        report.SetString(request.path);
        const auto start = std::chrono::steady_clock::now();
        const bool written = WriteHtmlLog(request);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (request.kind == HTML_LOG_CONTENT)
            report.SetInt(written ? HTML_LOG_CONTENT_WRITTEN : HTML_LOG_CONTENT_FAILED);
        else
            report.SetInt(written ? HTML_LOG_PING_WRITTEN : HTML_LOG_PING_FAILED);
        report.SetExtraLong(
            static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() / 1000));
        if (TestDestroy())
            break;
        // QueueEvent takes a copy of its own (with its own string).
        m_eventSink->QueueEvent(report.Clone());
    }
    wxThreadEvent ended(wxEVT_THREAD, wxID_ANY);
    ended.SetInt(HTML_LOG_THREAD_ENDED);
    ended.SetExtraLong(0);
    m_eventSink->QueueEvent(ended.Clone());
    return nullptr;
}

void StateLogger::OnThreadEvent(wxThreadEvent& event)
{
    LogManager* log = LogManager::Instance();
    if (event.GetInt() < 0)
    {
        log->AddLog(_("State logger thread terminated."), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
        m_workerRunning = false;
        return;
    }
    long limit = kDefaultWarningMs;
    bool warn = true;
    if (AppConfigManager::Instance()->GetHTMLLogWarning(limit))
        warn = limit > 0;
    const long ms = event.GetExtraLong();
    const LogLevel level = warn && ms > limit ? LOG_LEVEL_YELLOW : LOG_LEVEL_DEFAULT;
    switch (event.GetInt())
    {
    case HTML_LOG_CONTENT_WRITTEN:
        log->AddLog(wxString::Format(_("Time taken to write content log: %ldms"), ms), level,
                    LOG_MSG_TYPE_FILE_WIN_OPS);
        m_contentWriteTime = ms;
        break;
    case HTML_LOG_PING_WRITTEN:
        log->AddLog(wxString::Format(_("Time taken to write ping log: %ldms"), ms), level,
                    LOG_MSG_TYPE_FILE_WIN_OPS);
        m_pingWriteTime = ms;
        break;
    default:
        break;
    }
    const long total = m_contentWriteTime + m_pingWriteTime;
    if (warn && total > limit)
        log->AddLog(wxString::Format(_("Writing log files took %ldms. Consider a clean-up!"), total),
                    LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}
