/*
 * Copies a rule into the editor's controls and builds a rule from them again. Showing picks one
 * page, by the rule's type or, without one, by its patterns, and fills the controls of that page.
 * Taking back goes by the page the dialog accepts and not by the type the rule had, so a rule can
 * change its kind in the editor.
 */
#include "IgnoreRuleEditing.h"

#include "IgnoreDlg.h"
#include "IgnoreRuleChecks.h"
#include "TextHelpers.h"

void ShowIgnoreRule(IgnoreDlg& dialog, const IgnoreDefinition& rule, const wxArrayString& knownGroups)
{
    // A rule without a type is placed by its patterns: one with no RegEx text at all, even an
    // empty one, opens as From-To. If it has patterns of more than one kind no page is chosen, and
    // just the group settings below are filled.
    const bool untyped = rule.type == IGNORE_TYPE_NOT_SET;
    if (rule.type == IGNORE_TYPE_FROM_TO || (untyped && rule.reg_ex.empty() && rule.reg_ex_filter.empty()))
    {
        // Each branch sets the controls of its own kind; those of the other kinds stay as the
        // dialog has them.
        dialog.SetType(IGNORE_TYPE_FROM_TO);
        dialog.SetFrom(rule.from_search);
        dialog.SetTo(rule.to_replace);
        dialog.SetKeep(rule.keep);
        dialog.SetIgnoreCaseSensitive(rule.case_sensitive);
    }
    else if (rule.type == IGNORE_TYPE_REPLACE)
    {
        dialog.SetType(IGNORE_TYPE_REPLACE);
        dialog.SetSearch(rule.from_search);
        dialog.SetReplace(rule.to_replace);
        dialog.SetReplaceCaseSensitive(rule.case_sensitive);
    }
    else if (rule.type == IGNORE_TYPE_REGEX_REPLACE ||
             (untyped && rule.from_search.empty() && rule.reg_ex_filter.empty()))
    {
        dialog.SetType(IGNORE_TYPE_REGEX_REPLACE);
        dialog.SetRegExSearch(rule.reg_ex);
        dialog.SetRegExReplace(rule.reg_ex_replace);
    }
    else if (rule.type == IGNORE_TYPE_REGEX_FILTER ||
             (untyped && rule.from_search.empty() && rule.reg_ex.empty()))
    {
        dialog.SetType(IGNORE_TYPE_REGEX_FILTER);
        dialog.SetRegExFilter(rule.reg_ex_filter);
        dialog.SetLineByLine(rule.line_by_line);
        dialog.SetKeepOnMatch(rule.keep_on_match);
    }
    dialog.SetApplyGroupOnly(rule.apply_for_group);
    dialog.SetGroups(knownGroups);
    dialog.SetSelectedGroups(SplitString(rule.groups, "|", true));
}

bool TakeIgnoreRule(const IgnoreDlg& dialog, bool regExCaseSensitive, IgnoreDefinition& rule)
{
    int kind = IGNORE_TYPE_NOT_SET;
    // Treats the type constants as one run of numbers and stops at the first kind the dialog
    // accepts. A new kind has to lie in that run and needs its own case below, or it would be read
    // as a filter.
    for (int k = IGNORE_TYPE_FROM_TO; k <= IGNORE_TYPE_REGEX_FILTER && kind == IGNORE_TYPE_NOT_SET; ++k)
        if (dialog.IsOnlyType(k))
            kind = k;
    if (kind == IGNORE_TYPE_NOT_SET)
        return false;

    // Starting from a fresh rule clears what belonged to the old kind: a replace rule turned into
    // a RegEx filter does not keep its old search text.
    IgnoreDefinition taken;
    taken.number = rule.number;
    taken.type = kind;
    switch (kind)
    {
    case IGNORE_TYPE_FROM_TO:
        taken.from_search = dialog.GetFrom();
        taken.to_replace = dialog.GetTo();
        // Without a To the store keeps nothing, whatever the disabled Keep
        // boxes still show: the list shows what will be stored.
        taken.keep = IsIgnorePatternSet(taken.to_replace) ? dialog.GetKeep() : 0;
        taken.case_sensitive = dialog.GetIgnoreCaseSensitive();
        break;
    case IGNORE_TYPE_REPLACE:
        taken.from_search = dialog.GetSearch();
        taken.to_replace = dialog.GetReplace();
        taken.case_sensitive = dialog.GetReplaceCaseSensitive();
        break;
    case IGNORE_TYPE_REGEX_REPLACE:
        taken.reg_ex = dialog.GetRegExSearch();
        taken.reg_ex_replace = dialog.GetRegExReplace();
        // The dialog is not asked about letter case for the two RegEx kinds; the caller's setting
        // applies.
        taken.case_sensitive = regExCaseSensitive;
        break;
    // The loop above leaves just the RegEx filter for this branch.
    default:
        taken.reg_ex_filter = dialog.GetRegExFilter();
        taken.line_by_line = dialog.GetLineByLine();
        taken.keep_on_match = dialog.GetKeepOnMatch();
        taken.case_sensitive = regExCaseSensitive;
        break;
    }
    taken.apply_for_group = dialog.GetApplyGroupOnly();
    taken.groups = JoinStrings(dialog.GetSelectedGroups(), "|", true);
    taken.hit_count = 0;
    // The old number was read before this, and it is the one field that survives from the old
    // rule.
    rule = taken;
    return true;
}
