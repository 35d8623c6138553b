// A real GNOME session manager for tests (RealSession): gnome-session 43 on
// its built-in session management, with a session of its own whose one
// required component is the window manager (openbox, which joins the
// session and ends with it), no question at a log-out, and a system bus of
// its own (no logind, no systemd: gnome-session only warns without them).
// Its autostart starts each entry with DESKTOP_AUTOSTART_ID set. A log-out
// that goes ahead asks each client twice (its query, then its end),
// completes each save and then ends the session, the window manager with
// it. Its log-out is the desktop's command, without a question.
#pragma once

#include "RealSession.h"

class GnomeSession : public RealSession
{
public:
    GnomeSession();

    bool HasClient(pid_t pid) override;
    bool LogOut(std::string& why) override;

protected:
    bool WriteSettings(const std::string& root, std::string& why) override;
    std::vector<std::pair<std::string, std::string>> MoreVariables(const std::string& root) const override;
    bool StartServices(const std::vector<std::string>& environment, int log, int timeoutMs,
                       std::string& why) override;
    std::vector<std::string> Command(const std::string& root) const override;

private:
    static std::string SystemBusSocket(const std::string& root) { return root + "/system-bus"; }
    std::string m_root;
};
