// A private D-Bus session bus for tests, started by the test program on first
// use and stopped at its exit (and killed with the test process should it
// crash): the notification tests need it alone, the keyring tests start their
// keyring on it (PrivateKeyring). While it runs, the process's
// DBUS_SESSION_BUS_ADDRESS points at it.
//
//   std::string why;
//   PrivateBus* bus = PrivateBus::Shared(why);
//   ASSERT_NE(nullptr, bus) << why;
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

class TempDir;

class PrivateBus
{
public:
    // The bus of this test process. One for the whole process: GIO keeps the
    // process's session connection once it was used, so a second bus in the
    // same process is never reached. Null, with the reason (naming the
    // program that is missing or failed), when it cannot start.
    static PrivateBus* Shared(std::string& why);
    // Whether this process has tried to start it (and so may be bound to it).
    static bool SharedTried();
    // Whether a name has an owner, asked on the process's own session
    // connection, the one the program's own calls use: its reply comes after
    // the bus's earlier signal about the name, so that pumping the event loop
    // once more hands that signal on.
    static bool NameHasOwner(const char* name);

    // A bus of its own besides the shared one, listening in the folder dir:
    // its process id (with its address), or -1 with the reason. Stopped with
    // TerminateDaemon.
    // activating: the desktop's services are started on it when asked for,
    // from the standard folders, as on a desktop's own session bus.
    static pid_t StartDaemon(const std::string& dir, std::string& address, std::string& why,
                             bool activating = false);

    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& Address() const { return m_address; }

    // When set, the number of answers one connection may await on the bus
    // (a desktop's session bus allows 50,000, the daemon's own default 128).
    static constexpr const char* kMaxRepliesVariable = "ZVN_PRIVATE_BUS_MAX_REPLIES";

private:
    PrivateBus();
    bool Start(std::string& why);
    void Stop();

    std::unique_ptr<TempDir> m_dir;
    pid_t m_pid = -1;
    std::string m_address;
    bool m_envChanged = false;
    bool m_hadOldAddress = false;
    std::string m_oldAddress;
};
