// The item record's defaults and copies, the texts of its codes and the bit
// test.
#include <set>

#include <gtest/gtest.h>

#include "ConfigItem.h"
#include "ItemCodeTexts.h"
#include "TestLanguage.h"

// Pins down the values a fresh item record starts with, how its copies behave, and the mapping
// between numeric codes and the texts that stand for them. The code tests put converter functions,
// inputs and expected outputs into one table and run it through a single loop, so a new case is
// one more row. Texts written to files are checked apart from the texts shown to the user: the
// former must stay English and readable in reverse, the latter follow the selected language. A
// ScopedLanguage object is therefore created before the first shown text is asked for and lives
// until its test ends.
TEST(ConfigItem, DefaultsAndCopies)
{
    // Taken before the item is built, so the check of last_check further down can tell a time set
    // at construction from an old one.
    const wxDateTime before = wxDateTime::Now();
    ConfigItem item;
    EXPECT_TRUE(item.guid.empty());
    EXPECT_EQ(4, item.update_check);
    EXPECT_EQ(14, item.result);
    EXPECT_EQ("Unknown state", ResultToText(item.result));
    EXPECT_EQ(-1, item.ping_result);
    EXPECT_EQ(3u, item.ping_max_sequences);
    EXPECT_EQ(1000u, item.ping_max_interval);
    EXPECT_EQ(1, item.days);
    EXPECT_EQ(0, item.minutes);
    EXPECT_EQ(0u, item.retry_count);
    EXPECT_EQ(4, item.data_type);
    EXPECT_EQ(3, item.condition);
    EXPECT_TRUE(item.xml_xpath_html && item.json_xpath_pointer && item.interpreter_updates &&
                item.specific_value && item.whitespace);
    EXPECT_FALSE(item.ping || item.post || item.tag_start_regex || item.tag_stop_regex || item.interpreter ||
                 item.ignores || item.cookies || item.content_contains_found || item.interval);
    EXPECT_TRUE(item.last_check.IsValid());
    // One second of slack allows for a time stored without its fraction: built at 10:00:00.7, an
    // item may hold 10:00:00.0 and still pass.
    EXPECT_FALSE(item.last_check.IsEarlierThan(before.Subtract(wxTimeSpan::Seconds(1))));

    // Header lines keep themselves sorted by character code, copies too.
    item.headers.Add("B: 1");
    // Added after "B: 1" but expected before it, so the order comes from sorting and not from the
    // calls.
    item.headers.Add("A: 2");
    item.headers.Add("a: 3");
    item.content_contains_found = true;
    item.retry_count = 2;
    ConfigItem copy = item;
    // Added to the copy, this line must land at index 2: "C" (0x43) sorts after "B" and before "a"
    // (0x61). That shows the copy still sorts, and by case.
    copy.headers.Add("C: 4");
    ASSERT_EQ(4u, copy.headers.size());
    EXPECT_EQ("A: 2", copy.headers[0]);
    EXPECT_EQ("B: 1", copy.headers[1]);
    EXPECT_EQ("C: 4", copy.headers[2]);
    EXPECT_EQ("a: 3", copy.headers[3]);
    EXPECT_TRUE(copy.content_contains_found);
    EXPECT_EQ(2u, copy.retry_count);
    ConfigItem assigned;
    assigned = item;
    // The digit 0 (0x30) sorts before "A" (0x41), so it is at index 0 only if assignment keeps the
    // sorting as well.
    assigned.headers.Add("0");
    EXPECT_EQ("0", assigned.headers[0]);
    EXPECT_EQ(3u, item.headers.size()) << "a copy shares nothing with its source";
}

TEST(ConfigItem, HasFlags)
{
    // A mask matches only when all its bits are set. 13 is 8+4+1 and so holds 8 and 12, while 5 is
    // 4+1 and lacks the 8 of 12. A mask of 0 asks for nothing and matches even the value 0.
    EXPECT_TRUE(HasFlags(13, 8));
    EXPECT_TRUE(HasFlags(13, 12));
    EXPECT_FALSE(HasFlags(5, 12));
    EXPECT_TRUE(HasFlags(0, 0));
    EXPECT_FALSE(HasFlags(0, 16));
}

TEST(ItemCodeTexts, ValuesToTexts)
{
    struct Case
    {
        // A pointer to the converter in each row lets functions of the same signature share one
        // table and one loop.
        wxString (*convert)(int);
        int value;
        const char* text;
    };
    const Case cases[] = {
        {ResultToText, 0, "OK"},
        {ResultToText, 1, "OK Binary"},
        {ResultToText, 2, "Connection error"},
        {ResultToText, 3, "CURL error"},
        {ResultToText, 4, "No content"},
        {ResultToText, 5, "No header date"},
        {ResultToText, 6, "No header size"},
        {ResultToText, 7, "CRC invalid"},
        {ResultToText, 8, "Start tag not found"},
        {ResultToText, 9, "Stop tag not found"},
        {ResultToText, 10, "RegEx invalid"},
        {ResultToText, 11, "XML/XPath invalid"},
        {ResultToText, 12, "JSON/XPath invalid"},
        {ResultToText, 13, "Interpreter failed"},
        {ResultToText, 14, "Unknown state"},
        {ResultToText, 15, "Unknown state"}, // outside the table: never a success
        {ResultToText, -1, "Unknown state"},
        {PingResultToText, -1, "Unknown"},
        {PingResultToText, 0, "Broken"},
        {PingResultToText, 1, "Alive"},
        {PingResultToText, 2, "Unknown"},
        {DataTypeToText, 0, "Boolean"},
        {DataTypeToText, 1, "IntegerDot"},
        {DataTypeToText, 2, "IntegerColon"},
        {DataTypeToText, 3, "FloatDotColon"},
        {DataTypeToText, 4, "FloatColonDot"},
        {DataTypeToText, 5, "String"},
        {DataTypeToText, 6, "FloatColonDot"},
        {DataTypeToText, -3, "FloatColonDot"},
        {ConditionToText, 0, "Equal"},
        {ConditionToText, 1, "NotEqual"},
        {ConditionToText, 2, "Above"},
        {ConditionToText, 3, "Below"},
        {ConditionToText, 7, "Below"},
        {TriggerToText, 0, "0"},
        {TriggerToText, 8, "8"},
        {TriggerToText, 9, "0"},
        {TriggerToText, -1, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.convert(c.value)) << "value " << c.value << ", expected " << c.text;
}

TEST(ItemCodeTexts, ShownResultsFollowTheLanguageWhileTheFileTextsStayEnglish)
{
    const ScopedLanguage german("de_DE");
    // Ends the test here when the language is not selected, as the comparisons below need the
    // German texts.
    ASSERT_TRUE(german.Selected());
    std::set<wxString> shown;
    for (int result = 0; result <= 14; ++result)
    {
        const wxString text = ResultToShownText(result);
        EXPECT_FALSE(text.empty()) << result;
        // The insertion reports false for a text already in the set, which finds two codes a user
        // could not tell apart.
        EXPECT_TRUE(shown.insert(text).second) << "two results read " << text;
        if (result > 0) // "OK" is German too
            EXPECT_NE(ResultToText(result), text) << result << " has no German";
        // The item list file and the CSV export keep reading what they write.
        EXPECT_EQ(result, TextToResult(ResultToText(result)));
    }
    EXPECT_EQ("Start tag not found", ResultToText(CHECK_RESULT_START_TAG_NOT_FOUND));
    EXPECT_EQ("Startmarkierung nicht gefunden", ResultToShownText(CHECK_RESULT_START_TAG_NOT_FOUND));
    EXPECT_EQ("Unbekannter Zustand", ResultToShownText(99));
    // Indexed by ping + 1, since the ping results start at -1: -1 reads entry 0 and 1 reads entry
    // 2.
    const char* const pings[] = {"Unbekannt", "Defekt", "Erreichbar"};
    for (int ping = -1; ping <= 1; ++ping)
    {
        EXPECT_EQ(wxString::FromUTF8(pings[ping + 1]), PingResultToShownText(ping));
        EXPECT_EQ(ping, TextToPingResult(PingResultToText(ping)));
    }
}

TEST(ItemCodeTexts, ShownResultsAreTheFileTextsInEnglish)
{
    const ScopedLanguage english("");
    // Runs one step past both ends of the table, 0 to 14, so the fallback text is compared too.
    for (int result = -1; result <= 15; ++result)
        EXPECT_EQ(ResultToText(result), ResultToShownText(result));
    for (int ping = -1; ping <= 2; ++ping)
        EXPECT_EQ(PingResultToText(ping), PingResultToShownText(ping));
}

TEST(ItemCodeTexts, TextsToValues)
{
    struct Case
    {
        int (*convert)(const wxString&);
        const char* text;
        int value;
    };
    // The fallback for an unknown text differs by converter: 0 for results, -1 for pings, 4 for
    // data types, 3 for conditions and 0 for triggers. "Equals", for example, is not "Equal" and
    // so gives 3.
    const Case cases[] = {
        {TextToResult, " CRC invalid ", 7}, // trimmed
        {TextToResult, "OK", 0},
        {TextToResult, "ok", 0},             // unknown text
        {TextToResult, "Binary content", 1}, // older name of "OK Binary"
        {TextToResult, "OK Binary", 1},
        {TextToResult, "Unknown state", 14},
        {TextToResult, "", 0},
        {TextToPingResult, "Alive", 1},
        {TextToPingResult, "alive", -1}, // case-sensitive
        {TextToPingResult, "Broken", 0},
        {TextToPingResult, "Unknown", -1},
        {TextToDataType, "Integer", 2}, // older names
        {TextToDataType, "Float", 4},
        {TextToDataType, "", 4},
        {TextToDataType, "String", 5},
        {TextToDataType, "Boolean\t", 0},
        {TextToCondition, "Equals", 3},
        {TextToCondition, "NotEqual", 1},
        {TextToCondition, "Above", 2},
        {TextToCondition, " Equal ", 0},
        {TextToTrigger, "9", 0},
        {TextToTrigger, "07", 0}, // zero-padded
        {TextToTrigger, "8", 8},
        {TextToTrigger, " 3 ", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.convert(wxString::FromUTF8(c.text))) << "text '" << c.text << "'";
}
