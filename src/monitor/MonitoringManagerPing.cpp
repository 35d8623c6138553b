// Evaluation of ping results: the handlers of the pool's ping events and the
// entry point for the main window's own ping-now, both ending in FinishJob.
#include "MonitoringManager.h"

#include <wx/intl.h>

#include "CheckResultLog.h"
#include "LogManager.h"
#include "PingOutcome.h"

namespace
{
// Just codes 4 and 5 give a definite verdict; the rest become unknown, including the 0 that
// OnPingResult keeps when an event brings no record.
int ToPingResult(int resultCode)
{
    switch (resultCode)
    {
    case 4:
        return PING_RESULT_ALIVE;
    case 5:
        return PING_RESULT_BROKEN;
    default:
        return PING_RESULT_UNKNOWN;
    }
}

// The kind (0, 1 or 2, fixed by the event handler that called) words the log line only; the
// verdict comes from the result code.
wxString PingKindWord(int kind)
{
    switch (kind)
    {
    case 0:
        return _("Success");
    case 1:
        return _("Warning");
    default:
        return _("Error");
    }
}
} // namespace

void MonitoringManager::OnPingResult(std::unique_ptr<PingOutcome> outcome, long index, int kind)
{
    LogManager* log = LogManager::Instance();
    int resultCode = 0;
    uint32_t response = 0;
    wxString ip;
    wxString text;
    unsigned long sequence = 0;
    wxString reportedGuid;
    if (!outcome)
    {
        log->AddLog(_("Ping client data is empty!"), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    }
    else
    {
        resultCode = outcome->result_code;
        // The record's own index replaces the event's, which therefore counts only when the record
        // is missing.
        index = static_cast<long>(outcome->index);
        text = outcome->log_text;
        sequence = outcome->sequence;
        response = static_cast<uint32_t>(outcome->response_us);
        ip = outcome->ip;
        reportedGuid = outcome->guid;
        outcome.reset();
    }
    if (text.empty())
        log->AddLog(_("Ping result is empty!"), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    else
        log->AddLog(wxString::Format(_("Ping result (after sequence %lu): %s: %s"), sequence,
                                     PingKindWord(kind), text),
                    resultCode == 4 ? LOG_LEVEL_GREEN : LOG_LEVEL_RED, LOG_MSG_TYPE_RESULT_DETAILS);

    // A worker's start-up report (codes 1 to 3) or a result for a pair whose
    // job is gone has no check to finish.
    ConfigItem* item = RunningJobItem(index, JOB_TYPE_PING);
    // The GUID comparison catches a pair that has since gone on to another item. A missing record
    // leaves code 0 and an empty GUID, so it passes here and a ping still running on that pair
    // ends as unknown.
    if (item == nullptr || (resultCode >= 1 && resultCode <= 3) ||
        (!reportedGuid.empty() && reportedGuid != item->guid))
    {
        log->AddLog(
            wxString::Format("Ping result (code %d) of thread #%ld belongs to no running check; ignored.",
                             resultCode, index + 1),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        // Leaving before FinishJob keeps JobDone from ending a job this result does not belong to.
        return;
    }

    CheckEvaluation& record = m_poolEvaluation;
    const bool updated = CheckPingResult(record, *item, resultCode, response, ip) == CHECK_OUTCOME_UPDATED;
    FinishJob(FINISH_PARTS_PING, record, *item, updated);
}

// Fills the three ping fields that FinishJob reads and leaves the item alone, because FinishJob
// still compares the item's old ping_result with the new one to detect a state change. The outcome
// is always unchanged, so a ping never sets last_update.
int MonitoringManager::CheckPingResult(CheckEvaluation& record, const ConfigItem& item, int resultCode,
                                       uint32_t responseUs, const wxString& ip)
{
    LogManager::Instance()->AddLog(ItemLine(_("Monitoring ping result of %s (GUID='%s', %s)."), item),
                                   LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
    record.ping_result = ToPingResult(resultCode);
    record.ping_resp = responseUs;
    record.ping_ip = ip;
    LogPingResult(item, record.ping_result);
    return CHECK_OUTCOME_UNCHANGED;
}

void MonitoringManager::EvaluatePing(ConfigItem& item, int resultCode, uint32_t responseUs,
                                     const wxString& ip)
{
    // An item with pinging switched off gets no result, history row or event.
    if (!item.ping)
        return;
    CheckEvaluation& record = m_ownEvaluation;
    record.Reset();
    const bool updated = CheckPingResult(record, item, resultCode, responseUs, ip) == CHECK_OUTCOME_UPDATED;
    // The final true marks the window's own check: FinishJob then calls EndBatchIfIdle instead of
    // JobDone, and the item stays marked as checking while a pair runs its content check.
    FinishJob(FINISH_PARTS_PING, record, item, updated, true);
}

void MonitoringManager::LogPingResult(const ConfigItem& item, int pingResult)
{
    wxString format;
    LogLevel level = LOG_LEVEL_DEFAULT;
    if (pingResult == PING_RESULT_ALIVE)
    {
        format = _("<Ping-OK>: %s (GUID='%s', %s).");
        level = LOG_LEVEL_GREEN;
    }
    else if (pingResult == PING_RESULT_BROKEN)
    {
        format = _("{Ping-Error}: %s (GUID='%s', %s).");
        level = LOG_LEVEL_RED;
    }
    else
    {
        // The level stays at the default, since an unknown result proves neither success nor
        // failure.
        format = _("[Ping-Unknown]: %s (GUID='%s', %s).");
    }
    LogManager::Instance()->AddLog(ItemLine(format, item), level, LOG_MSG_TYPE_NONE);
}
