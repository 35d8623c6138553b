// Pages in legacy encodings through the engine's whole road, as a user
// watching them meets them: downloaded by the pool, turned into text and
// selected by XPath. Each is a page a browser shows right that once came
// out garbled whole: a stray byte, a Hong Kong character in Big5, a charset
// named late in the head or only by an XML declaration, a label the web
// reads as a larger encoding.
#include <gtest/gtest.h>

#include <string>

#include <wx/strconv.h>

#include "ConfigItem.h"
#include "EvaluationTestSupport.h"
#include "EventPump.h"
#include "LoopbackServer.h"
#include "TempDir.h"
#include "ZVNEventBase.h"

namespace
{

std::string PageFixture(const char* name)
{
    return ReadFileBytes(TestDataPath(name));
}

std::string Encoded(const char* utf8, const char* charset)
{
    wxCSConv conv(charset);
    const wxString text = wxString::FromUTF8(utf8);
    size_t length = 0;
    const wxCharBuffer buffer = conv.cWC2MB(text.wc_str(), text.length(), &length);
    return std::string(buffer.data(), buffer.data() != nullptr ? length : 0);
}

class EncodedPagesThroughThePoolTest : public EvaluationTest
{
protected:
    // One check of the item through the pool; false when it did not end.
    bool Check(const ConfigItem& item)
    {
        Parent().Clear();
        if (!Manager().QueueJob(JOB_TYPE_CONTENT, Listed(item.guid)))
            return false;
        MonitoringManager::ThreadPair pair;
        if (!PumpUntil([&] { return Manager().FindIdleThreads(pair); }, 5000))
            return false;
        if (!Manager().RunJob(pair.first, pair.second))
            return false;
        return PumpUntil([&] { return !Parent().OfType(zvnEVT_JOBS_DONE).empty(); }, 15000);
    }

    LoopbackServer server;
};

} // namespace

TEST_F(EncodedPagesThroughThePoolTest, SelectedTextReadsAsTheBrowserShowsIt)
{
    const struct
    {
        const char* quirk;
        std::string body;
        const char* type;
        bool html;
        const char* expression;
        const char* expected; // UTF-8
    } cases[] = {
        // One stray Latin-1 byte: one U+FFFD where it stands, the rest of the page right.
        {"stray byte in Shift_JIS: its paragraph", PageFixture("encodings/stray-byte.shift_jis.html"),
         "text/html", true, "//p[@id='stray']", "Caf\xEF\xBF\xBD au lait"},
        {"stray byte in Shift_JIS: the next paragraph", PageFixture("encodings/stray-byte.shift_jis.html"),
         "text/html", true, "substring(//p[@id='last'], 1, 12)", "春になると、町の裏山は桜"},
        {"stray byte in EUC-KR", PageFixture("encodings/stray-byte.euc-kr.html"), "text/html; charset=euc-kr",
         true, "substring(//p[@id='last'], 1, 10)", "시장 골목 끝에는 "},
        {"stray byte in unlabelled UTF-8", PageFixture("encodings/stray-byte.utf-8.html"), "text/html", true,
         "substring(//p[@id='first'], 1, 16)", "Le marché couver"},
        {"Hong Kong characters in Big5", PageFixture("encodings/hong-kong.big5.html"), "text/html", true,
         "//p[@id='hk']", "佢哋都食咗飯"},
        {"meta after a long script", PageFixture("encodings/late-meta.iso-8859-2.html"), "text/html", true,
         "//p[@id='text']", "Zażółć gęślą jaźń"},
        {"XML declaration of a feed", PageFixture("encodings/declared.iso-8859-2.xml"), "application/rss+xml",
         false, "//item/title", "Zażółć gęślą jaźń"},
        {"ks_c_5601-1987 label", Encoded("<html><body><p id=\"v\">안녕하세요</p></body></html>", "CP949"),
         "text/html; charset=ks_c_5601-1987", true, "//p[@id='v']", "안녕하세요"},
    };
    int n = 300;
    for (const auto& c : cases)
    {
        const std::string path = "/page" + std::to_string(++n);
        server.Script(path, ScriptedResponse::Text(c.body, c.type));
        ConfigItem item = MakeItem(n);
        item.address = server.WxUrl(path);
        item.xml_xpath = wxString::FromUTF8(c.expression);
        item.xml_xpath_html = c.html;
        List(item);

        ASSERT_TRUE(Check(item)) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, Listed(item.guid).result) << c.quirk;
        EXPECT_EQ(c.expected, ReadPage(item.guid + ".new")) << c.quirk;
    }
}
