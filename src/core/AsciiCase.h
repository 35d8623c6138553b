// Letter case of the words the program itself reads: charset labels, HTTP
// header names and values, the value interpreter's keywords, tag and
// attribute names, setting keys and file extensions. They are ASCII and fold
// as ASCII whatever the locale: under Turkish rules "i" and "I" are not each
// other's case, and "ISO-8859-9" would lower-case to "ıso-8859-9". Only the
// letters A-Z and a-z change; every other character stays as it is. A
// person's own text (a search the user types) keeps the locale's rules.
#pragma once

#include <string>

#include <wx/string.h>

inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string text);
std::string AsciiUpper(std::string text);
wxString AsciiLower(const wxString& text);
wxString AsciiUpper(const wxString& text);

// The order of wxString::CmpNoCase with ASCII's case: negative, zero or
// positive.
int AsciiCmpNoCase(const wxString& a, const wxString& b);
