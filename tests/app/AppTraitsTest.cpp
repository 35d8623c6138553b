// The toolkit's traits of the program name the desktop from the desktops'
// own list in the environment, and never ask the session manager: one that
// takes the connection and never answers is not even reached. (The
// toolkit's own traits asked it on the GUI thread, without end, the first
// time anything wanted the desktop's name.)
#include <gtest/gtest.h>
#include <wx/sysopt.h>
#include <wx/utils.h>

#include "AppTraits.h"
#include "MuteSessionManager.h"
#include "SystemLocale.h"
#include "TestSessionManager.h"
#include "WxPrinters.h"

TEST(AppTraits, TheDesktopIsNamedFromTheEnvironmentNeverByTheSessionManager)
{
    const struct
    {
        const char* desktops; // XDG_CURRENT_DESKTOP
        const char* name;
    } cases[] = {
        {"", ""},
        {"GNOME", "GNOME"},
        {"ubuntu:GNOME", "GNOME"},          // a distribution's session first
        {"GNOME-Flashback:GNOME", "GNOME"}, // a GNOME of another shell
        {"gnome", "GNOME"},                 // as some display managers write it
        {"KDE", "KDE"},
        {"XFCE", "XFCE"}, // the toolkit acts on GNOME and KDE alone
        {"MATE", "MATE"},
        {"X-Cinnamon", "X-Cinnamon"},
        {"Unity:Unity7:ubuntu", "Unity"},
        {"::KDE", "KDE"}, // empty names skipped
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString(c.name), DesktopEnvironmentName(c.desktops)) << c.desktops;

    MuteSessionManager mute(MuteSessionManager::Answer::None, MuteSessionManager::Place::LocalSocket);
    ASSERT_FALSE(mute.Address().empty()) << "the socket did not listen";
    const SessionManagerVariable variable(mute.Address());
    const ScopedEnv desktops("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    AppTraits traits;
    EXPECT_EQ("GNOME", traits.GetDesktopEnvironment());
    // The toolkit's own option, as the toolkit reads it, first.
    wxSystemOptions::SetOption("gtk.desktop", "KDE");
    EXPECT_EQ("KDE", traits.GetDesktopEnvironment());
    wxSystemOptions::SetOption("gtk.desktop", "");
    {
        const ScopedEnv none("XDG_CURRENT_DESKTOP", "");
        EXPECT_EQ("", traits.GetDesktopEnvironment());
    }
    EXPECT_EQ(0, mute.Connections()) << "the session manager was asked";
}
