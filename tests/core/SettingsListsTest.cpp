// The list settings: ignore rules with hit counts, tools, cookies,
// identifiers, colours and file-chooser memories. Lists end at the first
// missing or invalid entry.
#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "ColourKeyNames.h"
#include "IgnoreDefinition.h"
#include "LogCapture.h"
#include "SettingsFixture.h"

namespace
{
using A = AppConfigManager;

// Reads rules 1, 2, ... like every reader does and returns them.
std::vector<IgnoreDefinition> ReadRules(AppConfigManager& store)
{
    std::vector<IgnoreDefinition> rules;
    // There is no upper bound here: the loop ends only when GetIgnore returns false, so the size
    // of the result is the number of the first unreadable rule minus one. With From1, From2 and
    // From4 it stops at 3 and returns two rules.
    for (long n = 1;; ++n)
    {
        // A fresh object for each number keeps one rule's values from showing up in the next.
        IgnoreDefinition r;
        if (!store.GetIgnore(n, r.type, r.from_search, r.to_replace, r.keep, r.reg_ex, r.reg_ex_replace,
                             r.reg_ex_filter, r.line_by_line, r.keep_on_match, r.apply_for_group,
                             r.case_sensitive, r.groups))
            break;
        // GetIgnore does not hand back the number, so it is filled in from the loop counter.
        r.number = static_cast<int>(n);
        rules.push_back(r);
    }
    return rules;
}

// Describes one kind of numbered two-key entry by its key formats and its accessors. Member
// pointers let the same checks run over tools, cookies and identifiers, whose getters and setters
// share one signature.
struct PairCase
{
    const char* firstKey; // with %lu
    const char* secondKey;
    bool (A::*get)(long, wxString&, wxString&);
    bool (A::*set)(long, const wxString&, const wxString&);
};

const PairCase kPairs[] = {
    {"/Tools/ID%lu", "/Tools/Command%lu", &A::GetTool, &A::SetTool},
    {"/Cookies/Name%lu", "/Cookies/Value%lu", &A::GetCookie, &A::SetCookie},
    {"/Identifiers/Domain%lu", "/Identifiers/Identifier%lu", &A::GetIdentifier, &A::SetIdentifier},
};

// The cast makes the argument fit the %lu in the formats, which wxString::Format requires.
// Key("/Tools/ID%lu", 3) gives "/Tools/ID3".
wxString Key(const char* format, long n)
{
    return wxString::Format(format, static_cast<unsigned long>(n));
}
} // namespace

// Adds nothing to its base and only groups the tests. In the checks below, Raw shows an absent key
// as "<missing>", which tells it apart from a key that is present but empty.
class SettingsListsTest : public SettingsTest
{
};

// All cases but the last put a good rule after the doubtful one, so the count shows whether
// reading stopped or went on. In the first case From4 would make the count 3 if the gap at 3 were
// skipped.
TEST_F(SettingsListsTest, IgnoreRulesEndAtTheFirstMissingOrInvalidRule)
{
    const struct
    {
        const char* file;
        size_t count;
        const char* why;
    } cases[] = {
        {"[Ignores]\nFrom1=a\nFrom2=b\nFrom4=d\n", 2, "rule 3 missing"},
        {"[Ignores]\nFrom1=a\nFrom2=b\nRegEx2=c\nFrom3=d\n", 1, "rule 2 has two patterns"},
        {"[Ignores]\nFrom1=a\nTo2=x\nFrom3=d\n", 1, "rule 2 has no pattern key"},
        {"[Ignores]\nFrom1=a\nFrom2=  \nFrom3=d\n", 1, "rule 2's pattern is blank"},
        // A key that is not a number reads as its default: the rule stays.
        {"[Ignores]\nFrom1=a\nFrom2=b\nType2=three\nFrom3=d\n", 3, "rule 2's type is not a number"},
        {"[Ignores]\nFrom1=a\nRegExFilter2=b\nLineByLine2=maybe\n", 2, "rule 2's flag is not a number"},
        {"[Misc]\nX=1\n", 0, "no rules"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        AppConfigManager& store = Open(c.file);
        EXPECT_EQ(c.count, ReadRules(store).size());
    }
}

TEST_F(SettingsListsTest, IgnoreRuleFieldsAreCheckedAndTrimmed)
{
    // Rule 1 has nothing but a pattern, rule 2 has blanks to trim and a type out of range, rule 3
    // a keep count without a usable To text, rule 4 negative numbers. Rule 5 sets all four flags
    // to the opposite of their defaults, so a flag that was not read would show.
    AppConfigManager& store = Open("[Ignores]\n"
                                   "RegExFilter1=^ad\n"
                                   "From2=start  \nTo2=end  \nKeep2=3\nType2=7\nGroups2=  news|blogs  \n"
                                   "From3=a\nTo3=  \nKeep3=3\nType3=1\n"
                                   "From4=a\nTo4=b\nKeep4=-2\nType4=-1\n"
                                   "RegEx5=x+\nRegExReplace5=\" y \"\nLineByLine5=1\nKeepOnMatch5=0\n"
                                   "ApplyForGroup5=1\nCaseSensitive5=0\nType5=2\n");
    const std::vector<IgnoreDefinition> rules = ReadRules(store);
    // This has to be an ASSERT: the lines below index into the vector, which is undefined if it is
    // shorter.
    ASSERT_EQ(5u, rules.size());

    const IgnoreDefinition& filter = rules[0]; // only the pattern key: all else at its defaults
    EXPECT_EQ(-1, filter.type);
    EXPECT_EQ("^ad", filter.reg_ex_filter);
    EXPECT_EQ("", filter.from_search);
    EXPECT_EQ(0, filter.keep);
    EXPECT_FALSE(filter.line_by_line);
    EXPECT_TRUE(filter.keep_on_match);
    EXPECT_FALSE(filter.apply_for_group);
    EXPECT_TRUE(filter.case_sensitive);
    EXPECT_EQ("", filter.groups);

    // A number out of range falls back to the default -1 and, unlike a missing pattern, does not
    // end the list.
    EXPECT_EQ(-1, rules[1].type) << "type 7";
    EXPECT_EQ("start", rules[1].from_search);
    EXPECT_EQ("end  ", rules[1].to_replace) << "the To text keeps its blanks";
    EXPECT_EQ(3, rules[1].keep);
    EXPECT_EQ("news|blogs", rules[1].groups);

    // Fields are judged one by one: the type of rule 3 is kept although its keep count is dropped.
    EXPECT_EQ(1, rules[2].type);
    EXPECT_EQ(0, rules[2].keep) << "keep needs a To text";
    // To4 holds text, so here the negative number itself is what turns keep into 0.
    EXPECT_EQ(0, rules[3].keep) << "keep -2";

    EXPECT_EQ(2, rules[4].type);
    // The quotes in the file protect the outer blanks, and the replacement text is not trimmed on
    // reading.
    EXPECT_EQ(" y ", rules[4].reg_ex_replace);
    EXPECT_TRUE(rules[4].line_by_line);
    EXPECT_FALSE(rules[4].keep_on_match);
    EXPECT_TRUE(rules[4].apply_for_group);
    EXPECT_FALSE(rules[4].case_sensitive);

    // A failed read leaves the caller's values alone and records nothing.
    int type = 42;
    // The presets differ from the defaults of a rule, so a failed read that filled in defaults
    // would be noticed.
    wxString from = "preset";
    wxString s;
    bool b = true;
    int keep = 9;
    EXPECT_FALSE(store.GetIgnore(6, type, from, s, keep, s, s, s, b, b, b, b, s));
    EXPECT_EQ(42, type);
    EXPECT_EQ("preset", from);
    // Looking for the rule behind the last one happens on every pass, so it must not create keys
    // for it.
    EXPECT_FALSE(Cfg().HasEntry("/Ignores/Type6"));
}

TEST_F(SettingsListsTest, AnIgnoreKeyThatIsNotANumberReadsAsItsDefaultWithOneWarning)
{
    // The capture starts before the store is opened, so it covers loading as well as the later
    // reads.
    LogCapture log;
    AppConfigManager& store =
        Open("[Ignores]\n"
             "From1=a\nTo1=b\nType1=x\nKeep1=x\nCaseSensitive1=maybe\n"
             "RegExFilter2=c\nType2=3\nLineByLine2=yes\nKeepOnMatch2=no\nApplyForGroup2=?\n"
             "From3=d\n");
    for (int round = 0; round < 3; ++round) // the engine reads the rules at every check
    {
        const std::vector<IgnoreDefinition> rules = ReadRules(store);
        ASSERT_EQ(3u, rules.size()) << "the rules behind one with such a key are read too";
        EXPECT_EQ(-1, rules[0].type);
        EXPECT_EQ(0, rules[0].keep);
        EXPECT_TRUE(rules[0].case_sensitive);
        EXPECT_EQ(3, rules[1].type);
        // The words are not interpreted: "yes" reads as false and "no" as true, because each flag
        // falls back to its own default.
        EXPECT_FALSE(rules[1].line_by_line);
        EXPECT_TRUE(rules[1].keep_on_match);
        EXPECT_FALSE(rules[1].apply_for_group);
        EXPECT_EQ("d", rules[2].from_search);
    }
    // One yellow line per key, naming it and what it holds; the file is
    // left as it is.
    const char* keys[] = {"Type1",       "Keep1",        "CaseSensitive1",
                          "LineByLine2", "KeepOnMatch2", "ApplyForGroup2"};
    size_t warnings = 0;
    // Only yellow lines that name an /Ignores/ key count, so other messages cannot disturb the
    // total. The && binds tighter than the ?:, so both conditions decide between 1 and 0.
    for (const CapturedLog& entry : log.Entries())
        warnings += entry.text.Contains("/Ignores/") && entry.level == LOG_LEVEL_YELLOW ? 1 : 0;
    // Six bad keys read in three rounds would give 18 lines if each read warned; 6 means that a
    // key is reported once.
    EXPECT_EQ(6u, warnings);
    // The total alone would also fit several lines about one key, so each key is looked up by
    // name.
    for (const char* key : keys)
        EXPECT_TRUE(log.Contains(wxString("/Ignores/") + key, LOG_LEVEL_YELLOW)) << key;
    EXPECT_TRUE(log.Contains("'maybe'", LOG_LEVEL_YELLOW));
    EXPECT_EQ("x", Raw("/Ignores/Keep1"));
}

TEST_F(SettingsListsTest, SetIgnoreWritesEveryFieldButTheHitCount)
{
    AppConfigManager& store = Open();
    // The flags are again the opposite of their defaults (false, true, false, true), so a flag
    // that was not written would read back differently.
    EXPECT_TRUE(store.SetIgnore(1, 3, "", "", 0, "", "", "^x  ", true, false, true, false, "a|b"));
    EXPECT_EQ("<missing>", Raw("/Ignores/HitCount1"));
    // Trimming belongs to reading: the file keeps "^x  " while ReadRules below returns "^x".
    EXPECT_EQ("^x  ", Raw("/Ignores/RegExFilter1")) << "written unchanged";
    const std::vector<IgnoreDefinition> rules = ReadRules(store);
    ASSERT_EQ(1u, rules.size());
    EXPECT_EQ(3, rules[0].type);
    EXPECT_EQ("^x", rules[0].reg_ex_filter);
    EXPECT_TRUE(rules[0].line_by_line);
    EXPECT_FALSE(rules[0].keep_on_match);
    EXPECT_TRUE(rules[0].apply_for_group);
    EXPECT_FALSE(rules[0].case_sensitive);
    EXPECT_EQ("a|b", rules[0].groups);
}

TEST_F(SettingsListsTest, IgnoreGroupsAreSortedAndDistinct)
{
    // Rule 3 has an empty group list and adds no name. Rule 5 is missing, so the list ends there
    // and "late" of rule 6 must not appear.
    AppConfigManager& store =
        Open("[Ignores]\nFrom1=x\nGroups1=b|a\nFrom2=y\nGroups2=a| c\nFrom3=z\nGroups3=\n"
             "From4=w\nGroups4=A\nFrom6=v\nGroups6=late\n");
    const wxArrayString groups = store.GetIgnoreGroups();
    // Names that differ only in letter case are one group.
    ASSERT_EQ(3u, groups.size());
    // The groups hold a, a and A, and one spelling stands for all. The expected one is the lowest
    // in code order, here A (65) before a (97).
    EXPECT_EQ("A", groups[0]);
    EXPECT_EQ("b", groups[1]);
    EXPECT_EQ("c", groups[2]);

    // Also where the letters lie beyond ASCII: a person's names, compared
    // by Unicode's rules although the program keeps the C locale.
    const wxArrayString named =
        Open("[Ignores]\nFrom1=x\nGroups1=Şehir|izmir\nFrom2=y\nGroups2=ŞEHİR|İzmir|şehir\n")
            .GetIgnoreGroups();
    // Five names make two groups, which works only if İ matches i and Ş matches ş.
    ASSERT_EQ(2u, named.size());
    EXPECT_EQ("izmir", named[0]);
    // FromUTF8 is needed because a plain literal would be converted by the current locale, and the
    // C locale cannot decode these letters.
    EXPECT_EQ(wxString::FromUTF8("ŞEHİR"), named[1]);
}

TEST_F(SettingsListsTest, HitCounts)
{
    // Only rule 1 has a pattern. Counts 2 to 4 are still read and written below, so the hit count
    // methods go by their own key and not by whether the rule exists.
    AppConfigManager& store = Open("[Ignores]\nFrom1=x\nHitCount2=-4\nHitCount3=5\n");
    long count = 99;
    EXPECT_FALSE(store.AddIgnoreHitCount(1, 2)) << "the first hit without a stored count is not counted";
    EXPECT_EQ("0", Raw("/Ignores/HitCount1"));
    // The failed call above stored 0, so this one has a count to add to: 0 + 2 = 2.
    EXPECT_TRUE(store.AddIgnoreHitCount(1, 2));
    EXPECT_TRUE(store.GetIgnoreHitCount(1, count));
    EXPECT_EQ(2, count);

    count = 99;
    EXPECT_FALSE(store.GetIgnoreHitCount(2, count)) << "negative";
    EXPECT_EQ(99, count);
    // A negative count is refused and stays as it is, whereas a missing one is started at 0.
    EXPECT_FALSE(store.AddIgnoreHitCount(2, 1));
    EXPECT_EQ("-4", Raw("/Ignores/HitCount2"));

    EXPECT_TRUE(store.ResetIgnoreHitCount(3));
    EXPECT_EQ("0", Raw("/Ignores/HitCount3"));
    EXPECT_TRUE(store.ResetIgnoreHitCount(3)) << "already 0";
    // The return value tells whether a count was there before; the 0 is recorded even when it is
    // false.
    EXPECT_FALSE(store.ResetIgnoreHitCount(4)) << "missing";
    EXPECT_EQ("0", Raw("/Ignores/HitCount4"));
    EXPECT_TRUE(store.SetIgnoreHitCount(4, 12));
    EXPECT_EQ("12", Raw("/Ignores/HitCount4"));
}

TEST_F(SettingsListsTest, PairEntriesNeedBothKeysFilled)
{
    AppConfigManager& store = Open();
    for (const PairCase& c : kPairs)
    {
        SCOPED_TRACE(c.firstKey);
        EXPECT_TRUE((store.*c.set)(1, "one  ", "first value \t"));
        EXPECT_TRUE((store.*c.set)(2, "two", "second"));
        // The setter writes both keys, so half an entry has to be put into the settings directly.
        Put(Key(c.firstKey, 3), "three"); // no second key
        EXPECT_TRUE((store.*c.set)(4, "four", "fourth"));

        wxString a = "untouched", b = "untouched";
        EXPECT_TRUE((store.*c.get)(1, a, b));
        EXPECT_EQ("one", a);
        EXPECT_EQ("first value", b);
        EXPECT_EQ("one  ", Raw(Key(c.firstKey, 1))) << "written unchanged";
        a = b = "untouched";
        EXPECT_FALSE((store.*c.get)(3, a, b));
        EXPECT_EQ("untouched", a);
        EXPECT_EQ("untouched", b);
        EXPECT_EQ("<missing>", Raw(Key(c.secondKey, 3))) << "nothing recorded";

        // Entry 2 was complete until now; blanks trim to nothing, so its second key counts as not
        // filled.
        Put(Key(c.secondKey, 2), "   ");
        EXPECT_FALSE((store.*c.get)(2, a, b)) << "a value of blanks only";
        // Entries are numbered from 1, so 0 is refused.
        EXPECT_FALSE((store.*c.get)(0, a, b));
    }
}

TEST_F(SettingsListsTest, ToolCommandsCookiesAndIdentifiers)
{
    AppConfigManager& store =
        Open("[Tools]\nID1=X\nCommand1=Y\nID2=Edit\nCommand2=   \nID3=Late\nCommand3=late\n"
             "[Cookies]\nName1=a\nValue1=1\nName2=b\nValue2=2\nName4=d\nValue4=4\n"
             "[Identifiers]\nDomain1=example.org\nIdentifier1=Agent/1\n"
             "Domain2=www.example.org\nIdentifier2=Agent/2\n");
    wxString command = "untouched";
    EXPECT_TRUE(store.FindToolCommand("X", command));
    EXPECT_EQ("Y", command);
    EXPECT_TRUE(store.FindToolCommand("Y", command)) << "a command line resolves to itself";
    EXPECT_EQ("Y", command);
    // Cleared so that the "Y" expected next cannot be left over from the lookup before.
    command.clear();
    EXPECT_TRUE(store.FindToolCommand("X \t", command)) << "IDs read back without trailing blanks";
    EXPECT_EQ("Y", command);
    command = "untouched";
    EXPECT_FALSE(store.FindToolCommand("x", command)) << "case-sensitive";
    EXPECT_FALSE(store.FindToolCommand("Late", command)) << "the list ends at the blank command of tool 2";
    EXPECT_FALSE(store.FindToolCommand("", command));
    // One check covers the three failed lookups above: none of them may touch the output.
    EXPECT_EQ("untouched", command);

    wxArrayString cookies;
    cookies.Add("stale");
    // The array is replaced, not appended to: "stale" has to go. The fourth cookie stays out
    // because the third is missing.
    store.GetCookies(true, cookies);
    ASSERT_EQ(2u, cookies.size());
    EXPECT_EQ("a=1", cookies[0]);
    EXPECT_EQ("b=2", cookies[1]);
    // With false the result is an empty list although cookies are stored, and the earlier contents
    // are cleared.
    store.GetCookies(false, cookies);
    EXPECT_TRUE(cookies.empty());

    wxArrayString domains, identifiers;
    store.GetIdentifiers(domains, identifiers);
    // The two arrays run in parallel: an index in one belongs to the same index in the other.
    ASSERT_EQ(2u, domains.size());
    EXPECT_EQ("www.example.org", domains[1]);
    EXPECT_EQ("Agent/2", identifiers[1]);
    wxString identifier = "untouched";
    EXPECT_TRUE(store.FindIdentifier("example.org", identifier));
    EXPECT_EQ("Agent/1", identifier);
    identifier = "untouched";
    EXPECT_FALSE(store.FindIdentifier("Example.org", identifier));
    // Domains match only as a whole, so the entry for example.org does not serve its subdomains.
    EXPECT_FALSE(store.FindIdentifier("sub.example.org", identifier));
    EXPECT_FALSE(store.FindIdentifier("", identifier));
    EXPECT_EQ("untouched", identifier);
}

TEST_F(SettingsListsTest, Colours)
{
    // A colour takes four keys. N=1 with -1 in the three parts stands for the default colour, and
    // N=0 needs each part present and no higher than 255.
    AppConfigManager& store = Open(
        "[Colours]\n"
        "wxPanel_background_N=0\nwxPanel_background_R=255\nwxPanel_background_G=128\nwxPanel_background_B=0\n"
        "wxPanel_foreground_N=1\nwxPanel_foreground_R=-1\nwxPanel_foreground_G=-1\nwxPanel_foreground_B=-1\n"
        "wxSlider_background_N=0\nwxSlider_background_R=256\nwxSlider_background_G=0\nwxSlider_background_B="
        "0\n"
        "wxSlider_foreground_N=0\nwxSlider_foreground_R=1\nwxSlider_foreground_G=2\n");
    wxColour colour(*wxBLUE);
    EXPECT_TRUE(store.GetColour("wxPanel_background", colour));
    EXPECT_EQ(wxColour(255, 128, 0), colour);
    EXPECT_EQ(wxALPHA_OPAQUE, colour.Alpha());

    colour = *wxBLUE;
    EXPECT_TRUE(store.GetColour("wxPanel_foreground", colour)) << "the default colour";
    // The default colour also comes back as an invalid wxColour, so callers must use the return
    // value to tell it from a bad entry.
    EXPECT_FALSE(colour.IsOk());

    colour = *wxBLUE;
    EXPECT_FALSE(store.GetColour("wxSlider_background", colour)) << "R 256";
    // A bad entry does change the caller's colour: the blue set before is replaced by an invalid
    // one.
    EXPECT_FALSE(colour.IsOk());
    colour = *wxBLUE;
    EXPECT_FALSE(store.GetColour("wxSlider_foreground", colour)) << "B missing";
    EXPECT_FALSE(colour.IsOk());
    EXPECT_EQ("<missing>", Raw("/Colours/wxSlider_foreground_B"));

    // An invalid colour is the way to store the default: it is written as N=1 and parts of -1.
    EXPECT_TRUE(store.SetColour("wxStatusBar_background", wxNullColour));
    EXPECT_EQ("1", Raw("/Colours/wxStatusBar_background_N"));
    EXPECT_EQ("-1", Raw("/Colours/wxStatusBar_background_G"));
    colour = *wxBLUE;
    EXPECT_TRUE(store.GetColour("wxStatusBar_background", colour));
    EXPECT_FALSE(colour.IsOk());
    EXPECT_TRUE(store.SetColour("wxStatusBar_background", wxColour(1, 2, 3)));
    EXPECT_TRUE(store.GetColour("wxStatusBar_background", colour));
    EXPECT_EQ(wxColour(1, 2, 3), colour);

    // Names are found by position, so the samples at both ends and in between pin the order of the
    // table. Valid indexes run from 0 to 35, and 36 yields an empty string.
    ASSERT_EQ(36u, ColourKeyNames::Count);
    EXPECT_EQ("wxListCtrl_background", ColourKeyNames::Get(0));
    EXPECT_EQ("wxTaskBarTip_default_back", ColourKeyNames::Get(21));
    EXPECT_EQ("wxStatusBar_foreground", ColourKeyNames::Get(31));
    EXPECT_EQ("wxPanel_foreground", ColourKeyNames::Get(35));
    EXPECT_EQ("", ColourKeyNames::Get(36));
    EXPECT_EQ(18, ColourKeyNames::IndexOf("wxTextCtrl_log_yellow_text"));
}

TEST_F(SettingsListsTest, FileDialogPaths)
{
    AppConfigManager& store = Open("[ItemDlg_Snd]\nDir=/music\n");
    FileDialogPath path = store.GetFileDialogPath("ConfigDlg_Snd");
    EXPECT_EQ("", path.dir);
    EXPECT_EQ("", path.file);
    // Unlike the list getters, this one writes the missing keys while reading; Raw would otherwise
    // show "<missing>".
    EXPECT_EQ("", Raw("/ConfigDlg_Snd/Dir")) << "both keys are recorded";
    EXPECT_EQ("", Raw("/ConfigDlg_Snd/File"));

    path = store.GetFileDialogPath("ItemDlg_Snd");
    // The stored "/music" is dropped because File is absent: the two keys count only together.
    EXPECT_EQ("", path.dir) << "only one of the two keys was present";

    store.SetFileDialogPath("LogDlg_LogFile", FileDialogPath{"/var/log", "z.log"});
    path = store.GetFileDialogPath("LogDlg_LogFile");
    EXPECT_EQ("/var/log", path.dir);
    EXPECT_EQ("z.log", path.file);
}

TEST_F(SettingsListsTest, WithoutSettingsFileListsAreEmptyAndSettersFail)
{
    // Load is not called on this store, so it has no settings to read from or write to.
    AppConfigManager store;
    EXPECT_TRUE(ReadRules(store).empty());
    EXPECT_TRUE(store.GetIgnoreGroups().empty());
    long count = 5;
    EXPECT_FALSE(store.GetIgnoreHitCount(1, count));
    EXPECT_FALSE(store.SetIgnore(1, 0, "a", "", 0, "", "", "", false, true, false, true, ""));
    for (const PairCase& c : kPairs)
    {
        wxString a, b;
        EXPECT_FALSE((store.*c.get)(1, a, b));
        EXPECT_FALSE((store.*c.set)(1, "a", "b"));
    }
    wxArrayString cookies;
    store.GetCookies(true, cookies);
    EXPECT_TRUE(cookies.empty());
    wxColour colour(*wxRED);
    EXPECT_FALSE(store.GetColour("wxPanel_background", colour));
    // Without settings the colour stays as the caller set it, whereas a bad entry in a loaded file
    // resets it.
    EXPECT_EQ(*wxRED, colour);
    EXPECT_FALSE(store.SetColour("wxPanel_background", *wxRED));
    EXPECT_EQ("", store.GetFileDialogPath("x").dir);
    store.SetFileDialogPath("x", FileDialogPath{"a", "b"}); // does nothing
}
