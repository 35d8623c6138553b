// The scheduling pass: on every tick of the job timer, decide for each item
// whether its content check and its ping are due and queue them.
#include <wx/intl.h>
#include <wx/timer.h>

#include "AppConfigManager.h"
#include "CheckScheduling.h"
#include "ConfigManager.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "ZVNEventBase.h"

namespace
{
// The outcome a decision logs: 0 not due; due by the global interval 1
// queued, 2 refused; due by the item's own interval 3 queued, 4 refused.
int DecisionOutcome(bool due, bool ownInterval, bool queued)
{
    if (!due)
        return 0;
    return (ownInterval ? 3 : 1) + (queued ? 0 : 1);
}
} // namespace

void MonitoringManager::OnJobTimer(wxTimerEvent&)
{
    m_jobTimer->Stop();
    if (m_downloadTimer->IsRunning())
        m_downloadTimer->Stop();

    ConfigManager* items = ConfigManager::Instance();
    const bool debug = AppConfigManager::Instance()->GetDebugDecisionChecks();
    const SchedulingSettingsScope settingsOfThePass;
    const bool guidsUnique = items->HasUniqueGuids();
    {
        // A pass may queue every item: the table of queued jobs grows once
        // rather than rehashing in steps while it fills.
        wxMutexLocker lock(m_queueMutex);
        m_queuedKeys.reserve(items->GetCount());
    }
    for (size_t i = 0; i < items->GetCount(); ++i)
    {
        const ConfigItem& item = *items->ItemAt(i);
        if (HasFlags(item.state, ITEM_STATE_DISABLED))
            continue;
        // The decision may raise the retry count, which only the queued job
        // carries to the end of the check. The job copies the listed item
        // only when it starts or the list is about to change the item, so a
        // pass copies nothing (but for an item whose GUID an earlier item
        // holds too, which a look-up by GUID would not find).
        uint32_t retryCount = item.retry_count;
        const bool listed = guidsUnique || items->IndexOf(item.guid) == i;
        auto queue = [this, &item, &retryCount, listed](int type)
        { return QueueJobOf(type, item, retryCount, listed); };

        if (!IsPingOnly(item.update_check))
        {
            int reason = CHECK_DUE_REASON_NONE;
            const bool failed =
                item.result == CHECK_RESULT_CONNECTION_ERROR || item.result == CHECK_RESULT_CURL_ERROR;
            const bool due = item.interval
                                 ? IsCheckDueForInterval(item.last_check, true, failed, retryCount, item.days,
                                                         item.hours, item.minutes, reason)
                                 : IsCheckDue(item.last_check, true, failed, retryCount, reason);
            const bool queued = due && queue(JOB_TYPE_CONTENT);
            if (debug)
                LogManager::Instance()->AddLog(
                    wxString::Format(_("Decision for checking %s (GUID='%s', %s): %d (%d)."),
                                     item.description, item.guid, item.address,
                                     DecisionOutcome(due, item.interval, queued), reason),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
        }

        if (item.ping)
        {
            // Pings are never retried and never touch the item's count.
            int reason = CHECK_DUE_REASON_NONE;
            uint32_t scratch = 0;
            const bool due = item.interval
                                 ? IsCheckDueForInterval(item.last_check, false, false, scratch, item.days,
                                                         item.hours, item.minutes, reason)
                                 : IsCheckDue(item.last_check, false, false, scratch, reason);
            const bool queued = due && queue(JOB_TYPE_PING);
            if (debug)
                LogManager::Instance()->AddLog(
                    wxString::Format(_("Decision for pinging %s (GUID='%s', %s): %d (%d)."), item.description,
                                     item.guid, item.address, DecisionOutcome(due, item.interval, queued),
                                     reason),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
        }
    }

    PostEvent(zvnEVT_UPDATES, "Items are updated.", static_cast<int>(items->GetUpdatedCount()), 0);
    if (!m_jobQueue.empty())
        StartTimer(m_downloadTimer, m_timings.download_tick_ms);
    StartTimer(m_jobTimer, m_timings.pass_period_ms);
}
