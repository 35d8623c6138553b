// The clean-up of old history: the last step of the main window's clean-up
// command. It shows the history's statistics, asks whether to clean up, asks
// for the moment up to which rows go, deletes the content-check and ping rows
// up to and including that moment in one transaction behind a busy notice,
// and shows the statistics before and after. GUI thread; it talks to the
// database directly, not through the state logger.
#pragma once

#include <functional>

class wxDateTime;
class wxString;
class wxWindow;

// Asks the user for the moment: false when the user cancelled, else true with
// the moment (which may be invalid when none could be taken).
using CleanUpMomentSource = std::function<bool(wxWindow* parent, wxDateTime& until)>;

// The whole flow with DateTimeSelectDlg asking for the moment; message boxes
// go through DesktopServices.
void CleanUpStateDatabase(wxWindow* parent);
// The same with another way of asking for the moment.
void CleanUpStateDatabase(wxWindow* parent, const CleanUpMomentSource& askMoment);

// Deletes every content-check and ping row stamped up to and including the
// moment, all in one transaction: on failure nothing is deleted and the
// database's reason is in error. Item rows stay.
bool DeleteHistoryUntil(const wxDateTime& until, wxString& error);
