// The main window's menu state: which entries a selection, the list size,
// the engine's queue and the global command and sound enable; the "Run
// tools..." submenus following the tool registry; a tool started on the
// focused item from an argument vector. The rules themselves are checked
// without a window in a table.
#include <map>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "IdlePass.h"
#include "MenuConditions.h"
#include "MonitoringManager.h"
#include "WxPrinters.h"
#include "ZelvanorFrameFileFixture.h"

namespace
{
using F = ZelvanorFrame;

// The result is a wxArrayString, so one EXPECT_EQ compares a whole list, both its length and the
// order of its entries.
wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString strings;
    for (const char* text : texts)
        strings.Add(text);
    return strings;
}
using R = MenuConditions;

// The order matches the pages in OpenItems, so kGuids[1] is the item "Two" in row 1. The tests use
// the same index to remove an item or to find it in a log line.
const char* const kGuids[] = {"00000000-00000000-00000000-00000001", "00000000-00000000-00000000-00000002",
                              "00000000-00000000-00000000-00000003"};

class ZelvanorFrameMenuStateTest : public ZelvanorFrameFileFixture
{
protected:
    // Opens the window on the first pages of a fixed list, so row numbers mean the same item in
    // every test: row 0 is "One", whatever the count. A count above 2 gives three items, not more.
    ZelvanorFrame* OpenItems(size_t count)
    {
        // The first address carries an escaped ampersand. The tool test expects it back as
        // "?a=1&b=2", so it also shows that the address is unescaped before it reaches a command
        // line.
        const Page pages[] = {{kGuids[0], "One", "", "http://127.0.0.1:9/one?a=1&amp;b=2"},
                              {kGuids[1], "Two", "", "http://127.0.0.1:9/two"},
                              {kGuids[2], "Three", "", "http://127.0.0.1:9/three"}};
        switch (count)
        {
        case 0:
            return Open({});
        case 1:
            return Open({pages[0]});
        case 2:
            return Open({pages[0], pages[1]});
        default:
            return Open({pages[0], pages[1], pages[2]});
        }
    }

    // The menu is taken by its zero-based position, the second on the bar. Moving menus about in
    // the window means changing this index too.
    wxMenu* ItemsMenu() { return m_frame->GetMenuBar()->GetMenu(1); }
    wxMenu* MenuRunTools() { return ItemsMenu()->FindItem(F::idMenuRunTools)->GetSubMenu(); }
    wxMenu* PopupRunTools() { return m_frame->GetPopupMenu()->FindItem(F::idPopupRunTools)->GetSubMenu(); }

    // An identifier is looked for in the menu bar first and in the pop-up menu second. One found
    // in neither fails the test by itself and then counts as disabled, so an EXPECT_FALSE cannot
    // pass quietly on an entry that no longer exists.
    bool Enabled(long id)
    {
        wxMenuItem* item = m_frame->GetMenuBar()->FindItem(id);
        if (item == nullptr)
            item = m_frame->GetPopupMenu()->FindItem(id);
        EXPECT_NE(nullptr, item) << id;
        return item != nullptr && item->IsEnabled();
    }

    // Makes the registry hold just the given tools, numbered from 1 without gaps. The clean-up
    // stops at number 4, so a test that registers more than four tools would leave the later ones
    // behind for its next call.
    void SetTools(std::initializer_list<std::pair<const char*, const char*>> tools)
    {
        long n = 1;
        for (const auto& tool : tools)
            AppConfigManager::Instance()->SetTool(n++, tool.first, tool.second);
        // n already stands one past the last tool written. After a list of one tool it is 2, and
        // the entries 2, 3 and 4 are deleted; after an empty list it is 1, and all four go.
        for (; n <= 4; ++n)
        {
            settings->Config()->DeleteEntry(wxString::Format("/Tools/ID%ld", n));
            settings->Config()->DeleteEntry(wxString::Format("/Tools/Command%ld", n));
        }
    }

    // Counts the update events that reach the window's handlers, by
    // identifier, from now until the window is gone.
    void CountUpdateRequests()
    {
        // Needs an open window, so call it after OpenItems. Handlers bound at run time are tried
        // before those of a static event table, so a request is counted before such a handler can
        // answer it.
        m_frame->Bind(wxEVT_UPDATE_UI,
                      [this](wxUpdateUIEvent& event)
                      {
                          ++asked[event.GetId()];
                          // Lets the event go on to the window's own handlers. Without it the
                          // requests would be counted but the entries would never be enabled or
                          // disabled.
                          event.Skip();
                      });
    }
    // Reading an identifier that was never asked for adds it with a count of 0, so the tests can
    // compare with 0 without looking it up first.
    std::map<int, int> asked;

    // The labels of a "Run tools..." submenu after its amount line.
    static wxArrayString ToolLabels(wxMenu* menu)
    {
        wxArrayString labels;
        // Starts at 1 because position 0 holds the amount line. A menu with no tools gives an
        // empty list.
        for (size_t i = 1; i < menu->GetMenuItemCount(); ++i)
            labels.Add(menu->FindItemByPosition(i)->GetItemLabel());
        return labels;
    }
};
} // namespace

TEST(MenuConditionsTest, EveryRuleFollowsItsConditions)
{
    // the row a command of one item takes, selected, items, then the flags
    // that may add to the rule
    const struct
    {
        const char* name;
        // The values are given by position and the trailing ones may be left out. After row,
        // selected and items come jobs waiting, command, sound, download busy, ping busy, check
        // all running and recently opened. So {0, 1, 3, false, false, false, true} is row 0, one
        // selected of three, with the download thread busy.
        MenuConditions conditions;
        // Holds just the rules a case is about; a rule left out is not checked for that case. A
        // new rule therefore needs its own entries here, both for true and for false.
        std::map<R::Rule, bool> expected;
    } cases[] = {
        {"empty list",
         {-1, 0, 0},
         {{R::HAS, false}, {R::ANY, false}, {R::ONE, false}, {R::STOPPABLE, false}}},
        {"items, nothing selected",
         {-1, 0, 3},
         {{R::HAS, true}, {R::ANY, false}, {R::ONE, false}, {R::HAS_IDLE, true}, {R::HAS_RECENT, false}}},
        {"one focused and selected of one",
         {0, 1, 1},
         {{R::ONE, true},
          {R::ONE_MANY, false},
          {R::ANY, true},
          {R::ONE_IDLE, true},
          {R::ONE_PING_IDLE, true}}},
        {"one focused and selected of three", {2, 1, 3}, {{R::ONE, true}, {R::ONE_MANY, true}}},
        {"selected but no row taken", {-1, 1, 3}, {{R::ONE, false}, {R::ANY, true}}},
        {"two selected", {0, 2, 3}, {{R::ONE, false}, {R::ONE_MANY, false}, {R::ANY, true}}},
        {"download thread busy",
         {0, 1, 3, false, false, false, true},
         {{R::ONE_IDLE, false}, {R::HAS_IDLE, false}, {R::ONE_PING_IDLE, true}, {R::STOPPABLE, true}}},
        {"ping thread busy",
         {0, 1, 3, false, false, false, false, true},
         {{R::ONE_IDLE, true}, {R::ONE_PING_IDLE, false}, {R::STOPPABLE, false}}},
        {"jobs waiting", {-1, 0, 3, true}, {{R::STOPPABLE, true}}},
        {"jobs waiting, empty list", {-1, 0, 0, true}, {{R::STOPPABLE, false}}},
        {"check all running", {-1, 0, 3, false, false, false, false, false, true}, {{R::STOPPABLE, true}}},
        {"recently opened",
         {-1, 0, 3, false, false, false, false, false, false, true},
         {{R::HAS_RECENT, true}}},
        {"command and sound set, nothing selected",
         {-1, 0, 3, false, true, true},
         {{R::ANY_COMMAND, false}, {R::ANY_SOUND, false}}},
        {"command set, two selected",
         {0, 2, 3, false, true},
         {{R::ANY_COMMAND, true}, {R::ANY_SOUND, false}}},
    };
    // EXPECT rather than ASSERT lets the remaining rules and cases run after a mismatch, and the
    // message names the case and the rule's number.
    for (const auto& c : cases)
        for (const auto& [rule, on] : c.expected)
            EXPECT_EQ(on, c.conditions.Holds(rule)) << c.name << ", rule " << rule;
}

TEST_F(ZelvanorFrameMenuStateTest, EntriesFollowTheSelectionAndTheListSize)
{
    // The entries by the condition that enables them; a global sound is set,
    // no global command.
    const long single[] = {
        F::idMenuEdit,     F::idMenuInsertCopy,   F::idMenuMoveUp,      F::idMenuMoveDown,
        F::idMenuInfo,     F::idMenuCompare,      F::idMenuItemContent, F::idMenuCheckNow,
        F::idMenuPingNow,  F::idPopupInfo,        F::idPopupCheckNow,   F::idPopupPingNow,
        F::idPopupCompare, F::idPopupItemContent, F::idPopupEdit,       F::idPopupInsertCopy};
    // Enabled from one selected row upwards. The entry that enables the sound belongs here because
    // a global sound is set below; its counterpart for the command stands in the last list, as no
    // command is set.
    const long several[] = {F::idMenuRemove,
                            F::idMenuSetStateDefault,
                            F::idMenuSetStateUpdated,
                            F::idMenuSetStateBroken,
                            F::idMenuCheckQueued,
                            F::idMenuPingQueued,
                            F::idMenuOpenAllSelected,
                            F::idPopupCheckQueued,
                            F::idPopupSetStateDefault,
                            F::idPopupSetStateUpdated,
                            F::idPopupSetStateBroken,
                            F::idPopupRemove,
                            F::idQuickEnableContentCheck,
                            F::idQuickEnableHeaderDate,
                            F::idQuickEnableHeaderSize,
                            F::idQuickEnablePing,
                            F::idQuickEnableCookies,
                            F::idQuickEnableStripWhitespace,
                            F::idQuickEnableIgnores,
                            F::idQuickDisableCommand,
                            F::idQuickEnableSound,
                            F::idQuickDisableSound,
                            F::idQuickEnableItem,
                            F::idQuickDisableItem};
    // These depend on the list having items, not on the selection: they are on with three items
    // and no selected row, and off for the empty list.
    const long whole[] = {F::idMenuSort,          F::idMenuSortAlphabetically,
                          F::idMenuSortByState,   F::idMenuSortByDomain,
                          F::idMenuReport,        F::idMenuSearch,
                          F::idMenuSelectAll,     F::idMenuSelectUpdated,
                          F::idMenuSelectBroken,  F::idMenuSelectDisabled,
                          F::idMenuCheckAll,      F::idMenuCheckAllQueued,
                          F::idMenuPingAllQueued, F::idMenuOpenAllUpdated,
                          F::idMenuOpenAllBroken};
    // Off in each case below, even with rows selected: no job is queued, nothing was opened
    // recently, no global command is set and no tool is registered.
    const long never[] = {F::idMenuStopAll,        F::idMenuStopEntirely, F::idMenuOpenAllRecent,
                          F::idQuickEnableCommand, F::idMenuRunTools,     F::idPopupRunTools};
    const struct
    {
        const char* name;
        size_t items;
        std::initializer_list<long> rows;
        // The expected state for each group: exactly one row selected, at least one selected, at
        // least one item in the list, and one selected with another item to copy from. The last
        // differs from the first just for a list of one item, where one is true and copy is false.
        bool one, any, has, copy;
    } cases[] = {
        {"three items, none selected", 3, {}, false, false, true, false},
        {"three items, one selected", 3, {1}, true, true, true, true},
        {"three items, two selected", 3, {0, 2}, false, true, true, false},
        {"one item selected", 1, {0}, true, true, true, false},
        {"empty list", 0, {}, false, false, false, false},
    };
    // Kept in the settings file from one window to the next.
    settings->Config()->Write("/Commands/Sound", "chime.wav");
    settings->Config()->Write("/Commands/Command", "");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenItems(c.items);
        SelectRows(c.rows);
        UpdateMenus();
        for (const long id : single)
            EXPECT_EQ(c.one, Enabled(id)) << "single-item entry " << id;
        for (const long id : several)
            EXPECT_EQ(c.any, Enabled(id)) << "selection entry " << id;
        for (const long id : whole)
            EXPECT_EQ(c.has, Enabled(id)) << "list entry " << id;
        EXPECT_EQ(c.copy, Enabled(F::idMenuCopySettings));
        EXPECT_EQ(c.copy, Enabled(F::idPopupCopySettings));
        for (const long id : never)
            EXPECT_FALSE(Enabled(id)) << "nothing to stop, opened or run, no global command " << id;
        // The tools have their own enabled state beside the menu entries, so the same conditions
        // are checked on them separately.
        wxToolBar* toolbar = m_frame->GetToolBar();
        for (const long id : {F::idToolEdit, F::idToolInsertCopy, F::idToolInfo, F::idToolCheckNow})
            EXPECT_EQ(c.one, toolbar->GetToolEnabled(id)) << "tool " << id;
        EXPECT_EQ(c.any, toolbar->GetToolEnabled(F::idToolRemove));
        EXPECT_TRUE(toolbar->GetToolEnabled(F::idToolAdd)) << "not the pass's";
        EXPECT_TRUE(Enabled(F::idMenuAdd)) << "not the pass's";
        // The singular is used for exactly one row; none selected reads "0 items selected." and
        // two read "2 items selected."
        EXPECT_EQ(c.rows.size() == 1
                      ? wxString("1 item selected.")
                      : wxString::Format("%d items selected.", static_cast<int>(c.rows.size())),
                  m_frame->GetPopupMenu()->FindItem(F::idPopupSelectionCount)->GetItemLabel());
        m_frame->Close(true);
        // The next round opens another window on the same fixture, so the test stops here if the
        // old one has not gone.
        ASSERT_TRUE(WaitUntilGone());
        log.reset();
    }
}

TEST_F(ZelvanorFrameMenuStateTest, EveryChangeOfAConditionShowsAtTheNextPass)
{
    OpenItems(2);
    // Row 0 stays selected while the command changes. The entry also needs a selection, so without
    // one it would stay disabled even with a command set.
    SelectRows({0});
    settings->Config()->Write("/Commands/Command", "   ");
    UpdateMenus();
    EXPECT_FALSE(Enabled(F::idQuickEnableCommand)) << "a command of blanks is none";
    EXPECT_FALSE(Enabled(F::idMenuStopAll));

    // Only one condition changes at a time; each shows.
    settings->Config()->Write("/Commands/Command", "true");
    UpdateMenus();
    EXPECT_TRUE(Enabled(F::idQuickEnableCommand));

    MonitoringManager* engine = MonitoringManager::Instance();
    // A waiting job is enough to make the stop entries available; neither thread has to be busy.
    // The assertion stops the test if the job was not taken, since the checks after it would then
    // mean nothing.
    ASSERT_TRUE(engine->QueueJob(JOB_TYPE_CONTENT, ConfigManager::Instance()->GetItemAt(1)));
    UpdateMenus();
    EXPECT_TRUE(Enabled(F::idMenuStopAll));
    EXPECT_TRUE(Enabled(F::idMenuStopEntirely));
    engine->ClearQueue();
    UpdateMenus();
    EXPECT_FALSE(Enabled(F::idMenuStopAll));

    // Leaves one item in the list. Copying settings needs one selected row and at least two items,
    // so the entry goes off although nothing else was changed.
    ConfigManager::Instance()->RemoveItem(kGuids[1]);
    UpdateMenus();
    EXPECT_FALSE(Enabled(F::idMenuCopySettings)) << "no second item to copy from";
}

TEST_F(ZelvanorFrameMenuStateTest, EachIdlePassWorksTheStateOutOnceAndTheNextSeesEveryChange)
{
    OpenItems(2);
    SelectRows({});
    {
        // The pass lasts as long as this object, hence the braces: the selection is changed after
        // the first pass has ended and before the second begins.
        const IdlePass pass;
        UpdateMenus();
        EXPECT_FALSE(Enabled(F::idMenuEdit));
    }
    SelectRows({0});
    {
        const IdlePass pass;
        UpdateMenus();
        EXPECT_TRUE(Enabled(F::idMenuEdit)) << "the next pass";
    }
    // Outside a pass (a menu opened) every request looks again.
    SelectRows({});
    // No IdlePass object exists here, so a state kept from the pass above would show as an entry
    // still enabled.
    UpdateMenus();
    EXPECT_FALSE(Enabled(F::idMenuEdit));
    SelectRows({0});
    UpdateMenus();
    EXPECT_TRUE(Enabled(F::idMenuEdit));
    {
        // A pass run inside another (a dialog's loop) leaves the rest of the
        // outer one to look again.
        const IdlePass outer;
        UpdateMenus();
        EXPECT_TRUE(Enabled(F::idMenuEdit));
        {
            const IdlePass inner;
            // The selection changes while the outer pass is still open. If the inner pass took
            // over the state worked out at the start of the outer one, the entry would still be
            // enabled.
            SelectRows({});
            UpdateMenus();
            EXPECT_FALSE(Enabled(F::idMenuEdit));
        }
        // The last state worked out was the inner pass's, with nothing selected. Selecting a row
        // again tells a fresh look from a reuse of that state, which would leave the entry
        // disabled.
        SelectRows({1});
        UpdateMenus();
        EXPECT_TRUE(Enabled(F::idMenuEdit));
    }
}

// After every wake-up of the event loop the toolkit asks the window once
// for itself and for each tool; the other windows' own requests, and the
// tool bar asking for its tools again, would each run through every handler
// of the window for nothing. A menu asks for its entries when it opens.
TEST_F(ZelvanorFrameMenuStateTest, AnIdlePassAsksOnceForEachToolAndAnOpenedMenuForItsEntries)
{
    OpenItems(2);
    CountUpdateRequests();
    SelectRows({0});
    {
        const IdlePass pass;
        wxTheApp->ProcessIdle();
    }
    for (const long id : {F::idToolAdd, F::idToolEdit, F::idToolRemove, F::idToolInfo})
        EXPECT_EQ(1, asked[id]) << "tool " << id;
    // The counts alone would also be right if the requests went unanswered; the enabled tool shows
    // that the handler ran for the selected row.
    EXPECT_TRUE(m_frame->GetToolBar()->GetToolEnabled(F::idToolEdit));
    // The tool bar is asked for itself once, with its tools.
    for (const wxWindow* child : m_frame->GetChildren())
        EXPECT_EQ(child == m_frame->GetToolBar() ? 1 : 0, asked[child->GetId()]) << child->GetName();
    EXPECT_EQ(0, asked[F::idMenuEdit]) << "menus are asked when they open";

    // Opened with no idle pass between: the entries show the state now.
    asked.clear();
    // The earlier pass ran with row 0 selected. Dropping the selection without another pass means
    // an entry found disabled can only have been updated by the menu's opening.
    SelectRows({});
    // The opening is played by sending the event through the menu to the window, so no menu
    // appears on the screen and no loop of its own has to be ended.
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, ItemsMenu());
    wxMenu::ProcessMenuEvent(ItemsMenu(), open, m_frame);
    EXPECT_EQ(1, asked[F::idMenuEdit]);
    EXPECT_FALSE(Enabled(F::idMenuEdit));
    EXPECT_FALSE(Enabled(F::idMenuInsertCopy));
}

TEST_F(ZelvanorFrameMenuStateTest, RunToolsSubmenusFollowTheRegistry)
{
    OpenItems(2);
    SelectRows({0});
    UpdateMenus();
    EXPECT_FALSE(Enabled(F::idMenuRunTools));
    EXPECT_FALSE(Enabled(F::idPopupRunTools));

    SetTools({{"Viewer", "xdg-open %addr"}, {"Pinger", "ping -c 1 %ip"}});
    UpdateMenus();
    for (wxMenu* menu : {MenuRunTools(), PopupRunTools()})
    {
        EXPECT_EQ(Strings({"Viewer", "Pinger"}), ToolLabels(menu));
        EXPECT_EQ("Amount of tools: 2", menu->FindItemByPosition(0)->GetItemLabel());
        // The command line is kept unexpanded as the entry's help text; the placeholders are
        // filled in when the tool is run.
        EXPECT_EQ("xdg-open %addr", menu->FindItemByPosition(1)->GetHelp());
    }
    EXPECT_TRUE(Enabled(F::idMenuRunTools));
    EXPECT_TRUE(Enabled(F::idPopupRunTools));

    // The first tool removed: the second moves up, one entry goes.
    SetTools({{"Pinger", "ping -c 1 %ip"}});
    UpdateMenus();
    for (wxMenu* menu : {MenuRunTools(), PopupRunTools()})
    {
        EXPECT_EQ(Strings({"Pinger"}), ToolLabels(menu));
        EXPECT_EQ("Amount of tools: 1", menu->FindItemByPosition(0)->GetItemLabel());
    }

    SetTools({});
    UpdateMenus();
    // The one entry left is the amount line, which does not count as a tool, so the submenu's
    // parent entry is disabled.
    EXPECT_EQ(1u, MenuRunTools()->GetMenuItemCount());
    EXPECT_EQ("Amount of tools: 0", MenuRunTools()->FindItemByPosition(0)->GetItemLabel());
    EXPECT_FALSE(Enabled(F::idMenuRunTools));

    // A tool's name is the user's text: "&" is no mnemonic in it.
    SetTools({{"Diff & Merge", "meld %old %new"}, {"R&&D", "rd %addr"}});
    UpdateMenus();
    for (wxMenu* menu : {MenuRunTools(), PopupRunTools()})
    {
        // The lines below take positions 1 and 2 and use the result at once, so the test must stop
        // if the amount line and both tools are not there.
        ASSERT_EQ(3u, menu->GetMenuItemCount());
        // GetItemLabelText strips mnemonics and turns a doubled ampersand into one. To read back
        // "Diff & Merge" the label must hold "Diff && Merge", and "R&&D" needs four ampersands.
        EXPECT_EQ("Diff & Merge", menu->FindItemByPosition(1)->GetItemLabelText());
        EXPECT_EQ("R&&D", menu->FindItemByPosition(2)->GetItemLabelText());
    }
}

TEST_F(ZelvanorFrameMenuStateTest, AToolRunsOnceOnTheFocusedItemFromAnArgumentVector)
{
    OpenItems(3);
    settings->Config()->Write("/Tools/HideConsole", false);
    // The registry changes several times; the entry's handler stays one.
    for (const char* command : {"viewer --first %addr", "viewer --again %addr", "viewer --url=%addr '%desc'"})
    {
        // Number 1 is overwritten each time, and the menu is brought up to date after each change.
        // A handler added on every update would start the tool three times below.
        SetTools({{"Viewer", command}});
        UpdateMenus();
    }
    SelectRows({0});
    // Taken after the last update, from the position just below the amount line, so it belongs to
    // the entry as it now stands.
    const long id = MenuRunTools()->FindItemByPosition(1)->GetId();

    // An asynchronous start answers with the process identifier; a number other than 0 stands for
    // success.
    desktop->ExecuteAnswer(4242);
    Command(id);
    ASSERT_EQ(1u, desktop->executed.size()) << "started once";
    // The quotes around %desc group the argument and are not passed on. The ampersand in the
    // address stays inside its argument, as the command is handed over as separate strings and not
    // as one line for a shell.
    const wxArrayString expected = Strings({"viewer", "--url=http://127.0.0.1:9/one?a=1&b=2", "One"});
    EXPECT_EQ(expected, desktop->executed[0]);
    // With HideConsole off, no further flag is added to the asynchronous start.
    EXPECT_EQ(wxEXEC_ASYNC, desktop->executeFlags[0]);

    // A tool that cannot start leaves a yellow line with the expanded command.
    SelectRows({2});
    // 0 is the answer for a process that could not be started.
    desktop->ExecuteAnswer(0);
    Command(id);
    // The failed attempt is recorded as well, so the count goes from 1 to 2.
    ASSERT_EQ(2u, desktop->executed.size());
    EXPECT_TRUE(log->Contains("Could not issue tool command (ID='Viewer') for GUID='" + wxString(kGuids[2]) +
                                  "': 'viewer --url=http://127.0.0.1:9/three Three'",
                              LOG_LEVEL_YELLOW));

    // Without a focused row nothing starts.
    SelectRows({});
    Command(id);
    // Still the two attempts from before: the command was sent, but it had no item to expand the
    // placeholders from.
    EXPECT_EQ(2u, desktop->executed.size());
}
