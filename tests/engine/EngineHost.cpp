/*
 * Turns the engine's command events into stored records and into reactions like those of a window.
 * The constructor binds one handler to each type in EngineEventTypes, brings up the services and
 * then makes the host the engine's parent; the destructor unbinds first and deletes services
 * afterwards. OnEngineEvent passes a record to the observer, keeps it if recording is on, and
 * hands three of the types to their own handlers.
 */
#include "EngineHost.h"

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "CurlSettings.h"
#include "HtmlLogRequest.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "StateLogger.h"
#include "TestLimits.h"
#include "ThreadManager.h"
#include "UpdateActions.h"
#include "ZVNEventBase.h"

EngineHost::EngineHost(const wxString& itemListFile)
{
    BindEngineEvents(true);

    // The services in the window's order of creation.
    LogManager::Instance();
    ThreadManager::Instance();
    ConfigManager* items = ConfigManager::Instance();
    ApplyCurlSettings(*CurlManager::Instance(), *AppConfigManager::Instance());
    MonitoringManager* engine = MonitoringManager::Instance();
    StateLogger* history = StateLogger::Instance();

    // The window's initialisation: the item list, then the history, then the
    // engine's events.
    m_loaded = items->LoadConfig(itemListFile);
    if (AppConfigManager::Instance()->GetLogStateDBEnabled())
        m_historyOn = history->EnableStateDB(true);
    // Comes last, so m_loaded and m_historyOn have their final values before the engine gets this
    // handler as its parent.
    engine->SetParent(this);
}

EngineHost::~EngineHost()
{
    // From here on no event reaches OnEngineEvent, whose reactions use the StateLogger deleted
    // just below.
    BindEngineEvents(false);
    // The window's order of destruction.
    delete StateLogger::Instance();
    delete MonitoringManager::Instance();
    delete CurlManager::Instance();
    delete ConfigManager::Instance();
    ThreadManager::Instance()->WaitForThreads(kEffectMs);
    // Follows the wait, so events that a worker queued for this host while finishing are discarded
    // too.
    DeletePendingEvents();
}

void EngineHost::BindEngineEvents(bool bind)
{
    // Unbind finds a binding only by the same type, method and object, so both directions walk the
    // same list.
    for (const wxEventType type : EngineEventTypes())
    {
        if (bind)
            Bind(wxEventTypeTag<wxCommandEvent>(type), &EngineHost::OnEngineEvent, this);
        else
            Unbind(wxEventTypeTag<wxCommandEvent>(type), &EngineHost::OnEngineEvent, this);
    }
}

std::vector<RecordedEvent> EngineHost::OfType(wxEventType type) const
{
    std::vector<RecordedEvent> result;
    for (const RecordedEvent& event : m_events)
        if (event.type == type)
            result.push_back(event);
    return result;
}

size_t EngineHost::Count(wxEventType type) const
{
    size_t count = 0;
    for (const RecordedEvent& event : m_events)
        if (event.type == type)
            ++count;
    return count;
}

void EngineHost::OnEngineEvent(wxCommandEvent& event)
{
    RecordedEvent record;
    record.type = event.GetEventType();
    record.text = event.GetString();
    record.number = event.GetInt();
    record.extraLong = event.GetExtraLong();
    if (m_observer)
        m_observer(record);
    if (m_recording)
        m_events.push_back(record);

    // The reactions read the local record and not m_events, so they work with recording off or
    // after an observer has called ClearEvents.
    if (record.type == zvnEVT_JOB_REPORT)
        OnJobReport(record.text, record.extraLong);
    else if (record.type == zvnEVT_STATE_CHANGED)
        OnStateChanged(record.text, record.number);
    else if (record.type == zvnEVT_JOBS_DONE)
        OnJobsDone();
}

void EngineHost::OnJobReport(const wxString& guid, long jobType)
{
    if (guid.empty() || (jobType != JOB_TYPE_CONTENT && jobType != JOB_TYPE_PING))
        return;
    RunUpdateCommand(guid, static_cast<int>(jobType), false, false);
    PlayUpdateSound(guid, static_cast<int>(jobType), false, false);
}

void EngineHost::OnStateChanged(const wxString& guid, int which)
{
    if (guid.empty() || !AppConfigManager::Instance()->GetIntervalStateChangedWarning())
        return;
    if (which != 1 && which != 2)
        return;
    RunUpdateCommand(guid, which, false, true);
    PlayUpdateSound(guid, which, false, true);
}

void EngineHost::OnJobsDone()
{
    // Counted before the settings are looked at, so batches also count while the history is off.
    ++m_batches;
    AppConfigManager* settings = AppConfigManager::Instance();
    if (!settings->GetLogStateDBEnabled())
        return;
    if (settings->GetHTMLContentLogEnabled() && !StateLogger::Instance()->RequestHtmlLog(HTML_LOG_CONTENT))
    {
        ++m_refusedHtmlLogs;
        LogManager::Instance()->AddLog("There was an error writing the HTML content log file.",
                                       LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    }
    // Independent of the content log: if both requests are refused, one batch adds 2 to
    // m_refusedHtmlLogs. A log that is switched off is never requested and so never counted.
    if (settings->GetHTMLPingLogEnabled() && !StateLogger::Instance()->RequestHtmlLog(HTML_LOG_PING))
    {
        ++m_refusedHtmlLogs;
        LogManager::Instance()->AddLog("There was an error writing the HTML ping log file.",
                                       LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    }
}
