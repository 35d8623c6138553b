// A hash of the toolkit's strings for the standard unordered containers, over
// the characters themselves (no conversion, no copy).
#pragma once

#include <functional>
#include <string_view>

#include <wx/string.h>

struct StringHash
{
    size_t operator()(const wxString& text) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(text.wc_str(), text.length()));
    }
};
