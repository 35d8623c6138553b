// The "Menu" page over real toolkit menus: the list of the accelerator store,
// capturing a key, setting, refusing and removing accelerators in both menu
// scopes, Cancel putting the accelerators back, and the accelerator file.
#include <gtest/gtest.h>
#include <wx/treebook.h>

#include <memory>
#include <string>

#include <wx/accel.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "ConfigDlgFixture.h"
#include "MenuAccelManager.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "TestLanguage.h"
#include "WindowDriver.h"

namespace
{
enum
{
    ID_NEW = 100,
    ID_SAVE,
    ID_COPY,
    ID_PROPS,
    ID_DELETE,
    ID_POP_COPY = 200,
    ID_POP_OPEN
};

// Entry indices in the store's order.
enum
{
    E_NEW,
    E_SAVE,
    E_COPY,
    E_PROPS,
    E_DELETE,
    E_POP_COPY,
    E_POP_OPEN,
    E_COUNT
};

class ConfigDlgMenuTest : public ConfigDlgFixture
{
protected:
    void SetUp() override
    {
        ConfigDlgFixture::SetUp();
        BuildMenus();
        accelPath = settings->Store()->GetAccelFilePath();
        MenuAccelManager::Instance()->Init(bar.get(), popup.get(), accelPath);
        ASSERT_EQ(static_cast<size_t>(E_COUNT), MenuAccelManager::Instance()->GetCount());
    }
    // The menus of a main window in small; two commands are in both scopes.
    void BuildMenus()
    {
        bar = std::make_unique<wxMenuBar>();
        auto* file = new wxMenu;
        file->Append(ID_NEW, "&New\tCtrl+N");
        file->Append(ID_SAVE, "&Save\tCtrl+S");
        bar->Append(file, "&File");
        auto* edit = new wxMenu;
        edit->Append(ID_COPY, "&Copy");
        edit->Append(ID_PROPS, "&Properties\tAlt+P");
        edit->Append(ID_DELETE, "&Delete\tDel");
        bar->Append(edit, "&Edit");
        popup = std::make_unique<wxMenu>();
        popup->Append(ID_POP_COPY, "C&opy");
        popup->Append(ID_POP_OPEN, "Open in browser\tAlt+O");
    }
    void TearDown() override
    {
        // The store writes its changed file when it goes, into the test's
        // folders, so before they are removed.
        delete MenuAccelManager::Instance();
        ConfigDlgFixture::TearDown();
        popup.reset();
        bar.reset();
    }

    // The live accelerator of a menu item as "flags/keycode".
    wxString Live(int id) const
    {
        wxMenuItem* item = bar->FindItem(id);
        if (item == nullptr)
            item = popup->FindItem(id);
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        return accel ? wxString::Format("%d/%d", accel->GetFlags(), accel->GetKeyCode()) : wxString("none");
    }
    static wxString Row(WindowDriver& ui, long row)
    {
        auto* list = ui.Find<wxListCtrl>("ID_LST_MENU_ACCEL");
        wxString text;
        for (int column = 0; column < list->GetColumnCount(); ++column)
            text += (column > 0 ? "|" : "") + list->GetItemText(row, column);
        return text;
    }
    // As the user clicks a row.
    static void SelectRow(WindowDriver& ui, long row)
    {
        auto* list = ui.Find<wxListView>("ID_LST_MENU_ACCEL");
        // The list sends its selection event itself.
        list->Select(row);
    }
    // A key pressed while the Key text has the focus.
    static void PressKey(WindowDriver& ui, int keycode, bool ctrl, bool alt, bool shift)
    {
        auto* text = ui.Find<wxTextCtrl>("ID_TXT_MENU_ACCEL_KEY_STR");
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = keycode;
        event.SetControlDown(ctrl);
        event.SetAltDown(alt);
        event.SetShiftDown(shift);
        event.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(event);
    }
    static long SelectedRow(WindowDriver& ui)
    {
        return ui.Find<wxListView>("ID_LST_MENU_ACCEL")->GetFirstSelected();
    }
    // Clicks the button, expecting one error box with this text.
    void ClickForError(WindowDriver& ui, const char* button, const char* text)
    {
        desktop->MessageAnswer(wxOK);
        ui.Click(button);
        ExpectError(text);
    }
    // Expects one error box with this text and forgets it.
    void ExpectError(const char* text)
    {
        ASSERT_EQ(1u, desktop->messages.size()) << text;
        EXPECT_EQ(text, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
        desktop->messages.clear();
    }

    std::unique_ptr<wxMenuBar> bar;
    std::unique_ptr<wxMenu> popup;
    wxString accelPath;
};
} // namespace

TEST_F(ConfigDlgMenuTest, ListsEveryEntryAndShowsTheFirstOnOpening)
{
    WindowDriver ui(Open());
    EXPECT_EQ(E_COUNT, ui.Find<wxListCtrl>("ID_LST_MENU_ACCEL")->GetItemCount());
    EXPECT_EQ("File||New|100|78|2|Ctrl+N", Row(ui, E_NEW));
    EXPECT_EQ("Edit||Copy|102|-1|-1|", Row(ui, E_COPY));
    EXPECT_EQ("[POPUP]||Open in browser|201|79|1|Alt+O", Row(ui, E_POP_OPEN));
    EXPECT_EQ(0, SelectedRow(ui));
    EXPECT_TRUE(ui.Checked("ID_CHK_MENU_ACCEL_CTRL"));
    EXPECT_FALSE(ui.Checked("ID_CHK_MENU_ACCEL_ALT"));
    EXPECT_FALSE(ui.Checked("ID_CHK_MENU_ACCEL_SHIFT"));
    EXPECT_EQ("N", ui.Text("ID_TXT_MENU_ACCEL_KEY_STR"));
    EXPECT_EQ(" 78", ui.Text("ID_TXT_MENU_ACCEL_KEY_CODE"));

    SelectRow(ui, E_COPY);
    EXPECT_FALSE(ui.Checked("ID_CHK_MENU_ACCEL_CTRL"));
    EXPECT_EQ("", ui.Text("ID_TXT_MENU_ACCEL_KEY_STR"));
    EXPECT_EQ("", ui.Text("ID_TXT_MENU_ACCEL_KEY_CODE"));
    ClickForError(ui, "ID_BTN_MENU_ACCEL_UPDATE", "Invalid key combination (character) setup.");
}

TEST_F(ConfigDlgMenuTest, TheLabelColumnShowsItsWholeHeaderOverShortLabels)
{
    // "Menübeschriftung" is longer than every label of these menus.
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    ConfigDlg* dialog = Open();
    auto* list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_MENU_ACCEL");
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(list->GetColumn(2, header));
    ASSERT_EQ(wxString::FromUTF8("Menübeschriftung"), header.GetText());
    const int shown = list->GetColumnWidth(2);
    list->SetColumnWidth(2, wxLIST_AUTOSIZE_USEHEADER);
    EXPECT_GE(shown, list->GetColumnWidth(2)) << "the header is cut";
    DestroyWindow(dialog); // in the language it was opened in
}

TEST_F(ConfigDlgMenuTest, ACapturedKeyIsSetAtOnceAndCancelPutsTheOldOneBack)
{
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    PressKey(ui, 'K', true, false, true);
    EXPECT_TRUE(ui.Checked("ID_CHK_MENU_ACCEL_CTRL"));
    EXPECT_TRUE(ui.Checked("ID_CHK_MENU_ACCEL_SHIFT"));
    EXPECT_FALSE(ui.Checked("ID_CHK_MENU_ACCEL_ALT"));
    EXPECT_EQ("K", ui.Text("ID_TXT_MENU_ACCEL_KEY_STR"));
    EXPECT_EQ(" 75", ui.Text("ID_TXT_MENU_ACCEL_KEY_CODE"));
    ui.Click("ID_BTN_MENU_ACCEL_UPDATE");
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ("File||New|100|75|6|Ctrl+Shift+K", Row(ui, E_NEW));
    EXPECT_EQ("6/75", Live(ID_NEW)) << "in force at once";
    EXPECT_EQ(0, SelectedRow(ui));

    // Removing from the other entry; Cancel undoes both changes.
    SelectRow(ui, E_PROPS);
    ui.Click("ID_BTN_MENU_ACCEL_REMOVE");
    EXPECT_EQ("Edit||Properties|103|-1|-1|", Row(ui, E_PROPS));
    EXPECT_EQ(E_PROPS, SelectedRow(ui));
    EXPECT_EQ("none", Live(ID_PROPS));
    // A key the page cannot capture comes back too, without a warning.
    desktop->MessageAnswer(wxOK); // the store cannot name the key it shows
    SelectRow(ui, E_DELETE);
    ASSERT_EQ(1u, desktop->messages.size());
    desktop->messages.clear();
    ui.Click("ID_BTN_MENU_ACCEL_REMOVE");
    EXPECT_EQ("none", Live(ID_DELETE));
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); });
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(wxString::Format("0/%d", WXK_DELETE), Live(ID_DELETE));
    EXPECT_EQ("2/78", Live(ID_NEW));
    EXPECT_EQ("1/80", Live(ID_PROPS));
    EXPECT_FALSE(wxFileExists(accelPath)) << "Cancel writes no file";
}

TEST_F(ConfigDlgMenuTest, UpdateRefusesWhatCannotBeAnAccelerator)
{
    struct Case
    {
        const char* what;
        long row;
        int keycode;
        bool ctrl, alt, shift;
        const char* error; // null: accepted
        const char* live;  // the row's menu item afterwards
    };
    const Case cases[] = {
        {"a letter needs ALT or CTRL", E_SAVE, 'Q', false, false, false,
         "Invalid accelerator. ALT or CTRL must be selected.", "2/83"},
        {"taken in the menu bar", E_SAVE, 'N', true, false, false, "This accelerator is already in use.",
         "2/83"},
        {"a function key needs no modifier", E_SAVE, WXK_F5, false, false, false, nullptr, "0/344"},
        {"a plain function key once only", E_NEW, WXK_F5, false, false, false,
         "This accelerator is already in use.", "2/78"},
        {"the same keys are free in the context menu", E_POP_OPEN, 'N', true, false, false, nullptr, "2/78"},
    };
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SelectRow(ui, c.row);
        for (const char* box : {"ID_CHK_MENU_ACCEL_CTRL", "ID_CHK_MENU_ACCEL_ALT", "ID_CHK_MENU_ACCEL_SHIFT"})
            ui.SetCheck(box, false);
        PressKey(ui, c.keycode, c.ctrl, c.alt, c.shift);
        if (c.error != nullptr)
        {
            ClickForError(ui, "ID_BTN_MENU_ACCEL_UPDATE", c.error);
        }
        else
        {
            ui.Click("ID_BTN_MENU_ACCEL_UPDATE");
            EXPECT_TRUE(desktop->messages.empty());
        }
        const int ids[] = {ID_NEW, ID_SAVE, ID_COPY, ID_PROPS, ID_DELETE, ID_POP_COPY, ID_POP_OPEN};
        EXPECT_EQ(c.live, Live(ids[c.row]));
    }

    // A digit without ALT or CTRL cannot be named: the store warns.
    desktop->MessageAnswer(wxOK);
    PressKey(ui, '5', false, false, false);
    EXPECT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("", ui.Text("ID_TXT_MENU_ACCEL_KEY_STR"));
    desktop->messages.clear();
    ui.SetText("ID_TXT_MENU_ACCEL_KEY_CODE", "x5");
    ClickForError(ui, "ID_BTN_MENU_ACCEL_UPDATE",
                  "Invalid key code (cannot convert keycode to numeric value).");
}

// The store gives an accelerator to the entry of the same name in the other
// menu as well, so it must be free there too.
TEST_F(ConfigDlgMenuTest, AnAcceleratorTakenByTheTwinsMenuIsRefused)
{
    WindowDriver ui(Open());
    SelectRow(ui, E_COPY);
    PressKey(ui, 'O', false, true, false);
    ClickForError(ui, "ID_BTN_MENU_ACCEL_UPDATE", "This accelerator is already in use.");
    EXPECT_EQ("none", Live(ID_COPY));
    EXPECT_EQ("none", Live(ID_POP_COPY));

    PressKey(ui, 'C', true, true, false);
    ui.Click("ID_BTN_MENU_ACCEL_UPDATE");
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ("3/67", Live(ID_COPY));
    EXPECT_EQ("3/67", Live(ID_POP_COPY));
    EXPECT_EQ("[POPUP]||Copy|200|67|3|Alt+Ctrl+C", Row(ui, E_POP_COPY));
}

TEST_F(ConfigDlgMenuTest, OkWritesTheFileOnlyWhenSomethingChangedAndItReloadsToTheSameMap)
{
    ConfigDlg* dialog = Open();
    EXPECT_EQ(accelPath, WindowDriver(dialog).Text("ID_TXT_ACCEL_FILE"));
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    DestroyWindow(dialog);
    ASSERT_TRUE(wxFileExists(accelPath)) << "a missing file is written";

    // Unchanged, the file is left as it is.
    WriteFileBytes(accelPath, "untouched");
    dialog = Open();
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    DestroyWindow(dialog);
    EXPECT_EQ("untouched", ReadFileBytes(accelPath));

    // Changed and moved: written to the new path, which is stored.
    const wxString moved = accelPath + ".moved";
    dialog = Open();
    ModalDialogDriver::RunModal(*dialog,
                                [&](wxDialog& d)
                                {
                                    WindowDriver ui(d);
                                    PressKey(ui, 'M', true, false, false);
                                    ui.Click("ID_BTN_MENU_ACCEL_UPDATE");
                                    ui.SetText("ID_TXT_ACCEL_FILE", moved + "  ");
                                    ui.Click(wxID_OK);
                                });
    DestroyWindow(dialog);
    EXPECT_EQ(moved, settings->Config()->Read("/Files/AccelFile", ""));
    EXPECT_EQ("0", settings->Config()->Read("/Files/AccelFilePortable", ""));
    ASSERT_TRUE(wxFileExists(moved));

    // A fresh store over fresh menus reads the same accelerators back.
    delete MenuAccelManager::Instance();
    BuildMenus();
    MenuAccelManager::Instance()->Init(bar.get(), popup.get(), moved);
    EXPECT_EQ("2/77", Live(ID_NEW));
    EXPECT_EQ("1/80", Live(ID_PROPS));
    EXPECT_EQ("1/79", Live(ID_POP_OPEN));
}

TEST_F(ConfigDlgMenuTest, ThePortableBoxDisablesTheFileRow)
{
    WindowDriver ui(Open());
    EXPECT_TRUE(ui.Enabled("ID_TXT_ACCEL_FILE"));
    ui.SetCheck("ID_CHK_ACCEL_FILE_PORTABLE", true);
    EXPECT_FALSE(ui.Enabled("ID_TXT_ACCEL_FILE"));
    EXPECT_FALSE(ui.Enabled("ID_BTN_ACCEL_FILE"));
    EXPECT_EQ(accelPath, ui.Text("ID_TXT_ACCEL_FILE"));
    ui.SetCheck("ID_CHK_ACCEL_FILE_PORTABLE", false);
    EXPECT_TRUE(ui.Enabled("ID_BTN_ACCEL_FILE"));
}

TEST_F(ConfigDlgMenuTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    ConfigDlg* dialog = Open();
    WindowDriver(dialog).Find<wxTreebook>("ID_TRE_CONFIG")->SetSelection(4);
    EXPECT_TRUE(SaveScreenshot(dialog, "config-dialog-menu"));
}

// A store that holds no menus (the main window never registered any) would
// write an empty file over the user's accelerators.
TEST_F(ConfigDlgMenuTest, OkWithoutMenusWritesNoFile)
{
    delete MenuAccelManager::Instance();
    WriteFileBytes(accelPath, "the user's accelerators");
    ConfigDlg* dialog = Open();
    EXPECT_EQ(0, WindowDriver(dialog).Find<wxListCtrl>("ID_LST_MENU_ACCEL")->GetItemCount());
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    EXPECT_EQ("the user's accelerators", ReadFileBytes(accelPath));
}
