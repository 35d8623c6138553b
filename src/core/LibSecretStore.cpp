/*
 * Keeps secrets in the desktop keyring through libsecret's blocking calls. Store, Lookup and
 * Remove take the same path: lock, make sure of the session bus connection, convert the texts to
 * UTF-8, then call libsecret. All three pass the same schema and the same two attributes, so
 * Lookup and Remove find the item that Store wrote. The lock is held until the keyring answers, so
 * a slow one also holds up callers on other threads.
 */
#include "LibSecretStore.h"

#include <cstring>
#include <mutex>

#include <libsecret/secret.h>

#include "AppConfigManager.h"

namespace
{
const SecretSchema* Schema()
{
    static SecretSchema schema;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // Clearing the whole struct leaves a null name in the slot after the two
                       // set here, which is how libsecret finds the end of the list.
                       std::memset(&schema, 0, sizeof(schema));
                       schema.name = "org.zelvanor.Zelvanor.Setting";
                       schema.flags = SECRET_SCHEMA_NONE;
                       schema.attributes[0].name = "application";
                       schema.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
                       schema.attributes[1].name = "key";
                       schema.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
                   });
    return &schema;
}

std::mutex g_callLock;

// Overwrites our copy of a converted secret before it is freed.
void Wipe(wxCharBuffer& buffer)
{
    if (buffer.data() != nullptr && buffer.length() > 0)
        std::memset(buffer.data(), 0, buffer.length());
}
} // namespace

LibSecretStore::LibSecretStore() = default;

LibSecretStore::~LibSecretStore()
{
    std::lock_guard<std::mutex> lock(g_callLock);
    if (m_bus != nullptr)
    {
        // libsecret lets go of its cached service proxy before we drop our reference to the
        // connection it uses.
        secret_service_disconnect();
        g_object_unref(static_cast<GDBusConnection*>(m_bus));
        m_bus = nullptr;
    }
}

// The caller must hold g_callLock, which guards m_bus. A failure leaves m_bus null, so the next
// operation tries again.
bool LibSecretStore::Connect()
{
    if (m_bus != nullptr)
        return true;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr)
    {
        g_clear_error(&error);
        return false;
    }
    // The shared session connection ends the process when the bus goes away;
    // a keyring that vanishes must not take the program with it. libsecret
    // uses this same connection while we keep our reference.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    m_bus = bus;
    return true;
}

bool LibSecretStore::Store(const wxString& name, const wxString& secret)
{
    std::lock_guard<std::mutex> lock(g_callLock);
    if (!Connect())
        return false;
    // Owned copies: a converted buffer may live only as long as its string.
    const wxCharBuffer key(name.utf8_str());
    const wxString labelText = AppConfigManager::GetAppName() + ": " + name;
    const wxCharBuffer label(labelText.utf8_str());
    wxCharBuffer value(secret.utf8_str());
    GError* error = nullptr;
    // The temporary buffer with the program's name lives until this whole expression ends, so its
    // pointer stays valid during the call.
    const gboolean ok = secret_password_store_sync(
        Schema(), SECRET_COLLECTION_DEFAULT, label.data(), value.data(), nullptr, &error, "application",
        static_cast<const char*>(AppConfigManager::GetAppName().utf8_str()), "key", key.data(), nullptr);
    // Done before the error check, so that the copy is cleared after a failure too.
    Wipe(value);
    if (error != nullptr)
    {
        g_clear_error(&error);
        return false;
    }
    return ok != FALSE;
}

SecretStore::LookupResult LibSecretStore::Lookup(const wxString& name, wxString& secret)
{
    std::lock_guard<std::mutex> lock(g_callLock);
    if (!Connect())
        return SECRET_UNAVAILABLE;
    const wxCharBuffer key(name.utf8_str());
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(
        Schema(), nullptr, &error, "application",
        static_cast<const char*>(AppConfigManager::GetAppName().utf8_str()), "key", key.data(), nullptr);
    if (error != nullptr)
    {
        g_clear_error(&error);
        if (value != nullptr)
            secret_password_free(value);
        return SECRET_UNAVAILABLE;
    }
    // No error and no value means that the keyring answered but has no such item; secret keeps
    // what it held.
    if (value == nullptr)
        return SECRET_NOT_FOUND;
    secret = wxString::FromUTF8(value);
    secret_password_free(value); // wipes the memory
    return SECRET_FOUND;
}

bool LibSecretStore::Remove(const wxString& name)
{
    std::lock_guard<std::mutex> lock(g_callLock);
    if (!Connect())
        return false;
    const wxCharBuffer key(name.utf8_str());
    GError* error = nullptr;
    // The return value is passed over: without an error, false only means that nothing matched, so
    // removing an absent name counts as success.
    secret_password_clear_sync(Schema(), nullptr, &error, "application",
                               static_cast<const char*>(AppConfigManager::GetAppName().utf8_str()), "key",
                               key.data(), nullptr);
    if (error != nullptr)
    {
        g_clear_error(&error);
        return false;
    }
    return true;
}
