// The work of the ignores page's list tools that needs no window: group
// changes of one rule, the order after moving a block of rules, search and
// replace in the patterns, and the check of the rules against the items'
// start and stop tags.
#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "IgnoreDefinition.h"

// Adds the group to the rule's groups (names sorted, joined with "|"); false
// when the rule has it already, letter case aside.
bool AddIgnoreGroupTo(IgnoreDefinition& rule, const wxString& name);
// Removes the group, letter case aside; false when the rule lacks it.
bool RemoveIgnoreGroupFrom(IgnoreDefinition& rule, const wxString& name);

// The old indexes in their new order after moving the selected rows (any
// order) as one block, kept in list order, to position (from 1): the block
// starts there, or ends at the last row when it would not fit.
std::vector<size_t> OrderAfterMoveTo(size_t count, const std::vector<size_t>& selected, size_t position);

struct IgnoreReplaceResult
{
    int replaced = 0; // occurrences replaced
    int refused = 0;  // rules left alone: the replacement would leave them without a valid pattern
};
// The options in this order: From/Search, To/Replace, RegEx (and its
// replacement), RegEx filter. Plain text, case-sensitive, every occurrence.
IgnoreReplaceResult ReplaceInIgnorePatterns(std::vector<IgnoreDefinition>& rules, const wxString& search,
                                            const wxString& replacement, const bool options[4]);

// What the validation needs of an item.
struct IgnoreTagItem
{
    wxString guid;
    wxString address;
    wxString description;
    wxString tag_start;
    wxString tag_stop;
    bool applies = false; // applies the global ignores and is not disabled
};
struct IgnoreTagConflict
{
    size_t rule = 0; // index into the rules
    size_t item = 0; // index into the items
};
// The first From-To or replace rule whose From text occurs in the start or
// stop tag of an item that applies the global ignores. False when none does.
bool FindIgnoreTagConflict(const std::vector<IgnoreDefinition>& rules,
                           const std::vector<IgnoreTagItem>& items, IgnoreTagConflict& conflict);
