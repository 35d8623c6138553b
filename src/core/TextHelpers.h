// Turning texts into string lists and back.
#pragma once

#include <cstdint>
#include <string>
#include <wx/arrstr.h>
#include <wx/string.h>

// Tokens between any of the delimiter characters, as a sorted list
// (character-code order, duplicates kept). With trim, tokens are trimmed and
// empty ones dropped.
wxArrayString SplitString(const wxString& text, const wxString& delimiters, bool trim);

// Items joined by the separator; with trim, items are trimmed and empty ones
// skipped. Empty items at the head never leave a separator.
wxString JoinStrings(const wxArrayString& list, const wxString& separator, bool trim);

// Removes neighbouring duplicates (all duplicates of a sorted list).
void RemoveDuplicates(wxArrayString& list);

// Appends one code point (below 0x110000) to `out` as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t codePoint);
