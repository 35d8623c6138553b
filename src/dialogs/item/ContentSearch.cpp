#include "ContentSearch.h"

#include <wx/wxcrt.h>

#include "UnicodeCase.h"

namespace
{
// Letters beyond ASCII count as word characters under any locale: only
// what the locale knows as a blank or punctuation ends a word there.
bool IsWordChar(wxUniChar c)
{
    if (c.IsAscii())
        return c == '_' || wxIsalnum(c);
    return !wxIsspace(c) && !wxIspunct(c);
}

// Whether the occurrence at pos stands as a whole word: an end of what that
// is a word character must not continue a word of the text.
bool IsWholeWord(const wxString& text, size_t pos, const wxString& what)
{
    const size_t end = pos + what.length();
    if (IsWordChar(what[0]) && pos > 0 && IsWordChar(text[pos - 1]))
        return false;
    if (IsWordChar(what[what.length() - 1]) && end < text.length() && IsWordChar(text[end]))
        return false;
    return true;
}
} // namespace

ContentMatch FindInContent(const wxString& text, const wxString& what, long from, bool forward,
                           bool matchCase, bool wholeWord)
{
    ContentMatch match;
    if (what.empty() || text.length() < what.length())
        return match;
    if (from >= 0 && static_cast<size_t>(from) > text.length())
        return match;
    const wxString haystack = matchCase ? text : UnicodeFold(text);
    const wxString needle = matchCase ? what : UnicodeFold(what);
    const size_t n = needle.length();

    size_t pos = wxString::npos;
    if (forward)
    {
        pos = haystack.find(needle, from < 0 ? 0 : static_cast<size_t>(from));
        while (pos != wxString::npos && wholeWord && !IsWholeWord(haystack, pos, needle))
            pos = haystack.find(needle, pos + 1);
    }
    else
    {
        const size_t limit = from < 0 ? haystack.length() : static_cast<size_t>(from);
        if (limit < n)
            return match;
        pos = haystack.rfind(needle, limit - n);
        while (pos != wxString::npos && wholeWord && !IsWholeWord(haystack, pos, needle))
            pos = pos == 0 ? wxString::npos : haystack.rfind(needle, pos - 1);
    }
    if (pos == wxString::npos)
        return match;
    match.start = static_cast<long>(pos);
    match.end = static_cast<long>(pos + n);
    return match;
}

wxString NormaliseLineEnds(const wxString& text)
{
    wxString result = text;
    result.Replace("\r\n", "\n");
    result.Replace("\r", "\n");
    return result;
}
