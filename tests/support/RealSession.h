// A real desktop session manager for tests (XfceSession, MateSession): on a
// display and a D-Bus session of its own, a session of no programs of its
// own (the desktop's autostart entries are switched off for it) and no
// question at a log-out. Programs started with SESSION_MANAGER set to
// Address() join it; LogOut() asks it to end the session, as the desktop's
// log-out command does.
//
// The session's authority file lies where the test's XDG_RUNTIME_DIR
// points, where its clients look for it.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class TempDir;

class RealSession
{
public:
    virtual ~RealSession();
    RealSession(const RealSession&) = delete;
    RealSession& operator=(const RealSession&) = delete;

    // Starts it on the display (":N"); false, with the reason (naming what
    // is missing), when it is not up within timeoutMs.
    bool Start(const std::string& display, int timeoutMs, std::string& why);
    void Stop();

    // SESSION_MANAGER's value for its clients.
    const std::string& Address() const { return m_address; }
    // Whether a client of the session is that process (its property
    // ProcessID), as the session manager lists its clients.
    virtual bool HasClient(pid_t pid) = 0;
    // Whether the session manager still runs.
    bool Running();
    // The desktop's log-out, without a question to the person: the session
    // manager asks its clients to save for the end, and ends the session
    // unless one of them calls it off. False when it was not asked.
    virtual bool LogOut(std::string& why) = 0;
    // What the session manager printed so far.
    std::string Output() const;

protected:
    // package: what scripts/install-deps installs for it; programs: what
    // it needs of it.
    RealSession(std::string package, std::vector<std::string> programs);

    // The folders of the session under its root: the user's settings
    // (XDG_CONFIG_HOME, with its autostart folder) and the system's
    // (XDG_CONFIG_DIRS).
    static std::string Config(const std::string& root) { return root + "/config"; }
    static std::string System(const std::string& root) { return root + "/xdg"; }

    // The folder of the user's settings it reads (XDG_CONFIG_HOME, with the
    // autostart folder): Config(root) unless it says otherwise.
    virtual std::string UserConfig(const std::string& root) const { return Config(root); }
    // Whether it keeps an entry of the desktop's own autostart folder (the
    // file's name), which is switched off otherwise.
    virtual bool KeepsDesktopEntry(const std::string& name) const;
    // Whether the desktop's services are started on its bus when asked for
    // (see PrivateBus::StartDaemon).
    virtual bool ActivatesServices() const { return false; }
    // Its own settings; false with the reason.
    virtual bool WriteSettings(const std::string& root, std::string& why) = 0;
    // Writes a settings file into the folder, made as needed; false with the
    // reason.
    static bool WriteFile(const std::string& folder, const std::string& name, const std::string& text,
                          std::string& why);
    // More of its environment; a variable named here replaces the one set
    // for every session.
    virtual std::vector<std::pair<std::string, std::string>> MoreVariables(const std::string& root) const;
    // What it needs on its bus before it starts (each started through
    // StartService); false with the reason.
    virtual bool StartServices(const std::vector<std::string>& environment, int log, int timeoutMs,
                               std::string& why);
    // Its command line.
    virtual std::vector<std::string> Command(const std::string& root) const = 0;

    // A program of the session, ended with it; false with the reason.
    bool StartService(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                      int log, std::string& why);
    // The text lines of a call on the session's bus.
    std::vector<std::string> Call(const std::string& destination, const std::string& path,
                                  const std::string& method, const std::vector<std::string>& args = {});
    // A command run on the session's display and bus to its end; false,
    // with the reason, when it did not end well.
    bool Run(const std::vector<std::string>& command, std::string& why);
    // Whether the session manager of GNOME's interface
    // (org.gnome.SessionManager: GNOME's and MATE's) lists a client of that
    // process.
    bool ListsClientOfGnomeManager(pid_t pid);
    // The value in a line of such a call's reply: `kind` ("string",
    // "uint32", "object path") then the value, quoted or not; empty when
    // the line holds none of that kind.
    static std::string ValueOf(const std::string& line, const std::string& kind);

private:
    std::string m_package;
    std::vector<std::string> m_programs;
    std::unique_ptr<TempDir> m_dir;
    std::string m_display, m_bus, m_address;
    pid_t m_busPid = -1, m_sessionPid = -1;
    std::vector<pid_t> m_services;
};
