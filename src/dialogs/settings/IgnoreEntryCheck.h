// The check the rule editor runs on OK, without the window: exactly one of
// the four patterns is set, a From-To ignore that keeps a marker has a To
// text, and a regular expression compiles with the program's RegEx flags.
#pragma once

#include <wx/string.h>

struct IgnoreEntry
{
    wxString from;
    wxString to;
    int keep = 0;
    bool keepEnabled = false; // the user can change the Keep boxes
    wxString search;
    wxString regExSearch;
    wxString regExFilter;
};

// The message to show the user, or empty when the entry is complete.
wxString IgnoreEntryError(const IgnoreEntry& entry, int regExCompileFlags);
