#include <gtest/gtest.h>

#include "CsvHelpers.h"
#include "FileText.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "TextHelpers.h"

namespace
{
wxString Show(const wxArrayString& list)
{
    wxString s;
    for (const wxString& item : list)
        s << "[" << item << "]";
    return s;
}

wxString Show(const CsvRow& row)
{
    wxString s;
    for (const wxString& field : row)
        s << "[" << field << "]";
    return s;
}

wxArrayString List(std::initializer_list<const char*> items)
{
    wxArrayString list;
    for (const char* item : items)
        list.Add(item);
    return list;
}
} // namespace

TEST(TextHelpers, SplitString)
{
    const struct
    {
        const char* text;
        const char* delimiters;
        bool trim;
        const char* expected;
    } cases[] = {
        {" b | a |b|| ", "|", true, "[a][b][b]"},   // trimmed, empty dropped, sorted, duplicates kept
        {"", "|", true, ""},                        // empty text
        {"Zeta|alpha", "|", true, "[Zeta][alpha]"}, // upper case sorts first
        {"a||b", "|", false, "[][a][b]"},           // empty token between delimiters
        {"|a", "|", false, "[][a]"},                // leading delimiter
        {"a|", "|", false, "[a]"},                  // trailing delimiter gives no token
        {"|||", "|", false, "[]"},                  // only delimiters: one empty token
        {"b \t a", " \t", false, "[a][b]"},         // white-space delimiters merge
        {"h2: v\th1: v", "\t", true, "[h1: v][h2: v]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString(c.expected), Show(SplitString(c.text, c.delimiters, c.trim))) << c.text;
}

TEST(TextHelpers, SplitResultStaysSorted)
{
    wxArrayString list = SplitString("c|a", "|", true);
    list.Add("b");
    EXPECT_EQ(wxString("[a][b][c]"), Show(list));
    EXPECT_NE(wxNOT_FOUND, list.Index("c"));
}

TEST(TextHelpers, JoinStrings)
{
    EXPECT_EQ("a||b", JoinStrings(List({"a", "", "b"}), "|", false));
    EXPECT_EQ("a|b", JoinStrings(List({"a", "", "b"}), "|", true));
    EXPECT_EQ("b", JoinStrings(List({"", "b"}), "|", false));
    EXPECT_EQ("b", JoinStrings(List({"", "b"}), "|", true));
    EXPECT_EQ("a\tb", JoinStrings(List({" a ", "b "}), "\t", true));
}

TEST(TextHelpers, RemoveDuplicates)
{
    wxArrayString sorted = List({"a", "a", "b", "b", "b", "c"});
    RemoveDuplicates(sorted);
    EXPECT_EQ(wxString("[a][b][c]"), Show(sorted));
    wxArrayString unsorted = List({"a", "b", "a"});
    RemoveDuplicates(unsorted);
    EXPECT_EQ(wxString("[a][b][a]"), Show(unsorted));
    wxArrayString single = List({"x"});
    RemoveDuplicates(single);
    EXPECT_EQ(1u, single.size());
}

TEST(CsvHelpers, QuoteField)
{
    EXPECT_EQ("\"say \"\"hi\"\"\"", QuoteCsvField("say \"hi\""));
    EXPECT_EQ("\"a;b\"", QuoteCsvField("a;b"));
    EXPECT_EQ("line1line2", QuoteCsvField("line1\r\nline2"));
    EXPECT_EQ(" a ", QuoteCsvField(" a "));
    EXPECT_EQ("\"x;y\"", QuoteCsvField("x\n;y"));
}

TEST(CsvHelpers, ParseLine)
{
    const struct
    {
        const char* line;
        const char* expected;
    } cases[] = {
        {"a;\"b;c\";\"d\"\"e\"", "[a][b;c][d\"e]"}, // quoted separator and doubled quote
        {"\"ab\"c;d", "[ab][d]"},                   // text after a closing quote is lost
        {"ab\"c;d", "[abc;d]"},                     // a quote opens quoting mid-field
        {"", "[]"},                                 // empty line: one empty field
        {"a;", "[a][]"},                            // trailing separator
        {";", "[][]"},
        {"\"a\rb\";\"c\td\"", "[ab][c\td]"}, // CR dropped even in quotes, tab kept
        {"\"unclosed;x", "[unclosed;x]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.expected), Show(ParseCsvLine(wxString::FromUTF8(c.line)))) << c.line;
}

class CsvFileTest : public ZvnTest
{
protected:
    CsvTable Read(const std::string& bytes, CsvReadError& error, long& line, wxString& text)
    {
        const wxString path = Dir().File("t.csv");
        WriteFileBytes(path, bytes);
        line = -1;
        return ReadCsvFile(path, error, line, text);
    }
};

TEST_F(CsvFileTest, ColumnMismatchReportsLineAndKeepsEarlierRows)
{
    CsvReadError error;
    long line;
    wxString text;
    // The empty line is not counted, the line of blanks is.
    const CsvTable table = Read("h1;h2;h3\n\n1;2;3\n   \nx;y \t\n4;5;6\n", error, line, text);
    EXPECT_EQ(CSV_ERROR_COLUMNS, error);
    EXPECT_EQ(4, line);
    EXPECT_EQ("x;y", text);
    ASSERT_EQ(2u, table.size());
    EXPECT_EQ("[1][2][3]", Show(table[1]));
}

TEST_F(CsvFileTest, BomAndCrLfReadLikePlainFile)
{
    CsvReadError e1, e2;
    long l1, l2;
    wxString t1, t2;
    const CsvTable plain = Read("a;b\n\"x \";caf\xC3\xA9\n", e1, l1, t1);
    const CsvTable bom = Read("\xEF\xBB\xBF"
                              "a;b\r\n\"x \";caf\xC3\xA9\r\n",
                              e2, l2, t2);
    EXPECT_EQ(CSV_OK, e1);
    EXPECT_EQ(CSV_OK, e2);
    ASSERT_EQ(plain.size(), bom.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(Show(plain[i]), Show(bom[i]));
    EXPECT_EQ(wxString::FromUTF8("[x ][caf\xC3\xA9]"), Show(plain[1])); // quoted blank survives
}

TEST_F(CsvFileTest, SkippedAndLatin1Lines)
{
    CsvReadError error;
    long line;
    wxString text;
    const CsvTable table = Read("\"\"\nk;v\n;\nna\xEFve;x\n", error, line, text);
    EXPECT_EQ(CSV_OK, error);
    ASSERT_EQ(3u, table.size()); // the line of two quotes is skipped
    EXPECT_EQ("[][]", Show(table[1]));
    EXPECT_EQ(wxString::FromUTF8("[na\xC3\xAFve][x]"), Show(table[2]));
    EXPECT_EQ(-1, line); // only set for column errors
}

// Text files that are not UTF-8 come from Western Windows programs: bytes
// 0x80 to 0x9F are windows-1252's characters, never C1 controls, except the
// five it leaves undefined, which keep their value so that no byte is lost.
TEST(FileTextDecode, TextThatIsNotUtf8ReadsAsWindows1252)
{
    const uint32_t k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
    {
        const std::string bytes = std::string("a") + static_cast<char>(byte) + "z";
        const wxString text = FileText::Decode(bytes);
        ASSERT_EQ(3u, text.length()) << std::hex << byte;
        const uint32_t expected = byte < 0xA0 ? k80to9F[byte - 0x80] : byte; // the rest as Latin-1
        EXPECT_EQ(expected, static_cast<uint32_t>(text[1].GetValue())) << std::hex << byte;
        EXPECT_EQ("a", text.Left(1));
        EXPECT_EQ("z", text.Right(1));
    }

    const struct
    {
        const char* quirk;
        std::string bytes;
        const char* utf8;
    } cases[] = {
        {"UTF-8 is read as UTF-8 (U+0080 written in it among them)", "\xE2\x82\xAC \xC2\x80",
         "\xE2\x82\xAC \xC2\x80"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF\xE2\x80\x9Cx\xE2\x80\x9D",
         "\xE2\x80\x9Cx\xE2\x80\x9D"},
        {"UTF-16 with a byte-order mark", std::string("\xFF\xFE\xAC\x20;\0", 6), "\xE2\x82\xAC;"},
        {"one byte that is not UTF-8 makes the whole text windows-1252", "\xC3\xA9 \x80",
         "\xC3\x83\xC2\xA9 \xE2\x82\xAC"},
        {"a NUL byte is kept", std::string("\x80\0x", 3), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        const wxString text = FileText::Decode(c.bytes);
        if (c.utf8 != nullptr)
            EXPECT_EQ(wxString::FromUTF8(c.utf8), text);
        else
            EXPECT_EQ(wxString(L"\u20AC") + wxUniChar(0) + "x", text);
    }
}

// A byte-order mark says what the text is, and is dropped: a sequence in it
// that does not belong to that encoding is damage, read as U+FFFD (one per
// byte in UTF-8), while the rest reads as written, never the whole text in
// another encoding. The program's own files (DecodeUtf8) read so too, and are
// told of the damage.
TEST(FileTextDecode, AByteOrderMarkDecidesEvenWhereTheTextBreaksIt)
{
    const struct
    {
        const char* quirk;
        std::string bytes;
        const char* utf8;
        bool damaged;
    } cases[] = {
        {"UTF-8 mark, a stray byte among correct characters",
         "\xEF\xBB\xBF"
         "Gr\xC3\xBC\xC3\x9F"
         "e \x80 Caf\xC3\xA9",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xEF\xBF\xBD Caf\xC3\xA9",
         true},
        {"UTF-8 mark, a sequence cut short at the end",
         "\xEF\xBB\xBF"
         "a\xE2\x82",
         "a\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"UTF-8 mark only", "\xEF\xBB\xBF", "", false},
        {"UTF-16LE mark, a lone surrogate",
         std::string("\xFF\xFE"
                     "a\0\x00\xD8"
                     "b\0",
                     8),
         "a\xEF\xBF\xBD"
         "b",
         true},
        {"UTF-16BE mark, an odd last byte",
         std::string("\xFE\xFF\0a\0\xE9"
                     "b",
                     7),
         "a\xC3\xA9\xEF\xBF\xBD", true},
        {"UTF-16LE mark only", "\xFF\xFE", "", false},
        // An editor that adds the mark to a file holding one writes it twice.
        {"UTF-8 mark twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "[Misc]",
         "[Misc]", false},
        {"UTF-8 mark three times, then a stray byte",
         "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
         "\x80x",
         "\xEF\xBF\xBDx", true},
        {"UTF-8 mark twice only", "\xEF\xBB\xBF\xEF\xBB\xBF", "", false},
        {"UTF-16LE mark twice",
         std::string("\xFF\xFE\xFF\xFE"
                     "a\0",
                     6),
         "a", false},
        {"a mark further in stays (a zero-width no-break space)",
         "\xEF\xBB\xBF"
         "a\xEF\xBB\xBF",
         "a\xEF\xBB\xBF", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        EXPECT_EQ(wxString::FromUTF8(c.utf8), FileText::Decode(c.bytes));
        bool damaged = !c.damaged;
        EXPECT_EQ(wxString::FromUTF8(c.utf8), FileText::DecodeUtf8(c.bytes, damaged));
        EXPECT_EQ(c.damaged, damaged);
    }
}

TEST_F(CsvFileTest, MissingFile)
{
    CsvReadError error;
    long line = -1;
    wxString text;
    EXPECT_TRUE(ReadCsvFile(Dir().File("none.csv"), error, line, text).empty());
    EXPECT_EQ(CSV_ERROR_OPEN, error);
}
