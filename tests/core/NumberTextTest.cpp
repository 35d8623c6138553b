// Numbers as the user reads them: the decimal separator comes with the
// program's language, not with the C library's locale.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "NumberText.h"
#include "SystemLocale.h"
#include "TestLanguage.h"
#include "WxPrinters.h"

namespace
{
void ExpectFormats(const char* separator)
{
    const struct
    {
        double value;
        int decimals;
        const char* text; // "." stands for the separator
    } cases[] = {
        {1234.5, 2, "1234.50"}, // no grouping of thousands
        {0.0, 2, "0.00"},       // the ping of an item never pinged
        {0.455, 2, "0.46"},     // rounded, not cut
        {-2.5, 1, "-2.5"},      //
        {100.0, 2, "100.00"},   // a whole download in percent
        {3.0, 0, "3"},          // no decimals: no separator
        {12.0000049, 6, "12.000005"},
    };
    for (const auto& c : cases)
    {
        wxString expected = c.text;
        expected.Replace(".", wxString::FromUTF8(separator));
        EXPECT_EQ(expected, FormatDecimal(c.value, c.decimals)) << c.value;
    }
    EXPECT_EQ(wxString::FromUTF8(separator), DecimalSeparator());
}
} // namespace

TEST(NumberText, TheProgramsLanguageGivesTheSeparator)
{
    {
        const ScopedLanguage english("");
        SCOPED_TRACE("English");
        ExpectFormats(".");
    }
    {
        const ScopedLanguage german("de_DE");
        ASSERT_TRUE(german.Selected());
        SCOPED_TRACE("German");
        ExpectFormats(",");
    }
}

TEST(NumberText, TheSystemsNumberFormatDoesNotLeakIn)
{
    // The C library set to German numbers (as a locale of the desktop could
    // set it): only the program's language decides what the user reads.
    const ScopedNumericLocale system("de_DE.UTF-8");
    ASSERT_TRUE(system.Set()) << system.Error();
    ASSERT_EQ("0,50", wxString::Format("%.2f", 0.5)) << "the C library formats in German";
    {
        const ScopedLanguage english("");
        EXPECT_EQ("0.50", FormatDecimal(0.5, 2));
    }
    EXPECT_EQ("0.50", FormatPointDecimal(0.5, 2)) << "for files, in every language";
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    EXPECT_EQ("0,50", FormatDecimal(0.5, 2));
    EXPECT_EQ("0.50", FormatPointDecimal(0.5, 2));
}
