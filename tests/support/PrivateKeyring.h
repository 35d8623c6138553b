// A real desktop keyring for tests: a private D-Bus session bus and an
// unlocked gnome-keyring-daemon on it, both started by the test and stopped
// again by Stop() or the destructor (and killed with the test process should
// it crash). While it runs, the process's DBUS_SESSION_BUS_ADDRESS points at
// the private bus.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

class TempDir;

class PrivateKeyring
{
public:
    // The keyring of this test process, started on first use and stopped at
    // exit. Tests use this one: GIO keeps the process's session connection
    // once it was used, so a second bus in the same process is never reached.
    // Null, with the reason, when it cannot start.
    static PrivateKeyring* Shared(std::string& why);
    // Whether this process has tried to start the shared keyring (and so
    // may be bound to its bus).
    static bool SharedTried();
    // Whether a name has an owner, asked on the process's own session
    // connection, the one the program's own calls use: its reply comes after
    // the bus's earlier signal about the name, so that pumping the event loop
    // once more hands that signal on.
    static bool NameHasOwner(const char* name);

    // A private session bus listening in the folder dir, on which no
    // service is ever started on demand: its process id (with its address),
    // or -1 with the reason. Stopped with TerminateDaemon.
    static pid_t StartBus(const std::string& dir, std::string& address, std::string& why);

    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // False, with the reason, when the bus or the keyring cannot start (the
    // programs are missing, or the keyring does not come up in time).
    bool Start(std::string& why);
    // Stops both daemons and restores the environment. Drop every keyring
    // client (LibSecretStore) first.
    void Stop();

    const std::string& Address() const { return m_address; }

private:
    std::unique_ptr<TempDir> m_dir;
    pid_t m_busPid = -1;
    pid_t m_keyringPid = -1;
    std::string m_address;
    bool m_envChanged = false;
    bool m_hadOldAddress = false;
    std::string m_oldAddress;
};
