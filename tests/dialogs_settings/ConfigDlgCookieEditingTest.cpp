// Adding and editing cookies and identifiers through their editor dialogs:
// the round trip to the settings store, the refusal of blank texts, the
// masked cookie values, the domain choices from the items' hosts and the
// texts that differ only in case.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include "ConfigDlgFixture.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "CookieDlg.h"
#include "IdentifierDlg.h"
#include "LogCapture.h"
#include "ModalDialogDriver.h"
#include "RequestSetup.h"
#include "Screenshot.h"
#include "TestText.h"
#include "WindowDriver.h"

namespace
{
// Exercises the cookie and identifier lists together with the editor dialogs that add or change
// their rows. An editor is modal, so each test installs a ModalDialogDriver first and then clicks
// the add button or activates a row; the driver's callback fills in the editor while that call is
// still running. Accepted texts go into the list at once but reach the settings store only when OK
// closes the settings dialog. That is why the tests check the list first and the store last, and
// why masked cookie values can be verified only in an open editor or in the store.
class ConfigDlgCookieEditingTest : public ConfigDlgFixture
{
protected:
    // Deletes the shared manager that AddItem fills, so that the hosts of one test do not turn up
    // among the domain choices of the next.
    void TearDown() override
    {
        delete ConfigManager::Instance();
        ConfigDlgFixture::TearDown();
    }

    // Sets only what the domain choices need, an address and a guid; callers give each item of a
    // test its own guid.
    static void AddItem(const wxString& guid, const wxString& address)
    {
        ConfigItem item;
        item.guid = guid;
        item.address = address;
        ConfigManager::Instance()->AddOrReplaceItem(item);
    }

    // Sends the event a double click would cause, without needing a visible or selected row. The
    // row is passed on unchecked, so tests can also name rows that do not exist, such as -1. The
    // event is handled before the call returns, which includes the whole life of an editor it
    // opens.
    static void Activate(wxListCtrl* list, long row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.m_itemIndex = row;
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    }

    static wxString Cell(wxListCtrl* list, long row, int column) { return list->GetItemText(row, column); }

    // Runs the editor that the action opens, typing the two texts and
    // pressing the button; returns how many editors were shown.
    static int Edit(const std::function<void()>& open, const char* first, const char* second,
                    const wxString& firstText, const wxString& secondText, int button = wxID_OK)
    {
        // Has to exist before the action runs, because open() does not come back until the editor
        // has been closed.
        ModalDialogDriver driver(
            [&](wxDialog& d)
            {
                WindowDriver(d).SetText(first, firstText);
                WindowDriver(d).SetText(second, secondText);
                // Ends the editor with the given result instead of clicking its button, so it
                // closes even with blank texts in it. The test that keeps a refused editor open
                // clicks the real OK button for that reason.
                d.EndModal(button);
            });
        open();
        return driver.Count();
    }

    // In character-code order: the toolkit sorts the choices its own way.
    static wxArrayString Choices(const wxComboBox* combo)
    {
        wxArrayString choices;
        for (unsigned int i = 0; i < combo->GetCount(); ++i)
            choices.Add(combo->GetString(i));
        choices.Sort();
        return choices;
    }

    // The fallback text tells a key that was not written from one that holds an empty text.
    wxString Stored(const char* key) const { return settings->Config()->Read(key, "(missing)"); }
};

// Describes one list page, so that the same test body can run for cookies and for identifiers.
struct EditingPage
{
    const char* list;
    const char* add;
    const char* firstField;
    const char* secondField;
    // A format that takes the entry's number, counted from 1: with 2, "/Cookies/Name%d" gives
    // "/Cookies/Name2".
    const char* firstKey; // of entry 1; entry 2 has "2" in place of "1"
    const char* secondKey;
    // The complete message expected when either of the two texts is empty or consists of blanks.
    const char* blank;
    // Whether the list's second column shows kMask in place of the text.
    bool masked;
};

// The order matters: the test of refused entries picks cookies as element 0 and identifiers as
// element 1.
const EditingPage kEditingPages[] = {
    {"ID_LST_COOKIES", "ID_BTN_ADD_COOKIE", "ID_TXT_COOKIE_NAME", "ID_TXT_COOKIE_VALUE", "/Cookies/Name%d",
     "/Cookies/Value%d", "Both \"name\" and \"value\" cannot be empty or spaces only.", true},
    {"ID_LST_IDENTIFIERS", "ID_BTN_ADD_IDENTIFIER", "ID_CBO_DOMAIN", "ID_CBO_IDENTIFIER",
     "/Identifiers/Domain%d", "/Identifiers/Identifier%d",
     "Both \"domain\" and \"identifier\" cannot be empty or spaces only.", false},
};

// Eight bullets whatever the length of the value, so the list does not give the length away: the
// 12 characters of " secret one " and the single "4" of a later test look the same.
const wxString kMask = wxString(wxUniChar(0x2022), 8);
} // namespace

TEST_F(ConfigDlgCookieEditingTest, AddedAndEditedEntriesRoundTripThroughOk)
{
    for (const EditingPage& page : kEditingPages)
    {
        SCOPED_TRACE(page.list);
        // Both passes share one store, and OK at the end of the first writes cookies into it.
        // Clearing both groups lets each pass start with empty lists, on which the row numbers and
        // counts below depend.
        settings->Config()->DeleteGroup("/Cookies");
        settings->Config()->DeleteGroup("/Identifiers");
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        auto* list = ui.Find<wxListCtrl>(page.list);
        ASSERT_NE(nullptr, list);
        const auto add = [&] { ui.Click(page.add); };

        // Blanks around the texts are kept as typed.
        EXPECT_EQ(1, Edit(add, page.firstField, page.secondField, " first ", " secret one "));
        // The first entry fits the columns, to its texts and their headers.
        ExpectColumnsShowTheirHeaders(list);
        EXPECT_EQ(1, Edit(add, page.firstField, page.secondField, "second", "secret two"));
        ASSERT_EQ(2, list->GetItemCount());
        EXPECT_EQ(" first ", Cell(list, 0, 0));
        // The mask affects only what is displayed; the real text is checked further down, in the
        // editor and in the store.
        EXPECT_EQ(page.masked ? kMask : wxString(" secret one "), Cell(list, 0, 1));

        // Cancel and blank texts change nothing; a blank one is refused.
        EXPECT_EQ(1, Edit(add, page.firstField, page.secondField, "x", "y", wxID_CANCEL));
        // Covers blanks in the first text, an empty second text, and both empty: one bad text is
        // enough for a refusal.
        const wxString blanks[][2] = {{"   ", "value"}, {"name", ""}, {"", ""}};
        for (const auto& texts : blanks)
        {
            desktop->MessageAnswer(wxOK);
            EXPECT_EQ(1, Edit(add, page.firstField, page.secondField, texts[0], texts[1]));
            ASSERT_FALSE(desktop->messages.empty());
            // Messages pile up over the loop, so the newest one is the one to look at.
            EXPECT_EQ(page.blank, desktop->messages.back().message);
            EXPECT_EQ("Zelvanor Error", desktop->messages.back().caption);
            EXPECT_EQ(wxICON_ERROR, desktop->messages.back().icon);
        }
        desktop->MessageAnswer(wxOK);
        // The same rule when editing: the refused change leaves row 1 with its old name instead of
        // blanking or removing it.
        EXPECT_EQ(1, Edit([&] { Activate(list, 1); }, page.firstField, page.secondField, "  ", "z"));
        EXPECT_EQ(2, list->GetItemCount());
        EXPECT_EQ("second", Cell(list, 1, 0));

        // The editor opens with the entry's texts, the value unmasked.
        wxString shownFirst, shownSecond;
        // Reads both texts before changing anything, then replaces only the second, so the first
        // has to survive the edit unchanged.
        ModalDialogDriver driver(
            [&](wxDialog& d)
            {
                shownFirst = WindowDriver(d).Text(page.firstField);
                shownSecond = WindowDriver(d).Text(page.secondField);
                WindowDriver(d).SetText(page.secondField, "changed");
                d.EndModal(wxID_OK);
            });
        Activate(list, 1);
        EXPECT_EQ("second", shownFirst);
        EXPECT_EQ("secret two", shownSecond);
        // A masked cell looks the same before and after the change, so for cookies it is the store
        // check below that proves the new value.
        EXPECT_EQ(page.masked ? kMask : wxString("changed"), Cell(list, 1, 1));
        // Rows beyond the list open nothing.
        Activate(list, 2);
        Activate(list, -1);
        // The driver is still installed and would have counted further editors; the one counted is
        // from the valid row.
        EXPECT_EQ(1, driver.Count());

        // Up to here the changes live only in the dialog; this OK writes them, numbering the rows
        // from 1.
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        EXPECT_EQ(" first ", Stored(wxString::Format(page.firstKey, 1).c_str()));
        EXPECT_EQ(" secret one ", Stored(wxString::Format(page.secondKey, 1).c_str()));
        EXPECT_EQ("second", Stored(wxString::Format(page.firstKey, 2).c_str()));
        EXPECT_EQ("changed", Stored(wxString::Format(page.secondKey, 2).c_str()));
        DestroyWindow(dialog);
        // Otherwise an old message would satisfy the non-empty check in the next pass even if no
        // refusal had appeared.
        desktop->messages.clear();
    }
}

TEST_F(ConfigDlgCookieEditingTest, CancelAfterAddingAndEditingKeepsTheStore)
{
    Store({{"/Cookies/Name1", "a"}, {"/Cookies/Value1", "1"}});
    ConfigDlg* dialog = Open();
    // Taken after opening, because opening the dialog itself records defaults for missing keys; a
    // copy made earlier would differ for that reason alone.
    const Entries before = AllEntries(settings->Config());
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_COOKIES");
    // Both editors end with OK, so the list does change, and only the Cancel of the settings
    // dialog can keep the store as it was.
    Edit([&] { ui.Click("ID_BTN_ADD_COOKIE"); }, "ID_TXT_COOKIE_NAME", "ID_TXT_COOKIE_VALUE", "b", "2");
    Edit([&] { Activate(list, 0); }, "ID_TXT_COOKIE_NAME", "ID_TXT_COOKIE_VALUE", "c", "3");
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); });
    settings->Config()->DeleteGroup("/CookieDlg"); // the editor's own geometry
    EXPECT_EQ(before, AllEntries(settings->Config()));
}

// A cookie goes on the wire as "name=value; ": a ";" or a line break in it
// would send a cookie the user never defined, and so would "=" in a name.
TEST_F(ConfigDlgCookieEditingTest, TextsThatWouldDefineAnotherCookieAreRefused)
{
    Store({{"/Cookies/Name1", "sid"}, {"/Cookies/Value1", "abc"}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_COOKIES");
    ASSERT_NE(nullptr, list);
    const char* const refusal = "A cookie's name cannot contain \"=\", and neither its name nor its value "
                                "can contain \";\" or a line "
                                "break.";
    // A line break is refused naming its field.
    const char* const inName = "\"Cookie name\" cannot contain a line break: it would start a header line of "
                               "its own in every request.";
    const char* const inValue = "\"Cookie value\" cannot contain a line break: it would start a header line "
                                "of its own in every request.";
    // Each row pairs the two typed texts with the message expected. A line break takes precedence
    // over the other characters: "a;b\r\n" contains both a semicolon and a break and is reported
    // as a break in the name. A lone carriage return counts as a break too.
    const struct
    {
        wxString texts[2];
        const char* refusal;
    } refused[] = {
        {{"sid", "1; admin=1"}, refusal}, {{"a;b", "1"}, refusal},   {{"sid", "one\ntwo"}, inValue},
        {{"sid", "one\r"}, inValue},      {{"a\nb", "1"}, inName},   {{"user=root", "1"}, refusal},
        {{"a;b\r\n", "1"}, inName},       {{"a", "b;\nc"}, inValue},
    };
    for (const auto& [texts, expected] : refused)
    {
        SCOPED_TRACE(Utf8(texts[0] + "|" + texts[1]));
        // Both ways into the editor must refuse: adding must not create a second row, and editing
        // must not alter the existing one.
        for (const bool adding : {true, false})
        {
            desktop->messages.clear();
            desktop->MessageAnswer(wxOK);
            const auto open = [&]
            {
                if (adding)
                    ui.Click("ID_BTN_ADD_COOKIE");
                else
                    Activate(list, 0);
            };
            EXPECT_EQ(1, Edit(open, "ID_TXT_COOKIE_NAME", "ID_TXT_COOKIE_VALUE", texts[0], texts[1]));
            // Exactly one message, even for texts that break two rules at once.
            ASSERT_EQ(1u, desktop->messages.size());
            EXPECT_EQ(expected, desktop->messages[0].message);
            EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
            EXPECT_EQ(1, list->GetItemCount());
            EXPECT_EQ("sid", Cell(list, 0, 0));
        }
    }
    // "=" and blanks in a value are the user's own and go through.
    desktop->messages.clear();
    // Changes the entry that survived all the refusals. The equals sign is allowed here because
    // only a name is barred from containing it.
    EXPECT_EQ(1, Edit([&] { Activate(list, 0); }, "ID_TXT_COOKIE_NAME", "ID_TXT_COOKIE_VALUE", "theme",
                      "dark=blue and more"));
    EXPECT_TRUE(desktop->messages.empty());
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    EXPECT_EQ("theme", Stored("/Cookies/Name1"));
    EXPECT_EQ("dark=blue and more", Stored("/Cookies/Value1"));
    // A second entry would mean that one of the refused additions had entered the list after all.
    EXPECT_EQ("(missing)", Stored("/Cookies/Name2"));
    DestroyWindow(dialog);
}

TEST_F(ConfigDlgCookieEditingTest, ARefusedEntryKeepsTheEditorOpenWithTheTextsAsTyped)
{
    // Each refusal in turn, then texts that are taken.
    struct Typed
    {
        const char* first;
        const char* second;
        const char* refusal; // empty: taken
    };
    const struct
    {
        const EditingPage& page;
        // Typed one after another into the same editor. The last element has to be an accepted
        // one, since it closes the editor and supplies the texts checked at the end.
        std::vector<Typed> typed;
    } editors[] = {
        {kEditingPages[0],
         {{"sid", "1; admin=1",
           "A cookie's name cannot contain \"=\", and neither its name nor its value can contain \";\" or a "
           "line break."},
          {"sid", "   ", kEditingPages[0].blank},
          {"sid", "1", ""}}},
        {kEditingPages[1],
         {{"example.org", "   ", kEditingPages[1].blank},
          {" ", "Zelvanor", kEditingPages[1].blank},
          {"example.org", "Zelvanor\r\nX-Injected: yes",
           "\"User agent identifier\" cannot contain a line break: it would start a header line of its own "
           "in every request."},
          {"example.org", "Zelvanor", ""}}},
    };
    for (const auto& e : editors)
    {
        SCOPED_TRACE(e.page.list);
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        // The callback plays the whole exchange in a single run, because a refusal does not close
        // the editor and so no second one opens.
        ModalDialogDriver driver(
            [&](wxDialog& d)
            {
                WindowDriver editor(d);
                for (const Typed& t : e.typed)
                {
                    SCOPED_TRACE(t.second);
                    desktop->messages.clear();
                    editor.SetText(e.page.firstField, t.first);
                    editor.SetText(e.page.secondField, t.second);
                    // An answer is prepared only where a message is expected; accepted texts must
                    // pass without one.
                    if (*t.refusal != '\0')
                        desktop->MessageAnswer(wxOK);
                    // The real button is needed here, because ending the dialog directly would
                    // skip the point of the test, which is that a refused OK does not close it.
                    editor.Click(wxID_OK);
                    // The accepted click has ended the editor, so the checks for an open one no
                    // longer apply.
                    if (*t.refusal == '\0')
                        break;
                    ASSERT_EQ(1u, desktop->messages.size());
                    EXPECT_EQ(t.refusal, desktop->messages[0].message);
                    ASSERT_TRUE(d.IsModal()) << "the editor stays open";
                    EXPECT_EQ(t.first, editor.Text(e.page.firstField));
                    // Even the text with the line break must still be there in full, so the user
                    // can correct it instead of typing it again.
                    EXPECT_EQ(t.second, editor.Text(e.page.secondField));
                }
            });
        ui.Click(e.page.add);
        // One editor for all attempts: a refusal that closed it and opened a new one would raise
        // this count.
        EXPECT_EQ(1, driver.Count());
        // The list of messages was cleared before the last, accepted attempt, so this shows that
        // it raised none.
        EXPECT_TRUE(desktop->messages.empty());
        auto* list = ui.Find<wxListCtrl>(e.page.list);
        ASSERT_EQ(1, list->GetItemCount());
        EXPECT_EQ(e.typed.back().first, Cell(list, 0, 0));
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
        // Read from the store because the cookie list shows only the mask for this text.
        EXPECT_EQ(e.typed.back().second, Stored(wxString::Format(e.page.secondKey, 1).c_str()));
        DestroyWindow(dialog);
    }
}

TEST_F(ConfigDlgCookieEditingTest, OkInTheEditorKeepsTextsThatDifferFromOthersOnlyInCase)
{
    // Offers the host example.com next to the stored "Example.COM". A lookup that ignored case
    // could then preselect the wrong spelling and write it back.
    AddItem("g1", "https://example.com/a");
    // Each list holds spellings that differ only in case, such as "Agent/1" and "agent/1", so a
    // mix-up between two entries would be visible in the store.
    Store({{"/Identifiers/Domain1", "Example.COM"},
           {"/Identifiers/Identifier1", "Agent/1"},
           {"/Identifiers/Domain2", "other.org"},
           {"/Identifiers/Identifier2", "agent/1"},
           {"/Cookies/Name1", "SID"},
           {"/Cookies/Value1", "Abc"},
           {"/Cookies/Name2", "sid"},
           {"/Cookies/Value2", "abc"}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    for (const char* name : {"ID_LST_IDENTIFIERS", "ID_LST_COOKIES"})
    {
        auto* list = ui.Find<wxListCtrl>(name);
        for (long row = 0; row < 2; ++row)
        {
            // Confirms without touching a field: whatever the editor preselected is what gets
            // written back to the row.
            ModalDialogDriver driver([](wxDialog& d) { d.EndModal(wxID_OK); });
            Activate(list, row);
            EXPECT_EQ(1, driver.Count());
        }
    }
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    EXPECT_EQ("Example.COM", Stored("/Identifiers/Domain1"));
    EXPECT_EQ("Agent/1", Stored("/Identifiers/Identifier1"));
    EXPECT_EQ("agent/1", Stored("/Identifiers/Identifier2"));
    EXPECT_EQ("SID", Stored("/Cookies/Name1"));
    EXPECT_EQ("abc", Stored("/Cookies/Value2"));
}

TEST_F(ConfigDlgCookieEditingTest, DomainChoicesAreTheItemsHostsAndTheDomainsInUseEachOnce)
{
    // The first three addresses share one host despite different paths, schemes and a port, so
    // they add a single choice. The fifth has no host and adds none.
    AddItem("g1", "https://news.example.com/a");
    AddItem("g2", "https://news.example.com/b");
    AddItem("g3", "http://news.example.com:8080/c");
    AddItem("g4", "https://shop.test/");
    AddItem("g5", "no host here");
    // The literal is split because the "c" that follows is a hex digit and would otherwise be read
    // as part of the \xBC escape.
    AddItem("g6", wxString::FromUTF8("http://b\xC3\xBC"
                                     "cher.example/x")); // offered as written, not escaped
    // "shop.test" is also an item's host and must be offered once, while "News.Example.com"
    // differs in case from the items' host and stays a choice of its own.
    Store({{"/Identifiers/Domain1", "shop.test"},
           {"/Identifiers/Identifier1", "Agent/2"},
           {"/Identifiers/Domain2", "News.Example.com"},
           {"/Identifiers/Identifier2", "Agent/1"}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    wxArrayString domains, identifiers;
    wxString domain, identifier;
    // Serves both openings below, each of which overwrites the captured texts. Ending with Cancel
    // keeps the list as loaded, so row 1 is still the second stored entry.
    ModalDialogDriver driver(
        [&](wxDialog& d)
        {
            WindowDriver editor(d);
            domains = Choices(editor.Find<wxComboBox>("ID_CBO_DOMAIN"));
            identifiers = Choices(editor.Find<wxComboBox>("ID_CBO_IDENTIFIER"));
            domain = editor.Text("ID_CBO_DOMAIN");
            identifier = editor.Text("ID_CBO_IDENTIFIER");
            d.EndModal(wxID_CANCEL);
        });
    ui.Click("ID_BTN_ADD_IDENTIFIER");
    // Sorted by character code, which puts the capital "N" before the lower-case "b".
    const wxArrayString expectedDomains =
        wxSplit(wxString::FromUTF8("News.Example.com,b\xC3\xBC"
                                   "cher.example,news.example.com,shop.test"),
                ',');
    EXPECT_EQ(expectedDomains, domains);
    EXPECT_EQ(wxSplit("Agent/1,Agent/2", ','), identifiers);
    EXPECT_EQ("", domain); // a new entry selects nothing
    EXPECT_EQ("", identifier);

    // Rows count from 0, so this is the entry stored under number 2; its domain and identifier
    // must come up selected.
    Activate(ui.Find<wxListCtrl>("ID_LST_IDENTIFIERS"), 1);
    EXPECT_EQ(expectedDomains, domains);
    EXPECT_EQ("News.Example.com", domain);
    EXPECT_EQ("Agent/1", identifier);
    EXPECT_EQ(2, driver.Count());
}

TEST_F(ConfigDlgCookieEditingTest, SuggestSelectsTheDefaultUserAgentAddingItOnce)
{
    // The editor is used on its own and not shown; its button and getters work without a modal
    // run.
    IdentifierDlg dialog(nullptr);
    WindowDriver ui(dialog);
    auto* combo = ui.Find<wxComboBox>("ID_CBO_IDENTIFIER");
    dialog.SetIdentifiers(wxSplit("a,b", ','));
    ui.Click("ID_BTN_SUGGEST_IDENTIFIER");
    ui.Click("ID_BTN_SUGGEST_IDENTIFIER");
    // Two given choices plus the suggestion make three: the second click finds the text already
    // there and only selects it.
    EXPECT_EQ(3u, combo->GetCount());
    EXPECT_EQ(GetDefaultUserAgent(), dialog.GetIdentifier());
    EXPECT_EQ(GetDefaultUserAgent(), combo->GetStringSelection());
    // A text typed over a choice is what the getter returns.
    ui.SetText("ID_CBO_IDENTIFIER", "typed");
    EXPECT_EQ("typed", dialog.GetIdentifier());
}

TEST_F(ConfigDlgCookieEditingTest, AnInvalidStoredEntryIsSkippedWithAWarningThatHidesTheValue)
{
    // Has to be in place before the dialog opens, because the warnings are written while the lists
    // are loaded.
    LogCapture log;
    // Entry 2 has a blank value and entry 3 a blank name, so both are skipped. Number 5 does not
    // exist, which ends the loading, so entry 6 is not reached. That leaves "a" and "d".
    Store({{"/Cookies/Name1", "a"},
           {"/Cookies/Value1", "1"},
           {"/Cookies/Name2", "b"},
           {"/Cookies/Value2", "   "},
           {"/Cookies/Name3", "   "},
           {"/Cookies/Value3", "hidden-secret"},
           {"/Cookies/Name4", "d"},
           {"/Cookies/Value4", "4"},
           {"/Cookies/Name6", "f"},
           {"/Cookies/Value6", "6"}});
    ConfigDlg* dialog = Open();
    auto* list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_COOKIES");
    ASSERT_EQ(2, list->GetItemCount());
    EXPECT_EQ("d", Cell(list, 1, 0));
    EXPECT_EQ(kMask, Cell(list, 1, 1));
    int warnings = 0;
    for (const CapturedLog& entry : log.Entries())
    {
        // Checked for every captured line and not only for the warnings, since the value must not
        // appear in the log at any level.
        EXPECT_EQ(wxNOT_FOUND, entry.text.Find("hidden-secret")) << entry.text;
        if (entry.level == LOG_LEVEL_YELLOW && entry.text.StartsWith("Cookie "))
            ++warnings;
    }
    // One for each of entries 2 and 3; the entry behind the gap causes none.
    EXPECT_EQ(2, warnings);
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    // The remaining rows are numbered afresh, so "d" moves from 4 to 2, and the old entry 3 must
    // be gone from the store.
    EXPECT_EQ("d", Stored("/Cookies/Name2"));
    EXPECT_EQ("(missing)", Stored("/Cookies/Name3"));
}

TEST_F(ConfigDlgCookieEditingTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    AddItem("g1", "https://news.example.com/");
    Store({{"/Cookies/Name1", "session"},
           {"/Cookies/Value1", "a1b2c3"},
           {"/Cookies/Name2", "consent"},
           {"/Cookies/Value2", "yes"},
           {"/Identifiers/Domain1", "news.example.com"},
           {"/Identifiers/Identifier1",
            "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0"},
           {"/Identifiers/Domain2", "shop.example.org"},
           {"/Identifiers/Identifier2", "Wget/1.21"}});
    ConfigDlg* dialog = Open();
    auto* book = WindowDriver(dialog).Find<wxTreebook>("ID_TRE_CONFIG");
    // The numbers are page positions in the tree book; inserting a page before them shifts both
    // and would put the wrong page into the pictures.
    for (const auto& [page, name] : {std::pair<int, const char*>{6, "config-dialog-cookies"},
                                     std::pair<int, const char*>{7, "config-dialog-identifiers"}})
    {
        book->SetSelection(page);
        EXPECT_TRUE(SaveScreenshot(dialog, name));
    }

    // The editors are built directly and filled through their setters, so the pictures need no
    // modal run and no click on the lists.
    CookieDlg cookie(dialog);
    cookie.SetName("session");
    cookie.SetValue("a1b2c3");
    EXPECT_TRUE(SaveScreenshot(&cookie, "cookie-editor"));
    IdentifierDlg identifier(dialog);
    identifier.SetDomains(wxSplit("shop.example.org", ','));
    identifier.SelectDomain("news.example.com");
    identifier.SelectIdentifier(GetDefaultUserAgent());
    EXPECT_TRUE(SaveScreenshot(&identifier, "identifier-editor"));
}
