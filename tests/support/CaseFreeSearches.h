// The searches without case of a person's text that every find of the
// program answers alike whatever the desktop's locale and the program's
// language: the process keeps the C locale, whose case tables know only
// ASCII, unless a catalogue sets its language's. Letters whose full case
// folding is longer ("İ", "ß") stand before each match in the searched
// lines, so that a shifted position would select other text.
#pragma once

#include <gtest/gtest.h>

#include "SystemLocale.h"
#include "TestLanguage.h"

struct CaseFreeSearch
{
    const char* what;
    const char* found; // its first occurrence after the last one found
};

// Searched one after the other in the two lines below.
inline constexpr CaseFreeSearch kCaseFreeSearches[] = {
    {"istanbul", "İstanbul"}, {"istanbul", "ISTANBUL"}, // Find again: the next one
    {"ÜRGÜP", "Ürgüp"},       {"PRIX ÉTÉ", "Prix été"}, {"İSTANBUL", "İstanbul"},
};
inline constexpr const char* kCaseFreeLines[] = {"İzmir, Straße: Flug nach İstanbul",
                                                 "ẞ İ ß: Ürgüp, Prix été, ISTANBUL"};

// Runs the body under a Turkish, a French and the C desktop locale, each in
// the program's own language and in German.
template <typename Body> void ForEachLocaleAndLanguage(Body body)
{
    for (const char* locale : {"tr_TR.UTF-8", "fr_FR.UTF-8", "C"})
        for (const char* language : {"", "de_DE"})
        {
            SCOPED_TRACE(::testing::Message() << locale << ", language '" << language << "'");
            const ScopedDesktopLocale desktopLocale(locale);
            ASSERT_TRUE(desktopLocale.Set()) << desktopLocale.Error();
            const ScopedLanguage selected(language);
            ASSERT_TRUE(selected.Selected());
            body();
        }
}
