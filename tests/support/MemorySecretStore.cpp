#include "MemorySecretStore.h"

bool MemorySecretStore::Store(const wxString& name, const wxString& secret)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_available)
        return false;
    m_secrets[name] = secret;
    return true;
}

SecretStore::LookupResult MemorySecretStore::Lookup(const wxString& name, wxString& secret)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_lookups;
    if (!m_available)
        return SECRET_UNAVAILABLE;
    const auto it = m_secrets.find(name);
    if (it == m_secrets.end())
        return SECRET_NOT_FOUND;
    secret = it->second;
    return SECRET_FOUND;
}

bool MemorySecretStore::Remove(const wxString& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_available)
        return false;
    m_secrets.erase(name);
    return true;
}

void MemorySecretStore::SetAvailable(bool available)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_available = available;
}

size_t MemorySecretStore::Count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_secrets.size();
}

int MemorySecretStore::Lookups() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lookups;
}
