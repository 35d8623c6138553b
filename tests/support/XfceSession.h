// A real XFCE session manager for tests: xfce4-session on a display and a
// D-Bus session of its own, with its settings service (xfconfd) on that bus,
// a session of no programs of its own (the desktop's autostart entries are
// switched off for it) and no question at a log-out. Programs started with
// SESSION_MANAGER set to Address() join it; LogOut() asks it to end the
// session, as the desktop's log-out command does.
//
// The session's authority file lies where the test's XDG_RUNTIME_DIR
// points, where its clients look for it.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class TempDir;

class XfceSession
{
public:
    XfceSession();
    ~XfceSession();
    XfceSession(const XfceSession&) = delete;
    XfceSession& operator=(const XfceSession&) = delete;

    // Starts it on the display (":N"); false, with the reason (naming what
    // is missing), when it is not up within timeoutMs.
    bool Start(const std::string& display, int timeoutMs, std::string& why);
    void Stop();

    // SESSION_MANAGER's value for its clients.
    const std::string& Address() const { return m_address; }
    // Whether a client of the session has a program (its property
    // Program) whose name ends in `name`, as xfce4-session lists them.
    bool HasClient(const std::string& name);
    // Whether xfce4-session still runs.
    bool Running();
    // The desktop's log-out command (xfce4-session-logout --logout): the
    // session manager asks its clients to save for the end, and ends the
    // session unless one of them calls it off. False when the command did
    // not run to its end.
    bool LogOut(std::string& why);
    // What xfce4-session printed so far.
    std::string Output() const;

private:
    // The text lines of a call of xfce4-session's on its bus.
    std::vector<std::string> Call(const std::string& path, const std::string& method,
                                  const std::vector<std::string>& args = {});

    std::unique_ptr<TempDir> m_dir;
    std::string m_display, m_bus, m_address;
    pid_t m_busPid = -1, m_settingsPid = -1, m_sessionPid = -1;
};
