/*
 * Changes and checks ignore rules in memory; nothing here saves them. The group functions split
 * the rule's joined group text, change the list and join it again. The move works on row indexes
 * alone, so the caller has to rearrange its rules by the returned order. Replacing edits a copy of
 * each rule and takes it over once the result still has a valid kind, while the tag check only
 * reads.
 */
#include "IgnoreListTools.h"

#include <wx/arrstr.h>

#include "IgnoreRuleChecks.h"
#include "TextHelpers.h"

namespace
{
wxArrayString GroupsOf(const IgnoreDefinition& rule)
{
    return SplitString(rule.groups, "|", true);
}

// Takes the list by value, so sorting leaves the caller's list alone. The whole text is rebuilt,
// so groups stored unsorted change places as well.
void SetGroups(IgnoreDefinition& rule, wxArrayString groups)
{
    groups.Sort();
    rule.groups = JoinStrings(groups, "|", true);
}

// Returns the number of places replaced, which the caller adds up to see whether a rule changed at
// all.
int ReplaceIn(wxString& text, const wxString& search, const wxString& replacement)
{
    return static_cast<int>(text.Replace(search, replacement, true));
}
} // namespace

// A group the rule already has leaves the text untouched, unsorted names included.
bool AddIgnoreGroupTo(IgnoreDefinition& rule, const wxString& name)
{
    wxArrayString groups = GroupsOf(rule);
    if (FindIgnoreGroup(groups, name) != wxNOT_FOUND)
        return false;
    groups.Add(name);
    SetGroups(rule, groups);
    return true;
}

bool RemoveIgnoreGroupFrom(IgnoreDefinition& rule, const wxString& name)
{
    wxArrayString groups = GroupsOf(rule);
    const int at = FindIgnoreGroup(groups, name);
    if (at == wxNOT_FOUND)
        return false;
    groups.RemoveAt(static_cast<size_t>(at));
    SetGroups(rule, groups);
    return true;
}

// With 5 rows, rows 1 and 3 selected and position 2, the result is 0, 1, 3, 2, 4. Position 4 gives
// 0, 2, 4, 1, 3.
std::vector<size_t> OrderAfterMoveTo(size_t count, const std::vector<size_t>& selected, size_t position)
{
    // Marking rows drops duplicates and indexes past the end, and reading the marks upwards puts
    // the block in list order.
    std::vector<bool> isSelected(count, false);
    for (size_t row : selected)
        if (row < count)
            isSelected[row] = true;
    std::vector<size_t> block;
    for (size_t row = 0; row < count; ++row)
        if (isSelected[row])
            block.push_back(row);

    std::vector<size_t> order;
    order.reserve(count);
    bool placed = false;
    for (size_t row = 0; row < count; ++row)
    {
        // The size plus one is the place, counted from 1, that the next row would take. Selected
        // rows do not add to it, so position refers to the finished order. Position 0 never
        // matches and sends the block to the end.
        if (!placed && order.size() + 1 == position)
        {
            order.insert(order.end(), block.begin(), block.end());
            placed = true;
        }
        if (!isSelected[row])
            order.push_back(row);
    }
    if (!placed)
        order.insert(order.end(), block.begin(), block.end());
    return order;
}

IgnoreReplaceResult ReplaceInIgnorePatterns(std::vector<IgnoreDefinition>& rules, const wxString& search,
                                            const wxString& replacement, const bool options[4])
{
    IgnoreReplaceResult result;
    if (search.empty())
        return result;
    for (IgnoreDefinition& rule : rules)
    {
        // Work on a copy, so that a refused rule keeps all its fields even when several were
        // replaced.
        IgnoreDefinition changed = rule;
        int count = 0;
        if (options[0])
            count += ReplaceIn(changed.from_search, search, replacement);
        if (options[1])
            count += ReplaceIn(changed.to_replace, search, replacement);
        if (options[2])
        {
            count += ReplaceIn(changed.reg_ex, search, replacement);
            count += ReplaceIn(changed.reg_ex_replace, search, replacement);
        }
        if (options[3])
            count += ReplaceIn(changed.reg_ex_filter, search, replacement);
        if (count == 0)
            continue;
        // A rule without its pattern would end the stored list at the next
        // load, and the rules behind it with it.
        if (IgnoreRuleKind(changed) == IGNORE_TYPE_NOT_SET && IgnoreRuleKind(rule) != IGNORE_TYPE_NOT_SET)
        {
            // A rule that had no valid kind before does not get here; its changes are taken over.
            // The replacements made in a refused copy are not added to the total.
            ++result.refused;
            continue;
        }
        rule = changed;
        result.replaced += count;
    }
    return result;
}

bool FindIgnoreTagConflict(const std::vector<IgnoreDefinition>& rules,
                           const std::vector<IgnoreTagItem>& items, IgnoreTagConflict& conflict)
{
    for (size_t r = 0; r < rules.size(); ++r)
    {
        const IgnoreDefinition& rule = rules[r];
        // An empty From text would be found in every tag that is not empty.
        if ((rule.type != IGNORE_TYPE_FROM_TO && rule.type != IGNORE_TYPE_REPLACE) ||
            rule.from_search.empty())
            continue;
        for (size_t i = 0; i < items.size(); ++i)
        {
            const IgnoreTagItem& item = items[i];
            if (!item.applies)
                continue;
            if ((!item.tag_start.empty() && item.tag_start.Contains(rule.from_search)) ||
                (!item.tag_stop.empty() && item.tag_stop.Contains(rule.from_search)))
            {
                // The lowest rule wins, and for it the first matching item; without a match
                // conflict is left as it was passed in.
                conflict.rule = r;
                conflict.item = i;
                return true;
            }
        }
    }
    return false;
}
