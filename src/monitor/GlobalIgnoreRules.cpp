#include "GlobalIgnoreRules.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/regex.h>

#include "AppConfigManager.h"
#include "IgnoreDefinition.h"
#include "IgnoreRuleChecks.h"
#include "LogManager.h"
#include "RegExWorkLimit.h"
#include "TextFunctions.h"
#include "TextHelpers.h"
#include "UnicodeCase.h"

namespace
{
// A search text prepared for searches in a large content: Horspool's
// algorithm on the last two characters of the window. Most rules look for
// text that a page does not contain; a pair of characters that does not
// occur in the search text moves the window by almost its whole length,
// where a search for the first character would stop at every '<' of a page.
// The shift table is indexed by a hash of the pair; pairs that share a hash
// share the smallest shift, which keeps the search exact.
class Needle
{
public:
    explicit Needle(const wxString& text) : m_text(text)
    {
        const size_t m = m_text.length();
        if (m < kMinLength)
            return;
        const uint16_t longest = static_cast<uint16_t>(m - 1 > 0xFFFF ? 0xFFFF : m - 1);
        for (uint16_t& shift : m_shift)
            shift = longest;
        const wchar_t* p = m_text.wx_str();
        for (size_t i = 1; i + 1 < m; ++i)
        {
            const size_t shift = m - 1 - i;
            uint16_t& entry = m_shift[Hash(p[i - 1], p[i])];
            if (shift < entry)
                entry = static_cast<uint16_t>(shift);
        }
        m_lastPair = Hash(p[m - 2], p[m - 1]);
    }

    size_t Length() const { return m_text.length(); }

    // The first occurrence at or after from, or npos.
    size_t FindIn(const wxString& hay, size_t from = 0) const
    {
        const size_t m = m_text.length();
        if (m < kMinLength)
            return hay.find(m_text, from);
        const size_t n = hay.length();
        if (from > n || n - from < m)
            return wxString::npos;
        const wchar_t* h = hay.wx_str();
        const wchar_t* p = m_text.wx_str();
        for (size_t pos = from; pos + m <= n;)
        {
            const wchar_t* end = h + pos + m;
            const unsigned pair = Hash(end[-2], end[-1]);
            if (pair == m_lastPair && std::wmemcmp(h + pos, p, m) == 0)
                return pos;
            pos += m_shift[pair];
        }
        return wxString::npos;
    }

private:
    static constexpr size_t kMinLength = 4;

    static unsigned Hash(wchar_t first, wchar_t second)
    {
        return ((static_cast<uint32_t>(first) & 0x3Fu) << 6) | (static_cast<uint32_t>(second) & 0x3Fu);
    }

    wxString m_text;
    unsigned m_lastPair = 0;
    uint16_t m_shift[4096];
};

// The folded form of a content, made on first need and kept while the
// content stays as it is: a hundred rules without case would otherwise
// fold a large page a hundred times. Rules without case match a person's
// text by Unicode's case rules, one character for one, so a match found in
// the folded content stands at the same place in the content itself.
class FoldedContent
{
public:
    const wxString& Of(const wxString& content)
    {
        if (!m_valid)
        {
            m_folded = UnicodeFold(content);
            m_valid = true;
        }
        return m_folded;
    }
    void Invalidate() { m_valid = false; }

private:
    wxString m_folded;
    bool m_valid = false;
};

// Which of the rules' search texts occur in a text, found in one pass over
// it: a page is searched once for all of them, and then only for the texts
// that are there, instead of once per rule. After a change of the text the
// next texts are looked for one by one, and the index is built anew only
// once the text has stayed as it is for a few rules: the rules that change a
// page tend to come in a row. Texts shorter than the key are not indexed and
// may always occur.
class PresenceIndex
{
public:
    static constexpr size_t kKeyLength = 4;

    // An identifier for MayOccur, or -1 for a text too short to index.
    int Add(const wxString& text)
    {
        if (text.length() < kKeyLength)
            return -1;
        const int id = static_cast<int>(m_texts.size());
        m_texts.push_back(text);
        m_keys.emplace_back(Key(text.wx_str()), id);
        m_present.push_back(0);
        m_prepared = false;
        m_valid = false;
        return id;
    }

    bool MayOccur(int id, const wxString& hay)
    {
        if (id < 0)
            return true;
        if (!m_valid)
        {
            if (m_lookupsSinceChange < kLookupsBeforeBuild)
            {
                ++m_lookupsSinceChange;
                return Needle(m_texts[static_cast<size_t>(id)]).FindIn(hay) != wxString::npos;
            }
            Build(hay);
        }
        return m_present[static_cast<size_t>(id)] != 0;
    }

    void Invalidate()
    {
        m_valid = false;
        m_lookupsSinceChange = 0;
    }

private:
    static constexpr int kLookupsBeforeBuild = 2;

    static uint32_t Key(const wchar_t* p)
    {
        return ((static_cast<uint32_t>(p[0]) & 0xFFu) << 24) | ((static_cast<uint32_t>(p[1]) & 0xFFu) << 16) |
               ((static_cast<uint32_t>(p[2]) & 0xFFu) << 8) | (static_cast<uint32_t>(p[3]) & 0xFFu);
    }
    static uint32_t FilterBit(uint32_t key) { return (key * 0x9E3779B1u) >> 16; }

    void Prepare()
    {
        std::sort(m_keys.begin(), m_keys.end());
        m_filter.assign(65536 / 64, 0);
        for (const auto& entry : m_keys)
        {
            const uint32_t bit = FilterBit(entry.first);
            m_filter[bit >> 6] |= uint64_t(1) << (bit & 63);
        }
        m_prepared = true;
    }

    void Build(const wxString& hay)
    {
        if (!m_prepared)
            Prepare();
        std::fill(m_present.begin(), m_present.end(), 0);
        m_valid = true;
        size_t missing = m_texts.size();
        const size_t n = hay.length();
        if (missing == 0 || n < kKeyLength)
            return;
        const wchar_t* h = hay.wx_str();
        uint32_t key = Key(h) >> 8;
        for (size_t i = kKeyLength - 1; i < n; ++i)
        {
            key = (key << 8) | (static_cast<uint32_t>(h[i]) & 0xFFu);
            const uint32_t bit = FilterBit(key);
            if ((m_filter[bit >> 6] & (uint64_t(1) << (bit & 63))) == 0)
                continue;
            const size_t pos = i + 1 - kKeyLength;
            auto it = std::lower_bound(m_keys.begin(), m_keys.end(), std::make_pair(key, 0));
            for (; it != m_keys.end() && it->first == key; ++it)
            {
                const size_t id = static_cast<size_t>(it->second);
                const wxString& text = m_texts[id];
                if (m_present[id] == 0 && n - pos >= text.length() &&
                    std::wmemcmp(h + pos, text.wx_str(), text.length()) == 0)
                {
                    m_present[id] = 1;
                    if (--missing == 0)
                        return;
                }
            }
        }
    }

    std::vector<wxString> m_texts;
    std::vector<std::pair<uint32_t, int>> m_keys;
    std::vector<char> m_present;
    std::vector<uint64_t> m_filter;
    bool m_prepared = false;
    bool m_valid = false;
    int m_lookupsSinceChange = 0;
};

int FromTo(wxString& content, const wxString& from, const wxString& to, int keep, bool caseSensitive,
           FoldedContent& folded)
{
    if (from.empty())
        return 0;
    const wxString& hay = caseSensitive ? content : folded.Of(content);
    const Needle start(caseSensitive ? from : UnicodeFold(from));
    wxString out;
    size_t rest = 0;
    int hits = 0;

    if (to.empty())
    {
        if (content.length() < from.length())
            return 0;
        for (size_t pos = start.FindIn(hay); pos != wxString::npos; pos = start.FindIn(hay, rest))
        {
            if (hits == 0)
                out.reserve(content.length());
            out.append(content, rest, pos - rest);
            rest = pos + start.Length();
            ++hits;
        }
    }
    else
    {
        if (content.length() < from.length() + to.length())
            return 0;
        const size_t first = start.FindIn(hay);
        if (first == wxString::npos)
            return 0;
        const Needle stop(caseSensitive ? to : UnicodeFold(to));
        if (stop.FindIn(hay) == wxString::npos)
            return 0;
        out.reserve(content.length());
        for (size_t a = first; a != wxString::npos; a = start.FindIn(hay, rest))
        {
            out.append(content, rest, a - rest);
            if (keep & 1)
                out += from;
            rest = a + start.Length();
            const size_t b = stop.FindIn(hay, rest);
            if (b == wxString::npos)
                break;
            if (keep & 2)
                out += to;
            rest = b + stop.Length();
            ++hits;
        }
    }
    if (hits == 0)
        return 0;
    out.append(content, rest, wxString::npos);
    content.swap(out);
    folded.Invalidate();
    return hits;
}

int Replace(wxString& content, const wxString& search, const wxString& replacement, bool caseSensitive,
            FoldedContent& folded)
{
    if (search.empty() || content.length() < search.length())
        return 0;
    const wxString& hay = caseSensitive ? content : folded.Of(content);
    const Needle needle(caseSensitive ? search : UnicodeFold(search));
    size_t pos = needle.FindIn(hay);
    if (pos == wxString::npos)
        return 0;
    wxString out;
    out.reserve(content.length());
    size_t rest = 0;
    int hits = 0;
    for (; pos != wxString::npos; pos = needle.FindIn(hay, rest))
    {
        out.append(content, rest, pos - rest);
        out += replacement;
        rest = pos + needle.Length();
        ++hits;
    }
    out.append(content, rest, wxString::npos);
    content.swap(out);
    folded.Invalidate();
    return hits;
}

enum class Action
{
    None,
    FromTo,
    Replace,
    RegExReplace,
    RegExFilter
};

Action ChooseAction(const IgnoreDefinition& rule)
{
    switch (rule.type)
    {
    case IGNORE_TYPE_FROM_TO:
        return rule.from_search.empty() ? Action::None : Action::FromTo;
    case IGNORE_TYPE_REPLACE:
        return rule.from_search.empty() ? Action::None : Action::Replace;
    case IGNORE_TYPE_REGEX_REPLACE:
        return rule.reg_ex.empty() ? Action::None : Action::RegExReplace;
    case IGNORE_TYPE_REGEX_FILTER:
        return rule.reg_ex_filter.empty() ? Action::None : Action::RegExFilter;
    case IGNORE_TYPE_NOT_SET:
        if (!rule.from_search.empty())
            return Action::FromTo;
        if (!rule.reg_ex.empty())
            return Action::RegExReplace;
        if (!rule.reg_ex_filter.empty())
            return Action::RegExFilter;
        return Action::None;
    default:
        return Action::None;
    }
}

bool ReadRule(AppConfigManager* settings, long n, IgnoreDefinition& rule)
{
    rule.number = static_cast<int>(n);
    return settings->GetIgnore(n, rule.type, rule.from_search, rule.to_replace, rule.keep, rule.reg_ex,
                               rule.reg_ex_replace, rule.reg_ex_filter, rule.line_by_line, rule.keep_on_match,
                               rule.apply_for_group, rule.case_sensitive, rule.groups);
}

// Whether the rule applies to an item of these groups; group is the item
// group shown in the log lines.
bool RuleApplies(const IgnoreDefinition& rule, const wxArrayString& itemGroups, wxString& group)
{
    group.clear();
    if (itemGroups.empty())
        return !rule.apply_for_group;
    const wxArrayString ruleGroups = SplitString(rule.groups, "|", true);
    if (ruleGroups.empty())
        return false;
    for (const wxString& name : itemGroups)
    {
        group = name;
        if (FindIgnoreGroup(ruleGroups, name) != wxNOT_FOUND)
            return true;
    }
    return false;
}

wxString RuleYesNo(bool value)
{
    return value ? _("yes") : _("no");
}

wxString AppliedLine(const IgnoreDefinition& rule, Action action, unsigned long number, const wxString& group)
{
    switch (action)
    {
    case Action::RegExReplace:
        return wxString::Format(_("Applied ignore #%lu (group='%s'): reg_ex='%s', reg_ex_replace='%s'."),
                                number, group, rule.reg_ex, rule.reg_ex_replace);
    case Action::RegExFilter:
        return wxString::Format(
            _("Applied ignore #%lu (group='%s'): reg_ex_filter='%s', line-by-line=%s, keep-on-match=%s."),
            number, group, rule.reg_ex_filter, RuleYesNo(rule.line_by_line), RuleYesNo(rule.keep_on_match));
    default:
        return wxString::Format(_("Applied ignore #%lu (group='%s'): from='%s', to='%s'."), number, group,
                                rule.from_search, rule.to_replace);
    }
}

// A text that every match of the pattern contains: its leading literal
// characters. Empty when that cannot be told simply: another flavour than
// the default, matching without case (the engine folds case otherwise than
// the rules' own folding), or an alternation anywhere. A RegEx replace
// whose literal is not in the content cannot change it, so the page need not
// be searched with the expression.
wxString RequiredLiteral(const wxString& pattern, int compileFlags)
{
    if ((compileFlags & (wxRE_BASIC | wxRE_ADVANCED | wxRE_ICASE)) != 0 || pattern.Find('|') != wxNOT_FOUND)
        return wxString();
    static const wxString special = "\\^$.[|()?*+{";
    size_t i = pattern.StartsWith("^") ? 1 : 0;
    const size_t begin = i;
    while (i < pattern.length() && special.Find(pattern[i]) == wxNOT_FOUND)
        ++i;
    size_t end = i;
    // A quantifier that allows zero repeats makes the last character optional.
    if (i < pattern.length() && end > begin && (pattern[i] == '?' || pattern[i] == '*' || pattern[i] == '{'))
        --end;
    return pattern.Mid(begin, end - begin);
}

} // namespace

long FindText(const wxString& content, const wxString& text, bool caseSensitive)
{
    const size_t pos = caseSensitive ? content.find(text) : UnicodeFold(content).find(UnicodeFold(text));
    return pos == wxString::npos ? -1 : static_cast<long>(pos);
}

int ApplyIgnoreFromTo(wxString& content, const wxString& from, const wxString& to, int keep,
                      bool caseSensitive)
{
    FoldedContent folded;
    return FromTo(content, from, to, keep, caseSensitive, folded);
}

int ApplyIgnoreReplace(wxString& content, const wxString& search, const wxString& replacement,
                       bool caseSensitive)
{
    FoldedContent folded;
    return Replace(content, search, replacement, caseSensitive, folded);
}

bool ApplyIgnores(wxString& content, const wxString& itemGroups, bool countHits, StoppedIgnoreRule* stopped)
{
    if (content.length() < 2)
        return true;
    // The rules' expressions share the check's work budget.
    const RegExWorkLimit limit;
    AppConfigManager* settings = AppConfigManager::Instance();
    LogManager* log = LogManager::Instance();
    // A try-out (no hits counted) is no check: it logs nothing.
    const bool logging = countHits;
    const bool debug = logging && settings->GetIgnoresDebug();
    const wxArrayString groups = SplitString(itemGroups, "|", true);

    // The whole list first, so that the search texts of the plain rules can
    // be looked for in one pass.
    struct Prepared
    {
        IgnoreDefinition rule;
        bool applies = false;
        wxString group;
        Action action = Action::None;
        int start = -1; // presence identifiers of the search texts
        int stop = -1;
    };
    std::vector<Prepared> rules;
    PresenceIndex exact;
    PresenceIndex anyCase;
    bool regExRules = false;
    for (long n = 1;; ++n)
    {
        Prepared prepared;
        if (!ReadRule(settings, n, prepared.rule))
            break;
        const IgnoreDefinition& rule = prepared.rule;
        prepared.applies = RuleApplies(rule, groups, prepared.group);
        if (prepared.applies)
        {
            prepared.action = ChooseAction(rule);
            PresenceIndex& index = rule.case_sensitive ? exact : anyCase;
            auto text = [&](const wxString& t) { return rule.case_sensitive ? t : UnicodeFold(t); };
            if (prepared.action == Action::FromTo || prepared.action == Action::Replace)
                prepared.start = index.Add(text(rule.from_search));
            if (prepared.action == Action::FromTo && !rule.to_replace.empty())
                prepared.stop = index.Add(text(rule.to_replace));
            regExRules |= prepared.action == Action::RegExReplace || prepared.action == Action::RegExFilter;
        }
        rules.push_back(std::move(prepared));
    }
    // The RegEx settings are read once per call, not once per rule.
    const RegExOptions regExOptions = regExRules ? RegExOptions::FromSettings() : RegExOptions();
    for (Prepared& prepared : rules)
        if (prepared.action == Action::RegExReplace)
            prepared.start = exact.Add(RequiredLiteral(prepared.rule.reg_ex, regExOptions.compileFlags));

    FoldedContent folded;
    auto changed = [&]()
    {
        folded.Invalidate();
        exact.Invalidate();
        anyCase.Invalidate();
    };
    for (const Prepared& prepared : rules)
    {
        const IgnoreDefinition& rule = prepared.rule;
        const unsigned long number = static_cast<unsigned long>(rule.number);
        if (!prepared.applies)
        {
            if (debug)
                log->AddLog(wxString::Format(_("Ignore #%lu (group='%s'): Not applicable for item, skipped."),
                                             number, prepared.group),
                            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_APPLY_IGNORES);
            continue;
        }

        int hits = 0;
        switch (prepared.action)
        {
        case Action::FromTo:
        case Action::Replace:
        {
            PresenceIndex& index = rule.case_sensitive ? exact : anyCase;
            const wxString& hay = rule.case_sensitive ? content : folded.Of(content);
            if (!index.MayOccur(prepared.start, hay) || !index.MayOccur(prepared.stop, hay))
                break;
            hits = prepared.action == Action::FromTo
                       ? FromTo(content, rule.from_search, rule.to_replace, rule.keep, rule.case_sensitive,
                                folded)
                       : Replace(content, rule.from_search, rule.to_replace, rule.case_sensitive, folded);
            if (hits > 0)
                changed();
            break;
        }
        case Action::RegExReplace:
            if (!exact.MayOccur(prepared.start, content))
                break;
            hits = ReplaceByRegEx(content, rule.reg_ex, rule.reg_ex_replace, regExOptions);
            if (hits > 0)
                changed();
            break;
        case Action::RegExFilter:
            // A valid filter replaces the content even when it keeps nothing.
            hits = FilterByRegEx(content, rule.reg_ex_filter, rule.line_by_line, rule.keep_on_match,
                                 regExOptions);
            changed();
            break;
        case Action::None:
            break;
        }
        const bool regExRule =
            prepared.action == Action::RegExReplace || prepared.action == Action::RegExFilter;
        if (regExRule && limit.Reached())
        {
            if (stopped != nullptr)
            {
                stopped->number = rule.number;
                stopped->expression =
                    prepared.action == Action::RegExFilter ? rule.reg_ex_filter : rule.reg_ex;
            }
            return false;
        }

        if (hits <= 0)
        {
            if (debug)
                log->AddLog(
                    wxString::Format(
                        _("Ignore #%lu (group='%s'): Not applied for item (applicable but not found)."),
                        number, prepared.group),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_APPLY_IGNORES);
            continue;
        }
        if (!logging)
            continue;
        settings->AddIgnoreHitCount(rule.number, hits);
        log->AddLog(AppliedLine(rule, prepared.action, number, prepared.group), LOG_LEVEL_DEFAULT,
                    LOG_MSG_TYPE_APPLY_IGNORES);
    }
    return true;
}
