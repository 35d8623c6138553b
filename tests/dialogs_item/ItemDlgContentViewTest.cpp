// The item editor's content view on a preview from the loopback server: the
// monitored part the tags select (equal to the engine's tag step), its
// highlighting read back from the view's styles, the colours of failed tag
// fields, "Go to tag", "Use selection" and "Find next...".
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "EventPump.h"
#include "ItemDlgFixture.h"
#include "LoopbackServer.h"
#include "ScriptedDesktop.h"
#include "TextContentCheck.h"

namespace
{
class ItemDlgContentViewTest : public ItemDlgFixture
{
protected:
    // A new editor with content as its preview.
    void OpenWithPreview(const std::string& content) { ItemDlgFixture::OpenWithPreview(server, content); }

    void SetTags(const ConfigItem& tags)
    {
        WindowDriver ui(dialog);
        // Emptied first, so that no half-set pair is judged on the way.
        ui.SetText("ID_TXT_TAG_START", "");
        ui.SetText("ID_TXT_TAG_STOP", "");
        ui.SetCheck("ID_CHK_USE_TAG_START", true);
        ui.SetCheck("ID_CHK_USE_TAG_STOP", true);
        ui.SetCheck("ID_CHK_TAG_START_REG_EX", tags.tag_start_regex);
        ui.SetCheck("ID_CHK_TAG_STOP_REG_EX", tags.tag_stop_regex);
        ui.SetText("ID_TXT_TAG_START", tags.tag_start);
        ui.SetText("ID_TXT_TAG_STOP", tags.tag_stop);
    }

    wxTextCtrl* View() const { return WindowDriver(dialog).Find<wxTextCtrl>("ID_TXT_CONTENT_SOURCE"); }

    // The characters of the view in the highlight colour, as one text.
    wxString Highlighted() const
    {
        wxString marked;
        const wxString text = View()->GetValue();
        for (long pos = 0; pos < static_cast<long>(text.length()); ++pos)
        {
            wxTextAttr style;
            if (View()->GetStyle(pos, style) && style.GetTextColour() == dialog->HighlightColours.highlighted)
                marked += text[static_cast<size_t>(pos)];
        }
        return marked;
    }

    wxColour FieldColour(const char* name) const
    {
        return WindowDriver(dialog).Find(name)->GetForegroundColour();
    }

    wxString Selected() const { return View()->GetStringSelection(); }

    LoopbackServer server;
};
} // namespace

TEST_F(ItemDlgContentViewTest, TagsSelectAndHighlightWhatTheEngineMonitors)
{
    const std::string content = "<h>head</h>\n<b>body<i>x</i></b>\ntail";
    struct Case
    {
        const char* start;
        bool startRegex;
        const char* stop;
        bool stopRegex;
        const char* monitored; // empty: the tags fail, the whole content
        bool startRed, stopRed;
    };
    const Case cases[] = {
        {"", false, "", false, "<h>head</h>\n<b>body<i>x</i></b>\ntail", false, false},
        {"<b>", false, "", false, "<b>body<i>x</i></b>\ntail", false, false},
        {"", false, "</b>", false, "<h>head</h>\n<b>body<i>x</i>", false, false},
        {"<b>", false, "</b>", false, "<b>body<i>x</i>", false, false},
        // A start tag at the very first character: the stop tag is searched
        // behind it, as the check does, not inside it.
        {"<h>", false, "h>", false, "<h>head</", false, false},
        {"<b>(body)", true, "<(/i)>", true, "body<i>x<", false, false},
        {"<nowhere>", false, "</b>", false, "", true, false},
        {"<b>", false, "<nowhere>", false, "", false, true},
    };
    OpenWithPreview(content);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.stop);
        ConfigItem tags;
        tags.tag_start = c.start;
        tags.tag_start_regex = c.startRegex;
        tags.tag_stop = c.stop;
        tags.tag_stop_regex = c.stopRegex;
        SetTags(tags);

        const wxString monitored = wxString::FromUTF8(c.monitored);
        EXPECT_EQ(monitored.empty() ? wxString::FromUTF8(content) : monitored, dialog->monitoredContent);
        // Without any tag nothing is highlighted.
        EXPECT_EQ(c.start[0] || c.stop[0] ? monitored : wxString(), Highlighted());
        EXPECT_EQ(c.startRed ? dialog->HighlightColours.error : dialog->HighlightColours.text,
                  FieldColour("ID_TXT_TAG_START"));
        EXPECT_EQ(c.stopRed ? dialog->HighlightColours.error : dialog->HighlightColours.text,
                  FieldColour("ID_TXT_TAG_STOP"));

        CheckEvaluation record;
        wxString checked = wxString::FromUTF8(content);
        EXPECT_EQ(!monitored.empty(), ApplyStartStopTags(record, tags, checked));
        if (!monitored.empty())
            EXPECT_EQ(checked, dialog->monitoredContent);
    }
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ItemDlgContentViewTest, UnusedOrEmptyTagsAndAFailingRegExTag)
{
    OpenWithPreview("abc abc");
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_TAG_START", "b");
    EXPECT_EQ("", Highlighted()); // "Use tag:" unchecked
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    EXPECT_EQ("bc abc", Highlighted());
    ui.SetText("ID_TXT_TAG_START", "");
    EXPECT_EQ("", Highlighted());
    EXPECT_EQ(dialog->HighlightColours.text, FieldColour("ID_TXT_TAG_START"));

    // A RegEx tag half typed does not compile: the field turns red, and no
    // box takes the keys that follow; "Go to tag" tells why.
    ui.SetCheck("ID_CHK_TAG_START_REG_EX", true);
    ui.SetText("ID_TXT_TAG_START", "(");
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(dialog->HighlightColours.error, FieldColour("ID_TXT_TAG_START"));
    EXPECT_EQ("abc abc", dialog->monitoredContent);
    EXPECT_EQ("", Highlighted());
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_GOTO_START_TAG");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_TRUE(desktop->messages[0].message.StartsWith("Tag could not be found:\n"))
        << desktop->messages[0].message;
    // Ticking the box is no typing: it says so at once.
    ui.SetCheck("ID_CHK_TAG_START_REG_EX", false);
    desktop->MessageAnswer(wxOK);
    ui.SetCheck("ID_CHK_TAG_START_REG_EX", true);
    EXPECT_EQ(2u, desktop->messages.size());
}

TEST_F(ItemDlgContentViewTest, GoToTagAndUseSelection)
{
    OpenWithPreview("x <s>one</s> <s>two</s>\nnext line");
    WindowDriver ui(dialog);
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    ui.SetCheck("ID_CHK_USE_TAG_STOP", true);
    ui.SetText("ID_TXT_TAG_START", "two");
    ui.SetText("ID_TXT_TAG_STOP", "</s>");
    ui.Click("ID_BTN_GOTO_START_TAG");
    EXPECT_EQ("two", Selected());
    ui.Click("ID_BTN_GO_TO_STOP_TAG");
    long from = 0, to = 0;
    View()->GetSelection(&from, &to);
    EXPECT_EQ(19, from); // the stop tag behind "two", not the first one
    EXPECT_EQ("</s>", Selected());

    // The selection becomes the tag, plain, and is highlighted at once.
    ui.SetCheck("ID_CHK_TAG_START_REG_EX", true);
    View()->SetSelection(2, 5);
    ui.Click("ID_BTN_USE_SELECTION_START");
    EXPECT_EQ("<s>", ui.Text("ID_TXT_TAG_START"));
    EXPECT_FALSE(ui.Checked("ID_CHK_TAG_START_REG_EX"));
    EXPECT_EQ("<s>one", Highlighted());

    struct Refusal
    {
        std::function<void()> act;
        const char* message;
    };
    const Refusal refusals[] = {
        {[&]
         {
             View()->SetSelection(3, 3);
             ui.Click("ID_BTN_USE_SELECTION_STOP");
         },
         "No content selected to use."},
        {[&]
         {
             View()->SetSelection(20, 28);
             ui.Click("ID_BTN_USE_SELECTION_STOP");
         },
         "Multi-line content is not supported.\nYou may want to try a regular expression (RegEx) though."},
        {[&]
         {
             ui.SetText("ID_TXT_TAG_START", "zzz");
             ui.Click("ID_BTN_GOTO_START_TAG");
         },
         "Tag could not be found."},
        {[&]
         {
             ui.SetText("ID_TXT_TAG_STOP", "");
             ui.Click("ID_BTN_GO_TO_STOP_TAG");
         },
         "You need to enter a tag to go to."},
    };
    for (const Refusal& r : refusals)
    {
        SCOPED_TRACE(r.message);
        desktop->messages.clear();
        desktop->MessageAnswer(wxOK);
        r.act();
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(r.message, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    }
}

TEST_F(ItemDlgContentViewTest, FindNextWrapsAndItsPositionBelongsToTheWindow)
{
    OpenWithPreview("word one\nword two");
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_FIND", "word");
    ui.Click("ID_BTN_FIND_NEXT");
    long from = 0, to = 0;
    View()->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    ui.PressEnter("ID_TXT_FIND");
    View()->GetSelection(&from, &to);
    EXPECT_EQ(9, from);
    EXPECT_EQ(13, to);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_FIND_NEXT");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_INFORMATION, desktop->messages[0].icon);
    ui.Click("ID_BTN_FIND_NEXT");
    View()->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    ui.Click("ID_BTN_FIND_NEXT"); // this editor is now behind the first hit

    // Another editor starts its own search at the beginning.
    Close();
    OpenWithPreview("word");
    WindowDriver(dialog).SetText("ID_TXT_FIND", "word");
    WindowDriver(dialog).Click("ID_BTN_FIND_NEXT");
    View()->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    EXPECT_EQ(1u, desktop->messages.size());
}

TEST_F(ItemDlgContentViewTest, ToolsWithoutContentOrFindText)
{
    Open();
    WindowDriver ui(dialog);
    ui.SetCheck("ID_CHK_USE_TAG_START", true);
    ui.SetText("ID_TXT_TAG_START", "x");
    for (const char* button : {"ID_BTN_GOTO_START_TAG", "ID_BTN_FIND_NEXT"})
    {
        desktop->MessageAnswer(wxOK);
        ui.Click(button);
    }
    ASSERT_EQ(2u, desktop->messages.size());
    for (const auto& message : desktop->messages)
        EXPECT_EQ("No content downloaded / content is empty.", message.message);

    Close();
    OpenWithPreview("text");
    desktop->MessageAnswer(wxOK);
    WindowDriver(dialog).Click("ID_BTN_FIND_NEXT");
    ASSERT_EQ(3u, desktop->messages.size());
    EXPECT_EQ("You need to enter a tag to find.", desktop->messages[2].message);
}
