// A real desktop keyring for tests: a private D-Bus session bus and an
// unlocked gnome-keyring-daemon on it, both started by the test and stopped
// again by Stop() or the destructor. While it runs, the process's
// DBUS_SESSION_BUS_ADDRESS points at the private bus.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

class TempDir;

class PrivateKeyring
{
public:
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
