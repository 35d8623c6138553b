// The pool workers' events on their way to the evaluation: progress and
// debug lines passed on to the parent, statistics, conversion, header and
// cookie lines logged, and the final results handed to OnDownloadResult
// (MonitoringManagerEvaluation.cpp) and OnPingResult
// (MonitoringManagerPing.cpp) with the record they carry.
#include <wx/intl.h>

#include "DownloadOutcome.h"
#include "DownloadThread.h"
#include "EventPosting.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "PingOutcome.h"
#include "PingThread.h"
#include "SecretRedaction.h"
#include "TextFunctions.h"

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
    const int flags = event.GetInt();
    LogManager::Instance()->AddLog(wxString::Format(_("Conversion result: %d (binary: %s). %s"), flags,
                                                    (flags & 8) != 0 ? _("yes") : _("no"), event.GetString()),
                                   LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_CONVERSION);
    event.Skip();
}

void MonitoringManager::OnDownloadStats(wxCommandEvent& event)
{
    LogManager::Instance()->AddLog(event.GetString(), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_STATS);
    event.Skip();
}

// The header and cookie events carry the identifying fields of the request;
// the record is deleted here, also when there is nothing to log.
void MonitoringManager::OnDownloadHeader(wxCommandEvent& event)
{
    const std::unique_ptr<DownloadOutcome> outcome = TakeEventRecord<DownloadOutcome>(event);
    if (event.GetInt() <= 0)
        return;
    wxString text = event.GetString();
    NormaliseWhitespace(text, false);
    const wxString address = outcome ? RedactAddress(outcome->address) : wxString();
    const wxString line = outcome ? wxString::Format("Header for address: %s (GUID='%s', %s)\n%s", address,
                                                     outcome->guid, address, text)
                                  : wxString::Format("Header for unknown address/guid:\n%s", text);
    LogManager::Instance()->AddLog(line, LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_HEADER);
}

void MonitoringManager::OnDownloadCookies(wxCommandEvent& event)
{
    const std::unique_ptr<DownloadOutcome> outcome = TakeEventRecord<DownloadOutcome>(event);
    if (event.GetInt() <= 0)
        return;
    wxString text = event.GetString();
    NormaliseWhitespace(text, false);
    const wxString line =
        outcome ? wxString::Format("Cookies for address: %s (GUID='%s', identifier='%s')\n%s",
                                   RedactAddress(outcome->address), outcome->guid, outcome->user_agent, text)
                : wxString::Format("Cookies for unknown address/guid:\n%s", text);
    LogManager::Instance()->AddLog(line, LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_COOKIES);
}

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

ConfigItem* MonitoringManager::RunningJobItem(long index, int type)
{
    if (index < 0 || RunningJobType(static_cast<size_t>(index)) != type)
        return nullptr;
    return ItemSlotAt(static_cast<size_t>(index));
}
