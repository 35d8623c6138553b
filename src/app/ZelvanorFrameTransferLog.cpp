// The diagnostic events of the transfers into the log: the states of the
// window's own threads, response headers, cookies, statistics, the character
// set conversion and libcurl's debug text. Records that come with an event
// are taken over here and freed, whether or not a line is written.
#include <memory>

#include <wx/event.h>
#include <wx/intl.h>

#include "DownloadOutcome.h"
#include "EncodingDet.h"
#include "EventPosting.h"
#include "LogManager.h"
#include "SecretRedaction.h"
#include "TextFunctions.h"
#include "ThreadStateInfo.h"
#include "ZelvanorFrame.h"

namespace
{
void LogTransfer(const wxString& text, LogMsgType type)
{
    LogManager::Instance()->AddLog(text, LOG_LEVEL_DEFAULT, type);
}

void LogThreadState(wxCommandEvent& event, const wxString& format)
{
    if (const std::unique_ptr<ThreadStateInfo> info = TakeEventRecord<ThreadStateInfo>(event))
        LogTransfer(wxString::Format(format, info->thread_name, info->index, info->state, info->state_name),
                    LOG_MSG_TYPE_NONE);
}

// Header and cookie lines: the named format with the transfer's address, GUID
// and identifier, the other one when the event names no transfer.
void LogTransferText(wxCommandEvent& event, const wxString& known, const wxString& unknown, LogMsgType type)
{
    const std::unique_ptr<DownloadOutcome> outcome = TakeEventRecord<DownloadOutcome>(event);
    if (event.GetInt() <= 0)
        return;
    wxString text = event.GetString();
    NormaliseWhitespace(text, false);
    LogTransfer(outcome ? wxString::Format(known, RedactAddress(outcome->address), outcome->guid,
                                           outcome->user_agent, text)
                        : wxString::Format(unknown, text),
                type);
}
} // namespace

void ZelvanorFrame::OnDownloadThreadState(wxCommandEvent& event)
{
    LogThreadState(event, _("Download thread state: Parent: '%s' (index %lu), state = %d (%s)."));
}

void ZelvanorFrame::OnPingThreadState(wxCommandEvent& event)
{
    LogThreadState(event, _("Ping thread state: Parent: '%s' (index %lu), state = %d (%s)."));
}

void ZelvanorFrame::OnDownloadHeader(wxCommandEvent& event)
{
    LogTransferText(event, _("Header for address: %s (GUID='%s', identifier='%s')\n%s"),
                    _("Header for unknown address/guid:\n%s"), LOG_MSG_TYPE_HEADER);
}

void ZelvanorFrame::OnDownloadCookies(wxCommandEvent& event)
{
    LogTransferText(event, _("Cookies for address: %s (GUID='%s', identifier='%s')\n%s"),
                    _("Cookies for unknown address/guid:\n%s"), LOG_MSG_TYPE_COOKIES);
}

void ZelvanorFrame::OnDownloadStats(wxCommandEvent& event)
{
    LogTransfer(event.GetString(), LOG_MSG_TYPE_STATS);
}

void ZelvanorFrame::OnDownloadConv(wxCommandEvent& event)
{
    const int flags = event.GetInt();
    LogTransfer(wxString::Format(_("Conversion result: %d (binary: %s). %s"), flags,
                                 (flags & ENC_CONV_BINARY) != 0 ? _("yes") : _("no"), event.GetString()),
                LOG_MSG_TYPE_CONVERSION);
}

void ZelvanorFrame::OnDownloadDebug(wxCommandEvent& event)
{
    LogManager::Instance()->AddCurlLog(event.GetString());
}

void ZelvanorFrame::OnDownloadContent(wxCommandEvent& event)
{
    LogTransfer(wxString::Format(wxPLURAL("Content type: %s (File size: %i byte.)",
                                          "Content type: %s (File size: %i bytes.)",
                                          static_cast<unsigned>(event.GetInt())),
                                 event.GetString(), event.GetInt()),
                LOG_MSG_TYPE_NONE);
}
