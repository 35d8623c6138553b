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

class RealPagesThroughThePoolTest : public EvaluationTest
{
protected:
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

    LoopbackServer server;
};

enum Selector
{
    XPATH_HTML,
    XPATH_XML,
    JSON_POINTER
};

} // namespace

TEST_F(RealPagesThroughThePoolTest, SelectedTextReadsAsTheBrowserShowsIt)
{
    const struct
    {
        const char* quirk;
        std::string body;
        const char* type;
        Selector selector;
        const char* expression;
        const char* expected; // UTF-8
    } cases[] = {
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
    {
        const std::string path = "/page" + std::to_string(++n);
        server.Script(path, ScriptedResponse::Text(c.body, c.type));
        ConfigItem item = MakeItem(n);
        item.address = server.WxUrl(path);
        if (c.selector != JSON_POINTER)
        {
            item.xml_xpath = wxString::FromUTF8(c.expression);
            item.xml_xpath_html = c.selector == XPATH_HTML;
        }
        else
        {
            item.json_xpath = c.expression;
            item.json_xpath_pointer = true;
        }
        List(item);

        ASSERT_TRUE(Check(item)) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result) << c.quirk;
        EXPECT_EQ(c.expected, ReadPage(item.guid + ".new")) << c.quirk;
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
            EXPECT_TRUE(Log().Contains(c.logged)) << c.quirk;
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
