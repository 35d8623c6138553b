/*
 * Runs gnome-keyring-daemon on the shared private bus, with its home and XDG folders inside a
 * temporary folder, and waits until it has a collection to store into. Start needs the bus first,
 * then hands over the unlock password through a pipe and asks for the default collection until it
 * is there, the daemon ends or the time runs out. Once the folder exists, each failure goes
 * through Stop, which ends the daemon and removes the folder. The bus is left running, since
 * PrivateBus owns it.
 */
#include "PrivateKeyring.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gio/gio.h>

#include "DaemonProcess.h"
#include "PrivateBus.h"
#include "TempDir.h"
#include "TestLimits.h"

namespace
{
using Clock = std::chrono::steady_clock;

// True once the keyring owns the secret service name and has a default
// collection (the unlocked login keyring) to store into.
bool KeyringReady(GDBusConnection* bus)
{
    // With no auto-start, asking cannot itself bring up a service by that name. While the name has
    // no owner the call fails, which counts as not ready yet.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
        "ReadAlias", g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kEffectMs, nullptr, nullptr);
    if (reply == nullptr)
        return false;
    const gchar* path = nullptr;
    // The & borrows the text from the reply, so path must be compared before the reply is
    // released.
    g_variant_get(reply, "(&o)", &path);
    // The service answers "/" for an alias without a collection; a path such as
    // /org/freedesktop/secrets/collection/login means ready.
    const bool ready = path != nullptr && std::strcmp(path, "/") != 0;
    g_variant_unref(reply);
    return ready;
}
} // namespace

PrivateKeyring* PrivateKeyring::Shared(std::string& why)
{
    static bool tried = false;
    static std::unique_ptr<PrivateKeyring> shared;
    static std::string failure;
    if (!tried)
    {
        // Set before the attempt, so that a keyring that failed once is not started again for each
        // test; later calls get the stored reason.
        tried = true;
        shared = std::make_unique<PrivateKeyring>();
        if (!shared->Start(failure))
            shared.reset();
    }
    why = failure;
    return shared.get();
}

PrivateKeyring::PrivateKeyring() = default;

PrivateKeyring::~PrivateKeyring()
{
    Stop();
}

bool PrivateKeyring::Start(std::string& why)
{
    // When the bus is missing, the reason passed on is the bus's own.
    PrivateBus* bus = PrivateBus::Shared(why);
    if (bus == nullptr)
        return false;
    const std::string address = bus->Address();
    m_dir = std::make_unique<TempDir>("zvn-keyring");
    const std::string dir(m_dir->Path().utf8_str());
    // Made before the start, because the daemon's variables below name them.
    for (const char* sub : {"/home", "/run", "/data", "/config", "/cache"})
        ::mkdir((dir + sub).c_str(), 0700);

    // The keyring reads its unlock password from standard input.
    int passwordPipe[2];
    if (::pipe2(passwordPipe, O_CLOEXEC) != 0)
    {
        why = "pipe failed";
        Stop();
        return false;
    }
    const std::string logPath = dir + "/keyring.log";
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // In the foreground the daemon keeps the process id returned here, which DaemonExited and Stop
    // rely on. Both its outputs go to the log, for the message of a failed start.
    m_keyringPid = SpawnDaemon({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                               EnvironmentWith({{"DBUS_SESSION_BUS_ADDRESS", address},
                                                {"HOME", dir + "/home"},
                                                {"XDG_RUNTIME_DIR", dir + "/run"},
                                                {"XDG_DATA_HOME", dir + "/data"},
                                                {"XDG_CONFIG_HOME", dir + "/config"},
                                                {"XDG_CACHE_HOME", dir + "/cache"}},
                                               {"GNOME_KEYRING_CONTROL"}),
                               passwordPipe[0], log, log, why);
    ::close(passwordPipe[0]);
    ::close(log);
    if (m_keyringPid >= 0)
    {
        const char password[] = "zvn-test-unlock";
        // The size less one leaves out the closing zero byte, which would otherwise become part of
        // the password. The few bytes fit in the pipe's buffer, so this does not wait for the
        // daemon to read; closing the writing end afterwards marks the end of the password.
        const ssize_t written = ::write(passwordPipe[1], password, sizeof(password) - 1);
        (void)written;
    }
    ::close(passwordPipe[1]);
    if (m_keyringPid < 0)
    {
        why = "the private keyring cannot start: " + why + " (scripts/install-deps installs gnome-keyring)";
        Stop();
        return false;
    }

    GError* error = nullptr;
    // A connection of its own, not the one GIO keeps for the process, so that waiting for the
    // keyring does not create that one as a side effect.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection == nullptr)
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
        ready = KeyringReady(connection);
        if (!ready)
        {
            // A daemon that has ended will not become ready, so the rest of the time is not waited
            // out.
            if (DaemonExited(m_keyringPid))
            {
                // Forgets the id of the ended process, which the system may give to another one,
                // before Stop would use it.
                m_keyringPid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The connection served only for the waiting and is closed on success and failure alike.
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    if (!ready)
    {
        // The log has to be read before Stop, which removes the folder it is in.
        why = "gnome-keyring-daemon did not come up: " + ReadWholeFile(logPath);
        Stop();
        return false;
    }
    return true;
}

void PrivateKeyring::Stop()
{
    // The daemon is ended before the folder that holds its data and log goes.
    TerminateDaemon(m_keyringPid);
    m_dir.reset();
}
