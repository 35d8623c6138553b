// The search of the item content window: one step forward or backward from
// the last hit, with or without case, and whole words that may stand
// anywhere (at the very start of the text, at a line start, before
// punctuation), not only between blanks.
#pragma once

#include <wx/string.h>

struct ContentMatch
{
    long start = -1; // -1: not found
    long end = -1;   // just behind the match
    bool Found() const { return start >= 0; }
};

// Forward: the first occurrence that starts at or after from (-1: the start
// of the text). Backward: the last occurrence that ends at or before from
// (-1: the end of the text). A from past the end of the text finds nothing,
// in both directions. Without matchCase both texts are compared folded by
// Unicode's case rules (UnicodeCase.h). With wholeWord a letter, digit or underscore at an end of what must
// not touch another one in the text.
ContentMatch FindInContent(const wxString& text, const wxString& what, long from, bool forward,
                           bool matchCase, bool wholeWord);

// Line ends as the content views hold them: CR LF and a lone CR become LF.
wxString NormaliseLineEnds(const wxString& text);
