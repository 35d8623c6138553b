// The monitoring engine's results: rows, status texts, notices, log lines,
// and the item's command and sound on update.
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/statusbr.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "LogManager.h"
#include "SecretRedaction.h"
#include "StateLogger.h"
#include "UpdateActions.h"
#include "ZelvanorFrame.h"

namespace
{
// Turns the events of checks and pings into what the user sees: refreshed rows, status texts, log
// lines, and an item's command and sound. Handlers for a single item take its GUID from the
// event's string, do nothing when it is empty, and read the item afresh from ConfigManager. A
// job's start is entered in m_UpdateActions, state changes are noted there, and the job's report
// asks it what to run. The table below maps the report's outcome code to its status text.
struct ReportText
{
    long code;
    // Only marked for the message catalogue by wxTRANSLATE; the translation happens in
    // OnJobReport, when the language is known.
    const char* text;
    int kind;
};

// Outcome code of a finished job: the status text and the notice's kind.
const ReportText kReportTexts[] = {
    {0, wxTRANSLATE("Check failed."), 3},
    {1, wxTRANSLATE("Check succeeded."), 2},
    {2, wxTRANSLATE("Check failed (updated item)."), 5},
    {3, wxTRANSLATE("Check succeeded (updated item)."), 4},
    {4, wxTRANSLATE("Check failed (item updated now)."), 7},
    {5, wxTRANSLATE("Check succeeded (item updated now)."), 6},
    {100, wxTRANSLATE("Ping failed."), 3},
    {101, wxTRANSLATE("Ping succeeded."), 2},
};
} // namespace

void ZelvanorFrame::OnDownloadProgress(wxCommandEvent& event)
{
    // Many per transfer: the status bar only.
    if (m_StatusBar != nullptr)
        m_StatusBar->SetStatusText(
            wxString::Format(wxPLURAL("Downloading... (%ld byte read)", "Downloading... (%ld bytes read)",
                                      static_cast<unsigned>(event.GetExtraLong())),
                             static_cast<long>(event.GetExtraLong())),
            0);
    event.Skip();
}

// The event's string goes into the text as it stands and is not used as a GUID, so no row is
// refreshed and the status belongs to no item.
void ZelvanorFrame::OnFileIOError(wxCommandEvent& event)
{
    ShowStatus(wxString::Format(wxPLURAL("Cannot create content file for\n%s\n(%ld byte).",
                                         "Cannot create content file for\n%s\n(%ld bytes).",
                                         static_cast<unsigned>(event.GetExtraLong())),
                                event.GetString(), static_cast<long>(event.GetExtraLong())),
               1);
}

// Like the other fault handlers, this passes a translated format with a single %s, which
// ReportItemFault fills with the item's description.
void ZelvanorFrame::OnEmptyHeaderDate(wxCommandEvent& event)
{
    ReportItemFault(event.GetString(), _("Empty header date for '%s'."));
}

void ZelvanorFrame::OnEmptyHeaderSize(wxCommandEvent& event)
{
    ReportItemFault(event.GetString(), _("Empty header size for '%s'."));
}

void ZelvanorFrame::OnEmptyContent(wxCommandEvent& event)
{
    ReportItemFault(event.GetString(), _("Empty content for '%s'."));
}

void ZelvanorFrame::OnCrcInvalid(wxCommandEvent& event)
{
    ReportItemFault(event.GetString(), _("Invalid CRC for '%s'."));
}

void ZelvanorFrame::OnInterpreterError(wxCommandEvent& event)
{
    ReportItemFault(event.GetString(), _("Interpreter error for '%s'."));
}

// Each size with a GUID is logged; the warning after it depends on the settings and on whether the
// item has an interpreter.
void ZelvanorFrame::OnContentSize(wxCommandEvent& event)
{
    const wxString guid = event.GetString();
    if (guid.empty())
        return;
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    const long size = static_cast<long>(event.GetExtraLong());
    LogManager* log = LogManager::Instance();
    // The address goes through RedactAddress before it reaches the log; a new log line with an
    // address needs the same.
    log->AddLog(wxString::Format(wxPLURAL("Content size for %s (GUID='%s', %s) is %ld byte.",
                                          "Content size for %s (GUID='%s', %s) is %ld bytes.",
                                          static_cast<unsigned>(size)),
                                 item.description, guid, RedactAddress(item.address), size),
                LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
    AppConfigManager* settings = AppConfigManager::Instance();
    if (!settings->GetIntervalSizeWarning())
        return;
    const long threshold = settings->GetIntervalSizeWarningBytes();
    // Strictly below: with a threshold of 500 bytes, 499 warns and 500 does not. An item with an
    // interpreter is left out unless the settings include such items.
    if (size < threshold && (settings->GetIntervalSizeWarningInterpreter() || !item.interpreter))
    {
        const wxString text =
            wxString::Format(wxPLURAL("Content size (%ld byte) is below threshold of %ld bytes for '%s'.",
                                      "Content size (%ld bytes) is below threshold of %ld bytes for '%s'.",
                                      static_cast<unsigned>(size)),
                             size, threshold, item.description);
        ShowStatus(text, 1, guid);
        log->AddLog(text, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    }
}

// The event's int tells what changed, 1 for the download state and 2 for the ping result; other
// values are dropped. With the warning switched off the change is not passed to m_UpdateActions
// either.
void ZelvanorFrame::OnStateChanged(wxCommandEvent& event)
{
    const wxString guid = event.GetString();
    if (guid.empty() || !AppConfigManager::Instance()->GetIntervalStateChangedWarning())
        return;
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    // Both formats take description, GUID and address in the same order, so the one Format call
    // below serves either.
    wxString format;
    if (event.GetInt() == 1)
        format = _("Item download state changed for '%s' (GUID='%s', %s).");
    else if (event.GetInt() == 2)
        format = _("Item ping result changed for '%s' (GUID='%s', %s).");
    else
        return;
    const wxString text = wxString::Format(format, item.description, guid, RedactAddress(item.address));
    ShowStatus(text, 0, guid);
    LogManager::Instance()->AddLog(text, LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    // The report that follows runs the command and sound, once for both.
    m_UpdateActions.NoteStateChanged(guid, event.GetInt());
}

// The event's int is the signed change in percent and its extra long the size. The type setting
// picks the direction that warns: 0 growth, 1 shrinking, 2 both.
void ZelvanorFrame::OnSizeChanged(wxCommandEvent& event)
{
    const wxString guid = event.GetString();
    AppConfigManager* settings = AppConfigManager::Instance();
    if (guid.empty() || !settings->GetIntervalSizeChangedWarning())
        return;
    long type = 0, threshold = 0;
    // A getter that returns false ends the handler, so the zeros set above are never used as real
    // settings.
    if (!settings->GetIntervalSizeChangedWarningType(type) ||
        !settings->GetIntervalSizeChangedWarningAmount(threshold))
        return;
    const long percent = event.GetInt();
    // With a threshold of 10, +11 counts as grown and -11 as shrunk, while +10 and -10 count as
    // neither.
    const bool grew = percent > threshold, shrank = percent < -threshold;
    if (!((type == 0 && grew) || (type == 1 && shrank) || (type == 2 && (grew || shrank))))
        return;
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    const wxString text = wxString::Format(
        _("Content size (%ld) changed by %d%% which is more than the threshold (%ld%%) for '%s'."),
        static_cast<long>(event.GetExtraLong()), static_cast<int>(percent), threshold, item.description);
    ShowStatus(text, 1, guid);
    LogManager::Instance()->AddLog(text, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}

// The extra long is the job type, 2 for a ping, and the int is the thread number shown in the
// status.
void ZelvanorFrame::OnJobStarted(wxCommandEvent& event)
{
    const wxString guid = event.GetString();
    if (guid.empty())
        return;
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    // Entered under the GUID and job type, the same pair that OnJobReport hands to Report.
    m_UpdateActions.BeginJob(guid, static_cast<int>(event.GetExtraLong()));
    // Taken before the row is touched, so that the row's change already falls under the hold.
    m_PaintHold.Hold();
    UpdateRowByGuid(guid);
    const wxString verb = event.GetExtraLong() == 2 ? _("Pinging") : _("Checking");
    ShowStatus(wxString::Format(_("%s '%s' on thread #%d..."), verb, item.description, event.GetInt()), 0,
               guid);
}

// The extra long is the job type, 1 or 2, and the int the outcome code. Other types are dropped
// before the row or the actions are touched.
void ZelvanorFrame::OnJobReport(wxCommandEvent& event)
{
    const wxString guid = event.GetString();
    const long jobType = event.GetExtraLong();
    if (guid.empty() || (jobType != 1 && jobType != 2))
        return;
    m_PaintHold.Hold();
    UpdateRowByGuid(guid);
    const int type = static_cast<int>(jobType);
    // Asked once per report, and the one decision serves both command and sound; asking separately
    // could give them different answers.
    const UpdateActionGate::Decision actions =
        m_UpdateActions.Report(guid, type, event.GetInt(), ConfigManager::Instance()->GetItem(guid));
    if (actions.command)
        RunUpdateCommand(guid, type, false, actions.stateChanged);
    if (actions.sound)
        PlayUpdateSound(guid, type, false, actions.stateChanged);
    // The codes in the table are distinct, so one text at most is shown: 5 gives the succeeded,
    // updated now text with kind 6, and a code not listed, such as 7, leaves the status alone.
    for (const ReportText& report : kReportTexts)
        if (report.code == event.GetInt())
            ShowStatus(wxGetTranslation(report.text), report.kind, guid);
}

void ZelvanorFrame::OnJobsDone(wxCommandEvent& event)
{
    if (AppConfigManager::Instance()->GetLogStateDBEnabled())
        ReportHtmlLogErrors();
    // Set after the HTML logs were requested, so the event's own text is the last status this
    // handler shows.
    ShowStatus(event.GetString(), 0);
}

// Checks the state database setting itself, so a caller need not have done so. Failures go to the
// log only, without a box.
void ZelvanorFrame::ReportHtmlLogErrors()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    if (!settings->GetLogStateDBEnabled())
        return;
    LogManager* log = LogManager::Instance();
    // The request is made by the condition itself: the setting must stay on the left of the &&, or
    // a disabled log would be requested too.
    if (settings->GetHTMLContentLogEnabled() && !StateLogger::Instance()->RequestHtmlLog(1))
        log->AddLog(_("There was an error writing the HTML content log file."), LOG_LEVEL_DEFAULT,
                    LOG_MSG_TYPE_NONE);
    if (settings->GetHTMLPingLogEnabled() && !StateLogger::Instance()->RequestHtmlLog(8))
        log->AddLog(_("There was an error writing the HTML ping log file."), LOG_LEVEL_DEFAULT,
                    LOG_MSG_TYPE_NONE);
}

// The format must hold exactly one %s, for the description. The row is refreshed as well, and an
// empty GUID drops the fault silently.
void ZelvanorFrame::ReportItemFault(const wxString& guid, const wxString& format)
{
    if (guid.empty())
        return;
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    UpdateRowByGuid(guid);
    ShowStatus(wxString::Format(format, item.description), 1, guid);
}
