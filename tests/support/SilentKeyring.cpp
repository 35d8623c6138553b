/*
 * Runs a private bus daemon and connects to it as a client that owns the secret service's name, so
 * programs on that bus reach a service that never replies. Start() goes from daemon to connection
 * to filter to name, and a failure after the daemon is up is undone through Stop(). The filter
 * runs on GDBus's thread and shares the list of calls with Calls() under a mutex. Stop() takes
 * things down in reverse but keeps the list, so the calls can still be read afterwards.
 */
#include "SilentKeyring.h"

#include <mutex>

#include <gio/gio.h>

#include "DaemonProcess.h"
#include "PrivateBus.h"
#include "TempDir.h"

namespace
{
constexpr const char* kSecretServiceName = "org.freedesktop.secrets";
} // namespace

struct SilentKeyring::Inside
{
    GDBusConnection* connection = nullptr;
    guint filter = 0;
    mutable std::mutex mutex;
    std::vector<std::string> calls;

    // On GDBus's own thread: every call to the service is recorded and
    // dropped unanswered; the rest (the bus's answers to this connection)
    // goes on.
    static GDBusMessage* Filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data)
    {
        // Outgoing messages pass too, or the RequestName call that Start() sends through this
        // connection would never leave.
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return message;
        auto* inside = static_cast<Inside*>(data);
        const char* interface = g_dbus_message_get_interface(message);
        const char* member = g_dbus_message_get_member(message);
        {
            const std::lock_guard<std::mutex> lock(inside->mutex);
            // The interface is optional in a D-Bus method call, so it may be null: a call of
            // OpenSession without one is recorded as ".OpenSession".
            inside->calls.push_back(std::string(interface != nullptr ? interface : "") + "." +
                                    (member != nullptr ? member : ""));
        }
        // A filter owns the message it is given and returns null to drop it, so it must release it
        // here. Passed on instead, an unhandled call would get an error reply from GDBus, and the
        // caller would not be left waiting.
        g_object_unref(message);
        return nullptr;
    }
};

SilentKeyring::SilentKeyring() = default;

SilentKeyring::~SilentKeyring()
{
    Stop();
}

bool SilentKeyring::Start(std::string& why)
{
    m_dir = std::make_unique<TempDir>("zvn-silent-keyring");
    m_busPid = PrivateBus::StartDaemon(std::string(m_dir->Path().utf8_str()), m_address, why);
    if (m_busPid < 0)
        return false;
    m_inside = std::make_unique<Inside>();
    GError* error = nullptr;
    m_inside->connection = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (m_inside->connection == nullptr)
    {
        why = std::string("cannot connect to the private bus: ") + (error != nullptr ? error->message : "");
        g_clear_error(&error);
        Stop();
        return false;
    }
    // Otherwise GDBus could end the test process when the bus goes away.
    g_dbus_connection_set_exit_on_close(m_inside->connection, FALSE);
    // Added before the name is requested, so that no call to the service can arrive unrecorded.
    m_inside->filter =
        g_dbus_connection_add_filter(m_inside->connection, &Inside::Filter, m_inside.get(), nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        m_inside->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", kSecretServiceName, 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    guint32 result = 0;
    if (reply != nullptr)
    {
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    // 1 means this connection now owns the name. A failed or timed-out call leaves result at 0 and
    // ends here as well.
    if (result != 1)
    {
        why = "the secret service's name could not be taken";
        Stop();
        return false;
    }
    return true;
}

void SilentKeyring::Stop()
{
    if (m_inside != nullptr && m_inside->connection != nullptr)
    {
        // Closed first: no message reaches the filter any more.
        g_dbus_connection_close_sync(m_inside->connection, nullptr, nullptr);
        g_dbus_connection_remove_filter(m_inside->connection, m_inside->filter);
        g_object_unref(m_inside->connection);
        // Makes a second Stop(), such as the destructor's after an explicit one, skip the closed
        // connection.
        m_inside->connection = nullptr;
    }
    TerminateDaemon(m_busPid);
    m_dir.reset();
}

std::vector<std::string> SilentKeyring::Calls() const
{
    if (m_inside == nullptr)
        return {};
    // The copy is made under the lock because the filter may be appending on its own thread.
    const std::lock_guard<std::mutex> lock(m_inside->mutex);
    return m_inside->calls;
}
