// The toolkit's own matcher (wxRegEx), the results the program's matcher
// must give.
#pragma once

#include <vector>

#include <wx/log.h>
#include <wx/regex.h>

#include "RegExSpan.h"

// The first match of a compiled expression in text, part by part; a group
// that took no part stays unset.
inline bool ToolkitMatch(wxRegEx& regex, const wxString& text, std::vector<RegExSpan>& parts)
{
    if (!regex.Matches(text))
        return false;
    parts.assign(regex.GetMatchCount(), RegExSpan());
    for (size_t i = 0; i < parts.size(); ++i)
    {
        size_t start = 0;
        size_t length = 0;
        if (regex.GetMatch(&start, &length, i) && start != wxString::npos)
            parts[i] = RegExSpan{start, length};
    }
    return true;
}

// The same for a pattern and its flags.
inline bool ToolkitMatch(const wxString& pattern, int flags, const wxString& text, std::vector<RegExSpan>& parts)
{
    const wxLogNull quiet;
    wxRegEx regex;
    return regex.Compile(pattern, flags) && ToolkitMatch(regex, text, parts);
}
