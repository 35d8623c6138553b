// The three trials of the RegEx testbed on a text of the user's: select one
// value as a content filter does, replace every match as a replace rule
// does, filter as a filter rule does. Each calls the engine's own function
// with the options given, and says why it failed: the toolkit's message for a
// pattern that does not compile, the engine's reason (also a search stopped at
// the work limit, RegExStoppedError) or a fixed text otherwise.
#pragma once

#include <wx/string.h>

#include "TextFunctions.h"

struct RegExTrialResult
{
    bool ok = false;
    wxString result; // the output on success
    wxString error;  // the reason on failure
};

RegExTrialResult TryMatch(const wxString& input, const wxString& pattern, const RegExOptions& options);
RegExTrialResult TryReplace(const wxString& input, const wxString& pattern, const wxString& replacement,
                            const RegExOptions& options);
RegExTrialResult TryFilter(const wxString& input, const wxString& pattern, bool lineByLine, bool keepOnMatch,
                           const RegExOptions& options);
