// The real detector on real texts: prose in ten charsets (made with iconv
// from tests/data/encodings/prose), binary files, broken UTF-8, and the
// server's charset as a hint.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <wx/strconv.h>

#include "EncodingDet.h"
#include "TempDir.h"
#include "UchardetDetector.h"
#include "TestText.h"
#include "NetTestSupport.h"

namespace
{

wxString Prose(const char* language)
{
    return wxString::FromUTF8(EncodingFixture((std::string("prose/") + language + ".txt").c_str()));
}

struct Converted
{
    wxString text;
    int flags = 0;
    bool binary = false;
    wxString log;
};

Converted Convert(const EncodingDet& converter, const std::string& bytes, const std::string& charset = "")
{
    Converted result;
    result.text = converter.Convert(bytes.data(), bytes.size(), "http://127.0.0.1/", charset, result.flags,
                                    result.binary, result.log);
    return result;
}

std::string EncodeAs(const wxString& text, const char* charset)
{
    wxCSConv conv(charset);
    size_t length = 0;
    const wxCharBuffer buffer = conv.cWC2MB(text.wc_str(), text.length(), &length);
    return std::string(buffer.data(), length);
}

// The first paragraph of a prose fixture (one line).
wxString FirstParagraph(const char* language)
{
    return Prose(language).BeforeFirst('\n');
}

// A page with a word in its title count times, its one letter beyond ASCII
// a byte the page's encoding cannot decode (é in Latin-1), ahead of a
// paragraph of text. The byte stands before a space, so it is one
// undecodable sequence whatever a decoder skips after a byte it refuses.
std::string PageWithStrayBytes(const std::string& paragraph, int count, const std::string& stray = "\xE9")
{
    std::string title;
    for (int i = 0; i < count; ++i)
        title += "Caf" + stray + " ";
    return "<html><head><title>" + title + "au lait</title></head>\n<body><p>" + paragraph +
           "</p></body></html>\n";
}

// A few undecodable sequences are one, and one more for every 32
// characters beyond ASCII: the edge on either side of 64 characters.
struct FewStrayBytes
{
    size_t characters; // beyond ASCII
    int strays;
    bool few;
};
const FewStrayBytes kFewStrayBytes[] = {
    {63, 2, true},
    {63, 3, false},
    {64, 3, true},
    {64, 4, false},
};

struct RealText
{
    const char* file;
    const char* language;
    int flags;           // 0: the byte-order mark decided
    const char* logName; // the detector's answer as logged
};

const RealText kRealTexts[] = {
    {"fr.utf-8.txt", "fr", 4, "UTF-8"},
    {"de.utf-16.txt", "de", 0, nullptr},
    {"es.windows-1252.txt", "es", 4, "windows-1252"},
    {"pl.iso-8859-2.txt", "pl", 4, "ISO-8859-2"},
    {"ru.windows-1251.txt", "ru", 4, "windows-1251"},
    {"ru.koi8-r.txt", "ru", 4, "KOI8-R"},
    {"ja.shift_jis.txt", "ja", 4, "Shift_JIS"},
    {"ko.euc-kr.txt", "ko", 4, "EUC-KR"},
    {"zh-tw.big5.txt", "zh-tw", 4, "Big5"},
    // GB18030 has no character set in the table: converted by uchardet's name.
    {"zh-cn.gb18030.txt", "zh-cn", 4, "GB18030"},
};
} // namespace

TEST(UchardetDetector, RealTextsInTenCharsets)
{
    EncodingDet converter;
    for (const RealText& c : kRealTexts)
    {
        const Converted result = Convert(converter, EncodingFixture(c.file));
        EXPECT_EQ(Utf8(Prose(c.language)), Utf8(result.text)) << c.file;
        EXPECT_EQ(c.flags, result.flags) << c.file;
        EXPECT_FALSE(result.binary) << c.file;
        if (c.logName != nullptr)
        {
            EXPECT_TRUE(result.log.StartsWith(wxString::Format("Encoding detected: '%s' (", c.logName)))
                << c.file << ": " << result.log;
        }
    }
}

TEST(UchardetDetector, BinaryFiles)
{
    EncodingDet converter;
    for (const char* file : {"gradient.png", "de.txt.gz"})
    {
        const Converted result = Convert(converter, EncodingFixture(file));
        EXPECT_TRUE(result.binary) << file;
        EXPECT_TRUE(result.text.empty()) << file;
        EXPECT_EQ(12, result.flags) << file;
        EXPECT_EQ("Encoding detected: 'Binary' (=61), reliable=yes.", result.log) << file;
        // A charset in the header does not make an image text.
        EXPECT_TRUE(Convert(converter, EncodingFixture(file), "iso-8859-1").binary) << file;
    }
}

TEST(UchardetDetector, BrokenUtf8StaysText)
{
    EncodingDet converter;
    const Converted result = Convert(converter, EncodingFixture("invalid-utf-8.txt"));
    EXPECT_FALSE(result.binary);
    EXPECT_TRUE(result.text.StartsWith("Le march")) << Utf8(result.text.Left(40));
    EXPECT_TRUE(result.text.Contains("vers la rivi")) << Utf8(result.text.Right(40));
    EXPECT_EQ(4, result.flags & 4);
    EXPECT_EQ(0, result.flags & 256);
}

TEST(UchardetDetector, ServerCharsetWhenTheBytesAgree)
{
    const UchardetDetector detector;
    const std::string polish = EncodingFixture("pl.iso-8859-2.txt");
    const std::string french = EncodingFixture("fr.utf-8.txt");
    const std::string russian = EncodingFixture("ru.windows-1251.txt");
    const std::string japanese = EncodingFixture("ja.shift_jis.txt");
    const std::string utf16 = EncodeAs(Prose("de"), "UTF-16LE"); // no mark, does not start with '<'
    const struct
    {
        const char* quirk;
        const std::string& bytes;
        const char* header;
        int encoding;
        const char* charset;
    } cases[] = {
        {"label agrees", polish, "iso-8859-2", ENC_ISO_8859_2, "iso-8859-2"},
        {"label in quotes and capitals", polish, "\"ISO-8859-2\"", ENC_ISO_8859_2, "iso-8859-2"},
        {"multi-byte label agrees", japanese, "shift_jis", ENC_SHIFT_JIS, "shift_jis"},
        {"legacy label on a UTF-8 page", french, "iso-8859-1", ENC_UTF8, "UTF-8"},
        {"UTF-8 label on bytes that are not", russian, "utf-8", ENC_CP1251, "WINDOWS-1251"},
        {"label the system does not know", russian, "x-no-such-charset", ENC_CP1251, "WINDOWS-1251"},
        {"label whose decoding fails", russian, "shift_jis", ENC_CP1251, "WINDOWS-1251"},
        {"UTF-16 text has zero bytes but is no binary", utf16, "utf-16le", ENC_UTF16LE, "utf-16le"},
        {"ASCII label on 7-bit text, read as windows-1252", std::string("plain"), "us-ascii", ENC_CP1252,
         "windows-1252"},
    };
    for (const auto& c : cases)
    {
        const EncodingAnswer answer = detector.Detect(c.bytes.data(), c.bytes.size(), "", c.header);
        EXPECT_EQ(c.encoding, answer.encoding) << c.quirk;
        EXPECT_EQ(c.charset, answer.charset) << c.quirk;
        EXPECT_TRUE(answer.reliable) << c.quirk;
    }

    // Without a label, UTF-16 without a mark counts as binary.
    EXPECT_EQ(ENC_BINARY, detector.Detect(utf16.data(), utf16.size(), "", "").encoding);
    // And the conversion takes the server's UTF-16.
    EncodingDet converter;
    EXPECT_EQ(Utf8(Prose("de")), Utf8(Convert(converter, utf16, "utf-16le").text));
}

TEST(UchardetDetector, NoAnswerIsUnreliable)
{
    const UchardetDetector detector;
    // Bytes that no charset explains well enough for uchardet.
    const std::string bytes = "\x80\x81";
    const EncodingAnswer answer = detector.Detect(bytes.data(), bytes.size(), "", "");
    if (answer.charset.empty())
    {
        EXPECT_EQ(ENC_UNKNOWN, answer.encoding);
        EXPECT_FALSE(answer.reliable);
    }
    else
    {
        EXPECT_TRUE(answer.reliable);
    }
}

TEST(UchardetDetector, LooksBinaryTable)
{
    const std::string text(1000, 'a');
    std::string controls = text;
    for (size_t i = 0; i < 101; ++i)
        controls[i * 9] = '\x01'; // a little over a tenth
    std::string fewControls = text;
    for (size_t i = 0; i < 90; ++i)
        fewControls[i * 9] = '\x01';
    std::string strayZero = "<html><body>" + std::string(2000, 'p') + "</body></html>";
    strayZero[700] = '\0';
    std::string manyZeros(4000, 'a');
    for (size_t i = 0; i < 3; ++i)
        manyZeros[i * 1000 + 10] = '\0';
    std::string lateZero(UchardetDetector::kBinaryCheckBytes + 10, 'a');
    lateZero[UchardetDetector::kBinaryCheckBytes + 5] = '\0';
    const struct
    {
        const char* quirk;
        std::string bytes;
        bool binary;
    } cases[] = {
        {"text", "Hello\tworld\r\n\f\v", false},
        {"a zero byte in a few bytes", std::string("text\0text", 9), true},
        {"a stray zero byte in a page", strayZero, false},
        {"zero bytes throughout", manyZeros, true},
        {"over a tenth control bytes", controls, true},
        {"under a tenth control bytes", fewControls, false},
        {"ISO-2022 escapes are text", EncodeAs(Prose("ja"), "ISO-2022-JP"), false},
        {"zero byte after the checked head", lateZero, false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.binary, UchardetDetector::LooksBinary(c.bytes.data(), c.bytes.size())) << c.quirk;
}

// A charset named by the page itself is honoured before guessing, read as
// browsers read it; the server's charset comes first.
TEST(UchardetDetector, CharsetOfThePageBeforeGuessing)
{
    const UchardetDetector detector;
    const std::string polish = EncodeAs(wxString::FromUTF8("Zażółć gęślą jaźń"), "ISO-8859-2");
    const std::string koi8 = EncodingFixture("ru.koi8-r.txt");
    const std::string padding(UchardetDetector::kMetaScanBytes, ' ');
    const std::string utf16 =
        EncodeAs("\n<html><head><meta charset=\"utf-16\"></head><body>" + Prose("de"), "UTF-16LE");
    const struct
    {
        const char* quirk;
        std::string bytes;
        const char* header;
        const char* charset; // nullptr: not the page's word
    } cases[] = {
        {"meta charset", "<html><head><meta charset=\"ISO-8859-2\"></head><p>" + polish, "", "iso-8859-2"},
        {"unquoted, self-closing", "<META CHARSET=iso-8859-2 />" + polish, "", "iso-8859-2"},
        {"http-equiv content type",
         "<meta content='text/html; charset=KOI8-R' http-equiv='Content-Type'>\n" + koi8, "", "koi8-r"},
        {"the server's charset first", "<meta charset=\"iso-8859-2\">" + koi8, "koi8-r", "koi8-r"},
        {"a tag inside a comment", "<!-- <meta charset=\"iso-8859-2\"> -->" + polish, "", nullptr},
        // Read wherever it stands before the body, as a browser's parser meets it.
        {"a tag after a long head", padding + "<meta charset=\"iso-8859-2\">" + polish, "", "iso-8859-2"},
        {"a tag after a script that holds one",
         "<head><script>var s = '<meta charset=\"koi8-r\">';</script><meta charset=\"iso-8859-2\"></head>" +
             polish,
         "", "iso-8859-2"},
        {"a tag after a style, a title and a link",
         "<html><head><style>p > b { color: red }</style><title>a <meta> tag</title><link rel=icon href=x>"
         "<meta charset=\"iso-8859-2\">" +
             polish,
         "", "iso-8859-2"},
        // In the first 1 KB wherever it stands, as a browser's prescan finds it.
        {"a tag in the body", "<html><head></head><body><meta charset=\"iso-8859-2\">" + polish, "",
         "iso-8859-2"},
        {"a tag after the body began without a <body>", "<p>" + polish + "</p><meta charset=\"iso-8859-2\">",
         "", "iso-8859-2"},
        {"a tag after a server's warning",
         "<br />\n<b>Warning</b>:  Undefined variable $x in /srv/www/index.php on line 3<br />\n<html><head>"
         "<meta charset=\"iso-8859-2\">" +
             polish,
         "", "iso-8859-2"},
        {"the first of two tags", "<p>x</p><meta charset=\"iso-8859-2\"><meta charset=\"koi8-r\">" + polish,
         "", "iso-8859-2"},
        // Beyond it, only in the head.
        {"a tag in the body beyond the first 1 KB",
         "<html><head></head><body><p>" + padding + "</p><meta charset=\"iso-8859-2\">" + polish, "",
         nullptr},
        {"a tag in a script that never ends", "<script><meta charset=\"iso-8859-2\">" + polish, "", nullptr},
        // An XML declaration names the charset of a feed served without one.
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><rss><title>" + polish, "",
         "iso-8859-2"},
        {"XML declaration in single quotes after a newline",
         "\n<?xml version='1.0' encoding='iso-8859-2' standalone='yes'?><feed>" + polish, "", "iso-8859-2"},
        {"the server's charset before the XML declaration",
         "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><rss>" + koi8, "koi8-r", "koi8-r"},
        // In an HTML page its meta decides, as in a browser; in an XML document its declaration.
        {"XML declaration before a meta",
         "<?xml version=\"1.0\" encoding=\"koi8-r\"?><html><meta charset=\"iso-8859-2\">" + polish, "",
         "iso-8859-2"},
        {"XML declaration before a doctype and a meta",
         "<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n<!-- page -->\n<!DOCTYPE html PUBLIC \"-//W3C//DTD "
         "XHTML "
         "1.0 Strict//EN\">\n<html><head><meta charset=\"iso-8859-2\">" +
             polish,
         "", "iso-8859-2"},
        {"XML declaration of a feed that quotes a meta",
         "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><rss><item><description><![CDATA[<p>x</p><meta "
         "charset=\"koi8-r\">]]></description><title>" +
             polish,
         "", "iso-8859-2"},
        {"XML declaration without an encoding", "<?xml version=\"1.0\"?><rss><title>" + polish, "", nullptr},
        {"XML declaration naming UTF-16 in 8 bits",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>caf\xC3\xA9</a>", "", "utf-8"},
        {"UTF-16 named in 8 bits means UTF-8", "<meta charset=\"utf-16\">caf\xC3\xA9", "", "utf-8"},
        {"16-bit page without a mark", utf16, "", "utf-16le"},
    };
    for (const auto& c : cases)
    {
        const EncodingAnswer answer = detector.Detect(c.bytes.data(), c.bytes.size(), "", c.header);
        if (c.charset != nullptr)
        {
            EXPECT_EQ(c.charset, answer.charset) << c.quirk;
            EXPECT_TRUE(answer.declared) << c.quirk;
        }
        else
        {
            EXPECT_FALSE(answer.declared) << c.quirk;
        }
    }

    EncodingDet converter;
    const Converted page = Convert(converter, cases[0].bytes);
    EXPECT_TRUE(page.text.EndsWith(wxString::FromUTF8("Zażółć gęślą jaźń"))) << Utf8(page.text);
    EXPECT_TRUE(Convert(converter, utf16).text.EndsWith(Prose("de")));
}

// A page declared UTF-8 keeps its few broken bytes as U+FFFD; a label that the
// bytes plainly contradict is still overruled.
TEST(UchardetDetector, DeclaredUtf8WithBrokenBytes)
{
    const std::string french = EncodingFixture("fr.utf-8.txt");
    // A Latin-1 letter, a sequence cut short and a stray continuation byte.
    const std::string broken =
        french.substr(0, 40) + "\xE9" + french.substr(40, 160) + "\xE2\x82 " + french.substr(200) + "\x80";
    const wxString replaced = wxString::FromUTF8(french.substr(0, 40)) + wxUniChar(0xFFFD) +
                              wxString::FromUTF8(french.substr(40, 160)) + wxUniChar(0xFFFD) + " " +
                              wxString::FromUTF8(french.substr(200)) + wxUniChar(0xFFFD);

    EncodingDet converter;
    for (const auto& [bytes, header] :
         {std::pair<std::string, std::string>{broken, "utf-8"}, {"<meta charset=\"UTF-8\">" + broken, ""}})
    {
        const Converted result = Convert(converter, bytes, header);
        EXPECT_EQ(4, result.flags) << header;
        EXPECT_TRUE(result.text.EndsWith(replaced)) << Utf8(result.text.Left(80));
        EXPECT_TRUE(result.log.StartsWith("Encoding detected: 'UTF-8'")) << result.log;
    }
    EXPECT_TRUE(Convert(converter, EncodingFixture("ru.windows-1251.txt"), "utf-8")
                    .log.StartsWith("Encoding detected: 'windows-1251'"));
}

// A UTF-8 label holds for bytes with a single well-formed multi-byte
// sequence among any number of broken ones (a few letters beyond ASCII and
// a stray Latin-1 byte or two); bytes without one go to the detector.
TEST(UchardetDetector, DeclaredUtf8HoldsForBytesThatHoldUtf8)
{
    const UchardetDetector detector;
    const struct
    {
        const char* quirk;
        std::string bytes;
        bool holds;
    } cases[] = {
        {"one sequence, one stray byte", "Welcome \xC2\xA9 to our shop caf\xE9", true},
        {"one sequence, five stray bytes", "\xE2\x80\x93 caf\xE9 na\xEFve \xE0 \xFC \xDF.", true},
        {"a stray byte before the sequence", "caf\xE9 \xE2\x82\xAC 5", true},
        {"stray bytes alone", "caf\xE9 na\xEFve", false},
        {"a sequence cut short is no sequence", "caf\xE9 \xE2\x82", false},
    };
    for (const auto& c : cases)
    {
        for (const auto& [page, header] : {std::pair<std::string, const char*>{c.bytes, "utf-8"},
                                           {"<meta charset=\"utf-8\"><p>" + c.bytes, ""}})
        {
            const EncodingAnswer answer = detector.Detect(page.data(), page.size(), "", header);
            EXPECT_EQ(c.holds, answer.declared)
                << c.quirk << ", header '" << header << "': " << answer.charset;
            if (c.holds)
            {
                EXPECT_EQ(ENC_UTF8, answer.encoding) << c.quirk;
            }
        }
    }
}

// Well-formed UTF-8 with multi-byte sequences is UTF-8, whatever uchardet
// would guess (windows-1258, ISO-8859-16 and windows-1250 for these).
TEST(UchardetDetector, WellFormedUtf8WithoutALabelIsUtf8)
{
    const UchardetDetector detector;
    EncodingDet converter;
    const struct
    {
        const char* file;
        const char* fragment; // UTF-8
    } cases[] = {
        {"iso_3166-1.json", "\"name\": \"Åland Islands\""},
        {"package.json", "\"author\": \"Lesiński <l@example.org>\""},
        {"utf-8-unlabelled.html", "I didn’t know that."},
    };
    for (const auto& c : cases)
    {
        const std::string bytes = EncodingFixture(c.file);
        const EncodingAnswer answer = detector.Detect(bytes.data(), bytes.size(), "", "");
        EXPECT_EQ(ENC_UTF8, answer.encoding) << c.file << ": " << answer.charset;
        EXPECT_TRUE(answer.reliable) << c.file;
        const Converted result = Convert(converter, bytes);
        EXPECT_EQ(bytes, Utf8(result.text)) << c.file;
        EXPECT_NE(std::string::npos, Utf8(result.text).find(c.fragment)) << c.file;
        EXPECT_EQ(4, result.flags) << c.file;
        EXPECT_TRUE(result.log.StartsWith("Encoding detected: 'UTF-8' (=22), reliable=yes.")) << result.log;
    }
}

// The labels ISO-8859-1, latin1 and us-ascii are read as windows-1252 and
// ISO-8859-9 as windows-1254, as browsers read them: bytes 0x80 to 0x9F are
// quotes, dashes and the euro sign, not invisible control characters.
TEST(UchardetDetector, LabelsReadAsBrowsersReadThem)
{
    const std::string latin1 = EncodingFixture("latin1-labelled.html");
    const std::string latin5 = EncodingFixture("latin5-labelled.html");
    const std::string unlabelled = latin1.substr(latin1.find("<body>"));
    const char* const offer = "<p id=\"offer\">“Sonderpreis” – 12 € für Café</p>";
    const struct
    {
        const char* quirk;
        std::string bytes;
        const char* header;
        const char* fragment; // UTF-8
        const char* logName;
    } cases[] = {
        {"meta iso-8859-1", latin1, "", offer, "windows-1252"},
        {"server ISO-8859-1", unlabelled, "ISO-8859-1", offer, "windows-1252"},
        {"server latin1", unlabelled, "latin1", offer, "windows-1252"},
        {"server us-ascii", unlabelled, "us-ascii", offer, "windows-1252"},
        {"meta iso-8859-9", latin5, "", "<p id=\"offer\">“Doğru” – 12 €</p>", "windows-1254"},
        // Bytes windows-1252 leaves undefined are the C1 controls of the same value, as in browsers.
        {"undefined byte", "caf\xE9 \x81 \x93ok\x94", "iso-8859-1", "café \xC2\x81 “ok”", "windows-1252"},
        // A UTF-8 page with a legacy label is still UTF-8.
        {"UTF-8 with a Latin-1 label", "caf\xC3\xA9 \xE2\x80\x93", "iso-8859-1", "café –", "UTF-8"},
    };
    EncodingDet converter;
    for (const auto& c : cases)
    {
        const Converted result = Convert(converter, c.bytes, c.header);
        EXPECT_NE(std::string::npos, Utf8(result.text).find(c.fragment))
            << c.quirk << ": " << Utf8(result.text);
        EXPECT_EQ(4, result.flags) << c.quirk;
        EXPECT_TRUE(result.log.StartsWith(wxString::Format("Encoding detected: '%s'", c.logName)))
            << c.quirk << ": " << result.log;
    }
}

// A stray byte ahead of a page's text makes uchardet give a multi-byte
// encoding up for good; asked again without it, it names the encoding. A
// few such bytes are passed over, as many as a declared label may hold.
TEST(UchardetDetector, StrayBytesBeforeTheTextHideNoMultiByteEncoding)
{
    const UchardetDetector detector;
    EncodingDet converter;
    const struct
    {
        const char* language;
        const char* charset; // to encode the text in
        int encoding;
        const char* name;
    } pages[] = {
        {"ja", "SHIFT_JIS", ENC_SHIFT_JIS, "Shift_JIS"},
        {"ja", "EUC-JP", ENC_EUC_JP, "EUC-JP"},
        // EUC-JP, tried first, reads Korean with as few undecodable bytes:
        // uchardet's word decides.
        {"ko", "EUC-KR", ENC_EUC_KR, "EUC-KR"},
        {"zh-tw", "BIG5", ENC_BIG5, "Big5"},
        {"zh-cn", "GB18030", ENC_GB18030, "gb18030"},
    };
    for (const auto& c : pages)
    {
        const wxString paragraph = FirstParagraph(c.language);
        const std::string page = PageWithStrayBytes(EncodeAs(paragraph, c.charset), 1);
        const EncodingAnswer answer = detector.Detect(page.data(), page.size(), "", "");
        EXPECT_EQ(c.encoding, answer.encoding) << c.charset << ": " << answer.charset;
        EXPECT_EQ(c.name, answer.charset) << c.charset;
        EXPECT_TRUE(answer.reliable) << c.charset;
        const std::string text = Utf8(Convert(converter, page).text);
        EXPECT_NE(std::string::npos, text.find("Caf\xEF\xBF\xBD au lait")) << c.charset << ": " << text;
        EXPECT_NE(std::string::npos, text.find("<p>" + Utf8(paragraph) + "</p>"))
            << c.charset << ": " << text;
    }

    for (const FewStrayBytes& c : kFewStrayBytes)
    {
        const std::string page =
            PageWithStrayBytes(EncodeAs(FirstParagraph("ja").Left(c.characters), "SHIFT_JIS"), c.strays);
        const EncodingAnswer answer = detector.Detect(page.data(), page.size(), "", "");
        EXPECT_EQ(c.few, answer.encoding == ENC_SHIFT_JIS)
            << c.strays << " stray bytes among " << c.characters << " characters: " << answer.charset;
    }
}

// A declared label holds when the bytes decode in it but for a few
// undecodable sequences: one, and one more for every 32 characters beyond
// ASCII. One more, and the bytes are judged without it.
TEST(UchardetDetector, DeclaredLabelHoldsWithAFewUndecodableSequences)
{
    const UchardetDetector detector;
    wxString greek;
    while (greek.length() < 64)
        greek += wxString::FromUTF8("αβγδεζηθικλμνξοπρστυφχψω");
    const struct
    {
        const char* label;
        wxString text;
        const char* stray; // a byte the label's encoding cannot decode before a space
    } encodings[] = {
        {"windows-1253", greek, "\xAA"},
        {"shift_jis", FirstParagraph("ja"), "\xE9"},
    };
    for (const auto& e : encodings)
    {
        for (const FewStrayBytes& c : kFewStrayBytes)
        {
            const std::string page =
                PageWithStrayBytes(EncodeAs(e.text.Left(c.characters), e.label), c.strays, e.stray);
            const EncodingAnswer answer = detector.Detect(page.data(), page.size(), "", e.label);
            EXPECT_EQ(c.few, answer.declared) << e.label << ", " << c.strays << " undecodable bytes among "
                                              << c.characters << " characters: " << answer.charset;
            if (c.few)
            {
                EXPECT_EQ(e.label, answer.charset) << e.label;
            }
        }
    }
}

TEST(UchardetDetector, LateNonAsciiTextIsSampled)
{
    // A long 7-bit head (scripts, styles) before the first Cyrillic letter.
    std::string page = "<html><head><style>\n";
    while (page.size() < 3 * UchardetDetector::kSampleBytes)
        page += "p { margin: 0; padding: 0; font-family: sans-serif; }\n";
    page += "</style></head><body>\n" + EncodingFixture("ru.windows-1251.txt") + "</body></html>\n";

    EncodingDet converter;
    const Converted result = Convert(converter, page);
    EXPECT_EQ(4, result.flags);
    EXPECT_TRUE(result.log.StartsWith("Encoding detected: 'windows-1251'")) << result.log;
    EXPECT_TRUE(result.text.Contains(Prose("ru")));
}

TEST(UchardetDetector, CharsetWithoutTableEntryByName)
{
    EncodingDet converter;
    const std::string bytes = EncodeAs(Prose("ja"), "ISO-2022-JP");
    const Converted result = Convert(converter, bytes);
    EXPECT_EQ(Utf8(Prose("ja")), Utf8(result.text));
    EXPECT_EQ(4, result.flags);
    EXPECT_TRUE(result.log.StartsWith("Encoding detected: 'ISO-2022-JP' (=12)")) << result.log;
}

TEST(UchardetDetector, ManyThreadsShareOneConverter)
{
    const EncodingDet converter;
    std::vector<std::string> inputs;
    std::vector<std::string> expected;
    for (const RealText& c : kRealTexts)
    {
        inputs.push_back(EncodingFixture(c.file));
        expected.push_back(Utf8(Prose(c.language)));
    }
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t)
    {
        threads.emplace_back(
            [&, t]()
            {
                for (int round = 0; round < 3; ++round)
                {
                    for (size_t i = 0; i < inputs.size(); ++i)
                    {
                        const size_t k = (i + t) % inputs.size();
                        int flags = 0;
                        bool binary = false;
                        wxString log;
                        const wxString text =
                            converter.Convert(inputs[k].data(), inputs[k].size(), "", "", flags, binary, log);
                        if (Utf8(text) != expected[k])
                            ++failures[t];
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int count : failures)
        EXPECT_EQ(0, count);
}
