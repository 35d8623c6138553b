// The rules that decide whether a global ignore rule is complete, and how
// its group names compare. The rule editor, the list of rules and the CSV
// import share them, so that a rule one of them accepts is never refused by
// another (and lost).
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

struct IgnoreDefinition;

// A pattern counts as set when it is not empty after its trailing whitespace
// is removed.
bool IsIgnorePatternSet(const wxString& pattern);

// The kind of a rule by its patterns: its type when that type's pattern is
// the only one set, or for type -1 the kind of the one pattern set (From
// text: 0, RegEx: 2, RegEx filter: 3); IGNORE_TYPE_NOT_SET when no pattern
// or more than one is set, or the type names another pattern than the one
// set.
int IgnoreRuleKind(const IgnoreDefinition& rule);

// "|" joins the group names of a rule, so no name may hold it; nor may a
// name be blank.
bool IsValidIgnoreGroupName(const wxString& name);
// Group names are the same when they differ only in letter case.
bool SameIgnoreGroup(const wxString& a, const wxString& b);
// Position of the group in the list, or wxNOT_FOUND.
int FindIgnoreGroup(const wxArrayString& groups, const wxString& name);
// Sorts the list and keeps one name of each group (the first in sort order).
void RemoveDuplicateIgnoreGroups(wxArrayString& groups);
