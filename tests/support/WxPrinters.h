// Lets GoogleTest print toolkit strings as text (UTF-8) instead of as arrays
// of character codes when an expectation fails.
#pragma once

#include <ostream>

#include <wx/string.h>

inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_str() << '"';
}
