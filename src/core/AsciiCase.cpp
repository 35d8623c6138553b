/*
 * Folds whole strings character by character: the std::string versions change their own by-value
 * copy through the header's char functions, and the wxString versions work on a wide copy. The
 * comparison hands the same lower-case fold to CompareByCaseKeys.
 */
#include "AsciiCase.h"

#include "CaseCompare.h"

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
    // The length goes along with the pointer, so a NUL inside the text does not cut the copy
    // short.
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
    return CompareByCaseKeys(a, b, WideAsciiLower);
}
