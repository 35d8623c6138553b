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
        if (list[i] == list[i - 1])
            list.RemoveAt(i);
        else
            ++i;
    }
}
