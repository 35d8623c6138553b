// The beginning of a text that a single-line field can show: GTK's entry
// counts bytes of UTF-8, a field's own maximum counts characters.
#include <gtest/gtest.h>

#include "WholeTextField.h"
#include "WxPrinters.h"

TEST(WholeTextField, TheFittingBeginningCountsBytesAndTheFieldsOwnMaximum)
{
    const struct
    {
        const char* quirk;
        wxString value;
        size_t maxChars;
        size_t maxBytes;
        size_t kept;
    } cases[] = {
        {"fits", wxString(10, 'a'), 0, 10, 10},
        {"one byte too many", wxString(11, 'a'), 0, 10, 10},
        {"two-byte letters", wxString(10, wxUniChar(0xE4)), 0, 10, 5},
        {"a letter is never split", wxString(10, wxUniChar(0xE4)), 0, 9, 4},
        {"three-byte letters", wxString(10, wxUniChar(0x20AC)), 0, 10, 3},
        {"four-byte letters", wxString(10, wxUniChar(0x1F600)), 0, 10, 2},
        {"the field's own maximum", wxString(40, 'a'), 32, 65534, 32},
        {"the bytes before the maximum", wxString(40, wxUniChar(0x20AC)), 32, 30, 10},
        {"GTK's entry", wxString(100000, 'a'), 0, kFieldBytes, 65534},
        {"empty", wxString(), 0, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.Left(c.kept), FittingPrefix(c.value, c.maxChars, c.maxBytes)) << c.quirk;
}
