// Plain forward text search as the program's find dialogs do it.
#pragma once

#include <cstddef>

#include <wx/string.h>

// Searches text for what, starting at from (-1: the start). Without
// matchCase both are compared folded by Unicode's case rules (UnicodeCase.h); with wholeWord the word must
// stand between blanks (a blank is put before and after it, and the match
// includes them). Returns the start of the match, or -1; length receives
// the length of the match.
long FindTextForward(const wxString& text, const wxString& what, bool matchCase, bool wholeWord, long from,
                     size_t& length);
