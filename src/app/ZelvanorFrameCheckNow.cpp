// Check now and ping now on the window's own threads, check all, and
// their results. The results are evaluated by the engine, which finishes
// them as scheduled checks (row, status, notice, command and sound follow
// from its events).
#include <memory>

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>

#include "ConfigManager.h"
#include "DesktopServices.h"
#include "DownloadOutcome.h"
#include "DownloadThread.h"
#include "EventPosting.h"
#include "ItemJobRules.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "PingOutcome.h"
#include "PingThread.h"
#include "RequestSetup.h"
#include "SecretRedaction.h"
#include "ZelvanorFrame.h"

namespace
{
// How one kind of result is presented: the title, the log colour and the icon of the box. The text
// is stored untranslated, since wxTRANSLATE only marks it for the catalogue; the result handlers
// translate it with wxGetTranslation when they use it. Success has icon 0 because it brings up no
// box.
struct ResultKind
{
    const char* text;
    LogLevel level;
    long icon;
};

// By the kind of the result event: 0 success, 1 warning, 2 error.
const ResultKind kDownloadKinds[] = {{wxTRANSLATE("Download success"), LOG_LEVEL_GREEN, 0},
                                     {wxTRANSLATE("Download warning"), LOG_LEVEL_YELLOW, wxICON_WARNING},
                                     {wxTRANSLATE("Download error"), LOG_LEVEL_RED, wxICON_ERROR}};
const ResultKind kPingKinds[] = {{wxTRANSLATE("Ping success"), LOG_LEVEL_GREEN, 0},
                                 {wxTRANSLATE("Ping warning"), LOG_LEVEL_YELLOW, wxICON_WARNING},
                                 {wxTRANSLATE("Ping error"), LOG_LEVEL_RED, wxICON_ERROR}};

// Picks the table entry and keeps the index in range: 1 gives the warning entry, while -1 or 3
// falls back to entry 2, the error. The parameter type accepts only tables of exactly three
// entries, which the bounds rely on.
const ResultKind& KindOf(const ResultKind (&kinds)[3], int kind)
{
    return kinds[kind < 0 || kind > 2 ? 2 : kind];
}

wxString UpdateBitYesNo(int updateCheck, int bit)
{
    return HasFlags(updateCheck, bit) ? _("yes") : _("no");
}

// A check or ping that cannot start: the red line and the box.
void ReportStartFault(wxWindow* parent, const wxString& reason, const wxString& box)
{
    LogManager::Instance()->AddLog(reason, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    ShowMessageBox(box, _("Zelvanor Error"), wxOK | wxICON_WARNING, parent);
}

// The texts of a worker that is gone or paused.
struct WorkerFaults
{
    // WorkerReady callers fill these by position in a braced list, so the order must stay: log
    // text, then box text, first for a dead thread and then for a paused one.
    wxString died, diedBox, paused, pausedBox;
};

// False, after the red line and the box, when the worker cannot take a
// request.
bool WorkerReady(wxThread* worker, wxWindow* parent, const WorkerFaults& faults)
{
    if (!worker->IsAlive())
    {
        ReportStartFault(parent, faults.died, faults.diedBox);
        return false;
    }
    if (!worker->IsRunning())
    {
        ReportStartFault(parent, faults.paused, faults.pausedBox);
        return false;
    }
    return true;
}

// Busy while the worker has or works a request, or its result for the item
// is still on its way (a worker that died sends none).
bool WorkerBusy(const WorkerThread* worker, const wxString& pendingGuid)
{
    if (worker == nullptr || worker->HasItem() || worker->IsWorking())
        return true;
    return !pendingGuid.empty() && worker->IsAlive();
}

// True, after the information box, when busy.
bool RefusedAsBusy(bool busy, const wxString& text, wxWindow* parent)
{
    if (busy)
        ShowMessageBox(text, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, parent);
    return busy;
}

void LogMissingRecord(const wxString& empty, const wxString& converted)
{
    LogManager* log = LogManager::Instance();
    log->AddLog(empty, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    log->AddLog(converted, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}
} // namespace

// ---------------------------------------------------------------------------
// Check now and check all

bool ZelvanorFrame::IsCheckNowBusy() const
{
    return WorkerBusy(m_DownloadThread, m_CheckNowGuid);
}

void ZelvanorFrame::OnCheckNow(wxCommandEvent&)
{
    if (RefusedAsBusy(IsCheckNowBusy(), _("A check is already running. Please try again later."), this))
        return;
    const long row = GetCommandRow();
    if (row >= 0)
        StartCheckNow(row);
}

void ZelvanorFrame::OnCheckAll(wxCommandEvent&)
{
    CheckAllNow();
}

// Starts a batch over the items. An empty list is tested first and ends it silently, before any
// busy box. The active flag has to be set before ContinueCheckAll, whose loop runs only while it
// is set.
void ZelvanorFrame::CheckAllNow()
{
    if (ConfigManager::Instance()->GetCount() == 0 ||
        RefusedAsBusy(IsCheckNowBusy(), _("A check is already running. Please try again later."), this))
        return;
    m_CheckAllActive = true;
    // Asked for, the batch is followed from its first check on.
    m_ListUsedAt = {};
    ContinueCheckAll(true);
}

// Moves m_CheckAllIndex to the next candidate; an index not below the item count means the batch
// is over. With five items, index 2 becomes 3 and the search for a checkable item begins there;
// from index 4 it becomes 5 and the method returns at once. On an empty list the index is 0, which
// equals the count and also ends the batch.
void ZelvanorFrame::NextCheckAllIndex(bool first)
{
    ConfigManager* items = ConfigManager::Instance();
    const size_t count = items->GetCount();
    if (count == 0)
    {
        m_CheckAllIndex = 0;
        return;
    }
    if (first)
        m_CheckAllIndex = 0;
    else if (++m_CheckAllIndex >= count)
        return;
    // Disabled items and items without a content check are passed over: the
    // chain never stops at an item it cannot check.
    m_CheckAllIndex = static_cast<uint32_t>(ItemJobRules::NextCheckAllIndex(*items, m_CheckAllIndex));
}

// Drives the batch one check at a time. A started check leaves the method, and OnCheckNowResult
// calls it again with false when the result is in; a skipped item sends no result, so the loop
// must move on by itself. Example: item 0 starts and the method returns; after its result, item 1
// is being checked by the engine and is skipped, and item 2 starts within the same call.
void ZelvanorFrame::ContinueCheckAll(bool first)
{
    NextCheckAllIndex(first);
    while (m_CheckAllActive && m_CheckAllIndex < ConfigManager::Instance()->GetCount())
    {
        const CheckStart started = StartCheckNow(static_cast<long>(m_CheckAllIndex));
        if (started == CheckStart::Started)
            return;
        // Failed means that this request could not be placed at all, for instance because the
        // thread is dead, paused or busy. Going on would repeat the same fault for each remaining
        // item.
        if (started == CheckStart::Failed)
            break;
        NextCheckAllIndex(false);
    }
    // Over: no item left, or the thread cannot check (a chain that waited
    // for a result that never comes would keep the stop commands enabled).
    m_CheckAllActive = false;
    m_CheckAllIndex = 0;
}

// Hands one item to the download thread. Started promises a later result event, Skipped means that
// only this item cannot be checked now, and Failed ends a running batch. ContinueCheckAll depends
// on that difference, so a new early return has to choose its value with care.
ZelvanorFrame::CheckStart ZelvanorFrame::StartCheckNow(long row)
{
    wxString guid;
    if (m_DownloadThread == nullptr || !GetGuidByRow(row, guid))
        return CheckStart::Failed;
    ConfigManager* items = ConfigManager::Instance();
    LogManager* log = LogManager::Instance();
    // A local copy: state changes made further down through the manager do not show in it.
    const ConfigItem item = items->GetItem(guid);
    const int updateCheck = item.update_check;
    // Needed although the batch passes over such items, because OnCheckNow can call this for
    // whichever row the user picked.
    if (IsPingOnly(updateCheck))
    {
        ReportStartFault(
            this, _("There is no type of content check setup for the item."),
            _("Error running update check: There is no type of content check setup for the item."));
        return CheckStart::Skipped;
    }
    // A pair of the engine checks the item now: a second check of the window
    // would cross its result; the pair's result comes shortly anyway.
    if (MonitoringManager::Instance()->IsActive(JOB_TYPE_CONTENT, guid))
    {
        const wxString text = wxString::Format(
            _("'%s' is being checked already; its result follows when that check ends."), item.description);
        log->AddLog(text, LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        ShowStatus(text, 0, guid);
        return CheckStart::Skipped;
    }
    log->AddLog(wxString::Format(_("Operating issued '%s' (GUID='%s', %s): header/date: %s, header/size: %s, "
                                   "content: %s (fall-back: %s)."),
                                 item.description, guid, RedactAddress(item.address),
                                 UpdateBitYesNo(updateCheck, CHECK_TYPE_HEADER_DATE),
                                 UpdateBitYesNo(updateCheck, CHECK_TYPE_HEADER_SIZE),
                                 UpdateBitYesNo(updateCheck, CHECK_TYPE_CONTENT),
                                 UpdateBitYesNo(updateCheck, CHECK_TYPE_CONTENT_FALLBACK)),
                LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    if (!WorkerReady(m_DownloadThread, this,
                     {_("The download thread died unexpectedly."),
                      _("Error running update check: The download thread died unexpectedly."),
                      _("The download thread is paused unexpectedly."),
                      _("Error running update check: The download thread is paused unexpectedly.")}))
        return CheckStart::Failed;
    // The row shows the check before the request is handed over. If the thread refuses the
    // request, the mark is cleared again below, as no result would come to end it.
    items->SetState(guid, ITEM_STATE_CHECKING);
    UpdateRowByGuid(guid);
    ShowStatus(wxString::Format(_("Checking '%s'..."), item.description), 0, guid);
    // The command and sound of this check run once, as for a scheduled one.
    m_UpdateActions.BeginJob(guid, JOB_TYPE_CONTENT);
    if (!SetupDownloadThread(m_DownloadThread, item))
    {
        items->ClearState(guid, ITEM_STATE_CHECKING);
        UpdateRowByGuid(guid);
        log->AddLog(_("The download thread is busy."), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return CheckStart::Failed;
    }
    // Stored only once the thread has accepted the request. Set earlier, a refused request would
    // leave a GUID that no result clears, and WorkerBusy would report busy for as long as the
    // thread lives.
    m_CheckNowGuid = guid;
    return CheckStart::Started;
}

void ZelvanorFrame::OnDownloadCompleted(wxCommandEvent& event)
{
    // The record taken from the event lives until this call returns. OnCheckNowResult may use the
    // plain pointer meanwhile but must not keep it. The same holds for the other result handlers,
    // which differ only in the kind they pass.
    OnCheckNowResult(TakeEventRecord<DownloadOutcome>(event).get(), 0);
}

void ZelvanorFrame::OnDownloadWarning(wxCommandEvent& event)
{
    OnCheckNowResult(TakeEventRecord<DownloadOutcome>(event).get(), 1);
}

void ZelvanorFrame::OnDownloadError(wxCommandEvent& event)
{
    OnCheckNowResult(TakeEventRecord<DownloadOutcome>(event).get(), 2);
}

// Ends a check: logs it, has the engine evaluate it, reports a warning or error and then moves a
// batch on. A null outcome is replaced by a local one without a GUID, so nothing is evaluated, yet
// the log line, the box and the next step of the batch still follow.
void ZelvanorFrame::OnCheckNowResult(DownloadOutcome* outcome, int kind)
{
    LogManager* log = LogManager::Instance();
    DownloadOutcome fields;
    fields.result_text = _("Unknown.");
    if (outcome == nullptr)
    {
        LogMissingRecord(_("Download client data is empty!"),
                         _("Download client data for item converts to empty!"));
        outcome = &fields;
    }
    else
    {
        if (m_StatusBar != nullptr)
            m_StatusBar->SetStatusText(
                wxString::Format(wxPLURAL("Downloaded %lu byte.", "Downloaded %lu bytes.",
                                          static_cast<unsigned>(outcome->content_size)),
                                 outcome->content_size),
                0);
        if ((outcome->result_code == 6 || outcome->result_code == 7) &&
            (!outcome->status_text.empty() || !outcome->result_text.empty()))
            log->AddLog(wxString::Format(_("Download error: %ld ('%s'), description: '%s'."),
                                         static_cast<long>(outcome->result_code), outcome->result_text,
                                         outcome->status_text),
                        LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    }
    // The pending GUID is cleared before the batch continues below. StartCheckNow stores the next
    // item's GUID there, and clearing it afterwards would wipe that one out.
    const wxString guid = outcome->guid;
    // A result of the thread's own start-up belongs to no check of ours.
    if (guid.empty() || guid == m_CheckNowGuid)
        m_CheckNowGuid.clear();
    if (guid.empty())
    {
        log->AddLog(_("Download client data with empty GUID!"), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    }
    else
    {
        // Only a listed item is evaluated; one removed meanwhile stays removed.
        ConfigItem item = ConfigManager::Instance()->GetItem(guid);
        if (!item.guid.empty())
            MonitoringManager::Instance()->EvaluateDownload(
                item, outcome->result_code, outcome->last_modified, outcome->content_length, outcome->content,
                outcome->raw_data.get(), outcome->content_size);
    }
    // EvaluateDownload received a bare pointer to this data, so it can be released only now. Doing
    // it ahead of the box avoids holding the download in memory while the user leaves the box
    // open.
    outcome->raw_data.reset();

    const ResultKind& kindInfo = KindOf(kDownloadKinds, kind);
    const wxString kindText = wxGetTranslation(kindInfo.text);
    const wxString address = RedactAddress(outcome->address);
    log->AddLog(wxString::Format(_("%s for '%s' (GUID='%s', identifier='%s'): %s %s"), kindText, address,
                                 guid, outcome->user_agent, outcome->result_text, outcome->status_text),
                kindInfo.level, LOG_MSG_TYPE_NONE);
    if (kind == 1 || kind == 2)
    {
        wxString text =
            wxString::Format(_("%s\nAddress:\n%s\n(GUID='%s')"), outcome->result_text, address, guid);
        // Cancel is offered only during a batch; a single check has nothing left to abort.
        long buttons = wxOK;
        if (m_CheckAllActive)
        {
            text += _("\n\nPress Cancel to abort.");
            buttons |= wxCANCEL;
        }
        // The second test accepts a cancel answer only if the button was offered. Clearing the
        // flag here is what stops the batch, since the condition at the end of the method reads it
        // again.
        if (ShowMessageBox(text, kindText, buttons | kindInfo.icon, this) == wxCANCEL && (buttons & wxCANCEL))
        {
            m_CheckAllActive = false;
            m_CheckAllIndex = 0;
        }
    }
    if (m_CheckAllActive)
        ContinueCheckAll(false);
}

// ---------------------------------------------------------------------------
// Ping now

bool ZelvanorFrame::IsPingNowBusy() const
{
    return WorkerBusy(m_PingThread, m_PingNowGuid);
}

void ZelvanorFrame::OnPingNow(wxCommandEvent&)
{
    if (RefusedAsBusy(IsPingNowBusy(), _("A ping is already running. Please try again later."), this))
        return;
    const long row = GetCommandRow();
    if (row >= 0)
        StartPingNow(row);
}

// The ping counterpart of StartCheckNow. It returns no outcome because pings are not chained: a
// fault is reported and the command is over.
void ZelvanorFrame::StartPingNow(long row)
{
    wxString guid;
    if (m_PingThread == nullptr || !GetGuidByRow(row, guid))
        return;
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    LogManager::Instance()->AddLog(wxString::Format(_("Pinging issued '%s' (GUID='%s', %s)."),
                                                    item.description, guid, RedactAddress(item.address)),
                                   LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    if (!WorkerReady(m_PingThread, this,
                     {_("The ping thread died unexpectedly."),
                      _("Error running ping: The ping thread died unexpectedly."),
                      _("The ping thread is paused unexpectedly."),
                      _("Error running ping: The ping thread is paused unexpectedly.")}))
        return;
    ShowStatus(wxString::Format(_("Pinging '%s'..."), item.description), 0, guid);
    m_UpdateActions.BeginJob(guid, JOB_TYPE_PING);
    // The GUID is remembered only if the thread took the request, as IsPingNowBusy would otherwise
    // wait for a result that is not coming.
    if (SetupPingThread(m_PingThread, item))
        m_PingNowGuid = guid;
    else
        LogManager::Instance()->AddLog(_("The ping thread is busy."), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}

void ZelvanorFrame::OnPingSuccess(wxCommandEvent& event)
{
    OnPingNowResult(TakeEventRecord<PingOutcome>(event).get(), 0);
}

void ZelvanorFrame::OnPingWarning(wxCommandEvent& event)
{
    OnPingNowResult(TakeEventRecord<PingOutcome>(event).get(), 1);
}

void ZelvanorFrame::OnPingError(wxCommandEvent& event)
{
    OnPingNowResult(TakeEventRecord<PingOutcome>(event).get(), 2);
}

// Takes a ping result through the same steps as OnCheckNowResult, but with no batch to continue. A
// null outcome is again replaced by a local one with an empty GUID, which also releases the
// pending ping.
void ZelvanorFrame::OnPingNowResult(PingOutcome* outcome, int kind)
{
    LogManager* log = LogManager::Instance();
    PingOutcome fields;
    fields.result_text = _("Unknown.");
    if (outcome == nullptr)
    {
        LogMissingRecord(_("Ping client data is empty!"), _("Ping client data for item converts to empty!"));
        outcome = &fields;
    }
    const wxString guid = outcome->guid;
    // An empty GUID clears the mark as well, because such a result cannot be matched to an item
    // and the command would otherwise stay busy. A result for a different item leaves the mark
    // alone.
    if (guid.empty() || guid == m_PingNowGuid)
        m_PingNowGuid.clear();
    if (guid.empty())
    {
        log->AddLog(_("Ping client data with empty GUID!"), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    }
    else
    {
        // The item is looked up again, as it may have been removed while the ping was under way;
        // the empty GUID then keeps it from being evaluated.
        ConfigItem item = ConfigManager::Instance()->GetItem(guid);
        if (!item.guid.empty())
            MonitoringManager::Instance()->EvaluatePing(
                item, outcome->result_code, static_cast<uint32_t>(outcome->response_us), outcome->ip);
    }

    const ResultKind& kindInfo = KindOf(kPingKinds, kind);
    const wxString kindText = wxGetTranslation(kindInfo.text);
    const wxString host = RedactAddress(outcome->host);
    log->AddLog(wxString::Format(_("%s for '%s' (GUID='%s'): %s %s"), kindText, host, guid,
                                 outcome->result_text, outcome->log_text),
                kindInfo.level, LOG_MSG_TYPE_NONE);
    // Success ends with the log line above; only warnings and errors interrupt the user with a
    // box.
    if (kind == 1 || kind == 2)
        ShowMessageBox(wxString::Format(_("%s\nAddress:\n%s\n(GUID='%s')"), QuoteInBox(outcome->result_text),
                                        QuoteInBox(host), guid),
                       kindText, wxOK | kindInfo.icon, this);
}
