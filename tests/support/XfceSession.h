// A real XFCE session manager for tests (RealSession): xfce4-session with
// its settings service (xfconfd) on the session's bus; a failsafe session
// that starts one program that ends at once, no agents, no lock and no
// saved session. Its log-out is the desktop's log-out command
// (xfce4-session-logout --logout).
#pragma once

#include "RealSession.h"

class XfceSession : public RealSession
{
public:
    XfceSession();

    bool HasClient(pid_t pid) override;
    bool LogOut(std::string& why) override;

protected:
    bool WriteSettings(const std::string& root, std::string& why) override;
    bool StartServices(const std::vector<std::string>& environment, int log, int timeoutMs,
                       std::string& why) override;
    std::vector<std::string> Command(const std::string& root) const override;
};
