#include "PrivateKeyring.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gio/gio.h>

#include "DaemonProcess.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
using Clock = std::chrono::steady_clock;

// True once the keyring owns the secret service name and has a default
// collection (the unlocked login keyring) to store into.
bool KeyringReady(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
        "ReadAlias", g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kEffectMs, nullptr, nullptr);
    if (reply == nullptr)
        return false;
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    const bool ready = path != nullptr && std::strcmp(path, "/") != 0;
    g_variant_unref(reply);
    return ready;
}
} // namespace

namespace
{
bool g_sharedTried = false;
} // namespace

bool PrivateKeyring::SharedTried()
{
    return g_sharedTried;
}

PrivateKeyring* PrivateKeyring::Shared(std::string& why)
{
    static std::unique_ptr<PrivateKeyring> shared;
    static std::string failure;
    if (!g_sharedTried)
    {
        g_sharedTried = true;
        shared = std::make_unique<PrivateKeyring>();
        if (!shared->Start(failure))
            shared.reset();
    }
    why = failure;
    return shared.get();
}

bool PrivateKeyring::NameHasOwner(const char* name)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr)
        return false;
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
    g_object_unref(bus);
    return owned != FALSE;
}

PrivateKeyring::PrivateKeyring() = default;

PrivateKeyring::~PrivateKeyring()
{
    Stop();
}

bool PrivateKeyring::Start(std::string& why)
{
    m_dir = std::make_unique<TempDir>("zvn-keyring");
    const std::string dir(m_dir->Path().utf8_str());
    for (const char* sub : {"/home", "/run", "/data", "/config", "/cache"})
        ::mkdir((dir + sub).c_str(), 0700);

    // A bus of our own with no activatable services, so that nothing but the
    // daemons started here ever runs on it.
    const std::string config = dir + "/bus.conf";
    {
        std::ofstream out(config);
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << dir
            << "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }

    int addressPipe[2];
    if (::pipe2(addressPipe, O_CLOEXEC) != 0)
    {
        why = "pipe failed";
        return false;
    }
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_busPid =
        SpawnDaemon({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address"},
                    EnvironmentWith({}, {"GNOME_KEYRING_CONTROL"}), -1, addressPipe[1], quiet, why);
    ::close(addressPipe[1]);
    if (m_busPid < 0)
    {
        ::close(addressPipe[0]);
        ::close(quiet);
        return false;
    }

    std::string address;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHelperStartMs);
    while (address.find('\n') == std::string::npos && Clock::now() < deadline)
    {
        pollfd pfd{addressPipe[0], POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(addressPipe[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        address.append(buffer, static_cast<size_t>(n));
    }
    ::close(addressPipe[0]);
    if (address.find('\n') == std::string::npos)
    {
        ::close(quiet);
        why = "dbus-daemon did not report its address";
        Stop();
        return false;
    }
    m_address = address.substr(0, address.find('\n'));

    // The keyring reads its unlock password from standard input.
    int passwordPipe[2];
    if (::pipe2(passwordPipe, O_CLOEXEC) != 0)
    {
        ::close(quiet);
        why = "pipe failed";
        Stop();
        return false;
    }
    const std::string logPath = dir + "/keyring.log";
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    m_keyringPid = SpawnDaemon({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                               EnvironmentWith({{"DBUS_SESSION_BUS_ADDRESS", m_address},
                                                {"HOME", dir + "/home"},
                                                {"XDG_RUNTIME_DIR", dir + "/run"},
                                                {"XDG_DATA_HOME", dir + "/data"},
                                                {"XDG_CONFIG_HOME", dir + "/config"},
                                                {"XDG_CACHE_HOME", dir + "/cache"}},
                                               {"GNOME_KEYRING_CONTROL"}),
                               passwordPipe[0], log, log, why);
    ::close(passwordPipe[0]);
    ::close(log);
    ::close(quiet);
    if (m_keyringPid >= 0)
    {
        const char password[] = "zvn-test-unlock";
        const ssize_t written = ::write(passwordPipe[1], password, sizeof(password) - 1);
        (void)written;
    }
    ::close(passwordPipe[1]);
    if (m_keyringPid < 0)
    {
        Stop();
        return false;
    }

    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr)
    {
        why = std::string("cannot connect to the private bus: ") + (error ? error->message : "");
        g_clear_error(&error);
        Stop();
        return false;
    }
    bool ready = false;
    const auto readyDeadline = Clock::now() + std::chrono::milliseconds(kHelperStartMs);
    while (!ready && Clock::now() < readyDeadline)
    {
        ready = KeyringReady(bus);
        if (!ready)
        {
            if (DaemonExited(m_keyringPid))
            {
                m_keyringPid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    if (!ready)
    {
        why = "gnome-keyring-daemon did not come up: " + ReadWholeFile(logPath);
        Stop();
        return false;
    }

    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    m_hadOldAddress = old != nullptr;
    m_oldAddress = old ? old : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    m_envChanged = true;
    return true;
}

void PrivateKeyring::Stop()
{
    TerminateDaemon(m_keyringPid);
    TerminateDaemon(m_busPid);
    if (m_envChanged)
    {
        if (m_hadOldAddress)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress.c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_envChanged = false;
    }
    m_dir.reset();
}
