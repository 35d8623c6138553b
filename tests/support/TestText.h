// Conversions the tests use to compare the program's wxString with literals.
#pragma once

#include <string>

#include <wx/string.h>

// The UTF-8 bytes of a text, embedded NULs included.
inline std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// A text from a UTF-8 literal.
inline wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}
