/*
 * Decides which kind of rule a definition's filled patterns and stored type amount to, and
 * compares group names without regard to letter case. A pattern of nothing but whitespace counts
 * as unset throughout, and a group name is held to the same test.
 */
#include "IgnoreRuleChecks.h"

#include <set>

#include "IgnoreDefinition.h"
#include "UnicodeCase.h"

bool IsIgnorePatternSet(const wxString& pattern)
{
    const size_t last = pattern.find_last_not_of(" \t\r\n\v\f");
    return last != wxString::npos;
}

int IgnoreRuleKind(const IgnoreDefinition& rule)
{
    const bool from = IsIgnorePatternSet(rule.from_search);
    const bool regEx = IsIgnorePatternSet(rule.reg_ex);
    const bool filter = IsIgnorePatternSet(rule.reg_ex_filter);
    // Zero patterns or several make the rule unusable whatever its type says.
    if (int(from) + int(regEx) + int(filter) != 1)
        return IGNORE_TYPE_NOT_SET;
    switch (rule.type)
    {
    case IGNORE_TYPE_FROM_TO:
    case IGNORE_TYPE_REPLACE:
        // The stored type must agree with the one filled pattern: type 0 with only reg_ex set is
        // rejected, not corrected.
        return from ? rule.type : IGNORE_TYPE_NOT_SET;
    case IGNORE_TYPE_REGEX_REPLACE:
        return regEx ? rule.type : IGNORE_TYPE_NOT_SET;
    case IGNORE_TYPE_REGEX_FILTER:
        return filter ? rule.type : IGNORE_TYPE_NOT_SET;
    case IGNORE_TYPE_NOT_SET:
        // Exactly one pattern is set here, so neither of the first two means the filter.
        return from ? IGNORE_TYPE_FROM_TO : regEx ? IGNORE_TYPE_REGEX_REPLACE : IGNORE_TYPE_REGEX_FILTER;
    default:
        return IGNORE_TYPE_NOT_SET;
    }
}

bool IsValidIgnoreGroupName(const wxString& name)
{
    // A "|" would split the name in two when the joined groups are read back.
    return IsIgnorePatternSet(name) && !name.Contains("|");
}

bool SameIgnoreGroup(const wxString& a, const wxString& b)
{
    return UnicodeSameNoCase(a, b);
}

int FindIgnoreGroup(const wxArrayString& groups, const wxString& name)
{
    // By hand: the toolkit's search ignores letter case only in unsorted
    // arrays, and SplitString's are sorted.
    for (size_t i = 0; i < groups.size(); ++i)
        if (SameIgnoreGroup(groups[i], name))
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

void RemoveDuplicateIgnoreGroups(wxArrayString& groups)
{
    // Sorting first decides which spelling survives: of "mail" and "Mail" the capitalised one
    // sorts ahead and is kept.
    groups.Sort();
    std::set<wxString> seen; // folded, as SameIgnoreGroup compares
    wxArrayString unique;
    for (const wxString& name : groups)
        if (seen.insert(UnicodeFold(name)).second)
            unique.Add(name);
    groups.swap(unique);
}
