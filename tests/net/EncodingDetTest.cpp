// The text conversion of downloads, driven through a scripted detector so
// that every branch of the byte-order step and the fall-back row is reached.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <wx/intl.h>
#include <wx/strconv.h>

#include "EncodingDet.h"
#include "EncodingDetector.h"
#include "TestText.h"

namespace
{
// Answers what the test sets and counts how often it was asked.
class ScriptedDetector : public EncodingDetector
{
public:
    // The answer is kept by value and handed out again on each call. The counter is only borrowed,
    // so the caller's atomic must outlive the detector and the converter that owns it.
    ScriptedDetector(EncodingAnswer answer, std::atomic<int>* calls)
        : m_answer(std::move(answer)), m_calls(calls)
    {
    }

    // The bytes and their length are ignored, so a test can pair any input with any answer, even
    // one that contradicts the bytes. Only the two hints are recorded.
    EncodingAnswer Detect(const char*, size_t, const std::string& url,
                          const std::string& httpCharset) const override
    {
        ++*m_calls;
        m_lastUrl = url;
        m_lastCharset = httpCharset;
        return m_answer;
    }

    // Mutable because Detect is const, and public because HintsReachTheDetector reads both strings
    // back after the converter has taken ownership of the detector. They hold the hints of the
    // latest call only.
    mutable std::string m_lastUrl;
    mutable std::string m_lastCharset;

private:
    EncodingAnswer m_answer;
    // Not owned. It points outside the object, so the count can still be read when the detector
    // itself is out of the test's reach inside the converter.
    std::atomic<int>* m_calls;
};

// The defaults describe a confident detector that gives a number but no charset name. Rows that
// need a conversion by name must pass the charset, since the number alone does not supply one
// here.
EncodingAnswer Answer(int encoding, bool reliable = true, const std::string& charset = std::string())
{
    EncodingAnswer answer;
    answer.encoding = encoding;
    answer.reliable = reliable;
    answer.charset = charset;
    return answer;
}

// Encodes text with a converter (for building inputs).
std::string Encode(const wxString& text, const wxMBConv& conv)
{
    // The length is taken from the converter because UTF-16 and UTF-32 output contains zero bytes.
    // Building the string from the pointer alone would stop "<" in UTF-16LE (3C 00) after its
    // first byte.
    size_t length = 0;
    const wxCharBuffer buffer = conv.cWC2MB(text.wc_str(), text.length(), &length);
    return std::string(buffer.data(), length);
}

// Makes a text printable for a failure message and for comparison. Tests pass both sides through
// it, or compare with a plain literal that holds no control characters.
std::string Show(const wxString& text)
{
    std::string shown;
    for (wxUniChar c : text)
    {
        // Control characters become visible escapes, so a U+0000 left at the end of a text adds
        // "\x0" and breaks a comparison with "ab" instead of vanishing in the output.
        if (c.GetValue() < 0x20)
            shown += "\\x" + std::to_string(static_cast<unsigned>(c.GetValue()));
        else
            shown += Utf8(wxString(c));
    }
    return shown;
}

// Everything one conversion gives back, together with the number of times the detector was asked,
// so a table row can check text, flags, log and path at once.
struct Outcome
{
    wxString text;
    // No test expects -1, so a conversion that forgets to write the flags cannot pass by accident.
    int flags = -1;
    bool binary = false;
    wxString log;
    int detectorCalls = 0;
};

// Runs one conversion on a fresh converter, so no state passes from one table row to the next. The
// URL is fixed and the HTTP charset empty; HintsReachTheDetector covers those two.
Outcome ConvertWith(const std::string& bytes, const EncodingAnswer& answer,
                    const wxString& initialLog = "untouched")
{
    // Declared before the converter and therefore destroyed after it, which keeps the detector's
    // borrowed pointer valid for the converter's whole life.
    std::atomic<int> calls{0};
    EncodingDet converter(std::make_unique<ScriptedDetector>(answer, &calls));
    Outcome outcome;
    outcome.log = initialLog;
    outcome.binary = true; // must be reset by the conversion
    outcome.text = converter.Convert(bytes.data(), bytes.size(), "http://127.0.0.1/page", "", outcome.flags,
                                     outcome.binary, outcome.log);
    outcome.detectorCalls = calls;
    return outcome;
}

// The tests expect this same line for every mark of UTF-8, UTF-16 and UTF-32, and also when the
// width was told by a leading '<' without a mark. It does not name the encoding found.
const char* const kBomLog = "Encoding detected as: UTF-XX using BOM.";

// Rows that end at the system encoding have expected texts that hold only when that encoding is
// UTF-8, so FallBackRow asks this before running them.
bool SystemEncodingIsUtf8()
{
    return EncodingDet::SystemEncoding() == wxFONTENCODING_UTF8;
}
} // namespace

// Two empty inputs are told apart by their flags: a null pointer gives 1, a zero length gives 2.
// Both return an empty text, leave the log alone and do not ask the detector.
TEST(EncodingDet, NoBytesAndZeroLengthTryNothing)
{
    std::atomic<int> calls{0};
    EncodingDet converter(std::make_unique<ScriptedDetector>(Answer(ENC_UTF8), &calls));
    int flags = -1;
    bool binary = true;
    wxString log = "untouched";
    // The length is deliberately not zero, so the pointer itself has to be checked before any byte
    // is read.
    EXPECT_TRUE(converter.Convert(nullptr, 10, "", "", flags, binary, log).empty());
    EXPECT_EQ(1, flags);
    EXPECT_FALSE(binary);
    EXPECT_EQ("untouched", log);

    const char bytes[] = "abc";
    EXPECT_TRUE(converter.Convert(bytes, 0, "", "", flags, binary, log).empty());
    // The variable still holds 1 from the call before. Exactly 2, and not 3, shows that the flags
    // are assigned afresh and not added to the old value.
    EXPECT_EQ(2, flags);
    EXPECT_EQ("untouched", log);
    EXPECT_EQ(0, calls.load());
}

TEST(EncodingDet, ByteOrderStepDecidesWithoutDetector)
{
    // The sample starts with '<' because the rows without a mark depend on it. The emoji U+1F600
    // lies beyond 16 bits, so UTF-16 must join the pair D83D DE00 and UTF-8 must read four bytes.
    const wxString sample = wxString::FromUTF8("<p>Grüße, 世界 \xF0\x9F\x98\x80</p>");
    const struct
    {
        const char* quirk;
        std::string bytes;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + Encode(sample, wxMBConvUTF8())},
        {"UTF-16 LE mark", std::string("\xFF\xFE", 2) + Encode(sample, wxMBConvUTF16LE())},
        {"UTF-16 BE mark", std::string("\xFE\xFF", 2) + Encode(sample, wxMBConvUTF16BE())},
        // FF FE 00 00 begins like the UTF-16 mark: UTF-32 must win.
        {"UTF-32 LE mark", std::string("\xFF\xFE\x00\x00", 4) + Encode(sample, wxMBConvUTF32LE())},
        {"UTF-32 BE mark", std::string("\x00\x00\xFE\xFF", 4) + Encode(sample, wxMBConvUTF32BE())},
        // A page that starts with '<' tells its width by the zero bytes.
        {"UTF-16 LE '<' without mark", Encode(sample, wxMBConvUTF16LE())},
        {"UTF-16 BE '<' without mark", Encode(sample, wxMBConvUTF16BE())},
        {"UTF-32 LE '<' without mark", Encode(sample, wxMBConvUTF32LE())},
        {"UTF-32 BE '<' without mark", Encode(sample, wxMBConvUTF32BE())},
    };
    for (const auto& c : cases)
    {
        // The scripted answer is wrong for each of these inputs. If the detector were consulted
        // after all, the text would differ as well as the call count.
        const Outcome outcome = ConvertWith(c.bytes, Answer(ENC_ISO_8859_1));
        EXPECT_EQ(Show(sample), Show(outcome.text)) << c.quirk;
        EXPECT_EQ(0, outcome.flags) << c.quirk;
        EXPECT_FALSE(outcome.binary) << c.quirk;
        EXPECT_EQ(kBomLog, outcome.log) << c.quirk;
        EXPECT_EQ(0, outcome.detectorCalls) << c.quirk;
    }
}

// Covers where the byte-order step gives up and where it insists. After the UTF-7 signature, or a
// '<' without a mark, unreadable bytes are left to the detector; after a UTF-8, UTF-16 or UTF-32
// mark they are replaced and the verdict stands.
TEST(EncodingDet, ByteOrderStepEdges)
{
    // The literal is split after \xAE because the following 'c' is a hex digit and would be taken
    // into the escape. The same holds for other split literals below, such as the one before
    // "caf".
    const std::string french = "Le march\xC3\xA9 couvert ouvre t\xC3\xB4t, les mara\xC3\xAE"
                               "chers arrivent.";
    // UTF-7 with its signature.
    Outcome outcome = ConvertWith("+/v8-Hi +AOk-", Answer(ENC_ISO_8859_1));
    // The five signature bytes, hyphen included, are dropped. "+AOk-" is base64 for the 16-bit
    // unit 00E9, which is the letter é.
    EXPECT_EQ(Show(wxString::FromUTF8("Hi \xC3\xA9")), Show(outcome.text));
    EXPECT_EQ(0, outcome.detectorCalls);

    // The signature alone gives no text: the detector decides.
    outcome = ConvertWith("+/v8-", Answer(ENC_ASCII_7BIT));
    // The signature stays in the text here, since the detector's verdict reads the whole input
    // from its first byte.
    EXPECT_EQ("+/v8-", outcome.text);
    EXPECT_EQ(4, outcome.flags);
    EXPECT_EQ(1, outcome.detectorCalls);

    // Bytes a guess refuses, read by the detector: no UTF-7 after its
    // signature (a byte above 0x7F after "+", a "+" at the end), an odd byte
    // after a '<' in 16 bits without a mark.
    const struct
    {
        std::string bytes;
        const char* expected; // UTF-8, as ISO-8859-1 reads the bytes
    } refused[] = {
        {"+/v8-+\xA5", "+/v8-+\xC2\xA5"},
        {"+/v8-a+", "+/v8-a+"},
        {std::string("<\0a", 3), "<"},
    };
    for (const auto& c : refused)
    {
        outcome = ConvertWith(c.bytes, Answer(ENC_ISO_8859_1, true, "ISO-8859-1"));
        EXPECT_EQ(4, outcome.flags) << Show(outcome.text);
        EXPECT_EQ(1, outcome.detectorCalls) << Show(outcome.text);
        EXPECT_TRUE(outcome.log.StartsWith("Encoding detected: ")) << outcome.log;
        const wxString expected = wxString::FromUTF8(c.expected);
        // Only the beginning is compared. For the bytes 3C 00 61 the expected text is "<", so the
        // row does not pin what follows the zero byte.
        EXPECT_EQ(Show(expected), Show(outcome.text.substr(0, expected.length())));
    }

    // A mark of UTF-8, UTF-16 or UTF-32 decides, as in a browser: a broken
    // sequence or unit is one U+FFFD (these went to the detector once, which
    // read the mark as Latin-1 letters or the page as binary).
    const std::string r = "\xEF\xBF\xBD";
    // Each broken piece costs one U+FFFD however many bytes it has: 62 00 00 at the end of
    // UTF-32LE gives one, not three. In UTF-16LE, 00 D8 61 00 is a lone high surrogate and then
    // 'a', and the letter must survive. 00 11 00 00 in UTF-32BE is 0x110000, one past the last
    // code point.
    const struct
    {
        const char* quirk;
        std::string bytes;
        std::string expected; // UTF-8
    } marked[] = {
        {"a Latin-1 letter after a UTF-8 mark",
         "\xEF\xBB\xBF"
         "caf\xE9",
         "caf" + r},
        {"and after a French text", "\xEF\xBB\xBF" + french + "\xE9", french + r},
        {"an odd byte after UTF-16LE",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a" + r},
        {"a final line feed after UTF-16BE", std::string("\xFE\xFF\0a\n", 5), "a" + r},
        {"a lone low surrogate in UTF-16BE", std::string("\xFE\xFF\xDC\x00", 4), r},
        {"a lone high surrogate in UTF-16LE before a letter",
         std::string("\xFF\xFE\x00\xD8"
                     "a\0",
                     6),
         r + "a"},
        {"a value beyond Unicode in UTF-32BE", std::string("\x00\x00\xFE\xFF\x00\x11\x00\x00", 8), r},
        {"a surrogate in UTF-32LE",
         std::string("\xFF\xFE\0\0"
                     "a\0\0\0\x00\xDC\0\0",
                     12),
         "a" + r},
        {"three odd bytes after UTF-32LE",
         std::string("\xFF\xFE\0\0"
                     "a\0\0\0"
                     "b\0\0",
                     11),
         "a" + r},
    };
    for (const auto& c : marked)
    {
        // The answer would read the mark and the broken bytes as Latin-1 letters, so a wrong turn
        // to the detector shows in the text too.
        outcome = ConvertWith(c.bytes, Answer(ENC_ISO_8859_1, true, "ISO-8859-1"));
        EXPECT_EQ(c.expected, Utf8(outcome.text)) << c.quirk;
        EXPECT_EQ(0, outcome.flags) << c.quirk;
        EXPECT_EQ(0, outcome.detectorCalls) << c.quirk;
        EXPECT_EQ(kBomLog, outcome.log) << c.quirk;
    }

    // Trailing U+0000 characters are cut off...
    outcome = ConvertWith(std::string("\xFF\xFE"
                                      "a\0b\0\0\0\0\0",
                                      10),
                          Answer(ENC_ISO_8859_1));
    // After the mark come four units: 'a', 'b' and two zeros. Only the zeros at the end go.
    EXPECT_EQ("ab", Show(outcome.text));
    // ...unless there is nothing else.
    outcome = ConvertWith(std::string("\xFE\xFF\0\0\0\0", 6), Answer(ENC_ISO_8859_1));
    // The two zero units after the mark are the whole text, so both are kept. Cutting them would
    // leave an empty result, which counts as no text and would send the input on to the detector.
    EXPECT_EQ(2u, outcome.text.length());
    EXPECT_EQ(0, outcome.detectorCalls);

    // One byte is no verdict.
    outcome = ConvertWith("<", Answer(ENC_ASCII_7BIT));
    // A single '<' cannot show a width, because that is read from the zero bytes beside it.
    EXPECT_EQ("<", outcome.text);
    EXPECT_EQ(1, outcome.detectorCalls);
}

// Checks the recognition alone, without converting. Longer patterns have to be tried before
// shorter ones: FF FE 00 00 is UTF-32LE, while FF FE 00 is one byte too short for that and falls
// to UTF-16LE.
TEST(EncodingDet, DetectBomTable)
{
    const struct
    {
        std::string bytes;
        bool found;
        EncodingDet::BomDecoder decoder;
        // Bytes to drop before decoding. It is 0 for the '<' patterns, because there the evidence
        // is part of the page and must stay in the text.
        size_t skip;
    } cases[] = {
        {"\x2B\x2F\x76\x38\x2D", true, EncodingDet::BOM_UTF7, 5},
        {"\x2B\x2F\x76\x38", false, EncodingDet::BOM_UTF7, 0}, // UTF-7 signature needs the hyphen
        {"\xEF\xBB\xBF", true, EncodingDet::BOM_UTF8, 3},
        {"\xEF\xBB", false, EncodingDet::BOM_UTF8, 0},
        {std::string("\xFF\xFE\x00\x00", 4), true, EncodingDet::BOM_UTF32LE, 4},
        {std::string("\x00\x00\xFE\xFF", 4), true, EncodingDet::BOM_UTF32BE, 4},
        {std::string("\xFF\xFE\x00", 3), true, EncodingDet::BOM_UTF16LE, 2}, // too short for UTF-32
        {"\xFE\xFF", true, EncodingDet::BOM_UTF16BE, 2},
        {std::string("\x3C\x00\x00\x00", 4), true, EncodingDet::BOM_UTF32LE, 0},
        {std::string("\x00\x00\x00\x3C", 4), true, EncodingDet::BOM_UTF32BE, 0},
        {std::string("\x3C\x00", 2), true, EncodingDet::BOM_UTF16LE, 0},
        {std::string("\x00\x3C", 2), true, EncodingDet::BOM_UTF16BE, 0},
        {"<html>", false, EncodingDet::BOM_UTF8, 0},
        {"\xFF", false, EncodingDet::BOM_UTF8, 0},
        {"", false, EncodingDet::BOM_UTF8, 0},
    };
    for (const auto& c : cases)
    {
        EncodingDet::BomVerdict verdict;
        const bool found = EncodingDet::DetectBom(c.bytes.data(), c.bytes.size(), verdict);
        EXPECT_EQ(c.found, found) << c.bytes.size() << " bytes";
        // Decoder and skip are compared only for a hit. In the rows with found set to false they
        // are mere fillers.
        if (found && c.found)
        {
            EXPECT_EQ(c.decoder, verdict.decoder) << c.bytes.size() << " bytes";
            EXPECT_EQ(c.skip, verdict.skip) << c.bytes.size() << " bytes";
        }
    }
}

// A binary verdict is obeyed whether or not the detector calls it reliable; only the log line
// differs. The first byte, 0x89, begins no mark, so the input does reach the detector.
TEST(EncodingDet, BinaryVerdict)
{
    for (bool reliable : {true, false})
    {
        const Outcome outcome =
            ConvertWith(std::string("\x89PNG\r\n\x1A\n\0\0", 10), Answer(ENC_BINARY, reliable));
        EXPECT_TRUE(outcome.text.empty());
        EXPECT_TRUE(outcome.binary);
        // 12 is 4 | 8: the 4 seen whenever the detector was asked, and the 8 that comes with the
        // binary verdict.
        EXPECT_EQ(12, outcome.flags);
        EXPECT_EQ(
            wxString::Format("Encoding detected: 'Binary' (=61), reliable=%s.", reliable ? "yes" : "no"),
            outcome.log);
    }
}

// The flags record how far a conversion had to go. 4 alone means the detector's verdict gave the
// text, 4 | 16 that UTF-8 stepped in for failed 7-bit, and 4 | 64 that the system encoding did.
// When nothing gives text, 4 | 64 | 128 | 256 remains and the result is empty.
TEST(EncodingDet, FallBackRow)
{
    const std::string polish = Encode(wxString::FromUTF8("Zażółć gęślą jaźń"), wxCSConv("ISO-8859-2"));
    const std::string utf8 = "Grüße aus Köln";
    const std::string chinese = Encode(wxString::FromUTF8("我的家乡在南方"), wxCSConv("GB18030"));
    const struct
    {
        const char* quirk;
        std::string bytes;
        EncodingAnswer answer;
        const char* expectedUtf8; // nullptr: only non-empty expected
        int flags;
        // Set for the rows whose path reaches the system encoding; their flags or text would
        // change under another locale.
        bool needsUtf8System;
    } cases[] = {
        {"7-bit text called 7-bit", "plain text", Answer(ENC_ASCII_7BIT), "plain text", 4, false},
        {"UTF-8 called 7-bit: ASCII fails, UTF-8 gives text", utf8, Answer(ENC_ASCII_7BIT), "Grüße aus Köln",
         4 | 16, false},
        {"UTF-8 called UTF-8", utf8, Answer(ENC_UTF8), "Grüße aus Köln", 4, false},
        {"a charset of the table", polish, Answer(ENC_ISO_8859_2, true, "ISO-8859-2"), "Zażółć gęślą jaźń", 4,
         false},
        {"no table entry: converted by the detector's name", chinese, Answer(ENC_GB18030, true, "GB18030"),
         "我的家乡在南方", 4, false},
        {"table entry unusable on this system: by name", "Pr\x85ma", Answer(ENC_CP852, true, "IBM852"),
         "Průma", 4, false},
        {"no charset at all: system encoding", utf8, Answer(ENC_ISO_2022_JP), "Grüße aus Köln", 4 | 64, true},
        {"unknown name, numbers outside the table", utf8, Answer(99, false, "X-NO-SUCH"), "Grüße aus Köln",
         4 | 64, true},
        {"called UTF-8 but not UTF-8: read as UTF-8 all the same", "caf\xE9 \xFF", Answer(ENC_UTF8),
         "caf\xEF\xBF\xBD \xEF\xBF\xBD", 4, false},
        {"called 7-bit, neither 7-bit nor UTF-8", "caf\xE9", Answer(ENC_ASCII_7BIT), nullptr,
         4 | 16 | 32 | 64 | 128, true},
        {"nothing gives text", std::string("\0\xFF\xFE", 3), Answer(ENC_ISO_2022_JP), "", 4 | 64 | 128 | 256,
         true},
    };
    for (const auto& c : cases)
    {
        if (c.needsUtf8System && !SystemEncodingIsUtf8())
        {
            // A failure and not a silent skip, so a run under the wrong locale cannot look
            // complete. The loop goes on, and the rows that do not depend on the locale are still
            // checked.
            ADD_FAILURE() << "the tests run under a UTF-8 locale (make test sets C.UTF-8): " << c.quirk;
            continue;
        }
        const Outcome outcome = ConvertWith(c.bytes, c.answer);
        EXPECT_EQ(c.flags, outcome.flags) << c.quirk;
        EXPECT_FALSE(outcome.binary) << c.quirk;
        // However many encodings are tried in turn, the detector is asked once. The later steps
        // work from that one answer.
        EXPECT_EQ(1, outcome.detectorCalls) << c.quirk;
        if (c.expectedUtf8 != nullptr)
        {
            EXPECT_EQ(std::string(c.expectedUtf8), Utf8(outcome.text)) << c.quirk;
        }
        else
        {
            EXPECT_FALSE(outcome.text.empty()) << c.quirk;
        }
        // The log reports the detector's verdict even when another encoding finally gave the text,
        // or when none did.
        EXPECT_TRUE(outcome.log.StartsWith("Encoding detected: '")) << c.quirk << ": " << outcome.log;
    }
}

// The name is chosen in order: the table name of a known number, then the detector's own charset
// name, then 'Unknown'. So "WINDOWS-1251" with number 26 is logged in the table's lower-case
// spelling.
TEST(EncodingDet, LogNamesTheAnswer)
{
    EXPECT_EQ("Encoding detected: 'windows-1251' (=26), reliable=no.",
              ConvertWith("abc", Answer(ENC_CP1251, false, "WINDOWS-1251")).log);
    // A name without a number is logged as the detector wrote it.
    EXPECT_EQ("Encoding detected: 'MAC-CYRILLIC' (=23), reliable=yes.",
              ConvertWith("abc", Answer(ENC_UNKNOWN, true, "MAC-CYRILLIC")).log);
    EXPECT_EQ("Encoding detected: 'Unknown' (=23), reliable=no.",
              ConvertWith("abc", Answer(ENC_UNKNOWN, false)).log);
    // 75 lies just past the last named number, 74. The name falls back to 'Unknown', but the
    // number is logged as it came.
    EXPECT_EQ("Encoding detected: 'Unknown' (=75), reliable=no.", ConvertWith("abc", Answer(75, false)).log);
}

TEST(EncodingDet, HintsReachTheDetector)
{
    std::atomic<int> calls{0};
    auto detector = std::make_unique<ScriptedDetector>(Answer(ENC_ASCII_7BIT), &calls);
    // Taken before the move, which empties the unique_ptr. The pointer stays usable as long as the
    // converter, the new owner, is alive.
    ScriptedDetector* seen = detector.get();
    EncodingDet converter(std::move(detector));
    int flags = 0;
    bool binary = false;
    wxString log;
    // "abc" holds no mark and no '<', so the byte-order step passes it on. With input decided
    // there, Detect would not run and both recorded strings would stay empty.
    converter.Convert("abc", 3, "http://127.0.0.1/x", "koi8-r", flags, binary, log);
    EXPECT_EQ("http://127.0.0.1/x", seen->m_lastUrl);
    EXPECT_EQ("koi8-r", seen->m_lastCharset);
}

// The rows use plain numbers, so a shifted enumerator or table entry shows up here. Several
// numbers share one encoding, for instance 13 and 20 (CP950) or 11 and 21 (CP932), so the mapping
// cannot be turned round.
TEST(EncodingDet, ToFontEncodingTable)
{
    const struct
    {
        int encoding;
        wxFontEncoding expected; // wxFONTENCODING_MAX: no character set
    } cases[] = {
        {0, wxFONTENCODING_ISO8859_1},   {1, wxFONTENCODING_ISO8859_2},   {5, wxFONTENCODING_ISO8859_6},
        {9, wxFONTENCODING_ISO8859_10},  {10, wxFONTENCODING_EUC_JP},     {11, wxFONTENCODING_CP932},
        {12, wxFONTENCODING_MAX},        {13, wxFONTENCODING_CP950},      {14, wxFONTENCODING_MAX},
        {15, wxFONTENCODING_MAX},        {16, wxFONTENCODING_CP949},      {17, wxFONTENCODING_UTF32LE},
        {18, wxFONTENCODING_MAX},        {19, wxFONTENCODING_MAX},        {20, wxFONTENCODING_CP950},
        {21, wxFONTENCODING_CP932},      {22, wxFONTENCODING_UTF8},       {23, wxFONTENCODING_MAX},
        {24, wxFONTENCODING_MAX},        {25, wxFONTENCODING_KOI8},       {26, wxFONTENCODING_CP1251},
        {27, wxFONTENCODING_CP1252},     {28, wxFONTENCODING_KOI8_U},     {29, wxFONTENCODING_CP1250},
        {30, wxFONTENCODING_ISO8859_15}, {31, wxFONTENCODING_CP1254},     {32, wxFONTENCODING_CP1257},
        {33, wxFONTENCODING_ISO8859_11}, {34, wxFONTENCODING_CP874},      {35, wxFONTENCODING_CP1256},
        {36, wxFONTENCODING_CP1255},     {37, wxFONTENCODING_MAX},        {38, wxFONTENCODING_MAX},
        {39, wxFONTENCODING_CP852},      {40, wxFONTENCODING_MAX},        {41, wxFONTENCODING_CP1253},
        {42, wxFONTENCODING_CP866},      {43, wxFONTENCODING_ISO8859_13}, {44, wxFONTENCODING_MAX},
        {46, wxFONTENCODING_MAX},        {53, wxFONTENCODING_MAX},        {54, wxFONTENCODING_UTF7},
        {55, wxFONTENCODING_MAX},        {56, wxFONTENCODING_MAX},        {57, wxFONTENCODING_UTF16BE},
        {58, wxFONTENCODING_UTF16LE},    {59, wxFONTENCODING_UTF32BE},    {60, wxFONTENCODING_UTF32LE},
        {61, wxFONTENCODING_MAX},        {62, wxFONTENCODING_MAX},        {74, wxFONTENCODING_MAX},
        {75, wxFONTENCODING_MAX},        {-1, wxFONTENCODING_MAX},
    };
    for (const auto& c : cases)
    {
        wxFontEncoding encoding = wxFONTENCODING_MAX;
        const bool found = EncodingDet::ToFontEncoding(c.encoding, encoding);
        // The sentinel in the expected column doubles as the expected return value: a row with
        // wxFONTENCODING_MAX demands false. This includes -1 and 75, which lie outside the table
        // on either side.
        EXPECT_EQ(c.expected != wxFONTENCODING_MAX, found) << c.encoding;
        if (found)
        {
            EXPECT_EQ(c.expected, encoding) << c.encoding;
        }
    }
}

// The rows sit in pairs on both sides of each limit. C1 BF would decode to 0x7F, which fits in one
// byte and is therefore overlong, while C2 80 is 0x80 and the first value that needs two. Likewise
// E0 9F BF would be 0x7FF, and F4 90 80 80 would be 0x110000.
TEST(EncodingDet, IsValidUtf8Table)
{
    const struct
    {
        std::string bytes;
        bool valid;
        const char* quirk;
    } cases[] = {
        {"plain", true, "7-bit"},
        {"\xC2\x80", true, "smallest two-byte form"},
        {"\xC1\xBF", false, "overlong two-byte lead C1"},
        {"\xC0\xAF", false, "overlong slash"},
        {"\xE0\xA0\x80", true, "smallest three-byte form"},
        {"\xE0\x9F\xBF", false, "overlong three-byte form"},
        {"\xED\x9F\xBF", true, "last before the surrogates"},
        {"\xED\xA0\x80", false, "a surrogate"},
        {"\xEF\xBF\xBF", true, "U+FFFF"},
        {"\xF0\x90\x80\x80", true, "smallest four-byte form"},
        {"\xF0\x8F\xBF\xBF", false, "overlong four-byte form"},
        {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
        {"\xF4\x90\x80\x80", false, "beyond U+10FFFF"},
        {"\xF5\x80\x80\x80", false, "lead byte F5"},
        {"\xFF", false, "byte FF"},
        {"\x80", false, "lone continuation byte"},
        {"a\xE2\x82", false, "cut short by the end"},
        {"\xE2\x82\xAC", true, "euro sign"},
        {"\xE2\x28\xA1", false, "bad continuation"},
        {std::string("a\0b", 3), true, "zero byte is 7-bit"},
        {"", false, "empty buffer"},
    };
    // The size is passed on, so a zero byte is checked like any other 7-bit byte and does not end
    // the buffer. An empty buffer counts as not valid, so callers cannot take true for granted
    // there.
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, EncodingDet::IsValidUtf8(c.bytes.data(), c.bytes.size())) << c.quirk;
}

TEST(EncodingDet, Utf8AtEveryPlaceOfALongText)
{
    // 7-bit runs are taken eight bytes at a time and decoded in slices: a
    // sequence at any offset from a word or a slice edge decodes alike.
    const struct
    {
        std::string bytes;
        const wchar_t* text; // what replaces the bytes in the text
        bool valid;
        size_t multiByte;
        // Counts broken pieces, not bytes. E2 82 cut off by a letter is one, and FF 80 80 is also
        // one, since the continuation bytes join the bad lead; each yields a single U+FFFD.
        size_t broken;
    } inserts[] = {
        {"\xC3\xBC", L"\u00FC", true, 1, 0},
        {"\xE2\x82\xAC", L"\u20AC", true, 1, 0},
        {"\xF0\x9F\x98\x80", L"\U0001F600", true, 1, 0},
        {"\xE2\x82", L"\uFFFD", false, 0, 1},
        {"\xFF\x80\x80", L"\uFFFD", false, 0, 1},
    };
    // 16384 bytes. The offsets derived from it test the joint between slices only while it matches
    // the slice length of the decoder, or a multiple of it.
    constexpr size_t kSliceEdge = 16 * 1024;
    for (const auto& insert : inserts)
    {
        // 7, 8 and 9 surround an eight-byte word. At kSliceEdge - 2 the emoji has two bytes on
        // each side of the edge, at kSliceEdge - 1 only its lead byte comes before it. The last
        // offset, 49157, lies several slices in.
        for (size_t at : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(15), kSliceEdge - 9,
                          kSliceEdge - 2, kSliceEdge - 1, kSliceEdge, kSliceEdge + 1, 3 * kSliceEdge + 5})
        {
            const std::string before = std::string(at, 'a');
            // The tail is 20 to 30 letters long, so the total length also ends at different places
            // in a word. It is never empty, so E2 82 is broken by a letter and not by the end of
            // the buffer.
            const std::string after = std::string(20 + at % 11, 'z');
            const std::string bytes = before + insert.bytes + after;
            const wxString expected = wxString(before) + wxString(insert.text) + wxString(after);
            const std::string where = Show(insert.text) + " at " + std::to_string(at);

            EXPECT_EQ(insert.valid, EncodingDet::IsValidUtf8(bytes.data(), bytes.size())) << where;
            // Neither counter expects 9, so the function has to write both, including the zeros.
            size_t multiByte = 9;
            size_t broken = 9;
            EncodingDet::CountUtf8Sequences(bytes.data(), bytes.size(), multiByte, broken);
            EXPECT_EQ(insert.multiByte, multiByte) << where;
            EXPECT_EQ(insert.broken, broken) << where;

            wxString text;
            EXPECT_EQ(insert.valid, EncodingDet::ConvertUtf8(bytes.data(), bytes.size(), text)) << where;
            // The strict conversion returns false on any broken sequence, and what it leaves in
            // text is then not checked.
            if (insert.valid)
            {
                EXPECT_TRUE(text == expected) << where;
            }
            // The replacing conversion succeeds for broken input as well. It gets the string the
            // strict one has just used, so it must overwrite the old content and not append to it.
            ASSERT_TRUE(EncodingDet::ConvertUtf8Replacing(bytes.data(), bytes.size(), text)) << where;
            EXPECT_TRUE(text == expected) << where;
        }
    }
}

// Names are found without regard to case, and an unknown or empty name gives ENC_UNKNOWN. Numbers
// outside the table, negative ones included, give "Unknown" and must not index past its ends.
TEST(EncodingDetector, NamesAndNumbers)
{
    EXPECT_EQ("UTF-8", EncodingName(ENC_UTF8));
    EXPECT_EQ("Binary", EncodingName(ENC_BINARY));
    EXPECT_EQ("SoftBank-ISO-2022-JP", EncodingName(74));
    EXPECT_EQ("Unknown", EncodingName(75));
    EXPECT_EQ("Unknown", EncodingName(-3));
    EXPECT_EQ(ENC_SHIFT_JIS, EncodingFromCharsetName("shift_jis"));
    EXPECT_EQ(ENC_EUC_KR, EncodingFromCharsetName("UHC")); // uchardet's name for EUC-KR text
    EXPECT_EQ(ENC_CP1252, EncodingFromCharsetName("Windows-1252"));
    EXPECT_EQ(ENC_UNKNOWN, EncodingFromCharsetName("MAC-CYRILLIC"));
    EXPECT_EQ(ENC_UNKNOWN, EncodingFromCharsetName(""));
}

// Whatever the detector answers, the encoding is read as the web reads it,
// and a byte that means nothing in it costs one U+FFFD, not the page.
TEST(EncodingDet, VerdictsReadAsTheWebReadsThem)
{
    const std::string r = "\xEF\xBF\xBD";
    // Many valid sequences around one bad byte make the case where UTF-8 is plainly right. The
    // last row is the opposite, with one valid sequence against three broken bytes, and must be
    // read as UTF-8 just the same.
    const std::string french = "Le march\xC3\xA9 couvert ouvre t\xC3\xB4t, les mara\xC3\xAE"
                               "chers arrivent, caf\xC3\xA9 cr\xC3\xA8me \xC3\xA0 c\xC3\xB4t\xC3\xA9.";
    // The first rows use bytes that the narrower charset lacks: 0x93 is a control code in
    // ISO-8859-1 but a quotation mark in windows-1252, and E9 46 has a trail byte below the GB2312
    // range. In the Shift_JIS page E9 could lead a pair, but the space after it is no trail byte,
    // so only E9 is replaced and the space stays.
    const struct
    {
        const char* quirk;
        std::string bytes;
        EncodingAnswer answer;
        std::string expected; // UTF-8
    } cases[] = {
        {"ISO-8859-1 verdict reads as windows-1252", "\x93ok\x94 \x96 5 \x80",
         Answer(ENC_ISO_8859_1, true, "ISO-8859-1"), "“ok” – 5 €"},
        {"ISO-8859-9 verdict reads as windows-1254",
         "\xC7"
         "ay\x92\xFD",
         Answer(ENC_ISO_8859_9, true, "ISO-8859-9"), "Çay’ı"},
        {"ISO-8859-11 verdict reads as windows-874", "\x93\xA1\x94",
         Answer(ENC_ISO_8859_11, true, "ISO-8859-11"), "“ก”"},
        {"Big5 verdict holds the Hong Kong characters", "\x92\x5D\xA4\x40", Answer(ENC_BIG5, true, "BIG5"),
         "哋一"},
        {"Shift_JIS verdict holds windows-31j", "\x87\x40", Answer(ENC_SHIFT_JIS, true, "SHIFT_JIS"), "①"},
        {"GB2312 by name reads as GBK", "\xE9\x46", Answer(ENC_GB2312, true, "GB2312"), "镕"},
        {"a stray byte in a detected Shift_JIS page", "\x82\xA0 caf\xE9 \x82\xA2",
         Answer(ENC_SHIFT_JIS, true, "SHIFT_JIS"), "あ caf" + r + " い"},
        {"a stray byte in a detected EUC-KR page", "\xC7\xD1 \xFF \xB1\xDB", Answer(ENC_EUC_KR, true, "UHC"),
         "한 " + r + " 글"},
        {"a stray byte in a declared ISO-8859-3 page", "\xB1\xA5", Answer(ENC_ISO_8859_3, true, "iso-8859-3"),
         "ħ" + r},
        {"a stray Latin-1 byte in a page detected as UTF-8", french + " Caf\xE9 " + french, Answer(ENC_UTF8),
         french + " Caf" + r + " " + french},
        // Whatever the bytes: read as UTF-8, never as another charset.
        {"a page detected as UTF-8 with more broken bytes than sequences", "\xC2\xA9 caf\xE9 na\xEFve \xFF",
         Answer(ENC_UTF8, true, "UTF-8"), "\xC2\xA9 caf" + r + " na" + r + "ve " + r},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = ConvertWith(c.bytes, c.answer);
        EXPECT_EQ(c.expected, Utf8(outcome.text)) << c.quirk;
        // Exactly 4 means that the detector's verdict was enough. Replaced bytes do not count as a
        // failed conversion and must not start the fall-back steps.
        EXPECT_EQ(4, outcome.flags) << c.quirk;
    }
}
