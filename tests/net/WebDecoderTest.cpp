// The web's encodings: every label reads, and undecodable bytes cost one
// U+FFFD each as in a browser, whatever the encoding.
#include <gtest/gtest.h>

#include <string>

#include "EncodingDet.h"
#include "EncodingDetector.h"
#include "TestText.h"
#include "WebDecoder.h"
#include "WebEncodings.h"

namespace
{
std::string Decoded(const char* encoding, const std::string& bytes)
{
    const WebEncoding* web = WebEncodings::Named(encoding);
    if (web == nullptr)
        return "(no such encoding)";
    wxString text;
    if (!WebDecoder::Decode(*web, bytes.data(), bytes.size(), text))
        return "(no text)";
    return Utf8(text);
}
} // namespace

TEST(WebEncodings, EveryLabelReads)
{
    ASSERT_GT(WebEncodings::LabelCount(), 200u);
    for (size_t i = 0; i < WebEncodings::LabelCount(); ++i)
    {
        const char* label = WebEncodings::LabelAt(i);
        const WebEncoding* web = WebEncodings::ForLabel(label);
        ASSERT_NE(nullptr, web) << label;
        // 16 and 32 bits read other bytes for the same text.
        const bool wide =
            std::string(web->name).rfind("UTF-16", 0) == 0 || std::string(web->name).rfind("UTF-32", 0) == 0;
        if (!wide)
        {
            EXPECT_EQ("price: 12", Decoded(web->name, "price: 12")) << label;
        }
    }
}

TEST(WebEncodings, LabelsAndNumbers)
{
    const struct
    {
        const char* label;
        const char* encoding; // nullptr: none
    } labels[] = {
        {" Shift_JIS\t", "Shift_JIS"}, // white space around and case do not matter
        {"WINDOWS-31J", "Shift_JIS"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"gb2312", "GBK"},
        {"tis-620", "windows-874"},
        {"iso-8859-11", "windows-874"},
        {"latin1", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"big5-hkscs", "Big5"},
        {"unicode", "UTF-16LE"},
        {"UHC", "EUC-KR"},
        {"x-no-such", nullptr},
        {"", nullptr},
        {"shift_jis x", nullptr},
    };
    for (const auto& c : labels)
    {
        const WebEncoding* web = WebEncodings::ForLabel(c.label);
        EXPECT_EQ(c.encoding == nullptr, web == nullptr) << c.label;
        if (web != nullptr && c.encoding != nullptr)
        {
            EXPECT_STREQ(c.encoding, web->name) << c.label;
        }
    }
    // Every detector number the conversion has a character set for reads on the web, and no other.
    for (int number = -1; number <= ENC_NUM_ENCODINGS; ++number)
    {
        wxFontEncoding encoding;
        EXPECT_EQ(EncodingDet::ToFontEncoding(number, encoding), WebEncodings::ForNumber(number) != nullptr)
            << number;
    }
    EXPECT_STREQ("windows-1252", WebEncodings::ForNumber(ENC_ISO_8859_1)->name);
    EXPECT_STREQ("windows-1254", WebEncodings::ForNumber(ENC_ISO_8859_9)->name);
    EXPECT_STREQ("windows-874", WebEncodings::ForNumber(ENC_ISO_8859_11)->name);
}

// One undecodable sequence is one U+FFFD; a 7-bit byte after a lead byte is
// read again on its own, as the web's decoders do.
TEST(WebDecoder, UndecodableBytesAsTheWebReadsThem)
{
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
    const struct
    {
        const char* encoding;
        std::string bytes;
        std::string expected; // UTF-8
        const char* quirk;
    } cases[] = {
        {"Shift_JIS", "a\x82\xA0z", "a\xE3\x81\x82z", "a kana"},
        {"Shift_JIS", "\x87\x40\x87\x41", "①②", "the circled numbers of windows-31j"},
        {"Shift_JIS", "\xB1\x80", "ｱ\xC2\x80", "half-width katakana and the single byte 0x80"},
        {"Shift_JIS", "\xE9 x", r + " x", "a lead byte before a space"},
        {"Shift_JIS", "\x82\xFD", r, "a lead and a byte that cannot follow it: one sequence"},
        {"Shift_JIS", "\xA0\xFDz", r + r + "z", "bytes that start nothing"},
        {"Shift_JIS", "ab\x82", "ab" + r, "a lead byte cut off by the end"},
        {"Shift_JIS", "\xF0\x40", "\xEE\x80\x80", "user-defined rows are private use"},
        {"EUC-KR", "\xC7\xD1 \xE9\x41", "한 " + r + "A", "a lead before a byte of no pair"},
        {"EUC-KR", "\x81\x41", "갂", "the Unified Hangul Code of windows-949"},
        {"EUC-KR", "\x80\xFF", r + r, "bytes that start nothing"},
        {"Big5", "\xA4\x40\xA3\xE1", "一€", "a character and the euro sign of code page 950"},
        {"Big5", "\x92\x5D\x9D\xF7", "哋咗", "Hong Kong characters"},
        {"Big5", "\xC6\xA1", "①", "Hong Kong rather than code page 950's private use"},
        {"Big5", "\x88\x62", "Ê̄", "one pair, two characters"},
        {"Big5", "\xA1\x45\xA3\xC0", "‧␀", "code page 950's dot and the control pictures"},
        {"Big5", "\xA4\x7F!", r + "\x7F!", "a 7-bit byte after the lead"},
        {"EUC-JP", "\xA4\xA2\xAD\xA1\x8E\xB1", "あ①ｱ", "JIS X 0208, row 13, half-width katakana"},
        {"EUC-JP", "\xE9 \xA4\xA2", r + " あ", "a lead byte before a space"},
        {"EUC-JP", "\xA4\xFF", r, "a lead and a byte that cannot follow it: one sequence"},
        // A byte that starts nothing is one sequence: the character after it reads right.
        {"EUC-JP", "\xFF\xC6\xFC\xA0\xCB\xDC", r + "日" + r + "本", "0xFF and 0xA0 before a character"},
        {"EUC-JP", "\x80\x8D\x90\xC6\xFC", r + r + r + "日", "C1 bytes"},
        {"EUC-JP", "\xC6\x80\xCB\xDC", r + "本", "a lead and a C1 byte: one sequence"},
        {"EUC-JP", "\x8F\xA2\xFF\xC6\xFC", r + "日", "a cut three-byte sequence"},
        {"GBK", "\xFF\xD6\xD0", r + "中", "0xFF before a character"},
        {"gb18030", "\xFF\xD6\xD0\x81\xFF\xD6\xD0", r + "中" + r + "中",
         "0xFF before a character; a lead and 0xFF are one sequence"},
        {"gb18030", "\xD6\xD0\x80\x81\x30\x81\x30", "中€\xC2\x80",
         "a pair, the single byte 0x80, four bytes"},
        {"GBK", "\xE9\x46 \xFF", "镕 " + r, "a character beyond GB2312, a byte that starts nothing"},
        {"gb18030", "\x81 a", r + " a", "a lead byte before a space"},
        {"windows-1252", "\x80\x81\x9D", "€\xC2\x81\xC2\x9D", "undefined bytes are C1 controls"},
        {"windows-1253", "\xAA\xE1", r + "α", "a byte that windows-1253 leaves undefined"},
        {"windows-874", "\x93\xA1\x94\x96", "“ก”–", "quotes and dash of windows-874"},
        {"ISO-8859-3", "\xA5\xB1", r + "ħ", "a byte that ISO-8859-3 leaves undefined"},
        {"KOI8-U", "\xAE\xBE", "ўЎ", "KOI8-U as the web reads it"},
        {"windows-1255", "\xE0\xCA", "אֺ", "windows-1255 with no mark held back"},
        {"windows-1258", "\xC3\xD2", "Ă\xCC\x89", "windows-1258: a letter and its mark stay two characters"},
        {"x-user-defined", "a\x80\xFF", "a\xEF\x9E\x80\xEF\x9F\xBF", "the upper half in private use"},
        {"UTF-16LE",
         std::string("a\0\x00\xD8"
                     "b\0",
                     6),
         "a" + r + "b", "a lone surrogate"},
        {"UTF-16BE", std::string("\0a\0", 3), "a" + r, "an odd byte at the end"},
        {"ISO-2022-JP", "\x1B$B$\"\x1B(B!", "あ!", "a shift sequence"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Decoded(c.encoding, c.bytes)) << c.encoding << ": " << c.quirk;
}

TEST(WebDecoder, CountsAndCleanedBytes)
{
    const WebEncoding* big5 = WebEncodings::Named("Big5");
    ASSERT_NE(nullptr, big5);
    const std::string bytes = "\xA4\x40\xE9 \x92\x5D\xA4\x40";
    DecodeCounts counts;
    std::string cleaned;
    ASSERT_TRUE(WebDecoder::Count(*big5, bytes.data(), bytes.size(), counts, &cleaned));
    EXPECT_EQ(1u, counts.errors);
    EXPECT_EQ(3u, counts.nonAscii);
    EXPECT_EQ(1u, counts.extension);
    // Without the stray byte and the Hong Kong character: what a detector of plain Big5 reads.
    EXPECT_EQ("\xA4\x40 \xA4\x40", cleaned);

    // Without a converter of that name there is nothing to count or decode.
    wxString text;
    EXPECT_FALSE(WebDecoder::DecodeByName("X-NO-SUCH-CONVERTER", "abc", 3, text));
    EXPECT_TRUE(WebDecoder::DecodeByName("MAC-CENTRALEUROPE", "\x80z", 2, text));
    EXPECT_EQ("Äz", Utf8(text));
}
