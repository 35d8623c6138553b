// The Insert key pressed through the display on the settings dialog's lists:
// with a row selected it opens the add dialog once; without a selection it
// does nothing.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/treebook.h>

#include "ConfigDlgFixture.h"
#include "EventPump.h"
#include "KeyboardDriver.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"

namespace
{
class ConfigDlgListKeysTest : public ConfigDlgFixture
{
};

// Shows the page of the notebook that holds the window.
void ShowPageOf(wxTreebook* book, wxWindow* window)
{
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        if (book->GetPage(page)->IsDescendant(window))
        {
            book->ChangeSelection(page);
            return;
        }
    ADD_FAILURE() << "no page holds " << window->GetName().utf8_str();
}
} // namespace

TEST_F(ConfigDlgListKeysTest, InsertPressedOnAListWithASelectedRowOpensTheAddDialogOnce)
{
    Store({{"/Ignores/From1", "a"},
           {"/Cookies/Name1", "n"},
           {"/Cookies/Value1", "v"},
           {"/Identifiers/Domain1", "example.org"},
           {"/Identifiers/Identifier1", "Zelvanor"}});
    ConfigDlg* dialog = Open();
    dialog->Show();
    WindowDriver ui(dialog);
    auto* book = ui.Find<wxTreebook>("ID_TRE_CONFIG");
    ASSERT_NE(nullptr, book);
    KeyboardDriver keys;
    for (const char* name : {"ID_LST_IGNORES", "ID_LST_COOKIES", "ID_LST_IDENTIFIERS"})
    {
        SCOPED_TRACE(name);
        auto* list = ui.Find<wxListCtrl>(name);
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(1, list->GetItemCount());
        ShowPageOf(book, list);
        PumpPending();
        ASSERT_TRUE(keys.Focus(list));
        ModalDialogDriver add([](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); });
        list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        keys.Press(WXK_INSERT);
        EXPECT_EQ(0, add.Count()) << "nothing selected";
        list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        keys.Press(WXK_INSERT);
        EXPECT_EQ(1, add.Count());
        EXPECT_EQ(1, list->GetItemCount()) << "cancelled";
    }
}
