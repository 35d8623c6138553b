// CachedFileConfig.cpp - the settings file's store with its read values kept
#include "CachedFileConfig.h"

namespace
{
// The key from the root, or empty when it cannot be told without the store
// resolving it (a step up or an empty step in the path).
wxString FullKey(const wxString& path, const wxString& key)
{
    if (key.empty() || key.find(wxS("..")) != wxString::npos || key.find(wxS("//")) != wxString::npos)
        return wxString();
    if (key[0] == '/')
        return key;
    return path + "/" + key;
}
} // namespace

CachedFileConfig::CachedFileConfig(wxInputStream& stream, const wxMBConv& conv) : wxFileConfig(stream, conv)
{
}

bool CachedFileConfig::DoReadString(const wxString& key, wxString* value) const
{
    const wxString full = FullKey(GetPath(), key);
    if (full.empty())
        return wxFileConfig::DoReadString(key, value);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto known = m_read.find(full);
    if (known != m_read.end())
    {
        if (known->second.first)
            *value = known->second.second;
        return known->second.first;
    }
    wxString read;
    const bool found = wxFileConfig::DoReadString(key, &read);
    if (found)
        *value = read;
    m_read.emplace(full, std::make_pair(found, read));
    return found;
}

bool CachedFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::DoWriteString(key, value);
    Forget(key);
    return done;
}

bool CachedFileConfig::DoWriteLong(const wxString& key, long value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::DoWriteLong(key, value);
    Forget(key);
    return done;
}

bool CachedFileConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::DoWriteBinary(key, buffer);
    Forget(key);
    return done;
}

bool CachedFileConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::RenameEntry(oldName, newName);
    ForgetAll();
    return done;
}

bool CachedFileConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::RenameGroup(oldName, newName);
    ForgetAll();
    return done;
}

bool CachedFileConfig::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::DeleteEntry(key, groupIfEmptyAlso);
    ForgetAll();
    return done;
}

bool CachedFileConfig::DeleteGroup(const wxString& key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::DeleteGroup(key);
    ForgetAll();
    return done;
}

bool CachedFileConfig::DeleteAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = wxFileConfig::DeleteAll();
    ForgetAll();
    return done;
}

void CachedFileConfig::Forget(const wxString& key)
{
    const wxString full = FullKey(GetPath(), key);
    if (full.empty())
        ForgetAll();
    else
        m_read.erase(full);
}

void CachedFileConfig::ForgetAll()
{
    // A fresh table: clearing keeps the buckets, and every later clearing
    // would walk them all again.
    if (!m_read.empty())
        decltype(m_read)().swap(m_read);
}
