// One global cookie sent with the transfers of items that use them.
#pragma once

#include <wx/string.h>

struct CookieEntry
{
    wxString name;
    wxString value;
};
