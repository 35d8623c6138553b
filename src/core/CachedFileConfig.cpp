// CachedFileConfig.cpp - the settings file's store with its read values kept
#include "CachedFileConfig.h"

#include <atomic>

namespace
{
std::atomic<unsigned long> g_changes{0};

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
    ++g_changes;
}

unsigned long CachedFileConfig::ChangeCount()
{
    return g_changes;
}

wxString CachedFileConfig::EscapedForExpansion(const wxString& text)
{
    // The expansion replaces "$NAME", "${NAME}" and "$(NAME)" and drops a
    // backslash before "$" or "%"; any other backslash stays. So every "$"
    // gets a backslash, and a backslash before "%" one of its own (which is
    // then followed by a backslash and stays). A backslash before "$" needs
    // none: it is followed by the backslash of that "$".
    if (text.find_first_of(wxS("$\\")) == wxString::npos)
        return text;
    wxString escaped;
    escaped.reserve(text.length() + 8);
    for (auto it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar c = *it;
        const auto next = it + 1;
        if (c == '$' || (c == '\\' && next != text.end() && *next == '%'))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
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
    const bool found = wxFileConfig::DoReadString(key, value);
    m_read.emplace(full, std::make_pair(found, found ? *value : wxString()));
    return found;
}

template <class Step> bool CachedFileConfig::Change(const wxString* key, Step step)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool done = step();
    ++g_changes;
    if (key != nullptr)
        Forget(*key);
    else
        ForgetAll();
    return done;
}

bool CachedFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    // What a read without the expansion gets is what was written.
    const wxString stored = IsExpandingEnvVars() ? EscapedForExpansion(value) : value;
    return Change(&key, [&] { return wxFileConfig::DoWriteString(key, stored); });
}

bool CachedFileConfig::DoWriteLong(const wxString& key, long value)
{
    return Change(&key, [&] { return wxFileConfig::DoWriteLong(key, value); });
}

bool CachedFileConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer)
{
    return Change(&key, [&] { return wxFileConfig::DoWriteBinary(key, buffer); });
}

bool CachedFileConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Change(nullptr, [&] { return wxFileConfig::RenameEntry(oldName, newName); });
}

bool CachedFileConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Change(nullptr, [&] { return wxFileConfig::RenameGroup(oldName, newName); });
}

bool CachedFileConfig::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    return Change(nullptr, [&] { return wxFileConfig::DeleteEntry(key, groupIfEmptyAlso); });
}

bool CachedFileConfig::DeleteGroup(const wxString& key)
{
    return Change(nullptr, [&] { return wxFileConfig::DeleteGroup(key); });
}

bool CachedFileConfig::DeleteAll()
{
    return Change(nullptr, [&] { return wxFileConfig::DeleteAll(); });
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
