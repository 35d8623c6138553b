// The list settings of the store: global ignore rules with their hit counts,
// the tool registry, global cookies, user-agent identifiers per domain, the
// colours of named elements and the memory of the file choosers. Entries are
// numbered from 1; a reader stops at the first entry that is absent or
// invalid.
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/fileconf.h>

#include "AppConfigManager.h"
#include "CachedFileConfig.h"
#include "IgnoreRuleChecks.h"
#include "LogManager.h"
#include "TextHelpers.h"

namespace K = SettingKeys;

namespace
{
// A list entry's key: its format's text (from `skip` on) before the closing
// "%lu", then the number; built without the formatter, which costs more
// than the backend's own look-up (thousands of ignore rules; the tool
// registry, which the menu state pass reads whenever the program goes idle).
wxString KeyWithNumber(const char* format, size_t skip, long n)
{
    const char* name = format + skip;
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    unsigned long value = static_cast<unsigned long>(n);
    do
        *--p = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    wxString key = wxString::FromAscii(name, wxStrlen(name) - 3);
    key.append(wxString::FromAscii(p, static_cast<size_t>(end - p)));
    return key;
}

wxString Numbered(const char* format, long n)
{
    return KeyWithNumber(format, 0, n);
}

// A rule key's name inside "/Ignores" ("From12").
wxString InIgnores(const char* format, long n)
{
    return KeyWithNumber(format, wxStrlen(K::IgnoresGroup) + 1, n);
}

// Keeps the backend in "/Ignores" for a span: a key named without its group
// is found without the backend changing its path twice per key. Reading
// never creates the group.
class IgnoresPath
{
public:
    IgnoresPath(wxConfigBase* config, bool create) : m_config(config), m_old(config->GetPath())
    {
        if (m_old == K::IgnoresGroup)
            m_in = true;
        else if (create || config->HasGroup(K::IgnoresGroup))
        {
            config->SetPath(K::IgnoresGroup);
            m_in = m_changed = true;
        }
    }
    ~IgnoresPath()
    {
        if (m_changed)
            m_config->SetPath(m_old);
    }
    IgnoresPath(const IgnoresPath&) = delete;
    IgnoresPath& operator=(const IgnoresPath&) = delete;
    bool In() const { return m_in; }

private:
    wxConfigBase* m_config;
    wxString m_old;
    bool m_in = false;
    bool m_changed = false;
};

wxString Named(const char* format, const wxString& name)
{
    return wxString::Format(format, name);
}

wxString TrimmedRight(wxString text)
{
    return text.Trim(true);
}

// Reads a present key as a number without recording anything; false when
// the text is not a number.
bool ReadPresentLong(wxConfigBase* config, const wxString& key, long& value)
{
    return config->Read(key, &value);
}

// Yellow lines, logged when the object goes.
struct WarningsAfterUnlock
{
    wxArrayString lines;
    ~WarningsAfterUnlock()
    {
        for (const wxString& line : lines)
            LogManager::AddLogWhenReady(line, LOG_LEVEL_YELLOW);
    }
};

// The two keys of a pair entry (tool, cookie, identifier): present only when
// both exist and both hold something besides trailing white space.
bool ReadPair(wxConfigBase* config, const wxString& firstKey, const wxString& secondKey, wxString& first,
              wxString& second)
{
    if (config == nullptr || !config->HasEntry(firstKey) || !config->HasEntry(secondKey))
        return false;
    wxString a, b;
    if (!config->Read(firstKey, &a) || !config->Read(secondKey, &b))
        return false;
    a.Trim(true);
    b.Trim(true);
    if (a.empty() || b.empty())
        return false;
    first = a;
    second = b;
    return true;
}
} // namespace

// --- Ignore rules ---

bool AppConfigManager::GetIgnore(long n, int& type, wxString& from_search, wxString& to_replace, int& keep,
                                 wxString& reg_ex, wxString& reg_ex_replace, wxString& reg_ex_filter,
                                 bool& line_by_line, bool& keep_on_match, bool& apply_for_group,
                                 bool& case_sensitive, wxString& groups)
{
    // Declared before the lock, so logged after it is let go: the log
    // window reads settings while it holds the log's own lock.
    WarningsAfterUnlock warnings;
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || n < 1)
        return false;
    const IgnoresPath path(m_config, false);
    if (!path.In())
        return false;
    const wxString fromKey = InIgnores(K::IgnoreFrom, n);
    const wxString regExKey = InIgnores(K::IgnoreRegEx, n);
    const wxString filterKey = InIgnores(K::IgnoreRegExFilter, n);
    if (!m_config->HasEntry(fromKey) && !m_config->HasEntry(regExKey) && !m_config->HasEntry(filterKey))
        return false;

    // Every field starts at the record's default; keys that exist replace it.
    // A present key that cannot be read makes the rule invalid.
    wxString texts[6]; // from, to, regex, regex replace, regex filter, groups
    const char* textKeys[6] = {K::IgnoreFrom,         K::IgnoreTo,          K::IgnoreRegEx,
                               K::IgnoreRegExReplace, K::IgnoreRegExFilter, K::IgnoreGroups};
    for (int i = 0; i < 6; ++i)
    {
        const wxString key = InIgnores(textKeys[i], n);
        if (m_config->HasEntry(key) && !m_config->Read(key, &texts[i]))
            return false;
    }
    // A number key that holds something else reads as its default, as
    // every other setting does: one mistyped key must not drop the rule
    // (and the next OK delete it) nor end the list for the engine.
    long numbers[2] = {-1, 0}; // type, keep
    const char* numberKeys[2] = {K::IgnoreType, K::IgnoreKeep};
    for (int i = 0; i < 2; ++i)
        ReadIgnoreNumber(InIgnores(numberKeys[i], n), numbers[i], warnings.lines);
    long flags[4] = {0, 1, 0, 1}; // line by line, keep on match, apply for group, case-sensitive
    const char* flagKeys[4] = {K::IgnoreLineByLine, K::IgnoreKeepOnMatch, K::IgnoreApplyForGroup,
                               K::IgnoreCaseSensitive};
    for (int i = 0; i < 4; ++i)
        ReadIgnoreNumber(InIgnores(flagKeys[i], n), flags[i], warnings.lines);

    const wxString from = TrimmedRight(texts[0]);
    const wxString regEx = TrimmedRight(texts[2]);
    const wxString filter = TrimmedRight(texts[4]);
    const int patterns = (from.empty() ? 0 : 1) + (regEx.empty() ? 0 : 1) + (filter.empty() ? 0 : 1);
    if (patterns != 1)
        return false;

    type = (numbers[0] >= -1 && numbers[0] <= 3) ? static_cast<int>(numbers[0]) : -1;
    keep = (numbers[1] >= 0 && numbers[1] <= 3 && !TrimmedRight(texts[1]).empty())
               ? static_cast<int>(numbers[1])
               : 0;
    from_search = from;
    to_replace = texts[1];
    reg_ex = regEx;
    reg_ex_replace = texts[3];
    reg_ex_filter = filter;
    line_by_line = flags[0] != 0;
    keep_on_match = flags[1] != 0;
    apply_for_group = flags[2] != 0;
    case_sensitive = flags[3] != 0;
    groups = texts[5];
    groups.Trim(true).Trim(false);
    return true;
}

void AppConfigManager::ReadIgnoreNumber(const wxString& key, long& value, wxArrayString& warnings)
{
    long stored = 0;
    if (!m_config->HasEntry(key))
        return;
    if (ReadPresentLong(m_config, key, stored))
    {
        value = stored;
        return;
    }
    // The engine reads the rules at every check: told once per key and run.
    const wxString fullKey = wxString(K::IgnoresGroup) + "/" + key;
    if (!m_reportedIgnoreKeys.insert(fullKey).second)
        return;
    wxString text;
    m_config->Read(key, &text);
    warnings.Add(wxString::Format(
        _("The setting '%s' holds '%s', which is not a number; the ignore rule uses %ld instead."), fullKey,
        text, value));
}

bool AppConfigManager::SetIgnore(long n, const int& type, const wxString& from_search,
                                 const wxString& to_replace, const int& keep, const wxString& reg_ex,
                                 const wxString& reg_ex_replace, const wxString& reg_ex_filter,
                                 const bool& line_by_line, const bool& keep_on_match,
                                 const bool& apply_for_group, const bool& case_sensitive,
                                 const wxString& groups)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || n < 1)
        return false;
    const IgnoresPath path(m_config, true);
    bool ok = true;
    ok &= m_config->Write(InIgnores(K::IgnoreType, n), static_cast<long>(type));
    ok &= m_config->Write(InIgnores(K::IgnoreFrom, n), from_search);
    ok &= m_config->Write(InIgnores(K::IgnoreTo, n), to_replace);
    ok &= m_config->Write(InIgnores(K::IgnoreKeep, n), static_cast<long>(keep));
    ok &= m_config->Write(InIgnores(K::IgnoreRegEx, n), reg_ex);
    ok &= m_config->Write(InIgnores(K::IgnoreRegExReplace, n), reg_ex_replace);
    ok &= m_config->Write(InIgnores(K::IgnoreRegExFilter, n), reg_ex_filter);
    ok &= m_config->Write(InIgnores(K::IgnoreLineByLine, n), line_by_line);
    ok &= m_config->Write(InIgnores(K::IgnoreKeepOnMatch, n), keep_on_match);
    ok &= m_config->Write(InIgnores(K::IgnoreApplyForGroup, n), apply_for_group);
    ok &= m_config->Write(InIgnores(K::IgnoreCaseSensitive, n), case_sensitive);
    ok &= m_config->Write(InIgnores(K::IgnoreGroups, n), groups);
    return ok;
}

wxArrayString AppConfigManager::GetIgnoreGroups()
{
    wxMutexLocker lock(m_mutex);
    wxArrayString result;
    int type = -1, keep = 0;
    wxString from, to, regEx, regExReplace, filter, groups;
    bool lineByLine = false, keepOnMatch = true, applyForGroup = false, caseSensitive = true;
    for (long n = 1; GetIgnore(n, type, from, to, keep, regEx, regExReplace, filter, lineByLine, keepOnMatch,
                               applyForGroup, caseSensitive, groups);
         ++n)
    {
        if (groups.empty())
            continue;
        for (const wxString& name : SplitString(groups, "|", true))
            result.Add(name);
    }
    RemoveDuplicateIgnoreGroups(result);
    return result;
}

bool AppConfigManager::GetIgnoreHitCount(long n, long& count)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || n < 1)
        return false;
    // The read records its default, as it would through the full key.
    const IgnoresPath path(m_config, true);
    long value = 0;
    if (!m_config->Read(InIgnores(K::IgnoreHitCount, n), &value, 0L) || value < 0)
        return false;
    count = value;
    return true;
}

bool AppConfigManager::SetIgnoreHitCount(long n, const long& count)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || n < 1)
        return false;
    const IgnoresPath path(m_config, true);
    return m_config->Write(InIgnores(K::IgnoreHitCount, n), count);
}

bool AppConfigManager::AddIgnoreHitCount(long n, long delta)
{
    wxMutexLocker lock(m_mutex);
    long count = 0;
    if (!GetIgnoreHitCount(n, count))
        return false;
    return SetIgnoreHitCount(n, count + delta);
}

bool AppConfigManager::ResetIgnoreHitCount(long n)
{
    wxMutexLocker lock(m_mutex);
    long count = 0;
    const bool read = GetIgnoreHitCount(n, count);
    if (read && count != 0)
        return SetIgnoreHitCount(n, 0);
    return read;
}

// --- Tools, cookies, identifiers ---

bool AppConfigManager::GetTool(long n, wxString& id, wxString& command)
{
    wxMutexLocker lock(m_mutex);
    return n >= 1 && ReadPair(m_config, Numbered(K::ToolID, n), Numbered(K::ToolCommand, n), id, command);
}

bool AppConfigManager::SetTool(long n, const wxString& id, const wxString& command)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || n < 1)
        return false;
    const bool a = m_config->Write(Numbered(K::ToolID, n), id);
    const bool b = m_config->Write(Numbered(K::ToolCommand, n), command);
    return a && b;
}

bool AppConfigManager::FindToolCommand(const wxString& text, wxString& command)
{
    wxMutexLocker lock(m_mutex);
    // IDs and commands read back without trailing blanks; a setting that
    // still has them names the same tool.
    const wxString wanted = TrimmedRight(text);
    if (wanted.empty())
        return false;
    wxString id, line;
    for (long n = 1; GetTool(n, id, line); ++n)
    {
        if (wanted == id || wanted == line)
        {
            command = line;
            return true;
        }
    }
    return false;
}

bool AppConfigManager::GetCookie(long n, wxString& name, wxString& value)
{
    wxMutexLocker lock(m_mutex);
    return n >= 1 && ReadPair(m_config, Numbered(K::CookieName, n), Numbered(K::CookieValue, n), name, value);
}

bool AppConfigManager::SetCookie(long n, const wxString& name, const wxString& value)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || n < 1)
        return false;
    const bool a = m_config->Write(Numbered(K::CookieName, n), name);
    const bool b = m_config->Write(Numbered(K::CookieValue, n), value);
    return a && b;
}

void AppConfigManager::GetCookies(bool use, wxArrayString& cookies)
{
    wxMutexLocker lock(m_mutex);
    cookies.Clear();
    if (!use)
        return;
    wxString name, value;
    for (long n = 1; GetCookie(n, name, value); ++n)
        cookies.Add(wxString::Format("%s=%s", name, value));
}

bool AppConfigManager::GetIdentifier(long n, wxString& domain, wxString& identifier)
{
    wxMutexLocker lock(m_mutex);
    return n >= 1 && ReadPair(m_config, Numbered(K::IdentifierDomain, n),
                              Numbered(K::IdentifierIdentifier, n), domain, identifier);
}

bool AppConfigManager::SetIdentifier(long n, const wxString& domain, const wxString& identifier)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr || n < 1)
        return false;
    const bool a = m_config->Write(Numbered(K::IdentifierDomain, n), domain);
    const bool b = m_config->Write(Numbered(K::IdentifierIdentifier, n), identifier);
    return a && b;
}

void AppConfigManager::GetIdentifiers(wxArrayString& domains, wxArrayString& identifiers)
{
    wxMutexLocker lock(m_mutex);
    domains.Clear();
    identifiers.Clear();
    wxString domain, identifier;
    for (long n = 1; GetIdentifier(n, domain, identifier); ++n)
    {
        domains.Add(domain);
        identifiers.Add(identifier);
    }
}

bool AppConfigManager::FindIdentifier(const wxString& domain, wxString& identifier)
{
    wxMutexLocker lock(m_mutex);
    wxArrayString domains, identifiers;
    GetIdentifiers(domains, identifiers);
    for (size_t i = 0; i < domains.size(); ++i)
    {
        if (domains[i] == domain)
        {
            identifier = identifiers[i];
            return true;
        }
    }
    return false;
}

// --- Colours ---

bool AppConfigManager::GetColour(const wxString& name, wxColour& colour)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return false;
    const wxString keys[4] = {Named(K::ColourN, name), Named(K::ColourR, name), Named(K::ColourG, name),
                              Named(K::ColourB, name)};
    long values[4] = {1, -1, -1, -1};
    for (int i = 0; i < 4; ++i)
    {
        if (!m_config->HasEntry(keys[i]) || !ReadPresentLong(m_config, keys[i], values[i]))
        {
            colour = wxNullColour;
            return false;
        }
    }
    if (values[0] != 0)
    {
        colour = wxNullColour; // the element keeps the toolkit's default colour
        return true;
    }
    for (int i = 1; i < 4; ++i)
    {
        if (values[i] < 0 || values[i] > 255)
        {
            colour = wxNullColour;
            return false;
        }
    }
    colour = wxColour(static_cast<unsigned char>(values[1]), static_cast<unsigned char>(values[2]),
                      static_cast<unsigned char>(values[3]), wxALPHA_OPAQUE);
    return true;
}

bool AppConfigManager::SetColour(const wxString& name, const wxColour& colour)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return false;
    const bool useDefault = !colour.IsOk();
    bool ok = m_config->Write(Named(K::ColourN, name), useDefault);
    ok &= m_config->Write(Named(K::ColourR, name), useDefault ? -1L : static_cast<long>(colour.Red()));
    ok &= m_config->Write(Named(K::ColourG, name), useDefault ? -1L : static_cast<long>(colour.Green()));
    ok &= m_config->Write(Named(K::ColourB, name), useDefault ? -1L : static_cast<long>(colour.Blue()));
    return ok;
}

// --- File choosers ---

FileDialogPath AppConfigManager::GetFileDialogPath(const wxString& name)
{
    wxMutexLocker lock(m_mutex);
    FileDialogPath path;
    if (m_config == nullptr)
        return path;
    wxString dir, file;
    const bool hasDir = m_config->Read(Named(K::FileDialogDir, name), &dir, wxString());
    const bool hasFile = m_config->Read(Named(K::FileDialogFile, name), &file, wxString());
    if (hasDir && hasFile)
    {
        path.dir = dir;
        path.file = file;
    }
    return path;
}

void AppConfigManager::SetFileDialogPath(const wxString& name, const FileDialogPath& path)
{
    wxMutexLocker lock(m_mutex);
    if (m_config == nullptr)
        return;
    m_config->Write(Named(K::FileDialogDir, name), path.dir);
    m_config->Write(Named(K::FileDialogFile, name), path.file);
}
