/*
 * Runs the clean-up as a chain in which each step can end the rest. The source of the moment is
 * passed in, with the dialog as the default, so the flow does not depend on how the user is asked.
 * Database failures travel up as text in error and end in the log, while a declined question or a
 * cancelled dialog ends the flow without a message.
 */
#include "HistoryCleanUp.h"

#include <wx/busyinfo.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "DateTimeSelectDlg.h"
#include "DesktopServices.h"
#include "LogManager.h"
#include "StateDB.h"

namespace
{
bool AskWithDialog(wxWindow* parent, wxDateTime& until)
{
    DateTimeSelectDlg dialog(parent);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    until = dialog.GetDateTime();
    return true;
}

// The multi-line statistics, or false with the database's reason.
bool ReadStatistics(wxString& text, wxString& error)
{
    // Held until the reason is copied, so that no other thread's failure can replace it in
    // between. It ends with this function and is not held while a message box waits for the user.
    StateDB::Lock db;
    if (db->GetStatistics(text, true))
        return true;
    error = db->GetLastError();
    return false;
}
} // namespace

bool DeleteHistoryUntil(const wxDateTime& until, wxString& error)
{
    if (!until.IsValid())
        return false;
    StateDB::Lock lock;
    StateDB& db = *lock;
    // Both tables or neither: a failure of the second delete must not leave
    // the history half cleaned.
    StateDB::Batch batch(db);
    // The tests stop at the first failure. The reason is copied before the batch's destructor
    // rolls back on return. The batch takes the same mutex as the lock above, which works because
    // that mutex is recursive.
    if (!batch.IsActive() || !db.DeleteEntriesUntil(until) || !batch.Commit())
    {
        error = db.GetLastError();
        return false;
    }
    return true;
}

void CleanUpStateDatabase(wxWindow* parent)
{
    CleanUpStateDatabase(parent, AskWithDialog);
}

void CleanUpStateDatabase(wxWindow* parent, const CleanUpMomentSource& askMoment)
{
    LogManager* log = LogManager::Instance();
    wxString before, error;
    if (!ReadStatistics(before, error))
    {
        log->AddLog(error, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return;
    }
    // No is the default button, so a hasty Enter deletes nothing.
    const int answer = ShowMessageBox(
        wxString::Format(
            _("Statistics of the database:\n%s\nDo you want to clean-up old and obsolete items?"), before),
        _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, parent);
    if (answer != wxYES)
        return;

    wxDateTime until;
    if (!askMoment(parent, until))
        return;
    if (!until.IsValid())
    {
        log->AddLog(_("Unable to retrieve valid date/time from user."), LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        return;
    }

    // The inner block closes the notice and enables the windows again before anything is logged or
    // shown. The disabler comes first, so that it does not disable the notice opened after it.
    bool deleted = false;
    {
        wxWindowDisabler disableAll;
        wxBusyInfo busy(_("Cleaning up database.\nPlease wait..."), parent);
        deleted = DeleteHistoryUntil(until, error);
    }
    if (!deleted)
    {
        log->AddLog(error, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return;
    }

    // The deletion is already committed here; a failure from now on costs only the comparison.
    wxString after;
    if (!ReadStatistics(after, error))
    {
        log->AddLog(error, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return;
    }
    ShowMessageBox(
        wxString::Format(_("Statistics of the database before clean-up:\n%s\n...and after clean-up:\n%s"),
                         before, after),
        _("Zelvanor Information"), wxOK | wxICON_INFORMATION, parent);
}
