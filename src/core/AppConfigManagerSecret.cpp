// The proxy password: kept in the desktop keyring, never written to the
// settings file. A plain value that an older settings file still holds is
// read until a password is stored; then it leaves the file and the file's
// ".old" copy.
#include <wx/fileconf.h>

#include "AppConfigManager.h"
#include "CachedFileConfig.h"
#include "CrcMarker.h"
#include "FileText.h"
#include "KeyringQueue.h"
#include "ProxyPasswordLookup.h"
#include "SecretStore.h"

namespace K = SettingKeys;

namespace
{
// The text without the "ProxyPassword" lines of group "Misc"; true when one
// was dropped. Line ends are kept as they are.
bool DropPlainPassword(const wxString& text, wxString& result)
{
    const wxString key = wxString(K::ProxyPassword).AfterLast('/');
    const wxString group = wxString(K::ProxyPassword).BeforeLast('/').AfterFirst('/');
    bool dropped = false;
    wxString current;
    size_t start = 0;
    result.clear();
    while (start < text.length())
    {
        size_t end = text.find('\n', start);
        end = (end == wxString::npos) ? text.length() : end + 1;
        const wxString line = text.substr(start, end - start);
        wxString trimmed = line;
        trimmed.Trim(false).Trim(true);
        if (trimmed.StartsWith("["))
        {
            current = trimmed.AfterFirst('[').BeforeLast(']');
        }
        else if (current == group && trimmed.Contains("="))
        {
            wxString name = trimmed.BeforeFirst('=');
            name.Trim(true);
            if (name == key)
            {
                dropped = true;
                start = end;
                continue;
            }
        }
        result += line;
        start = end;
    }
    return dropped;
}

// Rewrites a settings file copy without the plain password. A matching
// checksum marker is renewed for the new text; a missing or mismatching one
// stays as it was.
void ScrubFile(const wxString& path)
{
    if (!FileText::Exists(path))
        return;
    wxString text;
    if (!FileText::Read(path, text))
        return;
    bool markerOk = false;
    const bool hasMarker = VerifyCrcMarker(path, CRC_MARKER_INI, markerOk);
    const size_t markerPos = text.find("[CRC]");
    wxString covered =
        (hasMarker && markerOk && markerPos != wxString::npos) ? text.substr(0, markerPos) : text;
    wxString scrubbed;
    if (!DropPlainPassword(covered, scrubbed))
        return;
    if (hasMarker && markerOk)
        scrubbed = AppendCrcMarker(scrubbed, CRC_MARKER_INI);
    FileText::WriteAtomicUtf8(path, scrubbed);
}
} // namespace

void AppConfigManager::SetSecretStore(std::shared_ptr<SecretStore> store)
{
    wxMutexLocker lock(m_mutex);
    m_secretStore = std::move(store);
    m_proxyPasswordLookup.reset();
}

std::shared_ptr<SecretStore> AppConfigManager::KeyringStore()
{
    wxMutexLocker lock(m_mutex);
    return m_secretStore ? m_secretStore : SecretStore::GetDefault();
}

std::shared_ptr<ProxyPasswordLookup> AppConfigManager::ProxyPassword()
{
    std::shared_ptr<SecretStore> store = KeyringStore();
    wxMutexLocker lock(m_mutex);
    if (!m_proxyPasswordLookup)
        m_proxyPasswordLookup = ProxyPasswordLookup::Create(std::move(store));
    return m_proxyPasswordLookup;
}

bool AppConfigManager::NeedsProxyPassword()
{
    wxString proxy = GetProxy();
    proxy.Trim(true).Trim(false);
    return !proxy.empty() && !GetProxyUserName().empty();
}

wxString AppConfigManager::PlainProxyPassword()
{
    // A missing key is not recorded, so that the file never gains a
    // password line of its own accord.
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || !m_config->HasEntry(K::ProxyPassword))
        return wxString();
    wxString value;
    m_config->Read(K::ProxyPassword, &value);
    return value;
}

wxString AppConfigManager::GetProxyPassword(const std::function<bool()>& abandon)
{
    {
        wxMutexLocker lock(m_mutex);
        if (m_config == nullptr)
            return wxString();
    }
    // Outside the store's lock: the keyring may take a while (or prompt to
    // unlock), and other threads must not wait for it.
    wxString secret;
    if (ProxyPassword()->Wait(secret, abandon))
        return secret;
    return PlainProxyPassword();
}

void AppConfigManager::WhenProxyPasswordKnown(std::function<void(const wxString& password)> done, bool ask)
{
    {
        wxMutexLocker lock(m_mutex);
        if (m_config == nullptr)
        {
            done(wxString());
            return;
        }
    }
    const std::shared_ptr<ProxyPasswordLookup> lookup = ProxyPassword();
    const wxString plain = PlainProxyPassword();
    bool found = false;
    wxString secret;
    if (!ask && !lookup->Known(found, secret))
    {
        done(plain);
        return;
    }
    lookup->WhenAnswered([done, plain](bool inKeyring, const wxString& password)
                         { done(inKeyring ? password : plain); });
}

bool AppConfigManager::SetProxyPassword(const wxString& password)
{
    {
        wxMutexLocker lock(m_mutex);
        if (m_config == nullptr)
            return false;
    }
    const std::shared_ptr<SecretStore> store = KeyringStore();
    if (!store)
        return false;
    const bool stored =
        password.empty() ? store->Remove(K::ProxyPassword) : store->Store(K::ProxyPassword, password);
    if (!stored)
        return false; // nothing is written in plain text instead
    ProxyPassword()->Stored(password);
    RemovePlainProxyPassword();
    return true;
}

void AppConfigManager::StoreProxyPassword(const wxString& password, std::function<void(bool stored)> done)
{
    bool loaded = false;
    {
        wxMutexLocker lock(m_mutex);
        loaded = m_config != nullptr;
    }
    const std::shared_ptr<SecretStore> store = loaded ? KeyringStore() : nullptr;
    const std::shared_ptr<ProxyPasswordLookup> lookup = ProxyPassword();
    const wxString secret = password.Clone();
    // The keyring's thread takes the call after those before it (a question
    // about the password among them), so the answers keep their order.
    KeyringQueue::Post(
        [store, lookup, secret, done]
        {
            bool stored = false;
            if (store)
                stored =
                    secret.empty() ? store->Remove(K::ProxyPassword) : store->Store(K::ProxyPassword, secret);
            if (stored)
                lookup->Stored(secret);
            KeyringQueue::ToWindow(
                [stored, done]
                {
                    // Nothing is written in plain text instead.
                    if (stored)
                        AppConfigManager::Instance()->RemovePlainProxyPassword();
                    done(stored);
                });
        });
}

void AppConfigManager::RemovePlainProxyPassword()
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return;
    if (m_config->HasEntry(K::ProxyPassword))
        m_config->DeleteEntry(K::ProxyPassword, false);
    // Save at once rather than at the next flush, so that the plain text does
    // not stay on disk for the rest of the run, and clean the start-up copy.
    wxString path;
    if (FindConfigFile(path))
    {
        SaveBackend();
        ScrubFile(path + ".old");
    }
}
