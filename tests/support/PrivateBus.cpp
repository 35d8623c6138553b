/*
 * Starts a dbus-daemon on a configuration written for it and learns its address through a pipe.
 * StartDaemon does only that and leaves the environment alone, so it also serves for additional
 * buses; Start adds a temporary folder and points the process's session address at the new bus.
 * That has to happen before the process first uses its session connection through GIO, which then
 * stays with the address it found. Stop undoes both once the daemon has ended.
 */
#include "PrivateBus.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <unistd.h>

#include <gio/gio.h>

#include "DaemonProcess.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
using Clock = std::chrono::steady_clock;

// The daemon prints its address as soon as it listens.
constexpr std::chrono::milliseconds kAddressWithin(kHelperStartMs);

// Set before the attempt and never cleared, so it stays true after a failed start as well. It is
// kept outside Shared so that SharedTried can read it without starting a bus.
bool g_sharedTried = false;
} // namespace

bool PrivateBus::SharedTried()
{
    return g_sharedTried;
}

PrivateBus* PrivateBus::Shared(std::string& why)
{
    static std::unique_ptr<PrivateBus> shared;
    static std::string failure;
    if (!g_sharedTried)
    {
        g_sharedTried = true;
        // The constructor is private, so std::make_unique could not call it.
        shared.reset(new PrivateBus());
        if (!shared->Start(failure))
            shared.reset();
    }
    // A failed start is not repeated: later calls return null with the same stored reason.
    why = failure;
    return shared.get();
}

// False also stands for no session connection and for no reply within kEffectMs.
bool PrivateBus::NameHasOwner(const char* name)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr)
        return false;
    // GLib writes a gboolean, which is as wide as an int; a C++ bool would be too small for it.
    gboolean owned = FALSE;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kEffectMs, nullptr, nullptr);
    if (reply != nullptr)
    {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    // Gives back only the reference taken here; the session connection is shared within the
    // process.
    g_object_unref(bus);
    return owned != FALSE;
}

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    Stop();
}

// The daemon makes its socket in dir, so the folder has to last as long as the daemon runs.
pid_t PrivateBus::StartDaemon(const std::string& dir, std::string& address, std::string& why, bool activating)
{
    // A bus of our own with no activatable services (unless asked for), so
    // that nothing but the daemons the tests start ever runs on it, and with the limit of a
    // desktop's session bus on the answers one connection may await (the
    // daemon's own default is 128) unless the test names another.
    const char* replies = std::getenv(kMaxRepliesVariable);
    const std::string config = dir + "/bus.conf";
    {
        // The inner block closes the stream, so that the file is complete on disk before the
        // daemon reads it.
        std::ofstream out(config);
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << dir
            << "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
            << (activating ? "<standard_session_servicedirs/>" : "")
            << "<limit name=\"max_replies_per_connection\">" << (replies != nullptr ? replies : "50000")
            << "</limit></busconfig>\n";
    }

    int addressPipe[2];
    if (::pipe2(addressPipe, O_CLOEXEC) != 0)
    {
        why = "pipe failed";
        return -1;
    }
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // With --nofork the process started here is the daemon itself, so the id returned is the one
    // to terminate.
    pid_t pid =
        SpawnDaemon({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address"},
                    EnvironmentWith({}, {"GNOME_KEYRING_CONTROL"}), -1, addressPipe[1], quiet, why);
    ::close(addressPipe[1]);
    ::close(quiet);
    if (pid < 0)
    {
        ::close(addressPipe[0]);
        why = "the private session bus cannot start: " + why + " (scripts/install-deps installs dbus)";
        return -1;
    }

    std::string printed;
    const auto deadline = Clock::now() + kAddressWithin;
    // The address may arrive in pieces; only the newline shows that it is whole.
    while (printed.find('\n') == std::string::npos && Clock::now() < deadline)
    {
        pollfd pfd{addressPipe[0], POLLIN, 0};
        // Waits at most 100 ms at a time so that the deadline is looked at again; a time-out and
        // an interrupted call both go round once more.
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(addressPipe[0], buffer, sizeof(buffer));
        // This process closed its copy of the writing end above, so a daemon that dies early gives
        // an end of file here instead of using up the whole wait.
        if (n <= 0)
            break;
        printed.append(buffer, static_cast<size_t>(n));
    }
    ::close(addressPipe[0]);
    if (printed.find('\n') == std::string::npos)
    {
        why = "the private session bus cannot start: dbus-daemon did not report its address";
        // The daemon may still be running without having reported, and the caller gets no id to
        // stop it with.
        TerminateDaemon(pid);
        return -1;
    }
    address = printed.substr(0, printed.find('\n'));
    return pid;
}

bool PrivateBus::Start(std::string& why)
{
    m_dir = std::make_unique<TempDir>("zvn-bus");
    m_pid = StartDaemon(std::string(m_dir->Path().utf8_str()), m_address, why);
    if (m_pid < 0)
    {
        m_dir.reset();
        return false;
    }

    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Remembers whether the variable was there at all, since Stop must remove it again rather than
    // set it to an empty text.
    m_hadOldAddress = old != nullptr;
    m_oldAddress = old ? old : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    m_envChanged = true;
    return true;
}

void PrivateBus::Stop()
{
    // The daemon goes first, as its socket and configuration are in the folder removed at the end.
    TerminateDaemon(m_pid);
    if (m_envChanged)
    {
        if (m_hadOldAddress)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress.c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Keeps a second call from putting the old address back over a later change.
        m_envChanged = false;
    }
    m_dir.reset();
}
