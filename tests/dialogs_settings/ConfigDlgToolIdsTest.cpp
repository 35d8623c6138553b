// Tool IDs of the registry are unique ignoring case and trailing blanks, for
// "Add" and "Update" alike, so that a stored tool choice names exactly one
// tool; and the four tool choices always list the registry's IDs.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include "ConfigDlgFixture.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"

namespace
{
const char* const kNotUnique = "This tool/command ID is already registered and not unique.";
const char* const kNoId = "You need to setup a tool/command ID that is not empty.";
const char* const kNoCommand = "You need to setup a command that is not empty.";
const char* const kChoices[] = {"ID_CHO_EDITOR_CMD", "ID_CHO_COMP_CMD", "ID_CHO_BROWSER", "ID_CHO_COMMAND"};

// One press of Add or Update. Both fields are typed exactly as given, blanks included, and error
// decides what Press expects: a text means one box with that text, nullptr means no box.
struct ToolCase
{
    const char* what;
    const char* id;
    const char* command;
    const char* error; // nullptr: accepted
};

class ConfigDlgToolIdsTest : public ConfigDlgFixture
{
protected:
    // The registry "ed", "cmp"; the editor choice names ed.
    ConfigDlg* OpenTwoTools()
    {
        // Tests open the dialog several times on one configuration, and OK writes to it. In the
        // trimming test the Add case leaves /Tools/ID3 and four stored choices behind; without
        // this clearing, the Update case would start with three tools and miss its expected count
        // of 2.
        for (const char* group : {"/Tools", "/Commands"})
            settings->Config()->DeleteGroup(group);
        Store({{"/Tools/ID1", "ed"},
               {"/Tools/Command1", "editor %new"},
               {"/Tools/ID2", "cmp"},
               {"/Tools/Command2", "diff %old %new"},
               {"/Commands/EditorCmd", "ed"}});
        return Open();
    }
    static wxArrayString Ids(const WindowDriver& ui)
    {
        wxArrayString ids;
        auto* list = ui.Find<wxListCtrl>("ID_LST_TOOL_REGISTRY");
        for (long row = 0; row < list->GetItemCount(); ++row)
            ids.Add(list->GetItemText(row, 0));
        return ids;
    }
    // Every tool choice lists exactly the registry's IDs, in its order.
    static void ExpectChoicesFollowRegistry(const WindowDriver& ui)
    {
        for (const char* name : kChoices)
            EXPECT_EQ(Ids(ui), ui.Find<wxChoice>(name)->GetStrings()) << name;
    }
    // Presses the button with the fields set; checks the error box, if any.
    void Press(const WindowDriver& ui, const char* button, const ToolCase& c)
    {
        ui.SetText("ID_TXT_TOOL_CMD_ID", c.id);
        ui.SetText("ID_TXT_TOOL_CMD", c.command);
        // The answer has to be waiting before the click, because the box opens while the click is
        // being handled.
        if (c.error != nullptr)
            desktop->MessageAnswer(wxOK);
        ui.Click(button);
        if (c.error == nullptr)
        {
            // This looks at the whole message list, so no earlier message may be left over when
            // Press is called. Press clears what it has checked, which lets a test call it
            // repeatedly.
            EXPECT_TRUE(desktop->messages.empty());
            return;
        }
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(c.error, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
        desktop->messages.clear();
    }
};
} // namespace

TEST_F(ConfigDlgToolIdsTest, AddAcceptsOnlyIdsThatNoToolHasInAnyCase)
{
    // The stored tools are "ed" and "cmp". Trailing blanks are dropped before comparing, so "cmp
    // " meets "cmp", while leading blanks count, so " ed" is a new ID. The whole ID is compared:
    // "e" and "edit" pass although they share letters with "ed".
    const ToolCase cases[] = {
        {"the same ID", "ed", "x", kNotUnique},
        {"a case twin", "ED", "x", kNotUnique},
        {"a case twin of the second tool", "Cmp", "x", kNotUnique},
        {"a twin with trailing blanks, which a reload removes", "cmp  ", "x", kNotUnique},
        {"a blank ID", "   ", "x", kNoId},
        {"a blank command", "new", " \t", kNoCommand},
        {"a new ID", "edit", "gedit %new", nullptr},
        {"an ID that only contains another", "e", "vi %new", nullptr},
        {"leading blanks make another ID", " ed", "x", nullptr},
    };
    for (const ToolCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ConfigDlg* dialog = OpenTwoTools();
        WindowDriver ui(dialog);
        Press(ui, "ID_BTN_ADD_TOOL_CMD", c);
        // Each case has its own dialog, so an accepted ID makes 2 + 1 = 3 rows and a refused one
        // leaves 2, whatever the earlier cases did.
        EXPECT_EQ(c.error == nullptr ? 3u : 2u, Ids(ui).size());
        ExpectChoicesFollowRegistry(ui);
        EXPECT_EQ("ed", ui.Find<wxChoice>("ID_CHO_EDITOR_CMD")->GetStringSelection());
        DestroyWindow(dialog);
    }
}

// An ID is a person's text: its letters beyond ASCII are compared without
// case too, by Unicode's rules, although the program keeps the C locale.
TEST_F(ConfigDlgToolIdsTest, IdsWithLettersBeyondAsciiAreUniqueInAnyCase)
{
    for (const char* group : {"/Tools", "/Commands"})
        settings->Config()->DeleteGroup(group);
    Store({{"/Tools/ID1", wxString::FromUTF8("éditeur")},
           {"/Tools/Command1", "editor %new"},
           {"/Tools/ID2", wxString::FromUTF8("İzleyici")},
           {"/Tools/Command2", "viewer %new"}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    for (const char* id : {"ÉDITEUR", "izleyici", "IZLEYICI"})
    {
        SCOPED_TRACE(id);
        ui.SetText("ID_TXT_TOOL_CMD_ID", wxString::FromUTF8(id));
        ui.SetText("ID_TXT_TOOL_CMD", "x");
        desktop->MessageAnswer(wxOK);
        ui.Click("ID_BTN_ADD_TOOL_CMD");
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(kNotUnique, desktop->messages[0].message);
        desktop->messages.clear();
        EXPECT_EQ(2u, Ids(ui).size());
    }
    DestroyWindow(dialog);
}

TEST_F(ConfigDlgToolIdsTest, UpdateAcceptsTheToolsOwnIdInOtherCaseButNoOtherToolsId)
{
    const struct
    {
        ToolCase c;
        const char* shown; // the editor choice's selection afterwards
    } cases[] = {
        {{"another tool's ID", "cmp", "x", kNotUnique}, "ed"},
        {{"another tool's ID in other case", "CMP", "x", kNotUnique}, "ed"},
        {{"another tool's ID with trailing blanks", "cmp ", "x", kNotUnique}, "ed"},
        {{"a blank ID", "", "x", kNoId}, "ed"},
        {{"its own ID in other case", "ED", "editor -n %new", nullptr}, "ED"},
        {{"its own ID unchanged", "ed", "editor -n %new", nullptr}, "ed"},
        {{"a new ID", "vim", "vim %new", nullptr}, "vim"},
    };
    for (const auto& [c, shown] : cases)
    {
        SCOPED_TRACE(c.what);
        ConfigDlg* dialog = OpenTwoTools();
        WindowDriver ui(dialog);
        // Row 0 is "ed", the tool that Update changes. Its own ID does not count as a duplicate,
        // which is why "ED" passes here although Add refuses it.
        ui.Find<wxListCtrl>("ID_LST_TOOL_REGISTRY")
            ->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Press(ui, "ID_BTN_UPDATE_TOOL_CMD", c);
        EXPECT_EQ(c.error == nullptr ? c.id : "ed", Ids(ui)[0]);
        ExpectChoicesFollowRegistry(ui);
        EXPECT_EQ(shown, ui.Find<wxChoice>("ID_CHO_EDITOR_CMD")->GetStringSelection());
        // OK is clicked from inside the modal loop, since RunModal returns when the dialog has
        // ended. Refused cases go through OK as well, which shows that a refused rename leaves
        // "ed" stored.
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        EXPECT_EQ(shown, settings->Config()->Read("/Commands/EditorCmd", "(missing)"));
        DestroyWindow(dialog);
    }
}

TEST_F(ConfigDlgToolIdsTest, TheChoicesFollowEveryChangeOfTheRegistry)
{
    ConfigDlg* dialog = OpenTwoTools();
    WindowDriver ui(dialog);
    ExpectChoicesFollowRegistry(ui);
    // Short IDs do not cut the header of their column.
    auto* tools = ui.Find<wxListCtrl>("ID_LST_TOOL_REGISTRY");
    EXPECT_GE(tools->GetColumnWidth(0), tools->GetTextExtent("Tool ID").x);
    // Entry 1 is "cmp". Its rename to "meld" and its removal are followed through this choice,
    // while the editor choice stays on "ed" as the one that must not change.
    ui.Select("ID_CHO_COMMAND", 1);
    Press(ui, "ID_BTN_ADD_TOOL_CMD", {"add", "play", "aplay %snd", nullptr});
    ExpectChoicesFollowRegistry(ui);
    auto* list = ui.Find<wxListCtrl>("ID_LST_TOOL_REGISTRY");
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Press(ui, "ID_BTN_UPDATE_TOOL_CMD", {"rename", "meld", "meld %old %new", nullptr});
    ExpectChoicesFollowRegistry(ui);
    EXPECT_EQ("meld", ui.Find<wxChoice>("ID_CHO_COMMAND")->GetStringSelection());
    // Row 1 is still selected after the rename, so this removes "meld". The choice that named it
    // is left without a selection instead of moving to a neighbour.
    ui.Click("ID_BTN_REMOVE_TOOL_CMD");
    ExpectChoicesFollowRegistry(ui);
    EXPECT_EQ(wxNOT_FOUND, ui.Selection("ID_CHO_COMMAND"));
    EXPECT_EQ("ed", ui.Find<wxChoice>("ID_CHO_EDITOR_CMD")->GetStringSelection());

    // The Delete key asks first; No keeps the tools.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    desktop->MessageAnswer(wxNO);
    wxListEvent key(wxEVT_LIST_KEY_DOWN, list->GetId());
    key.SetEventObject(list);
    key.m_code = WXK_DELETE;
    list->GetEventHandler()->ProcessEvent(key);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Are you sure you want to remove 2 tools?", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Question", desktop->messages[0].caption);
    EXPECT_EQ(2u, Ids(ui).size());
    desktop->messages.clear();
    desktop->MessageAnswer(wxYES);
    // No left both rows selected, so the same event now removes them.
    list->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(Ids(ui).empty());
    ExpectChoicesFollowRegistry(ui);
}

TEST_F(ConfigDlgToolIdsTest, AnIdTypedWithTrailingBlanksIsStoredTrimmedWhereverItIsNamed)
{
    const char* const commandKeys[] = {"/Commands/EditorCmd", "/Commands/CompCmd", "/Commands/Browser",
                                       "/Commands/Command"};
    // The field tools is the number of rows after reopening: Add makes 2 + 1 = 3, Update renames
    // one of the 2.
    const struct
    {
        const char* button;
        const char* id;
        const char* stored;
        size_t tools;
    } cases[] = {{"ID_BTN_ADD_TOOL_CMD", "meld \t", "meld", 3},
                 {"ID_BTN_UPDATE_TOOL_CMD", "vim  ", "vim", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        ConfigDlg* dialog = OpenTwoTools();
        WindowDriver ui(dialog);
        ui.Find<wxListCtrl>("ID_LST_TOOL_REGISTRY")
            ->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Press(ui, c.button, {c.button, c.id, "tool %new", nullptr});
        // The exact search shows that the blanks are gone before OK: an entry "meld \t" would not
        // match "meld". The index is 2 after Add, behind "ed" and "cmp", and 0 after Update.
        const int entry = ui.Find<wxChoice>("ID_CHO_EDITOR_CMD")->FindString(c.stored, true);
        ASSERT_NE(wxNOT_FOUND, entry);
        ui.SetCheck("ID_CHK_BROWSER", false); // the browser choice counts only without "Default"
        // One index fits all four choices because they list the same IDs in the same order.
        for (const char* name : kChoices)
            ui.Select(name, entry);
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        DestroyWindow(dialog);

        // Stored tools are numbered from 1 and list entries from 0, so entry 2 is read from
        // /Tools/ID3 and entry 0 from /Tools/ID1.
        const long number = entry + 1;
        EXPECT_EQ(c.stored, settings->Config()->Read(wxString::Format("/Tools/ID%ld", number), "(missing)"));
        for (const char* key : commandKeys)
            EXPECT_EQ(c.stored, settings->Config()->Read(key, "(missing)")) << key;
        // The commands that name the tool find it.
        wxString command;
        EXPECT_TRUE(settings->Store()->FindToolCommand(settings->Store()->GetEditorCmd(), command));
        EXPECT_EQ("tool %new", command);

        // Opened again, every choice selects it and no tool is registered anew.
        dialog = Open();
        WindowDriver again(dialog);
        // A stored choice that matched no tool would be registered as a new one on opening, and
        // the count would exceed c.tools.
        EXPECT_EQ(c.tools, Ids(again).size());
        for (const char* name : kChoices)
            EXPECT_EQ(c.stored, again.Find<wxChoice>(name)->GetStringSelection()) << name;
        DestroyWindow(dialog);
    }
}
