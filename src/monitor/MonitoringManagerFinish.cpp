// The end of every check: the verdict goes into the item, the item's current
// values move into its previous ones, the result reaches the item list, the
// history records the check and the main window is told.
#include "MonitoringManager.h"

#include "AppConfigManager.h"
#include "CheckScheduling.h"
#include "CheckResultLog.h"
#include "ConfigManager.h"
#include "ItemField.h"
#include "LogManager.h"
#include "StateLogger.h"
#include "ZVNEventBase.h"

namespace
{
// What one finished content check changed in its copy of the item.
struct ContentChanges
{
    bool header_date = false;     // header_date and prev_header_date
    bool header_size = false;     // header_size and prev_header_size
    bool content = false;         // content, checksum and size with their previous values
    bool content_checked = false; // content_contains_found
    bool last_update = false;
};

// Carries the results of a content check onto the item as it is stored now.
// The check ran on a copy made when the job was queued; taking that whole copy
// would undo whatever the user edited while the check ran.
void TakeContentResult(ConfigItem& stored, const ConfigItem& checked, const ContentChanges& changes)
{
    stored.last_check = checked.last_check;
    if (changes.last_update)
        stored.last_update = checked.last_update;
    stored.result = checked.result;
    stored.retry_count = checked.retry_count;
    if (changes.header_date)
    {
        stored.header_date = checked.header_date;
        stored.prev_header_date = checked.prev_header_date;
    }
    if (changes.header_size)
    {
        stored.header_size = checked.header_size;
        stored.prev_header_size = checked.prev_header_size;
    }
    if (changes.content)
    {
        stored.content = checked.content;
        stored.prev_content = checked.prev_content;
        stored.checksum = checked.checksum;
        stored.prev_checksum = checked.prev_checksum;
        stored.last_size = checked.last_size;
        stored.prev_size = checked.prev_size;
    }
    if (changes.content_checked)
        stored.content_contains_found = checked.content_contains_found;
}
// The main window creates the state logger; without it (tests of the engine
// alone) there is no history to record into.
void RecordHistory(int jobType, const ConfigItem& item)
{
    if (StateLogger::HasInstance())
        StateLogger::Instance()->AddEntry(jobType, item);
}
} // namespace

void MonitoringManager::FinishJob(int parts, const CheckEvaluation& record, ConfigItem& item, bool updated,
                                  bool ownCheck)
{
    const wxDateTime now = SchedulingNow();
    const int updateCheck = item.update_check;
    const bool date = HasFlags(updateCheck, CHECK_TYPE_HEADER_DATE);
    const bool size = HasFlags(updateCheck, CHECK_TYPE_HEADER_SIZE);
    const bool headerOk = !IsPingOnly(updateCheck) && updateCheck != CHECK_TYPE_CONTENT;
    const bool content =
        !IsPingOnly(updateCheck) && (updateCheck & (CHECK_TYPE_CONTENT | CHECK_TYPE_CONTENT_FALLBACK)) != 0;
    const bool headerParts = parts == FINISH_PARTS_HEADER || parts == FINISH_PARTS_ALL;
    const bool contentParts = parts == FINISH_PARTS_CONTENT || parts == FINISH_PARTS_ALL;

    ConfigManager* items = ConfigManager::Instance();
    const wxString guid = item.guid;
    const int jobType = parts == FINISH_PARTS_PING ? JOB_TYPE_PING : JOB_TYPE_CONTENT;
    // An item removed while its check ran stays removed: nothing is stored,
    // recorded or reported for it; only its job ends.
    const bool listed = !guid.empty() && items->IndexOf(guid) < items->GetCount();
    // A pair may check the item while the window's own check or ping of it
    // ends; the item stays marked as being checked until the pair is done.
    const bool poolChecking = ownCheck && IsActive(JOB_TYPE_CONTENT, guid);

    if (parts == FINISH_PARTS_PING)
    {
        // The ping keeps its own time; it is the item's check only for an
        // item that is only pinged.
        item.last_ping = now;
        if (IsPingOnly(updateCheck))
            item.last_check = now;
        if (updated)
            item.last_update = DateTimeToString(now, ' ');
        const bool stateChanged = item.ping_result != record.ping_result;
        item.ping_result = record.ping_result;
        item.ping_resp = record.ping_resp;
        item.ping_ip = record.ping_ip;
        if (listed)
        {
            if (stateChanged)
                PostEvent(zvnEVT_STATE_CHANGED, guid, 2, 0);
            // Mode 1 takes only the ping's time and values.
            items->UpdateItem(guid, item, 1);
            if (!poolChecking)
                items->ClearState(guid, ITEM_STATE_CHECKING);
            RecordHistory(JOB_TYPE_PING, items->GetItem(guid));
            PostEvent(zvnEVT_JOB_REPORT, guid, record.ping_result == PING_RESULT_ALIVE ? 101 : 100,
                      JOB_TYPE_PING);
            ScheduleAfterCheck(*items->ItemAt(items->IndexOf(guid)));
        }
        else
        {
            LogRemovedItem(item);
        }
        // The window's own check holds no pair: a pair checking the same
        // item keeps its job, so its result is still taken.
        if (ownCheck)
            EndBatchIfIdle();
        else
            JobDone(jobType, guid);
        return;
    }

    item.last_check = now;
    if (updated)
        item.last_update = DateTimeToString(now, ' ');
    const bool stateChanged = item.result != record.result;
    item.result = record.result;
    const bool success = record.result == CHECK_RESULT_OK || record.result == CHECK_RESULT_OK_BINARY;
    ContentChanges changes;
    changes.last_update = updated;
    changes.content_checked = contentParts;
    if (success)
    {
        if (headerParts && date && headerOk)
        {
            item.prev_header_date = item.header_date;
            item.header_date = record.header_date;
            changes.header_date = true;
        }
        if (headerParts && size && headerOk)
        {
            item.prev_header_size = item.header_size;
            item.header_size = record.header_size;
            changes.header_size = true;
        }
        if (contentParts && content)
        {
            item.prev_content = item.content;
            item.content = record.content;
            item.prev_checksum = item.checksum;
            item.checksum = record.checksum;
            item.prev_size = item.last_size;
            item.last_size = record.size;
            changes.content = true;
        }
        item.retry_count = 0;
    }

    int outcome = success ? 1 : 0;
    if (updated)
    {
        const bool valueChanged =
            (headerParts && date && headerOk && item.header_date != item.prev_header_date) ||
            (headerParts && size && headerOk && item.header_size != item.prev_header_size) ||
            (contentParts && content && item.checksum != item.prev_checksum);
        outcome += valueChanged ? 4 : 2;
    }

    ConfigItem stored = listed ? items->GetItem(guid) : ConfigItem();
    if (listed && !ItemField::SameCheckSettings(stored, item))
    {
        // The item's settings changed while it was checked (an edit that kept
        // its GUID, which starts the item afresh): a verdict reached with the
        // old ones sets none of its comparison values, its result or its
        // state. The check keeps its time and its history row.
        LogStaleResult(item);
        stored.last_check = item.last_check;
        items->UpdateItem(guid, stored, 2);
        if (!poolChecking)
            items->ClearState(guid, ITEM_STATE_CHECKING);
        RecordHistory(JOB_TYPE_CONTENT, item);
        PostEvent(zvnEVT_JOB_REPORT, guid, success ? 1 : 0, JOB_TYPE_CONTENT);
        ScheduleAfterCheck(*items->ItemAt(items->IndexOf(guid)));
    }
    else if (listed)
    {
        if (stateChanged)
            PostEvent(zvnEVT_STATE_CHANGED, guid, 1, 0);
        TakeContentResult(stored, item, changes);
        items->UpdateItem(guid, stored, 2);
        if (!poolChecking)
            items->ClearState(guid, ITEM_STATE_CHECKING);
        if (success)
            items->ClearState(guid, ITEM_STATE_BROKEN);
        else
            items->SetState(guid, ITEM_STATE_BROKEN);
        if (updated)
            items->SetState(guid, ITEM_STATE_UPDATED);
        RecordHistory(JOB_TYPE_CONTENT, items->GetItem(guid));
        PostEvent(zvnEVT_JOB_REPORT, guid, outcome, JOB_TYPE_CONTENT);
        ScheduleAfterCheck(*items->ItemAt(items->IndexOf(guid)));
    }
    else
    {
        LogRemovedItem(item);
    }
    if (ownCheck)
        EndBatchIfIdle();
    else
        JobDone(jobType, guid);
}

void MonitoringManager::LogStaleResult(const ConfigItem& item)
{
    LogManager::Instance()->AddLog(
        ItemLine(_("The settings of %s (GUID='%s', %s) changed while it was checked; the check's result is "
                   "not kept, the next check starts afresh."),
                 item),
        LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}

void MonitoringManager::LogRemovedItem(const ConfigItem& item)
{
    LogManager::Instance()->AddLog(
        ItemLine("%s (GUID='%s', %s) was removed while it was checked; its result is dropped.", item),
        LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}
