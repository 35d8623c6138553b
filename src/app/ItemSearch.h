// The item search of the main window: the first listed item whose chosen
// fields contain the text, as an exact, case-sensitive substring (an empty
// text is in every field). Every search starts at the first item.
#pragma once

#include <wx/string.h>

class ConfigManager;

struct ItemSearch
{
    wxString text;
    bool in_address = true;
    bool in_description = true;
    bool in_alt_address = true;
    bool in_guid = true;

    // The index of the first matching item, or -1.
    long FindFirst(const ConfigManager& items) const;
};
