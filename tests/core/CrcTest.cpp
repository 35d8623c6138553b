#include <gtest/gtest.h>
#include <zlib.h>

#include "CRC.h"
#include "CrcMarker.h"
#include "FileText.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include <wx/filefn.h>

namespace
{
uint32_t ZlibCrc(const std::string& bytes)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}
} // namespace

TEST(Crc, BufferMatchesZlib)
{
    CRC crc;
    EXPECT_EQ(0xCBF43926u, crc.CalcBuffer("123456789", 9));
    std::string all;
    for (int i = 0; i < 3000; ++i)
        all += static_cast<char>((i * 7 + 3) & 0xFF);
    for (size_t len : {size_t(1), size_t(2), size_t(255), size_t(256), all.size()})
        EXPECT_EQ(ZlibCrc(all.substr(0, len)), crc.CalcBuffer(all.data(), len)) << "length " << len;
}

TEST(Crc, StringUsesLowByteOfEachCharacterAndStopsAtNul)
{
    CRC crc;
    // é is 0xE9; the euro sign U+20AC contributes 0xAC.
    const wxString text = wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC");
    const std::string latin1Low = std::string("caf\xE9 \xAC");
    EXPECT_EQ(ZlibCrc(latin1Low), crc.CalcString(text));

    wxString withNul("ab");
    withNul += wxUniChar(0);
    withNul += "c";
    EXPECT_EQ(crc.CalcString("ab"), crc.CalcString(withNul));
}

TEST(Crc, EmptyInputGivesZero)
{
    CRC crc;
    EXPECT_EQ(0u, crc.CalcString(wxString()));
    EXPECT_EQ(0u, crc.CalcString(wxString(wxUniChar(0), 3)));
    EXPECT_EQ(0u, crc.CalcBuffer("abc", 0));
    EXPECT_EQ(0u, crc.CalcBuffer(nullptr, 5));
}

TEST(Crc, CopiesHaveTheirOwnTable)
{
    CRC a;
    CRC b(a);
    CRC c;
    c = a;
    EXPECT_EQ(a.CalcBuffer("xyz", 3), b.CalcBuffer("xyz", 3));
    EXPECT_EQ(a.CalcBuffer("xyz", 3), c.CalcBuffer("xyz", 3));
    EXPECT_FALSE(a.IsBusy());
}

class CrcMarkerTest : public ZvnTest
{
protected:
    wxString Write(const std::string& bytes)
    {
        const wxString path = Dir().File("file.txt");
        WriteFileBytes(path, bytes);
        return path;
    }
    static std::string Checksum(const std::string& text) { return std::to_string(ZlibCrc(text)); }
};

TEST_F(CrcMarkerTest, IniMarkerAppendsFinalLineEndAndTrailer)
{
    const wxString path = Write("a\nb");
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_INI));
    EXPECT_EQ("a\nb\n[CRC]\nCRC=" + Checksum("a\nb\n") + "\n", ReadFileBytes(path));

    bool ok = false;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
}

TEST_F(CrcMarkerTest, XmlMarker)
{
    const wxString path = Write("<a/>\n");
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_XML));
    EXPECT_EQ("<a/>\n<!-- CRC=" + Checksum("<a/>\n") + " -->\n", ReadFileBytes(path));
    bool ok = false;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_XML, ok));
    EXPECT_TRUE(ok);
}

TEST_F(CrcMarkerTest, CrLfFilesKeepCrLfEverywhere)
{
    // One CR LF anywhere makes the whole file CR LF, the trailer included.
    const wxString path = Write("a\r\nb\nc");
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_INI));
    EXPECT_EQ("a\r\nb\r\nc\r\n[CRC]\r\nCRC=" + Checksum("a\nb\nc\n") + "\r\n", ReadFileBytes(path));
    bool ok = false;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
}

TEST_F(CrcMarkerTest, FileConvertedToCrLfLaterStillVerifies)
{
    const wxString path = Write("x=1\ny=2\n");
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_INI));
    std::string bytes = ReadFileBytes(path), crlf;
    for (char ch : bytes)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    WriteFileBytes(path, crlf);
    bool ok = false;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
}

TEST_F(CrcMarkerTest, TamperedTextFailsTheCheck)
{
    const wxString path = Write("[Group]\nKey=1\n");
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_INI));
    std::string bytes = ReadFileBytes(path);
    bytes[bytes.find("Key=1") + 4] = '2';
    WriteFileBytes(path, bytes);
    bool ok = true;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_INI, ok));
    EXPECT_FALSE(ok);
}

TEST_F(CrcMarkerTest, UnusableMarkersReturnFalseAndLeaveFlag)
{
    const std::string sum = Checksum("a\n");
    struct Case
    {
        const char* why;
        std::string content;
        int style;
    } cases[] = {
        {"no marker", "a\n", CRC_MARKER_INI},
        {"text after the marker", "a\n[CRC]\nCRC=" + sum + "\nextra\n", CRC_MARKER_INI},
        {"non-numeric marker", "a\n[CRC]\nCRC=12x\n", CRC_MARKER_INI},
        {"number over 32 bits", "a\n[CRC]\nCRC=4294967296\n", CRC_MARKER_INI},
        {"\"[CRC]\" only inside a value", "k=[CRC]\nCRC=" + sum + "\n", CRC_MARKER_INI},
        {"\"<!-- CRC=\" only inside a text", "a <!-- CRC=" + sum + " -->\n", CRC_MARKER_XML},
        {"unknown style", "a\n[CRC]\nCRC=" + sum + "\n", 7},
        {"empty number", "a\n[CRC]\nCRC=\n", CRC_MARKER_INI},
    };
    for (const Case& c : cases)
    {
        const wxString path = Write(c.content);
        bool flag = true;
        EXPECT_FALSE(VerifyCrcMarker(path, c.style, flag)) << c.why;
        EXPECT_TRUE(flag) << c.why;
    }
}

// Values may hold the marker's text (a command, a path, an ignore rule): the
// marker that counts is the last one at the start of a line, so the file
// still verifies, and a change to such a value is still found.
TEST_F(CrcMarkerTest, MarkerTextInsideValuesIsNoMarker)
{
    const wxString text = "[Tools]\nCmd=echo [CRC] <!-- CRC=1 -->\n[Paths]\nLog=/tmp/[CRC]\nRule=[CRC]\r\n";
    for (int style : {CRC_MARKER_INI, CRC_MARKER_XML})
    {
        SCOPED_TRACE(style);
        const wxString path = Write(std::string(text.utf8_str()));
        ASSERT_TRUE(WriteCrcMarker(path, style));
        bool ok = false;
        ASSERT_TRUE(VerifyCrcMarker(path, style, ok));
        EXPECT_TRUE(ok);
        const wxString marked = AppendCrcMarker(text, style);
        ok = false;
        ASSERT_TRUE(VerifyCrcMarkerBytes(std::string(marked.utf8_str()), style, ok));
        EXPECT_TRUE(ok);

        std::string bytes = ReadFileBytes(path);
        bytes[bytes.find("echo")] = 'E';
        WriteFileBytes(path, bytes);
        ok = true;
        ASSERT_TRUE(VerifyCrcMarker(path, style, ok));
        EXPECT_FALSE(ok) << "the checksum still guards the values";
    }
}

TEST_F(CrcMarkerTest, MissingFileIsNotCreated)
{
    const wxString path = Dir().File("missing.ini");
    bool flag = true;
    EXPECT_FALSE(WriteCrcMarker(path, CRC_MARKER_INI));
    EXPECT_FALSE(VerifyCrcMarker(path, CRC_MARKER_INI, flag));
    EXPECT_FALSE(wxFileExists(path));
}

TEST_F(CrcMarkerTest, NonUtf8FileIsReadAsLatin1AndRewrittenAsUtf8)
{
    const wxString path = Write("name=caf\xE9\n");
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_INI));
    EXPECT_EQ("name=caf\xC3\xA9\n[CRC]\nCRC=" + Checksum("name=caf\xE9\n") + "\n", ReadFileBytes(path));
    bool ok = false;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
}

// A file that is not UTF-8 (a hand-edited one from a Windows editor, an
// older program's) has its checksum counted over its bytes, each one
// character, whatever those bytes mean as text: bytes 0x80 to 0x9F, which
// read as windows-1252's euro sign, dashes and quotes, count as themselves.
TEST_F(CrcMarkerTest, TheChecksumOfAFileThatIsNotUtf8CountsItsBytes)
{
    const std::string body = "name=\x80 5 \x96 \x93x\x94 caf\xE9\n";
    bool ok = false;
    ASSERT_TRUE(VerifyCrcMarker(Write(body + "[CRC]\nCRC=" + Checksum(body) + "\n"), CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(
        VerifyCrcMarker(Write(body + "[CRC]\nCRC=" + Checksum(body + " ") + "\n"), CRC_MARKER_INI, ok));
    EXPECT_FALSE(ok);
}

// An editor told to take a file that is not UTF-8 as UTF-8 with the mark
// writes the mark in front of the same bytes. The mark counts for nothing, as
// in front of UTF-8: the checksum over the bytes still verifies. A marker
// written for such a file keeps its text as it reads, without the mark.
TEST_F(CrcMarkerTest, TheUtf8MarkInFrontOfAFileThatIsNotUtf8IsNotCounted)
{
    const std::string body = "name=caf\xE9 Gr\xC3\xBC\xC3\x9F"
                             "e\n";
    const std::string mark = "\xEF\xBB\xBF";
    bool ok = false;
    ASSERT_TRUE(
        VerifyCrcMarker(Write(mark + body + "[CRC]\nCRC=" + Checksum(body) + "\n"), CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(VerifyCrcMarker(Write(mark + body + "[CRC]\nCRC=" + Checksum(body + " ") + "\n"),
                                CRC_MARKER_INI, ok));
    EXPECT_FALSE(ok);

    const std::string read = "name=caf\xEF\xBF\xBD Gr\xC3\xBC\xC3\x9F"
                             "e\n";
    EXPECT_EQ(read + "[CRC]\nCRC=" +
                  Checksum("name=caf\xFD Gr\xFC\xDF"
                           "e\n") +
                  "\n",
              AppendCrcMarkerUtf8(mark + body, CRC_MARKER_INI));
    const wxString path = Write(mark + body);
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_INI));
    EXPECT_EQ(AppendCrcMarkerUtf8(mark + body, CRC_MARKER_INI), ReadFileBytes(path));
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
}

// An editor that adds the mark to a file that holds one writes it twice:
// no mark at the start counts, in front of UTF-8 or of bytes that are not,
// and a further mark after a UTF-16 one neither. The checksum still finds a
// change by hand.
TEST_F(CrcMarkerTest, EveryMarkAtTheStartCountsForNothing)
{
    const std::string utf8Mark = "\xEF\xBB\xBF";
    const struct
    {
        const char* why;
        std::string body;
        std::string counted; // the low byte of each character
    } bodies[] = {{"UTF-8",
                   "name=Gr\xC3\xBC\xC3\x9F"
                   "e\n",
                   "name=Gr\xFC\xDF"
                   "e\n"},
                  {"not UTF-8", "name=caf\xE9\n", "name=caf\xE9\n"}};
    for (const auto& b : bodies)
        for (int marks = 1; marks <= 3; ++marks)
        {
            SCOPED_TRACE(testing::Message() << b.why << ", " << marks << " marks");
            std::string front;
            for (int n = 0; n < marks; ++n)
                front += utf8Mark;
            bool ok = false;
            ASSERT_TRUE(VerifyCrcMarker(Write(front + b.body + "[CRC]\nCRC=" + Checksum(b.counted) + "\n"),
                                        CRC_MARKER_INI, ok));
            EXPECT_TRUE(ok);
            ASSERT_TRUE(
                VerifyCrcMarker(Write(front + b.body + "[CRC]\nCRC=" + Checksum(b.counted + " ") + "\n"),
                                CRC_MARKER_INI, ok));
            EXPECT_FALSE(ok);
        }

    // UTF-16LE with its mark twice, the marker counted over the text.
    const std::string text = AppendCrcMarkerUtf8("k=1\n", CRC_MARKER_INI);
    std::string utf16 = "\xFF\xFE\xFF\xFE";
    for (char ch : text)
        utf16 += std::string(1, ch) + '\0';
    bool ok = false;
    ASSERT_TRUE(VerifyCrcMarkerBytes(utf16, CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);
}

// The forms on bytes, which large files use, give what the text forms give
// on the decoded text.
TEST_F(CrcMarkerTest, ByteFormsAgreeWithTextForms)
{
    const auto utf8 = [](const wxString& text)
    {
        const wxScopedCharBuffer buffer = text.utf8_str();
        return std::string(buffer.data(), buffer.length());
    };
    const struct
    {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no final line end", "a"},
        {"LF", "a\nb\n"},
        {"CR LF", "a\r\nb\r\n"},
        {"mixed line ends", "a\r\nb\nc"},
        {"lone CR inside", "x\ry\n"},
        {"lone CR at the end", "x\r"}, // the marker then covers "x\r\n", which reads as "x\n"
        {"non-ASCII, beyond the BMP too", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF"
                                  "bom\n"},
        {"UTF-8 byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF"
                                        "bom\n"},
        {"Latin-1", "caf\xE9\n"},
        {"embedded NUL", std::string("a\0b\n", 4)},
        {"UTF-16 with byte-order mark", std::string("\xFF\xFE"
                                                    "a\0\n\0",
                                                    6)},
        {"surrogate in UTF-8 form", "\xED\xA0\x80x\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        for (int style : {CRC_MARKER_INI, CRC_MARKER_XML})
        {
            const std::string expected = utf8(AppendCrcMarker(FileText::Decode(c.bytes), style));
            EXPECT_EQ(expected, AppendCrcMarkerUtf8(c.bytes, style));
            bool ok = false;
            ASSERT_TRUE(VerifyCrcMarkerBytes(expected, style, ok));
            EXPECT_EQ(c.bytes != "x\r", ok);
        }
    }

    // A file whose text starts with NUL has no usable checksum.
    bool flag = true;
    EXPECT_FALSE(VerifyCrcMarkerBytes(std::string("\0a\n<!-- CRC=1 -->\n", 18), CRC_MARKER_XML, flag));
    EXPECT_TRUE(flag);
    // A changed character beyond the BMP changes the checksum of its low byte.
    std::string marked = AppendCrcMarkerUtf8("\xF0\x9F\x98\x80\n", CRC_MARKER_XML);
    marked[3] = static_cast<char>(0x81);
    ASSERT_TRUE(VerifyCrcMarkerBytes(marked, CRC_MARKER_XML, flag));
    EXPECT_FALSE(flag);
    // A UTF-16 file with a marker is decoded and verified.
    const std::string text = AppendCrcMarkerUtf8("k\xC3\xA9=1\n", CRC_MARKER_INI);
    std::string utf16 = "\xFF\xFE";
    for (wxUniChar ch : wxString::FromUTF8(text))
    {
        utf16 += static_cast<char>(ch.GetValue() & 0xFF);
        utf16 += static_cast<char>(ch.GetValue() >> 8);
    }
    flag = false;
    ASSERT_TRUE(VerifyCrcMarkerBytes(utf16, CRC_MARKER_INI, flag));
    EXPECT_TRUE(flag);
}
