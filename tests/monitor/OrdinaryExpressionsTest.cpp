// The expressions people write into a page watcher
// (tests/data/regex/ordinary.tsv), each through the content check over pages
// of 1 and 10 million characters of four kinds (a shop listing, a log, a
// JSON list, a German page): every check passes, with no line of a failure.
// Each expression's work grows with the page alone; a bound with one
// allowance per character for every expression stopped word lists, dates,
// "anything up to a closing tag" and grep-like line filters on such pages,
// every time, and PCRE2's own match limit stopped a lazy selection of the
// whole body. Not timed: a slow or busy machine changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <malloc.h>

#include "AppConfigManager.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "EventRecorder.h"
#include "IgnoreDefinition.h"
#include "OrdinaryPages.h"
#include "RegExCorpus.h"
#include "SettingsLogTest.h"
#include "TempDir.h"
#include "TestText.h"
#include "TextContentCheck.h"

// Named: a unity build puts this beside the other tests of the engine.
namespace ordinary_expressions_test
{
struct PageOf
{
    OrdinaryPage kind;
    size_t length;
};

std::string PrintPage(const testing::TestParamInfo<PageOf>& info)
{
    std::string name = OrdinaryPageName(info.param.kind);
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name + "_" + std::to_string(info.param.length / 1000000) + "M";
}

class OrdinaryExpressionsTest : public SettingsLogTest, public testing::WithParamInterface<PageOf>
{
protected:
    void SetUp() override
    {
        // A page of 10 million characters takes 40 MB, which the check
        // copies a few times; blocks that large are mapped afresh each time,
        // a page fault for each page, which some virtual machines make most
        // of the check's time. Kept for reuse, the checks take their own.
        mallopt(M_MMAP_THRESHOLD, 512 << 20);
        mallopt(M_TRIM_THRESHOLD, 1024 << 20);
        SettingsLogTest::SetUp();
        corpus = ReadRegExCorpus(Utf8(TestDataPath("regex/ordinary.tsv")));
        ASSERT_GT(corpus.size(), 100u);
    }

    // The item checks with the expression where it is used, alone.
    ConfigItem ItemFor(const CorpusExpression& e, bool asStopTag)
    {
        ConfigItem item;
        item.guid = "0BADC0DE-12345678-9ABCDEF0-0BADF00D";
        item.description = "Page";
        item.address = "http://127.0.0.1/page";
        const wxString expression = wxString::FromUTF8(e.expression);
        const wxString replacement = wxString::FromUTF8(e.replacement);
        if (e.use == "select")
            item.reg_ex = expression;
        else if (e.use == "tag")
        {
            (asStopTag ? item.tag_stop : item.tag_start) = expression;
            (asStopTag ? item.tag_stop_regex : item.tag_start_regex) = true;
        }
        else
        {
            const bool filter = e.use == "filter";
            EXPECT_TRUE(settings->Store()->SetIgnore(
                1, filter ? IGNORE_TYPE_REGEX_FILTER : IGNORE_TYPE_REGEX_REPLACE, "", "", 0,
                filter ? wxString() : expression, filter ? wxString() : replacement, filter ? expression : wxString(),
                filter, filter, false, true, ""));
            item.ignores = true;
        }
        return item;
    }

    // Why the check failed, or empty when it passed.
    std::string Check(const ConfigItem& item, const wxString& page)
    {
        log->Clear();
        CheckEvaluation record;
        bool found = false;
        EventRecorder sink;
        const int outcome = CheckTextContent(record, item, page, found, &sink);
        std::string failures;
        if (outcome == CHECK_OUTCOME_FAILED)
            failures += Utf8(record.failure) + "\n";
        for (const CapturedLog& entry : log->Entries())
            if (entry.level == LOG_LEVEL_YELLOW || entry.level == LOG_LEVEL_RED)
                failures += Utf8(entry.text) + "\n";
        return failures;
    }

    std::vector<CorpusExpression> corpus;
};
} // namespace ordinary_expressions_test

using namespace ordinary_expressions_test;

TEST_P(OrdinaryExpressionsTest, EveryOrdinaryExpressionPassesTheCheck)
{
    const wxString page = MakeOrdinaryPage(GetParam().kind, GetParam().length);
    for (const CorpusExpression& e : corpus)
    {
        for (const bool asStopTag : {false, true})
        {
            if (asStopTag && e.use != "tag")
                continue;
            EXPECT_EQ("", Check(ItemFor(e, asStopTag), page))
                << e.use << (asStopTag ? " (stop tag) " : " ") << e.expression;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, OrdinaryExpressionsTest,
                         testing::Values(PageOf{OrdinaryPage::SHOP, 1000000}, PageOf{OrdinaryPage::LOG, 1000000},
                                         PageOf{OrdinaryPage::JSON, 1000000}, PageOf{OrdinaryPage::GERMAN, 1000000},
                                         PageOf{OrdinaryPage::SHOP, 10000000}, PageOf{OrdinaryPage::LOG, 10000000},
                                         PageOf{OrdinaryPage::JSON, 10000000},
                                         PageOf{OrdinaryPage::GERMAN, 10000000}),
                         PrintPage);
