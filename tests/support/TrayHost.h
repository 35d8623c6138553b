// A real system tray for tests: trayer started on the test's display as the
// tray host, and what the desktop shows of this process's tray icons (the
// icon embedded in the host, its tool tip, where it sits on the screen) and
// of an open pop-up menu, read from the toolkit's GTK widgets. Through the
// libraries loaded with the toolkit: the build machines have no GTK headers.
// A test with a tray host must run alone: the tray belongs to the display.
#pragma once

#include <string>
#include <sys/types.h>

#include <wx/gdicmn.h>
#include <wx/string.h>

class TrayHost
{
public:
    TrayHost() = default;
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // False, with the reason, when trayer is missing or no tray appears.
    bool Start(std::string& why);
    void Stop();

    // The one icon of this process that the host has embedded.
    static bool IconEmbedded();
    static wxString IconToolTip();
    // The icon's place on the screen; empty when it is not shown.
    static wxRect IconRect();
    // Whether the display shows the icon there, so that a click there
    // reaches it: its tray host has put it on the screen.
    static bool IconOnScreen();
    // Whether a pop-up menu of this process is on the screen.
    static bool MenuShown();
    // How many menus of this process are on the screen (a submenu counts).
    static int MenusShown();
    // The screen place of the open menu's entry with this label (mnemonic
    // marked with "_", as GTK keeps it); empty when there is none.
    static wxRect MenuItemRect(const wxString& label);
    // Whether the display shows that entry of the open menu where
    // MenuItemRect() says.
    static bool MenuItemOnScreen(const wxString& label);
    // Closes the open menu as a click elsewhere would.
    static void CloseMenu();
    // Saves what the screen shows in the rectangle as <folder>/<name>.png
    // (ScreenshotDir()).
    static bool SaveScreenArea(const wxRect& area, const wxString& name);

private:
    pid_t m_pid = -1;
};
