// The global ignore and replace rules: the from-to and replace walks, the
// choice of a rule's action, groups, order, hit counts and log lines.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "GlobalIgnoreRules.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

namespace
{
struct Rule
{
    int type = -1;
    wxString from;
    wxString to;
    int keep = 0;
    wxString regEx;
    wxString regExReplace;
    wxString filter;
    bool lineByLine = false;
    bool keepOnMatch = true;
    bool applyForGroup = false;
    bool caseSensitive = true;
    wxString groups;
};

Rule FromToRule(const wxString& from, const wxString& to, int keep = 0)
{
    Rule rule;
    rule.type = 0;
    rule.from = from;
    rule.to = to;
    rule.keep = keep;
    return rule;
}

Rule ReplaceRule(const wxString& search, const wxString& replacement, bool caseSensitive = true)
{
    Rule rule;
    rule.type = 1;
    rule.from = search;
    rule.to = replacement;
    rule.caseSensitive = caseSensitive;
    return rule;
}

Rule Grouped(Rule rule, const wxString& groups, bool applyForGroup = false)
{
    rule.groups = groups;
    rule.applyForGroup = applyForGroup;
    return rule;
}

class IgnoreRulesTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        settings = std::make_unique<LoadedSettings>();
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override
    {
        log.reset();
        settings.reset();
        ZvnTest::TearDown();
    }

    void AddRule(long n, const Rule& r)
    {
        ASSERT_TRUE(settings->Store()->SetIgnore(n, r.type, r.from, r.to, r.keep, r.regEx, r.regExReplace, r.filter,
                                                 r.lineByLine, r.keepOnMatch, r.applyForGroup, r.caseSensitive,
                                                 r.groups));
        // The settings dialog stores a count with every rule; without one the
        // store does not count a rule's first hits.
        ASSERT_TRUE(settings->Store()->SetIgnoreHitCount(n, 0));
    }
    void SetRules(const std::vector<Rule>& rules)
    {
        for (size_t i = 0; i < rules.size(); ++i)
            AddRule(static_cast<long>(i + 1), rules[i]);
    }
    long HitCount(long n)
    {
        long count = -1;
        EXPECT_TRUE(settings->Store()->GetIgnoreHitCount(n, count));
        return count;
    }
    void Debug(bool on) { settings->Config()->Write("/Ignores/Debug", on); }

    std::unique_ptr<LoadedSettings> settings;
    std::unique_ptr<LogCapture> log;
};
} // namespace

TEST(ApplyIgnoreFromTo, Table)
{
    const struct
    {
        const char* quirk;
        const char* content;
        const char* from;
        const char* to;
        int keep;
        bool caseSensitive;
        const char* expected;
        int hits;
    } cases[] = {
        {"pairs removed with both markers", "x[1]y[2]z", "[", "]", 0, true, "xyz", 2},
        {"keep both markers", "x[1]y[2]z", "[", "]", 3, true, "x[]y[]z", 2},
        {"keep the start marker", "x[1]y[2]z", "[", "]", 1, true, "x[y[z", 2},
        {"keep the end marker", "x[1]y[2]z", "[", "]", 2, true, "x]y]z", 2},
        {"last start marker without end is dropped", "a[1]b[2", "[", "]", 0, true, "ab2", 1},
        {"last start marker kept when start markers are", "a[1]b[2", "[", "]", 1, true, "a[b[2", 1},
        {"end marker only before the start: no pair", "]a[b", "[", "]", 0, true, "]a[b", 0},
        {"no end marker anywhere", "a[1", "[", "]", 0, true, "a[1", 0},
        {"shorter than both markers", "[", "[", "]", 0, true, "[", 0},
        {"empty start marker", "x[1]", "", "]", 0, true, "x[1]", 0},
        {"markers longer than one character", "a<!--x-->b<!--y-->c", "<!--", "-->", 0, true, "abc", 2},
        {"markers without case, kept as the rule spells them", "x<B>1</b>y", "<b>", "</B>", 3, false,
         "x<b></B>y", 1},
        {"with case the case must match", "X[1]", "x[", "]", 0, true, "X[1]", 0},
        {"no end marker: every start marker goes, without case", "ad AD aD x", "ad", "", 0, false, "   x", 3},
        {"no end marker, keep does not apply", "a-b-c", "-", "", 3, true, "abc", 2},
        {"no end marker, not found", "abc", "x", "", 0, true, "abc", 0},
        {"same start and end marker", "a|1|b|2|c", "|", "|", 0, true, "abc", 2},
        {"non-ASCII text around the markers", "\xC3\xA9[\xE2\x82\xAC]\xC3\xA9", "[", "]", 0, true,
         "\xC3\xA9\xC3\xA9", 1},
    };
    for (const auto& c : cases)
    {
        wxString content = wxString::FromUTF8(c.content);
        const int hits = ApplyIgnoreFromTo(content, wxString::FromUTF8(c.from), wxString::FromUTF8(c.to), c.keep,
                                           c.caseSensitive);
        EXPECT_EQ(wxString::FromUTF8(c.expected), content) << c.quirk;
        EXPECT_EQ(c.hits, hits) << c.quirk;
    }
}

TEST(ApplyIgnoreReplace, Table)
{
    const struct
    {
        const char* quirk;
        const char* content;
        const char* search;
        const char* replacement;
        bool caseSensitive;
        const char* expected;
        int hits;
    } cases[] = {
        {"without case", "Foo FOO", "foo", "bar", false, "bar bar", 2},
        {"with case", "Foo foo", "foo", "bar", true, "Foo bar", 1},
        {"replacement is never searched again", "aa", "a", "aa", true, "aaaa", 2},
        {"replacement is never searched again, without case", "Aa", "a", "xA", false, "xAxA", 2},
        {"not overlapping", "aaa", "aa", "b", true, "ba", 1},
        {"to nothing", "a-b-c", "-", "", true, "abc", 2},
        {"empty search", "abc", "", "x", true, "abc", 0},
        {"content shorter than the search", "ab", "abc", "x", true, "ab", 0},
        {"no occurrence", "abc", "x", "y", false, "abc", 0},
    };
    for (const auto& c : cases)
    {
        wxString content = wxString::FromUTF8(c.content);
        const int hits = ApplyIgnoreReplace(content, wxString::FromUTF8(c.search), wxString::FromUTF8(c.replacement),
                                            c.caseSensitive);
        EXPECT_EQ(wxString::FromUTF8(c.expected), content) << c.quirk;
        EXPECT_EQ(c.hits, hits) << c.quirk;
    }
}

TEST(FindText, PositionsInTheContentItself)
{
    EXPECT_EQ(2, FindText("HeLLo", "ll", false));
    EXPECT_EQ(-1, FindText("HeLLo", "ll", true));
    EXPECT_EQ(2, FindText("HeLLo", "LL", true));
    EXPECT_EQ(-1, FindText("", "a", false));
    EXPECT_EQ(0, FindText("abc", "", true));
}

TEST_F(IgnoreRulesTest, ContentOfOneCharacterIsLeftAlone)
{
    Debug(true);
    SetRules({ReplaceRule("x", "y")});
    wxString content = "x";
    EXPECT_TRUE(ApplyIgnores(content, ""));
    EXPECT_EQ("x", content);
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_EQ(0, HitCount(1));
}

TEST_F(IgnoreRulesTest, FromToRuleCountsItsHitsAndLogsOnce)
{
    SetRules({FromToRule("[", "]")});
    wxString content = "x[1]y[2]z";
    ApplyIgnores(content, "");
    EXPECT_EQ("xyz", content);
    EXPECT_EQ(2, HitCount(1));
    ASSERT_EQ(1u, log->Entries().size());
    EXPECT_EQ("Applied ignore #1 (group=''): from='[', to=']'.", log->Entries()[0].text);
    EXPECT_EQ(LOG_MSG_TYPE_APPLY_IGNORES, log->Entries()[0].kind);
    EXPECT_EQ(LOG_LEVEL_DEFAULT, log->Entries()[0].level);

    // Hit counts add up over checks.
    content = "a[b]c";
    ApplyIgnores(content, "");
    EXPECT_EQ(3, HitCount(1));
}

TEST_F(IgnoreRulesTest, RulesApplyInOrderEachToTheOutputOfTheOneBefore)
{
    // The second and third rule fold case; the second must see what the
    // first made, not an upper-cased copy of the original.
    SetRules({ReplaceRule("ab", "xC"), ReplaceRule("XC", "y", false), ReplaceRule("Y", "z", false)});
    wxString content = "ab ab";
    ApplyIgnores(content, "");
    EXPECT_EQ("z z", content);
    EXPECT_EQ(2, HitCount(1));
    EXPECT_EQ(2, HitCount(2));
    EXPECT_EQ(2, HitCount(3));
}

TEST_F(IgnoreRulesTest, ListEndsAtTheFirstMissingRule)
{
    AddRule(1, ReplaceRule("a", "b"));
    AddRule(3, ReplaceRule("c", "d"));
    wxString content = "ac";
    ApplyIgnores(content, "");
    EXPECT_EQ("bc", content);
}

TEST_F(IgnoreRulesTest, GroupsDecideWhichRulesApply)
{
    Debug(true);
    SetRules({Grouped(ReplaceRule("a", "A"), "weather|sport"), ReplaceRule("b", "B"),
              Grouped(ReplaceRule("c", "C"), "other"), Grouped(ReplaceRule("d", "D"), "sport", true),
              Grouped(ReplaceRule("e", "E"), "", true)});

    const struct
    {
        const char* quirk;
        const char* itemGroups;
        const char* expected;
        std::vector<const char*> lines;
    } cases[] = {
        {"item with groups", "news|sport", "AbcDe",
         {"Applied ignore #1 (group='sport'): from='a', to='A'.",
          "Ignore #2 (group=''): Not applicable for item, skipped.",
          "Ignore #3 (group='sport'): Not applicable for item, skipped.",
          "Applied ignore #4 (group='sport'): from='d', to='D'.",
          "Ignore #5 (group=''): Not applicable for item, skipped."}},
        {"item without groups: rules for groups apply unless marked", "", "ABCde",
         {"Applied ignore #1 (group=''): from='a', to='A'.", "Applied ignore #2 (group=''): from='b', to='B'.",
          "Applied ignore #3 (group=''): from='c', to='C'.",
          "Ignore #4 (group=''): Not applicable for item, skipped.",
          "Ignore #5 (group=''): Not applicable for item, skipped."}},
        {"groups are trimmed, compared with case", " Sport | news ", "abcde",
         {"Ignore #1 (group='news'): Not applicable for item, skipped.",
          "Ignore #2 (group=''): Not applicable for item, skipped.",
          "Ignore #3 (group='news'): Not applicable for item, skipped.",
          "Ignore #4 (group='news'): Not applicable for item, skipped.",
          "Ignore #5 (group=''): Not applicable for item, skipped."}},
    };
    for (const auto& c : cases)
    {
        log->Clear();
        wxString content = "abcde";
        ApplyIgnores(content, c.itemGroups);
        EXPECT_EQ(c.expected, content) << c.quirk;
        std::vector<wxString> expected(c.lines.begin(), c.lines.end());
        EXPECT_EQ(expected, log->Texts()) << c.quirk;
    }
}

TEST_F(IgnoreRulesTest, ActionFollowsTheTypeAndTheTextItNeeds)
{
    Debug(true);
    Rule unsetFrom = FromToRule("<", ">");
    unsetFrom.type = -1;
    Rule unsetRegEx;
    unsetRegEx.regEx = "[0-9]+";
    unsetRegEx.regExReplace = "#";
    Rule wrongText = ReplaceRule("z", "Z");
    wrongText.type = 2; // RegEx replace without a pattern: nothing to do
    Rule regExReplace = unsetRegEx;
    regExReplace.type = 2;
    regExReplace.regEx = "q";
    regExReplace.regExReplace = "Q";
    Rule invalid = unsetRegEx;
    invalid.regEx = "(";
    SetRules({unsetFrom, unsetRegEx, wrongText, regExReplace, invalid});

    wxString content = "a<1>b22 zq";
    ApplyIgnores(content, "");
    EXPECT_EQ("ab# zQ", content);
    const std::vector<wxString> expected = {
        "Applied ignore #1 (group=''): from='<', to='>'.",
        "Applied ignore #2 (group=''): reg_ex='[0-9]+', reg_ex_replace='#'.",
        "Ignore #3 (group=''): Not applied for item (applicable but not found).",
        "Applied ignore #4 (group=''): reg_ex='q', reg_ex_replace='Q'.",
        "Ignore #5 (group=''): Not applied for item (applicable but not found).",
    };
    EXPECT_EQ(expected, log->Texts());
    EXPECT_EQ(1, HitCount(1));
    EXPECT_EQ(1, HitCount(2));
    EXPECT_EQ(0, HitCount(3));
    EXPECT_EQ(0, HitCount(5));
}

TEST_F(IgnoreRulesTest, RegExFilterCountsTheLinesItWrites)
{
    Rule whole;
    whole.type = 3;
    whole.filter = "([a-z]+)([0-9]+)";
    SetRules({whole});
    wxString content = "-- x12 --";
    ApplyIgnores(content, "");
    EXPECT_EQ("x12\nx\n12\n", content);
    EXPECT_EQ(3, HitCount(1));
    EXPECT_TRUE(log->Contains(
        "Applied ignore #1 (group=''): reg_ex_filter='([a-z]+)([0-9]+)', line-by-line=no, keep-on-match=yes."));

    Rule lines;
    lines.type = 3;
    lines.filter = "^ad:";
    lines.lineByLine = true;
    lines.keepOnMatch = false;
    AddRule(1, lines);
    content = "news\nad: buy\nweather\n";
    ApplyIgnores(content, "");
    EXPECT_EQ("news\nweather\n", content);
    EXPECT_TRUE(log->Contains("reg_ex_filter='^ad:', line-by-line=yes, keep-on-match=no."));
}

TEST_F(IgnoreRulesTest, DebugLinesOnlyWithTheDebugSetting)
{
    SetRules({Grouped(ReplaceRule("a", "b"), "g", true), ReplaceRule("x", "y")});
    wxString content = "cc";
    ApplyIgnores(content, "");
    EXPECT_TRUE(log->Entries().empty());
}
