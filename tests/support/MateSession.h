// A real MATE session manager for tests (RealSession): mate-session with
// none of the desktop's required programs (window manager, panel, file
// manager), its settings read from a file of its own, and no question at a
// log-out. A log-out that goes ahead asks each client twice (its query,
// then its end), completes each save and then ends the session. Its log-out
// is the desktop's (org.gnome.SessionManager.Logout, without asking).
#pragma once

#include "RealSession.h"

class MateSession : public RealSession
{
public:
    MateSession();

    bool HasClient(pid_t pid) override;
    bool LogOut(std::string& why) override;

protected:
    bool WriteSettings(const std::string& root, std::string& why) override;
    std::vector<std::pair<std::string, std::string>> MoreVariables(const std::string& root) const override;
    std::vector<std::string> Command(const std::string& root) const override;
};
