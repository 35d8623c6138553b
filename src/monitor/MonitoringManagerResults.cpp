// The pool workers' events on their way to the evaluation.
//
// The evaluation of results is not here yet. OnDownloadResult and
// OnPingResult below are the places it plugs into: for now they only end the
// job of the reporting pair (the being-checked bit cleared, JobDone), so that
// the queue and the batch run end to end. The pass-through handlers of
// statistics, conversion, header and cookie lines likewise wait for it; the
// records those events carry are deleted with the events.
#include "DownloadOutcome.h"
#include "DownloadThread.h"
#include "EventPosting.h"
#include "ConfigManager.h"
#include "MonitoringManager.h"
#include "PingOutcome.h"
#include "PingThread.h"

namespace
{
// The pair index an event names; a negative one means the first pair.
long EventIndex(const wxCommandEvent& event)
{
    return event.GetExtraLong() < 0 ? 0 : event.GetExtraLong();
}
} // namespace

void MonitoringManager::OnDownloadProgress(wxCommandEvent& event)
{
    event.Skip();
    if (m_parent != nullptr)
        m_parent->AddPendingEvent(event);
}

void MonitoringManager::OnDownloadDebug(wxCommandEvent& event)
{
    event.Skip();
    if (m_parent != nullptr)
        m_parent->AddPendingEvent(event);
}

void MonitoringManager::OnDownloadConv(wxCommandEvent& event)
{
    event.Skip();
}

void MonitoringManager::OnDownloadStats(wxCommandEvent& event)
{
    event.Skip();
}

void MonitoringManager::OnDownloadHeader(wxCommandEvent&) {}

void MonitoringManager::OnDownloadCookies(wxCommandEvent&) {}

void MonitoringManager::OnDownloadCompleted(wxCommandEvent& event)
{
    OnDownloadResult(TakeEventRecord<DownloadOutcome>(event), EventIndex(event), 0);
}

void MonitoringManager::OnDownloadWarning(wxCommandEvent& event)
{
    OnDownloadResult(TakeEventRecord<DownloadOutcome>(event), EventIndex(event), 1);
}

void MonitoringManager::OnDownloadError(wxCommandEvent& event)
{
    OnDownloadResult(TakeEventRecord<DownloadOutcome>(event), EventIndex(event), 2);
}

void MonitoringManager::OnPingSuccess(wxCommandEvent& event)
{
    OnPingResult(TakeEventRecord<PingOutcome>(event), EventIndex(event), 0);
}

void MonitoringManager::OnPingWarning(wxCommandEvent& event)
{
    OnPingResult(TakeEventRecord<PingOutcome>(event), EventIndex(event), 1);
}

void MonitoringManager::OnPingError(wxCommandEvent& event)
{
    OnPingResult(TakeEventRecord<PingOutcome>(event), EventIndex(event), 2);
}

// ---------------------------------------------------------------------------
// Placeholders for the evaluation: end the pair's job, evaluate nothing.

void MonitoringManager::EndPairJob(long index, int type)
{
    // A worker's start-up report comes without a job of the pair.
    ConfigItem* item = ItemSlotAt(static_cast<size_t>(index));
    if (item == nullptr || RunningJobType(static_cast<size_t>(index)) != type)
        return;
    ConfigManager::Instance()->ClearState(item->guid, ITEM_STATE_CHECKING);
    JobDone(type, item->guid);
}

void MonitoringManager::OnDownloadResult(std::unique_ptr<DownloadOutcome> outcome, long index, int)
{
    if (outcome)
        index = static_cast<long>(outcome->index);
    outcome.reset();
    EndPairJob(index, JOB_TYPE_CONTENT);
}

void MonitoringManager::OnPingResult(std::unique_ptr<PingOutcome> outcome, long index, int)
{
    if (outcome)
        index = static_cast<long>(outcome->index);
    outcome.reset();
    EndPairJob(index, JOB_TYPE_PING);
}
