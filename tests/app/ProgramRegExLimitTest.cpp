// The whole program on pages of 1,000,000 to 3,000,000 characters that
// repeat what an item's regular expression (or an ignore rule's) begins
// with. The checks run their expressions on the window's thread: each such
// expression was tried from every character of the run, hours of scanning,
// while the window drew nothing, took no key, and an end of the session
// waited behind it. Now a page without the expression's last character
// anywhere after the run is no match at once, and a page that holds it there
// (or that makes nested repeats, a lazy group or a back reference try every
// way) stops at the work limit of the check's expressions, a failed check
// with a line naming the item and the expression; a key pressed meanwhile is
// drawn, and SIGTERM ends the program in order. An ordinary table of
// 10,000,000 characters between tags given as expressions passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "BatchOnScreen.h"
#include "BatchProgramFixture.h"
#include "ChildProcess.h"
#include "ConfigItem.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "PricePages.h"
#include "ProgramTestSupport.h"
#include "RegExWorkLimit.h"
#include "TestLimits.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace regex_limit_test
{
const size_t kRun = 3000000;
const char* const kNoMatch =
    "Regular expression is not applicable for the selected content (no matches found).";
// The reason of an expression stopped at the work limit of the real program.
const std::string kStopped = "Regular expression did not finish within its work limit (" +
                             std::to_string(RegExWorkLimit::kBudget.base) + " steps plus " +
                             std::to_string(RegExWorkLimit::kBudget.perCharacter) +
                             " per character of the text).";

// The rules of the settings: a RegEx replace rule and a line-by-line RegEx
// filter rule that drops the matching lines; they apply to every item that
// uses the ignore rules.
const char* const kRules = "[Ignores]\n"
                           "Type1=2\nRegEx1=[0-9]+ EUR\nRegExReplace1=\n"
                           "Type2=3\nRegExFilter2=(x+)y\nLineByLine2=1\nKeepOnMatch2=0\n";

struct Page
{
    const char* regEx; // the item's RegEx filter; none: the item uses the rules
    std::string text;
    const char* line;  // what the item's check logs
    bool tags = false; // the table's tags as expressions, instead of the filter
};

// The unit repeated to length characters, then the tail.
std::string Repeated(const char* unit, size_t length, const char* tail)
{
    std::string text;
    text.reserve(length + 16);
    while (text.size() < length)
        text += unit;
    return text + tail;
}

class ProgramRegExLimitTest : public BatchProgramFixture
{
protected:
    std::vector<wxString> Texts() const { return LogTexts(m_batch->LogFile()); }

    // The line of the log file that begins so and names the item's page.
    bool Logged(const wxString& begin, int page) const
    {
        const wxString of = "/page/" + std::to_string(page) + ")";
        const std::vector<wxString> texts = Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const wxString& text) { return text.StartsWith(begin) && text.Contains(of); });
    }

    // A person presses End and Home in the list in turn, each once the one
    // before was drawn, until the checks of all pages came back: false when
    // a key was never drawn.
    bool KeysDrawnUntilChecked(size_t pages)
    {
        bool end = true;
        do
        {
            const int before = m_batch->FirstSelectedLine();
            if (!m_batch->Person().PressKeys({end ? "End" : "Home"}))
                return false;
            if (!WaitFor(
                    [&]
                    {
                        const int now = m_batch->FirstSelectedLine();
                        return now >= 0 && now != before;
                    },
                    HangMs(4000)))
                return false;
            end = !end;
        } while (CheckResults(m_batch->LogFile()) < pages);
        return true;
    }
};
} // namespace regex_limit_test

using namespace regex_limit_test;

TEST_F(ProgramRegExLimitTest, LongRunsOfWhatAnExpressionBeginsWithEndTheCheckAndTheWindowTakesKeysAndEnds)
{
    const std::string as(kRun, 'a');
    const std::string digits(kRun, '7');
    const std::string xs(kRun, 'x');
    const std::vector<Page> pages = {
        // The expression's last character nowhere after the run: no match.
        {"a+b", as, "RegEx 'a+b' error: 'Regular expression is not applicable"},
        {"[0-9]+ EUR", digits, "RegEx '[0-9]+ EUR' error: 'Regular expression is not applicable"},
        {nullptr, digits, "[Unchanged]: "},
        // It follows the run: every start fails, the limit stops it.
        {"a+b", as + "</body>",
         "RegEx 'a+b' error: 'Regular expression did not finish within its work limit"},
        {nullptr, digits + " EUX R", "Ignore #1, RegEx '[0-9]+ EUR' stopped: "},
        {nullptr, xs + "-y", "Ignore #2, RegEx '(x+)y' stopped: "},
        // Nested repeats, a lazy group, a back reference, a look-behind.
        {"(a|aa)+$", Repeated("a", 1000000, "b"),
         "RegEx '(a|aa)+$' error: 'Regular expression did not finish"},
        {"(a*)*b", Repeated("a", 1000000, "</body>"),
         "RegEx '(a*)*b' error: 'Regular expression did not finish"},
        {"(?:a|b)*d", Repeated("ab", 1000000, "c</div>"),
         "RegEx '(?:a|b)*d' error: 'Regular expression did not finish"},
        {"(.*?,){11}P", Repeated("a,", 1000000, "bP"),
         "RegEx '(.*?,){11}P' error: 'Regular expression did not finish"},
        {"(a+)\\1b", Repeated("a", 1000000, "xb"),
         "RegEx '(a+)\\1b' error: 'Regular expression did not finish"},
        {"(?<=a)a*?b", Repeated("a", 3000000, "xb"),
         "RegEx '(?<=a)a*?b' error: 'Regular expression did not finish"},
        // An ordinary page, longer than all of them.
        {nullptr, std::string(HtmlPriceTable(10000000).utf8_str()), "[Unchanged]: ", true},
    };
    ASSERT_EQ("", m_batch->StartDesktop());
    m_batch->AdjustItems(
        [&](ConfigItem& item, int n)
        {
            const Page& page = pages[static_cast<size_t>(n - 1)];
            item.reg_ex = page.regEx != nullptr ? page.regEx : "";
            item.ignores = page.regEx == nullptr && !page.tags;
            if (page.tags)
            {
                item.tag_start = "<ta[a-z]+>";
                item.tag_start_regex = true;
                item.tag_stop = "</ta[a-z]+>";
                item.tag_stop_regex = true;
            }
        });
    ASSERT_EQ("", m_batch->StartProgram(static_cast<int>(pages.size()), false, "", kRules));
    for (size_t i = 0; i < pages.size(); ++i)
        m_batch->Server().Script("/page/" + std::to_string(i + 1), ScriptedResponse::Text(pages[i].text));

    ASSERT_EQ("", m_batch->CheckAll());
    EXPECT_TRUE(KeysDrawnUntilChecked(pages.size())) << "a key was not drawn while the pages were checked";
    ASSERT_TRUE(WaitFor([&] { return CheckResults(m_batch->LogFile()) >= pages.size(); }, HangMs(20000)))
        << "not every page was checked";

    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(Logged(pages[i].line, static_cast<int>(i + 1)))
            << "page " << i + 1 << ": " << pages[i].line;
    const std::vector<wxString> texts = Texts();
    EXPECT_EQ(2, std::count_if(texts.begin(), texts.end(),
                               [](const wxString& text) { return text.Contains(kNoMatch); }));
    EXPECT_EQ(9, std::count_if(texts.begin(), texts.end(),
                               [](const wxString& text) { return text.Contains(kStopped); }));

    // Checked again: SIGTERM while the stopped pages are checked ends the
    // program in order.
    const size_t requests = m_batch->Server().RequestCount();
    ASSERT_EQ("", m_batch->CheckAll());
    ASSERT_TRUE(WaitFor([&] { return m_batch->Server().RequestCount() >= requests + 4; }, HangMs(10000)));
    m_batch->Program().Signal(SIGTERM);
    EXPECT_EQ(0, m_batch->Program().WaitForExit(kProgramEndMs)) << "SIGTERM did not end the program in order";
    ExpectCleanEnd(m_batch->LogFile());
}
