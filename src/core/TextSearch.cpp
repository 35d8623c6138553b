/*
 * Searches prepared copies of both texts with a single plain find, after folding their case or
 * padding the word with blanks where asked.
 */
#include "TextSearch.h"

#include "UnicodeCase.h"

long FindTextForward(const wxString& text, const wxString& what, bool matchCase, bool wholeWord, long from,
                     size_t& length)
{
    // Cleared first, so each return of -1 leaves a length of 0.
    length = 0;
    if (what.empty())
        return -1;
    wxString haystack = matchCase ? text : UnicodeFold(text);
    wxString needle = matchCase ? what : UnicodeFold(what);
    if (wholeWord)
        needle = " " + needle + " ";
    const size_t start = from < 0 ? 0 : static_cast<size_t>(from);
    if (start > haystack.length())
        return -1;
    const size_t found = haystack.find(needle, start);
    if (found == wxString::npos)
        return -1;
    length = needle.length();
    return static_cast<long>(found);
}
