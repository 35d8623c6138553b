// The fixed list of the named colour elements. Element X is stored under
// "/Colours/X_N" (use the default colour) and "/Colours/X_R", "_G", "_B".
#pragma once

#include <cstddef>
#include <wx/string.h>

class ColourKeyNames
{
public:
    static constexpr size_t Count = 36;

    // The name at a position; empty beyond the list.
    static wxString Get(size_t index);
    // The position of a name, or -1.
    static int IndexOf(const wxString& name);

    static const char* const Names[Count];
};
