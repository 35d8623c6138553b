// Conversions the tests use to compare the program's wxString with literals.
#pragma once

#include <string>

#include <wx/strconv.h>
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

// A UTF-8 literal in a legacy encoding the system's converter knows, as a
// page in it arrives.
inline std::string Encoded(const char* utf8, const char* charset)
{
    wxCSConv conv(charset);
    const wxString text = wxString::FromUTF8(utf8);
    size_t length = 0;
    const wxCharBuffer buffer = conv.cWC2MB(text.wc_str(), text.length(), &length);
    return std::string(buffer.data(), buffer.data() != nullptr ? length : 0);
}
