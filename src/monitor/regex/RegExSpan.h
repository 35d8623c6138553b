// Where one part of a match lies, in characters of the text.
#pragma once

#include <cstddef>

#include <wx/string.h>

struct RegExSpan
{
    // wxString::npos for a group that took no part in the match.
    size_t start = wxString::npos;
    size_t length = 0;

    bool operator==(const RegExSpan& other) const { return start == other.start && length == other.length; }
};
