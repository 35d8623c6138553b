// Keys pressed through the display on the settings dialog's lists and
// editors: with a row selected Insert opens the add dialog once, without a
// selection it does nothing; an editor takes the first keys into its first
// field; a line break pasted into a text sent in a request's header lines
// is refused, naming the field.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include "ConfigDlgFixture.h"
#include "CookieDlg.h"
#include "EventPump.h"
#include "IdentifierDlg.h"
#include "IgnoreDlg.h"
#include "KeyboardDriver.h"
#include "ModalDialogDriver.h"
#include "ReplaceWithOptDlg.h"
#include "TestText.h"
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

namespace
{
// Puts the text on the clipboard and presses Ctrl+A, then Ctrl+V: the
// field's text is replaced by the paste.
void PasteOver(KeyboardDriver& keys, const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    keys.Press('a', wxMOD_CONTROL);
    keys.Press('v', wxMOD_CONTROL);
}

wxString ValueOf(wxWindow* field)
{
    auto* entry = dynamic_cast<wxTextEntry*>(field);
    return entry != nullptr ? entry->GetValue() : wxString("(no text field)");
}

const wxString kPastedAgent = "Mozilla/5.0\nX-Injected: yes";
} // namespace

// A user agent (global or for a domain) or a cookie is sent in a header
// line of every request: a line break pasted into one would send the rest
// as a header line of its own. OK refuses it with a box that names the
// field, the window stays open with the text as pasted, and takes the text
// once the line break is gone.
TEST_F(ConfigDlgListKeysTest, ALineBreakPastedIntoAHeaderTextIsRefusedNamingTheField)
{
    ASSERT_TRUE(KeyboardDriver::SetLayout("us"));
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* book = ui.Find<wxTreebook>("ID_TRE_CONFIG");
    ASSERT_NE(nullptr, book);
    auto* agent = ui.Find<wxTextCtrl>("ID_TXT_USER_AGENT");
    ASSERT_NE(nullptr, agent);
    const struct
    {
        const char* add;
        const char* second; // the field the paste goes into
        const char* refusal;
    } editors[] = {
        {"ID_BTN_ADD_COOKIE", "ID_TXT_COOKIE_VALUE",
         "\"Cookie value\" cannot contain a line break: it would start a header line of its own in every "
         "request."},
        {"ID_BTN_ADD_IDENTIFIER", "ID_CBO_IDENTIFIER",
         "\"User agent identifier\" cannot contain a line break: it would start a header line of its own "
         "in every request."},
    };

    const int result = ModalDialogDriver::RunModal(
        *dialog,
        [&](wxDialog& settingsDialog)
        {
            for (const auto& e : editors)
            {
                SCOPED_TRACE(e.add);
                ModalDialogDriver editor(
                    [&](wxDialog& d)
                    {
                        KeyboardDriver keys;
                        ASSERT_TRUE(keys.Focus(&d));
                        for (const char key : {'a', 'b'})
                            keys.Press(key);
                        wxWindow* field = WindowDriver(d).Find(e.second);
                        ASSERT_TRUE(keys.Focus(field));
                        PasteOver(keys, kPastedAgent);
                        ASSERT_TRUE(PumpUntil([&] { return ValueOf(field) == kPastedAgent; }))
                            << Utf8(ValueOf(field));
                        desktop->messages.clear();
                        desktop->MessageAnswer(wxOK);
                        WindowDriver(d).Click(wxID_OK);
                        ASSERT_EQ(1u, desktop->messages.size());
                        EXPECT_EQ(e.refusal, desktop->messages[0].message);
                        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
                        EXPECT_EQ(wxICON_ERROR, desktop->messages[0].icon);
                        ASSERT_TRUE(d.IsModal()) << "the editor stays open";
                        EXPECT_EQ(kPastedAgent, ValueOf(field));
                        // Mended, it is taken.
                        ASSERT_TRUE(keys.Focus(field));
                        PasteOver(keys, "Mozilla/5.0");
                        ASSERT_TRUE(PumpUntil([&] { return ValueOf(field) == "Mozilla/5.0"; }))
                            << Utf8(ValueOf(field));
                        WindowDriver(d).Click(wxID_OK);
                        EXPECT_EQ(1u, desktop->messages.size()) << Utf8(desktop->messages.back().message);
                    });
                ui.Click(e.add);
                EXPECT_EQ(1, editor.Count());
            }

            // The settings' own user agent, on its page.
            ShowPageOf(book, agent);
            PumpPending();
            KeyboardDriver keys;
            ASSERT_TRUE(keys.Focus(agent));
            PasteOver(keys, kPastedAgent);
            ASSERT_TRUE(PumpUntil([&] { return agent->GetValue() == kPastedAgent; }))
                << Utf8(agent->GetValue());
            // OK pressed from another page: the refusal shows the field's.
            book->ChangeSelection(0);
            desktop->messages.clear();
            desktop->MessageAnswer(wxOK);
            ui.Click(wxID_OK);
            ASSERT_EQ(1u, desktop->messages.size());
            EXPECT_EQ(
                "\"Identify as\" cannot contain a line break: it would start a header line of its own in "
                "every request.",
                desktop->messages[0].message);
            EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
            ASSERT_TRUE(settingsDialog.IsModal()) << "the settings stay open";
            EXPECT_TRUE(book->GetCurrentPage()->IsDescendant(agent)) << "its page is shown";
            EXPECT_EQ(kPastedAgent, agent->GetValue());
            ASSERT_TRUE(keys.Focus(agent));
            PasteOver(keys, "Mozilla/5.0 (X11)");
            ASSERT_TRUE(PumpUntil([&] { return agent->GetValue() == "Mozilla/5.0 (X11)"; }))
                << Utf8(agent->GetValue());
            ui.Click(wxID_OK);
        });
    EXPECT_EQ(wxID_OK, result);
    EXPECT_EQ(1u, desktop->messages.size());
    wxConfigBase* stored = settings->Config();
    EXPECT_EQ("Mozilla/5.0 (X11)", stored->Read("/CURL/UserAgent", "(missing)"));
    EXPECT_EQ("ab", stored->Read("/Cookies/Name1", "(missing)"));
    EXPECT_EQ("Mozilla/5.0", stored->Read("/Cookies/Value1", "(missing)"));
    EXPECT_EQ("ab", stored->Read("/Identifiers/Domain1", "(missing)"));
    EXPECT_EQ("Mozilla/5.0", stored->Read("/Identifiers/Identifier1", "(missing)"));
}
