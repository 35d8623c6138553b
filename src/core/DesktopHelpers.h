// Small links between the program and the desktop: the default or configured
// web browser, the stay-on-top style of a window and the window it belongs
// to, the system's network interfaces and the rebuilding of a text view with
// another wrap mode.
#pragma once

#include <wx/arrstr.h>
#include <wx/defs.h>
#include <wx/string.h>

class wxSizer;
class wxTextCtrl;
class wxTopLevelWindow;
class wxWindow;

// The desktop's default browser when "/Commands/DefaultBrowser" is on,
// otherwise the tool named by "/Commands/Browser" with the address as its last
// argument. True when a browser was started.
bool OpenInBrowser(const wxString& address);

// A link clicked in a window: opened in the desktop's default browser; where
// none could be started, a yellow log line says so. True when one started.
bool OpenLinkInBrowser(const wxString& address);

// Switches the window's stay-on-top style (shown windows only) and logs it.
void SetStayOnTop(wxTopLevelWindow* window, bool on);

// Makes a window made without a parent belong to the owner, as a dialog
// made with the owner as its parent does: the desktop keeps it above the
// owner, and the owner's modal dialogs in front of it. Null: no owner.
void SetOwnerWindow(wxTopLevelWindow* window, wxTopLevelWindow* owner);

// Element i holds the name of the interface with index i; indexes without an
// interface hold empty strings.
bool GetNetworkInterfaces(wxArrayString& interfaces);

// Replaces a read-only multi-line text view by one with another wrap mode:
// 1 character, 2 word, 3 best, anything else no wrapping. On success ctrl
// points to the new control.
void RecreateTextCtrl(wxWindow* parent, wxSizer* sizer, wxTextCtrl*& ctrl, wxWindowID id,
                      const wxString& name, int wrapMode);

// The style RecreateTextCtrl gives a view for a wrap mode.
long TextCtrlStyleForWrapMode(int wrapMode);
