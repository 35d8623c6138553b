// One user-agent identifier: the text sent to one host instead of the
// global user agent.
#pragma once

#include <wx/string.h>

struct IdentifierEntry
{
    wxString domain;     // host name, compared exactly
    wxString identifier; // user-agent text
};
