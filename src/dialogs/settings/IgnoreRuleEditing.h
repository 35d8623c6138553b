// How the ignores page moves one rule into the rule editor and back: which
// page and which controls a rule fills, and the rule the editor holds after
// OK. The kind comes from IgnoreDlg::IsOnlyType, so a rule the editor's OK
// accepts is always taken back.
#pragma once

#include <wx/arrstr.h>

#include "IgnoreDefinition.h"

class IgnoreDlg;

// Opens the page of the rule's kind with its fields, its groups and the
// known groups offered.
void ShowIgnoreRule(IgnoreDlg& dialog, const IgnoreDefinition& rule, const wxArrayString& knownGroups);

// The rule after OK, with its number kept and its hit count 0; a RegEx rule
// carries regExCaseSensitive. False, with the rule unchanged, when no kind
// qualifies.
bool TakeIgnoreRule(const IgnoreDlg& dialog, bool regExCaseSensitive, IgnoreDefinition& rule);
