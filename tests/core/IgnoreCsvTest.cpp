// The ignore rules CSV file: export then import of rules of every kind,
// cells a spreadsheet would run as formulas, line breaks inside quoted
// cells, and a table of hostile files with the outcome each must have.
#include <random>

#include <gtest/gtest.h>

#include "CsvHelpers.h"
#include "IgnoreCsv.h"
#include "IgnoreRuleChecks.h"
#include "LogCapture.h"
#include "IgnoreRuleFields.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace
{
// Runs rules through the CSV export and import and compares the outcome with what each file should
// give. Most tests either write rules with WriteIgnoreCsv or put raw bytes into Ignore.csv in the
// test's temporary folder, then read that file back with ReadIgnoreCsv. The result tells the
// accepted rules, the number of dropped records and any refusal text, while the log is captured
// separately. Hand-written records that follow this header need its 12 fields in the same order,
// since one field too many fails the whole file.
const char* const kHeader = "type;from_search;to_replace;keep;reg_ex;reg_ex_replace;reg_ex_filter;line_by_"
                            "line;keep_on_match;apply_for_group;case_sensitive;groups\n";

// The parameters follow the column order of kHeader, with hits added at the end because it has no
// column. Four flags stand side by side, so a swapped pair compiles without complaint.
IgnoreDefinition Rule(int type, const char* from, const char* to, int keep, const char* regEx,
                      const char* regExReplace, const char* filter, bool lineByLine, bool keepOnMatch,
                      bool groupOnly, bool caseSensitive, const char* groups, long hits)
{
    IgnoreDefinition rule;
    rule.type = type;
    // The arguments are UTF-8 bytes. FromUTF8 gives an empty string for malformed input, so a
    // mistyped escape would quietly empty the field.
    rule.from_search = wxString::FromUTF8(from);
    rule.to_replace = wxString::FromUTF8(to);
    rule.keep = keep;
    rule.reg_ex = wxString::FromUTF8(regEx);
    rule.reg_ex_replace = wxString::FromUTF8(regExReplace);
    rule.reg_ex_filter = wxString::FromUTF8(filter);
    rule.line_by_line = lineByLine;
    rule.keep_on_match = keepOnMatch;
    rule.apply_for_group = groupOnly;
    rule.case_sensitive = caseSensitive;
    rule.groups = wxString::FromUTF8(groups);
    // Not written to the file. Values other than 0 let the round trip show that an import starts
    // the count afresh.
    rule.hit_count = hits;
    return rule;
}

// Rules of every kind with the texts that need care in a CSV cell.
std::vector<IgnoreDefinition> RulesOfEveryKind()
{
    // Types 0 and 1 keep their pattern in from_search, type 2 in reg_ex and type 3 in
    // reg_ex_filter. No text here ends in whitespace, because the import strips that and the
    // comparison would fail. The literal before "e" is split because a hexadecimal escape would
    // take the letter as another digit.
    return {
        Rule(0, "<span id=\"date\">", "</span>", 3, "", "", "", false, true, false, true, "news|sport", 17),
        Rule(0, "  visitors:", "", 0, "", "", "", false, true, true, false, "Counter", 0),   // leading blanks
        Rule(0, "a;b", "c;d", 1, "", "", "", false, true, false, true, "", 2),               // separators
        Rule(1, "=HYPERLINK(\"x\")", "+1", 0, "", "", "", false, true, false, false, "", 0), // formulas
        Rule(1, "-->", "@home", 0, "", "", "", false, true, false, true, "", 0),
        Rule(1, "'quoted'", "\ttab", 0, "", "", "", false, true, false, true, "", 0),      // apostrophe, tab
        Rule(1, "line1\nline2", "a\r\nb", 0, "", "", "", false, true, false, true, "", 0), // line breaks
        Rule(1, "\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC", "\xE6\x97\xA5", 0, "", "", "", false, true, false,
             true,
             "Stra\xC3\x9F"
             "e",
             0),
        Rule(2, "", "", 0, "[0-9]+ (views|hits)", "\\1", "", false, true, false, true, "a|b|c", 5),
        Rule(2, "", "", 0, "\"(.*)\";x", "", "", false, true, true, false, "", 0),
        Rule(3, "", "", 0, "", "", "^Price: .*$", true, false, false, true, "shop", 9),
        Rule(3, "", "", 0, "", "", "@[a-z]+", false, true, false, true, "", 0),
    };
}

class IgnoreCsvTest : public ZvnTest
{
protected:
    // One fixed name, so a later Import() in the same test replaces the file of the one before.
    wxString Path() const { return Dir().File("Ignore.csv"); }

    // Takes a std::string so that zero bytes in UTF-16 content reach the file.
    IgnoreCsvImport Import(const std::string& bytes)
    {
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(WriteFileBytes(Path(), bytes));
        return ReadIgnoreCsv(Path());
    }

    LogCapture log;
};
} // namespace

TEST_F(IgnoreCsvTest, ExportThenImportGivesTheSameRules)
{
    const std::vector<IgnoreDefinition> rules = RulesOfEveryKind();
    ASSERT_TRUE(WriteIgnoreCsv(Path(), rules));
    const IgnoreCsvImport back = ReadIgnoreCsv(Path());
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(0, back.dropped);
    // Must be fatal: the loop below indexes back.rules by the positions of rules.
    ASSERT_EQ(rules.size(), back.rules.size());
    for (size_t i = 0; i < rules.size(); ++i)
    {
        SCOPED_TRACE("rule " + std::to_string(i));
        IgnoreDefinition expected = rules[i];
        expected.number = static_cast<int>(i) + 1; // numbered by record
        expected.hit_count = 0;                    // counts are not in the file
        ExpectSameFields(expected, back.rules[i], IgnoreRuleFields());
    }
    // The groups of all rules are expected together, each name once: "a|b|c" contributes three,
    // "news|sport" two.
    wxArrayString groups;
    for (const char* name : {"a", "b", "c", "Counter", "news", "shop", "sport",
                             "Stra\xC3\x9F"
                             "e"})
        groups.Add(wxString::FromUTF8(name));
    // The default sort is case-sensitive, so "Counter" moves ahead of "a". The imported list is
    // compared as it comes and must already be in this order.
    groups.Sort();
    EXPECT_EQ(ShowField(groups), ShowField(back.groups));
}

TEST_F(IgnoreCsvTest, ExportWritesTheHeaderAndNeutralisesFormulaCells)
{
    // Exporting no rules still writes the header, which a later import accepts as an empty list.
    ASSERT_TRUE(WriteIgnoreCsv(Path(), {}));
    EXPECT_EQ(kHeader, ReadFileBytes(Path())); // no byte-order mark, LF

    ASSERT_TRUE(
        WriteIgnoreCsv(Path(), {Rule(1, "=1+1", "a;b", 0, "", "", "", false, true, false, true, "", 4),
                                Rule(0, "say \"hi\"", "", 2, "", "", "", false, true, false, true, "x", 0)}));
    // An apostrophe goes in front of =1+1, the cell with a semicolon is quoted, and the quotes
    // around hi are doubled inside a quoted cell. The hit count 4 appears nowhere, and an empty
    // group leaves the line ending in a semicolon.
    EXPECT_EQ(std::string(kHeader) + "1;'=1+1;\"a;b\";0;;;;0;1;0;1;\n"
                                     "0;\"say \"\"hi\"\"\";;2;;;;0;1;0;1;x\n",
              ReadFileBytes(Path()));
}

TEST_F(IgnoreCsvTest, ExportToAnUnwritablePlaceFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE(WriteFileBytes(Path(), "old"));
    // The folder "missing" was never created, so the file cannot be written, and the export has to
    // say so by returning false.
    EXPECT_FALSE(WriteIgnoreCsv(Dir().File("missing/Ignore.csv"), RulesOfEveryKind()));
    EXPECT_EQ("old", ReadFileBytes(Path()));
}

// Each hostile file, and what the import must make of it.
TEST_F(IgnoreCsvTest, HostileFiles)
{
    // A valid record with all 12 fields. Rows add it beside a bad one to show whether the damage
    // stays with that record or takes the whole file down.
    const std::string record = "0;from;;0;;;;0;1;0;1;g\n";
    std::string tenThousand = kHeader;
    // The groups run from g0 to g6, so many records share each name.
    for (int i = 0; i < 10000; ++i)
        tenThousand += "1;item " + std::to_string(i) + ";x;0;;;;0;1;0;1;g" + std::to_string(i % 7) + "\n";

    const struct
    {
        const char* quirk;
        // A std::string with an explicit length where needed: the UTF-16 row contains zero bytes
        // and would be cut at the first one as a C string. Its 30 bytes are 2 for the mark and 14
        // characters of 2 each.
        std::string bytes;
        // False means that nothing was imported, even if good records came before the error, as in
        // the row with one field too many.
        bool ok;
        size_t rules;
        // Records left out while the rest is kept. In the row with one good record, one without a
        // pattern and one with two kinds, 1 rule remains and 2 are dropped.
        int dropped;
        // Not simply the opposite of ok: a column error fails the import without a refusal text.
        bool refused; // a message for the user
        const char* firstFrom;
        // The type after import, which may differ from the cell: type 5 with only a filter pattern
        // becomes 3.
        int firstType;
    } cases[] = {
        {"comma-separated: no column is named", "type,from_search,to_replace\n0,a,b\n", false, 0, 0, true, "",
         0},
        {"header cells with blanks are not names",
         " type; from_search; to_replace; keep; reg_ex; reg_ex_replace; reg_ex_filter; line_by_line; "
         "keep_on_match; apply_for_group; case_sensitive; groups\n" +
             record,
         false, 0, 0, true, "", 0},
        {"upper-case header names count", "TYPE;FROM_SEARCH\n1;x\n", true, 1, 0, false, "x", 1},
        {"no type column: the kind comes from the pattern", "from_search;reg_ex\nabc;\n;a+\n", true, 2, 0,
         false, "abc", 0},
        {"type out of range: the kind comes from the pattern", "type;reg_ex_filter\n5;x\n", true, 1, 0, false,
         "", 3},
        {"only pattern columns of another kind", "type;reg_ex\n0;\n2;a\n", true, 1, 1, false, "", 2},
        {"record without a pattern, and with two kinds",
         std::string(kHeader) + record + "0;;;0;;;;0;1;0;1;\n0;a;;0;b;;;0;1;0;1;\n", true, 1, 2, false,
         "from", 0},
        {"type that names another pattern", std::string(kHeader) + "2;from;;0;;;;0;1;0;1;\n" + record, true,
         1, 1, false, "from", 0},
        {"every record unusable: refused, the list is kept", std::string(kHeader) + "0;;;0;;;;0;1;0;1;\n",
         false, 0, 1, true, "", 0},
        {"quotes and line breaks inside cells",
         std::string(kHeader) + "1;\"a \"\"b\"\"\r\n;c\";\"x\n\ny\";0;;;;0;1;0;1;\n", true, 1, 0, false,
         "a \"b\"\r\n;c", 1},
        {"a carriage return outside quotes spoils its own record alone (inside quotes it stays)",
         std::string(kHeader) + record + "1;th\rree;;0;;;;0;1;0;1;\n1;\"x\ry\";;0;;;;0;1;0;1;\n" + record,
         true, 3, 1, false, "from", 0},
        {"a stray quote swallows the lines after it: column error",
         std::string(kHeader) + "1;a\"b;;0;;;;0;1;0;1;\n" + record, false, 0, 0, false, "", 0},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + std::string(kHeader) + "1;caf\xC3\xA9;;0;;;;0;1;0;1;\n",
         true, 1, 0, false, "caf\xC3\xA9", 1},
        {"UTF-16 with byte-order mark",
         std::string("\xFF\xFE"
                     "f\0r\0o\0m\0_\0s\0e\0a\0r\0c\0h\0\n\0x\0\n\0",
                     30),
         true, 1, 0, false, "x", 0},
        {"Latin-1", "from_search\nna\xEFve\n", true, 1, 0, false, "na\xC3\xAFve", 0},
        {"empty lines, CRLF and blanks at line ends",
         "\r\n" + std::string("from_search;to_replace  \r\n\r\n\r\n") + "a ;b \r\n\n", true, 1, 0, false, "a",
         0},
        {"a formula cell not written by the export stays as it is", "from_search\n=1+1\n", true, 1, 0, false,
         "=1+1", 0},
        {"one field too many", std::string(kHeader) + record + record.substr(0, record.size() - 1) + ";x\n",
         false, 0, 0, false, "", 0},
        {"only the header: an empty list", kHeader, true, 0, 0, false, "", 0},
        {"nothing but blank lines", "\n \n\r\n", false, 0, 0, false, "", 0},
        {"10,000 rows", tenThousand, true, 10000, 0, false, "item 0", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        const IgnoreCsvImport result = Import(c.bytes);
        EXPECT_EQ(c.ok, result.ok);
        EXPECT_EQ(c.rules, result.rules.size());
        EXPECT_EQ(c.dropped, result.dropped);
        EXPECT_EQ(c.refused, !result.refusal.empty()) << result.refusal;
        // The warning depends on the dropped count alone, so it is also there when the file as a
        // whole was refused.
        EXPECT_EQ(c.dropped > 0, !result.DroppedWarning().empty());
        // Rows that expect no rules have nothing at index 0, and their firstFrom and firstType are
        // only fillers.
        if (!result.rules.empty())
        {
            EXPECT_EQ(wxString::FromUTF8(c.firstFrom), result.rules[0].from_search);
            EXPECT_EQ(c.firstType, result.rules[0].type);
        }
    }
}

TEST_F(IgnoreCsvTest, FailuresAreLoggedWithTheOffendingLine)
{
    const std::string record = "0;from;;0;;;;0;1;0;1;\n";
    // The third line that is not empty has a field too many.
    Import(std::string(kHeader) + "\n" + record + record.substr(0, record.size() - 1) + ";x\n");
    const std::vector<wxString> texts = log.Texts();
    // Exact, so that the next two lines can rely on the positions of the messages.
    ASSERT_EQ(3u, texts.size());
    // Row 3 because blank lines are not counted: the header is 1, the good record 2, the faulty
    // one 3.
    EXPECT_EQ("Import failed due to content errors (error 3, row 3).", texts[1]);
    // The message shows the line whole. Its last ";x" is the 13th field, where the header names
    // 12.
    EXPECT_EQ("Content: '0;from;;0;;;;0;1;0;1;;x'", texts[2]);

    EXPECT_FALSE(ReadIgnoreCsv(Dir().File("none.csv")).ok);
    // The log keeps growing over the imports of this test, so the newest message is taken with
    // back().
    EXPECT_EQ("Import failed due to content errors (error 1, row 0).", log.Texts().back());
    EXPECT_FALSE(Import("").ok);
    // An existing file without content gets a message of its own, unlike the missing file above.
    EXPECT_EQ("Import failed due to empty content.", log.Texts().back());
}

TEST_F(IgnoreCsvTest, CellsAreReadAsTheirColumnSays)
{
    // Keep is taken unchanged; a number cell with a trailing blank is
    // unreadable and keeps the default; flags are true when not 0.
    const IgnoreCsvImport result =
        Import("keep;from_search;to_replace;line_by_line;keep_on_match;case_sensitive;"
               "apply_for_group;groups\n"
               "7;a  ;b  ;2;0 ;-1;x; Big | big |small|\n");
    ASSERT_EQ(1u, result.rules.size());
    const IgnoreDefinition& rule = result.rules[0];
    EXPECT_EQ(7, rule.keep);
    EXPECT_EQ("a", rule.from_search);
    EXPECT_EQ("b", rule.to_replace);
    // The cell holds 2; it is enough that it is not 0.
    EXPECT_TRUE(rule.line_by_line);
    // The cell is "0 ". Read as a number it would give false, so true shows that the default was
    // kept.
    EXPECT_TRUE(rule.keep_on_match);
    EXPECT_TRUE(rule.case_sensitive);
    // "x" is no number either, and the default of this flag is false.
    EXPECT_FALSE(rule.apply_for_group);
    EXPECT_EQ(1, rule.number);
    EXPECT_EQ(0, rule.hit_count);
    // Group names that differ only in letter case are one group.
    EXPECT_EQ("[\"Big\", \"small\"]", ShowField(result.groups));
}

TEST(CsvQuotedLineBreaks, ReadOnlyWhenAsked)
{
    const wxString text = "a;b\n\"x\ny\";z\n";
    CsvReadError error;
    long line = 0;
    wxString lineText;
    const CsvTable joined = ParseCsvText(text, true, error, line, lineText);
    EXPECT_EQ(CSV_OK, error);
    ASSERT_EQ(2u, joined.size());
    // The line break stays inside the cell, and the two physical lines make one record.
    EXPECT_EQ("x\ny", joined[1][0]);
    // Without the option every line is a record of its own, as before.
    ParseCsvText(text, false, error, line, lineText);
    EXPECT_EQ(CSV_ERROR_COLUMNS, error);
    EXPECT_EQ(2, line);
    // The same option exists for writing: with it a line break is kept and the cell quoted;
    // without it the break is dropped, which leaves xy with no need for quotes.
    EXPECT_EQ("\"x\ny\"", QuoteCsvField("x\ny", true));
    EXPECT_EQ("xy", QuoteCsvField("x\ny"));
}

TEST(IgnoreRuleChecks, KindsAndGroupNames)
{
    const struct
    {
        // -1 asks for the kind to be found from the pattern. A number out of range such as 7 does
        // not, although the import accepts a 5 in a file and finds the kind itself.
        int type;
        const char* from;
        const char* regEx;
        const char* filter;
        // The kind to use, or -1 for a rule that cannot be used. Exactly one pattern may be
        // filled, and it must suit the type: "a" with "b" fails, and so does type 2 with only a
        // search text.
        int kind;
    } cases[] = {
        {0, "a", "", "", 0},  {1, "a", "", "", 1},   {2, "", "a", "", 2},
        {3, "", "", "a", 3},  {-1, "a", "", "", 0},  {-1, "", "a", "", 2},
        {-1, "", "", "a", 3}, {0, "  ", "", "", -1}, // blanks only
        {0, "", "", "", -1},  {2, "a", "", "", -1},  {0, "a", "b", "", -1},
        {7, "a", "", "", -1}, {3, " ", "", "x", 3}, // a blank other pattern does not count
    };
    for (const auto& c : cases)
    {
        IgnoreDefinition rule;
        rule.type = c.type;
        rule.from_search = c.from;
        rule.reg_ex = c.regEx;
        rule.reg_ex_filter = c.filter;
        EXPECT_EQ(c.kind, IgnoreRuleKind(rule))
            << c.type << " '" << c.from << "' '" << c.regEx << "' '" << c.filter << "'";
    }
    EXPECT_TRUE(IsValidIgnoreGroupName("news"));
    // The bar separates names in the groups cell, so a name containing one would come back as two.
    EXPECT_FALSE(IsValidIgnoreGroupName("a|b"));
    EXPECT_FALSE(IsValidIgnoreGroupName(" \t"));
    EXPECT_TRUE(SameIgnoreGroup("News", "nEWS"));
}

// Texts made of the characters that need care in a cell, in random order
// (a fixed seed, so a failure repeats): each comes back as it was written,
// less its trailing whitespace.
TEST_F(IgnoreCsvTest, AnyTextOfTrickyCharactersRoundTrips)
{
    // Decoded first, so that the umlaut is drawn as one character and never as half of its two
    // bytes.
    const wxString alphabet = wxString::FromUTF8(";\"\n\r'=+-@\t a\xC3\xA4|");
    std::mt19937 random(20261215);
    auto text = [&](size_t maxLength)
    {
        wxString s;
        // Lengths run from 0 to maxLength inclusive, so empty texts occur as well.
        const size_t length = random() % (maxLength + 1);
        for (size_t i = 0; i < length; ++i)
            s += alphabet[random() % alphabet.length()];
        return s;
    };
    // Trim(true) cuts at the right end only; whitespace at the start has to survive the round
    // trip.
    auto trimmed = [](wxString s) { return s.Trim(true); };
    std::vector<IgnoreDefinition> rules(500);
    for (IgnoreDefinition& rule : rules)
    {
        rule.type = IGNORE_TYPE_REPLACE;
        // The fixed letter guarantees a pattern. A blank one would make the import drop the
        // record, and the rules after it would no longer line up by index.
        rule.from_search = text(12) + "x" + text(12); // never blank
        // May come out empty or blank, which is allowed for a replacement.
        rule.to_replace = text(20);
    }
    ASSERT_TRUE(WriteIgnoreCsv(Path(), rules));
    const IgnoreCsvImport back = ReadIgnoreCsv(Path());
    ASSERT_TRUE(back.ok);
    // Fatal because of the indexing below, and also the check that no line break or quote split a
    // record or joined two.
    ASSERT_EQ(rules.size(), back.rules.size());
    for (size_t i = 0; i < rules.size(); ++i)
    {
        EXPECT_EQ(trimmed(rules[i].from_search), back.rules[i].from_search) << "rule " << i;
        EXPECT_EQ(trimmed(rules[i].to_replace), back.rules[i].to_replace) << "rule " << i;
    }
}

// A spreadsheet saves "CSV" in the Windows code page of a Western desktop:
// the euro sign, dashes and typographic quotes are bytes 0x80 to 0x9F there,
// which are control characters in Latin-1. A rule with them reads as
// written, so that it matches the page's text.
TEST_F(IgnoreCsvTest, ASpreadsheetsCsvInAWesternWindowsCodePageReadsAsWritten)
{
    // A stored file rather than bytes built here; the expected texts below must match its content.
    const IgnoreCsvImport result = ReadIgnoreCsv(TestDataPath("ignores/spreadsheet-windows-1252.csv"));
    ASSERT_TRUE(result.ok) << result.refusal;
    ASSERT_EQ(2u, result.rules.size());
    EXPECT_EQ(wxString::FromUTF8("Preis 5 \xE2\x82\xAC"), result.rules[0].from_search);
    EXPECT_EQ(wxString::FromUTF8("\xE2\x80\x93 \xE2\x80\x9Cgut\xE2\x80\x9D"), result.rules[0].to_replace);
    // This letter has the same byte in Latin-1 and in the Windows code page, so it reads correctly
    // under both, unlike the euro sign.
    EXPECT_EQ(wxString::FromUTF8("Caf\xC3\xA9"), result.rules[0].groups);
    // The literal is split because the A of the word would be read as a further digit of the
    // escape before it.
    EXPECT_EQ(wxString::FromUTF8("\xE2\x80\x9E"
                                 "Angebot\xE2\x80\x9C"),
              result.rules[1].from_search);
    EXPECT_EQ(wxString::FromUTF8("\xE2\x80\x9Aneu\xE2\x80\x98 \xE2\x80\xA6"), result.rules[1].to_replace);
}
