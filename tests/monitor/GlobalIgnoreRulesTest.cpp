// The global ignore and replace rules: the from-to and replace walks, the
// choice of a rule's action, groups, order, hit counts and log lines.
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "GlobalIgnoreRules.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "SettingsLogTest.h"
#include "SystemLocale.h"
#include "TestText.h"
#include "TextFunctions.h"

namespace
{
// One ignore rule as the tests write it to the store. The defaults describe a rule with no type
// and no texts, so a test sets just the fields that matter to it.
struct Rule
{
    // As the tests here use it: 0 is from-to, 1 replace, 2 RegEx replace and 3 RegEx filter. With
    // -1 the action follows from which texts are filled in.
    int type = -1;
    wxString from;
    wxString to;
    // For from-to rules: 1 keeps the start marker, 2 the end marker, 3 both, 0 neither. It has no
    // effect when the end marker is empty.
    int keep = 0;
    wxString regEx;
    wxString regExReplace;
    wxString filter;
    bool lineByLine = false;
    // For a filter working line by line, true keeps the matching lines and false drops them.
    bool keepOnMatch = true;
    // Makes the rule strict about groups: an item without groups is then skipped, where an
    // unmarked rule would still apply to it.
    bool applyForGroup = false;
    bool caseSensitive = true;
    // Group names separated by "|". A rule without groups is skipped for an item that has some.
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

// Takes the rule by value, so the builders can be nested in a list: Grouped(ReplaceRule("a", "A"),
// "sport") changes its own copy and returns it.
Rule Grouped(Rule rule, const wxString& groups, bool applyForGroup = false)
{
    rule.groups = groups;
    rule.applyForGroup = applyForGroup;
    return rule;
}

// Fixture that fills the rule store of the settings under test and reads the hit counts back.
// ApplyIgnores gets no rules as an argument, so a test has to store them before the call.
class IgnoreRulesTest : public SettingsLogTest
{
protected:
    // Stores rule n, counted from 1, replacing a rule that already has this number. ASSERT_TRUE
    // needs a void function and leaves just this helper when it fails, not the calling test.
    void AddRule(long n, const Rule& r)
    {
        ASSERT_TRUE(settings->Store()->SetIgnore(n, r.type, r.from, r.to, r.keep, r.regEx, r.regExReplace,
                                                 r.filter, r.lineByLine, r.keepOnMatch, r.applyForGroup,
                                                 r.caseSensitive, r.groups));
        // The settings dialog stores a count with every rule; without one the
        // store does not count a rule's first hits.
        ASSERT_TRUE(settings->Store()->SetIgnoreHitCount(n, 0));
    }
    // Numbers the rules from 1 without a gap, because the walk stops at the first missing number.
    // Rules stored earlier under higher numbers stay, so a test that calls this repeatedly passes
    // the same number of rules each time. Hit counts of the rules it writes go back to 0.
    void SetRules(const std::vector<Rule>& rules)
    {
        for (size_t i = 0; i < rules.size(); ++i)
            AddRule(static_cast<long>(i + 1), rules[i]);
    }
    // Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a value.
    long HitCount(long n)
    {
        // Starts at -1, so a read that sets nothing cannot pass for a rule without hits.
        long count = -1;
        EXPECT_TRUE(settings->Store()->GetIgnoreHitCount(n, count));
        return count;
    }
    // With the setting on, rules that are skipped or find nothing write a log line too; with it
    // off, just applied rules do.
    void Debug(bool on) { settings->Config()->Write("/Ignores/Debug", on); }
};
} // namespace

// Checks the from-to walk directly, without the store. For "a[1]b[2" with "[" and "]", the pair
// "[1]" goes and counts as one hit; the second "[" has no end marker, so it is dropped but not
// counted and its text stays, which gives "ab2". With no usable pair at all, as in "a[1" or
// "]a[b", the content stays untouched.
TEST(ApplyIgnoreFromTo, Table)
{
    const struct
    {
        const char* quirk;
        const char* content;
        const char* from;
        const char* to;
        // A bit for each marker: 1 for the start, 2 for the end. "x[1]y[2]z" becomes "x[y[z" with
        // 1, "x]y]z" with 2 and "x[]y[]z" with 3.
        int keep;
        bool caseSensitive;
        const char* expected;
        // Counts the pairs removed or, when the end marker is empty, the start markers removed.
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
        // The table holds UTF-8 bytes and the walk works on characters: the row with the euro sign
        // has nine bytes but five characters.
        wxString content = wxString::FromUTF8(c.content);
        // The content is changed in place and the hits are returned, so each row needs its own
        // wxString.
        const int hits = ApplyIgnoreFromTo(content, wxString::FromUTF8(c.from), wxString::FromUTF8(c.to),
                                           c.keep, c.caseSensitive);
        EXPECT_EQ(wxString::FromUTF8(c.expected), content) << c.quirk;
        EXPECT_EQ(c.hits, hits) << c.quirk;
    }
}

// The walk goes on behind the text it has replaced, never inside it. So "aa" with "a" to "aa"
// gives "aaaa" and 2 hits instead of growing without end, and "aaa" with "aa" to "b" gives "ba"
// and 1 hit. An empty search text finds nothing.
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
        const int hits = ApplyIgnoreReplace(content, wxString::FromUTF8(c.search),
                                            wxString::FromUTF8(c.replacement), c.caseSensitive);
        EXPECT_EQ(wxString::FromUTF8(c.expected), content) << c.quirk;
        EXPECT_EQ(c.hits, hits) << c.quirk;
    }
}

// The plain rules search large pages with a shift table; the table's
// buckets must never let it step over an occurrence. Characters that share
// their low bits (A, U+0141, U+0241) and partial repeats are what could.
TEST(ApplyIgnoreReplace, FindsEveryOccurrenceThatAPlainSearchFinds)
{
    // A, U+0141 and U+0241 share the low byte 0x41; 0x81 and 0xC1 agree with A in the low six
    // bits, and "a" in the low five. Tables of different sizes would thus put some of these
    // letters into one bucket.
    const wchar_t alphabet[] = {L'a', L'b', L'A', 0x0141, 0x0241, L'\x81', L'\xC1'};
    // The seed is fixed and the standard defines this engine's sequence, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    auto text = [&](size_t length)
    {
        wxString result;
        for (size_t i = 0; i < length; ++i)
            result += wxUniChar(alphabet[random() % (sizeof alphabet / sizeof alphabet[0])]);
        return result;
    };
    for (int round = 0; round < 3000; ++round)
    {
        // One to seven characters, never zero: the counting loop below moves on by the needle's
        // length and would not end with an empty one.
        const wxString needle = text(1 + random() % 7);
        // From 0 to 59 characters, so contents that are empty or shorter than the needle come up
        // as well.
        const wxString content = text(random() % 60);
        // The plain count takes occurrences from the left without overlap, the same way the rules
        // do.
        int expected = 0;
        for (size_t pos = content.find(needle); pos != wxString::npos;
             pos = content.find(needle, pos + needle.length()))
            ++expected;
        wxString replaced = content;
        ASSERT_EQ(expected, ApplyIgnoreReplace(replaced, needle, "#", true))
            << "needle " << needle.length() << " in " << content.length();
        // With an empty end marker the from-to walk removes each start marker, so it must count
        // the same occurrences as the replace walk.
        wxString removed = content;
        ASSERT_EQ(expected, ApplyIgnoreFromTo(removed, needle, "", 0, true));
    }
}

// Positions count from 0 and -1 means not found. An empty search text is found at 0, although
// ApplyIgnoreReplace counts no hit for one.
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
    // Debug is on so that the empty log proves something: had the rule been looked at, even a miss
    // would have left a line.
    Debug(true);
    SetRules({ReplaceRule("x", "y")});
    wxString content = "x";
    EXPECT_TRUE(ApplyIgnores(content, ""));
    EXPECT_EQ("x", content);
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_EQ(0, HitCount(1));
}

// Two pairs are removed in one check, which adds 2 to the count but writes a single log line. That
// line has the default level and needs no debug setting.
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
    // The first rule makes "xC xC", the second "y y" and the third "z z", with two hits each. A
    // rule that searched the original text would find neither "XC" nor "Y".
    wxString content = "ab ab";
    ApplyIgnores(content, "");
    EXPECT_EQ("z z", content);
    EXPECT_EQ(2, HitCount(1));
    EXPECT_EQ(2, HitCount(2));
    EXPECT_EQ(2, HitCount(3));
}

// Rule 2 is missing, so rule 3 is not reached and "c" stays. Numbering with a gap silently
// switches off the rules behind it.
TEST_F(IgnoreRulesTest, ListEndsAtTheFirstMissingRule)
{
    AddRule(1, ReplaceRule("a", "b"));
    AddRule(3, ReplaceRule("c", "d"));
    wxString content = "ac";
    ApplyIgnores(content, "");
    EXPECT_EQ("bc", content);
}

TEST_F(IgnoreRulesTest, AKeyThatIsNotANumberReadsAsItsDefaultAndLaterRulesStillApply)
{
    SetRules({ReplaceRule("a", "b"), ReplaceRule("c", "d"), ReplaceRule("e", "f")});
    // Both keys expect a number. Rules 1 and 2 must still apply with the defaults, and the hit of
    // rule 3 shows that an unreadable value does not end the list as a missing rule does.
    settings->Config()->Write("/Ignores/CaseSensitive1", "yes");
    settings->Config()->Write("/Ignores/Keep2", "x");
    wxString content = "ace";
    ApplyIgnores(content, "");
    EXPECT_EQ("bdf", content);
    EXPECT_EQ(1, HitCount(3));
}

TEST_F(IgnoreRulesTest, GroupsDecideWhichRulesApply)
{
    Debug(true);
    // Each rule turns its own letter of "abcde" into a capital, so the expected text shows
    // directly which rules applied. Rule 5 is marked for groups but names none, so it applies to
    // none of these items.
    SetRules({Grouped(ReplaceRule("a", "A"), "weather|sport"), ReplaceRule("b", "B"),
              Grouped(ReplaceRule("c", "C"), "other"), Grouped(ReplaceRule("d", "D"), "sport", true),
              Grouped(ReplaceRule("e", "E"), "", true)});

    const struct
    {
        const char* quirk;
        const char* itemGroups;
        const char* expected;
        // One log line for each rule, in rule order. An applied line names the item's group that
        // matched, in the item's own spelling; a skipped rule that has groups shows the item's
        // last group, such as 'news' for " Sport | news ".
        std::vector<const char*> lines;
    } cases[] = {
        {"item with groups",
         "news|sport",
         "AbcDe",
         {"Applied ignore #1 (group='sport'): from='a', to='A'.",
          "Ignore #2 (group=''): Not applicable for item, skipped.",
          "Ignore #3 (group='sport'): Not applicable for item, skipped.",
          "Applied ignore #4 (group='sport'): from='d', to='D'.",
          "Ignore #5 (group=''): Not applicable for item, skipped."}},
        {"item without groups: rules for groups apply unless marked",
         "",
         "ABCde",
         {"Applied ignore #1 (group=''): from='a', to='A'.",
          "Applied ignore #2 (group=''): from='b', to='B'.",
          "Applied ignore #3 (group=''): from='c', to='C'.",
          "Ignore #4 (group=''): Not applicable for item, skipped.",
          "Ignore #5 (group=''): Not applicable for item, skipped."}},
        {"groups are trimmed, compared without letter case",
         " Sport | news ",
         "AbcDe",
         {"Applied ignore #1 (group='Sport'): from='a', to='A'.",
          "Ignore #2 (group=''): Not applicable for item, skipped.",
          "Ignore #3 (group='news'): Not applicable for item, skipped.",
          "Applied ignore #4 (group='Sport'): from='d', to='D'.",
          "Ignore #5 (group=''): Not applicable for item, skipped."}},
    };
    for (const auto& c : cases)
    {
        // The log collects over the rows, and the comparison below is with its whole content.
        log->Clear();
        wxString content = "abcde";
        ApplyIgnores(content, c.itemGroups);
        EXPECT_EQ(c.expected, content) << c.quirk;
        std::vector<wxString> expected(c.lines.begin(), c.lines.end());
        EXPECT_EQ(expected, log->Texts()) << c.quirk;
    }
}

// A person's texts in the rules (search texts, markers, group names) match
// without case by Unicode's rules, whatever the desktop's locale: the
// program keeps the C locale, whose case tables know only ASCII. Letters
// whose full case folding is longer ("İ", "ß") stand before the matches.
TEST_F(IgnoreRulesTest, RulesWithoutCaseMatchLettersBeyondAsciiUnderAnyLocale)
{
    // Start and end marker differ in letter case from the page, which has "<istanbul>" and
    // "</İSTANBUL>". Keep is 0, so markers and the text between them go, and the blanks on both
    // sides remain as two.
    Rule marked = FromToRule(U("<İSTANBUL>"), U("</istanbul>"));
    marked.caseSensitive = false;
    SetRules({Grouped(marked, U("ŞEHİR")),
              Grouped(ReplaceRule(U("PRIX ÉTÉ"), "price", false), U("köy|Şehir")),
              Grouped(ReplaceRule(U("ürgüp"), "town", false), U("KÖY|ŞEHİR"), true)});
    for (const char* locale : {"tr_TR.UTF-8", "fr_FR.UTF-8", "C"})
    {
        // Lives for one round of the loop, so it is destroyed before the next locale is set. If a
        // locale cannot be set, the assertion below ends the test instead of letting it run under
        // another one.
        const ScopedDesktopLocale desktopLocale(locale);
        ASSERT_TRUE(desktopLocale.Set()) << desktopLocale.Error();
        wxString content = U("İzmir ẞ ß: <istanbul>gone</İSTANBUL> Prix été, ÜRGÜP!");
        ApplyIgnores(content, U("şehir"));
        EXPECT_EQ(U("İzmir ẞ ß:  price, town!"), content) << locale;
    }
    // One hit in each of the three locales, added up because the rules are stored just once.
    EXPECT_EQ(3, HitCount(1));
    EXPECT_EQ(3, HitCount(2));
    EXPECT_EQ(3, HitCount(3));
}

// Five rules on one content: "a<1>b22 zq" loses "<1>", then "22" becomes one "#", then "q" becomes
// "Q", giving "ab# zQ". Rule order matters for the counts, because the "1" is gone before the
// digit pattern runs and that rule has one hit instead of two.
TEST_F(IgnoreRulesTest, ActionFollowsTheTypeAndTheTextItNeeds)
{
    Debug(true);
    Rule unsetFrom = FromToRule("<", ">");
    unsetFrom.type = -1;
    Rule unsetRegEx;
    unsetRegEx.regEx = "[0-9]+";
    unsetRegEx.regExReplace = "#";
    // Has search and replacement text, but its type asks for a pattern. A set type is not
    // overruled by the texts present, so "z" stays.
    Rule wrongText = ReplaceRule("z", "Z");
    wrongText.type = 2; // RegEx replace without a pattern: nothing to do
    Rule regExReplace = unsetRegEx;
    regExReplace.type = 2;
    regExReplace.regEx = "q";
    regExReplace.regExReplace = "Q";
    // The pattern "(" does not compile. The rule then counts no hit, changes nothing and is logged
    // like one that found nothing.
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

// A rule whose pattern holds "\$" (a price such as "$12.50") keeps it across
// starts: the rules the engine reads from a freshly loaded store still find
// the price and remove it.
TEST_F(IgnoreRulesTest, ARuleWithADollarSignStillAppliesAfterEachRestart)
{
    Rule price;
    price.type = 2;
    // The pattern is \$\d+\.\d\d after C++ has read the literal. If the backslash before "$" were
    // lost in storing or loading, "$" would mean the end of the text and could not match before
    // digits.
    price.regEx = "\\$\\d+\\.\\d\\d";
    SetRules({price});
    // Two rounds, because a text can survive one load and still be damaged when it is saved and
    // loaded again.
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        ASSERT_TRUE(settings->Store()->Flush());
        // Destroys the old settings before the new ones are built; with the assignment alone, both
        // would exist for a moment.
        settings.reset();
        settings = std::make_unique<LoadedSettings>(); // as at the next start
        wxString content = "Price: $12.50 today";
        ApplyIgnores(content, "");
        EXPECT_EQ("Price:  today", content);
    }
}

TEST_F(IgnoreRulesTest, RegExFilterCountsTheLinesItWrites)
{
    Rule whole;
    whole.type = 3;
    whole.filter = "([a-z]+)([0-9]+)";
    SetRules({whole});
    // The filter writes the whole match and then each captured group on a line of its own: "x12",
    // "x" and "12". Those three lines are the three hits; the text around the match is dropped.
    wxString content = "-- x12 --";
    ApplyIgnores(content, "");
    EXPECT_EQ("x12\nx\n12\n", content);
    EXPECT_EQ(3, HitCount(1));
    EXPECT_TRUE(log->Contains("Applied ignore #1 (group=''): reg_ex_filter='([a-z]+)([0-9]+)', "
                              "line-by-line=no, keep-on-match=yes."));

    Rule lines;
    lines.type = 3;
    lines.filter = "^ad:";
    lines.lineByLine = true;
    lines.keepOnMatch = false;
    // Same number as before, so the first filter is replaced and does not run ahead of this one.
    AddRule(1, lines);
    content = "news\nad: buy\nweather\n";
    ApplyIgnores(content, "");
    EXPECT_EQ("news\nweather\n", content);
    EXPECT_TRUE(log->Contains("reg_ex_filter='^ad:', line-by-line=yes, keep-on-match=no."));
}

TEST_F(IgnoreRulesTest, DebugLinesOnlyWithTheDebugSetting)
{
    // One rule that is skipped for an item without groups and one that applies but finds nothing:
    // the two cases that log a line in debug mode.
    SetRules({Grouped(ReplaceRule("a", "b"), "g", true), ReplaceRule("x", "y")});
    wxString content = "cc";
    ApplyIgnores(content, "");
    EXPECT_TRUE(log->Entries().empty());
}

// The rules look for their search texts in one pass over the page first and
// skip a RegEx replace whose leading literal text is not there. Whatever the
// rules, the result must be the one of applying them one by one.
TEST_F(IgnoreRulesTest, ShortcutsNeverChangeTheResult)
{
    // No letter has a special meaning in a pattern, so the same texts serve as search texts and as
    // RegEx literals. A, U+0141 and U+0241 again share their low byte.
    const wchar_t alphabet[] = {L'a', L'b', L'c', L'A', L'B', 0x0141, 0x0241};
    std::mt19937 random(99);
    auto text = [&](size_t length)
    {
        wxString result;
        for (size_t i = 0; i < length; ++i)
            result += wxUniChar(alphabet[random() % (sizeof alphabet / sizeof alphabet[0])]);
        return result;
    };
    for (int round = 0; round < 300; ++round)
    {
        std::vector<Rule> rules;
        for (int n = 0; n < 6; ++n)
        {
            const int kind = static_cast<int>(random() % 3);
            Rule rule;
            // The order in which C++ evaluates these arguments is not fixed, so another compiler
            // may build other rules from the same seed.
            if (kind == 0)
                rule = ReplaceRule(text(4 + random() % 3), text(random() % 5), random() % 2 == 0);
            else if (kind == 1)
                rule = FromToRule(text(4 + random() % 2), random() % 2 == 0 ? wxString() : text(4),
                                  static_cast<int>(random() % 4));
            else
            {
                rule.type = 2;
                // A "?" makes the last letter optional, so just the letters before it must be on
                // the page: "abca?" also matches "abc". A shortcut that looked for all four would
                // skip the rule wrongly.
                rule.regEx = text(4 + random() % 2) + (random() % 2 == 0 ? "?" : "");
                rule.regExReplace = text(random() % 3);
            }
            if (kind == 1)
                rule.caseSensitive = random() % 2 == 0;
            rules.push_back(rule);
        }
        // Always six rules, so each round overwrites all those of the round before.
        SetRules(rules);
        const wxString original = text(random() % 200);

        wxString expected = original;
        // ApplyIgnores leaves content of fewer than two characters alone, and the expected result
        // has to do the same.
        if (expected.length() >= 2)
            for (const Rule& r : rules)
            {
                // The reference runs each rule by itself on the output of the one before, with no
                // search across rules first. Keep is passed as 0 without an end marker, where it
                // has no effect.
                if (r.type == 0)
                    ApplyIgnoreFromTo(expected, r.from, r.to, r.to.empty() ? 0 : r.keep, r.caseSensitive);
                else if (r.type == 1)
                    ApplyIgnoreReplace(expected, r.from, r.to, r.caseSensitive);
                else
                    ReplaceByRegEx(expected, r.regEx, r.regExReplace);
            }
        wxString content = original;
        ApplyIgnores(content, "");
        ASSERT_EQ(expected, content) << "round " << round;
    }
}

// Compares a stored RegEx rule with a direct ReplaceByRegEx call, in text and hit count. The
// patterns are ones where taking the leading letters as required text goes wrong easily.
TEST_F(IgnoreRulesTest, RegExReplaceTable)
{
    const struct
    {
        const char* quirk;
        // Selects the pattern syntax: with 0 a "+" is an ordinary character, with 2 "\y" is a word
        // boundary.
        long flavour;
        bool caseSensitive;
        // In "abcde*x" the "e" may be missing, so "abcdx" matches and just "abcd" is required.
        // Some literals are split after "\x81" because a C++ hex escape would otherwise swallow
        // the letters "abc" as digits.
        const char* pattern;
        const char* content;
    } cases[] = {
        {"literal present", 1, true, "abcd", "xxabcdxx"},
        {"literal absent", 1, true, "abcd", "xxabcxx"},
        {"optional last literal character", 1, true, "abcd?e", "abce"},
        {"last literal character repeated zero times", 1, true, "abcde*x", "abcdx"},
        {"last literal character counted from zero", 1, true, "abcde{0,1}x", "abcdx"},
        {"anchored literal", 1, true, "^Weather", "Weather now"},
        {"alternation", 1, true, "abcdx|zz", "zz"},
        {"embedded option", 1, true, "(?i)abcd", "ABCD"},
        {"without case", 1, false, "abcd", "ABCD"},
        {"without case, not ASCII", 1, false, "caf\xC3\xA9s", "CAF\xC3\x89S"},
        {"basic flavour: + is a literal", 0, true, "ab+cd", "ab+cd"},
        {"advanced flavour: word boundary", 2, true, "\\yword\\y", "a word"},
        {"quoted text", 1, true, "\\Qa.b\\E", "a.b"},
        {"a character sharing its low bits", 1, true,
         "\xC5\x81"
         "abc",
         "Aabc"},
        {"a character sharing its low bits, present", 1, true,
         "\xC5\x81"
         "abc",
         "x\xC5\x81"
         "abc"},
        {"literal then a class", 1, true, "Price: [0-9]+", "Price: 12"},
    };
    for (const auto& c : cases)
    {
        // Written before both calls: ReplaceByRegEx has no argument for syntax or letter case, so
        // both sides must run under the same settings.
        settings->Config()->Write("/Misc/RegExFlavour", c.flavour);
        settings->Config()->Write("/Misc/RegExCaseSensitive", c.caseSensitive);
        Rule rule;
        rule.type = 2;
        rule.regEx = wxString::FromUTF8(c.pattern);
        rule.regExReplace = "#";
        SetRules({rule});
        wxString expected = wxString::FromUTF8(c.content);
        const int hits = ReplaceByRegEx(expected, rule.regEx, "#");
        wxString content = wxString::FromUTF8(c.content);
        ApplyIgnores(content, "");
        EXPECT_EQ(expected, content) << c.quirk;
        EXPECT_EQ(hits, HitCount(1)) << c.quirk;
        // Two rows are meant to find nothing, and the others must have hits; otherwise two equal
        // misses would pass as agreement. The rows are picked by their exact label, so renaming
        // one means changing it here too.
        const bool absent =
            wxString(c.quirk) == "literal absent" || wxString(c.quirk) == "a character sharing its low bits";
        EXPECT_EQ(absent, hits == 0) << c.quirk;
    }
}
