// RE2 runs what a finite automaton can run, with the toolkit's results: the
// same first match and groups as the toolkit's own wxRegEx, and the same
// matches from every offset as the toolkit's engine (PCRE2) alone, as does
// the trial of PCRE2 with its pattern written for fewer steps, over
// random expressions and texts made of the characters where the two engines
// differ (line breaks and the vertical tab, the letters whose other case is
// beyond ASCII, ß), in every combination of the case and line settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/regex.h>

#include "OrdinaryPages.h"
#include "RegExCorpus.h"
#include "RegExScanner.h"
#include "RegExWorkLimit.h"
#include "TempDir.h"
#include "TestText.h"
#include "ToolkitMatch.h"

namespace regex_engine_agreement_test
{
const char* const kLetters[] = {"a", "b", "A",        "B",        "k",        "K",        "\xE2\x84\xAA",
                                "s", "S", "\xC5\xBF", "\xC3\xA9", "\xC3\x89", "\xC3\x9F", "\xE1\xBA\x9E",
                                "1", "_"};
const char* const kTextCharacters[] = {
    "a",        "b", "A", "B", "k", "K",  "\xE2\x84\xAA", "s",  "S", "\xC5\xBF", "\xC3\xA9", "\xC3\x89",
    "\xC3\x9F", "1", "2", "_", " ", "\n", "\t",           "\v", ".", "-",        "\xC2\xA0"};
const char* const kEscapes[] = {"\\d", "\\D", "\\w", "\\W", "\\s",   "\\S",     "\\h",
                                "\\v", "\\N", "\\.", "\\n", "\\x41", "\\u00e9", "\\t"};
const char* const kAssertions[] = {"^", "$", "\\A", "\\z", "\\Z", "\\b", "\\B"};
const char* const kClassItems[] = {
    "a",         "b-k",        "A-Z",          "\\d",       "\\w",   "\\s", "[:alpha:]", "[:upper:]",
    "[:lower:]", "[:^alpha:]", "[:space:]",    "[:punct:]", "\\W",   "k",   "s",         "\xC3\xA0-\xC3\xBF",
    "\\n",       "-",          "\xE2\x84\xAA", "\xC5\xBF",  "\\x{}", "."};
const char* const kQuantifiers[] = {"*", "+", "?", "{2}", "{1,}", "{0,2}", "*?", "+?", "??", "{1,2}?"};

class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string Pattern(int depth = 0)
    {
        std::string out;
        // Spaces and comments that the extended flag skips.
        if (depth == 0 && Below(12) == 0)
            out = Below(2) == 0 ? "(?x) " : "(?x)#c\n";
        const int items = 1 + Below(4);
        for (int i = 0; i < items; ++i)
        {
            bool repeatable = true;
            out += Item(depth, repeatable);
            if (repeatable && Below(4) == 0)
                out += kQuantifiers[Below(std::size(kQuantifiers))];
            if (Below(10) == 0)
                out += Below(2) == 0 ? " " : "{,2}";
        }
        if (depth < 2 && Below(6) == 0)
            out += "|" + Pattern(depth + 1);
        return out;
    }

    std::string Text()
    {
        std::string out;
        const int length = Below(14);
        for (int i = 0; i < length; ++i)
            out += kTextCharacters[Below(std::size(kTextCharacters))];
        // Now and then a run past 64 characters, the block of a lazy repeat
        // the trial takes at once.
        if (Below(4) == 0)
        {
            const std::string unit = out.substr(0, 1 + Below(3));
            while (out.size() < 70 + static_cast<size_t>(Below(150)))
                out += unit.empty() ? "a" : unit;
            out += kTextCharacters[Below(std::size(kTextCharacters))];
        }
        return out;
    }

private:
    std::string Item(int depth, bool& repeatable)
    {
        switch (Below(depth < 2 ? 10 : 7))
        {
        case 0:
        case 1:
        case 2:
            return kLetters[Below(std::size(kLetters))];
        case 3:
            if (Below(8) == 0)
                return Below(2) == 0 ? "\\Qa.\\E" : "(?#c)";
            return kEscapes[Below(std::size(kEscapes))];
        case 4:
            if (Below(2) == 0)
                return ".";
            repeatable = false;
            return kAssertions[Below(std::size(kAssertions))];
        case 5:
        case 6:
        {
            std::string out = Below(3) == 0 ? "[^" : "[";
            const int items = 1 + Below(3);
            for (int i = 0; i < items; ++i)
            {
                std::string item = kClassItems[Below(std::size(kClassItems))];
                if (item == "\\x{}")
                    item = "\\x4b";
                out += item;
            }
            return out + "]";
        }
        default:
        {
            static const char* const opens[] = {
                "(", "(?:", "(?i:", "(?-i:", "(?m:", "(?s:", "(?<n>", "(?i)", "(?m)", "(?-s)"};
            const std::string open = opens[Below(std::size(opens))];
            // An option setting holds for the rest of its group.
            if (open.back() == ')')
            {
                repeatable = false;
                return open;
            }
            std::string out = open + Pattern(depth + 1) + ")";
            // A name once only.
            if (open == "(?<n>")
                out = "(" + out.substr(5);
            return out;
        }
        }
    }

    std::mt19937 m_random;
};

// Every match from the start on, as a replace-all takes them: each search
// from the end of the one before, after a character past an empty match.
std::vector<std::vector<RegExSpan>> AllMatches(RegExScanner& scanner, const wxString& text)
{
    std::vector<std::vector<RegExSpan>> all;
    std::vector<RegExSpan> parts;
    if (!scanner.Start(text, parts))
        return all;
    for (;;)
    {
        all.push_back(parts);
        const size_t end = parts[0].start + parts[0].length;
        const size_t next = parts[0].length == 0 ? end + 1 : end;
        if (next > text.length() || !scanner.Find(text, next, parts))
            break;
    }
    return all;
}

std::string Shown(const std::vector<std::vector<RegExSpan>>& all)
{
    std::string out;
    for (const auto& parts : all)
    {
        out += "[";
        for (const RegExSpan& part : parts)
            out += part.start == wxString::npos
                       ? " -"
                       : " " + std::to_string(part.start) + "+" + std::to_string(part.length);
        out += " ]";
    }
    return out;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\v')
            out += "\\v";
        else
            out += c;
    }
    return out;
}

TEST(RegExEngineAgreement, RandomExpressionsAndTextsFindWhatTheToolkitFinds)
{
    const int flagSets[] = {wxRE_EXTENDED, wxRE_ICASE, wxRE_NEWLINE, wxRE_NEWLINE | wxRE_ICASE};
    const char* roundsWanted = std::getenv("ZVN_AGREEMENT_ROUNDS");
    const int rounds = roundsWanted != nullptr ? std::atoi(roundsWanted) : 3000;
    const char* seedWanted = std::getenv("ZVN_AGREEMENT_SEED");
    Generator generate(seedWanted != nullptr ? static_cast<unsigned>(std::atoi(seedWanted)) : 20261218u);
    int onRe2 = 0;
    int compared = 0;
    int failures = 0;
    // A limit is the whole check's: one stop ends it. Each text has its own
    // scanners, and a small budget ends a reference whose backtracking blows
    // up before the toolkit's own match limit would: such a text compares
    // nothing.
    const RegExWorkLimit::TestBudget smallBudget({10000000, RegExWorkLimit::kBudget.perItem});
    const auto scannerOf = [](const std::string& pattern, int flags, RegExScanner::Engines engines)
    {
        const RegExScanner::TestEngines only(engines);
        return std::make_unique<RegExScanner>(U(pattern.c_str()), flags, 0);
    };
    for (int round = 0; round < rounds && failures < 20; ++round)
    {
        const std::string pattern = generate.Pattern();
        const int flags = flagSets[generate.Below(std::size(flagSets))];
        const wxLogNull quiet;
        {
            const auto scanner = scannerOf(pattern, flags, RegExScanner::RE2_ONLY);
            if (!scanner->IsValid() || !scanner->RunsOnRe2())
                continue;
        }
        ++onRe2;
        wxRegEx toolkit;
        ASSERT_TRUE(toolkit.Compile(U(pattern.c_str()), flags)) << pattern;
        for (int t = 0; t < 8; ++t)
        {
            const std::string text = generate.Text();
            const wxString wide = U(text.c_str());
            const auto engine = scannerOf(pattern, flags, RegExScanner::ENGINE_ONLY);
            const auto allExpected = AllMatches(*engine, wide);
            if (engine->Stopped())
                continue;
            // PCRE2's trial, with its pattern written for fewer steps.
            const auto trial = scannerOf(pattern, flags, RegExScanner::TRIAL_ONLY);
            EXPECT_EQ(Shown(allExpected), Shown(AllMatches(*trial, wide)))
                << "trial of " << Escaped(pattern) << " flags " << flags << " text '" << Escaped(text) << "'";
            const auto scanner = scannerOf(pattern, flags, RegExScanner::RE2_ONLY);
            std::vector<RegExSpan> expected;
            const bool found = ToolkitMatch(toolkit, wide, expected);
            std::vector<RegExSpan> parts;
            const bool scanned = scanner->Start(wide, parts);
            const auto all = AllMatches(*scanner, wide);
            ++compared;
            if (found != scanned || (found && expected != parts) || all != allExpected)
            {
                ++failures;
                ADD_FAILURE() << "pattern " << Escaped(pattern) << " flags " << flags << " text '"
                              << Escaped(text) << "'\n  toolkit first "
                              << (found ? Shown({expected}) : "none") << "\n  RE2 first "
                              << (scanned ? Shown({parts}) : "none") << "\n  engine all "
                              << Shown(allExpected) << "\n  RE2 all    " << Shown(all);
            }
        }
    }
    EXPECT_GT(onRe2, 1000);
    EXPECT_GT(compared, 8000);
}

// Every character where classes and cases may differ between the engines:
// ASCII and Latin-1, the Latin, Greek and Cyrillic letters with their other
// cases, the signs that are other cases of ASCII letters (Kelvin, Ångström),
// the long s, the capital sharp s, spaces beyond ASCII, and a sample of the
// rest of the code points.
wxString Universe()
{
    wxString text;
    const auto add = [&](char32_t from, char32_t to)
    {
        for (char32_t c = from; c <= to; ++c)
            text += wxUniChar(static_cast<wxUint32>(c));
    };
    add(0x0, 0x24F);
    add(0x370, 0x4FF);
    add(0x1E00, 0x1EFF);
    add(0x2000, 0x206F);
    add(0x2100, 0x218F);
    add(0x24B6, 0x24E9);
    add(0x2C00, 0x2C7F);
    add(0xA640, 0xA69F);
    add(0xFF21, 0xFF5A);
    for (char32_t c = 0x3000; c <= 0x10FFFF; c += 997)
        if (c < 0xD800 || c > 0xDFFF)
            text += wxUniChar(static_cast<wxUint32>(c));
    return text;
}

// The characters a one-character expression matches in the universe.
std::vector<size_t> Members(RegExScanner& scanner, const wxString& universe)
{
    std::vector<size_t> members;
    for (const auto& parts : AllMatches(scanner, universe))
        if (parts[0].length == 1)
            members.push_back(parts[0].start);
    return members;
}

// A search ends once no match can begin: past the last of a character
// every match holds after its start. The matches before it, in its other
// cases too, and those that \K moves past it are all found.
TEST(RegExEngineAgreement, ASearchEndsPastTheLastCharacterEveryMatchHolds)
{
    // Longer than a rest of a text where the search looks for it.
    const wxString filler(5000, 'z');
    const struct
    {
        const char* pattern;
        int flags;
        wxString text;
        const char* expected;
    } cases[] = {
        {"([a-z]+)-\\1", 0, "ab-ab " + filler, "[ 0+5 0+2 ]"},
        {"([a-z]+)-\\1", 0, filler + " ab-ab", "[ 5001+5 5001+2 ]"},
        {"x\\d+y", wxRE_ICASE, "X12Y " + filler + " X3Y", "[ 0+4 ][ 5006+3 ]"},
        {"(?<=a)b+c", 0, "abbc " + filler, "[ 1+3 ]"},
        {"a-\\K\\d+", 0, "a-12 " + filler, "[ 2+2 ]"},
        {"(\\d)\\1-", 0, "11- " + filler + "22", "[ 0+3 0+1 ]"},
    };
    const wxLogNull quiet;
    for (const auto& c : cases)
        for (const RegExScanner::Engines engines :
             {RegExScanner::ENGINE_ONLY, RegExScanner::ENGINES_AS_BUILT})
        {
            std::unique_ptr<RegExScanner> scanner;
            {
                const RegExScanner::TestEngines only(engines);
                scanner = std::make_unique<RegExScanner>(c.pattern, c.flags, 0);
            }
            EXPECT_EQ(c.expected, Shown(AllMatches(*scanner, c.text))) << c.pattern << " on " << engines;
            wxRegEx toolkit(c.pattern, c.flags);
            std::vector<RegExSpan> first;
            ASSERT_TRUE(ToolkitMatch(toolkit, c.text, first)) << c.pattern;
            EXPECT_EQ(Shown({first}), Shown(AllMatches(*scanner, c.text)).substr(0, Shown({first}).size()))
                << c.pattern;
        }
}

// The trial takes a lazy repeat of one character in blocks: every count is
// still tried in turn, the greedy and ungreedy forms too, whatever the count
// where the rest first matches, around and beyond the blocks' size.
TEST(RegExEngineAgreement, TheTrialTriesEveryCountOfALazyRepeatInTurn)
{
    const struct
    {
        const char* pattern;
        int flags;
        char filler;
    } cases[] = {
        {"a.*?b", 0, 'z'},
        {"a.+?b", 0, 'z'},
        {"<p>([^<]*?)</p>", 0, 'z'},
        {"(?s)x(.*?)y", 0, 'z'},
        {"a(\\d+?)5", 0, '7'},
        {"(?U)a.*b", 0, 'z'},
        {"(?U)a.*?b", 0, 'z'},
        {"(?U)a(.+)b", 0, 'z'},
        {"A[a-z]*?B", wxRE_ICASE, 'z'},
        {"(?:a.*?b|c)+", 0, 'z'},
        {"a(?:.|\\n)*?b", 0, 'z'},
        {"<p>((?:\\s|\\S)+?)</p>", 0, 'z'},
        {"a(?:(?i)Z|\\d)*?b", 0, 'z'},
        {"a(?:zy|z)*?b", 0, 'z'},
    };
    const wxLogNull quiet;
    for (const auto& c : cases)
        for (const size_t count : {0, 1, 62, 63, 64, 65, 127, 128, 129, 200})
        {
            // The rest after so many characters, and again after twice as
            // many, so that both a first and a later block end it.
            const wxString filler(count, c.filler);
            const wxString text =
                "x<p>a" + filler + "5b</p>y A" + filler + "B a" + filler + filler + "b c xy";
            std::unique_ptr<RegExScanner> engine;
            std::unique_ptr<RegExScanner> trial;
            {
                const RegExScanner::TestEngines only(RegExScanner::ENGINE_ONLY);
                engine = std::make_unique<RegExScanner>(c.pattern, c.flags, 0);
            }
            {
                const RegExScanner::TestEngines only(RegExScanner::TRIAL_ONLY);
                trial = std::make_unique<RegExScanner>(c.pattern, c.flags, 0);
            }
            ASSERT_TRUE(trial->RunsOnRe2()) << c.pattern;
            const auto expected = AllMatches(*engine, text);
            EXPECT_TRUE(count == 0 || !expected.empty()) << c.pattern << " after " << count;
            EXPECT_EQ(Shown(expected), Shown(AllMatches(*trial, text))) << c.pattern << " after " << count;
        }
}

// The classes and the cases of RE2's patterns hold the characters that the
// toolkit's engine matches, character by character: classes by name (which
// the engine keeps to ASCII and fills in its own way without case), ranges
// and letters (whose other cases it takes beyond ASCII), negated and not,
// alone and beside each other.
TEST(RegExEngineAgreement, ClassesAndCasesHoldTheEnginesCharacters)
{
    const char* const items[] = {"a",
                                 "k",
                                 "s",
                                 "K",
                                 "S",
                                 "\xC3\xA0-\xC3\xBF",
                                 "A-Z",
                                 "b-k",
                                 "\\d",
                                 "\\w",
                                 "\\s",
                                 "\\D",
                                 "\\W",
                                 "\\S",
                                 "[:alpha:]",
                                 "[:upper:]",
                                 "[:lower:]",
                                 "[:^alpha:]",
                                 "[:space:]",
                                 "[:punct:]",
                                 "[:^upper:]",
                                 "[:word:]",
                                 "[:xdigit:]",
                                 "\xC2\xB5",
                                 "\xC3\xBF",
                                 "\xE1\xBA\x9E",
                                 "\xC3\x9F",
                                 "\xCE\xA9",
                                 "\xE2\x84\xAA",
                                 "\xC5\xBF",
                                 "\\x4b",
                                 "\\u0130",
                                 "\xC4\xB1",
                                 "\xD0\x90-\xD0\xAF"};
    const wxString universe = Universe();
    const wxLogNull quiet;
    int onRe2 = 0;
    for (const char* first : items)
    {
        for (const char* second : {"", "a", "\\d", "[:space:]", "\\W", "s", "\xC3\x89"})
        {
            for (const char* open : {"[", "[^"})
            {
                const std::string cls = std::string(open) + first + second + "]";
                for (const std::string& pattern : {cls, std::string(first)})
                {
                    if (pattern[0] != '[' && (pattern.find('-') != std::string::npos || pattern[0] == '['))
                        continue;
                    for (int flags : {wxRE_EXTENDED, wxRE_ICASE})
                    {
                        const RegExScanner::TestEngines re2Only(RegExScanner::RE2_ONLY);
                        RegExScanner scanner(U(pattern.c_str()), flags, 0);
                        if (!scanner.IsValid() || !scanner.RunsOnRe2())
                            continue;
                        ++onRe2;
                        const RegExScanner::TestEngines engineOnly(RegExScanner::ENGINE_ONLY);
                        RegExScanner engine(U(pattern.c_str()), flags, 0);
                        EXPECT_EQ(Members(engine, universe), Members(scanner, universe))
                            << pattern << " flags " << flags;
                    }
                }
            }
        }
    }
    EXPECT_GT(onRe2, 700);
}
// The expressions people write (tests/data/regex/ordinary.tsv) over short
// pages of the four kinds: RE2 finds every match from every offset that the
// toolkit's engine alone finds, and the first match the toolkit's wxRegEx
// finds, in each of the case and line settings.
TEST(RegExEngineAgreement, TheOrdinaryExpressionsFindWhatTheToolkitFinds)
{
    const std::vector<CorpusExpression> corpus = ReadRegExCorpus(Utf8(TestDataPath("regex/ordinary.tsv")));
    ASSERT_GT(corpus.size(), 100u);
    const wxLogNull quiet;
    int onRe2 = 0;
    int unfinished = 0;
    for (const OrdinaryPage kind :
         {OrdinaryPage::SHOP, OrdinaryPage::LOG, OrdinaryPage::JSON, OrdinaryPage::GERMAN})
    {
        const wxString page = MakeOrdinaryPage(kind, 20000);
        for (const CorpusExpression& e : corpus)
        {
            const wxString pattern = wxString::FromUTF8(e.expression);
            for (const int flags : {int(wxRE_EXTENDED), int(wxRE_ICASE | wxRE_NEWLINE)})
            {
                std::unique_ptr<RegExScanner> re2;
                std::unique_ptr<RegExScanner> engine;
                {
                    const RegExScanner::TestEngines re2Only(RegExScanner::RE2_ONLY);
                    re2 = std::make_unique<RegExScanner>(pattern, flags, 0);
                }
                {
                    const RegExScanner::TestEngines engineOnly(RegExScanner::ENGINE_ONLY);
                    engine = std::make_unique<RegExScanner>(pattern, flags, 0);
                }
                ASSERT_TRUE(re2->IsValid()) << e.expression;
                if (!re2->RunsOnRe2())
                    continue;
                ++onRe2;
                // What the engine alone finds, where it finishes: over the
                // many line breaks of a page, (.|\n)* tries every way.
                std::vector<std::vector<RegExSpan>> expectedAll;
                {
                    const RegExWorkLimit engineLimit;
                    expectedAll = AllMatches(*engine, page);
                    if (engineLimit.Reached())
                    {
                        ++unfinished;
                        continue;
                    }
                }
                const RegExWorkLimit limit;
                EXPECT_EQ(expectedAll, AllMatches(*re2, page))
                    << e.expression << " flags " << flags << " on the " << OrdinaryPageName(kind);
                {
                    const RegExScanner::TestEngines trialOnly(RegExScanner::TRIAL_ONLY);
                    RegExScanner trial(pattern, flags, 0);
                    EXPECT_EQ(expectedAll, AllMatches(trial, page))
                        << "trial of " << e.expression << " flags " << flags << " on the "
                        << OrdinaryPageName(kind);
                }
                wxRegEx toolkit(pattern, flags);
                std::vector<RegExSpan> expected;
                std::vector<RegExSpan> parts;
                const bool found = ToolkitMatch(toolkit, page, expected);
                EXPECT_EQ(found, re2->Start(page, parts)) << e.expression << " flags " << flags;
                if (found)
                    EXPECT_EQ(expected, parts) << e.expression << " flags " << flags;
                EXPECT_FALSE(limit.Reached()) << e.expression;
            }
        }
    }
    EXPECT_GT(onRe2, 700);
    // Those the engine alone cannot finish are few.
    EXPECT_LT(unfinished, 40);
}
} // namespace regex_engine_agreement_test

namespace regex_engine_agreement_test
{
// The toolkit's engine ends a repeat without a limit at its first pass that
// matched nothing, where RE2 goes on: RE2's pattern writes such a repeat out
// in the engine's order of ways (each a run of ways that take characters or
// one that takes none), and where it cannot (an assertion decides the first
// way that takes nothing, a repeat of such a body inside it), RE2 finds the
// match and the engine gives its result there.
const struct
{
    const char* pattern;
    const char* text;
    bool fromEngine; // RE2 leaves the results to the engine
} kRepeatsOfNothing[] = {
    // A lazy "anything" repeated by mistake: the first closing tag, the
    // group's last pass took nothing.
    {"(?s)<main>(.*?)*</main>", "<main>a</main>b</main>", false},
    {"(?s)<main>(.*?)+</main>", "<main>a\nb</main>c</main>", false},
    {"(?s)<main>((?:\\s*.*?\\s*)*)</main>", "<main> a </main> b </main>", false},
    {"(?s)<main>(.*)*</main>", "<main>a</main>b</main>c", false},
    {"(?s)<main>(.*?)*?</main>", "<main>a</main>b</main>", false},
    // Pieces of a line, repeated: up to the last end, the last pass empty.
    {"(\\S*\\s*)*status=500", "x status=500 y status=500 z", false},
    {"([^,]*,?)*ms", "a,b 3 ms,c 4 ms x", false},
    {"(?:\\s*|.)*", " xb", false},
    {"(a*?\\s*)*", "accc,\na", false},
    {"(b*|.(?:|a))+", "xccb\nx\n", false},
    {"(?:(a)|b*)*x", "abbx", false},
    {"(a*){2,}b", "aab ab", false},
    {"(a|b?)+?c", "abc", false},
    {"(?:a|b*)*?c", "bbac", false},
    // A repeat of nothing with a limit: both engines the same.
    {"(?:.*){20}x", "ab x cd x ef", false},
    {"(a|){3}b", "aab", false},
    // An assertion decides the first way that takes nothing, a repeat of
    // such a body inside: the engine's result where RE2 found the match.
    {"((?:\\b|a)|\\s*a*)*", "ca\n", true},
    {"(.*?\\b[^,]*)+", "a,xaaa\n\na", true},
    {"(?:(a*)|(?:a*)*,?)+", "cca,b\n", true},
    {"(?:(^|.*?){2}b*)*b*", "abbc\nxxb", true},
    {"((?:a|)+.*?,?)*b*", "a cac,x", true},
};

// Every match from every offset as the engine finds it, and the first as the
// toolkit finds it; those RE2 writes out also where the engine is given
// nothing to spend, so that RE2 alone answers.
TEST(RegExEngineAgreement, ARepeatOfABodyThatCanMatchNothingEndsWhereTheToolkitEndsIt)
{
    const wxLogNull quiet;
    for (const auto& c : kRepeatsOfNothing)
    {
        const wxString text = U(c.text);
        std::vector<std::vector<RegExSpan>> expected;
        {
            const RegExScanner::TestEngines only(RegExScanner::ENGINE_ONLY);
            RegExScanner engine(U(c.pattern), 0, 0);
            expected = AllMatches(engine, text);
        }
        std::vector<RegExSpan> first;
        ASSERT_TRUE(ToolkitMatch(U(c.pattern), 0, text, first)) << c.pattern;
        for (const bool allowance : {true, false})
        {
            if (!allowance && c.fromEngine)
                continue;
            std::unique_ptr<RegExWorkLimit::TestBudget> none;
            if (!allowance)
                none = std::make_unique<RegExWorkLimit::TestBudget>(RegExWorkLimit::Budget{0, 0});
            std::unique_ptr<RegExScanner> re2;
            {
                const RegExScanner::TestEngines only(RegExScanner::RE2_ONLY);
                re2 = std::make_unique<RegExScanner>(U(c.pattern), 0, 0);
            }
            ASSERT_TRUE(re2->RunsOnRe2()) << c.pattern;
            EXPECT_EQ(c.fromEngine, re2->LeavesResultsToEngine()) << c.pattern;
            EXPECT_EQ(Shown(expected), Shown(AllMatches(*re2, text)))
                << c.pattern << " on '" << Escaped(c.text) << "'";
            std::vector<RegExSpan> parts;
            EXPECT_TRUE(re2->Start(text, parts)) << c.pattern;
            EXPECT_EQ(Shown({first}), Shown({parts})) << c.pattern;
        }
    }
}
} // namespace regex_engine_agreement_test

namespace regex_engine_agreement_test
{
// Random repeats of bodies that can match nothing (lazy and greedy pieces,
// alternatives of which one or more take nothing, groups, assertions,
// repeats inside), with and without a limit, after and before other items,
// over random texts: RE2 finds every match from every offset that the
// engine finds, with its groups, most of them written out by RE2 alone.
TEST(RegExEngineAgreement, RandomRepeatsOfBodiesThatCanMatchNothingFindWhatTheEngineFinds)
{
    const char* const pieces[] = {
        "a",          "b",      "",         "a*",        "b*",     "a?",     "ab",    "a*?",     "b+",
        ".",          ".*",     ".*?",      "\\s*",      "\\S*",   "[^,]*",  ",?",    "(?:a|)",  "(?:|a)",
        "(a*)",       "(|b)",   "(a|)",     "\\b",       "^",      "$",      "(?m)^", "(?:a*)*", "(b*)+?",
        "(?:a|b*)*?", "(a|b?)", "((a)|b*)", "(?:\\b|a)", "x{0,2}", "(?:a|)+"};
    const char* const counts[] = {"*", "+", "*?", "+?", "{2}", "{0,3}", "{2,}", "{1,3}?", "{3,}?"};
    const char* const characters[] = {"a", "b", "c", ",", " ", "\n", "x"};
    const char* roundsWanted = std::getenv("ZVN_AGREEMENT_ROUNDS");
    const int rounds = roundsWanted != nullptr ? std::atoi(roundsWanted) : 3000;
    const char* seedWanted = std::getenv("ZVN_AGREEMENT_SEED");
    Generator generate(seedWanted != nullptr ? static_cast<unsigned>(std::atoi(seedWanted)) : 20261219u);
    const auto piece = [&] { return std::string(pieces[generate.Below(std::size(pieces))]); };
    const auto count = [&] { return std::string(counts[generate.Below(std::size(counts))]); };
    const wxLogNull quiet;
    const RegExWorkLimit::TestBudget smallBudget({10000000, RegExWorkLimit::kBudget.perItem});
    int written = 0;
    int fromEngine = 0;
    int failures = 0;
    for (int round = 0; round < rounds && failures < 20; ++round)
    {
        std::string body;
        for (int i = 0, n = 1 + generate.Below(3); i < n; ++i)
            body += (i > 0 && generate.Below(3) == 0 ? "|" : "") + piece();
        std::string pattern = (generate.Below(2) == 0 ? "(" : "(?:") + body + ")" + count() + piece();
        if (generate.Below(3) == 0)
            pattern = piece() + pattern;
        if (generate.Below(4) == 0)
            pattern = "(?:" + pattern + ")" + count() + piece();
        // The engine's matches first, each text with a limit of its own: a
        // text where its backtracking blows up compares nothing.
        std::vector<std::pair<std::string, std::vector<std::vector<RegExSpan>>>> expected;
        for (int t = 0; t < 6; ++t)
        {
            std::string text;
            for (int i = 0, n = generate.Below(14); i < n; ++i)
                text += characters[generate.Below(std::size(characters))];
            const RegExScanner::TestEngines only(RegExScanner::ENGINE_ONLY);
            RegExScanner engine(U(pattern.c_str()), 0, 0);
            auto all = AllMatches(engine, U(text.c_str()));
            if (engine.IsValid() && !engine.Stopped())
                expected.emplace_back(text, std::move(all));
        }
        std::unique_ptr<RegExScanner> re2;
        {
            const RegExScanner::TestEngines only(RegExScanner::RE2_ONLY);
            re2 = std::make_unique<RegExScanner>(U(pattern.c_str()), 0, 0);
        }
        if (!re2->IsValid() || !re2->RunsOnRe2())
            continue;
        ++(re2->LeavesResultsToEngine() ? fromEngine : written);
        for (const auto& [text, all] : expected)
        {
            const auto found = AllMatches(*re2, U(text.c_str()));
            if (found != all && ++failures <= 20)
                ADD_FAILURE() << "pattern " << Escaped(pattern) << " text '" << Escaped(text)
                              << "'\n  engine " << Shown(all) << "\n  RE2    " << Shown(found);
        }
    }
    EXPECT_GT(written, rounds / 2);
    EXPECT_GT(fromEngine, rounds / 50);
}
} // namespace regex_engine_agreement_test
