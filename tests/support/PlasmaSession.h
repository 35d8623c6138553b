// KDE Plasma 5 for tests (RealSession): startplasma-x11 on the test's display
// with its window manager kwin_x11 (compositing off, Qt drawing in software:
// Xvfb has no OpenGL), its session manager ksmserver, plasmashell and
// xembedsniproxy, which takes the XEmbed tray icons into Plasma's tray (as
// StatusNotifierItems). The user's settings are those of the test's HOME
// (~/.config): the session starts the entries of ~/.config/autostart. No
// splash screen, no session restored. Its log-out is ksmserver's own
// (qdbus), without a question: it asks each client to save, ends them and
// ends the session, its window manager and tray with it.
#pragma once

#include <string>

#include "RealSession.h"

class PlasmaSession : public RealSession
{
public:
    PlasmaSession();

    // The program holds a connection to ksmserver's socket (ksmserver lists
    // no clients on the bus): ksmserver's end of it, as the socket table
    // shows it (ss).
    bool HasClient(pid_t pid) override;
    bool LogOut(std::string& why) override;
    // The service on the session's bus of the tray item that xembedsniproxy
    // made of an XEmbed icon with this title (the icon window's name); empty
    // while there is none.
    std::string TrayItem(const std::string& title);
    // A click on that item, as the tray's own: xembedsniproxy clicks the icon
    // where the pointer is (at the screen's point given, where the pointer
    // must be). False when it was not asked.
    bool ClickTrayItem(const std::string& item, int x, int y);

    // The user's autostart folder of the session, made as needed.
    static std::string AutostartFolder();

protected:
    std::string UserConfig(const std::string& root) const override;
    bool KeepsDesktopEntry(const std::string& name) const override;
    bool ActivatesServices() const override { return true; }
    bool WriteSettings(const std::string& root, std::string& why) override;
    std::vector<std::pair<std::string, std::string>> MoreVariables(const std::string& root) const override;
    std::vector<std::string> Command(const std::string& root) const override;
};
