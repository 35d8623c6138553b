// The item editor's filter try-outs on a preview from the loopback server:
// each kind's result equals the check's filter step on the same content and
// expression, failures colour the expression and empty the result page, and
// nothing is applied before there is content.
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "EventPump.h"
#include "IgnoreDefinition.h"
#include "ItemDlgFixture.h"
#include "KeyboardDriver.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "RegExWorkLimit.h"
#include "Screenshot.h"
#include "ScriptedDesktop.h"
#include "TestText.h"
#include "TextContentCheck.h"
#include "TextFunctions.h"

namespace
{
// One row drives both sides of the comparison: the control names and the style entry go to the
// dialog, while engine and configure run the check's own filter step on the same content and
// expression. A null style means that the filter kind has no style to choose.
struct FilterCase
{
    const char* content;
    const char* use;
    const char* expression;
    const char* style;
    int styleIndex;
    const char* result;
    // Counts from 0 for RegEx, 1 for XPath and 2 for JSON. It picks the "Try" button and the
    // result field from arrays in this order, so the rows and those arrays must agree.
    int page;
    bool (*engine)(CheckEvaluation&, const ConfigItem&, wxString&);
    void (*configure)(ConfigItem&, const wxString&, int);
};

class ItemDlgTryOutsTest : public ItemDlgFixture
{
protected:
    // Hides the base method of the same name, hence the qualified call, which would otherwise find
    // this overload alone.
    void OpenWithPreview(const std::string& content) { ItemDlgFixture::OpenWithPreview(server, content); }

    wxColour FieldColour(const wxString& name) const
    {
        return WindowDriver(dialog).Find(name)->GetForegroundColour();
    }

    LoopbackServer server;
};

// The unnamed style parameter is there so that the function fits FilterCase::configure.
void RegEx(ConfigItem& item, const wxString& expression, int)
{
    item.reg_ex = expression;
}
void XPath(ConfigItem& item, const wxString& expression, int style)
{
    item.xml_xpath = expression;
    // Entry 0 of the style choice means HTML and entry 1 leaves the flag off for XML.
    item.xml_xpath_html = style == 0;
}
void Json(ConfigItem& item, const wxString& expression, int style)
{
    item.json_xpath = expression;
    // Entry 0 takes the expression as a pointer such as /a/b, entry 1 as a path such as $.a.b.
    item.json_xpath_pointer = style == 0;
}
} // namespace

TEST_F(ItemDlgTryOutsTest, EveryFilterKindMatchesTheCheck)
{
    const FilterCase cases[] = {
        {"price: 42 EUR", "ID_CHK_USE_REGEX", "price: (\\d+)", nullptr, 0, "42", 0, ApplyRegExFilter, RegEx},
        {"<r><v>7</v></r>", "ID_CHK_USE_XML_XPATH", "/r/v/text()", "ID_CHO_XML_XPATH", 1, "7", 1,
         ApplyXPathFilter, XPath},
        {"<html><body><p id=\"a\">hi</p></body></html>", "ID_CHK_USE_XML_XPATH", "//p[@id='a']/text()",
         "ID_CHO_XML_XPATH", 0, "hi", 1, ApplyXPathFilter, XPath},
        {"{\"a\":{\"b\":5}}", "ID_CHK_USE_JSON_XPATH", "/a/b", "ID_CHO_JSON_XPATH", 0, "5", 2,
         ApplyJsonFilter, Json},
        {"{\"a\":{\"b\":\"x\"}}", "ID_CHK_USE_JSON_XPATH", "$.a.b", "ID_CHO_JSON_XPATH", 1, "x", 2,
         ApplyJsonFilter, Json},
    };
    for (const FilterCase& c : cases)
    {
        SCOPED_TRACE(c.expression);
        OpenWithPreview(c.content);
        WindowDriver ui(dialog);
        wxString expressionField = c.use;
        // The text field's name follows from the check box's: ID_CHK_USE_XML_XPATH becomes
        // ID_TXT_XML_XPATH.
        expressionField.Replace("ID_CHK_USE_", "ID_TXT_");
        // Switched on while the expression is empty: nothing is applied yet.
        ui.SetCheck(c.use, true);
        if (c.style)
            ui.Select(c.style, c.styleIndex);
        ui.SetText(expressionField, c.expression);
        // Entering a valid expression with the filter switched on brings up no box; the single box
        // counted below therefore comes from "Try".
        EXPECT_TRUE(desktop->messages.empty());
        // The answer is scripted before the click because the box comes up while the click is
        // being handled.
        desktop->MessageAnswer(wxOK);
        const char* const tries[] = {"ID_BTN_REGEX_TRY", "ID_BTN_XML_XPATH_TRY", "ID_BTN_JSON_XPATH_TRY"};
        ui.Click(tries[c.page]);
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
        // The next round expects an empty list before its own "Try".
        desktop->messages.clear();

        ConfigItem item;
        c.configure(item, c.expression, c.styleIndex);
        CheckEvaluation record;
        // The engine works in place: the text goes in as the whole content and comes out as the
        // filter's result, such as "price: 42 EUR" turning into "42".
        wxString checked = wxString::FromUTF8(c.content);
        ASSERT_TRUE(c.engine(record, item, checked));
        EXPECT_EQ(wxString::FromUTF8(c.result), checked);

        const char* const results[] = {"ID_TXT_FILTER_REGEX", "ID_TXT_FILTER_XML_XPATH",
                                       "ID_TXT_FILTER_JSON_XPATH"};
        // Compared with what the engine returned rather than with the table, so the dialog is held
        // to the check itself; the table's value has already pinned the engine.
        EXPECT_EQ(checked, ui.Text(results[c.page]));
        EXPECT_EQ(c.page, ui.Selection("ID_NB_CONTENT_FILTER"));
        // The result pages of the content notebook start at 1, so the RegEx result is on page 1
        // and the JSON result on page 3.
        EXPECT_EQ(c.page + 1, ui.Selection("ID_NB_CONTENT"));

        Close();
    }
}

TEST_F(ItemDlgTryOutsTest, AFailingFilterIsShownAndRecovers)
{
    OpenWithPreview("a1 b2");
    WindowDriver ui(dialog);
    // The expression compiles and matches "a1", but its two groups give two values where a filter
    // needs exactly one.
    ui.SetText("ID_TXT_REGEX", "(\\w)(\\d)");
    // Needed before the switch: with content and an expression present, switching the filter on
    // applies it at once and its failure opens a box.
    desktop->MessageAnswer(wxOK);
    ui.SetCheck("ID_CHK_USE_REGEX", true);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_EQ(dialog->HighlightColours.error, FieldColour("ID_TXT_REGEX"));
    EXPECT_TRUE(ui.Text("ID_TXT_FILTER_REGEX").empty());
    // "Try" adds no information box to a failure.
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_REGEX_TRY");
    // The list is not cleared in this test, so the counts add up: one box from switching on, one
    // from "Try".
    EXPECT_EQ(2u, desktop->messages.size());

    // Matches "b2" with one group, which gives "2". The change of text itself opens no box; the
    // third one belongs to "Try".
    ui.SetText("ID_TXT_REGEX", "b(\\d)");
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_REGEX_TRY");
    ASSERT_EQ(3u, desktop->messages.size());
    EXPECT_EQ("Regular expression is valid and matches one result for selected content.",
              desktop->messages[2].message);
    EXPECT_EQ(dialog->HighlightColours.text, FieldColour("ID_TXT_REGEX"));
    EXPECT_EQ("2", ui.Text("ID_TXT_FILTER_REGEX"));

    // Switched off: the last result stays, nothing is applied.
    ui.SetCheck("ID_CHK_USE_REGEX", false);
    EXPECT_EQ("2", ui.Text("ID_TXT_FILTER_REGEX"));
    EXPECT_FALSE(ui.Enabled("ID_TXT_REGEX"));
}

TEST_F(ItemDlgTryOutsTest, TryOutsLogNothingOfTheirOwnAndTheirBoxesGiveTheFailingStepsReason)
{
    // An ignore rule that applies, so that a check would log it.
    AppConfigManager* store = settings->Store();
    store->GetConfig()->Write("/Ignores/BeforeContentFilter", true);
    ASSERT_TRUE(
        store->SetIgnore(1, IGNORE_TYPE_REPLACE, "visits", "", 0, "", "", "", false, true, false, true, ""));
    OpenWithPreview("<p>price: 12</p> visits 5");
    WindowDriver ui(dialog);
    // Events still waiting from the opening are handled before the capture starts, so that nothing
    // they log is blamed on the try-outs.
    PumpPending();
    LogCapture log;
    ui.SetCheck("ID_CHK_IGNORES", true);
    ui.SetText("ID_TXT_REGEX", "price: (\\d+)");
    ui.SetCheck("ID_CHK_USE_REGEX", true);
    EXPECT_EQ("12", ui.Text("ID_TXT_FILTER_REGEX"));
    ui.SetCheck("ID_CHK_INTERPRETER", true);
    ui.SetCheck("ID_CHK_INTERPRETER_UPDATES", true);
    ui.Select("ID_CHO_INTERPRETER_SPECIFIC_VALUE", 1);

    // The interpreter on a filter that does not compile.
    ui.SetText("ID_TXT_REGEX", "price: (");
    // Scripted after the broken expression is set, since the change of text opens no box; the one
    // counted below is the interpreter's.
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_TRY");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_TRUE(
        desktop->messages[0].message.Contains("Regular expression is not valid (and cannot be compiled)."))
        << desktop->messages[0].message;

    // A start tag typed key by key that the content does not hold.
    ui.SetText("ID_TXT_REGEX", "price: (\\d+)");
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    // The content holds "<" but not "<x", so the first step still finds a tag and the second does
    // not.
    for (const char* typed : {"<", "<x"})
        ui.SetText("ID_TXT_TAG_START", typed);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_REGEX_TRY");
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_TRUE(desktop->messages[1].message.Contains("Start tag '<x' not found."))
        << desktop->messages[1].message;
    // Covers the successful try-out as well as both failures, with the ignore rule switched on.
    // The streamed text is evaluated on a failure alone, so front() is not reached when the list
    // is empty.
    EXPECT_TRUE(log.Texts().empty()) << Utf8(log.Texts().front());

    // The content filter's debug lines are the exception.
    store->GetConfig()->Write("/Misc/DebugContentFilter", true);
    // Switching the tag off applies the filter again, now with the debug setting on, and that run
    // writes the lines examined below.
    ui.SetCheck("ID_CHK_USE_TAG_START", false);
    EXPECT_EQ("12", ui.Text("ID_TXT_FILTER_REGEX"));
    const std::vector<wxString> texts = log.Texts();
    ASSERT_FALSE(texts.empty());
    // A line about the ignore rule or the tags would fail here, because each captured line must
    // start with the filter's query and result.
    for (const wxString& text : texts)
        EXPECT_TRUE(text.StartsWith("RegEx: [query: 'price: (\\d+)'][result: '12']")) << Utf8(text);
}

TEST_F(ItemDlgTryOutsTest, NothingIsAppliedWithoutContentOrExpression)
{
    // First half: an expression without content. No answer is scripted in this test, as no box may
    // come up.
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_REGEX", "x");
    ui.SetCheck("ID_CHK_USE_REGEX", true);
    ui.Click("ID_BTN_REGEX_TRY");
    Close();
    OpenWithPreview("text");
    // Second half: content, but an expression of blanks, which counts as none and is not coloured
    // as an error either.
    WindowDriver(dialog).SetText("ID_TXT_JSON_XPATH", "   ");
    WindowDriver(dialog).SetCheck("ID_CHK_USE_JSON_XPATH", true);
    WindowDriver(dialog).Click("ID_BTN_JSON_XPATH_TRY");
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(dialog->HighlightColours.text, FieldColour("ID_TXT_JSON_XPATH"));
}

TEST_F(ItemDlgTryOutsTest, ScreenshotHighlightAndFilterResult)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    OpenWithPreview("<html>\n<head><title>Prices</title></head>\n<body>\n<p>Apples: 3 EUR</p>\n"
                    "<p>Pears: 12 EUR</p>\n</body>\n</html>\n");
    WindowDriver ui(dialog);
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    ui.SetText("ID_TXT_TAG_START", "<body>");
    ui.SetCheck("ID_CHK_USE_TAG_STOP", true);
    ui.SetText("ID_TXT_TAG_STOP", "</body>");
    EXPECT_TRUE(SaveScreenshot(dialog, "item-editor-content-highlighted") &&
                SaveScreenshot(dialog, "item-editor-content-highlighted"));
    ui.SetText("ID_TXT_REGEX", "Pears: (\\d+)");
    ui.SetCheck("ID_CHK_USE_REGEX", true);
    EXPECT_TRUE(SaveScreenshot(dialog, "item-editor-regex-result") &&
                SaveScreenshot(dialog, "item-editor-regex-result"));
}

TEST_F(ItemDlgTryOutsTest, TypedTagsStayInTheirFieldWhileTheFilterFollowsWithoutABox)
{
    // The key presses below assume this layout, where "<" is Shift with the comma key and ">" is
    // Shift with the full stop key.
    ASSERT_TRUE(KeyboardDriver::SetLayout("us"));
    OpenWithPreview("<p>Visits: <b>42</b></p>\n<p>Other</p>\n");
    WindowDriver ui(dialog);
    // The \D* steps over the "<b>" between the label and the number, so the group holds "42".
    ui.SetText("ID_TXT_REGEX", "Visits: \\D*(\\d+)");
    ui.SetCheck("ID_CHK_USE_REGEX", true);
    // A result must stand before the typing starts, otherwise the later comparisons would say
    // nothing about the keys.
    ASSERT_EQ("42", ui.Text("ID_TXT_FILTER_REGEX"));
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    ui.SetCheck("ID_CHK_USE_TAG_STOP", true);

    KeyboardDriver keys;
    // Each character as a US keyboard types it.
    const auto type = [&keys](const wxString& text)
    {
        for (const wxUniChar c : text)
        {
            const char ch = static_cast<char>(c.GetValue());
            if (ch == '<')
                keys.Press(',', wxMOD_SHIFT);
            else if (ch == '>')
                keys.Press('.', wxMOD_SHIFT);
            else if (ch >= 'A' && ch <= 'Z')
                keys.Press(ch, wxMOD_SHIFT);
            else
                keys.Press(ch);
        }
    };
    // The start tag matches from its first key on, so every key applies the
    // filter with success; the stop tag's first key leaves the filter
    // nothing to match.
    const struct
    {
        const char* field;
        const char* typed;
    } fields[] = {{"ID_TXT_TAG_START", "<p>Vis"}, {"ID_TXT_TAG_STOP", "</p"}};
    for (const auto& f : fields)
    {
        SCOPED_TRACE(f.field);
        wxWindow* field = ui.Find(f.field);
        ASSERT_TRUE(keys.Focus(field));
        type(f.typed);
        EXPECT_EQ(f.typed, ui.Text(f.field));
        // The keys arrive one by one, so a filter run that moved the focus to its result page
        // would send the rest of the tag elsewhere.
        EXPECT_EQ(field, wxWindow::FindFocus());
        EXPECT_TRUE(desktop->messages.empty()) << Utf8(desktop->messages.front().message);
        // For the stop tag the result goes and comes back: "<" cuts the text before the number,
        // "</" cuts it at "</b>" and "</p" behind that, so "42" is found again.
        EXPECT_EQ("42", ui.Text("ID_TXT_FILTER_REGEX"));
        EXPECT_EQ(1, ui.Selection("ID_NB_CONTENT")) << "the result page shows the result";
        EXPECT_EQ(dialog->HighlightColours.text, FieldColour("ID_TXT_REGEX"));
    }
    // The start tag's own text stays in the content, while the stop tag and what follows it are
    // cut off.
    EXPECT_EQ("<p>Visits: <b>42</b>", dialog->monitoredContent);

    // The explicit "Try" still says why a filter fails.
    ui.SetText("ID_TXT_TAG_STOP", "<");
    // Back to a stop tag that cuts before the number: the failure shows as a colour alone until
    // "Try" is pressed.
    EXPECT_EQ(dialog->HighlightColours.error, FieldColour("ID_TXT_REGEX"));
    EXPECT_TRUE(desktop->messages.empty());
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_REGEX_TRY");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
}

// The filter try-out runs the tag step and then the filter, as the check
// does, within one work budget of the try-out's own. Both expressions try
// every way to split a run of a's (their lookahead is for backtracking
// alone) before they find their text; the budget
// lies half-way between the work of the tag alone and of both, where the
// filter alone finishes: the try-out says the filter was stopped.
TEST_F(ItemDlgTryOutsTest, TheFilterTryOutSharesOneBudgetWithTheTags)
{
    // 25 a's split into pieces of one and two in 121,393 ways, and each further a multiplies that
    // by about 1.6, so the length sets how much work the expressions cause.
    const std::string run(25, 'a');
    // Each run ends in "b", so the lookahead for "c" fails after it. The tag expression wears
    // itself out on the first run before it finds <main>; the filter then meets the second run
    // before PRICE.
    const std::string content = run + "b <main>" + run + "b PRICE 42</main>";
    const wxString tag = "(?:(?:a|aa)+(?=c)|<main>)";
    const wxString filter = "(?:(?:a|aa)+(?=c)|PRICE [0-9]+)";
    uint64_t tagged = 0;
    uint64_t both = 0;
    uint64_t alone = 0;
    {
        // Large enough that neither step is stopped while its work is measured. The block ends
        // this budget before the real one is set.
        const RegExWorkLimit::TestBudget plenty({uint64_t(1) << 50, 0});
        ConfigItem steps;
        steps.tag_start = tag;
        steps.tag_start_regex = true;
        CheckEvaluation record;
        wxString text = wxString::FromUTF8(content);
        wxString result;
        wxString error;
        size_t start = 0;
        size_t length = 0;
        // Both steps run under this one limit, so Spent() after the second includes the first, and
        // the difference is the filter's own share.
        const RegExWorkLimit limit;
        ASSERT_TRUE(ApplyStartStopTags(record, steps, text));
        tagged = limit.Spent();
        ASSERT_TRUE(SelectByRegEx(text, filter, result, start, length, error, RegExOptions()));
        both = limit.Spent();
        alone = both - tagged;
    }
    // With 100 for the tags and 180 for both, the budget would be 140: enough for the tags, 40
    // short for the filter after them.
    const uint64_t base = tagged + (both - tagged) / 2;
    // The filter's share must fit the budget by itself; otherwise it would be stopped even with a
    // budget of its own, and the test could not tell the two apart.
    ASSERT_LE(alone, base);
    const RegExWorkLimit::TestBudget budget({base, 0});

    OpenWithPreview(content);
    WindowDriver ui(dialog);
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    ui.SetCheck("ID_CHK_TAG_START_REG_EX", true);
    ui.SetText("ID_TXT_TAG_START", tag);
    ui.SetText("ID_TXT_REGEX", filter);
    // The filter is still switched off here, so entering the tag and the expression opens no box.
    EXPECT_TRUE(desktop->messages.empty());
    // Switched on, the filter is applied; "Try" applies it again.
    desktop->MessageAnswer(wxOK);
    ui.SetCheck("ID_CHK_USE_REGEX", true);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_REGEX_TRY");
    ASSERT_EQ(2u, desktop->messages.size());
    for (const auto& box : desktop->messages)
    {
        EXPECT_EQ("Zelvanor Error", box.caption);
        // The message names the filter's expression, which shows that the tag step got through and
        // the stop came in the filter.
        EXPECT_TRUE(box.message.Contains(RegExStoppedError(filter))) << box.message;
    }
    EXPECT_TRUE(ui.Text("ID_TXT_FILTER_REGEX").empty());
}
