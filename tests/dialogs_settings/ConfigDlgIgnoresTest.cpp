// The ignores page driven as a user would: rules of every kind through
// loading and OK, a stored rule the store refuses in the middle of the list,
// adding, editing and removing, the engine's hit counts while the dialog is
// open, the groups menu, the list tools and the CSV buttons.
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlgFixture.h"
#include "ConfigItem.h"
#include "LoadedSettings.h"
#include "ConfigManager.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"
#include "SettingsControls.h"
#include "TempDir.h"
#include "WindowDriver.h"
#include "WxPrinters.h"

namespace
{
// One stored rule: the keys without their number, and their texts.
using RuleKeys = std::vector<std::pair<const char*, wxString>>;

class ConfigDlgIgnoresTest : public ConfigDlgFixture
{
protected:
    void SetUp() override
    {
        ConfigDlgFixture::SetUp();
        settings->Config()->DeleteGroup("/Ignores");
    }

    void StoreRules(const std::vector<RuleKeys>& rules) const
    {
        for (size_t i = 0; i < rules.size(); ++i)
            for (const auto& [key, value] : rules[i])
                settings->Config()->Write(wxString::Format("/Ignores/%s%zu", key, i + 1), value);
    }

    // Every key of the group "Ignores" with its text.
    Entries StoredIgnores() const
    {
        Entries all = AllEntries(settings->Config());
        Entries ignores;
        for (const auto& [key, value] : all)
            if (key.StartsWith("/Ignores/"))
                ignores[key] = value;
        return ignores;
    }

    // The cells of a row joined with "," (all fourteen columns).
    static wxString Row(wxListCtrl* list, long row)
    {
        wxArrayString cells;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            cells.Add(list->GetItemText(row, c));
        return wxJoin(cells, ',');
    }

    // Column c of every row, joined with " ".
    static wxString Column(wxListCtrl* list, int c)
    {
        wxArrayString cells;
        for (long row = 0; row < list->GetItemCount(); ++row)
            cells.Add(list->GetItemText(row, c));
        return wxJoin(cells, ' ');
    }

    static void Select(wxListCtrl* list, std::initializer_list<long> rows)
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (long row : rows)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    static void SendListEvent(wxListCtrl* list, wxEventType type, long row, int key = 0)
    {
        wxListEvent event(type, list->GetId());
        event.m_itemIndex = row;
        event.m_code = key;
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    }

    // Runs the dialog with the page open, then OK or Cancel.
    void Close(ConfigDlg* dialog, int button)
    {
        ModalDialogDriver::RunModal(*dialog, [button](wxDialog& d) { WindowDriver(d).Click(button); });
        DestroyWindow(dialog);
    }

    wxString LastMessage() const
    {
        return desktop->messages.empty() ? wxString() : desktop->messages.back().message;
    }
};

// A rule of each kind, with groups and hit counts, as stored.
const std::vector<RuleKeys> kEveryKind = {
    {{"Type", "0"},
     {"From", "<!-- a -->"},
     {"To", "<!-- b -->"},
     {"Keep", "3"},
     {"CaseSensitive", "0"},
     {"Groups", "News|blog"},
     {"HitCount", "7"}},
    {{"Type", "1"}, {"From", "colour"}, {"To", "color"}, {"Groups", "blog"}, {"HitCount", "0"}},
    {{"Type", "2"},
     {"RegEx", "[0-9]+ views"},
     {"RegExReplace", "N views"},
     {"ApplyForGroup", "1"},
     {"HitCount", "12"}},
    {{"Type", "3"}, {"RegExFilter", "^Ad:"}, {"LineByLine", "1"}, {"KeepOnMatch", "0"}, {"HitCount", "3"}},
    // Without a type: the kind of its one pattern.
    {{"From", "Copyright"}},
};
} // namespace

TEST_F(ConfigDlgIgnoresTest, RulesOfEveryKindSurviveOkAndReloadExactly)
{
    StoreRules(kEveryKind);
    settings->Config()->Write("/Misc/RegExCaseSensitive", false);
    ConfigDlg* dialog = Open();
    auto* list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_IGNORES");
    ASSERT_EQ(5, list->GetItemCount());
    const wxString rows[] = {
        "1,Ignore,<!-- a -->,<!-- b -->,3,,,,No,Yes,No,No,News|blog,7",
        "2,Replace,colour,color,0,,,,No,Yes,No,Yes,blog,0",
        // A RegEx rule shows the global RegEx case flag.
        "3,RegEx/Replace,,,0,[0-9]+ views,N views,,No,Yes,Yes,No,,12",
        "4,RegEx/Filter,,,0,,,^Ad:,Yes,No,No,No,,3",
        "5,Ignore,Copyright,,0,,,,No,Yes,No,Yes,,0",
    };
    for (long row = 0; row < 5; ++row)
        EXPECT_EQ(rows[row], Row(list, row)) << row;
    // No header and no cell is cut on the first opening.
    for (int c = 0; c < list->GetColumnCount(); ++c)
    {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, header);
        EXPECT_GE(list->GetColumnWidth(c), list->GetTextExtent(header.GetText()).x) << header.GetText();
        for (long row = 0; row < 5; ++row)
            EXPECT_GE(list->GetColumnWidth(c), list->GetTextExtent(list->GetItemText(row, c)).x) << row << c;
    }
    Close(dialog, wxID_OK);
    const Entries first = StoredIgnores();
    EXPECT_EQ("7", first.at("/Ignores/HitCount1"));
    EXPECT_EQ("0", first.at("/Ignores/Type5"));
    EXPECT_EQ("News|blog", first.at("/Ignores/Groups1"));

    // A second round changes nothing.
    dialog = Open();
    list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_IGNORES");
    for (long row = 0; row < 5; ++row)
        EXPECT_EQ(rows[row], Row(list, row)) << row;
    Close(dialog, wxID_OK);
    EXPECT_EQ(first, StoredIgnores());
}

// A rule typed with "\$", "\%" and a variable's name reads back as typed
// after OK, a save and a fresh load of the settings, however often.
TEST_F(ConfigDlgIgnoresTest, ARuleTypedWithDollarSignsReadsBackAsTypedAfterEachRestart)
{
    const wxString pattern = "\\$\\d+\\.\\d\\d";
    const wxString replacement = "\\%d $HOME";
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    {
        ModalDialogDriver add(
            [&](wxDialog& d)
            {
                WindowDriver editor(d);
                editor.SetText("ID_TXT_REGEX_SEARCH", pattern);
                editor.SetText("ID_TXT_REGEX_REPLACE", replacement);
                editor.Click(wxID_OK);
            });
        ui.Click("ID_BTN_ADD_IGNORE");
        ASSERT_EQ(1, add.Count());
    }
    Close(dialog, wxID_OK);
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        ASSERT_TRUE(settings->Store()->Flush());
        settings.reset();
        settings = std::make_unique<LoadedSettings>(); // as at the next start
        dialog = Open();
        auto* list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_IGNORES");
        ASSERT_EQ(1, list->GetItemCount());
        EXPECT_EQ("RegEx/Replace", list->GetItemText(0, 1));
        EXPECT_EQ(pattern, list->GetItemText(0, 5));
        EXPECT_EQ(replacement, list->GetItemText(0, 6));
        {
            ModalDialogDriver edit(
                [&](wxDialog& d)
                {
                    WindowDriver editor(d);
                    EXPECT_EQ(pattern, editor.Text("ID_TXT_REGEX_SEARCH"));
                    EXPECT_EQ(replacement, editor.Text("ID_TXT_REGEX_REPLACE"));
                    editor.Click(wxID_OK);
                });
            SendListEvent(list, wxEVT_LIST_ITEM_ACTIVATED, 0);
            ASSERT_EQ(1, edit.Count());
        }
        Close(dialog, wxID_OK);
    }
}

TEST_F(ConfigDlgIgnoresTest, AnInvalidStoredRuleIsLeftOutAndTheRulesBehindItSurviveOk)
{
    StoreRules({{{"From", "one"}},
                {{"Type", "0"}, {"To", "no pattern"}},
                // A key that is not a number reads as its default: the rule stays.
                {{"From", "three"}, {"To", "3"}, {"Keep", "x"}, {"CaseSensitive", "no"}},
                {{"From", "four"}, {"RegEx", "and a second pattern"}},
                {{"RegExFilter", "five"}, {"HitCount", "2"}}});
    ConfigDlg* dialog = Open();
    auto* list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_IGNORES");
    EXPECT_EQ("one three five", Column(list, 2) + Column(list, 7).Trim(false));
    EXPECT_EQ("1 2 3", Column(list, 0));
    EXPECT_EQ("0", list->GetItemText(1, 4)) << "keep";
    Close(dialog, wxID_OK);
    const Entries stored = StoredIgnores();
    EXPECT_EQ("one", stored.at("/Ignores/From1"));
    EXPECT_EQ("three", stored.at("/Ignores/From2"));
    EXPECT_EQ("0", stored.at("/Ignores/Keep2"));
    EXPECT_EQ("1", stored.at("/Ignores/CaseSensitive2"));
    EXPECT_EQ("five", stored.at("/Ignores/RegExFilter3"));
    EXPECT_EQ("2", stored.at("/Ignores/HitCount3"));
    EXPECT_EQ(0u, stored.count("/Ignores/From4"));
}

TEST_F(ConfigDlgIgnoresTest, AddEditAndRemoveKeepTheNumbering)
{
    StoreRules({{{"From", "a"}, {"HitCount", "4"}}, {{"From", "b"}}, {{"From", "c"}}});
    settings->Config()->Write("/Misc/RegExCaseSensitive", false);
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");

    // Adding a RegEx filter in the editor.
    ModalDialogDriver add(
        [](wxDialog& d)
        {
            WindowDriver editor(d);
            editor.SetText("ID_TXT_REGEX_FILTER", "^x");
            editor.Click(wxID_OK);
        });
    ui.Click("ID_BTN_ADD_IGNORE");
    ASSERT_EQ(1, add.Count());
    EXPECT_EQ("4,RegEx/Filter,,,0,,,^x,No,Yes,No,No,,0", Row(list, 3));

    // Editing the first rule: its hit count becomes 0, its number stays.
    {
        ModalDialogDriver edit(
            [](wxDialog& d)
            {
                WindowDriver editor(d);
                EXPECT_EQ("a", editor.Text("ID_TXT_FROM"));
                editor.SetText("ID_TXT_FROM", "A");
                editor.Click(wxID_OK);
            });
        SendListEvent(list, wxEVT_LIST_ITEM_ACTIVATED, 0);
    }
    EXPECT_EQ("1,Ignore,A,,0,,,,No,Yes,No,Yes,,0", Row(list, 0));
    // Cancelling the editor changes nothing.
    {
        ModalDialogDriver cancel([](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); });
        SendListEvent(list, wxEVT_LIST_ITEM_ACTIVATED, 1);
    }

    Select(list, {1});
    ui.Click("ID_BTN_REMOVE_IGNORE");
    EXPECT_EQ("1 3 4", Column(list, 0));
    // Delete asks first.
    Select(list, {0, 1});
    desktop->MessageAnswer(wxNO);
    SendListEvent(list, wxEVT_LIST_KEY_DOWN, -1, WXK_DELETE);
    EXPECT_EQ("Are you sure you want to remove 2 ignore rules?", LastMessage());
    EXPECT_EQ(3, list->GetItemCount());
    Close(dialog, wxID_OK);
    const Entries stored = StoredIgnores();
    EXPECT_EQ("A", stored.at("/Ignores/From1"));
    EXPECT_EQ("0", stored.at("/Ignores/HitCount1"));
    EXPECT_EQ("c", stored.at("/Ignores/From2"));
    EXPECT_EQ("^x", stored.at("/Ignores/RegExFilter3"));
    EXPECT_EQ("3", stored.at("/Ignores/Type3"));
    EXPECT_EQ("0", stored.at("/Ignores/CaseSensitive3"));
    EXPECT_EQ(0u, stored.count("/Ignores/From4"));
}

TEST_F(ConfigDlgIgnoresTest, KeepTickedWithoutAToIsListedAndStoredAsNothingKept)
{
    // Emptying To disables the Keep boxes but leaves their ticks; the editor
    // accepts that, and the rule keeps nothing.
    StoreRules({{{"From", "a"}, {"To", "b"}, {"Keep", "3"}}, {{"From", "c"}, {"To", "d"}, {"Keep", "1"}}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
    EXPECT_EQ("3 1", Column(list, 4));
    {
        ModalDialogDriver edit(
            [](wxDialog& d)
            {
                WindowDriver editor(d);
                editor.SetText("ID_TXT_TO", "");
                auto* keepTo = editor.Find<wxCheckBox>("ID_CHK_KEEP_TO");
                EXPECT_FALSE(keepTo->IsEnabled());
                EXPECT_TRUE(keepTo->GetValue());
                editor.Click(wxID_OK);
            });
        SendListEvent(list, wxEVT_LIST_ITEM_ACTIVATED, 0);
        ASSERT_EQ(1, edit.Count());
    }
    EXPECT_EQ("1,Ignore,a,,0,,,,No,Yes,No,Yes,,0", Row(list, 0));
    Close(dialog, wxID_OK);
    const Entries stored = StoredIgnores();
    EXPECT_EQ("0", stored.at("/Ignores/Keep1"));
    EXPECT_EQ("1", stored.at("/Ignores/Keep2"));
}

TEST_F(ConfigDlgIgnoresTest, OkKeepsTheHitCountsTheEngineAddedMeanwhile)
{
    StoreRules({{{"From", "a"}, {"HitCount", "4"}}, {{"From", "b"}, {"HitCount", "1"}}, {{"From", "c"}}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
    // The user moves rule a to the bottom; the engine counts on under the
    // stored numbers.
    Select(list, {0});
    ui.Click("ID_BTN_IGNORE_BOTTOM");
    EXPECT_EQ("1 2 3", Column(list, 0));
    AppConfigManager* store = AppConfigManager::Instance();
    ASSERT_TRUE(store->AddIgnoreHitCount(1, 5));
    ASSERT_TRUE(store->AddIgnoreHitCount(2, 2));
    Close(dialog, wxID_OK);
    const Entries stored = StoredIgnores();
    EXPECT_EQ("b", stored.at("/Ignores/From1"));
    EXPECT_EQ("3", stored.at("/Ignores/HitCount1"));
    EXPECT_EQ("a", stored.at("/Ignores/From3"));
    EXPECT_EQ("9", stored.at("/Ignores/HitCount3"));
}

TEST_F(ConfigDlgIgnoresTest, ResetWritesZerosAtOnceAndKeepsThePagesChanges)
{
    StoreRules({{{"From", "a"}, {"HitCount", "4"}}, {{"From", "b"}, {"HitCount", "1"}}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
    Select(list, {1});
    ui.Click("ID_BTN_REMOVE_IGNORE");

    desktop->MessageAnswer(wxNO);
    ui.Click("ID_BTN_RESET_IGNORE");
    EXPECT_EQ("4", settings->Config()->Read("/Ignores/HitCount1", ""));
    desktop->MessageAnswer(wxYES);
    ui.Click("ID_BTN_RESET_IGNORE");
    EXPECT_EQ("Are you sure that you want to reset all hit counters to 0?", LastMessage());
    EXPECT_EQ("0", settings->Config()->Read("/Ignores/HitCount1", ""));
    EXPECT_EQ("0", settings->Config()->Read("/Ignores/HitCount2", ""));
    EXPECT_EQ("1,Ignore,a,,0,,,,No,Yes,No,Yes,,0", Row(list, 0));
    EXPECT_EQ(1, list->GetItemCount());
    // Counts after the reset are the engine's own.
    ASSERT_TRUE(AppConfigManager::Instance()->AddIgnoreHitCount(1, 2));
    Close(dialog, wxID_CANCEL);
    EXPECT_EQ("2", settings->Config()->Read("/Ignores/HitCount1", ""));
    EXPECT_EQ("b", settings->Config()->Read("/Ignores/From2", ""));
}

TEST_F(ConfigDlgIgnoresTest, GroupsMenuAssignsAndRemovesGroupsOfTheSelectedRules)
{
    StoreRules({{{"From", "a"}, {"Groups", "b|a"}}, {{"From", "b"}, {"Groups", "News"}}, {{"From", "c"}}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");

    // Below the last row: no menu.
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 3);
    EXPECT_TRUE(desktop->menus.empty());

    // "news" is the known group News; rule 2 has it already.
    Select(list, {1, 2});
    desktop->MenuAnswer("Assign to new group");
    desktop->TextAnswer("  news ");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 2);
    ASSERT_EQ(1u, desktop->menus.size());
    EXPECT_EQ("Assign to new group,Assign to all groups,Remove from all groups,Assign to group...,"
              "Assign to group.../News,Assign to group.../a,Assign to group.../b",
              wxJoin(desktop->menus[0], ','));
    EXPECT_EQ("b|a News News", Column(list, 12));

    // A name with "|" is refused.
    desktop->MenuAnswer("Assign to new group");
    desktop->TextAnswer("x|y");
    desktop->MessageAnswer(wxOK);
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 2);
    EXPECT_EQ("News News", Column(list, 12).AfterFirst(' '));

    Select(list, {2});
    desktop->MenuAnswer("Assign to group.../b");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 2);
    EXPECT_EQ("b|a News News|b", Column(list, 12));

    // The submenu lists the clicked rule's groups, the command acts on every
    // selected rule; menus do not pile up.
    Select(list, {0, 2});
    desktop->MenuAnswer("Remove from group.../b");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 0);
    EXPECT_EQ("Assign to new group,Assign to all groups,Remove from all groups,Assign to group...,"
              "Assign to group.../News,Assign to group.../a,Assign to group.../b,Remove from group...,"
              "Remove from group.../a,Remove from group.../b",
              wxJoin(desktop->menus.back(), ','));
    EXPECT_EQ("a News News", Column(list, 12));

    desktop->MenuAnswer("Assign to all groups");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 0);
    EXPECT_EQ("News|a|b News News|a|b", Column(list, 12));
    desktop->MenuAnswer("Remove from all groups");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 0);
    EXPECT_EQ(" News ", Column(list, 12));

    // A group's name is the user's text: "&" is no mnemonic in its entry.
    desktop->MenuAnswer("Assign to new group");
    desktop->TextAnswer("R&D");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 0);
    EXPECT_EQ("R&D News R&D", Column(list, 12));
    desktop->MenuAnswer("Remove from group.../R&D");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 0);
    EXPECT_TRUE(desktop->menus.back().Index("Assign to group.../R&D") != wxNOT_FOUND)
        << wxJoin(desktop->menus.back(), ',');
    EXPECT_EQ(" News ", Column(list, 12));
    Close(dialog, wxID_OK);
    EXPECT_EQ("News", settings->Config()->Read("/Ignores/Groups2", ""));
    EXPECT_EQ("", settings->Config()->Read("/Ignores/Groups3", "(missing)"));
}

TEST_F(ConfigDlgIgnoresTest, MovingRules)
{
    struct Case
    {
        const char* what;
        std::initializer_list<long> selected;
        const char* button;
        const char* answer; // for "To Pos..."
        const char* order;  // From texts afterwards
        const char* numbers;
        const char* error; // empty: none
    };
    const Case cases[] = {
        {"top", {3}, "ID_BTN_IGNORE_TOP", "", "4 1 2 3 5", "1 2 3 4 5", ""},
        {"bottom", {1}, "ID_BTN_IGNORE_BOTTOM", "", "1 3 4 5 2", "1 2 3 4 5", ""},
        {"up keeps the numbers in place", {2}, "ID_BTN_IGNORE_UP", "", "1 3 2 4 5", "1 2 3 4 5", ""},
        {"down on the last row", {4}, "ID_BTN_IGNORE_DOWN", "", "1 2 3 4 5", "1 2 3 4 5", ""},
        {"up with two rows",
         {1, 2},
         "ID_BTN_IGNORE_UP",
         "",
         "1 2 3 4 5",
         "1 2 3 4 5",
         "Please select a single ignore/replace item to move up."},
        {"to 1", {0, 2}, "ID_BTN_IGNORE_TO_POS", "1", "1 3 2 4 5", "1 2 3 4 5", ""},
        {"to 5", {0, 2}, "ID_BTN_IGNORE_TO_POS", "5", "2 4 5 1 3", "1 2 3 4 5", ""},
        {"to 0",
         {0, 2},
         "ID_BTN_IGNORE_TO_POS",
         "0",
         "1 2 3 4 5",
         "1 2 3 4 5",
         "Invalid value for new position provided.\nPlease select a position between 1 and 5."},
        {"to a word",
         {0},
         "ID_BTN_IGNORE_TO_POS",
         "first",
         "1 2 3 4 5",
         "1 2 3 4 5",
         "Invalid value for new position provided.\nPlease select a position between 1 and 5."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoreRules({{{"From", "1"}}, {{"From", "2"}}, {{"From", "3"}}, {{"From", "4"}}, {{"From", "5"}}});
        ConfigDlg* dialog = Open();
        WindowDriver ui(dialog);
        auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
        Select(list, c.selected);
        desktop->messages.clear();
        if (wxString(c.button) == "ID_BTN_IGNORE_TO_POS")
            desktop->TextAnswer(c.answer);
        if (*c.error)
            desktop->MessageAnswer(wxOK);
        ui.Click(c.button);
        EXPECT_EQ(c.order, Column(list, 2));
        EXPECT_EQ(c.numbers, Column(list, 0));
        EXPECT_EQ(c.error, LastMessage());
        Close(dialog, wxID_OK);
        EXPECT_EQ(wxString(c.order).BeforeFirst(' '), settings->Config()->Read("/Ignores/From1", ""));
    }
}

TEST_F(ConfigDlgIgnoresTest, SelectionFollowsTheMovedBlock)
{
    StoreRules({{{"From", "1"}}, {{"From", "2"}}, {{"From", "3"}}, {{"From", "4"}}, {{"From", "5"}}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
    Select(list, {0, 2});
    desktop->TextAnswer("4");
    ui.Click("ID_BTN_IGNORE_TO_POS");
    EXPECT_EQ("2 4 5 1 3", Column(list, 2));
    EXPECT_EQ(std::vector<long>({3, 4}), SettingsControls::SelectedRows(list));
    Close(dialog, wxID_CANCEL);
}

TEST_F(ConfigDlgIgnoresTest, SearchAndReplaceNeverLeavesARuleWithoutPattern)
{
    StoreRules({{{"From", "<div id=old>"}, {"To", "</div old>"}},
                {{"Type", "2"}, {"RegEx", "x"}, {"RegExReplace", "old"}},
                {{"From", "old"}}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
    const auto replace = [&](const wxString& search, const wxString& with)
    {
        ModalDialogDriver driver(
            [&](wxDialog& d)
            {
                WindowDriver replacer(d);
                EXPECT_EQ("From/Search", replacer.Find("ID_CHK_OPT_1")->GetLabel());
                EXPECT_TRUE(replacer.Checked("ID_CHK_OPT_4"));
                replacer.SetText("ID_TXT_SEARCH_FOR", search);
                replacer.SetText("ID_TXT_REPLACE_WITH", with);
                replacer.Click(wxID_OK);
            });
        ui.Click("ID_BTN_REPLACE_IGNORE");
    };
    desktop->MessageAnswer(wxOK);
    replace("old", "");
    // Rule 3 would lose its only pattern: refused and counted.
    EXPECT_EQ("<div id=>", list->GetItemText(0, 2));
    EXPECT_EQ("</div >", list->GetItemText(0, 3));
    EXPECT_EQ("x", list->GetItemText(1, 5));
    EXPECT_EQ("", list->GetItemText(1, 6));
    EXPECT_EQ("old", list->GetItemText(2, 2));
    EXPECT_EQ("1 ignore/replace pattern was left unchanged: the replacement would have left it without a "
              "valid pattern.",
              LastMessage());

    // Searches that would change nothing are told in the editor, which
    // stays open with the texts as typed until cancelled.
    const struct
    {
        const char* search;
        const char* with;
        const char* told;
    } unchanged[] = {
        {"nowhere", "x", "Could not find any ignore/replace pattern based on search string:\n'nowhere'."},
        {"", "x", "Could not find any ignore/replace pattern based on search string:\n''."},
        {"old", "",
         "1 ignore/replace pattern was left unchanged: the replacement would have left it without a "
         "valid pattern."},
    };
    for (const auto& u : unchanged)
    {
        SCOPED_TRACE(u.search);
        desktop->messages.clear();
        ModalDialogDriver driver(
            [&](wxDialog& d)
            {
                WindowDriver replacer(d);
                replacer.SetText("ID_TXT_SEARCH_FOR", u.search);
                replacer.SetText("ID_TXT_REPLACE_WITH", u.with);
                desktop->MessageAnswer(wxOK);
                replacer.Click(wxID_OK);
                EXPECT_EQ(u.told, LastMessage());
                ASSERT_TRUE(d.IsModal()) << "the editor stays open";
                EXPECT_EQ(u.search, replacer.Text("ID_TXT_SEARCH_FOR"));
                EXPECT_EQ(u.with, replacer.Text("ID_TXT_REPLACE_WITH"));
                replacer.Click(wxID_CANCEL);
            });
        ui.Click("ID_BTN_REPLACE_IGNORE");
        EXPECT_EQ(1, driver.Count());
        EXPECT_EQ(1u, desktop->messages.size());
        EXPECT_EQ("old", list->GetItemText(2, 2));
    }
    Close(dialog, wxID_CANCEL);
}

TEST_F(ConfigDlgIgnoresTest, ValidationReportsTheFirstRuleThatHitsAnItemsTags)
{
    ConfigItem item;
    item.guid = "guid-1";
    item.address = "http://127.0.0.1/page";
    item.description = "Page";
    item.tag_start = "<div class=main>";
    item.ignores = true;
    ConfigManager::Instance()->AddOrReplaceItem(item);
    StoreRules({{{"Type", "2"}, {"RegEx", "main"}}, {{"From", "class=main"}}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_VALIDATE_IGNORE");
    EXPECT_EQ("Ignore item 2 would remove important content for item:\n'Page' (GUID='guid-1', "
              "http://127.0.0.1/page) regarding start/stop tags.",
              LastMessage());
    ConfigManager::Instance()->SetState("guid-1", ITEM_STATE_DISABLED);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_VALIDATE_IGNORE");
    EXPECT_EQ("Ignore definitions have been validated successfully. No conflicts found.", LastMessage());
    Close(dialog, wxID_CANCEL);
    ConfigManager::Instance()->RemoveItem("guid-1");
}

TEST_F(ConfigDlgIgnoresTest, ExportThenImportGivesTheSameRulesAndGroups)
{
    StoreRules(kEveryKind);
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
    TempDir folder;
    const wxString path = folder.File("rules.csv");
    desktop->ChooseFileAnswer(path);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_EXPORT_IGNORE");
    EXPECT_EQ("Ignore definitions have been successfully exported.", LastMessage());
    ASSERT_EQ("Ignore.csv", desktop->fileRequests.back().defaultFile);

    Select(list, {0, 1});
    ui.Click("ID_BTN_REMOVE_IGNORE");
    desktop->ChooseFileAnswer(path);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_IMPORT_IGNORE");
    EXPECT_EQ("Ignore definitions have been successfully imported.", LastMessage());
    ASSERT_EQ(5, list->GetItemCount());
    EXPECT_EQ("1,Ignore,<!-- a -->,<!-- b -->,3,,,,No,Yes,No,No,News|blog,0", Row(list, 0));
    // The group menu offers the imported groups.
    Select(list, {4});
    desktop->MenuAnswer("Assign to group.../blog");
    SendListEvent(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 4);
    EXPECT_EQ("blog", list->GetItemText(4, 12));

    // A file the import refuses: its reason, and the list stays.
    ASSERT_TRUE(WriteFileBytes(path + "2", "type;to_replace\n0;x\n"));
    desktop->ChooseFileAnswer(path + "2");
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_IMPORT_IGNORE");
    EXPECT_TRUE(LastMessage().StartsWith("The file holds no ignore definitions")) << LastMessage();
    EXPECT_EQ(5, list->GetItemCount());
    Close(dialog, wxID_CANCEL);
}

// A spreadsheet's "CSV UTF-8" begins with the byte-order mark; one byte pasted
// in from elsewhere is not UTF-8. The mark still says UTF-8: the rules read as
// written, the stray byte as U+FFFD, so that they match the pages' text.
TEST_F(ConfigDlgIgnoresTest, ImportOfACsvWithTheUtf8MarkAndAStrayByteTakesItsRulesAsWritten)
{
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    auto* list = ui.Find<wxListCtrl>("ID_LST_IGNORES");
    desktop->ChooseFileAnswer(TestDataPath("ignores/mark-and-stray-byte.csv"));
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_IMPORT_IGNORE");
    EXPECT_EQ("Ignore definitions have been successfully imported.", LastMessage());
    ASSERT_EQ(2, list->GetItemCount());
    const wxString greeting = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                                 "e");
    const wxString cafe = wxString::FromUTF8("Caf\xC3\xA9");
    EXPECT_EQ("1,Replace," + greeting + ",Hallo,0,,,,No,Yes,No,Yes," + cafe + ",0", Row(list, 0));
    EXPECT_EQ("2,Replace," + cafe + " 5 " + wxString::FromUTF8("\xEF\xBF\xBD") + ",Tee,0,,,,No,Yes,No,Yes,,0",
              Row(list, 1));
    Close(dialog, wxID_OK);
    const Entries stored = StoredIgnores();
    EXPECT_EQ(greeting, stored.at("/Ignores/From1"));
    EXPECT_EQ(cafe, stored.at("/Ignores/Groups1"));
}

TEST_F(ConfigDlgIgnoresTest, ScreenshotIgnoresPage)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    StoreRules(kEveryKind);
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    ui.Find<wxTreebook>("ID_TRE_CONFIG")->SetSelection(5);
    Select(ui.Find<wxListCtrl>("ID_LST_IGNORES"), {1});
    EXPECT_TRUE(SaveScreenshot(dialog, "config-dialog-ignores"));
}
