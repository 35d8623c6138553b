// The comparison without case that AsciiCase and UnicodeCase share: character
// by character by the key each gives a character, then the shorter text
// first.
#pragma once

#include <cstddef>

#include <wx/string.h>

template <typename Key> int CompareByCaseKeys(const wxString& a, const wxString& b, Key key)
{
    const wchar_t* pa = a.wc_str();
    const wchar_t* pb = b.wc_str();
    const size_t la = a.length();
    const size_t lb = b.length();
    const size_t n = la < lb ? la : lb;
    for (size_t i = 0; i < n; ++i)
    {
        if (pa[i] == pb[i])
            continue;
        const wchar_t ka = key(pa[i]);
        const wchar_t kb = key(pb[i]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}
