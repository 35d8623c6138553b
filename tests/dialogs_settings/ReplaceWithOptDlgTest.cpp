// The search-and-replace dialog: its controls, the options the caller sets
// (shown, ticked and enabled, or hidden, unticked and disabled), the texts
// handed back with their blanks, Enter in either text as OK, and its stored
// geometry.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "ModalDialogDriver.h"
#include "ReplaceWithOptDlg.h"
#include "Screenshot.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
const char* const kOptionNames[4] = {"ID_CHK_OPT_1", "ID_CHK_OPT_2", "ID_CHK_OPT_3", "ID_CHK_OPT_4"};

class ReplaceWithOptDlgTest : public WindowTest
{
protected:
    ReplaceWithOptDlg* Open() { return Own(new ReplaceWithOptDlg(nullptr)); }
};
} // namespace

TEST_F(ReplaceWithOptDlgTest, HasTheControlsOfItsLayout)
{
    ReplaceWithOptDlg* dialog = Open();
    WindowDriver ui(dialog);
    EXPECT_EQ("Search and replace...", dialog->GetTitle());
    EXPECT_EQ("wxID_ANY", dialog->wxDialog::GetName());
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    const struct
    {
        long id;
        const char* name;
    } texts[] = {{ReplaceWithOptDlg::ID_TXT_SEARCH_FOR, "ID_TXT_SEARCH_FOR"},
                 {ReplaceWithOptDlg::ID_TXT_REPLACE_WITH, "ID_TXT_REPLACE_WITH"}};
    for (const auto& t : texts)
    {
        auto* text = ui.Find<wxTextCtrl>(t.name);
        ASSERT_NE(nullptr, text) << t.name;
        EXPECT_EQ(t.id, text->GetId());
        EXPECT_TRUE(text->HasFlag(wxTE_PROCESS_ENTER));
        EXPECT_EQ("", text->GetValue());
    }
    EXPECT_EQ("Enter the string to search for.", ui.ToolTip("ID_TXT_SEARCH_FOR"));
    const long ids[4] = {ReplaceWithOptDlg::ID_CHK_OPT_1, ReplaceWithOptDlg::ID_CHK_OPT_2,
                         ReplaceWithOptDlg::ID_CHK_OPT_3, ReplaceWithOptDlg::ID_CHK_OPT_4};
    for (int i = 0; i < 4; ++i)
    {
        auto* box = ui.Find<wxCheckBox>(kOptionNames[i]);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(ids[i], box->GetId());
        EXPECT_EQ(wxString::Format("Opt%d", i + 1), box->GetLabel());
        EXPECT_TRUE(box->GetValue());
        EXPECT_TRUE(dialog->IsOptionChecked(i)) << "an option never set stays ticked";
    }
    EXPECT_NE(nullptr, ui.FindById(wxID_OK));
    EXPECT_NE(nullptr, ui.FindById(wxID_CANCEL));
}

TEST_F(ReplaceWithOptDlgTest, OptionsAsTheCallerSetsThem)
{
    ReplaceWithOptDlg* dialog = Open();
    WindowDriver ui(dialog);
    dialog->SetOption(0, true, "From/Search");
    dialog->SetOption(1, false, "To/Replace");
    dialog->SetOption(4, false, "nothing"); // outside 0 to 3: nothing happens
    dialog->SetOption(-1, false, "nothing");
    EXPECT_EQ("From/Search", ui.Find<wxCheckBox>("ID_CHK_OPT_1")->GetLabel());
    EXPECT_TRUE(ui.Shown("ID_CHK_OPT_1"));
    EXPECT_TRUE(dialog->IsOptionChecked(0));

    EXPECT_EQ("To/Replace", ui.Find<wxCheckBox>("ID_CHK_OPT_2")->GetLabel());
    EXPECT_FALSE(ui.Shown("ID_CHK_OPT_2"));
    EXPECT_FALSE(ui.Enabled("ID_CHK_OPT_2"));
    EXPECT_FALSE(ui.Checked("ID_CHK_OPT_2"));
    EXPECT_FALSE(dialog->IsOptionChecked(1));
    for (int index : {-1, 4, 100})
        EXPECT_FALSE(dialog->IsOptionChecked(index)) << index;
    EXPECT_TRUE(dialog->IsOptionChecked(2));

    // The user unticks one; a disabled box never counts even when ticked.
    ui.SetCheck("ID_CHK_OPT_1", false);
    EXPECT_FALSE(dialog->IsOptionChecked(0));
    ui.Find<wxCheckBox>("ID_CHK_OPT_2")->SetValue(true);
    EXPECT_FALSE(dialog->IsOptionChecked(1));
    // Switched on again, an option is shown, enabled and ticked.
    dialog->SetOption(1, true, "To/Replace");
    EXPECT_TRUE(ui.Shown("ID_CHK_OPT_2"));
    EXPECT_TRUE(dialog->IsOptionChecked(1));
}

TEST_F(ReplaceWithOptDlgTest, OkOrEnterInEitherTextConfirmsWithTheTextsAsTyped)
{
    const struct
    {
        const char* how;
        const char* enterIn; // null: the OK button
    } ways[] = {{"OK", nullptr},
                {"Enter in search", "ID_TXT_SEARCH_FOR"},
                {"Enter in replace", "ID_TXT_REPLACE_WITH"}};
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        ReplaceWithOptDlg* dialog = Open();
        const int result =
            ModalDialogDriver::RunModal(*dialog,
                                        [&](wxDialog& d)
                                        {
                                            WindowDriver ui(d);
                                            ui.SetText("ID_TXT_SEARCH_FOR", " old.example.org ");
                                            ui.SetText("ID_TXT_REPLACE_WITH", "\tnew ");
                                            if (way.enterIn != nullptr)
                                                ui.PressEnter(way.enterIn);
                                            else
                                                ui.Click(wxID_OK);
                                        });
        EXPECT_EQ(wxID_OK, result);
        EXPECT_EQ(" old.example.org ", dialog->GetSearchFor());
        EXPECT_EQ("\tnew ", dialog->GetReplaceWith());
        DestroyWindow(dialog);
    }
    ReplaceWithOptDlg* dialog = Open();
    EXPECT_EQ(wxID_CANCEL,
              ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); }));
    EXPECT_EQ("", dialog->GetSearchFor()) << "an empty search is the caller's business";
}

TEST_F(ReplaceWithOptDlgTest, KeepsItsGeometry)
{
    ExpectGeometryKept([] { return new ReplaceWithOptDlg(nullptr); }, "ReplaceWithOptDlg");
}

TEST_F(ReplaceWithOptDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    ReplaceWithOptDlg* dialog = Open();
    const char* labels[4] = {"From/Search", "To/Replace", "RegEx", "RegEx filter"};
    for (int i = 0; i < 4; ++i)
        dialog->SetOption(i, true, labels[i]);
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_SEARCH_FOR", "old.example.org");
    ui.SetText("ID_TXT_REPLACE_WITH", "new.example.org");
    EXPECT_TRUE(SaveScreenshot(dialog, "search-and-replace"));
}
