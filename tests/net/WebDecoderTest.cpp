// The web's encodings: every label names the encoding the web's encoding
// standard gives it and each encoding reads its own characters, and
// undecodable bytes cost one U+FFFD each as in a browser, whatever the
// encoding.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "EncodingDet.h"
#include "EncodingDetector.h"
#include "NetTestSupport.h"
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

std::string Decoded(const WebEncoding& web, const std::string& bytes)
{
    wxString text;
    if (!WebDecoder::Decode(web, bytes.data(), bytes.size(), text))
        return "(no text)";
    return Utf8(text);
}

// The web's label table, label -> encoding name, as the standard's
// encodings.json writes it (written out once into the fixture).
std::map<std::string, std::string> StandardLabels()
{
    std::map<std::string, std::string> labels;
    const nlohmann::json groups = nlohmann::json::parse(EncodingFixture("web-labels.json"));
    for (const auto& group : groups)
        for (const auto& encoding : group.at("encodings"))
            for (const auto& label : encoding.at("labels"))
                labels.emplace(label.get<std::string>(), encoding.at("name").get<std::string>());
    return labels;
}

// Text that only its own encoding reads so: for the single-byte encodings
// letters and signs whose bytes stand for other characters in the related
// encodings, for the others a short native text.
struct Sample
{
    const char* encoding;
    std::string bytes;
    const char* text;  // UTF-8
    const char* alike; // an encoding that reads these bytes alike by design, or nullptr
};

using namespace std::string_literals;

const Sample kSamples[] = {
    {"UTF-8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"s, "é€😀", nullptr},
    {"IBM866", "\x91\xEA\xA5\xE8\xEC \xA5\xE9\xF1 \xB9"s, "Съешь ещё ╣", nullptr},
    {"ISO-8859-2", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1"s, "Zażółć gęślą jaźń", nullptr},
    {"ISO-8859-3",
     "e\xB6o\xFE"
     "an\xF8o \xE6iu\xBC"
     "a\xFD"
     "de, \xB1 \xBF"s,
     "eĥoŝanĝo ĉiuĵaŭde, ħ ż", nullptr},
    {"ISO-8859-4", "\xD3\xBAni\xF1\xB9 \xB3 \xBC \xA2"s, "Ķēniņš ŗ ŧ ĸ", nullptr},
    {"ISO-8859-5", "\xC1\xEA\xD5\xE8\xEC \xD5\xE9\xF1 \xF0"s, "Съешь ещё №", nullptr},
    {"ISO-8859-6", "\xE5\xD1\xCD\xC8\xC7\xAC \xBF"s, "مرحبا، ؟", nullptr},
    {"ISO-8859-7", "\xB6\xF1\xF4\xE5\xEC\xE9\xF2 \xA5 \xA4"s, "Άρτεμις ₯ €", nullptr},
    // The two differ in the direction a browser lays the text out, not in the characters.
    {"ISO-8859-8", "\xEE\xE7\xE9\xF8: 5 \xA4 \xDF"s, "מחיר: 5 ¤ ‗", "ISO-8859-8-I"},
    {"ISO-8859-8-I", "\xEE\xE7\xE9\xF8: 5 \xA4 \xDF"s, "מחיר: 5 ¤ ‗", "ISO-8859-8"},
    {"ISO-8859-10", "S\xE1megiella: \xB9 \xBF \xBB \xBC"s, "Sámegiella: đ ŋ ŧ ž", nullptr},
    {"ISO-8859-13", "\xA5\xC0\xFEuol\xEBlis\xB4 \xFF"s, "„Ąžuolėlis“ ’", nullptr},
    {"ISO-8859-14", "Cymraeg: \xF0 \xFE \xBA \xA2"s, "Cymraeg: ŵ ŷ ẃ ḃ", nullptr},
    {"ISO-8859-15", "\xBCuvre 5 \xA4 \xA6\xB8 \xBE \xE3"s, "Œuvre 5 € Šž Ÿ ã", nullptr},
    {"ISO-8859-16",
     "\xA5\xAAtiin\xFE\xE3\xB5 \xBAi \xFE"
     "ar\xE3 5 \xA4"s,
     "„Știință” și țară 5 €", nullptr},
    // The box-drawing bytes that KOI8-U gives Ukrainian and Belarusian letters.
    {"KOI8-R", "\xF3\xDF\xC5\xDB\xD8 \xC5\xDD\xA3 \xA4\xA6\xAD\xAE"s, "Съешь ещё ╓╕╜╝", nullptr},
    {"KOI8-U", "\xBD\xC1\xD7\xC1, \xA7\xD6\xC1\xCB, \xA4\xCE\xCF\xD4 \xA6 \xAE"s, "Ґава, їжак, єнот і ў",
     nullptr},
    {"macintosh", "Caf\x8E \xC6 \xB9 \xAA \xDE"s, "Café ∆ π ™ ﬁ", nullptr},
    {"windows-874", "\xCA\xC7\xD1\xCA\xB4\xD5 \x93\xC3\xD2\xA4\xD2\x94 \x96 \x80"s, "สวัสดี “ราคา” – €",
     nullptr},
    {"windows-1250", "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \x84\xFAp\xECl\x93"s,
     "Příliš žluťoučký kůň „úpěl“", nullptr},
    {"windows-1251", "\xD1\xFA\xE5\xF8\xFC \xE5\xF9\xB8, \xB4 \x96 \x88"s, "Съешь ещё, ґ – €", nullptr},
    {"windows-1252", "\x93\xDE\xF3r\xF0ur\x94 \x96 12 \x80 \x89"s, "“Þórður” – 12 € ‰", nullptr},
    {"windows-1253", "\xA2\xF1\xF4\xE5\xEC\xE9\xF2 \x96 \x80"s, "Άρτεμις – €", nullptr},
    {"windows-1254",
     "\x93"
     "Do\xF0ru\x94 \x96 \xDDstanbul \xFE \x80"s,
     "“Doğru” – İstanbul ş €", nullptr},
    {"windows-1255", "\xF9\xEC\xE5\xED \xA4 \x80"s, "שלום ₪ €", nullptr},
    {"windows-1256", "\x90\x8D\x81\x8E \xE3\xD1\xCD\xC8\xC7 \x80"s, "گچپژ مرحبا €", nullptr},
    {"windows-1257", "\x84\xC0\xFEuol\xEBlis\x93 \x96 \x80"s, "„Ąžuolėlis“ – €", nullptr},
    // A letter and a combining mark stay two characters.
    {"windows-1258", "\xD0\xE3 \xF5\xFD a\xEC\xFE"s, "Đă ơư a\xCC\x81₫", nullptr},
    {"x-mac-cyrillic", "\x91\xFA\xE5\xF8\xFC \xE5\xF9\xDE \xA2 \xFF"s, "Съешь ещё Ґ €", nullptr},
    // The web reads GBK with the gb18030 decoder.
    {"GBK",
     "\xD6\xD0\xCE\xC4\xA3\xBA\xD6\xEC\xE9"
     "F\xBB\xF9 \x80"s,
     "中文：朱镕基 €", "gb18030"},
    {"gb18030",
     "\xD6\xD0\xCE\xC4 \x94"
     "9\xFC"
     "6"s,
     "中文 😀", "GBK"},
    {"Big5",
     "\xC1"
     "c\xC5\xE9\xA4\xA4\xA4\xE5 \x92]\x9D\xF7"s,
     "繁體中文 哋咗", nullptr},
    {"EUC-JP", "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8 \x8E\xB1 \xAD\xA1"s,
     "日本語のテキスト ｱ ①", nullptr},
    {"ISO-2022-JP", "\x1B$BF|K\\8l$N%F%-%9%H\x1B(B"s, "日本語のテキスト", nullptr},
    {"Shift_JIS",
     "\x93\xFA\x96{\x8C\xEA\x82\xCC\x83"
     "e\x83L\x83X\x83g \xB1 \x87@"s,
     "日本語のテキスト ｱ ①", nullptr},
    {"EUC-KR",
     "\xC7\xD1\xB1\xB9\xBE\xEE \xC5\xD8\xBD\xBA\xC6\xAE \x81"
     "A"s,
     "한국어 텍스트 갂", nullptr},
    {"UTF-16BE", "\x00\xE9 \xAC\xD8=\xDE\x00"s, "é€😀", nullptr},
    {"UTF-16LE", "\xE9\x00\xAC =\xD8\x00\xDE"s, "é€😀", nullptr},
    {"x-user-defined", "a\x80\xFF"s, "a\xEF\x9E\x80\xEF\x9F\xBF", nullptr},
    // The encodings the web replaces, read here in their own right.
    {"ISO-2022-KR",
     "\x1B$)C\x0EGQ19>n\x0F \x0E"
     "EX=:F.\x0F"s,
     "한국어 텍스트", nullptr},
    // ISO-2022-CN-EXT adds the planes of CNS 11643 beyond the second.
    {"ISO-2022-CN",
     "\x1B$)A\x0EVPND\x0F \x0E"
     "71\x0F\x1B$)G\x0E|U\x0F"s,
     "中文 繁體", "ISO-2022-CN-EXT"},
    {"ISO-2022-CN-EXT", "\x1B$)A\x0EVPND\x0F \x1B$+I\x1BO!0\x0F"s, "中文 乆", nullptr},
    // The program's own few.
    {"UTF-32LE", "\xE9\x00\x00\x00\x00\xF6\x01\x00"s, "é😀", nullptr},
    {"UTF-32BE", "\x00\x00\x00\xE9\x00\x01\xF6\x00"s, "é😀", nullptr},
    {"UTF-7", "+AOkgrA 1+-1"s, "é€ 1+1", nullptr},
    {"IBM852", "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4"s, "Zażółć gęślą jaźń", nullptr},
    {"EUC-TW", "\xC4\xE3\xC5\xC6 \xF4\xED\xFC\xD5"s, "中文 繁體", nullptr},
};

const Sample* SampleOf(const std::string& encoding)
{
    for (const Sample& sample : kSamples)
        if (encoding == sample.encoding)
            return &sample;
    return nullptr;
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

// Every label of the web's table names the standard's encoding, and the
// program's table holds no label the standard gives another.
TEST(WebEncodings, EveryLabelAsTheWebStandardNamesIt)
{
    const std::map<std::string, std::string> standard = StandardLabels();
    ASSERT_EQ(228u, standard.size());

    // Where the program reads a label otherwise, on purpose: the web shows
    // pages in these as one U+FFFD (its "replacement" encoding); they are
    // read in their own encoding here, or left to detection where the
    // system has no converter (hz-gb-2312) or the label names no encoding
    // of its own (replacement).
    const std::map<std::string, const char*> deliberate = {
        {"csiso2022kr", "ISO-2022-KR"}, {"iso-2022-kr", "ISO-2022-KR"},
        {"iso-2022-cn", "ISO-2022-CN"}, {"iso-2022-cn-ext", "ISO-2022-CN-EXT"},
        {"hz-gb-2312", nullptr},        {"replacement", nullptr},
    };
    // The names servers and detectors use beyond the web's labels.
    const std::map<std::string, const char*> own = {
        {"uhc", "EUC-KR"},  {"cp949", "EUC-KR"},  {"cp932", "Shift_JIS"},   {"cp950", "Big5"},
        {"euc-cn", "GBK"},  {"euc-tw", "EUC-TW"}, {"utf-32le", "UTF-32LE"}, {"utf-32be", "UTF-32BE"},
        {"utf-7", "UTF-7"}, {"ibm852", "IBM852"}, {"cp852", "IBM852"},
    };

    for (const auto& [label, name] : standard)
    {
        const WebEncoding* web = WebEncodings::ForLabel(label);
        const auto exception = deliberate.find(label);
        if (exception != deliberate.end())
        {
            EXPECT_EQ(std::string(exception->second ? exception->second : "(none)"),
                      web != nullptr ? web->name : "(none)")
                << label;
            continue;
        }
        ASSERT_NE(nullptr, web) << label;
        EXPECT_EQ(name, web->name) << label;
    }

    for (size_t i = 0; i < WebEncodings::LabelCount(); ++i)
    {
        const std::string label = WebEncodings::LabelAt(i);
        if (standard.count(label) > 0)
            continue;
        const auto found = own.find(label);
        ASSERT_NE(own.end(), found) << label << " is neither the web's label nor one of the program's own";
        const WebEncoding* web = WebEncodings::ForLabel(label);
        ASSERT_NE(nullptr, web) << label;
        EXPECT_STREQ(found->second, web->name) << label;
    }
}

// Each encoding reads its sample as its text and no other encoding does
// (but one that reads it alike by design), so an encoding read through
// another's converter, or a label read as another encoding, shows.
TEST(WebEncodings, EachEncodingReadsItsOwnCharacters)
{
    for (const Sample& sample : kSamples)
    {
        EXPECT_EQ(sample.text, Decoded(sample.encoding, sample.bytes)) << sample.encoding;
        for (const Sample& other : kSamples)
        {
            if (&other == &sample || (sample.alike != nullptr && std::string(sample.alike) == other.encoding))
                continue;
            EXPECT_NE(sample.text, Decoded(other.encoding, sample.bytes))
                << sample.encoding << "'s sample reads the same in " << other.encoding;
        }
    }

    // Every encoding a label names has a sample, and through every label of
    // the web's table the sample of the encoding the standard names reads
    // as its text.
    std::set<std::string> encodings;
    for (size_t i = 0; i < WebEncodings::LabelCount(); ++i)
    {
        const WebEncoding* web = WebEncodings::ForLabel(WebEncodings::LabelAt(i));
        ASSERT_NE(nullptr, web) << WebEncodings::LabelAt(i);
        encodings.insert(web->name);
    }
    for (const std::string& encoding : encodings)
        EXPECT_NE(nullptr, SampleOf(encoding)) << encoding << " has no sample";
    for (const auto& [label, name] : StandardLabels())
    {
        const Sample* sample = SampleOf(name);
        const WebEncoding* web = WebEncodings::ForLabel(label);
        if (sample == nullptr || web == nullptr)
            continue; // the replacement labels, compared by name above
        EXPECT_EQ(sample->text, Decoded(*web, sample->bytes)) << label << " (" << name << ")";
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
