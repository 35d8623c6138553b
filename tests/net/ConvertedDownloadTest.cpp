// Downloads through the transfer layer reach the text conversion with the
// server's charset: the manager's own converter turns a page into text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/strconv.h>

#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "TempDir.h"
#include "TestText.h"

TEST_F(CurlTest, DownloadedPagesBecomeText)
{
    LoopbackServer server;
    server.Script("/ru",
                  ScriptedResponse::Text(EncodingFixture("ru.koi8-r.txt"), "text/html; charset=KOI8-R"));
    server.Script("/ja", ScriptedResponse::Text(EncodingFixture("ja.shift_jis.txt"), "text/html"));
    server.Script("/png", ScriptedResponse::Binary(EncodingFixture("gradient.png"), "image/png"));

    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl("/ru"))));
    int flags = 0;
    bool binary = true;
    wxString log;
    EXPECT_EQ(EncodingFixture("prose/ru.txt"), Utf8(curl->GetConvertedContent(0, flags, binary, log)));
    EXPECT_FALSE(binary);
    EXPECT_EQ(4 + 512, flags);
    EXPECT_TRUE(log.StartsWith("Encoding detected: 'KOI8-R' (=25), reliable=yes. Header: type='text/html', "
                               "char-set='koi8-r'"))
        << log;

    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl("/ja"))));
    log.clear();
    EXPECT_EQ(EncodingFixture("prose/ja.txt"), Utf8(curl->GetConvertedContent(0, flags, binary, log)));
    EXPECT_EQ(4 + 512, flags);

    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl("/png"))));
    log.clear();
    EXPECT_EQ("", curl->GetConvertedContent(0, flags, binary, log));
    EXPECT_TRUE(binary);
    EXPECT_EQ(12 + 512, flags);
}

namespace
{
// The paragraphs of a prose fixture, as the fixture script splits them.
std::vector<std::string> Paragraphs(const char* language)
{
    const std::string prose = EncodingFixture((std::string("prose/") + language + ".txt").c_str());
    std::vector<std::string> found;
    size_t at = 0;
    while (at < prose.size())
    {
        size_t end = prose.find("\n\n", at);
        if (end == std::string::npos)
            end = prose.size();
        std::string paragraph = prose.substr(at, end - at);
        while (!paragraph.empty() && (paragraph.back() == '\n' || paragraph.back() == ' '))
            paragraph.pop_back();
        while (!paragraph.empty() && paragraph.front() == '\n')
            paragraph.erase(0, 1);
        if (!paragraph.empty())
            found.push_back(paragraph);
        at = end + 2;
    }
    return found;
}

} // namespace

// Pages as a browser shows them, downloaded and converted as an item's check
// does: a stray byte costs one U+FFFD and no more, a charset named late in
// the head or only by an XML declaration counts, and labels read as the
// web reads them.
TEST_F(CurlTest, DownloadedPagesReadAsBrowsersShowThem)
{
    const std::string stray = "<p id=\"stray\">Caf\xEF\xBF\xBD au lait</p>";
    const auto around = [](const char* language)
    {
        const std::vector<std::string> paragraphs = Paragraphs(language);
        return std::vector<std::string>{"<p id=\"first\">" + paragraphs.at(0) + "</p>",
                                        "<p id=\"last\">" + paragraphs.at(1) + "</p>"};
    };
    const std::vector<std::string> japanese = around("ja");
    const std::vector<std::string> korean = around("ko");
    const std::vector<std::string> chinese = around("zh-tw");
    const std::vector<std::string> french = around("fr");
    const struct
    {
        const char* quirk;
        std::string body;
        const char* type;
        std::vector<std::string> fragments; // UTF-8, each in the text
        const char* logName;
    } cases[] = {
        // One stray Latin-1 byte (é before a space) hid the encoding from the detector, or made its
        // converter refuse the page: all of it came out as the fall-back's mojibake.
        {"stray byte in Shift_JIS",
         EncodingFixture("stray-byte.shift_jis.html"),
         "text/html",
         {japanese[0], stray, japanese[1]},
         "Shift_JIS"},
        {"stray byte in EUC-JP",
         EncodingFixture("stray-byte.euc-jp.html"),
         "text/html",
         {japanese[0], stray, japanese[1]},
         "EUC-JP"},
        {"stray byte in EUC-KR",
         EncodingFixture("stray-byte.euc-kr.html"),
         "text/html",
         {korean[0], stray, korean[1]},
         "EUC-KR"},
        {"stray byte in Big5",
         EncodingFixture("stray-byte.big5.html"),
         "text/html",
         {chinese[0], stray, chinese[1]},
         "Big5"},
        {"stray byte in unlabelled UTF-8",
         EncodingFixture("stray-byte.utf-8.html"),
         "text/html",
         {french[0], stray, french[1]},
         "UTF-8"},
        // The server's label holds although its converter refuses one byte.
        {"stray byte in Shift_JIS so labelled",
         EncodingFixture("stray-byte.shift_jis.html"),
         "text/html; charset=Shift_JIS",
         {japanese[0], stray, japanese[1]},
         "Shift_JIS"},
        {"stray byte in EUC-KR so labelled",
         EncodingFixture("stray-byte.euc-kr.html"),
         "text/html; charset=euc-kr",
         {korean[0], stray, korean[1]},
         "EUC-KR"},
        {"stray byte in Big5 so labelled",
         EncodingFixture("stray-byte.big5.html"),
         "text/html; charset=big5",
         {chinese[0], stray, chinese[1]},
         "Big5"},
        // The web's Big5 holds the Hong Kong characters; the detector's Big5 does not.
        {"Hong Kong characters in Big5",
         EncodingFixture("hong-kong.big5.html"),
         "text/html",
         {chinese[0], "<p id=\"hk\">佢哋都食咗飯</p>", chinese[1]},
         "Big5"},
        {"Hong Kong characters in Big5 so labelled",
         EncodingFixture("hong-kong.big5.html"),
         "text/html; charset=big5",
         {"<p id=\"hk\">佢哋都食咗飯</p>"},
         "Big5"},
        // A meta after a long script (with a meta in its text) and a commented-out one.
        {"meta http-equiv after 3 KB of script",
         EncodingFixture("late-meta.iso-8859-2.html"),
         "text/html",
         {"<p id=\"text\">Zażółć gęślą jaźń</p>"},
         "ISO-8859-2"},
        {"meta charset after 3 KB of script",
         EncodingFixture("late-meta.windows-1250.html"),
         "text/html",
         {"<p id=\"text\">Příliš žluťoučký kůň</p>"},
         "windows-1250"},
        // A feed served without a charset names it in its XML declaration.
        {"XML declaration",
         EncodingFixture("declared.iso-8859-2.xml"),
         "application/rss+xml",
         {"<item><title>Zażółć gęślą jaźń</title></item>"},
         "ISO-8859-2"},
        // Labels the web reads as a larger encoding than their name.
        {"ks_c_5601-1987 is EUC-KR",
         Encoded("<p>안녕하세요</p>", "CP949"),
         "text/html; charset=ks_c_5601-1987",
         {"<p>안녕하세요</p>"},
         "EUC-KR"},
        {"gb2312 holding GBK characters",
         Encoded("<p>朱镕基与陶喆</p>", "GBK"),
         "text/html; charset=gb2312",
         {"<p>朱镕基与陶喆</p>"},
         "GBK"},
        {"shift_jis holding circled numbers",
         Encoded("<p>①② 丸数字</p>", "CP932"),
         "text/html; charset=shift_jis",
         {"<p>①② 丸数字</p>"},
         "Shift_JIS"},
        {"tis-620 holding windows-874 quotes and dash",
         Encoded("<p>“สวัสดี” – ราคา</p>", "CP874"),
         "text/html; charset=tis-620",
         {"<p>“สวัสดี” – ราคา</p>"},
         "windows-874"},
        {"iso-8859-11 likewise",
         Encoded("<p>“สวัสดี” – ราคา</p>", "CP874"),
         "text/html; charset=iso-8859-11",
         {"<p>“สวัสดี” – ราคา</p>"},
         "windows-874"},
        // The detector's own ISO-8859-9 verdict reads as windows-1254: ’ is no invisible control.
        {"Turkish without a label",
         Encoded("<p>Türkiye’nin en büyük şehri İstanbul’dur. Öğrenciler okula gidiyor, çiçekler açıyor; "
                 "ağaçların "
                 "gölgesinde çay içiyoruz.</p>",
                 "CP1254"),
         "text/html",
         {"Türkiye’nin en büyük şehri İstanbul’dur."},
         "windows-1254"},
    };
    LoopbackServer server;
    int n = 0;
    for (const auto& c : cases)
    {
        const std::string path = "/page" + std::to_string(++n);
        server.Script(path, ScriptedResponse::Text(c.body, c.type));
        ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl(path)))) << c.quirk;
        int flags = 0;
        bool binary = true;
        wxString log;
        const std::string text = Utf8(curl->GetConvertedContent(0, flags, binary, log));
        EXPECT_FALSE(binary) << c.quirk;
        EXPECT_EQ(4 + 512, flags) << c.quirk;
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(std::string::npos, text.find(fragment))
                << c.quirk << ": " << fragment << "\nin: " << text;
        EXPECT_TRUE(log.StartsWith(wxString::Format("Encoding detected: '%s' (", c.logName)))
            << c.quirk << ": " << log;
    }
}
