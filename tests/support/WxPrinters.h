// Lets GoogleTest print toolkit strings, colours and geometry as text when an
// expectation fails, instead of as arrays of bytes.
#pragma once

#include <ostream>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_str() << '"';
}

inline void PrintTo(const wxColour& colour, std::ostream* os)
{
    if (colour.IsOk())
        *os << colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_str();
    else
        *os << "null colour";
}

inline void PrintTo(const wxRect& area, std::ostream* os)
{
    *os << area.x << ',' << area.y << ' ' << area.width << 'x' << area.height;
}

inline void PrintTo(const wxPoint& point, std::ostream* os)
{
    *os << point.x << ',' << point.y;
}

inline void PrintTo(const wxSize& size, std::ostream* os)
{
    *os << size.x << 'x' << size.y;
}
