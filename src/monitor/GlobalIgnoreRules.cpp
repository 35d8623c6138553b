#include "GlobalIgnoreRules.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "IgnoreDefinition.h"
#include "LogManager.h"
#include "TextFunctions.h"
#include "TextHelpers.h"

namespace
{
// The upper-cased form of a content, made on first need and kept while the
// content stays as it is: a hundred rules without case would otherwise
// upper-case a large page a hundred times.
class FoldedContent
{
public:
    const wxString& Of(const wxString& content)
    {
        if (!m_valid)
        {
            m_upper = content.Upper();
            m_valid = true;
        }
        return m_upper;
    }
    void Invalidate() { m_valid = false; }

private:
    wxString m_upper;
    bool m_valid = false;
};

int FromTo(wxString& content, const wxString& from, const wxString& to, int keep, bool caseSensitive,
           FoldedContent& folded)
{
    if (from.empty())
        return 0;
    const wxString& hay = caseSensitive ? content : folded.Of(content);
    const wxString start = caseSensitive ? from : from.Upper();
    wxString out;
    size_t rest = 0;
    int hits = 0;

    if (to.empty())
    {
        if (content.length() < from.length())
            return 0;
        for (size_t pos = hay.find(start); pos != wxString::npos; pos = hay.find(start, rest))
        {
            out.append(content, rest, pos - rest);
            rest = pos + start.length();
            ++hits;
        }
    }
    else
    {
        const wxString stop = caseSensitive ? to : to.Upper();
        if (content.length() < from.length() + to.length() || hay.find(start) == wxString::npos ||
            hay.find(stop) == wxString::npos)
            return 0;
        for (;;)
        {
            const size_t a = hay.find(start, rest);
            if (a == wxString::npos)
                break;
            out.append(content, rest, a - rest);
            if (keep & 1)
                out += from;
            rest = a + start.length();
            const size_t b = hay.find(stop, rest);
            if (b == wxString::npos)
                break;
            if (keep & 2)
                out += to;
            rest = b + stop.length();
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
    const wxString needle = caseSensitive ? search : search.Upper();
    size_t pos = hay.find(needle);
    if (pos == wxString::npos)
        return 0;
    wxString out;
    out.reserve(content.length());
    size_t rest = 0;
    int hits = 0;
    for (; pos != wxString::npos; pos = hay.find(needle, rest))
    {
        out.append(content, rest, pos - rest);
        out += replacement;
        rest = pos + needle.length();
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
        if (ruleGroups.Index(name, true) != wxNOT_FOUND)
            return true;
    }
    return false;
}

wxString YesNo(bool value)
{
    return value ? _("yes") : _("no");
}
wxString AppliedLine(const IgnoreDefinition& rule, Action action, unsigned long number, const wxString& group)
{
    switch (action)
    {
    case Action::RegExReplace:
        return wxString::Format(_("Applied ignore #%lu (group='%s'): reg_ex='%s', reg_ex_replace='%s'."), number,
                                group, rule.reg_ex, rule.reg_ex_replace);
    case Action::RegExFilter:
        return wxString::Format(
            _("Applied ignore #%lu (group='%s'): reg_ex_filter='%s', line-by-line=%s, keep-on-match=%s."), number,
            group, rule.reg_ex_filter, YesNo(rule.line_by_line), YesNo(rule.keep_on_match));
    default:
        return wxString::Format(_("Applied ignore #%lu (group='%s'): from='%s', to='%s'."), number, group,
                                rule.from_search, rule.to_replace);
    }
}
} // namespace

long FindText(const wxString& content, const wxString& text, bool caseSensitive)
{
    const size_t pos = caseSensitive ? content.find(text) : content.Upper().find(text.Upper());
    return pos == wxString::npos ? -1 : static_cast<long>(pos);
}

int ApplyIgnoreFromTo(wxString& content, const wxString& from, const wxString& to, int keep, bool caseSensitive)
{
    FoldedContent folded;
    return FromTo(content, from, to, keep, caseSensitive, folded);
}

int ApplyIgnoreReplace(wxString& content, const wxString& search, const wxString& replacement, bool caseSensitive)
{
    FoldedContent folded;
    return Replace(content, search, replacement, caseSensitive, folded);
}

bool ApplyIgnores(wxString& content, const wxString& itemGroups)
{
    if (content.length() < 2)
        return true;
    AppConfigManager* settings = AppConfigManager::Instance();
    LogManager* log = LogManager::Instance();
    const bool debug = settings->GetIgnoresDebug();
    const wxArrayString groups = SplitString(itemGroups, "|", true);
    // The RegEx settings are read once per call, not once per rule.
    bool haveRegExOptions = false;
    RegExOptions regExOptions;
    FoldedContent folded;

    IgnoreDefinition rule;
    for (long n = 1; ReadRule(settings, n, rule); ++n)
    {
        const unsigned long number = static_cast<unsigned long>(n);
        wxString group;
        if (!RuleApplies(rule, groups, group))
        {
            if (debug)
                log->AddLog(wxString::Format(_("Ignore #%lu (group='%s'): Not applicable for item, skipped."), number,
                                             group),
                            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_APPLY_IGNORES);
            continue;
        }

        const Action action = ChooseAction(rule);
        if ((action == Action::RegExReplace || action == Action::RegExFilter) && !haveRegExOptions)
        {
            regExOptions = RegExOptions::FromSettings();
            haveRegExOptions = true;
        }
        int hits = 0;
        switch (action)
        {
        case Action::FromTo:
            hits = FromTo(content, rule.from_search, rule.to_replace, rule.keep, rule.case_sensitive, folded);
            break;
        case Action::Replace:
            hits = Replace(content, rule.from_search, rule.to_replace, rule.case_sensitive, folded);
            break;
        case Action::RegExReplace:
            hits = ReplaceByRegEx(content, rule.reg_ex, rule.reg_ex_replace, regExOptions);
            folded.Invalidate();
            break;
        case Action::RegExFilter:
            // A valid filter replaces the content even when it keeps nothing.
            hits = FilterByRegEx(content, rule.reg_ex_filter, rule.line_by_line, rule.keep_on_match, regExOptions);
            folded.Invalidate();
            break;
        case Action::None:
            break;
        }

        if (hits <= 0)
        {
            if (debug)
                log->AddLog(wxString::Format(_("Ignore #%lu (group='%s'): Not applied for item (applicable but not found)."),
                                             number, group),
                            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_APPLY_IGNORES);
            continue;
        }
        settings->AddIgnoreHitCount(n, hits);
        log->AddLog(AppliedLine(rule, action, number, group), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_APPLY_IGNORES);
    }
    return true;
}
