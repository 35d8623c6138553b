// Letter case of a person's own text (a search typed in the log or content
// window, an ignore text matched against a page, a description sorted, a
// group name or tool ID compared): folded by Unicode's case mappings,
// whatever the process locale and the chosen language. The program keeps
// the C locale, whose case tables know only ASCII, and a locale's tables
// would differ from language to language anyway.
//
// Each character folds to one character (its simple lower case, upper-cased
// again), so a folded text keeps its length and a match found in it stands
// at the same place in the original. The fold joins what any language takes
// as the same letter in another case: "İ", "I", "ı" and "i" all fold to "I"
// ("istanbul" finds "İstanbul" as "KIRMIZI" finds "kırmızı"), "ſ" to "S",
// "ς" and "σ" to "Σ", the Kelvin sign to "K". A letter whose other case is
// longer (ß, the ligatures) stays as it is. The words the program reads
// itself fold as ASCII instead (AsciiCase.h).
#pragma once

#include <wx/string.h>

// The character folded; a character without case as it is.
wchar_t UnicodeFold(wchar_t c);
// Every character folded; the length stays.
wxString UnicodeFold(const wxString& text);
// Where a character sorts among folded ones: the lower case of its fold, so
// that ASCII sorts as the toolkit's comparison without case sorts it.
wchar_t UnicodeOrderKey(wchar_t c);
// Character by character by their order keys, then the shorter text first:
// negative, zero or positive.
int UnicodeCmpNoCase(const wxString& a, const wxString& b);
inline bool UnicodeSameNoCase(const wxString& a, const wxString& b)
{
    return a.length() == b.length() && UnicodeCmpNoCase(a, b) == 0;
}
