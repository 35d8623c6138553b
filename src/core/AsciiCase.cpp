#include "AsciiCase.h"

namespace
{
wchar_t WideAsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

wchar_t WideAsciiUpper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

template <typename Fold> wxString FoldWide(const wxString& text, Fold fold)
{
    std::wstring folded(text.wc_str(), text.length());
    for (wchar_t& c : folded)
        c = fold(c);
    return wxString(folded);
}
} // namespace

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        c = AsciiUpper(c);
    return text;
}

wxString AsciiLower(const wxString& text)
{
    return FoldWide(text, WideAsciiLower);
}

wxString AsciiUpper(const wxString& text)
{
    return FoldWide(text, WideAsciiUpper);
}

int AsciiCmpNoCase(const wxString& a, const wxString& b)
{
    const wchar_t* pa = a.wc_str();
    const wchar_t* pb = b.wc_str();
    const size_t la = a.length();
    const size_t lb = b.length();
    const size_t n = la < lb ? la : lb;
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t ca = WideAsciiLower(pa[i]);
        const wchar_t cb = WideAsciiLower(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}
