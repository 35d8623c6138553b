// The whole program with the regular expressions people write and with
// hostile ones, over pages of 1,000,000 to 10,000,000 characters, its checks
// on the window's thread. A word list, a month-name date, a line filter of
// ten words and "anything up to a closing tag" pass every check of a shop
// listing, a log and a German page of 1 and 10 MB. Expressions that a
// finite automaton runs finish with their true result however they would
// backtrack (a match, or "not found"), also after a run of millions of
// characters that each start of a backtracking search would pass again;
// only those that need backtracking (a back reference, lookaround) stop at
// the work their page allows, a failed check with a line naming the item and
// the expression. A key pressed meanwhile is drawn, and SIGTERM ends the
// program in order.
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
#include "OrdinaryPages.h"
#include "PricePages.h"
#include "ProcessMemory.h"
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
// A match whose only group took nothing: the toolkit's result has no text.
const char* const kEmptyGroup =
    "Regular expression: Error obtaining result / match: Result is empty or has invalid index.";
// In the line of every expression stopped, for work or for memory.
const char* const kStoppedPart = " was stopped: it needs more ";

// The reason of an expression stopped by the work its text allows, in a
// line that names the expression.
const char* const kStoppedForWork =
    "The search was stopped: it needs more work than a text of this length allows.";

// The expressions people write, as each is used.
const char* const kWordList =
    "(?i)(sale|offer|discount|deal|price|new|hot|limited|exclusive|free|save|special|"
    "clearance|bargain|bonus|gift|promo|coupon|voucher|cheap)";
const char* const kDate = "(?i)(?:\\d{1,2}(?:st|nd|rd|th)?\\s+)?(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|"
                          "nov|dec)[a-z]*\\.?\\s+\\d{2,4}";
const char* const kLineFilter =
    ".*(error|warning|failed|timeout|refused|denied|fatal|exception|critical|panic).*";
const char* const kMain = "<main>((?:.|\\n)*?)</main>";
// Rules that need backtracking, hostile to a long run of digits or of x.
const char* const kLookBehindRule = "(?<=[0-9])[0-9]*? EUR";
const char* const kBackReferenceRule = "(x+)\\1y";

// A rule of the settings: a RegEx replace rule (replacing with nothing) or a
// line-by-line RegEx filter rule; with a group, it applies only to the items
// of that group, without one to every item without a group that uses the
// rules.
struct Rule
{
    const char* expression;
    bool filter = false;
    bool keepOnMatch = false;
    const char* group = "";
};

// Numbered from 1 in this order.
const std::vector<Rule> kRules = {
    {"[0-9]+ EUR"},
    {"(x+)y", true},
    {kWordList, false, false, "words"},
    {kDate, false, false, "dates"},
    // The lines that tell of a fault, as grep keeps them.
    {kLineFilter, true, true, "lines"},
    {kLookBehindRule, false, false, "behind"},
    {kBackReferenceRule, true, false, "repeat"},
};

// As the settings file holds a text: its reader takes a backslash as the
// start of an escape.
std::string SettingsText(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string RulesSettings()
{
    std::string settings = "[Ignores]\n";
    for (size_t i = 0; i < kRules.size(); ++i)
    {
        const Rule& rule = kRules[i];
        const std::string n = std::to_string(i + 1);
        if (rule.filter)
            settings += "Type" + n + "=3\nRegExFilter" + n + "=" + SettingsText(rule.expression) +
                        "\nLineByLine" + n + "=1\nKeepOnMatch" + n + "=" + (rule.keepOnMatch ? "1" : "0") +
                        "\n";
        else
            settings += "Type" + n + "=2\nRegEx" + n + "=" + SettingsText(rule.expression) +
                        "\nRegExReplace" + n + "=\n";
        if (*rule.group != '\0')
            settings += "ApplyForGroup" + n + "=1\nGroups" + n + "=" + rule.group + "\n";
    }
    return settings;
}

// What the program logs for a rule that took something from a page.
std::string Applied(size_t number)
{
    const Rule& rule = kRules[number - 1];
    const std::string head = "Applied ignore #" + std::to_string(number) + " (group='" + rule.group + "'): ";
    return rule.filter ? head + "reg_ex_filter='" + rule.expression +
                             "', line-by-line=yes, keep-on-match=" + (rule.keepOnMatch ? "yes" : "no") + "."
                       : head + "reg_ex='" + rule.expression + "', reg_ex_replace=''.";
}

struct Page
{
    const char* regEx; // the item's RegEx filter; none: the item uses the rules
    std::string text;
    std::string line;        // the beginning of what the item's check logs
    const char* groups = ""; // the rules' group of the item
    bool tags = false;       // the table's tags as expressions, instead of the filter
    std::string reason = ""; // what the line holds after the item, when not at its beginning
};

// What a check that passed logs: an item's first check changes nothing.
const char* const kOk = "[Unchanged]: ";

// A window that shows every item's row: the list never scrolls, so the row
// that End or Home selects shows where the person looks.
const char* const kTallWindow = "[Layout]\nX=0\nY=0\nWidth=800\nHeight=900\n";

std::string NotFound(const std::string& expression)
{
    return "RegEx '" + expression + "' error: '" + kNoMatch + "'";
}

std::string Stopped(const std::string& expression)
{
    return "RegEx '" + expression + "' error: '" + kStoppedForWork + "'";
}

// The unit repeated to length characters, then the tail.
std::string Repeated(const char* unit, size_t length, const char* tail)
{
    std::string text;
    text.reserve(length + 16);
    while (text.size() < length)
        text += unit;
    return text + tail;
}

std::string Ordinary(OrdinaryPage kind, size_t length)
{
    return std::string(MakeOrdinaryPage(kind, length).utf8_str());
}

class ProgramRegExLimitTest : public BatchProgramFixture
{
protected:
    std::vector<wxString> Texts() const { return LogTexts(m_batch->LogFile()); }

    // The line of the log file that begins so, names the item's page and
    // holds the text.
    bool Logged(const wxString& begin, int page, const wxString& holds) const
    {
        const wxString of = "/page/" + std::to_string(page) + ")";
        const std::vector<wxString> texts = Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const wxString& text)
                           { return text.StartsWith(begin) && text.Contains(of) && text.Contains(holds); });
    }

    size_t Count(const wxString& part) const
    {
        const std::vector<wxString> texts = Texts();
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                                 [&](const wxString& text) { return text.Contains(part); }));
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

TEST_F(ProgramRegExLimitTest,
       OrdinaryExpressionsPassLargePagesHostileOnesFinishOrStopAndTheWindowTakesKeysAndEnds)
{
    const std::string as(kRun, 'a');
    const std::string digits(kRun, '7');
    const std::string xs(kRun, 'x');
    const size_t mb = 1000000;
    const std::vector<Page> pages = {
        // A back reference, lookaround: backtracking, whose work on these
        // grows faster than the page; first, so that the second round's
        // SIGTERM comes while they are checked.
        {"(a+)\\1b", Repeated("a", mb, "xb"), Stopped("(a+)\\1b")},
        {"(?<=a)a*?b", Repeated("a", kRun, "xb"), Stopped("(?<=a)a*?b")},
        {"(a|aa)+(?=b)", Repeated("a", mb, "x"), Stopped("(a|aa)+(?=b)")},
        {"(?:a|b)*(?=d)", Repeated("ab", mb, "c"), Stopped("(?:a|b)*(?=d)")},
        {nullptr, digits + " EUX R", "Ignore #6, RegEx '" + std::string(kLookBehindRule) + "' stopped: ",
         "behind", false, kStoppedForWork},
        {nullptr, xs + "-y", "Ignore #7, RegEx '" + std::string(kBackReferenceRule) + "' stopped: ", "repeat",
         false, kStoppedForWork},
        // The expression's last character nowhere after the run.
        {"a+b", as, NotFound("a+b")},
        {"[0-9]+ EUR", digits, NotFound("[0-9]+ EUR")},
        {nullptr, digits, kOk},
        // It follows the run, so every start of a backtracking search would
        // pass the run again, and nested repeats or a lazy group would try
        // every way to split it; a finite automaton passes it once and finds
        // the match after it, or that there is none.
        {"a+b", as + "</body>", NotFound("a+b")},
        {nullptr, digits + " EUX R", kOk},
        {nullptr, xs + "-y", kOk},
        {"(a|aa)+$", Repeated("a", mb, "baa"), kOk},
        // The group's last repeat at the "b" took nothing.
        {"(a*)*b", Repeated("a", mb, "</body>"), std::string("RegEx '(a*)*b' error: '") + kEmptyGroup + "'"},
        {"(?:a|b)*d", Repeated("ab", mb, "c</div>"), kOk},
        {"(.*?,){11}P", Repeated("a,", mb, "bP"), NotFound("(.*?,){11}P")},
        {"[^<]+EUR", Repeated("1.234,56 ", 2 * mb, "EUX <p>12 EUR</p>"), kOk},
        // What people write, over pages of 1 and 10 MB: every check passes.
        {nullptr, Ordinary(OrdinaryPage::SHOP, mb), kOk, "words"},
        {nullptr, Ordinary(OrdinaryPage::SHOP, 10 * mb), kOk, "words"},
        {nullptr, Ordinary(OrdinaryPage::SHOP, mb), kOk, "dates"},
        {nullptr, Ordinary(OrdinaryPage::SHOP, 10 * mb), kOk, "dates"},
        {nullptr, Ordinary(OrdinaryPage::LOG, mb), kOk, "lines"},
        {nullptr, Ordinary(OrdinaryPage::LOG, 10 * mb), kOk, "lines"},
        {kMain, Ordinary(OrdinaryPage::GERMAN, mb), kOk},
        {kMain, Ordinary(OrdinaryPage::GERMAN, 10 * mb), kOk},
        // An ordinary table, its tags given as expressions.
        {nullptr, std::string(HtmlPriceTable(10 * mb).utf8_str()), kOk, "", true},
    };
    ASSERT_EQ("", m_batch->StartDesktop());
    m_batch->AdjustItems(
        [&](ConfigItem& item, int n)
        {
            const Page& page = pages[static_cast<size_t>(n - 1)];
            item.reg_ex = page.regEx != nullptr ? page.regEx : "";
            item.ignores = page.regEx == nullptr && !page.tags;
            item.ignore_groups = page.groups;
            if (page.tags)
            {
                item.tag_start = "<ta[a-z]+>";
                item.tag_start_regex = true;
                item.tag_stop = "</ta[a-z]+>";
                item.tag_stop_regex = true;
            }
        });
    ASSERT_EQ(
        "", m_batch->StartProgram(static_cast<int>(pages.size()), false, "", RulesSettings() + kTallWindow));
    for (size_t i = 0; i < pages.size(); ++i)
        m_batch->Server().Script("/page/" + std::to_string(i + 1), ScriptedResponse::Text(pages[i].text));

    ASSERT_EQ("", m_batch->CheckAll());
    EXPECT_TRUE(KeysDrawnUntilChecked(pages.size())) << "a key was not drawn while the pages were checked";
    ASSERT_TRUE(WaitFor([&] { return CheckResults(m_batch->LogFile()) >= pages.size(); }, HangMs(20000)))
        << "not every page was checked";

    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(Logged(pages[i].line, static_cast<int>(i + 1), pages[i].reason))
            << "page " << i + 1 << ": " << pages[i].line << pages[i].reason;
    // The rules of the ordinary pages took what they look for from both
    // pages of theirs (the line filter kept the lines it looks for); the
    // price rule found no price after the run of digits.
    for (size_t rule = 3; rule <= 5; ++rule)
        EXPECT_EQ(2u, Count(Applied(rule))) << Applied(rule);
    EXPECT_EQ(0u, Count(Applied(1)));
    EXPECT_EQ(4u, Count(kNoMatch));
    EXPECT_EQ(1u, Count(kEmptyGroup));
    EXPECT_EQ(6u, Count(kStoppedPart));
    // Each stopped line names its expression once.
    for (const wxString& text : Texts())
        if (text.Contains(kStoppedPart))
            for (const char* expression : {"(a+)\\1b", "(?<=a)a*?b", "(a|aa)+(?=b)", "(?:a|b)*(?=d)",
                                           kLookBehindRule, kBackReferenceRule})
            {
                const wxString named = wxString("'") + expression + "'";
                EXPECT_TRUE(!text.Contains(named) || text.Find(named) == text.rfind(named)) << text;
            }

    // Checked again: SIGTERM while the stopped pages are checked ends the
    // program in order.
    const size_t requests = m_batch->Server().RequestCount();
    ASSERT_EQ("", m_batch->CheckAll());
    ASSERT_TRUE(WaitFor([&] { return m_batch->Server().RequestCount() >= requests + 4; }, HangMs(10000)));
    m_batch->Program().Signal(SIGTERM);
    EXPECT_EQ(0, m_batch->Program().WaitForExit(kProgramEndMs)) << "SIGTERM did not end the program in order";
    ExpectCleanEnd(m_batch->LogFile());
}

// A lazy "anything" repeated by mistake, as an item's selection over a page
// of nine million characters: the check ends as the toolkit's matcher ends
// it (the group's last repeat took nothing), at the pace of a plain
// selection, the program grows by no more than the memory a search of the
// page may take, and SIGTERM during the next check ends it in order at once.
TEST_F(ProgramRegExLimitTest, ALazyAnythingRepeatedByMistakeEndsWithinThePagesMemory)
{
    const std::string page = Ordinary(OrdinaryPage::GERMAN, 9000000);
    const char* const selection = "(?s)<main>(.*?)*</main>";
    ASSERT_EQ("", m_batch->StartDesktop());
    m_batch->AdjustItems([&](ConfigItem& item, int) { item.reg_ex = selection; });
    ASSERT_EQ("", m_batch->StartProgram(1, false));
    m_batch->Server().Script("/page/1", ScriptedResponse::Text(page));
    const int pid = m_batch->ProgramPid();
    ASSERT_TRUE(ResetPeakMemory(pid));
    const long before = ProcessStatusKiB("VmRSS", pid);
    ASSERT_EQ("", m_batch->CheckAll());
    ASSERT_TRUE(WaitFor([&] { return CheckResults(m_batch->LogFile()) >= 1; }, HangMs(20000)))
        << "the page was not checked";
    const long peak = ProcessStatusKiB("VmHWM", pid);
    const long allowed =
        static_cast<long>(RegExWorkLimit::MemoryFor(wxString::FromUTF8(page).length()) / 1024);
    EXPECT_LE(peak - before, allowed) << "the program grew by " << (peak - before) / 1024 << " MB";
    EXPECT_TRUE(Logged(std::string("RegEx '") + selection + "' error: '" + kEmptyGroup + "'", 1, ""));

    const size_t requests = m_batch->Server().RequestCount();
    ASSERT_EQ("", m_batch->CheckAll());
    ASSERT_TRUE(WaitFor([&] { return m_batch->Server().RequestCount() > requests; }, HangMs(10000)));
    m_batch->Program().Signal(SIGTERM);
    EXPECT_EQ(0, m_batch->Program().WaitForExit(kProgramEndMs)) << "SIGTERM did not end the program in order";
    ExpectCleanEnd(m_batch->LogFile());
}
