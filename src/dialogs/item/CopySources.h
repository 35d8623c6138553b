// The items whose settings can be copied onto a target item: every item of
// the list except the target, in list order, whatever its state.
#pragma once

#include <wx/arrstr.h>

class ConfigManager;

// Three arrays of equal length; entry i of each belongs to the same item.
struct CopySources
{
    wxArrayString guids;
    wxArrayString addresses;
    wxArrayString descriptions;

    size_t size() const { return guids.size(); }
};

CopySources CollectCopySources(const ConfigManager& items, const wxString& targetGuid);
