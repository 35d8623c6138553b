// The item editor's interpreter try-out against the check: for a table of
// contents and interpreter settings, the try-out's verdict (true, false or
// an error) is the check's (updated, unchanged or failed), and its report
// shows the value as the interpreter read it.
#include <gtest/gtest.h>

#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "ItemDlgFixture.h"
#include "ScriptedDesktop.h"
#include "SystemLocale.h"
#include "WxPrinters.h"
#include "TextContentCheck.h"

namespace
{
// One loopback server and one helper serve two case tables. Each case opens a fresh editor through
// OpenWithPreview, which waits until the content has been downloaded, since the try-out works on
// that content, and closes it again before the next case.
class ItemDlgInterpreterTryTest : public ItemDlgFixture
{
protected:
    // Turns the interpreter on with these settings, compared with a fixed
    // value, and presses Try, which answers in one box.
    void Try(WindowDriver& ui, int dataType, int condition, const char* compare)
    {
        // The two boxes and choice 1 below correspond to interpreter, interpreter_updates and
        // specific_value, which VerdictsEqualTheCheck sets to true in its ConfigItem. Change them
        // together, or the two sides no longer describe the same settings.
        ui.SetCheck("ID_CHK_INTERPRETER", true);
        ui.SetCheck("ID_CHK_INTERPRETER_UPDATES", true);
        ui.Select("ID_CHO_INTERPRETER_SPECIFIC_VALUE", 1);
        ui.Select("ID_CHO_INTERPRETER_DATA_TYPE", dataType);
        ui.Select("ID_CHO_INTERPRETER_CONDITION", condition);
        ui.SetText("ID_TXT_INTERPRETER_VALUE_CMP", compare);
        // Emptying the list makes messages[0] the box of this very click. The answer has to be
        // there beforehand because the box opens while the click is being handled.
        desktop->messages.clear();
        desktop->MessageAnswer(wxOK);
        ui.Click("ID_BTN_TRY");
    }

    // A member is destroyed after TearDown, which waits for the last preview worker, so the server
    // outlives the editors' transfers.
    LoopbackServer server;
};
} // namespace

// Each case goes two ways: through the editor's controls and the Try button, and as a hand-built
// ConfigItem through CheckTextContent. The box's caption and the end of its text are then
// translated into the outcome the check must give.
TEST_F(ItemDlgInterpreterTryTest, VerdictsEqualTheCheck)
{
    struct Case
    {
        const char* content;
        const char* startTag;
        const char* regex; // filter in use, or empty
        bool whitespace;
        int dataType;
        int condition;
        const char* compare;
        // Compared as a prefix, since an error report goes on after the line break; empty skips
        // the text comparison and leaves only the verdict to be compared.
        const char* report;
    };
    // In the first case the expression captures "1 234.50 " and the report shows 1234.50, which is
    // below 2000: true, so the check must say updated. In the second no end tag is set, so
    // "17</v>" remains, which is no integer, and the check must fail. Equal texts under "not
    // equal" give false, hence unchanged.
    const Case cases[] = {
        {"Price: 1 234.50 EUR", "", "Price: ([\\d .]+)", true, DATA_TYPE_FLOAT_COLON_DOT, CONDITION_BELOW,
         "2000", "'1234.50' is below '2000' computed for type float, format 1,234.56 evaluates to: true."},
        {"<v>17</v>", "<v>", "", true, DATA_TYPE_INTEGER_DOT, CONDITION_ABOVE, "20",
         "'17</v>' is above '20' computed for type integer, format 1.234 results in an error:\n"},
        {"x <v>17", "<v>", "", true, DATA_TYPE_INTEGER_DOT, CONDITION_EQUAL, "17",
         "'17' equals '17' computed for type integer, format 1.234 evaluates to: true."},
        {"state: on  off", "state:", "", false, DATA_TYPE_STRING, CONDITION_NOT_EQUAL, "on  off",
         "'on  off' equals not 'on  off' computed for type string evaluates to: false."},
        {"100%", "", "", true, DATA_TYPE_STRING, CONDITION_EQUAL, "100%",
         "'100%' equals '100%' computed for type string evaluates to: true."},
        {"value", "", "", true, DATA_TYPE_FLOAT_COLON_DOT, CONDITION_BELOW, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        OpenWithPreview(server, c.content);
        WindowDriver ui(dialog);
        ui.SetCheck("ID_CHK_WHITESPACE", c.whitespace);
        ui.SetCheck("ID_CHK_USE_TAG_START", c.startTag[0] != 0);
        ui.SetText("ID_TXT_TAG_START", c.startTag);
        ui.SetText("ID_TXT_REGEX", c.regex);
        ui.SetCheck("ID_CHK_USE_REGEX", c.regex[0] != 0);
        Try(ui, c.dataType, c.condition, c.compare);
        ASSERT_EQ(1u, desktop->messages.size());
        const wxString report = desktop->messages[0].message;
        // The caption alone separates an error from a verdict; the text is not searched for it.
        const bool failed = desktop->messages[0].caption == "Zelvanor Error";
        if (c.report[0] != 0)
            EXPECT_TRUE(report.StartsWith(wxString::FromUTF8(c.report))) << report;

        // Filled from the case rather than read back from the editor, so a control the try-out
        // reads wrongly shows up as a differing outcome.
        ConfigItem item;
        item.guid = "{00000000-0000-4000-8000-000000000028}";
        item.tag_start = c.startTag;
        item.reg_ex = c.regex;
        item.whitespace = c.whitespace;
        item.interpreter = true;
        item.interpreter_updates = true;
        item.specific_value = true;
        item.data_type = c.dataType;
        item.condition = c.condition;
        item.value_cmp = c.compare;
        CheckEvaluation record;
        bool found = false;
        const int outcome = CheckTextContent(record, item, wxString::FromUTF8(c.content), found, nullptr);
        if (failed)
            EXPECT_EQ(CHECK_OUTCOME_FAILED, outcome);
        else
            EXPECT_EQ(report.EndsWith("true.") ? CHECK_OUTCOME_UPDATED : CHECK_OUTCOME_UNCHANGED, outcome)
                << report;
        // The next OpenWithPreview overwrites the dialog pointer, so this editor has to be
        // destroyed first.
        Close();
    }
}

// On a desktop whose locale writes numbers with a decimal comma (LC_NUMERIC
// de_DE) and the program in English, the try-out reads numbers by the
// separators of the type alone, as the check does.
TEST_F(ItemDlgInterpreterTryTest, TheSystemsNumberFormatChangesNoVerdict)
{
    const ScopedNumericLocale german("de_DE.UTF-8");
    // Where the locale is not installed the test stops here instead of passing under another
    // number format.
    ASSERT_TRUE(german.Set()) << german.Error();
    struct Case
    {
        const char* content;
        int dataType;
        int condition;
        const char* compare;
        const char* report;
    };
    // A C library conversion under de_DE would stop at the dot and read both "0.5" and "0.25" as
    // 0, turning the fourth case to false. "1.000" must count as 1000, the dot being a thousands
    // separator in that type.
    const Case cases[] = {
        {"1.234,56", DATA_TYPE_FLOAT_DOT_COLON, CONDITION_EQUAL, "1234,56",
         "'1.234,56' equals '1234,56' computed for type float, format 1.234,56 evaluates to: true."},
        {"1.234,56", DATA_TYPE_FLOAT_DOT_COLON, CONDITION_ABOVE, "1.234,5",
         "'1.234,56' is above '1.234,5' computed for type float, format 1.234,56 evaluates to: true."},
        {"1,234.56", DATA_TYPE_FLOAT_COLON_DOT, CONDITION_BELOW, "1,234.5",
         "'1,234.56' is below '1,234.5' computed for type float, format 1,234.56 evaluates to: false."},
        {"0.5", DATA_TYPE_FLOAT_COLON_DOT, CONDITION_NOT_EQUAL, "0.25",
         "'0.5' equals not '0.25' computed for type float, format 1,234.56 evaluates to: true."},
        {"1.000", DATA_TYPE_INTEGER_DOT, CONDITION_EQUAL, "1000",
         "'1.000' equals '1000' computed for type integer, format 1.234 evaluates to: true."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        OpenWithPreview(server, c.content);
        WindowDriver ui(dialog);
        Try(ui, c.dataType, c.condition, c.compare);
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
        // No case here ends in an error, so the whole text is compared, not just its beginning.
        EXPECT_EQ(wxString::FromUTF8(c.report), desktop->messages[0].message);
        Close();
    }
}
