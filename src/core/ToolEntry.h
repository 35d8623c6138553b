// One external tool of the tool registry.
#pragma once

#include <wx/string.h>

struct ToolEntry
{
    wxString id;      // the name by which items and settings refer to it
    wxString command; // its command line
};
