// The proxy password: kept in the desktop keyring, never written to the
// settings file. A plain value that an older settings file still holds is
// read until a password is stored; then it leaves the file and the file's
// ".old" copy.
#include <wx/fileconf.h>

#include "AppConfigManager.h"
#include "CachedFileConfig.h"
#include "CrcMarker.h"
#include "FileText.h"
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
    m_proxyPasswordLooked = false;
    m_proxyPasswordFound = false;
    m_proxyPassword.clear();
}

wxString AppConfigManager::GetProxyPassword()
{
    std::shared_ptr<SecretStore> store;
    {
        wxMutexLocker lock(m_mutex);
        if (m_config == nullptr)
            return wxString();
        if (m_proxyPasswordLooked)
        {
            if (m_proxyPasswordFound)
                return m_proxyPassword.Clone();
            store.reset();
        }
        else
        {
            store = m_secretStore ? m_secretStore : SecretStore::GetDefault();
        }
    }

    // The keyring is asked outside the store's lock: it may take a while (or
    // prompt to unlock), and worker threads must not wait for it.
    if (store)
    {
        wxString secret;
        const bool found = store->Lookup(K::ProxyPassword, secret) == SecretStore::SECRET_FOUND;
        wxMutexLocker lock(m_mutex);
        m_proxyPasswordLooked = true;
        m_proxyPasswordFound = found;
        m_proxyPassword = found ? secret : wxString();
        if (found)
            return secret;
    }

    // A legacy plain value; a missing key is not recorded, so that the file
    // never gains a password line of its own accord.
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || !m_config->HasEntry(K::ProxyPassword))
        return wxString();
    wxString value;
    m_config->Read(K::ProxyPassword, &value);
    return value;
}

bool AppConfigManager::SetProxyPassword(const wxString& password)
{
    std::shared_ptr<SecretStore> store;
    {
        wxMutexLocker lock(m_mutex);
        if (m_config == nullptr)
            return false;
        store = m_secretStore ? m_secretStore : SecretStore::GetDefault();
    }
    if (!store)
        return false;
    const bool stored =
        password.empty() ? store->Remove(K::ProxyPassword) : store->Store(K::ProxyPassword, password);
    if (!stored)
        return false; // nothing is written in plain text instead

    wxMutexLocker lock(m_mutex);
    m_proxyPasswordLooked = true;
    m_proxyPasswordFound = !password.empty();
    m_proxyPassword = password;
    RemovePlainProxyPassword();
    return true;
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
