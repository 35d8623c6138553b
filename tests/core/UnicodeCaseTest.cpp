// A person's own text folded and compared by Unicode's case rules: the same
// under every process locale (C's case tables know only ASCII, Turkish ones
// fold "I" to "ı", German and French ones know their letters only), one
// character for one, so that positions found in the folded text hold in
// the original.
#include <clocale>

#include <gtest/gtest.h>

#include "SystemLocale.h"
#include "TestText.h"
#include "UnicodeCase.h"

TEST(UnicodeCase, FoldsEachCharacterByUnicodeWhateverTheProcessLocale)
{
    struct Row
    {
        const char* text;
        const char* folded;
        const char* quirk;
    };
    const Row rows[] = {
        {"ABC xyz 09 -_", "ABC XYZ 09 -_", "ASCII"},
        {"PRIX ÉTÉ Prix été", "PRIX ÉTÉ PRIX ÉTÉ", "Latin-1 letters, which C's tables do not know"},
        {"ÜRGÜP Ürgüp şehir", "ÜRGÜP ÜRGÜP ŞEHIR", "Turkish letters"},
        {"İstanbul", "ISTANBUL", "dotted capital I: I (full folding would add a combining dot)"},
        {"istanbul", "ISTANBUL", "small i: I, never İ as under Turkish rules"},
        {"KIRMIZI kırmızı", "KIRMIZI KIRMIZI", "dotless ı meets the I it upper-cases to"},
        {"Straße STRASSE ẞ", "STRAßE STRASSE ß", "ß stays one letter; capital ẞ meets it"},
        {"ſ", "S", "long s meets s"},
        {"ΣΊΣΥΦΟΣ σίσυφος", "ΣΊΣΥΦΟΣ ΣΊΣΥΦΟΣ", "final sigma meets sigma"},
        {"\xE2\x84\xAA \xE2\x84\xA6 \xE2\x84\xAB", "K Ω Å", "Kelvin, Ohm and Angstrom signs"},
        {"ǅ ǈ ǆ", "Ǆ Ǉ Ǆ", "title-case digraphs"},
        {"привет Ἀθήνα", "ПРИВЕТ ἈΘΉΝΑ", "Cyrillic, Greek with marks"},
        {"ﬁ 東京 ½", "ﬁ 東京 ½", "no simple case: as they are"},
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", "beyond the first plane (Deseret)"},
    };
    for (const char* locale : {"C", "tr_TR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"})
    {
        const ScopedLocale process(LC_ALL, locale);
        ASSERT_TRUE(process.Set()) << process.Error();
        for (const Row& row : rows)
        {
            const wxString text = U(row.text);
            const wxString folded = UnicodeFold(text);
            EXPECT_EQ(U(row.folded), folded) << locale << ": " << row.quirk;
            EXPECT_EQ(text.length(), folded.length()) << locale << ": " << row.quirk;
            for (size_t i = 0; i < text.length(); ++i)
                EXPECT_EQ(static_cast<wchar_t>(folded[i].GetValue()), UnicodeFold(text.wc_str()[i]))
                    << locale << ": " << row.quirk << ", character " << i;
        }
    }
}

TEST(UnicodeCase, ComparesFoldedCharactersThenTheLength)
{
    struct Row
    {
        const char* a;
        const char* b;
        int order;
    };
    const Row rows[] = {
        {"Émile", "émile", 0},
        {"istanbul", "İSTANBUL", 0},
        {"ébène", "Émile", -1},   // é = é, then b before m
        {"Zoë", "émile", -1},     // z before é
        {"straße", "STRASSE", 1}, // ß after s
        {"abc", "ABCD", -1},      // the shorter first
        {"b", "A", 1},
        {"", "", 0},
    };
    const ScopedLocale process(LC_ALL, "C");
    for (const Row& row : rows)
    {
        const int order = UnicodeCmpNoCase(U(row.a), U(row.b));
        EXPECT_EQ(row.order, order < 0 ? -1 : (order > 0 ? 1 : 0)) << row.a << " / " << row.b;
        const int reverse = UnicodeCmpNoCase(U(row.b), U(row.a));
        EXPECT_EQ(-row.order, reverse < 0 ? -1 : (reverse > 0 ? 1 : 0)) << row.b << " / " << row.a;
        EXPECT_EQ(row.order == 0, UnicodeSameNoCase(U(row.a), U(row.b))) << row.a << " / " << row.b;
    }
}
