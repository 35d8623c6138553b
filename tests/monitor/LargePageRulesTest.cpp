// A person's ordinary expressions over large pages: twenty ignore and
// replace rules over a JSON price list of 10 MB, and a line filter, start and
// stop tags given as expressions and a replace rule over an HTML table of
// 50 MB. Their cost grows with the page's length only, so every check
// passes, however long the page and however busy the machine, with the same
// result. The bound on expressions once read the clock: time spent waiting
// for a processor and the program's own work between searches counted
// against it, and these checks failed at random, named an innocent rule, or
// failed every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppConfigManager.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "EventRecorder.h"
#include "IgnoreDefinition.h"
#include "OneBusyCore.h"
#include "PricePages.h"
#include "RegExWorkLimit.h"
#include "SettingsLogTest.h"
#include "TestText.h"
#include "TextContentCheck.h"

// Named: a unity build puts this beside the other tests of the engine.
namespace large_page_rules_test
{
// Made once for all the cases of the program.
const wxString& TenMegabyteJson()
{
    static const wxString page = JsonPriceList(10000000);
    return page;
}

const wxString& FiftyMegabyteTable()
{
    static const wxString page = HtmlPriceTable(50000000);
    return page;
}

struct Rule
{
    int type;
    const char* search;      // the expression, or the plain text searched
    const char* replacement; // or the end of a stretch
    bool lineByLine = false;
    bool keepOnMatch = false;
};

// Twenty rules of the kinds people write for a price list.
const Rule kPriceListRules[] = {
    {IGNORE_TYPE_REGEX_REPLACE, "\"updated\":\"[^\"]*\"", ""},
    {IGNORE_TYPE_REGEX_REPLACE, "\"session\":\"[0-9a-f]{32}\"", ""},
    {IGNORE_TYPE_REGEX_REPLACE, "\\bS([0-9]{6})\\b", "\\1"},
    {IGNORE_TYPE_REGEX_REPLACE, "(?i)sku", "id"},
    {IGNORE_TYPE_REGEX_REPLACE, "EUR", "Euro"},
    {IGNORE_TYPE_REGEX_REPLACE, "\"stock\":[0-9]+, ", ""},
    {IGNORE_TYPE_REGEX_REPLACE, "\"rating\":[0-9.]+", "\"rating\":0"},
    {IGNORE_TYPE_REGEX_REPLACE, "<[^>]+>", ""},
    {IGNORE_TYPE_REGEX_REPLACE, "&nbsp;", " "},
    {IGNORE_TYPE_REGEX_REPLACE, "\\$[0-9]+(\\.[0-9]{2})?", "$"},
    {IGNORE_TYPE_REGEX_REPLACE, "(?i)(in|out of) stock", "\\1"},
    {IGNORE_TYPE_REGEX_REPLACE, "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]+Z", "DATE"},
    {IGNORE_TYPE_REGEX_REPLACE, "\"was\":\"[^\"]*\", ", ""},
    {IGNORE_TYPE_REGEX_REPLACE, ",\\s*}", "}"},
    {IGNORE_TYPE_REGEX_REPLACE, "\\s+", " "},
    {IGNORE_TYPE_REGEX_REPLACE, "Article ([0-9]+) blue", "A\\1"},
    {IGNORE_TYPE_REPLACE, "\"avail\":", "\"a\":"},
    {IGNORE_TYPE_FROM_TO, "\"shop\":\"", "\","},
    {IGNORE_TYPE_REGEX_REPLACE, "[0-9]+\\.[0-9]{2} Euro", "PRICE"},
    {IGNORE_TYPE_REGEX_FILTER, "\"price\"", "", true, true},
};

class LargePageRulesTest : public SettingsLogTest
{
protected:
    void SetUp() override
    {
        SettingsLogTest::SetUp();
        item.guid = "0BADC0DE-12345678-9ABCDEF0-0BADF00D";
        item.description = "Prices";
        item.address = "http://127.0.0.1/prices";
    }

    void SetRules(const std::vector<Rule>& rules)
    {
        long n = 1;
        for (const Rule& rule : rules)
        {
            const bool regEx = rule.type == IGNORE_TYPE_REGEX_REPLACE;
            const bool filter = rule.type == IGNORE_TYPE_REGEX_FILTER;
            const bool plain = !regEx && !filter;
            ASSERT_TRUE(settings->Store()->SetIgnore(
                n++, rule.type, plain ? rule.search : "", plain ? rule.replacement : "", 0,
                regEx ? rule.search : "", regEx ? rule.replacement : "", filter ? rule.search : "",
                rule.lineByLine, rule.keepOnMatch, false, true, ""));
        }
        item.ignores = true;
    }

    // One check of the page (beside busy threads on the processor of the
    // check, when given): how it failed, the work its backtracking searches
    // counted, and the checksum of what was left.
    std::string CheckOnce(const wxString& page, int busyThreads, uint64_t& work, uint32_t* checksum = nullptr)
    {
        log->Clear();
        CheckEvaluation record;
        bool found = false;
        int outcome = CHECK_OUTCOME_FAILED;
        {
            const OneBusyCore busy(busyThreads);
            // The check's expressions join this scope's budget, which counts
            // their work.
            const RegExWorkLimit limit;
            outcome = CheckTextContent(record, item, page, found, &sink);
            work = limit.Spent();
        }
        std::string failures;
        if (outcome == CHECK_OUTCOME_FAILED)
            failures += Utf8(record.failure) + "\n";
        else if (record.size == 0)
            failures += "nothing was left\n";
        if (log->CountLevel(LOG_LEVEL_YELLOW) != 0 || log->CountLevel(LOG_LEVEL_RED) != 0)
            failures += "a failure was logged\n";
        if (checksum != nullptr)
            *checksum = record.checksum;
        return failures;
    }

    ConfigItem item;
    EventRecorder sink;
};
} // namespace large_page_rules_test

using namespace large_page_rules_test;

// Ten checks; the first runs on a processor shared with three busy threads,
// so it takes four times as long. The outcome and what was left are the
// same in every check: time does not enter.
TEST_F(LargePageRulesTest, TwentyOrdinaryRulesOverATenMegabyteJsonListPassEveryCheck)
{
    SetRules(std::vector<Rule>(std::begin(kPriceListRules), std::end(kPriceListRules)));
    uint32_t first = 0;
    for (int i = 0; i < 10; ++i)
    {
        uint64_t work = 0;
        uint32_t checksum = 0;
        EXPECT_EQ("", CheckOnce(TenMegabyteJson(), i == 0 ? 3 : 0, work, &checksum)) << "check " << i + 1;
        if (i == 0)
            first = checksum;
        EXPECT_EQ(first, checksum) << "check " << i + 1;
    }
    EXPECT_NE(0u, first);
}

// A line filter that keeps the rows with a price, then the table's rows, the
// table between start and stop tags given as expressions, and every link
// written alike, all in one check (so in one budget), which takes some
// seconds on a page this long.
TEST_F(LargePageRulesTest, AFilterTagsAndARuleOverAFiftyMegabyteTablePassTheCheck)
{
    SetRules({{IGNORE_TYPE_REGEX_REPLACE, "<a href=\"[^\"]*\">", "<a>"},
              {IGNORE_TYPE_REGEX_FILTER, "EUR", "", true, true},
              {IGNORE_TYPE_REGEX_FILTER, "^<tr>", "", true, true}});
    item.tag_start = "<ta[a-z]+>";
    item.tag_start_regex = true;
    item.tag_stop = "</ta[a-z]+>";
    item.tag_stop_regex = true;
    uint64_t work = 0;
    EXPECT_EQ("", CheckOnce(FiftyMegabyteTable(), 0, work));
}
