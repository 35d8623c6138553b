#include "UnicodeCase.h"

#include "CaseCompare.h"

#include <array>

#include <glib.h>

namespace
{
// GLib's tables are the Unicode data's own, whatever the C library's
// locale: lower case first, so that "İ" and the Kelvin sign meet "i" and
// "k", then upper case, so that "ı" and "ſ" meet "I" and "S". The upper-case
// form keeps letters apart from digits and punctuation in the hash of the
// ignore rules' search.
wchar_t FoldByTables(wchar_t c)
{
    const auto code = static_cast<gunichar>(c);
    if (code > 0x10FFFF)
        return c;
    return static_cast<wchar_t>(g_unichar_toupper(g_unichar_tolower(code)));
}

// The order of folded characters: their lower case, as the toolkit's
// comparison without case orders ("_" before "a").
wchar_t KeyByTables(wchar_t c)
{
    const wchar_t folded = FoldByTables(c);
    const auto code = static_cast<gunichar>(folded);
    return code > 0x10FFFF ? folded : static_cast<wchar_t>(g_unichar_tolower(code));
}

// The first characters (Latin, Greek, Cyrillic and more) from tables: pages
// are folded whole, once for every rule without case.
constexpr size_t kTabled = 0x800;

struct Tables
{
    std::array<wchar_t, kTabled> fold;
    std::array<wchar_t, kTabled> key;
};

const Tables& CaseTables()
{
    static const Tables tables = []
    {
        Tables made{};
        for (size_t c = 0; c < kTabled; ++c)
        {
            made.fold[c] = FoldByTables(static_cast<wchar_t>(c));
            made.key[c] = KeyByTables(static_cast<wchar_t>(c));
        }
        return made;
    }();
    return tables;
}

bool Tabled(wchar_t c)
{
    return static_cast<unsigned long>(c) < kTabled;
}
} // namespace

wchar_t UnicodeFold(wchar_t c)
{
    return Tabled(c) ? CaseTables().fold[static_cast<size_t>(c)] : FoldByTables(c);
}

wxString UnicodeFold(const wxString& text)
{
    const std::array<wchar_t, kTabled>& table = CaseTables().fold;
    const size_t n = text.length();
    const wchar_t* in = text.wc_str();
    wxString folded;
    {
        wxStringBufferLength buffer(folded, n);
        wchar_t* out = buffer;
        for (size_t i = 0; i < n; ++i)
        {
            const wchar_t c = in[i];
            out[i] = Tabled(c) ? table[static_cast<size_t>(c)] : FoldByTables(c);
        }
        buffer.SetLength(n);
    }
    return folded;
}

wchar_t UnicodeOrderKey(wchar_t c)
{
    return Tabled(c) ? CaseTables().key[static_cast<size_t>(c)] : KeyByTables(c);
}

int UnicodeCmpNoCase(const wxString& a, const wxString& b)
{
    return CompareByCaseKeys(a, b, UnicodeOrderKey);
}
