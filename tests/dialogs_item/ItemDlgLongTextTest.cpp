// Texts longer than a single-line field holds (65,534 bytes of UTF-8 in
// GTK's entry, or the field's own maximum): the item editor keeps every
// stored value whole through OK, shows such a value read-only with a tool
// tip that says so, lets Delete empty it for a new text, and keeps a pasted
// text that would not fit whole in the same way instead of cutting it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include <wx/clipbrd.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "ConfigItem.h"
#include "ItemDlgFixture.h"
#include "ItemField.h"
#include "KeyboardDriver.h"
#include "RecordFields.h"
#include "Screenshot.h"
#include "ScriptedDesktop.h"
#include "TestText.h"
#include "WxPrinters.h"

namespace
{
// A valid regular expression of more than 100,000 characters: an
// alternation of numbered words.
wxString LongAlternation()
{
    wxString regex = "(?:";
    for (int n = 0; regex.length() < 102400; ++n)
        regex += wxString::Format("%sword%05d", n == 0 ? "" : "|", n);
    return regex + ")";
}

// Every stored field but the time of the last check, a long text shown by
// its length and a checksum so that a failure stays readable.
RecordFields<ConfigItem> CompactFields()
{
    RecordFields<ConfigItem> fields;
    for (const ItemField& field : ItemField::All())
    {
        if (field.kind == ItemField::DATE)
            continue;
        const ItemField* f = &field;
        fields.push_back({field.name, [f](const ConfigItem& item)
                          {
                              const std::string shown = std::visit(
                                  [&item](auto member) { return ShowField(item.*member); }, f->member);
                              if (shown.size() <= 200)
                                  return shown;
                              return std::to_string(shown.size()) + " bytes, hash " +
                                     std::to_string(std::hash<std::string>()(shown));
                          }});
    }
    return fields;
}

class ItemDlgLongTextTest : public ItemDlgFixture
{
protected:
    void SetUp() override
    {
        ItemDlgFixture::SetUp();
        settings->Config()->Write("/Misc/VerifyAddress", false);
        ASSERT_TRUE(settings->Store()->SetTool(1, "Diff", "meld %old %new"));
    }

    // An item whose texts are all longer than their fields hold; filter is
    // the one filter it uses (a second one would be refused).
    static ConfigItem LongItem(const wxString& guid, int filter)
    {
        ConfigItem item;
        item.guid = guid;
        item.address = "http://127.0.0.1:9/?q=" + wxString(70000, 'a');
        item.alt_address = "http://127.0.0.1:9/alt?q=" + wxString(66000, 'b');
        // Two bytes a letter: GTK's entry would keep 32,767 of them.
        item.description = wxString(40000, wxUniChar(0xE4));
        item.post = true;
        item.post_fields = "x=" + wxString(70000, 'c');
        item.tag_start = wxString(70000, 's');
        item.tag_stop = wxString(69000, wxUniChar(0x20AC)) + "</div>";
        if (filter == 0)
            item.reg_ex = LongAlternation();
        else if (filter == 1)
            item.xml_xpath = "//div[@id='" + wxString(70000, 'x') + "']";
        else
            item.json_xpath = "$." + wxString(70000, 'j');
        item.interpreter = true;
        item.interpreter_updates = true;
        item.specific_value = true;
        item.data_type = DATA_TYPE_STRING;
        // Longer than the field's own maximum of 32 characters.
        item.value_cmp = "a comparison value of more than thirty-two characters";
        item.cmd_trigger = ACTION_TRIGGER_ITEM_ONCE;
        item.cmd = "Diff";
        item.content_contains = wxString(70000, 'k');
        item.snd_trigger = ACTION_TRIGGER_ITEM_STATE_CHANGE;
        item.snd = "/tmp/" + wxString(70000, 'w') + ".wav";
        return item;
    }
};
} // namespace

TEST_F(ItemDlgLongTextTest, LongTextsComeBackWholeThroughOk)
{
    const RecordFields<ConfigItem> fields = CompactFields();
    const char* const filters[] = {"regular expression", "XPath", "JSON path"};
    for (int filter = 0; filter < 3; ++filter)
    {
        SCOPED_TRACE(filters[filter]);
        const ConfigItem stored =
            LongItem(wxString::Format("0000000A-00000000-00000000-0000000%d", filter), filter);
        Edit(stored);
        WindowDriver ui(dialog);
        // Shown read-only, saying why; a field that holds its text stays as it was.
        const char* const filterField[] = {"ID_TXT_REGEX", "ID_TXT_XML_XPATH", "ID_TXT_JSON_XPATH"};
        for (const char* name : {"ID_TXT_ITEM_ADDR", "ID_TXT_ITEM_DESCR", "ID_TXT_TAG_START",
                                 filterField[filter], "ID_TXT_INTERPRETER_VALUE_CMP"})
        {
            auto* field = ui.Find<wxTextCtrl>(name);
            ASSERT_NE(nullptr, field) << name;
            EXPECT_FALSE(field->IsEditable()) << name;
            EXPECT_TRUE(ui.ToolTip(name).StartsWith("This text has "))
                << name << ": " << Utf8(ui.ToolTip(name));
            EXPECT_TRUE(ui.ToolTip(name).Contains("press Delete to empty the field")) << name;
        }
        EXPECT_EQ(
            "This text has 40000 characters, more than the field can show (it shows the first 32767). It "
            "is kept whole and cannot be changed here; press Delete to empty the field.",
            ui.ToolTip("ID_TXT_ITEM_DESCR"));
        EXPECT_EQ(stored.tag_start, ui.Find<wxTextCtrl>("ID_TXT_TAG_START")->GetValue());
        EXPECT_EQ(32, ui.Find<wxTextCtrl>("ID_TXT_INTERPRETER_VALUE_CMP")->GetLastPosition())
            << "what it shows";
        EXPECT_TRUE(ui.Find<wxTextCtrl>("ID_TXT_FIND")->IsEditable());

        const ConfigItem applied = Confirm(wxID_NO); // OK, keeping the GUID
        ExpectSameFields(stored, applied, fields);
    }
    EXPECT_TRUE(desktop->messages.empty()) << Utf8(desktop->messages.front().message);
}

// Keys pressed through the display: Delete empties a field that keeps a long
// text and gives it back to the user; a paste that fits goes in, one that
// would not fit makes the field keep the whole text it gives.
TEST_F(ItemDlgLongTextTest, DeleteEmptiesALongTextAndALongPasteIsKeptWhole)
{
    ASSERT_TRUE(KeyboardDriver::SetLayout("us"));
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("<p>word00001</p>"));
    ConfigItem stored;
    stored.guid = "0000000B-00000000-00000000-00000001";
    stored.address = server.WxUrl("/page");
    stored.description = "Long expression";
    stored.reg_ex = LongAlternation();
    Edit(stored);
    dialog->Show();
    WindowDriver ui(dialog);
    ui.Select("ID_NB_ITEM_DLG", 1);
    ASSERT_TRUE(PumpUntil([this] { return dialog->downloadedContent == "<p>word00001</p>"; }));
    auto* regex = ui.Find<wxTextCtrl>("ID_TXT_REGEX");
    ASSERT_NE(nullptr, regex);

    KeyboardDriver keys;
    ASSERT_TRUE(keys.Focus(regex));
    keys.Press('x');
    EXPECT_EQ(stored.reg_ex, regex->GetValue()) << "a long text cannot be changed in the field";
    keys.Press(WXK_DELETE);
    EXPECT_EQ("", regex->GetValue());
    EXPECT_TRUE(regex->IsEditable());
    EXPECT_FALSE(ui.ToolTip("ID_TXT_REGEX").empty());
    EXPECT_FALSE(ui.ToolTip("ID_TXT_REGEX").StartsWith("This text has ")) << "the field's own tip again";

    const auto paste = [&keys](const wxString& text)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        keys.Press('v', wxMOD_CONTROL);
    };
    paste("word0|");
    ASSERT_TRUE(PumpUntil([regex] { return regex->GetValue() == "word0|"; }));
    EXPECT_TRUE(regex->IsEditable());
    // Pasted at the caret, behind the text typed so far.
    const wxString whole = "word0|" + LongAlternation();
    paste(LongAlternation());
    ASSERT_TRUE(PumpUntil([regex, &whole] { return regex->GetValue() == whole; }));
    EXPECT_FALSE(regex->IsEditable());
    EXPECT_TRUE(ui.ToolTip("ID_TXT_REGEX")
                    .StartsWith(wxString::Format("This text has %zu characters", whole.length())))
        << Utf8(ui.ToolTip("ID_TXT_REGEX"));
    EXPECT_EQ(65534, regex->GetLastPosition()) << "what it shows";
    EXPECT_TRUE(desktop->messages.empty()) << Utf8(desktop->messages.front().message);

    stored.reg_ex = whole;
    const ConfigItem applied = Confirm(wxID_NO);
    ExpectSameFields(stored, applied, CompactFields());
}

TEST_F(ItemDlgLongTextTest, ScreenshotLongTexts)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    ConfigItem stored = LongItem("0000000C-00000000-00000000-00000001", 0);
    stored.tag_stop.clear();
    Edit(stored);
    dialog->Show();
    WindowDriver ui(dialog);
    EXPECT_TRUE(SaveScreenshot(dialog, "item-editor-long-texts-general") &&
                SaveScreenshot(dialog, "item-editor-long-texts-general"));
    ui.Find<wxNotebook>("ID_NB_ITEM_DLG")->ChangeSelection(1);
    EXPECT_TRUE(SaveScreenshot(dialog, "item-editor-long-texts-content") &&
                SaveScreenshot(dialog, "item-editor-long-texts-content"));
}
