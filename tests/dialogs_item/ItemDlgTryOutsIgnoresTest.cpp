// The try-outs and the check reduce the content with the same steps: the
// global ignore rules before or after the filter change what "Try" shows
// exactly as they change what the check compares, and trying leaves the
// rules' hit counts alone while a check counts its hits.
#include <gtest/gtest.h>

#include "AppConfigManager.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "IgnoreDefinition.h"
#include "ItemDlgFixture.h"
#include "ScriptedDesktop.h"
#include "TextContentCheck.h"

namespace
{
class ItemDlgTryOutsIgnoresTest : public ItemDlgFixture
{
protected:
    LoopbackServer server;
};
} // namespace

TEST_F(ItemDlgTryOutsIgnoresTest, TryShowsWhatTheCheckCompares)
{
    struct Case
    {
        const char* content;
        bool before; // the rule applies before the filter, else after it
        const char* search;
        const char* regex;
        const char* filtered; // the filter try-out's result page
        int dataType;
        const char* compare;
        const char* report;
    };
    const Case cases[] = {
        // Removed before the filter, the counter no longer is the first number.
        {"visits 5 price 7", true, "visits 5", "(\\d)", "7", DATA_TYPE_STRING, "7",
         "'7' equals '7' computed for type string evaluates to: true."},
        // Removed after the filter: the filter still sees the unit, the value does not.
        {"v: 12 units", false, " units", "v: (.*)", "12 units", DATA_TYPE_INTEGER_DOT, "12",
         "'12' equals '12' computed for type integer, format 1.234 evaluates to: true."},
        // The rule does not apply to this text: nothing changes.
        {"v: 12 units", false, "pieces", "v: (.*)", "12 units", DATA_TYPE_STRING, "12",
         "'12 units' equals '12' computed for type string evaluates to: false."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        AppConfigManager* settings = AppConfigManager::Instance();
        settings->GetConfig()->DeleteGroup("/Ignores");
        settings->GetConfig()->Write("/Ignores/BeforeContentFilter", c.before);
        settings->GetConfig()->Write("/Ignores/AfterContentFilter", !c.before);
        ASSERT_TRUE(settings->SetIgnore(1, IGNORE_TYPE_REPLACE, c.search, "", 0, "", "", "", false, true,
                                        false, true, ""));

        OpenWithPreview(server, c.content);
        WindowDriver ui(dialog);
        ui.SetCheck("ID_CHK_IGNORES", true);
        ui.SetText("ID_TXT_REGEX", c.regex);
        ui.SetCheck("ID_CHK_USE_REGEX", true);
        ui.SetCheck("ID_CHK_INTERPRETER", true);
        ui.SetCheck("ID_CHK_INTERPRETER_UPDATES", true);
        ui.Select("ID_CHO_INTERPRETER_SPECIFIC_VALUE", 1);
        ui.Select("ID_CHO_INTERPRETER_DATA_TYPE", c.dataType);
        ui.Select("ID_CHO_INTERPRETER_CONDITION", CONDITION_EQUAL);
        ui.SetText("ID_TXT_INTERPRETER_VALUE_CMP", c.compare);
        desktop->messages.clear();
        desktop->MessageAnswer(wxOK);
        ui.Click("ID_BTN_REGEX_TRY");
        EXPECT_EQ(wxString::FromUTF8(c.filtered), ui.Text("ID_TXT_FILTER_REGEX"));
        desktop->messages.clear();
        desktop->MessageAnswer(wxOK);
        ui.Click("ID_BTN_TRY");
        ASSERT_EQ(1u, desktop->messages.size());
        const wxString report = desktop->messages[0].message;
        EXPECT_EQ(wxString::FromUTF8(c.report), report);
        Close();
        // A rule without hits keeps no count.
        long hits = 0;
        settings->GetIgnoreHitCount(1, hits);
        EXPECT_EQ(0, hits) << "a try-out counted hits";

        ConfigItem item;
        item.guid = "{00000000-0000-4000-8000-000000000029}";
        item.reg_ex = c.regex;
        item.ignores = true;
        item.interpreter = true;
        item.interpreter_updates = true;
        item.specific_value = true;
        item.data_type = c.dataType;
        item.condition = CONDITION_EQUAL;
        item.value_cmp = c.compare;
        CheckEvaluation record;
        bool found = false;
        const int outcome = CheckTextContent(record, item, wxString::FromUTF8(c.content), found, nullptr);
        EXPECT_EQ(report.EndsWith("true.") ? CHECK_OUTCOME_UPDATED : CHECK_OUTCOME_UNCHANGED, outcome);
        settings->GetIgnoreHitCount(1, hits);
        EXPECT_EQ(wxString(c.search) == "pieces" ? 0 : 1, hits);
    }
}
