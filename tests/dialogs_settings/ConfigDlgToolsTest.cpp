// The "Folders/Tools" page and the tool registry: the temporary folder, the
// registry list with its buttons and keys, the four tool choices that name a
// tool, and what OK stores.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "ConfigDlgFixture.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"

namespace
{
// The helpers work on the dialog that OpenOn last opened, so OpenOn comes first in a test. Rows
// shows the registry as it stands in the dialog, StoredTools what is in the configuration; the two
// are expected to agree after Ok.
class ConfigDlgToolsTest : public ConfigDlgFixture
{
protected:
    ConfigDlg* OpenOn(const Stored& stored)
    {
        // Emptying the groups leaves a test with just what it stores, and with the defaults for
        // everything else. The temporary folder test relies on that for its ticked boxes.
        for (const char* group : {"/Tools", "/Commands", "/Folders"})
            settings->Config()->DeleteGroup(group);
        Store(stored);
        dialog = Open();
        return dialog;
    }
    void Ok()
    {
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    }
    // The fallback tells an absent key from an empty one: a choice whose tool was removed is
    // stored as "", not left out.
    wxString StoredText(const wxString& key) const { return settings->Config()->Read(key, "(missing)"); }
    wxArrayString Rows() const
    {
        wxArrayString rows;
        auto* list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_TOOL_REGISTRY");
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.Add(list->GetItemText(row, 0) + "=" + list->GetItemText(row, 1));
        return rows;
    }
    wxArrayString StoredTools() const
    {
        wxArrayString tools;
        // Counting stops at the first missing number, so ID1, ID2 and ID4 would give two tools. A
        // full result therefore also shows that OK numbers the tools without gaps.
        for (long n = 1; settings->Config()->HasEntry(wxString::Format("/Tools/ID%ld", n)); ++n)
            tools.Add(StoredText(wxString::Format("/Tools/ID%ld", n)) + "=" +
                      StoredText(wxString::Format("/Tools/Command%ld", n)));
        return tools;
    }
    void Select(std::initializer_list<long> rows) const
    {
        auto* list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_TOOL_REGISTRY");
        // Old selections are cleared first, so exactly the given rows end up selected and an empty
        // list selects none.
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (long row : rows)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Expects one error box with this text and forgets it.
    void ExpectError(const char* text)
    {
        // The list is emptied at the end, so each call again expects exactly one box. A forgotten
        // call makes the next one fail.
        ASSERT_EQ(1u, desktop->messages.size()) << text;
        EXPECT_EQ(text, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
        EXPECT_EQ(wxICON_ERROR, desktop->messages[0].icon);
        desktop->messages.clear();
    }

    static wxArrayString Texts(std::initializer_list<const char*> texts)
    {
        wxArrayString array;
        for (const char* text : texts)
            array.Add(text);
        return array;
    }

    ConfigDlg* dialog = nullptr;

    const Stored twoTools = {{"/Tools/ID1", "ed"},
                             {"/Tools/Command1", "editor %new"},
                             {"/Tools/ID2", "cmp"},
                             {"/Tools/Command2", "diff %old %new"}};
};
} // namespace

TEST_F(ConfigDlgToolsTest, ToolChoicesSelectByIdOrCommandAndRegisterOtherCommands)
{
    Stored stored = twoTools;
    // ID3 is missing, so reading stops there and "gap" does not appear. "ED" finds "ed" regardless
    // of case, and "diff %old %new" finds "cmp" by its command. The last two commands match
    // neither an ID nor a command, so they are registered as Tool1 and Tool2, which makes 2 + 2 =
    // 4 rows.
    stored.insert(stored.end(), {{"/Tools/ID4", "gap"},
                                 {"/Tools/Command4", "after a gap"},
                                 {"/Commands/EditorCmd", "ED"},
                                 {"/Commands/CompCmd", "diff %old %new"},
                                 {"/Commands/Browser", "firefox %addr"},
                                 {"/Commands/Command", "notify %desc"}});
    OpenOn(stored);
    WindowDriver ui(dialog);
    EXPECT_EQ(Texts({"ed=editor %new", "cmp=diff %old %new", "Tool1=firefox %addr", "Tool2=notify %desc"}),
              Rows());
    EXPECT_EQ("ed", ui.Find<wxChoice>("ID_CHO_EDITOR_CMD")->GetStringSelection());
    EXPECT_EQ("cmp", ui.Find<wxChoice>("ID_CHO_COMP_CMD")->GetStringSelection());
    EXPECT_EQ("Tool1", ui.Find<wxChoice>("ID_CHO_BROWSER")->GetStringSelection());
    EXPECT_EQ("Tool2", ui.Find<wxChoice>("ID_CHO_COMMAND")->GetStringSelection());
    EXPECT_EQ(4u, ui.Find<wxChoice>("ID_CHO_COMMAND")->GetCount());
    Ok();
    EXPECT_EQ(Texts({"ed=editor %new", "cmp=diff %old %new", "Tool1=firefox %addr", "Tool2=notify %desc"}),
              StoredTools());
    // The choice is stored as the ID in the registry's spelling, not as the "ED" it was read from.
    EXPECT_EQ("ed", StoredText("/Commands/EditorCmd"));
    EXPECT_EQ("Tool1", StoredText("/Commands/Browser"));
    EXPECT_EQ("Tool2", StoredText("/Commands/Command"));
}

TEST_F(ConfigDlgToolsTest, AddUpdateRemoveAndMoveToolsWithTheirErrors)
{
    OpenOn(twoTools);
    WindowDriver ui(dialog);
    const std::pair<std::pair<const char*, const char*>, const char*> refused[] = {
        {{"  ", "x"}, "You need to setup a tool/command ID that is not empty."},
        {{"new", " "}, "You need to setup a command that is not empty."},
        {{"ed", "other"}, "This tool/command ID is already registered and not unique."},
    };
    for (const auto& [fields, error] : refused)
    {
        ui.SetText("ID_TXT_TOOL_CMD_ID", fields.first);
        ui.SetText("ID_TXT_TOOL_CMD", fields.second);
        desktop->MessageAnswer(wxOK);
        ui.Click("ID_BTN_ADD_TOOL_CMD");
        ExpectError(error);
    }
    ui.SetText("ID_TXT_TOOL_CMD_ID", "gedit");
    ui.SetText("ID_TXT_TOOL_CMD", "gedit %new");
    ui.Click("ID_BTN_ADD_TOOL_CMD");
    EXPECT_EQ(Texts({"ed=editor %new", "cmp=diff %old %new", "gedit=gedit %new"}), Rows());
    EXPECT_EQ(3u, ui.Find<wxChoice>("ID_CHO_BROWSER")->GetCount());

    // Update renames the tool in the choices, keeping their selection.
    ui.Select("ID_CHO_EDITOR_CMD", 1);
    // No row has been selected so far, and Add must not have selected its new one, or this Update
    // would go through.
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_UPDATE_TOOL_CMD");
    ExpectError("Cannot update a tool without selection.");
    Select({0, 1});
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_UPDATE_TOOL_CMD");
    ExpectError("Cannot update multiple tools. Please select exactly one tool.");
    Select({1});
    // Selecting a row loads its ID and command into the fields, so the new texts have to be set
    // after Select; set before, they would be replaced by those of "cmp".
    ui.SetText("ID_TXT_TOOL_CMD_ID", "meld");
    ui.SetText("ID_TXT_TOOL_CMD", "meld %old %new");
    ui.Click("ID_BTN_UPDATE_TOOL_CMD");
    EXPECT_EQ("meld", ui.Find<wxChoice>("ID_CHO_EDITOR_CMD")->GetStringSelection());

    // Moving follows the tool with the selection.
    ui.Click("ID_BTN_TOOL_UP");
    EXPECT_EQ(Texts({"meld=meld %old %new", "ed=editor %new", "gedit=gedit %new"}), Rows());
    // From meld, ed, gedit this press changes nothing and shows no box. The two presses of Down
    // then carry meld past ed and gedit to the end. No row is selected anew in between, since the
    // selection moves along.
    ui.Click("ID_BTN_TOOL_UP"); // already at the top
    ui.Click("ID_BTN_TOOL_DOWN");
    ui.Click("ID_BTN_TOOL_DOWN");
    EXPECT_EQ(Texts({"ed=editor %new", "gedit=gedit %new", "meld=meld %old %new"}), Rows());
    Select({});
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_TOOL_DOWN");
    ExpectError("Cannot move a tool without selection.");
    Select({0, 2});
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_TOOL_UP");
    ExpectError("Cannot move multiple tools upwards. Please select exactly one tool.");

    // Removing drops the tool from the choices too.
    Select({2});
    // Row 2 is "meld", which the editor choice names. That choice loses its selection and is later
    // stored as an empty text.
    ui.Click("ID_BTN_REMOVE_TOOL_CMD");
    EXPECT_EQ(wxNOT_FOUND, ui.Selection("ID_CHO_EDITOR_CMD"));
    EXPECT_EQ(2u, ui.Find<wxChoice>("ID_CHO_EDITOR_CMD")->GetCount());
    Ok();
    EXPECT_EQ(Texts({"ed=editor %new", "gedit=gedit %new"}), StoredTools());
    EXPECT_EQ("", StoredText("/Commands/EditorCmd"));
}

// A command longer than a single-line field holds (65,534 bytes of UTF-8)
// comes back whole through the registry's fields, Update and OK.
TEST_F(ConfigDlgToolsTest, ALongCommandComesBackWholeThroughUpdate)
{
    // 17 + 70,000 + 5 = 70,022 characters, all ASCII and so as many bytes, which is beyond the
    // limit.
    const wxString command = "filter --pattern=" + wxString(70000, 'p') + " %new";
    OpenOn({{"/Tools/ID1", "long"}, {"/Tools/Command1", command}});
    WindowDriver ui(dialog);
    Select({0});
    // The command's field is read-only while it cannot hold the text, and the ID stays editable.
    // Update must then keep the whole command instead of a shortened one.
    EXPECT_FALSE(ui.Find<wxTextCtrl>("ID_TXT_TOOL_CMD")->IsEditable());
    EXPECT_TRUE(ui.Find<wxTextCtrl>("ID_TXT_TOOL_CMD_ID")->IsEditable());
    ui.Click("ID_BTN_UPDATE_TOOL_CMD");
    EXPECT_TRUE(desktop->messages.empty());
    Ok();
    // Comparing inside EXPECT_TRUE keeps a failure readable: it prints two lengths, not two texts
    // of 70,022 characters.
    EXPECT_TRUE(StoredText("/Tools/Command1") == command)
        << StoredText("/Tools/Command1").length() << " characters stored of " << command.length();
}

TEST_F(ConfigDlgToolsTest, AnEmptyRegistryRefusesRemoval)
{
    OpenOn({});
    WindowDriver ui(dialog);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_REMOVE_TOOL_CMD");
    ExpectError("Cannot remove a tool (no tools are setup).");
}

TEST_F(ConfigDlgToolsTest, TheTemporaryFolderAndTheBrowserBox)
{
    const wxString folder = Dir().Path() + "/temp-here/";
    OpenOn({{"/Folders/TempDirPortable", "0"}});
    WindowDriver ui(dialog);
    // None of these keys is stored, so the ticks are the defaults. The browser choice is disabled
    // as long as its box is ticked.
    EXPECT_TRUE(ui.Checked("ID_CHK_TOOLS_HIDE_CONSOLE"));
    EXPECT_TRUE(ui.Checked("ID_CHK_BROWSER"));
    EXPECT_FALSE(ui.Enabled("ID_CHO_BROWSER"));
    ui.SetCheck("ID_CHK_BROWSER", false);
    EXPECT_TRUE(ui.Enabled("ID_CHO_BROWSER"));

    ui.SetCheck("ID_CHK_TEMP_DIR_PORTABLE", true);
    EXPECT_FALSE(ui.Enabled("ID_TXT_TEMP_DIR"));
    EXPECT_FALSE(ui.Enabled("ID_BTN_TEMP_DIR"));
    ui.SetCheck("ID_CHK_TEMP_DIR_PORTABLE", false);

    // A chosen folder that is gone is refused.
    desktop->ChooseFolderAnswer(Dir().Path() + "/gone");
    // One click uses up both answers: first the folder picker's, then the one for the error box.
    desktop->MessageAnswer(wxOK);
    const wxString shown = ui.Text("ID_TXT_TEMP_DIR");
    ui.Click("ID_BTN_TEMP_DIR");
    ExpectError("Directory for temporary files does not exist.");
    EXPECT_EQ(shown, ui.Text("ID_TXT_TEMP_DIR"));

    // A folder typed by hand that does not exist yet is created on OK.
    ui.SetText("ID_TXT_TEMP_DIR", folder + "  ");
    // The two blanks typed after the path are dropped, both for the folder that is created and for
    // the stored text.
    Ok();
    EXPECT_TRUE(wxFileName::DirExists(folder));
    EXPECT_EQ(folder, StoredText("/Folders/TempDir"));
    EXPECT_EQ("0", StoredText("/Commands/DefaultBrowser"));
}
