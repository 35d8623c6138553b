#include "MateSession.h"

namespace
{
const char* const kManager = "org.gnome.SessionManager";

// No program the session must have, none of its own to start, no question
// and no saved session at a log-out.
const char* const kMateSettings = "[org/mate/session]\n"
                                  "required-components-list=@as []\n"
                                  "default-session=@as []\n"
                                  "gnome-compat-startup=@as []\n"
                                  "logout-prompt=false\n"
                                  "auto-save-session=false\n";
} // namespace

MateSession::MateSession() : RealSession("mate-session-manager", {"mate-session", "dbus-send"}) {}

bool MateSession::WriteSettings(const std::string& root, std::string& why)
{
    return WriteFile(Config(root) + "/glib-2.0/settings", "keyfile", kMateSettings, why);
}

std::vector<std::pair<std::string, std::string>> MateSession::MoreVariables(const std::string&) const
{
    // The settings from the file above, not from the user's dconf.
    return {{"GSETTINGS_BACKEND", "keyfile"}};
}

std::vector<std::string> MateSession::Command(const std::string& root) const
{
    // The session's own autostart folder alone.
    return {"mate-session", "--autostart", Config(root) + "/autostart"};
}

bool MateSession::HasClient(pid_t pid)
{
    return ListsClientOfGnomeManager(pid);
}

bool MateSession::LogOut(std::string& why)
{
    // 1: no question to the person.
    if (Call(kManager, "/org/gnome/SessionManager", "org.gnome.SessionManager.Logout", {"uint32:1"}).empty())
    {
        why = "mate-session was not asked to log out: " + Output();
        return false;
    }
    return true;
}
