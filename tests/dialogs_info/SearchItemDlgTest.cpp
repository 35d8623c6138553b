// The item search dialog: its controls, the search text and fields handed in
// and back untouched (blanks kept), Enter as OK, Cancel, an empty text that
// cannot be confirmed, typing that goes into the text, the field numbers
// outside 0 to 3, and its stored geometry.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "EventPump.h"
#include "KeyboardDriver.h"
#include "ModalDialogDriver.h"
#include "RecordFields.h"
#include "Screenshot.h"
#include "SearchItemDlg.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
// What the main window hands in and reads back.
struct SearchQuery
{
    // Taken over as it stands, blanks at either end included. Both members have defaults, so a
    // test may write Open({text}) and gets the four fields switched on.
    wxString text;
    // The index is the field number that IsSearchIn() takes: 0 address, 1 description, 2
    // alternative address, 3 GUID. Open(), Read() and kQueryFields rely on this order.
    bool in[4] = {true, true, true, true};
};

// Names each part of a query, so that a comparison can go field by field. The flags need a lambda
// each because a pointer to member cannot point at one element of an array.
const RecordFields<SearchQuery> kQueryFields = {
    Field("text", &SearchQuery::text),
    FieldOf<SearchQuery>("address", [](const SearchQuery& q) { return q.in[0]; }),
    FieldOf<SearchQuery>("description", [](const SearchQuery& q) { return q.in[1]; }),
    FieldOf<SearchQuery>("alt. address", [](const SearchQuery& q) { return q.in[2]; }),
    FieldOf<SearchQuery>("GUID", [](const SearchQuery& q) { return q.in[3]; }),
};

// The window names of the four check boxes, indexed by field number. The table in the layout test
// pairs its rows with them by index, so both must keep the same order.
const char* const kCheckNames[4] = {"ID_CHK_ADDRESS", "ID_CHK_DESCRIPTION", "ID_CHK_ALT_ADDRESS",
                                    "ID_CHK_GUID"};

class SearchItemDlgTest : public WindowTest
{
protected:
    // Builds the dialog without a parent and passes the four flags in index order. Swapping two of
    // them here would show up as a failed round trip for queries whose flags differ.
    SearchItemDlg* Open(const SearchQuery& query)
    {
        return Own(
            new SearchItemDlg(nullptr, query.text, query.in[0], query.in[1], query.in[2], query.in[3]));
    }

    // Collects the dialog's answer through its public getters, the counterpart of Open(). The
    // dialog must still exist, so a test calls this before it destroys the window.
    static SearchQuery Read(const SearchItemDlg& dialog)
    {
        SearchQuery query;
        query.text = dialog.GetSearchText();
        for (int i = 0; i < 4; ++i)
            query.in[i] = dialog.IsSearchIn(i);
        return query;
    }
};
} // namespace

TEST_F(SearchItemDlgTest, HasTheControlsOfItsLayout)
{
    SearchItemDlg* dialog = Open(SearchQuery());
    WindowDriver ui(dialog);
    EXPECT_EQ("Search for an item that contains...", dialog->GetTitle());
    // The qualified call takes the name that wxDialog itself holds, whatever the derived class may
    // declare under GetName().
    EXPECT_EQ("wxID_ANY", dialog->wxDialog::GetName());
    auto* text = ui.Find<wxTextCtrl>("ID_TXT_SEARCH_FOR");
    ASSERT_NE(nullptr, text);
    // Without this style a wxTextCtrl sends no event for the Enter key, and confirming from the
    // text would depend on the default button alone.
    EXPECT_TRUE(text->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_FALSE(text->IsMultiLine());
    EXPECT_GE(text->GetMinSize().x, 200);
    EXPECT_EQ(SearchItemDlg::ID_TXT_SEARCH_FOR, text->GetId());
    EXPECT_EQ("Enter the string to search for in parameters of an item.", ui.ToolTip("ID_TXT_SEARCH_FOR"));

    // The rows stand in field order, so that row i describes the box named kCheckNames[i].
    const struct
    {
        long id;
        const char* label;
        const char* tip;
    } checks[4] = {
        {SearchItemDlg::ID_CHK_ADDRESS, "Address",
         "If enabled, the string will be searched for in the items' addresses."},
        {SearchItemDlg::ID_CHK_DESCRIPTION, "Description",
         "If enabled, the string will be searched for in the items' descriptions."},
        {SearchItemDlg::ID_CHK_ALT_ADDRESS, "Alt. address",
         "If enabled, the string will be searched for in the items' alternative addresses."},
        {SearchItemDlg::ID_CHK_GUID, "GUID",
         "If enabled, the string will be searched for in the items' GUIDs."},
    };
    for (int i = 0; i < 4; ++i)
    {
        auto* check = ui.Find<wxCheckBox>(kCheckNames[i]);
        // Stops the test before the null pointer is used below, and says which box is missing.
        ASSERT_NE(nullptr, check) << kCheckNames[i];
        EXPECT_EQ(checks[i].id, check->GetId());
        EXPECT_EQ(checks[i].label, check->GetLabel());
        EXPECT_EQ(checks[i].tip, check->GetToolTipText());
    }
    EXPECT_NE(nullptr, ui.FindById(wxID_OK));
    EXPECT_NE(nullptr, ui.FindById(wxID_CANCEL));
}

TEST_F(SearchItemDlgTest, HandsBackWhatItWasGivenWhenConfirmed)
{
    // Between them the queries cover all flags on, all off and both alternating patterns, blanks
    // at both ends, and a letter beyond ASCII followed by a tab. A trimmed text or two swapped
    // flags would therefore come back changed.
    std::vector<SearchQuery> queries(4);
    queries[0] = {"a", {true, true, true, true}};
    queries[1] = {"  news  ", {true, false, true, false}};
    queries[2] = {wxString::FromUTF8("Straße\t"), {false, false, false, false}};
    queries[3] = {"0A1B2C3D", {false, true, false, true}};
    // The lambda makes one trip: a new dialog from the query, OK pressed while it is modal, then
    // the answer read back.
    ExpectRoundTrips<SearchQuery>(
        queries,
        [this](const SearchQuery& query)
        {
            SearchItemDlg* dialog = Open(query);
            EXPECT_EQ(wxID_OK, ModalDialogDriver::RunModal(*dialog, [](wxDialog& d)
                                                           { WindowDriver(d).Click(wxID_OK); }));
            // The end of the modal loop leaves the dialog object in place, so its answer can still
            // be read. The copy has to be taken before the window is destroyed.
            const SearchQuery back = Read(*dialog);
            DestroyWindow(dialog);
            return back;
        },
        kQueryFields);
}

TEST_F(SearchItemDlgTest, OpensWithTheWholeTextSelected)
{
    // The second text has blanks at both ends, which belong to the selection too: it must run from
    // 0 to 5 there, and from 0 to 11 for "example.org".
    for (const wxString& text : {wxString("example.org"), wxString(" a b ")})
    {
        auto* control = WindowDriver(Open({text})).Find<wxTextCtrl>("ID_TXT_SEARCH_FOR");
        ASSERT_NE(nullptr, control);
        // Both start at -1, so that a call that sets nothing cannot pass for a selection starting
        // at 0.
        long from = -1, to = -1;
        control->GetSelection(&from, &to);
        EXPECT_EQ(0, from) << text;
        EXPECT_EQ(static_cast<long>(text.length()), to) << text;
    }
    // With no characters there is nothing to select, so the control must report no selection at
    // all.
    auto* empty = WindowDriver(Open({""})).Find<wxTextCtrl>("ID_TXT_SEARCH_FOR");
    ASSERT_NE(nullptr, empty);
    EXPECT_FALSE(empty->HasSelection());
}

TEST_F(SearchItemDlgTest, EnterConfirmsWithWhatTheUserEntered)
{
    // Starts with other text and all four fields on, so that each value changed below must come
    // from the controls and not from what was handed in.
    SearchItemDlg* dialog = Open({"old", {true, true, true, true}});
    const int result = ModalDialogDriver::RunModal(*dialog,
                                                   [](wxDialog& d)
                                                   {
                                                       WindowDriver ui(d);
                                                       ui.SetText("ID_TXT_SEARCH_FOR", " new text ");
                                                       ui.SetCheck("ID_CHK_DESCRIPTION", false);
                                                       ui.SetCheck("ID_CHK_GUID", false);
                                                       // Enter is pressed in the text control itself; no
                                                       // button is clicked in this test.
                                                       ui.PressEnter("ID_TXT_SEARCH_FOR");
                                                   });
    EXPECT_EQ(wxID_OK, result);
    // The boxes switched off are those of index 1 and 3, hence true, false, true, false. The
    // blanks around the text stay.
    SearchQuery expected{" new text ", {true, false, true, false}};
    ExpectSameFields(expected, Read(*dialog), kQueryFields);
}

TEST_F(SearchItemDlgTest, CancelEndsWithCancel)
{
    SearchItemDlg* dialog = Open({"text"});
    EXPECT_EQ(wxID_CANCEL,
              ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); }));
}

TEST_F(SearchItemDlgTest, AnEmptyTextCannotBeConfirmed)
{
    // The first search of a run starts with an empty text.
    SearchItemDlg* dialog = Open({"", {true, true, true, true}});
    // Counts instead of holding a flag: the 1 expected at the end shows both that the callback ran
    // and that the dialog was still modal after Enter.
    int stillOpen = 0;
    const int result = ModalDialogDriver::RunModal(*dialog,
                                                   [&stillOpen](wxDialog& d)
                                                   {
                                                       WindowDriver ui(d);
                                                       EXPECT_FALSE(ui.FindById(wxID_OK)->IsEnabled());
                                                       ui.PressEnter("ID_TXT_SEARCH_FOR");
                                                       // Lets the events that Enter queued be handled
                                                       // first, so that a dialog about to close has had the
                                                       // chance to do so before IsModal() is read.
                                                       PumpPending();
                                                       stillOpen += d.IsModal();
                                                       // The OK button has to follow the text in both
                                                       // directions: enabled by the first character,
                                                       // disabled again once the text is emptied.
                                                       ui.SetText("ID_TXT_SEARCH_FOR", "x");
                                                       EXPECT_TRUE(ui.FindById(wxID_OK)->IsEnabled());
                                                       ui.SetText("ID_TXT_SEARCH_FOR", "");
                                                       EXPECT_FALSE(ui.FindById(wxID_OK)->IsEnabled());
                                                       // With OK disabled, Cancel is what ends the modal
                                                       // loop here.
                                                       ui.Click(wxID_CANCEL);
                                                   });
    EXPECT_EQ(1, stillOpen);
    EXPECT_EQ(wxID_CANCEL, result);
}

TEST_F(SearchItemDlgTest, TypedKeysGoIntoTheSearchTextAndEnterConfirms)
{
    SearchItemDlg* dialog = Open({"old", {true, true, true, true}});
    const int result = ModalDialogDriver::RunModal(*dialog,
                                                   [](wxDialog& d)
                                                   {
                                                       KeyboardDriver keys;
                                                       // A failed ASSERT inside the lambda leaves the
                                                       // lambda only, not the test around it.
                                                       ASSERT_TRUE(keys.Focus(&d));
                                                       // The search text has the focus as soon as the
                                                       // dialog is up, so a user can type without clicking
                                                       // first.
                                                       EXPECT_EQ(WindowDriver(d).Find("ID_TXT_SEARCH_FOR"),
                                                                 wxWindow::FindFocus());
                                                       // The old text is selected: typing replaces it.
                                                       for (const char key : {'n', 'e', 'w'})
                                                           keys.Press(key);
                                                       keys.Press(WXK_RETURN);
                                                   });
    EXPECT_EQ(wxID_OK, result);
    // Had the old text not been selected on opening, the typed letters would have been added to
    // "old" instead of replacing it.
    EXPECT_EQ("new", dialog->GetSearchText());
}

TEST_F(SearchItemDlgTest, FieldNumbersOutsideTheFourAreFalse)
{
    // All four boxes are ticked, so that a false below can only come from the field number and not
    // from an unticked box.
    SearchItemDlg* dialog = Open({"x", {true, true, true, true}});
    // The values just below and just above the range 0 to 3, and one far outside it.
    for (int field : {-1, 4, 100})
        EXPECT_FALSE(dialog->IsSearchIn(field)) << field;
    EXPECT_TRUE(dialog->IsSearchIn(SearchItemDlg::FIELD_GUID));
}

TEST_F(SearchItemDlgTest, KeepsItsGeometry)
{
    // Takes a function and not a dialog, so that a new window with the same arguments can be built
    // whenever one is needed.
    ExpectGeometryKept([this] { return new SearchItemDlg(nullptr, "", true, true, true, true); },
                       "SearchItemDlg");
}

TEST_F(SearchItemDlgTest, Screenshot)
{
    // Stands first, so that a run without screenshots opens no window.
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    EXPECT_TRUE(SaveScreenshot(Open({"example.org", {true, true, false, false}}), "search-item"));
}
