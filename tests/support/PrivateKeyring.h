// A real desktop keyring for tests: an unlocked gnome-keyring-daemon on the
// test program's private session bus (PrivateBus), started by the test and
// stopped again by Stop() or the destructor (and killed with the test process
// should it crash).
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

class TempDir;

class PrivateKeyring
{
public:
    // The keyring of this test process, started on first use and stopped at
    // exit, on the process's one private bus. Null, with the reason (naming
    // the program that is missing or failed), when it cannot start.
    static PrivateKeyring* Shared(std::string& why);

    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // False, with the reason, when the bus or the keyring cannot start (the
    // programs are missing, or the keyring does not come up in time).
    bool Start(std::string& why);
    // Stops the keyring. Drop every keyring client (LibSecretStore) first.
    void Stop();

private:
    std::unique_ptr<TempDir> m_dir;
    pid_t m_keyringPid = -1;
};
