// The value interpreter: every data type, condition and separator form,
// with malformed numbers, overflow and empty input.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <wx/config.h>

#include "LoadedSettings.h"
#include "LogCapture.h"
#include "SystemLocale.h"
#include "TestEnvironment.h"
#include "ValueInterpreter.h"
#include "TestText.h"

namespace
{

// RunInterpreterCases puts this text in the result before each call. If it is still there
// afterwards, the call returned before writing a result, as happens with empty or overlong input.
// The leading control character keeps it distinct from the page texts in the tables.
const char* const kUntouched = "\x01untouched";
// Expected when the content is empty once its blanks are removed, for every type tried here except
// 5. With updates on, an empty comparison value of an integer type gives it too.
const char* const kEmptyError = "Cannot evaluate empty value to a numeric type.";
// The limit applies after blanks are removed: "1 " followed by 64 digits still counts 65
// characters and is refused, while exactly 64 digits pass this check and fail later, in the
// conversion.
const char* const kLongError =
    "Cannot evaluate a value with a length of more than 64 characters to a numeric type.";

// Conditions.
enum
{
    // The values go to EvaluateInterpreter as plain integers, so they must stay equal to the
    // numbers it tests for. A number outside 0 to 3 holds for nothing, which the Boolean cases
    // check with 7.
    EQ = 0,
    NE = 1,
    ABOVE = 2,
    BELOW = 3
};

// One call of EvaluateInterpreter with its expected outcome. The tables fill it by position, so a
// field moved or inserted here shifts the meaning of every row.
struct Case
{
    const char* quirk;
    std::string content;
    // When false, numbers and type 5 texts are read and stored but not compared, so the call
    // returns false even for "x" against "x". Type 0 compares regardless of it.
    bool updates;
    std::string compare;
    // 0 is a truth value; 1 and 2 are integers grouped by dots or commas; 3 is a float with dot
    // groups and a decimal comma, 4 the reverse; 5 is text. Other numbers compare as text after
    // all blanks are removed.
    int type;
    int condition;
    // False stands both for a condition that does not hold and for input that could not be read;
    // only the error field tells the two apart.
    bool holds;
    const char* result; // kUntouched: the result text is not written
    const char* error;
};

// Runs each row with the debug argument off. The checks are EXPECT, so one wrong row does not hide
// those after it, and the quirk text names the row that failed.
void RunInterpreterCases(const Case* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const Case& c = cases[i];
        wxString result = kUntouched;
        // Filled beforehand so that a row expecting an empty error also proves that the call
        // clears what an earlier check left there.
        wxString error = "stale";
        const bool holds = EvaluateInterpreter(wxString::FromUTF8(c.content.c_str()), c.updates,
                                               wxString::FromUTF8(c.compare.c_str()), c.type, c.condition,
                                               result, error, false);
        EXPECT_EQ(c.holds, holds) << c.quirk;
        // Both sides become std::string so that the texts are compared and not the addresses of
        // the literals.
        EXPECT_EQ(std::string(c.result), Utf8(result)) << c.quirk;
        EXPECT_EQ(std::string(c.error), Utf8(error)) << c.quirk;
    }
}

// Numbers, run under the C library's locale of the test and under a German
// one.
const Case kIntegerCases[] = {
    {"dots between digit groups", "1.234.567", true, "1234567", 1, EQ, true, "1234567", ""},
    {"commas between digit groups", "1,234", true, "1234", 2, EQ, true, "1234", ""},
    {"blanks between digit groups", "1 000", true, "1000", 1, EQ, true, "1000", ""},
    {"the other separator is no separator", "1,234", true, "1234", 1, EQ, false, "1,234",
     "Cannot convert selected content ('1,234') to an integer type."},
    {"comparison written with the type's separators", "1000", true, "1.000", 1, EQ, true, "1000", ""},
    {"comparison with commas between digit groups", "1,001", true, "1,000", 2, ABOVE, true, "1001", ""},
    {"the other separator is no separator in the comparison either", "1000", true, "1,000", 1, EQ, false,
     "1000", "Cannot convert comparison value ('1,000') to an integer type."},
    {"above the 32-bit range", "2147483648", true, "1", 1, EQ, false, "2147483648",
     "Cannot convert selected content ('2147483648') to an integer type."},
    {"lowest 32-bit value", "-2147483648", true, "-2147483648", 1, EQ, true, "-2147483648", ""},
    {"comparison above the range", "1", true, "99999999999", 2, BELOW, false, "1",
     "Cannot convert comparison value ('99999999999') to an integer type."},
    {"above", "2147483647", true, "-1", 2, ABOVE, true, "2147483647", ""},
    {"below", "5", true, "7", 1, BELOW, true, "5", ""},
    {"not equal", "5", true, "7", 1, NE, true, "5", ""},
    {"equal does not hold", "5", true, "7", 1, EQ, false, "5", ""},
    {"trailing letters", "12abc", true, "12", 1, EQ, false, "12abc",
     "Cannot convert selected content ('12abc') to an integer type."},
    {"base 10 only", "0x10", true, "16", 1, EQ, false, "0x10",
     "Cannot convert selected content ('0x10') to an integer type."},
    {"a decimal mark is no integer", "3,5", true, "3", 1, EQ, false, "3,5",
     "Cannot convert selected content ('3,5') to an integer type."},
    {"plus sign", "+5", true, "5", 1, EQ, true, "+5", ""},
    {"read but not compared without updates", "42", false, "x y", 1, EQ, false, "42", ""},
    {"empty comparison with updates", "42", true, "", 1, EQ, false, kUntouched, kEmptyError},
    {"empty comparison without updates", "42", false, "", 2, EQ, false, "42", ""},
    {"only blanks", "   ", true, "1", 1, EQ, false, kUntouched, kEmptyError},
    {"65 characters", std::string(65, '1'), true, "1", 1, EQ, false, kUntouched, kLongError},
    {"64 characters pass the length check", std::string(64, '1'), true, "1", 1, EQ, false,
     "1111111111111111111111111111111111111111111111111111111111111111",
     "Cannot convert selected content "
     "('1111111111111111111111111111111111111111111111111111111111111111') to an integer type."},
    {"65 characters with blanks counted after their removal", "1 " + std::string(64, '2'), true, "1", 1, EQ,
     false, kUntouched, kLongError},
    {"comparison of 65 characters", "1", true, std::string(65, '1'), 1, EQ, false, kUntouched, kLongError},
};

// Equality allows a small tolerance, while above and below are exact: 0.30000000000000004 equals
// 0.3 and is above it at once. The stored result is the text with its separators normalised, not a
// reprinted number, so "1.5e3" stays as it is. The same normalised text appears in the errors:
// "2.000,x" under type 3 is reported as "2000.x".
const Case kFloatCases[] = {
    {"dots between groups, comma as mark", "1.234,5", true, "1234,5", 3, EQ, true, "1234.5", ""},
    {"commas between groups, dot as mark", "1,234.56", true, "1234.56", 4, EQ, true, "1234.56", ""},
    {"within the tolerance", "0.30000000000000004", true, "0.3", 4, EQ, true, "0.30000000000000004", ""},
    {"within the tolerance is not unequal", "0.30000000000000004", true, "0.3", 4, NE, false,
     "0.30000000000000004", ""},
    {"outside the tolerance", "0.3001", true, "0.3", 4, NE, true, "0.3001", ""},
    {"zero and minus zero", "0", true, "-0", 4, EQ, true, "0", ""},
    {"above is exact", "0.30000000000000004", true, "0.3", 4, ABOVE, true, "0.30000000000000004", ""},
    {"below", "-1,5", true, "1", 3, BELOW, true, "-1.5", ""},
    {"a dot is a group separator under FloatDotColon", "1.5", true, "15", 3, EQ, true, "15", ""},
    {"exponent", "1.5e3", true, "1500", 4, EQ, true, "1.5e3", ""},
    {"read but not compared without updates", "1.234,56", false, "x", 3, EQ, false, "1234.56", ""},
    {"overflow", "1e999", true, "1", 4, EQ, false, "1e999",
     "Cannot convert selected content ('1e999') to a float type."},
    {"not a number", "nan", true, "1", 4, EQ, false, "nan",
     "Cannot convert selected content ('nan') to a float type."},
    {"infinity", "inf", true, "1", 4, ABOVE, false, "inf",
     "Cannot convert selected content ('inf') to a float type."},
    {"letters", "12 EUR", true, "12", 4, EQ, false, "12EUR",
     "Cannot convert selected content ('12EUR') to a float type."},
    {"comparison value as processed", "1,5", true, "2.000,x", 3, EQ, false, "1.5",
     "Cannot convert comparison value ('2000.x') to a float type."},
    {"empty", "", true, "1", 3, EQ, false, kUntouched, kEmptyError},
    {"65 characters", std::string(65, '9'), true, "1", 4, EQ, false, kUntouched, kLongError},
};
} // namespace

// Only whole words such as "off", "no", "disabled" and "0" read false, in any case; other
// non-empty text reads true, including "00" and "Off-line". Above and below rank true over false.
TEST(ValueInterpreter, Boolean)
{
    // An empty comparison value without updates is no false word, so it reads true and equals "1".
    // The condition 7 row still expects the result to be written, since the value was read before
    // the condition was looked at.
    const Case cases[] = {
        {"off reads false", "off", true, "0", 0, EQ, true, "off", ""},
        {"only the exact words count", "Off-line", true, "1", 0, EQ, true, "Off-line", ""},
        {"00 reads true", "00", true, "yes", 0, EQ, true, "00", ""},
        {"no against 0", "no", true, "0", 0, EQ, true, "no", ""},
        {"any case", "DiSaBlEd", true, "false", 0, EQ, true, "DiSaBlEd", ""},
        {"OFFLINE", "offline", true, "1", 0, EQ, false, "offline", ""},
        {"blanks removed before reading", " o f f ", true, "0", 0, EQ, true, "off", ""},
        {"compared without the updates flag", "1", false, "1", 0, EQ, true, "1", ""},
        {"empty comparison without updates reads true", "1", false, "", 0, EQ, true, "1", ""},
        {"not equal", "on", true, "off", 0, NE, true, "on", ""},
        {"above: true over false", "yes", true, "no", 0, ABOVE, true, "yes", ""},
        {"above: true over true", "yes", true, "yes", 0, ABOVE, false, "yes", ""},
        {"below: false under true", "0", true, "1", 0, BELOW, true, "0", ""},
        {"condition outside 0 to 3", "1", true, "1", 0, 7, false, "1", ""},
        {"empty value", "", true, "1", 0, EQ, false, kUntouched, kEmptyError},
    };
    // The count comes from the array's own size, which works only where the array itself is in
    // scope and not a pointer to it.
    RunInterpreterCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ValueInterpreter, Integer)
{
    // The result is written before the conversion, so "12abc" is stored although it fails.
    // Conversion is limited to 32 bits: 2147483647 is read and 2147483648 is an error, not a
    // wrapped value. TheSystemsNumberFormatChangesNothing runs this table again, so no row may
    // depend on the locale.
    RunInterpreterCases(kIntegerCases, sizeof(kIntegerCases) / sizeof(kIntegerCases[0]));
}

TEST(ValueInterpreter, FloatingPoint)
{
    RunInterpreterCases(kFloatCases, sizeof(kFloatCases) / sizeof(kFloatCases[0]));
}

// Type 5 trims only the ends and skips the emptiness and length checks, so two empty texts are
// equal and 100 characters are accepted. The unknown types 9, -1 and 6 lose their inner blanks and
// do get both checks.
TEST(ValueInterpreter, StringAndOtherTypes)
{
    // Order follows character codes: "B" (66) comes before "a" (97), so it is not above it.
    const Case cases[] = {
        {"b after a", "b", true, "a", 5, ABOVE, true, "b", ""},
        {"capitals have the lower codes", "B", true, "a", 5, ABOVE, false, "B", ""},
        {"before", "abc", true, "abd", 5, BELOW, true, "abc", ""},
        {"a prefix sorts first", "ab", true, "abc", 5, BELOW, true, "ab", ""},
        {"inner blanks stay", " a  b ", true, "a  b", 5, EQ, true, "a  b", ""},
        {"inner blanks count", "a b", true, "ab", 5, EQ, false, "a b", ""},
        {"case-sensitive", "Abc", true, "abc", 5, NE, true, "Abc", ""},
        {"empty texts are equal", "", true, "", 5, EQ, true, "", ""},
        {"not compared without updates", "x", false, "x", 5, EQ, false, "x", ""},
        {"over 64 characters is fine for text", std::string(100, 'x'), true, std::string(100, 'x'), 5, EQ,
         true,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "x",
         ""},
        {"other types: blanks removed, compared as text", "a b", true, "ab", 9, EQ, true, "ab", ""},
        {"other types: emptiness checked", "", true, "x", -1, EQ, false, kUntouched, kEmptyError},
        {"other types: length checked", std::string(65, 'x'), true, "x", 6, EQ, false, kUntouched,
         kLongError},
    };
    RunInterpreterCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// Calls the separator step on its own. The group separator is dropped and the decimal mark becomes
// a dot: "1.234,56" under type 3 loses its dot and turns its comma into one, giving "1234.56".
TEST(ValueInterpreter, FloatSeparatorForms)
{
    const struct
    {
        const char* text;
        int type;
        const char* expected;
    } cases[] = {
        {"1.234,56", 3, "1234.56"}, // the comma is the mark
        {"1,234.56", 4, "1234.56"}, // the dot is the mark
        {"1.234.567", 3, "1234567"}, {"1,234,567", 4, "1234567"}, {"-0,5", 3, "-0.5"}, {"12", 4, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ProcessFloatSeparators(c.text, c.type)) << c.text << " " << c.type;
}

// A result the interpreter stored reads back, as a comparison value, as the
// same number, whatever the type.
TEST(ValueInterpreter, StoredResultsReadBackAsTheSameNumber)
{
    const struct
    {
        const char* page; // the cleaned page value
        int type;
    } values[] = {
        {"1.234", 1},        {"1.234.567", 1}, {"-7", 1},   {"1,234", 2},   {"1.234,5", 3},
        {"1.234.567,25", 3}, {"0,5", 3},       {"12", 3},   {"1,234.5", 4}, {"0.25", 4},
        {"-3", 4},           {"1.5e3", 4},     {"true", 0}, {"a.b,c", 5},
    };
    for (const auto& v : values)
    {
        // The form that gets stored, with a dot as decimal mark for both float types: "1.234,5" of
        // type 3 becomes "1234.5".
        const wxString stored = ApplyTypeSeparators(v.page, v.type);
        // The stored form cannot be used directly as a type 3 comparison: the dot of "1234.5"
        // would be dropped as a group separator and give 12345. StoredResultAsComparison puts it
        // back into the type's notation, and the added blank and line feed check that surrounding
        // whitespace does no harm.
        const wxString compare = StoredResultAsComparison(" " + stored + "\n", v.type);
        EXPECT_EQ(stored, ApplyTypeSeparators(compare, v.type)) << v.page << " type " << v.type;
    }

    // Versions that followed a decimal-comma locale stored the number with a
    // comma: its one separator is the decimal mark all the same.
    EXPECT_EQ("1234,5", StoredResultAsComparison("1234,5", 3));
    // Type 4 would drop the comma as a group separator and read 12345, so the mark has to be
    // rewritten as a dot.
    EXPECT_EQ("1234.5", StoredResultAsComparison("1234,5", 4));
    EXPECT_EQ("-0,25", StoredResultAsComparison("-0,25", 3));

    // Results stored before they had that form hold the page's notation,
    // which the type's rules read.
    EXPECT_EQ("1.234,5", StoredResultAsComparison("1.234,5", 3));
    EXPECT_EQ("1,234.5", StoredResultAsComparison("1,234.5", 4));
    // A separator that occurs twice cannot be a decimal mark, so the dots stay group separators
    // and the number reads as 1234567.
    EXPECT_EQ("1.234.567", StoredResultAsComparison("1.234.567", 3));
    EXPECT_EQ("1.234", StoredResultAsComparison("1.234", 1)) << "integers keep their form";
}

// Eight calls must give six lines: the empty value ends before anything is logged, and the last
// call has debugging off. A failed conversion logs its error text in place of the values.
TEST(ValueInterpreter, DebugLines)
{
    LogCapture log;
    wxString result;
    wxString error;
    EvaluateInterpreter("off", true, "0", 0, EQ, result, error, true);
    EvaluateInterpreter("1.234", true, "1233", 1, ABOVE, result, error, true);
    EvaluateInterpreter("1.234,5", true, "1234,5", 3, EQ, result, error, true);
    // Without updates the comparison value 8 is still read and shown, but the result is "no" and
    // the tag lacks "-upd".
    EvaluateInterpreter("7", false, "8", 2, EQ, result, error, true);
    EvaluateInterpreter("x", true, "1", 1, EQ, result, error, true);
    EvaluateInterpreter("b", true, "a", 5, ABOVE, result, error, true);
    EvaluateInterpreter("", true, "1", 1, EQ, result, error, true); // precondition: no line
    EvaluateInterpreter("1", true, "1", 1, EQ, result, error, false);

    // The value and comparison fields show what was read, floats with six decimals, while the
    // content field shows the stored text: 1234.500000 beside 1234.5. The lines are compared word
    // for word and in call order.
    const std::vector<wxString> expected = {
        "Interpreter result: 'Interpreter (bool): [value: '0'][comp.: '0'][content: 'off'][result: 'yes']'.",
        "Interpreter result: '(int-upd): [value: '1234'][comp.: '1233'][content: '1234'][result: 'yes']'.",
        "Interpreter result: '(float-upd): [value: '1234.500000'][comp.: '1234.500000'][content: "
        "'1234.5'][result: 'yes']'.",
        "Interpreter result: '(int): [value: '7'][comp.: '8'][content: '7'][result: 'no']'.",
        "Interpreter result: 'Cannot convert selected content ('x') to an integer type.'.",
        "Interpreter result: '(string-upd): [value: 'b'][comp.: 'a'][content: 'b'][result: 'yes']'.",
    };
    const std::vector<CapturedLog>& entries = log.Entries();
    // This must be an ASSERT, because the loop below indexes the entries by the expected count and
    // would run past the end of a shorter log.
    ASSERT_EQ(expected.size(), entries.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i], entries[i].text);
        EXPECT_EQ(LOG_LEVEL_DEFAULT, entries[i].level);
        EXPECT_EQ(LOG_MSG_TYPE_RESULT_DETAILS, entries[i].kind);
    }
}

// A desktop's locale with a decimal comma (LC_NUMERIC de_DE) changes no
// value: the separators the type names are the only ones that count, and
// the debug line writes the numbers as they are stored.
TEST(ValueInterpreter, TheSystemsNumberFormatChangesNothing)
{
    const ScopedNumericLocale german("de_DE.UTF-8");
    // Stops the test when the locale cannot be set; otherwise the tables would run under the old
    // locale and prove nothing.
    ASSERT_TRUE(german.Set()) << german.Error();
    // Confirms that the C library really formats with a comma now, so that the checks below are
    // made under the condition they are about.
    ASSERT_EQ("0,5", wxString::Format("%.1f", 0.5)) << "the C library writes numbers in German";
    RunInterpreterCases(kIntegerCases, sizeof(kIntegerCases) / sizeof(kIntegerCases[0]));
    RunInterpreterCases(kFloatCases, sizeof(kFloatCases) / sizeof(kFloatCases[0]));
    EXPECT_EQ("1234.5", InterpreterResultText(" 1.234,5 ", 3));
    EXPECT_EQ("1234.5", InterpreterResultText("1,234.5", 4));

    LogCapture log;
    wxString result;
    wxString error;
    // The two values differ only after the decimal mark, 1234.5 against 1234.25. A reader that
    // followed the German locale would stop at the dot of the normalised text, see 1234 twice and
    // find nothing above.
    EXPECT_TRUE(EvaluateInterpreter("1.234,5", true, "1234,25", 3, ABOVE, result, error, true));
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Interpreter result: '(float-upd): [value: '1234.500000'][comp.: '1234.250000'][content: "
              "'1234.5'][result: 'yes']'.",
              log.Entries()[0].text);
}

// A process under Turkish case rules, as a library may leave it ("i"
// upper-cases to "İ", "I" lower-cases to "ı"): the keywords read false in
// any case, as under the C locale, and a Turkish dotted or dotless letter
// makes a word of its own.
TEST(ValueInterpreter, KeywordsReadAlikeUnderTurkishCaseRules)
{
    // Sets every category, not just the numeric one, since upper and lower casing follow LC_CTYPE.
    const ScopedLocale turkish(LC_ALL, "tr_TR.UTF-8");
    ASSERT_TRUE(turkish.Set()) << turkish.Error();
    ASSERT_EQ(U("İ"), wxString("i").Upper()) << "the C library folds case by Turkish rules";
    const struct
    {
        const char* text;
        bool truth;
    } words[] = {
        {"offline", false},  {"OFFLINE", false}, {"Offline", false}, {"disabled", false}, {"DISABLED", false},
        {"Disabled", false}, {"false", false},   {"no", false},      {"off", false},      {"0", false},
        {"online", true},    {"on", true},       {"offlıne", true},  {"OFFLİNE", true},   {"dısabled", true},
    };
    // Tests the word reading alone, before the cases below take the same words through the whole
    // evaluation.
    for (const auto& w : words)
        EXPECT_EQ(w.truth, ReadTruthValue(U(w.text))) << w.text;
    // The comparison value is read by the same keyword rules as the content, so "FALSE" must also
    // be recognised here despite the Turkish "I".
    const Case cases[] = {
        {"offline equals 0", "offline", true, "0", 0, EQ, true, "offline", ""},
        {"disabled equals FALSE", "disabled", true, "FALSE", 0, EQ, true, "disabled", ""},
        {"online is above off", "online", true, "off", 0, ABOVE, true, "online", ""},
    };
    RunInterpreterCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// Empty on purpose: TEST_F needs a class named after the suite, and this one only brings in the
// setup of ZvnTest.
class ValueInterpreterSettings : public ZvnTest
{
};

// Here the last argument of EvaluateInterpreter is left out, so the setting decides whether a line
// is logged.
TEST_F(ValueInterpreterSettings, DebugSwitchFromTheSettings)
{
    {
        LoadedSettings settings;
        LogCapture log;
        wxString result;
        wxString error;
        // Nothing has been written to the setting yet, and the check after this call expects the
        // switch to be off by default.
        EvaluateInterpreter("1", true, "1", 1, EQ, result, error);
        EXPECT_TRUE(log.Entries().empty());
        // The next call must pick up the new value with no reload in between, so the setting has
        // to be looked up at each evaluation.
        settings.Config()->Write("/Misc/DebugContentFilter", true);
        EXPECT_TRUE(EvaluateInterpreter("1", true, "1", 1, EQ, result, error));
        EXPECT_TRUE(log.Contains("Interpreter result: '(int-upd): [value: '1']"));
    }
}
