// Keys pressed through the display on the settings dialog's lists and
// editors: with a row selected Insert opens the add dialog once, without a
// selection it does nothing; an editor takes the first keys into its first
// field.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/treebook.h>

#include "ConfigDlgFixture.h"
#include "CookieDlg.h"
#include "EventPump.h"
#include "IdentifierDlg.h"
#include "IgnoreDlg.h"
#include "KeyboardDriver.h"
#include "ModalDialogDriver.h"
#include "ReplaceWithOptDlg.h"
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

// What a person types first into an editor lands in its first field, not on
// its OK button.
TEST_F(ConfigDlgListKeysTest, TheEditorsOpenWithTheFocusInTheirFirstField)
{
    ASSERT_TRUE(KeyboardDriver::SetLayout("us"));
    const auto typeInto = [](wxDialog& editor, const char* expected)
    {
        SCOPED_TRACE(expected);
        KeyboardDriver keys;
        // The editor keeps the focus where it put it itself.
        ASSERT_TRUE(keys.Focus(&editor));
        for (const char key : {'a', 'b'})
            keys.Press(key);
        WindowDriver ui(editor);
        EXPECT_EQ(ui.Find(expected), wxWindow::FindFocus());
        EXPECT_EQ("ab", ui.Text(expected));
        ui.Click(wxID_CANCEL);
    };
    {
        CookieDlg cookie(nullptr);
        ModalDialogDriver::RunModal(cookie, [&](wxDialog& d) { typeInto(d, "ID_TXT_COOKIE_NAME"); });
    }
    {
        IdentifierDlg identifier(nullptr);
        ModalDialogDriver::RunModal(identifier, [&](wxDialog& d) { typeInto(d, "ID_CBO_DOMAIN"); });
    }
    {
        ReplaceWithOptDlg replace(nullptr);
        ModalDialogDriver::RunModal(replace, [&](wxDialog& d) { typeInto(d, "ID_TXT_SEARCH_FOR"); });
    }
    const char* const firstFields[] = {"ID_TXT_FROM", "ID_TXT_SEARCH", "ID_TXT_REGEX_SEARCH",
                                       "ID_TXT_REGEX_FILTER"};
    for (int type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        IgnoreDlg rule(nullptr);
        rule.SetType(type);
        ModalDialogDriver::RunModal(rule, [&](wxDialog& d) { typeInto(d, firstFields[type]); });
    }
}

// Enter pressed on a refused entry tells why and keeps the editor open with
// what was typed, so that the user can mend it; a search and replace that
// would change nothing counts as refused.
TEST_F(ConfigDlgListKeysTest, EnterOnARefusedEntryKeepsTheEditorOpenWithTheTextsAsTyped)
{
    ASSERT_TRUE(KeyboardDriver::SetLayout("us"));
    Store({{"/Ignores/From1", "<!--"}});
    ConfigDlg* dialog = Open();
    dialog->Show();
    WindowDriver ui(dialog);
    const struct
    {
        const char* button;
        const char* field;
        const char* refusal;
    } editors[] = {
        {"ID_BTN_ADD_IDENTIFIER", "ID_CBO_DOMAIN",
         "Both \"domain\" and \"identifier\" cannot be empty or spaces only."},
        {"ID_BTN_REPLACE_IGNORE", "ID_TXT_SEARCH_FOR",
         "Could not find any ignore/replace pattern based on search string:\n'ab'."},
    };
    for (const auto& e : editors)
    {
        SCOPED_TRACE(e.button);
        ModalDialogDriver editor(
            [&](wxDialog& d)
            {
                KeyboardDriver keys;
                ASSERT_TRUE(keys.Focus(&d));
                for (const char key : {'a', 'b'})
                    keys.Press(key);
                desktop->messages.clear();
                desktop->MessageAnswer(wxOK);
                keys.Press(WXK_RETURN);
                ASSERT_EQ(1u, desktop->messages.size());
                EXPECT_EQ(e.refusal, desktop->messages[0].message);
                EXPECT_TRUE(d.IsModal()) << "the editor stays open";
                WindowDriver fields(d);
                EXPECT_EQ("ab", fields.Text(e.field));
                fields.Click(wxID_CANCEL);
            });
        ui.Click(e.button);
        EXPECT_EQ(1, editor.Count());
    }
    EXPECT_EQ(0, ui.Find<wxListCtrl>("ID_LST_IDENTIFIERS")->GetItemCount());
    EXPECT_EQ("<!--", ui.Find<wxListCtrl>("ID_LST_IGNORES")->GetItemText(0, 2));
}
