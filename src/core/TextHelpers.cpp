/*
 * Splits, joins and thins out string lists and encodes single code points as UTF-8; SplitString
 * returns its list sorted, which is what lets RemoveDuplicates compare neighbours only.
 */
#include "TextHelpers.h"

#include <wx/tokenzr.h>

wxArrayString SplitString(const wxString& text, const wxString& delimiters, bool trim)
{
    const wxArrayString tokens = wxStringTokenize(text, delimiters, wxTOKEN_DEFAULT);
    wxArrayString result(true);
    for (wxString token : tokens)
    {
        if (trim)
        {
            token.Trim(true).Trim(false);
            if (token.empty())
                continue;
        }
        result.Add(token);
    }
    return result;
}

wxString JoinStrings(const wxArrayString& list, const wxString& separator, bool trim)
{
    wxString result;
    for (wxString item : list)
    {
        if (trim)
        {
            item.Trim(true).Trim(false);
            if (item.empty())
                continue;
        }
        // Testing the result rather than the position drops separators for leading empty items:
        // without trim, "", "a", "", "b" joined by "," gives "a,,b".
        if (result.empty())
            result = item;
        else
            result << separator << item;
    }
    return result;
}

void RemoveDuplicates(wxArrayString& list)
{
    size_t i = 1;
    while (i < list.GetCount())
    {
        // After a removal the next item moves to i, so the index stays put and longer runs such as
        // a, a, a shrink to one.
        if (list[i] == list[i - 1])
            list.RemoveAt(i);
        else
            ++i;
    }
}

void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // U+20AC, for example, becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
