// The cookie and identifier lists: loading up to the first missing entry
// past blank ones, removing selected rows by button and by the Delete key, and storing
// what is left renumbered from 1; the tips of the two lists, of the colour
// buttons and of the ignores page's "Apply ignores" boxes.
#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>

#include "ConfigDlgFixture.h"
#include "ModalDialogDriver.h"
#include "StoreLockProbe.h"
#include "TestLanguage.h"
#include "WindowDriver.h"

namespace
{
class ConfigDlgCookiesTest : public ConfigDlgFixture
{
protected:
    // The first column: the second one masks cookie values.
    static wxArrayString Rows(wxListCtrl* list)
    {
        wxArrayString rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.Add(list->GetItemText(row, 0));
        return rows;
    }

    // The stored pairs "first=second" of a group, by number.
    wxArrayString StoredPairs(const wxString& first, const wxString& second) const
    {
        wxArrayString pairs;
        wxConfigBase* config = settings->Config();
        for (long n = 1; config->HasEntry(wxString::Format(first, n)); ++n)
            pairs.Add(config->Read(wxString::Format(first, n), "") + "=" +
                      config->Read(wxString::Format(second, n), ""));
        return pairs;
    }

    static void SelectRows(wxListCtrl* list, std::initializer_list<long> rows)
    {
        for (long row : rows)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    static void PressKey(wxListCtrl* list, int key)
    {
        wxListEvent event(wxEVT_LIST_KEY_DOWN, list->GetId());
        event.m_code = key;
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    }

    static wxArrayString Texts(std::initializer_list<const char*> texts)
    {
        wxArrayString array;
        for (const char* text : texts)
            array.Add(text);
        return array;
    }
};

struct Page
{
    const char* list;
    const char* remove;
    const char* first; // key format of the first text
    const char* second;
    const char* empty;    // the message on removing from an empty list
    const char* question; // the Delete key's question for three rows
};

const Page kPages[] = {
    {"ID_LST_COOKIES", "ID_BTN_REMOVE_COOKIE", "/Cookies/Name%ld", "/Cookies/Value%ld",
     "Cannot remove a cookie (no cookies are setup).", "Are you sure you want to remove 3 cookies?"},
    {"ID_LST_IDENTIFIERS", "ID_BTN_REMOVE_IDENTIFIER", "/Identifiers/Domain%ld", "/Identifiers/Identifier%ld",
     "Cannot remove an identifier (no identifiers are setup).",
     "Are you sure you want to remove 3 identifiers?"},
};
} // namespace

TEST_F(ConfigDlgCookiesTest, LoadsUpToTheFirstMissingEntrySkippingBlankOnes)
{
    for (const Page& page : kPages)
    {
        SCOPED_TRACE(page.list);
        widths.clear(); // as in the first opening of a run
        const auto key = [](const char* format, long n) { return wxString::Format(format, n); };
        Store({{key(page.first, 1), "a"},
               {key(page.second, 1), " one  "},
               {key(page.first, 2), "b"},
               {key(page.second, 2), "two"},
               {key(page.first, 3), "c"},
               {key(page.second, 3), "   "},
               {key(page.first, 4), "d"},
               {key(page.second, 4), "four"}});
        ConfigDlg* dialog = Open();
        auto* list = WindowDriver(dialog).Find<wxListCtrl>(page.list);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(Texts({"a", "b", "d"}), Rows(list));
        // The first opening in a run fits the columns to their content.
        EXPECT_GE(list->GetColumnWidth(1), list->GetTextExtent(list->GetItemText(0, 1)).x);
        // ... and never narrower than their headers ("Name" over "a").
        ExpectColumnsShowTheirHeaders(list);
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        EXPECT_EQ(Texts({"a= one", "b=two", "d=four"}), StoredPairs(page.first, page.second));
        EXPECT_FALSE(settings->Config()->HasEntry(key(page.first, 4)));
        DestroyWindow(dialog);
    }
}

namespace
{
// At each row a list inserts: whether the store's lock is held meanwhile.
class RowInsertProbe : public wxEventFilter
{
public:
    explicit RowInsertProbe(const wxString& listName) : m_listName(listName)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~RowInsertProbe() override { wxEvtHandler::RemoveFilter(this); }
    RowInsertProbe(const RowInsertProbe&) = delete;
    RowInsertProbe& operator=(const RowInsertProbe&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (event.GetEventType() == wxEVT_LIST_INSERT_ITEM && window != nullptr &&
            window->GetName() == m_listName)
            held.push_back(StoreLockHeld());
        return Event_Skip;
    }

    std::vector<bool> held;

private:
    wxString m_listName;
};
} // namespace

TEST_F(ConfigDlgCookiesTest, TheListsAreLoadedUnderTheStoresLock)
{
    // Worker threads read settings meanwhile; the presence of each entry is
    // looked up in the same span as its texts.
    for (const Page& page : kPages)
    {
        SCOPED_TRACE(page.list);
        const auto key = [](const char* format, long n) { return wxString::Format(format, n); };
        Store({{key(page.first, 1), "a"},
               {key(page.second, 1), "   "},
               {key(page.first, 2), "b"},
               {key(page.second, 2), "two"}});
        RowInsertProbe probe(page.list);
        ConfigDlg* dialog = Open();
        EXPECT_EQ(std::vector<bool>{true}, probe.held);
        DestroyWindow(dialog);
    }
}

TEST_F(ConfigDlgCookiesTest, RemovedRowsAreGoneAndTheRestIsStoredRenumbered)
{
    for (const Page& page : kPages)
    {
        SCOPED_TRACE(page.list);
        Stored stored;
        for (long n = 1; n <= 5; ++n)
            stored.insert(stored.end(), {{wxString::Format(page.first, n), wxString::Format("k%ld", n)},
                                         {wxString::Format(page.second, n), wxString::Format("v%ld", n)}});
        Store(stored);
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        auto* list = ui.Find<wxListCtrl>(page.list);
        ASSERT_NE(nullptr, list);

        // Without a selection the button removes nothing and says nothing.
        ui.Click(page.remove);
        EXPECT_EQ(5, list->GetItemCount());
        SelectRows(list, {1, 3});
        ui.Click(page.remove);
        EXPECT_EQ(Texts({"k1", "k3", "k5"}), Rows(list));

        // Delete asks with the number of selected rows; No keeps them.
        SelectRows(list, {0, 1, 2});
        desktop->MessageAnswer(wxNO);
        PressKey(list, WXK_DELETE);
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(page.question, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Question", desktop->messages[0].caption);
        EXPECT_EQ(wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, desktop->messages[0].style);
        EXPECT_EQ(3, list->GetItemCount());
        list->SetItemState(1, 0, wxLIST_STATE_SELECTED);
        list->SetItemState(2, 0, wxLIST_STATE_SELECTED);
        desktop->MessageAnswer(wxYES);
        PressKey(list, WXK_DELETE);
        EXPECT_EQ(Texts({"k3", "k5"}), Rows(list));

        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        EXPECT_EQ(Texts({"k3=v3", "k5=v5"}), StoredPairs(page.first, page.second));
        DestroyWindow(dialog);
        desktop->messages.clear();
    }
}

TEST_F(ConfigDlgCookiesTest, AnEmptyListRefusesRemovalAndIgnoresKeys)
{
    for (const Page& page : kPages)
    {
        SCOPED_TRACE(page.list);
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        PressKey(ui.Find<wxListCtrl>(page.list), WXK_DELETE);
        EXPECT_TRUE(desktop->messages.empty());
        desktop->MessageAnswer(wxOK);
        ui.Click(page.remove);
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(page.empty, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
        EXPECT_EQ(wxICON_ERROR, desktop->messages[0].icon);
        DestroyWindow(dialog);
        desktop->messages.clear();
    }
}

TEST_F(ConfigDlgCookiesTest, CancelAfterRemovingKeepsTheStoredList)
{
    Store({{"/Cookies/Name1", "a"},
           {"/Cookies/Value1", "1"},
           {"/Cookies/Name2", "b"},
           {"/Cookies/Value2", "2"}});
    // Opening records the defaults of missing keys: the state to keep.
    ConfigDlg* dialog = Open();
    const Entries before = AllEntries(settings->Config());
    WindowDriver ui(dialog);
    SelectRows(ui.Find<wxListCtrl>("ID_LST_COOKIES"), {0});
    ui.Click("ID_BTN_REMOVE_COOKIE");
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); });
    EXPECT_EQ(before, AllEntries(settings->Config()));
}

// The tips of the cookie and identifier lists, the colour buttons and the
// "Apply ignores" boxes, in English and in German.
TEST_F(ConfigDlgCookiesTest, ListsColourButtonsAndIgnoreBoxesCarryTheirTipsInEachLanguage)
{
    struct Tip
    {
        const char* control;
        const char* english;
        const char* german;
    };
    const Tip tips[] = {
        {"ID_LST_COOKIES", "List of all cookies.", "Liste aller Cookies."},
        {"ID_BTN_ADD_COOKIE", "Add new cookie.", "Neues Cookie hinzufügen."},
        {"ID_BTN_REMOVE_COOKIE", "Remove selected cookie.", "Ausgewähltes Cookie entfernen."},
        {"ID_LST_IDENTIFIERS", "List of all specific user agent identifiers to use for specific domains.",
         "Liste aller bestimmten User-Agent-Kennungen, die für bestimmte Domains verwendet werden."},
        {"ID_BTN_ADD_IDENTIFIER", "Add new user agent identifier.", "Neue User-Agent-Kennung hinzufügen."},
        {"ID_BTN_REMOVE_IDENTIFIER", "Remove selected user agent identifier.",
         "Ausgewählte User-Agent-Kennung entfernen."},
        {"ID_BTN_COLOURS_SET", "Set colour of selected element to a specific value.",
         "Farbe des ausgewählten Elements auf einen bestimmten Wert setzen."},
        {"ID_BTN_COLOURS_RESET", "Reset colour of selected element to default value.",
         "Farbe des ausgewählten Elements auf den Standardwert zurücksetzen."},
        {"ID_BTN_COLOURS_RESET_ALL", "Reset colour of all elements to default values.",
         "Farben aller Elemente auf die Standardwerte zurücksetzen."},
        {"ID_CHK_IGNORES_BEFORE_CONTENT_FILTER",
         "Ignore and/or replace pattern will be applied before a content filter is evaluated (which are "
         "RegEx, "
         "XML/XPath and/or JSON/XPath).",
         "Ignorier- und/oder Ersetzungsmuster werden angewendet, bevor ein Inhaltsfilter ausgewertet wird "
         "(das "
         "sind RegEx, XML/XPath und/oder JSON/XPath)."},
        {"ID_CHK_IGNORES_AFTER_CONTENT_FILTER",
         "Ignore and/or replace pattern will be applied after a content filter is evaluated (which are "
         "RegEx, "
         "XML/XPath and/or JSON/XPath).",
         "Ignorier- und/oder Ersetzungsmuster werden angewendet, nachdem ein Inhaltsfilter ausgewertet wurde "
         "(das "
         "sind RegEx, XML/XPath und/oder JSON/XPath)."},
    };
    for (const bool german : {false, true})
    {
        SCOPED_TRACE(german ? "German" : "English");
        const ScopedLanguage language(german ? "de_DE" : "");
        ASSERT_TRUE(language.Selected());
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        for (const Tip& tip : tips)
            EXPECT_EQ(wxString::FromUTF8(german ? tip.german : tip.english), ui.ToolTip(tip.control))
                << tip.control;
        DestroyWindow(dialog); // in the language it was opened in
    }
}
