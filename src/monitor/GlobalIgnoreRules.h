// The global ignore and replace rules: a numbered list in the settings that
// removes or rewrites text which changes on every visit of a page (dates,
// counters, one-time codes) before the content's checksum is taken. Rules
// apply in their number order, each to the content as the rules before it
// left it; a rule with groups applies only to items of one of its groups.
// Every call reads the rules anew and adds each rule's hits to its hit count
// in the settings. GUI thread.
#pragma once

#include <wx/string.h>

// A rule whose regular expression did not finish within the work limit of
// the check's regular expressions (RegExWorkLimit).
struct StoppedIgnoreRule
{
    long number = 0;
    wxString expression;
};

// Applies every rule that is valid and applies to an item with the groups
// itemGroups (names joined with "|"). A content of fewer than 2 characters
// is left alone. True, unless a rule's regular expression was stopped at the
// work limit: then false, the content as the rules before that one left it,
// and that rule in stopped (when given). countHits false (the item editor's
// try-outs) leaves the rules' hit counts as they are and logs nothing.
bool ApplyIgnores(wxString& content, const wxString& itemGroups, bool countHits = true,
                  StoppedIgnoreRule* stopped = nullptr);

// Position of the first occurrence of text in content, or -1. Without case
// both are compared upper-cased character by character, which keeps their
// lengths, so the position is valid in content.
long FindText(const wxString& content, const wxString& text, bool caseSensitive);

// Removes the stretches from a start marker to the next end marker (keep: 1
// keeps the start markers, 2 the end markers, 3 both; markers kept are
// written as the rule spells them). Without an end marker, every start
// marker is removed. A start marker without an end marker after it ends the
// walk. Returns the number of removals; the content is unchanged when 0.
int ApplyIgnoreFromTo(wxString& content, const wxString& from, const wxString& to, int keep,
                      bool caseSensitive);

// Replaces every occurrence of search (left to right, not overlapping; the
// replacement is never searched again). Returns the number of replacements.
int ApplyIgnoreReplace(wxString& content, const wxString& search, const wxString& replacement,
                       bool caseSensitive);
