// Real-world pages through the whole text check: a bank's HTML page with
// tags, ignore rules and XPath (and tags with a RegEx and the interpreter),
// a release feed with an XPath query on XML, and a shop's JSON API response
// with JSONPath and JSON Pointer. Each must give the expected text and
// checksum, and a page that changes only where the rules ignore it must keep
// them.
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "CRC.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "EventRecorder.h"
#include "FileText.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "SettingsLogTest.h"
#include "TextContentCheck.h"

namespace
{
const char* const kPagesGuid = "4E0A11CE-00000001-00000002-00000003";

class PagesTest : public SettingsLogTest
{
protected:
    void SetUp() override
    {
        SettingsLogTest::SetUp();
        item.guid = kPagesGuid;
        item.description = "Page";
        item.address = "http://127.0.0.1/page";
    }

    static wxString Page(const char* name)
    {
        wxString text;
        EXPECT_TRUE(FileText::Read(TestDataPath(wxString("pages/") + name), text)) << name;
        return text;
    }

    // The bank's rules: an advertising block before the filters, the time of
    // the rates after them, and a rule of another group that must not apply.
    void BankRules()
    {
        AppConfigManager* store = settings->Store();
        ASSERT_TRUE(store->SetIgnore(1, 0, "<!-- ad:start -->", "<!-- ad:end -->", 0, "", "", "", false, true,
                                     false, true, "banking"));
        ASSERT_TRUE(store->SetIgnore(2, 2, "", "", 0, "Rates as of [0-9]{2}:[0-9]{2}", "Rates as of", "",
                                     false, true, false, true, "banking|finance"));
        ASSERT_TRUE(
            store->SetIgnore(3, 1, "Rates", "Prices", 0, "", "", "", false, true, false, true, "news"));
        settings->Config()->Write("/Ignores/BeforeContentFilter", true);
        item.ignores = true;
        item.ignore_groups = "banking";
    }

    int Check(const wxString& text, CheckEvaluation& record)
    {
        record = CheckEvaluation();
        bool found = false;
        return CheckTextContent(record, item, text, found, &sink);
    }

    EventRecorder sink;
    ConfigItem item;
};

void ExpectText(const CheckEvaluation& record, const wxString& expected, uint32_t crc)
{
    EXPECT_EQ(CHECK_RESULT_OK, record.result);
    EXPECT_EQ(crc, CRC().CalcString(expected)) << "the expected text and checksum belong together";
    EXPECT_EQ(crc, record.checksum);
    EXPECT_EQ(expected.length(), record.size);
}

wxString NewFileText()
{
    wxString text;
    FileText::Read(AppConfigManager::Instance()->GetTempDir() + kPagesGuid + ".new", text);
    return text;
}
} // namespace

TEST_F(PagesTest, BankPageWithTagsIgnoreRulesAndXPath)
{
    BankRules();
    item.tag_start = "<main id=\"content\">";
    item.tag_stop = "</main>";
    item.xml_xpath = "//table[@id='rates']";
    item.xml_xpath_html = true;

    // The string value of the table: its text nodes joined, the cells apart
    // on lines of their own as the page shows them, the time of the rates
    // removed by the rule after the filter.
    const wxString expected = wxString::FromUTF8("\nRates as of\nCurrency\nWe buy\nWe sell\n"
                                                 "USD \xE2\x80\x93 US dollar\n1.0712\n1.0931\n"
                                                 "GBP \xE2\x80\x93 Pound sterling\n0.8512\n0.8698\n"
                                                 "CHF \xE2\x80\x93 Swiss franc\n0.9687\n0.9903\n"
                                                 "JPY \xE2\x80\x93 Japanese yen\n165.21\n169.04\n"
                                                 "PLN \xE2\x80\x93 Polish z\xC5\x82oty\n4.2915\n4.3861");
    const uint32_t crc = 1378998307u;

    wxString page = Page("exchange-rates.html");
    CheckEvaluation record;
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, Check(page, record));
    ExpectText(record, expected, crc);
    EXPECT_EQ(expected, NewFileText());
    item.checksum = record.checksum;
    item.last_size = record.size;

    // A later visit: another time of the rates, another banner link, another
    // render time. Nothing the user cares about.
    page.Replace("Rates as of 13:45", "Rates as of 14:10");
    page.Replace("cb=1714571110", "cb=1714572600");
    page.Replace("rendered in 41 ms by web-07", "rendered in 38 ms by web-02");
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, Check(page, record));
    EXPECT_EQ(crc, record.checksum);

    // A rate moves.
    page.Replace("<td>1.0712</td>", "<td>1.0720</td>");
    EXPECT_EQ(CHECK_OUTCOME_UPDATED, Check(page, record));
    EXPECT_NE(crc, record.checksum);
}

TEST_F(PagesTest, BankPageWithTagsRegExAndInterpreter)
{
    item.tag_start = "<tbody>";
    item.tag_stop = "</tbody>";
    item.reg_ex = "USD[^<]*</td>\\s*<td>([0-9.]+)</td>";
    item.interpreter = true;
    item.data_type = DATA_TYPE_FLOAT_COLON_DOT;
    item.condition = CONDITION_BELOW;
    item.value_cmp = "1.08";

    CheckEvaluation record;
    EXPECT_EQ(CHECK_OUTCOME_UPDATED, Check(Page("exchange-rates.html"), record));
    ExpectText(record, "1.0712", 3750803784u);
    EXPECT_EQ("1.0712", record.content);
}

TEST_F(PagesTest, ReleaseFeedWithXPathOnXml)
{
    item.xml_xpath = "concat(/rss/channel/item[1]/title, ' (', /rss/channel/item[1]/pubDate, ')')";
    item.xml_xpath_html = false;
    item.content_contains = "bug-fix";

    const wxString expected =
        wxString::FromUTF8("Quillmark 4.2.1 \xE2\x80\x93 bug-fix release (Tue, 30 Apr 2024 09:12:00 +0000)");
    CheckEvaluation record;
    bool found = false;
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED,
              CheckTextContent(record, item, Page("release-feed.rss"), found, &sink));
    ExpectText(record, expected, 2854449851u);
    EXPECT_TRUE(found);
    EXPECT_EQ(expected, NewFileText());
}

TEST_F(PagesTest, ProductApiWithJsonPathAndPointer)
{
    item.json_xpath = "$.data.products[?(@.sku=='ZX-200')].price.amount";
    item.json_xpath_pointer = false;
    item.interpreter = true;
    item.data_type = DATA_TYPE_FLOAT_COLON_DOT;
    item.condition = CONDITION_BELOW;
    item.value_cmp = "250";

    const wxString page = Page("products-api.json");
    CheckEvaluation record;
    EXPECT_EQ(CHECK_OUTCOME_UPDATED, Check(page, record));
    ExpectText(record, "249.99", 1117831216u);
    EXPECT_EQ("249.99", record.content);

    item = ConfigItem();
    item.guid = kPagesGuid;
    item.json_xpath = "/data/products/0/name";
    item.json_xpath_pointer = true;
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, Check(page, record));
    ExpectText(record, wxString::FromUTF8("Z\xC3\xA4hler Pro \xE2\x80\x93 100 m\xC2\xB3"), 1492400995u);
}
