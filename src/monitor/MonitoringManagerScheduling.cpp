// The scheduling pass: on every tick of the job timer, decide for each item
// whether its content check and its ping are due and queue them.
#include <algorithm>

#include <wx/intl.h>
#include <wx/timer.h>

#include "AppConfigManager.h"
#include "CheckScheduling.h"
#include "ConfigManager.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "SecretRedaction.h"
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

// The content and ping decisions for an item at the scheduling clock's now.
struct ItemDecisions
{
    bool content = false;
    int contentReason = CHECK_DUE_REASON_NONE;
    uint32_t retryCount = 0; // as the content decision leaves it
    bool ping = false;
    int pingReason = CHECK_DUE_REASON_NONE;
    // The shortest wait of the decisions that are not due.
    int64_t wait = kNeverDue;
};

// Pings count from their own last time, once there is one.
const wxDateTime& LastPing(const ConfigItem& item)
{
    return item.last_ping.IsValid() ? item.last_ping : item.last_check;
}

ItemDecisions Decide(const ConfigItem& item)
{
    ItemDecisions d;
    d.retryCount = item.retry_count;
    if (!IsPingOnly(item.update_check))
    {
        const bool failed =
            item.result == CHECK_RESULT_CONNECTION_ERROR || item.result == CHECK_RESULT_CURL_ERROR;
        int64_t wait = kNeverDue;
        d.content = item.interval
                        ? IsCheckDueForInterval(item.last_check, true, failed, d.retryCount, item.days,
                                                item.hours, item.minutes, d.contentReason, &wait)
                        : IsCheckDue(item.last_check, true, failed, d.retryCount, d.contentReason, &wait);
        if (!d.content)
            d.wait = std::min(d.wait, wait);
    }
    if (item.ping)
    {
        // Pings are never retried and never touch the item's count.
        uint32_t scratch = 0;
        int64_t wait = kNeverDue;
        d.ping = item.interval ? IsCheckDueForInterval(LastPing(item), false, false, scratch, item.days,
                                                       item.hours, item.minutes, d.pingReason, &wait)
                               : IsCheckDue(LastPing(item), false, false, scratch, d.pingReason, &wait);
        if (!d.ping)
            d.wait = std::min(d.wait, wait);
    }
    return d;
}

// The moment a wait from now (in whole seconds) ends; invalid for none.
wxDateTime DueAfter(const wxDateTime& now, int64_t wait)
{
    if (wait == kNeverDue || !now.IsValid())
        return wxDateTime();
    return now + wxTimeSpan::Milliseconds(wxLongLong(wait));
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
    const wxDateTime now = SchedulingNow();
    // The next pass comes when the earliest item that is not due now will be.
    int64_t nextWait = kNeverDue;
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
        const ItemDecisions d = Decide(item);
        nextWait = std::min(nextWait, d.wait);
        const bool listed = guidsUnique || items->IndexOf(item.guid) == i;
        auto queue = [this, &item, &d, listed](int type)
        { return QueueJobOf(type, item, d.retryCount, listed); };
        wxDateTime future; // the time ahead of the clock, of a job queued for it

        if (!IsPingOnly(item.update_check))
        {
            const bool queued = d.content && queue(JOB_TYPE_CONTENT);
            if (queued && d.contentReason == CHECK_DUE_REASON_FUTURE)
                future = item.last_check;
            if (debug)
                LogManager::Instance()->AddLog(
                    wxString::Format(_("Decision for checking %s (GUID='%s', %s): %d (%d)."),
                                     item.description, item.guid, RedactAddress(item.address),
                                     DecisionOutcome(d.content, item.interval, queued), d.contentReason),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
        }

        if (item.ping)
        {
            const bool queued = d.ping && queue(JOB_TYPE_PING);
            if (queued && d.pingReason == CHECK_DUE_REASON_FUTURE && !future.IsValid())
                future = LastPing(item);
            if (debug)
                LogManager::Instance()->AddLog(
                    wxString::Format(_("Decision for pinging %s (GUID='%s', %s): %d (%d)."), item.description,
                                     item.guid, RedactAddress(item.address),
                                     DecisionOutcome(d.ping, item.interval, queued), d.pingReason),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
        }

        // Once: the check stores a time that is no longer ahead.
        if (future.IsValid())
            LogManager::Instance()->AddLog(
                wxString::Format(_("The last check of %s (GUID='%s', %s) lies in the future (%s); it is "
                                   "checked now."),
                                 item.description, item.guid, RedactAddress(item.address),
                                 DateTimeToString(future, ' ')),
                LOG_LEVEL_YELLOW, LOG_MSG_TYPE_QUEUING);
    }

    PostEvent(zvnEVT_UPDATES, "Items are updated.", static_cast<int>(items->GetUpdatedCount()), 0);
    if (!m_jobQueue.empty())
        StartTimer(m_downloadTimer, m_timings.download_tick_ms);
    m_nextPassDue = DueAfter(now, nextWait);
    ArmJobTimer();
}

void MonitoringManager::StartJobTimer(int periodMs)
{
    periodMs = std::max(1, periodMs);
    StartTimer(m_jobTimer, periodMs);
    m_jobTimerFiresAt = SchedulingNowPrecise() + wxTimeSpan::Milliseconds(periodMs);
}

void MonitoringManager::ArmJobTimer()
{
    // A pass period from now at the latest: what the main window, the list
    // or the settings change between passes is seen then.
    int64_t delay = m_timings.pass_period_ms;
    if (m_nextPassDue.IsValid())
    {
        const int64_t until = (m_nextPassDue - SchedulingNowPrecise()).GetMilliseconds().GetValue();
        delay = std::min(delay, std::max<int64_t>(until, m_timings.immediate_pass_ms));
    }
    StartJobTimer(static_cast<int>(delay));
}

void MonitoringManager::ScheduleAfterCheck(const ConfigItem& item)
{
    // Before the start-up delay has ended no pass runs; the first one sees
    // every item.
    if (m_jobTimer == nullptr || !m_jobTimer->IsRunning() || HasFlags(item.state, ITEM_STATE_DISABLED))
        return;
    const wxDateTime due = DueAfter(SchedulingNow(), Decide(item).wait);
    if (!due.IsValid() || (m_nextPassDue.IsValid() && m_nextPassDue <= due))
        return;
    m_nextPassDue = due;
    ArmJobTimer();
}
