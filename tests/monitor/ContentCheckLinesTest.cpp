// Every line of the text content check names the item by its address
// without the password. The logging service's own pass knows only an address
// with "scheme://", so these addresses (typed without a scheme, and with one
// slash after it, both of which the transfer takes and sends the password
// of) show hidden only where the check itself hides them.
#include <functional>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "CRC.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "EventRecorder.h"
#include "SettingsLogTest.h"
#include "TestText.h"
#include "TextContentCheck.h"

namespace
{
// Has to be well formed, four groups of eight uppercase hex digits, because the last case stores a
// content file under this name and the check must accept it.
const char* const kLinesGuid = "00C0FFEE-12345678-9ABCDEF0-0BADF00E";

// Adds nothing of its own; the settings and the captured log used below come from the base class.
class ContentCheckLinesTest : public SettingsLogTest
{
};
} // namespace

TEST_F(ContentCheckLinesTest, EveryLineShowsTheAddressWithoutItsPassword)
{
    // U+0141 and U+0241 have the same low 8 bits, so the checksum cannot
    // tell these texts apart.
    const wxString sameCrcBefore = U("Price: 10 \xC5\x81");
    const wxString sameCrcAfter = U("Price: 10 \xC9\x81");
    const struct
    {
        const char* line; // a part of the line that must show
        wxString text;    // the downloaded text
        // Changes a fresh item just enough to lead the check to the wanted line; rows with an
        // empty function need only the text.
        std::function<void(ConfigItem&)> setup;
    } cases[] = {
        {"Monitoring textual content of Shop", "a", [](ConfigItem&) {}},
        {"[Unchanged]: Shop", "a", [](ConfigItem&) {}},
        {"Empty content: Shop", "", [](ConfigItem&) {}},
        {"Start tag '<main>' not found: Shop", "a", [](ConfigItem& item) { item.tag_start = "<main>"; }},
        {"RegEx start tag '[0-9]' not found: Shop", "a",
         [](ConfigItem& item)
         {
             // The text is the single letter \"a\", which holds no digit, so the expression is
             // valid but finds nothing.
             item.tag_start = "[0-9]";
             item.tag_start_regex = true;
         }},
        {"Stop tag '</main>' not found: Shop", "a", [](ConfigItem& item) { item.tag_stop = "</main>"; }},
        {"RegEx stop tag '[0-9]' not found: Shop", "a",
         [](ConfigItem& item)
         {
             item.tag_stop = "[0-9]";
             item.tag_stop_regex = true;
         }},
        {"Invalid start/stop tag: Shop", "a", [](ConfigItem& item) { item.tag_start = "<main>"; }},
        {"RegEx '(' error", "a", [](ConfigItem& item) { item.reg_ex = "("; }},
        {"XML/XPath '/nothing' error", "<p>a</p>", [](ConfigItem& item) { item.xml_xpath = "/nothing"; }},
        {"JSON/XPath '/a' error", "[1]",
         [](ConfigItem& item)
         {
             item.json_xpath = "/a";
             item.json_xpath_pointer = true;
         }},
        {"Empty content after strip: Shop", "<b>a", [](ConfigItem& item) { item.tag_stop = "<b>"; }},
        {"CRC is invalid for content: Shop", "zero crc 24 K\\]T", [](ConfigItem&) {}},
        {"Comparing 'no number here' against '10' for Shop", "no number here",
         [](ConfigItem& item)
         {
             item.interpreter = true;
             item.value_cmp = "10";
             item.data_type = DATA_TYPE_INTEGER_DOT;
             item.content = "old result";
         }},
        {"Interpret '99' against '100' results in: '99'; updated: 'yes'", "99",
         [](ConfigItem& item)
         {
             // 99 is below 100, so the condition holds.
             item.interpreter = true;
             item.interpreter_updates = true;
             item.specific_value = true;
             item.value_cmp = "100";
             item.data_type = DATA_TYPE_INTEGER_DOT;
             item.condition = CONDITION_BELOW;
         }},
        {"New CRC/size: ", "a",
         [](ConfigItem& item)
         {
             // The stored size equals the length of \"a\", so only the checksum differs and that
             // alone must count as a change.
             item.checksum = 1;
             item.last_size = 1;
         }},
        {"<Updated>: Shop", "a",
         [](ConfigItem& item)
         {
             item.checksum = 1;
             item.last_size = 1;
         }},
        {"New content with the same CRC/size: ", sameCrcAfter,
         [&](ConfigItem& item)
         {
             // Makes the item look as if its last check had seen the older text. Both texts are 11
             // characters long and share the checksum, so only the stored file can reveal the
             // change.
             item.checksum = CRC().CalcString(sameCrcBefore);
             item.last_size = static_cast<uint32_t>(sameCrcBefore.length());
             // All cases share one GUID, so the file is written here instead of relying on what an
             // earlier case left. A failing ASSERT only leaves this function, not the test.
             ASSERT_TRUE(WriteFileBytes(AppConfigManager::Instance()->GetTempDir() + kLinesGuid + ".new",
                                        Utf8(sameCrcBefore)));
         }},
    };
    ASSERT_TRUE(settings->Config()->Write("/Log/TagErrors", true));
    const struct
    {
        // The two typed forms hold the same name and password and differ only in the start, so
        // each case runs once for each form.
        const char* typed;
        const char* shown;
    } addresses[] = {
        {"alice:s3cret@127.0.0.1/shop", "alice:***@127.0.0.1/shop"},
        {"http:/alice:s3cret@127.0.0.1/shop", "http:/alice:***@127.0.0.1/shop"},
    };
    for (const auto& address : addresses)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(address.typed) + ": " + c.line);
            // A new item for each pass keeps the tags, checksums and conditions of one case out of
            // the next.
            ConfigItem item;
            item.guid = kLinesGuid;
            item.description = "Shop";
            item.address = address.typed;
            c.setup(item);
            // Done after the setup and right before the check, so that only lines of this check
            // are examined.
            log->Clear();
            CheckEvaluation record;
            bool found = false;
            EventRecorder sink;
            CheckTextContent(record, item, c.text, found, &sink);

            bool shown = false;
            for (const CapturedLog& entry : log->Entries())
            {
                // Each captured line is tested for the password, not just the expected one, so a
                // leak in a side message fails too.
                EXPECT_FALSE(entry.text.Contains("s3cret")) << Utf8(entry.text);
                // Both parts must be in the same entry. The expected words in one line and the
                // hidden address in another would not show that this line names the item
                // correctly.
                shown = shown || (entry.text.Contains(U(c.line)) && entry.text.Contains(address.shown));
            }
            EXPECT_TRUE(shown) << "no line of the check names the item so";
        }
    }
}
