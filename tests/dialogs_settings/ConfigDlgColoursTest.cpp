// The colours page: every element shown with its stored or default colour,
// set, reset and reset all, stored on OK only, the swatch list that keeps one
// image per row, and the page colours applied to the dialog's own panels.
#include <gtest/gtest.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ColourKeyNames.h"
#include "ConfigDlgFixture.h"
#include "HighlightColours.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"
#include "WindowDriver.h"

namespace
{
// Drives the colour list of the settings dialog and follows a colour from the store to a row's
// text and, after OK, back to the store. A test typically stores keys under "/Colours", opens a
// Page, works its rows by selection, button or activation, and ends with Close, which clicks the
// given button and destroys the dialog. Rows are addressed by their index in ColourKeyNames, and
// shown colours are compared as the text of column 1. DefaultTexts empties the group, so it has to
// run before a test stores colours of its own.
class ConfigDlgColoursTest : public ConfigDlgFixture
{
protected:
    // The list is a window inside the dialog and goes with it, so neither pointer may be used
    // after Close or DestroyWindow.
    struct Page
    {
        ConfigDlg* dialog;
        wxListCtrl* list;
    };

    Page OpenPage()
    {
        ConfigDlg* dialog = Open();
        return {dialog, WindowDriver(dialog).Find<wxListCtrl>("ID_LST_COLOURS")};
    }

    // Column 0 holds the element's name and column 1 its colour as text. The result has one entry
    // per row, so an index into it is the row number.
    static wxArrayString Texts(wxListCtrl* list)
    {
        wxArrayString texts;
        for (long row = 0; row < list->GetItemCount(); ++row)
            texts.Add(list->GetItemText(row, 1));
        return texts;
    }

    // Leaves other rows as they are, which matters because the Set and Reset buttons want exactly
    // one selected row.
    static void Select(wxListCtrl* list, long row)
    {
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    // Sends the event that a double click or Enter on a row would send, without selecting the row.
    // The index is passed on unchecked, so a test can also name a row beyond the list.
    static void Activate(wxListCtrl* list, long row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.m_itemIndex = row;
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    }

    // Meant to be compared with the number of rows: a colour change that appended a swatch instead
    // of replacing the old one would raise the count.
    static int Images(wxListCtrl* list) { return list->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(); }

    // Takes wxID_OK or wxID_CANCEL and clicks it from inside the modal loop, so the dialog ends as
    // it would for a user before it is destroyed.
    void Close(ConfigDlg* dialog, int button)
    {
        ModalDialogDriver::RunModal(*dialog, [button](wxDialog& d) { WindowDriver(d).Click(button); });
        DestroyWindow(dialog);
    }

    wxColour StoredColour(const wxString& name) const
    {
        wxColour colour;
        // The read can succeed and still give an invalid colour, which is how a stored "no colour"
        // comes back; a caller that may meet one has to ask IsOk.
        EXPECT_TRUE(AppConfigManager::Instance()->GetColour(name, colour)) << name;
        return colour;
    }

    // The rows' texts with nothing stored: every element's default.
    wxArrayString DefaultTexts()
    {
        settings->Config()->DeleteGroup("/Colours");
        const Page page = OpenPage();
        const wxArrayString texts = Texts(page.list);
        // Destroyed without OK, so the defaults are read from the rows but not written to the
        // store.
        DestroyWindow(page.dialog);
        return texts;
    }
};

// Formats a colour as the list does, so that a stored colour can be compared with a row.
wxString Text(const wxColour& colour)
{
    return wxString::Format("R: %d G: %d B: %d", colour.Red(), colour.Green(), colour.Blue());
}
} // namespace

TEST_F(ConfigDlgColoursTest, AnEmptyStoreShowsEveryDefaultAndOkStoresThem)
{
    const Page page = OpenPage();
    // Stops the test on a wrong count, since the loop and the fixed rows below would otherwise ask
    // for rows that are not there.
    ASSERT_EQ(static_cast<int>(ColourKeyNames::Count), page.list->GetItemCount());
    for (size_t i = 0; i < ColourKeyNames::Count; ++i)
        EXPECT_EQ(ColourKeyNames::Get(i), page.list->GetItemText(static_cast<long>(i), 0));
    // Copied while the dialog is open, because the list is gone after Close and the stored colours
    // are compared with these texts.
    const wxArrayString shown = Texts(page.list);
    EXPECT_EQ("R: 0 G: 0 B: 255", shown[8]);      // wxTextCtrl_highlighted
    EXPECT_EQ("R: 255 G: 255 B: 196", shown[21]); // wxTaskBarTip_default_back
    Close(page.dialog, wxID_OK);
    for (size_t i = 0; i < ColourKeyNames::Count; ++i)
    {
        const wxString name = ColourKeyNames::Get(i);
        const wxColour stored = StoredColour(name);
        // An element whose default is no colour shows -1 for its three parts. An invalid wxColour
        // has no parts to format, so that text is written out here.
        EXPECT_EQ(shown[i], stored.IsOk() ? Text(stored) : wxString("R: -1 G: -1 B: -1")) << name;
        // The _N key marks "no colour" and has to be true exactly when the colour is invalid; if
        // it is missing, the false given here counts as a colour.
        EXPECT_EQ(!stored.IsOk(), settings->Config()->ReadBool("/Colours/" + name + "_N", false)) << name;
    }
}

TEST_F(ConfigDlgColoursTest, AnUnusableStoredColourShowsTheDefault)
{
    const wxArrayString defaults = DefaultTexts();
    // Three kinds of entry: error is marked as no colour, regex has a red part of 300 where 255 is
    // the most a part can hold, and highlighted is usable and has to survive beside the other two.
    Store({{"/Colours/wxTextCtrl_error_N", "1"},
           {"/Colours/wxTextCtrl_error_R", "-1"},
           {"/Colours/wxTextCtrl_error_G", "-1"},
           {"/Colours/wxTextCtrl_error_B", "-1"},
           {"/Colours/wxTextCtrl_regex_N", "0"},
           {"/Colours/wxTextCtrl_regex_R", "300"},
           {"/Colours/wxTextCtrl_regex_G", "0"},
           {"/Colours/wxTextCtrl_regex_B", "0"},
           {"/Colours/wxTextCtrl_highlighted_N", "0"},
           {"/Colours/wxTextCtrl_highlighted_R", "1"},
           {"/Colours/wxTextCtrl_highlighted_G", "2"},
           {"/Colours/wxTextCtrl_highlighted_B", "3"}});
    const Page page = OpenPage();
    const wxArrayString shown = Texts(page.list);
    EXPECT_EQ("R: 1 G: 2 B: 3", shown[8]);
    EXPECT_EQ(defaults[9], shown[9]);
    EXPECT_EQ(defaults[12], shown[12]);
    Close(page.dialog, wxID_OK);
    EXPECT_EQ(wxColour(1, 2, 3), StoredColour("wxTextCtrl_highlighted"));
    // OK writes the default that was shown over the unusable 300.
    EXPECT_EQ(defaults[9], Text(StoredColour("wxTextCtrl_regex")));
}

TEST_F(ConfigDlgColoursTest, SetAndResetChangeOneRowAndReachTheStoreOnlyWithOk)
{
    const wxArrayString defaults = DefaultTexts();
    // Row 12 starts with a colour of its own, so that resetting it makes a difference that can be
    // seen.
    Store({{"/Colours/wxTextCtrl_error_N", "0"},
           {"/Colours/wxTextCtrl_error_R", "9"},
           {"/Colours/wxTextCtrl_error_G", "9"},
           {"/Colours/wxTextCtrl_error_B", "9"}});
    // Cancel goes first because it leaves the store as it was. OK stores the default for row 12,
    // so a round after it would no longer find 9, 9, 9 there.
    for (const int button : {wxID_CANCEL, wxID_OK})
    {
        SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
        const Page page = OpenPage();
        const Entries before = AllEntries(settings->Config());
        WindowDriver ui(page.dialog);

        // Without one selected row both buttons refuse.
        desktop->MessageAnswer(wxOK);
        // One answer for each of the two messages, queued before the clicks that bring them up.
        desktop->MessageAnswer(wxOK);
        ui.Click("ID_BTN_COLOURS_SET");
        ui.Click("ID_BTN_COLOURS_RESET");
        ASSERT_EQ(2u, desktop->messages.size());
        EXPECT_EQ("Please select exactly one item to set in the list.", desktop->messages[0].message);
        EXPECT_EQ("Please select exactly one item to reset in the list.", desktop->messages[1].message);
        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
        EXPECT_EQ(wxICON_ERROR, desktop->messages[0].icon);
        // Emptied so that the check at the end of the round covers only the steps from here on.
        desktop->messages.clear();

        Select(page.list, 8);
        desktop->ChooseColourAnswer(wxColour(1, 2, 3));
        ui.Click("ID_BTN_COLOURS_SET");
        EXPECT_EQ("R: 1 G: 2 B: 3", page.list->GetItemText(8, 1));
        desktop->CancelColourChooser(); // a cancelled chooser changes nothing
        Activate(page.list, 8);
        EXPECT_EQ("R: 1 G: 2 B: 3", page.list->GetItemText(8, 1));
        desktop->ChooseColourAnswer(wxColour(4, 5, 6));
        // Row 8 is still selected, yet row 0 changes: activation goes by the row in the event, not
        // by the selection.
        Activate(page.list, 0);
        EXPECT_EQ("R: 4 G: 5 B: 6", page.list->GetItemText(0, 1));
        Activate(page.list, 36); // beyond the list: no chooser

        // With rows 8 and 12 both selected the Reset button would refuse, so row 8 is deselected
        // first.
        page.list->SetItemState(8, 0, wxLIST_STATE_SELECTED);
        Select(page.list, 12);
        EXPECT_EQ("R: 9 G: 9 B: 9", page.list->GetItemText(12, 1));
        ui.Click("ID_BTN_COLOURS_RESET");
        EXPECT_EQ(defaults[12], page.list->GetItemText(12, 1));
        // One swatch per row, however often rows change.
        EXPECT_EQ(static_cast<int>(ColourKeyNames::Count), Images(page.list));
        EXPECT_TRUE(desktop->messages.empty());

        Close(page.dialog, button);
        if (button == wxID_CANCEL)
        {
            // Compares the entire configuration, so a write outside the colours would be noticed
            // as well.
            EXPECT_EQ(before, AllEntries(settings->Config()));
            continue;
        }
        EXPECT_EQ(wxColour(1, 2, 3), StoredColour("wxTextCtrl_highlighted"));
        EXPECT_EQ(wxColour(4, 5, 6), StoredColour("wxListCtrl_background"));
        EXPECT_EQ(defaults[12], Text(StoredColour("wxTextCtrl_error")));
    }
}

TEST_F(ConfigDlgColoursTest, ResetAllFollowsOkAndCancel)
{
    const wxArrayString defaults = DefaultTexts();
    Store({{"/Colours/wxSlider_background_N", "0"},
           {"/Colours/wxSlider_background_R", "7"},
           {"/Colours/wxSlider_background_G", "7"},
           {"/Colours/wxSlider_background_B", "7"}});
    // The order matters here too: both rounds expect to find 7, 7, 7 in the store, and OK replaces
    // it with the default.
    for (const int button : {wxID_CANCEL, wxID_OK})
    {
        SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
        const Page page = OpenPage();
        const Entries before = AllEntries(settings->Config());
        EXPECT_EQ("R: 7 G: 7 B: 7", page.list->GetItemText(32, 1));
        WindowDriver(page.dialog).Click("ID_BTN_COLOURS_RESET_ALL");
        // Compares the full list, so rows that already had their default must come through
        // unchanged.
        EXPECT_EQ(defaults, Texts(page.list));
        EXPECT_EQ(static_cast<int>(ColourKeyNames::Count), Images(page.list));
        EXPECT_EQ(before, AllEntries(settings->Config())); // nothing written yet
        Close(page.dialog, button);
        if (button == wxID_CANCEL)
            EXPECT_EQ(before, AllEntries(settings->Config()));
        else
            EXPECT_EQ(defaults[32], Text(StoredColour("wxSlider_background")));
    }
}

TEST_F(ConfigDlgColoursTest, StoredPanelAndSliderColoursPaintTheDialogExceptConnectivity)
{
    Store({{"/Colours/wxPanel_background_N", "0"},
           {"/Colours/wxPanel_background_R", "10"},
           {"/Colours/wxPanel_background_G", "20"},
           {"/Colours/wxPanel_background_B", "30"},
           {"/Colours/wxSlider_foreground_N", "0"},
           {"/Colours/wxSlider_foreground_R", "40"},
           {"/Colours/wxSlider_foreground_G", "50"},
           {"/Colours/wxSlider_foreground_B", "60"}});
    const Page page = OpenPage();
    WindowDriver ui(page.dialog);
    for (const char* panel :
         {"ID_PAN_CHECK", "ID_PAN_FOLDERS_TOOLS", "ID_PAN_I18N_ALERT_LOG", "ID_PAN_MISC", "ID_PAN_MENU",
          "ID_PAN_IGNORES", "ID_PAN_COOKIES", "ID_PAN_IDENTIFIERS", "ID_PAN_COLOURS"})
        EXPECT_EQ(wxColour(10, 20, 30), ui.Find(panel)->GetBackgroundColour()) << panel;
    EXPECT_NE(wxColour(10, 20, 30), ui.Find("ID_PAN_CONNECTIVITY")->GetBackgroundColour());
    for (const char* slider : {"ID_SLD_MINUTES", "ID_SLD_HOURS", "ID_SLD_DAYS", "ID_SLD_STARTUP_DELAY"})
        EXPECT_EQ(wxColour(40, 50, 60), ui.Find(slider)->GetForegroundColour()) << slider;
}

TEST_F(ConfigDlgColoursTest, AColourSetHereReachesTheItemEditorAfterOk)
{
    const Page page = OpenPage();
    desktop->ChooseColourAnswer(wxColour(11, 22, 33));
    Activate(page.list, 12); // wxTextCtrl_error
    // Read while the dialog is still open: the chosen colour is only in the list so far, and the
    // store still gives the default red.
    HighlightColours before;
    before.ReadConfigured(*AppConfigManager::Instance());
    EXPECT_EQ(wxColour("red"), before.error);
    Close(page.dialog, wxID_OK);
    // A second object, so nothing is carried over from the first reading and the colour has to
    // come from the store.
    HighlightColours after;
    after.ReadConfigured(*AppConfigManager::Instance());
    EXPECT_EQ(wxColour(11, 22, 33), after.error);
}

TEST_F(ConfigDlgColoursTest, Screenshot)
{
    // Stands before the dialog is opened, so a run without screenshots is spared that work.
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Store({{"/Colours/wxTextCtrl_highlighted_N", "0"},
           {"/Colours/wxTextCtrl_highlighted_R", "30"},
           {"/Colours/wxTextCtrl_highlighted_G", "90"},
           {"/Colours/wxTextCtrl_highlighted_B", "200"}});
    const Page page = OpenPage();
    WindowDriver(page.dialog).Find<wxTreebook>("ID_TRE_CONFIG")->SetSelection(8);
    // Row 8 is the element whose colour was stored above, so the picture shows a selected row with
    // a colour other than its default.
    page.list->SetItemState(8, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(SaveScreenshot(page.dialog, "config-dialog-colours"));
}
