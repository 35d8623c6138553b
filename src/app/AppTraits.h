// The toolkit's traits of the program: as the toolkit's own, but the
// desktop's name is read from the environment. The toolkit, built to ask
// the desktop's session manager for it, otherwise opens a connection to the
// session manager of its own on the GUI thread, and waits for its answer
// without any bound, the first time anything wants the name: the about
// box's and the log window's library versions (through the toolkit's
// platform information), its MIME types and its browser start among them.
// A session manager that does not answer then froze the program for good.
#pragma once

#include <wx/apptrait.h>
#include <wx/string.h>

class AppTraits : public wxGUIAppTraits
{
public:
    // "GNOME", "KDE" (the two names the toolkit acts on), another desktop's
    // own name, or empty; never from the session manager.
    wxString GetDesktopEnvironment() const override;
};

// The desktop's name as the toolkit knows them from the desktops' own list
// of names (XDG_CURRENT_DESKTOP, "ubuntu:GNOME"): "GNOME" or "KDE" where one
// of them is listed, else the first name; empty for none.
wxString DesktopEnvironmentName(const wxString& currentDesktops);
