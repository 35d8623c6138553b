// The dialog that picks the item whose settings are copied: which items it
// lists (every one but the target, in list order, empty and repeated
// descriptions included), the preselection, the address shown for the choice,
// the GUID handed back, and what it says when there is no other item.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "ConfigManager.h"
#include "CopySettingsFromDlg.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
class CopySettingsFromDlgTest : public WindowTest
{
protected:
    // The base class tears down first, while the item list still exists. Deleting the singleton
    // then drops the items, and the next Instance() call starts with an empty list.
    void TearDown() override
    {
        WindowTest::TearDown();
        delete ConfigManager::Instance();
    }

    // Items "<n>" with GUID "G<n>", address "https://127.0.0.1/<n>" and the
    // given descriptions, in list order.
    static void AddItems(const std::vector<wxString>& descriptions)
    {
        // Numbers start at 1, so the first description belongs to "G1". The tests name their
        // targets and expected results by this rule.
        for (size_t i = 0; i < descriptions.size(); ++i)
        {
            ConfigItem item;
            item.guid = wxString::Format("G%zu", i + 1);
            item.address = wxString::Format("https://127.0.0.1/%zu", i + 1);
            item.description = descriptions[i];
            ConfigManager::Instance()->AddOrReplaceItem(item);
        }
    }

    // The target is the GUID of the item to leave out of the list. It need not belong to an
    // existing item.
    CopySettingsFromDlg* Open(const wxString& target)
    {
        return Own(new CopySettingsFromDlg(nullptr, target));
    }

    // Returns an empty array when the control is missing, so that a comparison with expected
    // entries fails instead of using a null pointer.
    static wxArrayString Entries(const WindowDriver& ui)
    {
        auto* choice = ui.Find<wxChoice>("ID_CHO_ITEMS");
        return choice != nullptr ? choice->GetStrings() : wxArrayString();
    }
};
} // namespace

TEST_F(CopySettingsFromDlgTest, ListsEveryOtherItemAndHandsBackTheChosenGuid)
{
    struct Case
    {
        const char* what;
        std::vector<wxString> descriptions;
        wxString target;
        std::vector<wxString> entries; // shown in the choice
        // A position among the entries shown, not in the item list: with G2 as the target,
        // position 1 is "third", that is G3.
        int choose;                    // -1: the user leaves the preselection
        wxString guid;                 // handed back
        wxString address;              // shown at the end
    };
    // In the first case leaving out the target shifts the positions, so a GUID derived from the
    // position alone would be wrong. In the last one a lookup by description would find G1, while
    // the user chose G2.
    const Case cases[] = {
        {"target in the middle",
         {"first", "second", "third"},
         "G2",
         {"first", "third"},
         1,
         "G3",
         "https://127.0.0.1/3"},
        {"confirmed untouched",
         {"first", "second", "third"},
         "G2",
         {"first", "third"},
         -1,
         "G1",
         "https://127.0.0.1/1"},
        {"target not in the list", {"a", "b"}, "G9", {"a", "b"}, 1, "G2", "https://127.0.0.1/2"},
        {"empty description", {"a", "", "c"}, "G1", {"", "c"}, 0, "G2", "https://127.0.0.1/2"},
        {"same description twice, chosen by position",
         {"same", "same", "t"},
         "G3",
         {"same", "same"},
         1,
         "G2",
         "https://127.0.0.1/2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty list. Otherwise G3 of a case with three items would still
        // be there in the next one, which adds only two.
        delete ConfigManager::Instance();
        AddItems(c.descriptions);
        CopySettingsFromDlg* dialog = Open(c.target);
        WindowDriver ui(dialog);
        EXPECT_EQ(wxArrayString(c.entries.size(), c.entries.data()), Entries(ui));
        // The first entry is selected before the user does anything, which is why the untouched
        // case can expect G1.
        EXPECT_EQ(0, ui.Selection("ID_CHO_ITEMS"));
        const int result = ModalDialogDriver::RunModal(*dialog,
                                                       [&c](wxDialog& d)
                                                       {
                                                           WindowDriver ui(d);
                                                           // Selecting is skipped for -1, so that this case
                                                           // confirms what the dialog itself preselected.
                                                           if (c.choose >= 0)
                                                               ui.Select("ID_CHO_ITEMS", c.choose);
                                                           ui.Click(wxID_OK);
                                                       });
        EXPECT_EQ(wxID_OK, result);
        // The choice is read after the modal loop has ended, while the dialog object still exists.
        EXPECT_EQ(c.guid, dialog->GetSelectedGUID());
        EXPECT_EQ(c.address, ui.Text("ID_TXT_ITEM_ADDR"));
        // Closed before the next pass deletes the item list the dialog was built from.
        DestroyWindow(dialog);
    }
}

TEST_F(CopySettingsFromDlgTest, ChoiceFollowsEachSelectionAndIgnoresNone)
{
    AddItems({"one", "two", "three"});
    WindowDriver ui(Open("G1"));
    // The driver was built on this very dialog, so the cast back to its type holds.
    auto* dialog = static_cast<CopySettingsFromDlg*>(ui.Window());
    // The GUID already belongs to the preselected entry before any selection event arrives.
    EXPECT_EQ("G2", dialog->GetSelectedGUID());
    EXPECT_EQ("https://127.0.0.1/2", ui.Text("ID_TXT_ITEM_ADDR"));
    ui.Select("ID_CHO_ITEMS", 1);
    EXPECT_EQ("G3", dialog->GetSelectedGUID());
    EXPECT_EQ("https://127.0.0.1/3", ui.Text("ID_TXT_ITEM_ADDR"));
    ui.Select("ID_CHO_ITEMS", 0);
    EXPECT_EQ("G2", dialog->GetSelectedGUID());

    // A selection event without an entry changes nothing.
    wxCommandEvent none(wxEVT_CHOICE, CopySettingsFromDlg::ID_CHO_ITEMS);
    // wxNOT_FOUND is -1. Used as an index without a check, it would lie outside the list.
    none.SetInt(wxNOT_FOUND);
    // Sent straight to the control, since a user's click could not produce a selection without an
    // entry. As a command event it also travels up to the dialog.
    ui.Find("ID_CHO_ITEMS")->ProcessWindowEvent(none);
    EXPECT_EQ("G2", dialog->GetSelectedGUID());
    EXPECT_EQ("https://127.0.0.1/2", ui.Text("ID_TXT_ITEM_ADDR"));
}

TEST_F(CopySettingsFromDlgTest, SaysSoWhenThereIsNoOtherItem)
{
    // Two ways to have nothing to offer: the target is the only item, or there are no items at all
    // and the target is unknown too.
    for (const std::vector<wxString>& items :
         {std::vector<wxString>{"only the target"}, std::vector<wxString>{}})
    {
        delete ConfigManager::Instance();
        AddItems(items);
        CopySettingsFromDlg* dialog = Open("G1");
        WindowDriver ui(dialog);
        EXPECT_FALSE(ui.Shown("ID_CHO_ITEMS"));
        EXPECT_FALSE(ui.Shown("ID_TXT_ITEM_ADDR"));
        EXPECT_TRUE(Entries(ui).empty());
        // The message has no name to look it up by, so the children are searched for a visible one
        // with exactly this label.
        bool told = false;
        for (wxWindow* child : dialog->GetChildren())
            told |=
                child->IsShown() && child->GetLabel() == "There is no other item to copy the settings from.";
        EXPECT_TRUE(told);
        EXPECT_FALSE(ui.FindById(wxID_OK)->IsEnabled());
        EXPECT_EQ(wxID_CANCEL, ModalDialogDriver::RunModal(*dialog, [](wxDialog& d)
                                                           { WindowDriver(d).Click(wxID_CANCEL); }));
        // Without a choice the GUID stays empty, which tells the caller that there is nothing to
        // copy from.
        EXPECT_EQ("", dialog->GetSelectedGUID());
        DestroyWindow(dialog);
    }
}

TEST_F(CopySettingsFromDlgTest, HasTheControlsOfItsLayout)
{
    AddItems({"a", "b"});
    CopySettingsFromDlg* dialog = Open("G1");
    WindowDriver ui(dialog);
    EXPECT_EQ("Copy settings from another item.", dialog->GetTitle());
    EXPECT_EQ(CopySettingsFromDlg::ID_CHO_ITEMS, ui.Find("ID_CHO_ITEMS")->GetId());
    EXPECT_EQ("Select the item to copy the settings from...", ui.ToolTip("ID_CHO_ITEMS"));
    EXPECT_EQ(CopySettingsFromDlg::ID_TXT_ITEM_ADDR, ui.Find("ID_TXT_ITEM_ADDR")->GetId());
    EXPECT_EQ("Show the address of the selected item.", ui.ToolTip("ID_TXT_ITEM_ADDR"));
    // The address only follows the choice; the user cannot edit it.
    EXPECT_FALSE(ui.Find<wxTextCtrl>("ID_TXT_ITEM_ADDR")->IsEditable());
    EXPECT_GE(ui.Find("ID_TXT_ITEM_ADDR")->GetSize().x, 480);
    EXPECT_TRUE(ui.FindById(wxID_OK)->IsEnabled());
    EXPECT_NE(nullptr, ui.FindById(wxID_CANCEL));
}

TEST_F(CopySettingsFromDlgTest, KeepsItsGeometry)
{
    // The items must exist before the function below builds a dialog. With G1 left out, "b"
    // remains to choose.
    AddItems({"a", "b"});
    ExpectGeometryKept([] { return new CopySettingsFromDlg(nullptr, "G1"); }, "CopySettingsFromDlg");
}

TEST_F(CopySettingsFromDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    // One item serves for all rows, since each pass overwrites the three fields that matter here.
    ConfigItem item;
    const char* const rows[][3] = {
        {"0A1B2C3D-4E5F6071-8293A4B5-C6D7E8F9", "https://example.org/news", "Example news"},
        {"11111111-22222222-33333333-44444444", "https://example.org/prices?sort=asc", "Price list"},
        {"55555555-66666666-77777777-88888888", "https://example.org/weather", "Weather"},
    };
    for (const auto& row : rows)
    {
        item.guid = row[0];
        item.address = row[1];
        item.description = row[2];
        ConfigManager::Instance()->AddOrReplaceItem(item);
    }
    // The third row is the target, so the list shows the first two, and position 1 is the price
    // list.
    CopySettingsFromDlg* dialog = Open(rows[2][0]);
    WindowDriver(dialog).Select("ID_CHO_ITEMS", 1);
    EXPECT_TRUE(SaveScreenshot(dialog, "copy-settings-from"));
    DestroyWindow(dialog);

    // The second picture needs a list with the target alone. The first dialog is destroyed before
    // its items are deleted.
    delete ConfigManager::Instance();
    AddItems({"only the target"});
    EXPECT_TRUE(SaveScreenshot(Open("G1"), "copy-settings-from-no-other-item"));
}
