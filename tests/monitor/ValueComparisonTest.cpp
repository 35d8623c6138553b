// The value interpreter over several checks in a row, on the engine's own
// road: each check runs the text check on the item as listed and is finished
// as the engine finishes it, which stores the result the next check compares
// with. A change is reported once, on the check where it happens, and a
// number written with separators reads back as the same number.
#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "EvaluationTestSupport.h"
#include "SystemLocale.h"
#include "TestText.h"
#include "ZVNEventBase.h"

namespace
{
class ValueComparisonTest : public EvaluationTest
{
protected:
    // One check of the page: "u" updated, "-" unchanged, "F" failed, one
    // letter per check.
    std::string CheckPages(const wxString& guid, const std::vector<std::string>& pages)
    {
        std::string verdicts;
        for (const std::string& page : pages)
        {
            Parent().Clear();
            ConfigItem copy = Listed(guid); // the copy a check works on
            Manager().EvaluateTextContent(copy, U(page.c_str()));
            const std::vector<RecordedEvent> reports = Parent().OfType(zvnEVT_JOB_REPORT);
            if (reports.size() != 1)
                return verdicts + "?";
            const int outcome = reports[0].number;
            verdicts += outcome % 2 == 0 ? "F" : outcome > 1 ? "u" : "-";
        }
        return verdicts;
    }

    ConfigItem ValueItem(int n, int dataType, int condition, bool specific, const char* fixed = "")
    {
        ConfigItem item = MakeItem(n);
        item.interpreter = true;
        item.interpreter_updates = true;
        item.specific_value = specific;
        item.value_cmp = fixed;
        item.data_type = dataType;
        item.condition = condition;
        item.checksum = 0;
        item.content.clear();
        item.prev_content.clear();
        return item;
    }
};
} // namespace

TEST_F(ValueComparisonTest, EachChangeIsReportedOnceOnItsCheck)
{
    const struct
    {
        const char* quirk;
        int dataType;
        int condition;
        std::vector<std::string> pages;
        const char* verdicts;
    } cases[] = {
        {"not equal: the changes at checks 4 and 7",
         DATA_TYPE_INTEGER_DOT,
         CONDITION_NOT_EQUAL,
         {"1", "1", "1", "2", "2", "2", "1", "1"},
         "---u--u-"},
        {"equal: the check that brings the same value again",
         DATA_TYPE_INTEGER_DOT,
         CONDITION_EQUAL,
         {"1", "1", "2", "2", "2"},
         "-u-uu"},
        {"above: a rise against the check before",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_ABOVE,
         {"1.5", "2.5", "2.5", "2", "3"},
         "-u--u"},
        {"below: a fall against the check before",
         DATA_TYPE_INTEGER_COLON,
         CONDITION_BELOW,
         {"10", "9", "9", "8"},
         "-u-u"},
        {"texts",
         DATA_TYPE_STRING,
         CONDITION_NOT_EQUAL,
         {"in stock", "in stock", "sold out", "sold out"},
         "--u-"},
        {"truth values",
         DATA_TYPE_BOOLEAN,
         CONDITION_NOT_EQUAL,
         {"online", "offline", "offline", "on"},
         "-u-u"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const ConfigItem item = List(ValueItem(++n, c.dataType, c.condition, false));
        EXPECT_EQ(c.verdicts, CheckPages(item.guid, c.pages)) << c.quirk;
    }
}

TEST_F(ValueComparisonTest, NumbersWithSeparatorsReadBackAsTheSameNumber)
{
    const struct
    {
        const char* quirk;
        int dataType;
        int condition;
        bool specific;
        const char* fixed;
        std::vector<std::string> pages;
        const char* verdicts;
        const char* stored; // the last result kept
    } cases[] = {
        {"IntegerDot",
         DATA_TYPE_INTEGER_DOT,
         CONDITION_NOT_EQUAL,
         false,
         "",
         {"1.234", "1.234", "1.234", "1.234", "1.235"},
         "----u",
         "1235"},
        {"IntegerColon",
         DATA_TYPE_INTEGER_COLON,
         CONDITION_NOT_EQUAL,
         false,
         "",
         {"1,234", "1,234", "1,234", "2,234"},
         "---u",
         "2234"},
        {"FloatDotColon",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_NOT_EQUAL,
         false,
         "",
         {"1.234,5", "1.234,5", "1.234,5", "1.234,6"},
         "---u",
         "1234.6"},
        {"FloatColonDot",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_NOT_EQUAL,
         false,
         "",
         {"1,234.5", "1,234.5", "1,234.5", "1,234.75"},
         "---u",
         "1234.75"},
        {"FloatDotColon without a decimal mark",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_EQUAL,
         false,
         "",
         {"1.000", "1.000", "1.000"},
         "-uu",
         "1000"},
        {"a fixed value as a person writes it: IntegerDot",
         DATA_TYPE_INTEGER_DOT,
         CONDITION_ABOVE,
         true,
         "1.000",
         {"999", "1.001", "1.000"},
         "-u-",
         "1000"},
        {"a fixed value as a person writes it: IntegerColon",
         DATA_TYPE_INTEGER_COLON,
         CONDITION_EQUAL,
         true,
         "1,000",
         {"1,000", "1000"},
         "uu",
         "1000"},
        {"a fixed value as a person writes it: FloatDotColon",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_BELOW,
         true,
         "1.000,50",
         {"1.000,49", "1.000,50"},
         "u-",
         "1000.50"},
    };
    int n = 100;
    for (const auto& c : cases)
    {
        const ConfigItem item = List(ValueItem(++n, c.dataType, c.condition, c.specific, c.fixed));
        EXPECT_EQ(c.verdicts, CheckPages(item.guid, c.pages)) << c.quirk;
        const ConfigItem after = Listed(item.guid);
        EXPECT_EQ(CHECK_RESULT_OK, after.result) << c.quirk;
        EXPECT_EQ(U(c.stored), after.content) << c.quirk;
    }
}

// An item that an earlier version left with results in the page's own
// notation (and broken by them), or with a decimal comma as a German locale
// wrote it, is compared again at its next check.
TEST_F(ValueComparisonTest, ResultsKeptInThePagesNotationStillCompare)
{
    const struct
    {
        int dataType;
        const char* kept;
        const char* page;
    } cases[] = {
        {DATA_TYPE_INTEGER_DOT, "1.234", "1.234"},         {DATA_TYPE_INTEGER_COLON, "1,234", "1,234"},
        {DATA_TYPE_FLOAT_DOT_COLON, "1.234,5", "1.234,5"}, {DATA_TYPE_FLOAT_COLON_DOT, "1,234.5", "1,234.5"},
        {DATA_TYPE_FLOAT_DOT_COLON, "1234,5", "1.234,5"},  {DATA_TYPE_FLOAT_COLON_DOT, "1234,5", "1,234.5"},
    };
    int n = 200;
    for (const auto& c : cases)
    {
        ConfigItem item = ValueItem(++n, c.dataType, CONDITION_NOT_EQUAL, false);
        item.content = c.kept;
        item.prev_content = c.kept;
        item.result = CHECK_RESULT_INTERPRETER_FAILED;
        item.state = ITEM_STATE_BROKEN;
        List(item);
        EXPECT_EQ("--", CheckPages(item.guid, {c.page, c.page})) << c.kept;
        EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result) << c.kept;
        EXPECT_FALSE(ConfigManager::Instance()->HasState(item.guid, ITEM_STATE_BROKEN)) << c.kept;
    }
}

// A desktop whose locale writes numbers with a decimal comma (LC_NUMERIC
// de_DE) while the program's own language is English: the separators the
// item names are the only ones that count, so every check reads and stores
// its value as under the C locale, over several checks, with the previous
// result and with a fixed value, for every condition.
TEST_F(ValueComparisonTest, TheSystemsNumberFormatChangesNoValue)
{
    const struct
    {
        const char* quirk;
        int dataType;
        int condition;
        const char* fixed; // empty: the previous result
        std::vector<std::string> pages;
        const char* verdicts;
        const char* stored;
    } cases[] = {
        {"FloatDotColon not equal",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_NOT_EQUAL,
         "",
         {"1.234,56", "1.234,56", "1.234,56", "1.234,57"},
         "---u",
         "1234.57"},
        {"FloatDotColon equal",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_EQUAL,
         "",
         {"1.234,56", "1.234,56", "1.234,5", "1.234,5"},
         "-u-u",
         "1234.5"},
        {"FloatDotColon above",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_ABOVE,
         "",
         {"1,5", "2,5", "2,5", "2", "3,25"},
         "-u--u",
         "3.25"},
        {"FloatDotColon below",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_BELOW,
         "",
         {"10,5", "9,5", "9,5", "-8"},
         "-u-u",
         "-8"},
        {"FloatColonDot not equal",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_NOT_EQUAL,
         "",
         {"1,234.56", "1,234.56", "1,234.56", "1,234.57"},
         "---u",
         "1234.57"},
        {"FloatColonDot equal",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_EQUAL,
         "",
         {"1,234.56", "1,234.56", "1,234.5", "1,234.5"},
         "-u-u",
         "1234.5"},
        {"FloatColonDot above",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_ABOVE,
         "",
         {"1.5", "2.5", "2.5", "2", "3.25"},
         "-u--u",
         "3.25"},
        {"FloatColonDot below",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_BELOW,
         "",
         {"10.5", "9.5", "9.5", "-8"},
         "-u-u",
         "-8"},
        {"FloatDotColon against a fixed value: equal",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_EQUAL,
         "1.000,5",
         {"1.000,5", "1.000,25", "1000,50"},
         "u-u",
         "1000.50"},
        {"FloatDotColon against a fixed value: not equal",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_NOT_EQUAL,
         "0,5",
         {"0,5", "0,25"},
         "-u",
         "0.25"},
        {"FloatDotColon against a fixed value: above",
         DATA_TYPE_FLOAT_DOT_COLON,
         CONDITION_ABOVE,
         "1.000,50",
         {"1.000,49", "1.000,51", "1.000,51"},
         "-uu",
         "1000.51"},
        {"FloatColonDot against a fixed value: below",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_BELOW,
         "1,000.50",
         {"1,000.49", "1,000.51"},
         "u-",
         "1000.51"},
        {"FloatColonDot against a fixed value: equal",
         DATA_TYPE_FLOAT_COLON_DOT,
         CONDITION_EQUAL,
         "0.5",
         {"0.50", "0.51"},
         "u-",
         "0.51"},
        {"IntegerDot",
         DATA_TYPE_INTEGER_DOT,
         CONDITION_NOT_EQUAL,
         "",
         {"1.234", "1.234", "1.234", "1.235"},
         "---u",
         "1235"},
        {"IntegerColon against a fixed value",
         DATA_TYPE_INTEGER_COLON,
         CONDITION_ABOVE,
         "1,000",
         {"999", "1,001"},
         "-u",
         "1001"},
    };

    // The same checks, first under the C locale, then under the German one.
    const auto run = [&](int first)
    {
        int n = first;
        for (const auto& c : cases)
        {
            const ConfigItem item = List(ValueItem(++n, c.dataType, c.condition, c.fixed[0] != 0, c.fixed));
            EXPECT_EQ(c.verdicts, CheckPages(item.guid, c.pages)) << c.quirk;
            const ConfigItem after = Listed(item.guid);
            EXPECT_EQ(CHECK_RESULT_OK, after.result) << c.quirk;
            EXPECT_EQ(U(c.stored), after.content) << c.quirk;
        }
    };
    {
        SCOPED_TRACE("C locale");
        run(300);
    }
    const ScopedNumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Set()) << german.Error();
    ASSERT_EQ("0,5", wxString::Format("%.1f", 0.5)) << "the C library writes numbers in German";
    SCOPED_TRACE("German numeric locale");
    run(400);
    EXPECT_FALSE(Log().Contains("Cannot convert")) << "no interpreter failure";
}

// A user whose desktop runs under Turkish, where "i" and "I" are not each
// other's case ("offline" upper-cases to "OFFLİNE"): truth values selected
// from a page by XPath read as under the C locale at every check, and no
// check leaves the process in the user's locale, whose case rules every
// thread would then follow.
TEST_F(ValueComparisonTest, TruthValuesReadAlikeAtEveryCheckOfATurkishUser)
{
    const ScopedDesktopLocale turkish("tr_TR.UTF-8");
    ASSERT_TRUE(turkish.Set()) << turkish.Error();

    const struct
    {
        const char* quirk;
        int condition;
        const char* fixed; // empty: the previous result
        std::vector<std::string> pages;
        const char* verdicts;
    } cases[] = {
        {"not equal to the previous value",
         CONDITION_NOT_EQUAL,
         "",
         {"online", "offline", "OFFLINE", "disabled", "on", "Offline", "DISABLED"},
         "-u--uu-"},
        {"equal to 0", CONDITION_EQUAL, "0", {"offline", "disabled", "Offline", "online", "off"}, "uuu-u"},
        {"equal to a keyword", CONDITION_EQUAL, "OFF", {"disabled", "on", "offline", "no"}, "u-uu"},
    };
    int n = 500;
    for (const auto& c : cases)
    {
        ConfigItem item = ValueItem(++n, DATA_TYPE_BOOLEAN, c.condition, c.fixed[0] != 0, c.fixed);
        item.xml_xpath = "//p[@id='state']";
        item.xml_xpath_html = true;
        List(item);
        std::vector<std::string> pages;
        for (const std::string& value : c.pages)
            pages.push_back("<html><body><h1>Service</h1><p id=\"state\">" + value + "</p></body></html>");
        EXPECT_EQ(c.verdicts, CheckPages(item.guid, pages)) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result) << c.quirk;
        EXPECT_EQ(U(c.pages.back().c_str()), Listed(item.guid).content) << c.quirk;
    }

    EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
    EXPECT_STREQ("C", std::setlocale(LC_CTYPE, nullptr));
    EXPECT_EQ("C", std::locale().name());
    EXPECT_EQ("I", wxString("i").Upper()) << "case follows the C locale's rules";
}
