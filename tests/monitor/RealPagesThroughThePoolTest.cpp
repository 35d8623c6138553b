// Real pages through the engine's whole road, as a user watching them meets
// them: downloaded by the pool from the loopback server, turned into text,
// selected by XPath or JSON and kept in the item's content file. Each case
// is a page that once read wrong: UTF-8 without a charset read as a legacy
// code page, a Latin-1 label on windows-1252 quotes, string functions that
// counted bytes, words that ran together, a custom element that made the
// whole page fail, a legacy encoding garbled whole.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "ConfigItem.h"
#include "EvaluationTestSupport.h"
#include "EventPump.h"
#include "LoopbackServer.h"
#include "SystemLocale.h"
#include "TempDir.h"
#include "TestLimits.h"
#include "TestText.h"
#include "ZVNEventBase.h"

namespace
{

std::string Fixture(const char* name)
{
    return ReadFileBytes(TestDataPath(name));
}

enum Selector
{
    XPATH_HTML,
    XPATH_XML,
    JSON_POINTER,
    WHOLE_TEXT // no filter: the content is the whole text
};

const char* const kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// A page served and checked, and the text its selection must read.
struct PageCase
{
    const char* quirk;
    std::string body;
    const char* type;
    Selector selector;
    const char* expression;
    std::string expected;         // UTF-8
    const char* logged = nullptr; // a line the check must log
};

class RealPagesThroughThePoolTest : public EvaluationTest
{
protected:
    // An item numbered n, listed, whose address the server answers with the
    // body; the selector picks its part by the expression.
    ConfigItem Serve(int n, const std::string& body, const std::string& type, Selector selector,
                     const std::string& expression)
    {
        const std::string path = "/page" + std::to_string(n);
        server.Script(path, ScriptedResponse::Text(body, type));
        ConfigItem item = MakeItem(n);
        item.address = server.WxUrl(path);
        if (selector == XPATH_HTML || selector == XPATH_XML)
        {
            item.xml_xpath = wxString::FromUTF8(expression.c_str());
            item.xml_xpath_html = selector == XPATH_HTML;
        }
        else if (selector == JSON_POINTER)
        {
            item.json_xpath = wxString::FromUTF8(expression.c_str());
            item.json_xpath_pointer = true;
        }
        return List(item);
    }

    // One check of the item through the pool; false when it did not end.
    bool Check(const ConfigItem& item)
    {
        Parent().Clear();
        if (!Manager().QueueJob(JOB_TYPE_CONTENT, Listed(item.guid)))
            return false;
        MonitoringManager::ThreadPair pair;
        if (!PumpUntil([&] { return Manager().FindIdleThreads(pair); }, kEffectMs))
            return false;
        if (!Manager().RunJob(pair.first, pair.second))
            return false;
        return PumpUntil([&] { return !Parent().OfType(zvnEVT_JOBS_DONE).empty(); }, HangMs(1500));
    }

    // The case served as item n and checked once.
    void ExpectRead(const PageCase& c, int n)
    {
        const ConfigItem item = Serve(n, c.body, c.type, c.selector, c.expression);
        Log().Clear();
        ASSERT_TRUE(Check(item)) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result) << c.quirk;
        EXPECT_EQ(c.expected, ReadPage(item.guid + ".new")) << c.quirk;
        if (c.logged != nullptr)
            EXPECT_TRUE(Log().Contains(c.logged)) << c.quirk;
    }

    LoopbackServer server;
};

} // namespace

TEST_F(RealPagesThroughThePoolTest, SelectedTextReadsAsTheBrowserShowsIt)
{
    const PageCase cases[] = {
        // Well-formed UTF-8 without a charset, which the detector took for a legacy code page.
        {"JSON without a charset (iso-codes)", Fixture("encodings/iso_3166-1.json"), "application/json",
         JSON_POINTER, "/3166-1/1/name", "Åland Islands"},
        {"a small package.json", Fixture("encodings/package.json"), "application/json", JSON_POINTER,
         "/author", "Lesiński <l@example.org>"},
        {"an HTML page without a charset", Fixture("encodings/utf-8-unlabelled.html"), "text/html",
         XPATH_HTML, "//p[@id='note']", "I didn’t know that."},
        // Labels that browsers read as windows-1252 and windows-1254.
        {"ISO-8859-1 named by the page", Fixture("encodings/latin1-labelled.html"), "text/html", XPATH_HTML,
         "//p[@id='offer']", "“Sonderpreis” – 12 € für Café"},
        {"ISO-8859-1 named by the server", Fixture("encodings/latin1-labelled.html"),
         "text/html; charset=ISO-8859-1", XPATH_HTML, "//p[@id='offer']", "“Sonderpreis” – 12 € für Café"},
        {"us-ascii named by the server", Fixture("encodings/latin1-labelled.html"),
         "text/html; charset=us-ascii", XPATH_HTML, "//p[@id='offer']", "“Sonderpreis” – 12 € für Café"},
        {"ISO-8859-9 named by the page", Fixture("encodings/latin5-labelled.html"), "text/html", XPATH_HTML,
         "//p[@id='offer']", "“Doğru” – 12 €"},
        // String functions count characters.
        {"substring of a title", Fixture("xpath/characters.html"), "text/html; charset=utf-8", XPATH_HTML,
         "substring(//title, 1, 3)", "Grö"},
        {"string-length of a title", Fixture("xpath/characters.html"), "text/html; charset=utf-8", XPATH_HTML,
         "string-length(//title)", "17"},
        // Words stay apart where the page has space between elements, none come in where it has none.
        {"space between inline elements", Fixture("xpath/spacing.html"), "text/html; charset=utf-8",
         XPATH_HTML, "//p[@id='greeting']", "Hello World"},
        // (The item's white-space option takes the indentation of the second line.)
        {"a highlighted code block", Fixture("xpath/spacing.html"), "text/html; charset=utf-8", XPATH_HTML,
         "//pre", "for fd in range(fd_low, fd_high):\npass"},
        // A custom element no longer makes the page fail.
        {"custom element", Fixture("xpath/custom-element.html"), "text/html; charset=utf-8", XPATH_HTML,
         "//div[@class='commit']", "mira committed today"},
        // An element HTML does not have no longer makes the page fail either.
        {"unknown element", Fixture("xpath/stray-element.html"), "text/html; charset=utf-8", XPATH_HTML,
         "//p[@id='value']", "Version 4.2"},
        {"an office export's <o:p>", Fixture("xpath/office-export.html"), "text/html", XPATH_HTML,
         "//p[@id='umbrella']", "129,00\xc2\xa0€"},
        // A NUL reference no longer cuts the page short.
        {"&#0; in a page", "<p id=a>x&#0;y</p><p id=b>z</p>", "text/html; charset=utf-8", XPATH_HTML,
         "//p[@id='b']", "z"},
        // Pages in legacy encodings that came out garbled whole: a stray
        // byte, a Hong Kong character in Big5, a charset named late in the
        // head or only by an XML declaration, a label the web reads as a
        // larger encoding. A stray byte gives one U+FFFD where it stands, the
        // rest of the page right.
        {"stray byte in Shift_JIS: its paragraph", Fixture("encodings/stray-byte.shift_jis.html"),
         "text/html", XPATH_HTML, "//p[@id='stray']", "Caf\xEF\xBF\xBD au lait"},
        {"stray byte in Shift_JIS: the next paragraph", Fixture("encodings/stray-byte.shift_jis.html"),
         "text/html", XPATH_HTML, "substring(//p[@id='last'], 1, 12)", "春になると、町の裏山は桜"},
        {"stray byte in EUC-KR", Fixture("encodings/stray-byte.euc-kr.html"), "text/html; charset=euc-kr",
         XPATH_HTML, "substring(//p[@id='last'], 1, 10)", "시장 골목 끝에는 "},
        {"stray byte in unlabelled UTF-8", Fixture("encodings/stray-byte.utf-8.html"), "text/html",
         XPATH_HTML, "substring(//p[@id='first'], 1, 16)", "Le marché couver"},
        {"Hong Kong characters in Big5", Fixture("encodings/hong-kong.big5.html"), "text/html", XPATH_HTML,
         "//p[@id='hk']", "佢哋都食咗飯"},
        {"meta after a long script", Fixture("encodings/late-meta.iso-8859-2.html"), "text/html", XPATH_HTML,
         "//p[@id='text']", "Zażółć gęślą jaźń"},
        {"XML declaration of a feed", Fixture("encodings/declared.iso-8859-2.xml"), "application/rss+xml",
         XPATH_XML, "//item/title", "Zażółć gęślą jaźń"},
        // In an HTML page its meta decides, not an XML declaration before it;
        // a meta in the first 1 KB counts wherever it stands.
        {"XML declaration before a meta", Fixture("encodings/xml-declaration.windows-1251.html"), "text/html",
         XPATH_HTML, "//p[@id='text']", "Съешь же ещё этих мягких французских булок"},
        {"meta after a server's warning", Fixture("encodings/server-warning.iso-8859-2.html"), "text/html",
         XPATH_HTML, "//p[@id='text']", "Zażółć gęślą jaźń"},
        {"meta in the body", Fixture("encodings/meta-in-body.iso-8859-2.html"), "text/html", XPATH_HTML,
         "//p[@id='text']", "Zażółć gęślą jaźń"},
        // A stray byte before a multi-byte character costs that byte alone.
        {"stray 0xA0 in EUC-JP", Fixture("encodings/stray-byte-before-kanji.euc-jp.html"), "text/html",
         XPATH_HTML, "//p[@id='stray1']", "今日はいい天気です。\xEF\xBF\xBD日本語のテキスト"},
        {"stray 0xFF in EUC-JP", Fixture("encodings/stray-byte-before-kanji.euc-jp.html"), "text/html",
         XPATH_HTML, "//p[@id='stray2']", "今日はいい天気です。\xEF\xBF\xBD日本語のテキスト"},
        {"stray 0x80 in EUC-JP", Fixture("encodings/stray-byte-before-kanji.euc-jp.html"), "text/html",
         XPATH_HTML, "//p[@id='stray3']", "今日はいい天気です。\xEF\xBF\xBD日本語のテキスト"},
        {"stray 0xFF in GBK", Fixture("encodings/stray-byte-before-hanzi.gbk.html"), "text/html", XPATH_HTML,
         "//p[@id='stray1']", "今天天气很好。\xEF\xBF\xBD中文的文字"},
        {"stray 0xFF in gb18030", Fixture("encodings/stray-byte-before-hanzi.gb18030.html"), "text/html",
         XPATH_HTML, "//p[@id='stray1']", "今天天气很好。\xEF\xBF\xBD中文的文字"},
        // HTML5's named references on a page HTML Tidy refuses.
        {"HTML5 references in the text", Fixture("xpath/html5-references.html"), "text/html; charset=utf-8",
         XPATH_HTML, "//p[@id='refs']",
         "✓ done. ☆½ a\xE2\x80\x89"
         "b fjord\nend"},
        {"an HTML5 reference in an attribute", Fixture("xpath/html5-references.html"),
         "text/html; charset=utf-8", XPATH_HTML, "//p[@id='refs']/@title", "✓ done"},
        {"HTML 4 references beside them", Fixture("xpath/html5-references.html"), "text/html; charset=utf-8",
         XPATH_HTML, "//p[@id='plain']", "© & <>"},
        // Office software's conditional sections.
        {"conditional sections", Fixture("xpath/conditional-comments.html"), "text/html", XPATH_HTML,
         "//p[@id='second']",
         "2.\xC2\xA0"
         "Budget"},
        {"ks_c_5601-1987 label", Encoded("<html><body><p id=\"v\">안녕하세요</p></body></html>", "CP949"),
         "text/html; charset=ks_c_5601-1987", XPATH_HTML, "//p[@id='v']", "안녕하세요"},
    };
    int n = 100;
    for (const auto& c : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectRead(c, ++n));
}

// A page declared UTF-8, by the server, its meta, an XML declaration or a
// byte-order mark, is read as UTF-8 however few of its letters lie beyond
// ASCII: each stray byte is one U+FFFD where it stands, as a browser shows
// it, and the log names the encoding the text was read in. Such pages were
// read whole as Latin-1 ("Â©", "â" and two control characters for "–",
// "ï»¿" for the mark). A page in a legacy code page labelled UTF-8 by
// mistake, without one UTF-8 sequence, still reads in its code page.
TEST_F(RealPagesThroughThePoolTest, APageDeclaredUtf8IsReadAsUtf8WithItsStrayBytesReplaced)
{
    const std::string r = kReplacement;
    const std::string shop = "<html><body><p id=\"v\">Welcome \xC2\xA9 to our shop caf\xE9</p></body></html>";
    const std::string shopRead = "Welcome \xC2\xA9 to our shop caf" + r;
    const std::string json = "{\"name\": \"Caf\xC3\xA9 \xC2\xA9\", \"note\": \"caf\xE9 na\xEFve\"}";
    const std::string legacy =
        Encoded("<html><body><p id=\"v\">“Sonderpreis” – 12 € für Café</p></body></html>", "WINDOWS-1252");
    const char* const utf8Log = "Encoding detected: 'UTF-8' (=22), reliable=yes.";
    const char* const markLog = "Encoding detected as: UTF-XX using BOM.";
    const PageCase cases[] = {
        {"one stray byte, charset=utf-8 from the server", shop, "text/html; charset=utf-8", XPATH_HTML,
         "//p[@id='v']", shopRead, utf8Log},
        {"one stray byte, a meta charset",
         "<html><head><meta charset=\"utf-8\"></head><body><p id=\"v\">Welcome \xC2\xA9 to our shop caf\xE9"
         "</p></body></html>",
         "text/html", XPATH_HTML, "//p[@id='v']", shopRead, utf8Log},
        {"an en dash and a stray byte",
         "<p id=\"v\">9\xE2\x80\x93"
         "17 Uhr im Caf\xE9</p>",
         "text/html; charset=utf-8", XPATH_HTML, "//p[@id='v']",
         "9\xE2\x80\x93"
         "17 Uhr im Caf" +
             r,
         utf8Log},
        {"two stray bytes beside one character", "<p id=\"v\">\xC2\xA9 caf\xE9 na\xEFve</p>",
         "text/html; charset=utf-8", XPATH_HTML, "//p[@id='v']", "\xC2\xA9 caf" + r + " na" + r + "ve",
         utf8Log},
        {"two stray bytes beside seven characters",
         "<p id=\"v\">Größe 5 € – Grüße aus Köln, caf\xE9 na\xEFve</p>", "text/html; charset=utf-8",
         XPATH_HTML, "//p[@id='v']", "Größe 5 € – Grüße aus Köln, caf" + r + " na" + r + "ve", utf8Log},
        {"an XML declaration of a feed",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel><item><title>Men\xC3\xBC im Caf\xE9"
         "</title></item></channel></rss>",
         "application/rss+xml", XPATH_XML, "//item/title", "Menü im Caf" + r, utf8Log},
        {"JSON: the value with the stray bytes", json, "application/json; charset=utf-8", JSON_POINTER,
         "/note", "caf" + r + " na" + r + "ve", utf8Log},
        {"JSON: the value beside them", json, "application/json; charset=utf-8", JSON_POINTER, "/name",
         "Café ©", utf8Log},
        // Without a charset the detector decides, and its UTF-8 is read as UTF-8.
        {"JSON without a charset", json, "application/json", JSON_POINTER, "/name", "Café ©", utf8Log},
        // The mark decides, before a server's charset as in a browser, and
        // is no text.
        {"a byte-order mark", "\xEF\xBB\xBF" + shop, "text/html", WHOLE_TEXT, "",
         "<html><body><p id=\"v\">" + shopRead + "</p></body></html>", markLog},
        {"a byte-order mark against the server's charset", "\xEF\xBB\xBF" + shop,
         "text/html; charset=windows-1252", XPATH_HTML, "//p[@id='v']", shopRead, markLog},
        {"JSON after a byte-order mark", "\xEF\xBB\xBF" + json, "application/json", JSON_POINTER, "/note",
         "caf" + r + " na" + r + "ve", markLog},
        // No UTF-8 in the bytes at all: the label is a mistake.
        {"windows-1252 labelled UTF-8 by the server", legacy, "text/html; charset=utf-8", XPATH_HTML,
         "//p[@id='v']", "“Sonderpreis” – 12 € für Café", "Encoding detected: 'windows-1252'"},
        {"windows-1252 labelled UTF-8 by its meta", "<meta charset=\"utf-8\">" + legacy, "text/html",
         XPATH_HTML, "//p[@id='v']", "“Sonderpreis” – 12 € für Café", "Encoding detected: 'windows-1252'"},
    };
    int n = 400;
    for (const auto& c : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectRead(c, ++n));
}

// JSON is UTF-8 by its standard: an answer served as JSON without a charset
// reads as UTF-8, each stray byte one U+FFFD, however few of its characters
// lie beyond ASCII. With one such character it was read whole as
// windows-1252 ("Â© Café"). A label of another charset or a byte-order mark
// still decides.
TEST_F(RealPagesThroughThePoolTest, AJsonAnswerIsReadAsUtf8UnlessALabelOrAMarkSaysOtherwise)
{
    const std::string r = kReplacement;
    const std::string json = "{\"name\": \"\xC2\xA9 Caf\xE9\"}";
    const char* const utf8Log = "Encoding detected: 'UTF-8' (=22), reliable=yes.";
    const PageCase cases[] = {
        {"one character and a stray byte", json, "application/json", JSON_POINTER, "/name",
         "\xC2\xA9 Caf" + r, utf8Log},
        {"the content file holds the answer so", json, "application/json", WHOLE_TEXT, "",
         "{\"name\": \"\xC2\xA9 Caf" + r + "\"}", utf8Log},
        {"a stray byte alone", "{\"name\": \"Caf\xE9\"}", "application/json", JSON_POINTER, "/name",
         "Caf" + r, utf8Log},
        {"a type ending in +json", json, "application/ld+json", JSON_POINTER, "/name", "\xC2\xA9 Caf" + r,
         utf8Log},
        {"a UTF-8 label without a character beyond ASCII", "{\"name\": \"Caf\xE9\"}",
         "application/json; charset=utf-8", JSON_POINTER, "/name", "Caf" + r, utf8Log},
        // A label wins.
        {"labelled ISO-8859-1", "{\"name\": \"\xA9 Caf\xE9\"}", "application/json; charset=iso-8859-1",
         JSON_POINTER, "/name", "\xC2\xA9 Caf\xC3\xA9", "Encoding detected: 'windows-1252'"},
        // So does a byte-order mark.
        {"UTF-16 with its mark", "\xFF\xFE" + Encoded("{\"name\": \"\xC2\xA9 Caf\xC3\xA9\"}", "UTF-16LE"),
         "application/json", JSON_POINTER, "/name", "\xC2\xA9 Caf\xC3\xA9",
         "Encoding detected as: UTF-XX using BOM."},
    };
    int n = 500;
    for (const auto& c : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectRead(c, ++n));
}

// A page in UTF-16 or UTF-32 with a byte-order mark is text, also with one
// odd byte at its end (a final "\n" added in 8 bits) or a lone surrogate:
// the broken unit is one U+FFFD, as in a browser. It was taken for binary:
// its XPath passed over without a word and its raw bytes kept.
TEST_F(RealPagesThroughThePoolTest, AUnicodePageWithAByteOrderMarkAndABrokenUnitIsText)
{
    const std::string r = kReplacement;
    const char* const page = "<html><body><p id=\"v\">Grüße, 世界 😀</p></body></html>";
    const auto marked = [](const char* charset, const std::string& mark, const char* before,
                           const std::string& broken, const char* after)
    { return mark + Encoded(before, charset) + broken + Encoded(after, charset); };
    const std::string le16 = "\xFF\xFE";
    const std::string be16 = "\xFE\xFF";
    const std::string le32("\xFF\xFE\x00\x00", 4);
    const std::string be32("\x00\x00\xFE\xFF", 4);
    const struct
    {
        const char* quirk;
        std::string body;
        Selector selector;
        std::string expected; // UTF-8
    } cases[] = {
        {"UTF-16LE and a final line feed", marked("UTF-16LE", le16, page, "\n", ""), XPATH_HTML,
         "Grüße, 世界 😀"},
        {"UTF-16LE and a final line feed: the text", marked("UTF-16LE", le16, page, "\n", ""), WHOLE_TEXT,
         page + r},
        {"UTF-16BE and an odd byte", marked("UTF-16BE", be16, page, "\x00", ""), XPATH_HTML, "Grüße, 世界 😀"},
        {"UTF-16LE and a lone high surrogate",
         marked("UTF-16LE", le16, "<p id=\"v\">a", std::string("\x00\xD8", 2), "b</p>"), XPATH_HTML,
         "a" + r + "b"},
        {"UTF-16BE and a lone low surrogate",
         marked("UTF-16BE", be16, "<p id=\"v\">a", std::string("\xDC\x00", 2), "b</p>"), XPATH_HTML,
         "a" + r + "b"},
        {"UTF-32LE and a final line feed", marked("UTF-32LE", le32, page, "\n", ""), WHOLE_TEXT, page + r},
        {"UTF-32BE and three odd bytes", marked("UTF-32BE", be32, page, std::string("\x00\x00\x0A", 3), ""),
         XPATH_HTML, "Grüße, 世界 😀"},
        {"UTF-32BE and a surrogate",
         marked("UTF-32BE", be32, "<p id=\"v\">a", std::string("\x00\x00\xD8\x00", 4), "b</p>"), XPATH_HTML,
         "a" + r + "b"},
    };
    int n = 500;
    for (const auto& c : cases)
    {
        const ConfigItem item = Serve(++n, c.body, "text/html", c.selector, "//p[@id='v']");
        Log().Clear();
        ASSERT_TRUE(Check(item)) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result) << c.quirk;
        EXPECT_EQ(c.expected, ReadPage(item.guid + ".new")) << c.quirk;
        EXPECT_TRUE(
            Log().Contains("Conversion result: 512 (binary: no). Encoding detected as: UTF-XX using BOM."))
            << c.quirk;
    }
}

// A page that begins with the UTF-7 signature and holds no UTF-7 (a byte
// above 0x7F after a "+") once ended the program on the download thread:
// it is read by the detector's verdict.
TEST_F(RealPagesThroughThePoolTest, APageTheByteOrderMarkDoesNotFitIsRead)
{
    server.Script("/page", ScriptedResponse::Text("+/v8-<p id=\"v\">Preis: 5 +\xA5</p>", "text/html"));
    ConfigItem item = MakeItem(300);
    item.address = server.WxUrl("/page");
    item.xml_xpath = "substring(//p[@id='v'], 1, 10)";
    item.xml_xpath_html = true;
    List(item);

    ASSERT_TRUE(Check(item));
    EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result);
    EXPECT_EQ("Preis: 5 +", ReadPage(item.guid + ".new"));
}

// A process under Turkish case rules, as a library may leave it, where "I"
// lower-cases to "ı": charset labels written in capitals, by the server or
// by the page's META, still name their encodings, and Turkish pages read as
// a browser shows them.
TEST_F(RealPagesThroughThePoolTest, CapitalCharsetLabelsHoldUnderTurkishCaseRules)
{
    const char* const turkishText = "İstanbul ıi";
    const std::string latin1Page =
        Encoded("<html><body><p id=\"v\">“Sonderpreis” – 12 € für Café</p></body></html>", "WINDOWS-1252");
    const std::string headerPage =
        Encoded((std::string("<html><body><p id=\"v\">") + turkishText + "</p></body></html>").c_str(),
                "WINDOWS-1254");
    const auto metaPage = [&](const char* meta)
    {
        return Encoded((std::string("<HTML><HEAD>") + meta + "<TITLE>Hava</TITLE></HEAD><BODY><P ID=\"v\">" +
                        turkishText + "</P></BODY></HTML>")
                           .c_str(),
                       "WINDOWS-1254");
    };
    const struct
    {
        const char* quirk;
        std::string body;
        const char* type;
        const char* expected; // UTF-8
        const char* logged;   // the charset as the log names it
    } cases[] = {
        {"ISO-8859-1 named by the server", latin1Page, "text/html; CHARSET=ISO-8859-1",
         "“Sonderpreis” – 12 € für Café", "char-set='iso-8859-1'"},
        {"ISO-8859-9 named by the server", headerPage, "TEXT/HTML; CHARSET=ISO-8859-9", turkishText,
         "char-set='iso-8859-9'"},
        {"WINDOWS-1254 named by the server", headerPage, "text/html; charset=WINDOWS-1254", turkishText,
         "char-set='windows-1254'"},
        {"ISO-8859-9 in a META of capitals",
         metaPage("<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"TEXT/HTML; CHARSET=ISO-8859-9\">"),
         "text/html", turkishText, nullptr},
        {"WINDOWS-1254 in a META of capitals", metaPage("<META CHARSET=\"WINDOWS-1254\">"), "text/html",
         turkishText, nullptr},
    };
    int n = 300;
    for (const auto& c : cases)
    {
        const std::string path = "/page" + std::to_string(++n);
        server.Script(path, ScriptedResponse::Text(c.body, c.type));
        ConfigItem item = MakeItem(n);
        item.address = server.WxUrl(path);
        item.xml_xpath = "//p[@id='v']";
        item.xml_xpath_html = true;
        List(item);

        const ScopedLocale turkish(LC_ALL, "tr_TR.UTF-8");
        ASSERT_TRUE(turkish.Set()) << turkish.Error();
        ASSERT_EQ(U("ıso"), wxString("ISO").Lower()) << "the C library folds case by Turkish rules";
        ASSERT_TRUE(Check(item)) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result) << c.quirk;
        EXPECT_EQ(c.expected, ReadPage(item.guid + ".new")) << c.quirk;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(Log().Contains(c.logged)) << c.quirk;
        }
    }
}

// A page that HTML Tidy refuses: a query that fails on it says why, and
// which reader read the page.
TEST_F(RealPagesThroughThePoolTest, RefusedPageNamesTheReason)
{
    server.Script("/page",
                  ScriptedResponse::Text(Fixture("xpath/stray-element.html"), "text/html; charset=utf-8"));
    ConfigItem item = MakeItem(200);
    item.address = server.WxUrl("/page");
    item.xml_xpath = "//p[@id='missing']";
    item.xml_xpath_html = true;
    List(item);

    ASSERT_TRUE(Check(item));
    EXPECT_EQ(CHECK_RESULT_XML_XPATH_INVALID, Listed(item.guid).result);
    wxString logged;
    for (const wxString& text : Log().Texts())
        logged += text + "\n";
    EXPECT_TRUE(logged.Contains("HTML Tidy refused the page (line 5 column 23 - Error: <string> is not "
                                "recognized!); it was read with libxml2's HTML parser instead."))
        << logged;
}
