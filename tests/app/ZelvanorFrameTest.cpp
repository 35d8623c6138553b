// The main window built in the test process with its real services: the
// start-up state of menus, toolbar, list and status bar, the command line's
// paths, closing, hiding and the shut-down order.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "AppConfigManager.h"
#include "CurlManager.h"
#include "CurlSettings.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "FirstStartGeometry.h"
#include "LogCapture.h"
#include "LogManager.h"
#include "StateLogger.h"
#include "TaskBarTipManager.h"
#include "TrayAvailability.h"
#include "WindowTest.h"
#include "WxPrinters.h"
#include "ZelvanorFrame.h"

namespace
{
// Compared with the box's message as a whole, so a change of a single character in the program's
// text has to be made here too.
const char* const kFirstStart = "No valid configuration file found. Assuming first start.";

// The identifiers in the order in which the program takes them.
const long* const kIdentifierOrder[] = {
    &ZelvanorFrame::ID_LST_ITEMS,
    &ZelvanorFrame::idMenuLoad,
    &ZelvanorFrame::idMenuSave,
    &ZelvanorFrame::idMenuSaveAs,
    &ZelvanorFrame::idMenuImport,
    &ZelvanorFrame::idMenuExport,
    &ZelvanorFrame::idMenuSaveSettings,
    &ZelvanorFrame::idMenuQuit,
    &ZelvanorFrame::idMenuAdd,
    &ZelvanorFrame::idMenuEdit,
    &ZelvanorFrame::idMenuRemove,
    &ZelvanorFrame::idMenuInsertCopy,
    &ZelvanorFrame::idMenuCopySettings,
    &ZelvanorFrame::idMenuSortAlphabetically,
    &ZelvanorFrame::idMenuSortByState,
    &ZelvanorFrame::idMenuSortByDomain,
    &ZelvanorFrame::idMenuSort,
    &ZelvanorFrame::idMenuMoveUp,
    &ZelvanorFrame::idMenuMoveDown,
    &ZelvanorFrame::idMenuReport,
    &ZelvanorFrame::idMenuSearch,
    &ZelvanorFrame::idMenuInfo,
    &ZelvanorFrame::idMenuItemContent,
    &ZelvanorFrame::idMenuCompare,
    &ZelvanorFrame::idMenuToolsAmount,
    &ZelvanorFrame::idMenuRunTools,
    &ZelvanorFrame::idMenuSelectAll,
    &ZelvanorFrame::idMenuSelectUpdated,
    &ZelvanorFrame::idMenuSelectBroken,
    &ZelvanorFrame::idMenuSelectDisabled,
    &ZelvanorFrame::idMenuSelect,
    &ZelvanorFrame::idMenuSetStateDefault,
    &ZelvanorFrame::idMenuSetStateUpdated,
    &ZelvanorFrame::idMenuSetStateBroken,
    &ZelvanorFrame::idMenuSetState,
    &ZelvanorFrame::idMenuCheckQueued,
    &ZelvanorFrame::idMenuCheckNow,
    &ZelvanorFrame::idMenuCheckAllQueued,
    &ZelvanorFrame::idMenuCheckAll,
    &ZelvanorFrame::idMenuPingQueued,
    &ZelvanorFrame::idMenuPingNow,
    &ZelvanorFrame::idMenuPingAllQueued,
    &ZelvanorFrame::idMenuStopAll,
    &ZelvanorFrame::idMenuStopEntirely,
    &ZelvanorFrame::idMenuOpenAllUpdated,
    &ZelvanorFrame::idMenuOpenAllBroken,
    &ZelvanorFrame::idMenuOpenAllRecent,
    &ZelvanorFrame::idMenuOpenAllSelected,
    &ZelvanorFrame::idMenuHideApplication,
    &ZelvanorFrame::idMenuShowLog,
    &ZelvanorFrame::idMenuShowHtmlContentLog,
    &ZelvanorFrame::idMenuShowHtmlPingLog,
    &ZelvanorFrame::idMenuCleanUp,
    &ZelvanorFrame::idMenuRegExTestbed,
    &ZelvanorFrame::idMenuConfiguration,
    &ZelvanorFrame::idMenuForums,
    &ZelvanorFrame::idMenuRequestFeature,
    &ZelvanorFrame::idMenuReportBug,
    &ZelvanorFrame::idMenuAbout,
    &ZelvanorFrame::idStatusBar,
    &ZelvanorFrame::idToolAdd,
    &ZelvanorFrame::idToolEdit,
    &ZelvanorFrame::idToolRemove,
    &ZelvanorFrame::idToolInsertCopy,
    &ZelvanorFrame::idToolCheckNow,
    &ZelvanorFrame::idToolInfo,
    &ZelvanorFrame::idToolBar,
    &ZelvanorFrame::idPopupInfo,
    &ZelvanorFrame::idPopupCheckQueued,
    &ZelvanorFrame::idPopupCheckNow,
    &ZelvanorFrame::idPopupPingNow,
    &ZelvanorFrame::idPopupCompare,
    &ZelvanorFrame::idPopupToolsAmount,
    &ZelvanorFrame::idPopupRunTools,
    &ZelvanorFrame::idPopupItemContent,
    &ZelvanorFrame::idPopupSetStateDefault,
    &ZelvanorFrame::idPopupSetStateUpdated,
    &ZelvanorFrame::idPopupSetStateBroken,
    &ZelvanorFrame::idPopupSetState,
    &ZelvanorFrame::idPopupAdd,
    &ZelvanorFrame::idPopupEdit,
    &ZelvanorFrame::idPopupRemove,
    &ZelvanorFrame::idPopupInsertCopy,
    &ZelvanorFrame::idPopupCopySettings,
    &ZelvanorFrame::idQuickEnableContentCheck,
    &ZelvanorFrame::idQuickEnableHeaderDate,
    &ZelvanorFrame::idQuickEnableHeaderSize,
    &ZelvanorFrame::idQuickEnablePing,
    &ZelvanorFrame::idQuickEnableCookies,
    &ZelvanorFrame::idQuickEnableStripWhitespace,
    &ZelvanorFrame::idQuickEnableIgnores,
    &ZelvanorFrame::idQuickEnableCommand,
    &ZelvanorFrame::idQuickDisableCommand,
    &ZelvanorFrame::idQuickEnableSound,
    &ZelvanorFrame::idQuickDisableSound,
    &ZelvanorFrame::idQuickEnableItem,
    &ZelvanorFrame::idQuickDisableItem,
    &ZelvanorFrame::idPopupQuickConfiguration,
    &ZelvanorFrame::idPopupSelectionCount,
    &ZelvanorFrame::idKillFileTimer,
    &ZelvanorFrame::idAutoSaveTimer,
};

// Base of the window tests below. A test writes its settings and sets its tray predicate first,
// then calls Open, which builds the window from them. A test with several starts closes the
// window, calls StartOver and opens the next one. Open neither sets a tray predicate nor clears
// the recorded messages, so a test can still look at the first-start box afterwards.
class ZelvanorFrameTest : public WindowTest
{
protected:
    // Ends a test that left its window open. The window has to go before the base class cleans up,
    // because the program's shut-down still runs while it closes.
    void TearDown() override
    {
        // Forced, because a plain close may be vetoed: with a tray and HideOnClose set the window
        // would merely hide and live on. After a test that has closed its window the weak
        // reference is null and nothing is done.
        if (m_frame)
            CloseAndWait(m_frame, true);
        // The predicate is set through a free function and not held by the fixture, so it would
        // reach into the next test if it stayed. It is taken back after the close, so that the
        // shut-down still sees the tray answer the test chose.
        SetTrayAvailablePredicate(nullptr);
        WindowTest::TearDown();
    }

    // Builds the window on the heap and does not own it: the toolkit deletes it after a close. The
    // returned pointer is good until then; m_frame tells whether the window still exists.
    ZelvanorFrame* Open(const CmdLineOptions& options = CmdLineOptions())
    {
        // Queued before the window is built, since the box comes up during the start and needs its
        // answer ready.
        desktop->MessageAnswer(wxOK); // the first-start box
        m_frame = new ZelvanorFrame(options);
        SettleDisplay();
        return m_frame;
    }

    // Asks the current store at each call. StartOver replaces the store, so a pointer kept from an
    // earlier round would dangle.
    wxConfigBase* Config() { return settings->Config(); }

    // For a table of starts in one test, after the window of a round is
    // gone: a first start again, with a new settings store.
    void StartOver()
    {
        // Destroyed before the new store is made. With the assignment below alone, the new store
        // would be built while the old one still existed.
        settings.reset();
        // Both files go: the settings and the item list. The shut-down of the last window has
        // saved them, so the next window would otherwise not be a first start and would take over
        // the last round's values.
        wxRemoveFile(DataDir() + "Zelvanor.ini");
        wxRemoveFile(DataDir() + "Zelvanor.config");
        settings = std::make_unique<LoadedSettings>();
    }

    // Closes as the toolkit does and lets it destroy the window, which runs
    // the program's shut-down.
    static bool CloseAndWait(ZelvanorFrame* frame, bool force = false)
    {
        // Taken before the close, because the plain pointer says nothing once the window is
        // deleted, while the weak reference turns null by itself.
        wxWeakRef<ZelvanorFrame> ref(frame);
        // Without force the window's close handler may veto; the wait below then does not see the
        // window go.
        frame->Close(force);
        // A true result means that the window is gone and its shut-down has run, so callers assert
        // it before they touch the files or start again.
        return WaitUntilGone(ref);
    }

    // Waits for a close that the test has started in its own way, by the menu command, Quit or the
    // kill file.
    bool WaitUntilGone() { return ::WaitUntilGone(m_frame); }
    // The leading :: is needed: without it the name would find this member itself and the call
    // would never end.
    static bool WaitUntilGone(const wxWeakRef<ZelvanorFrame>& ref) { return ::WaitUntilGone(ref); }

    // Does not own the window. It turns null when the window is deleted, which is why tests check
    // it after a close that should have been vetoed.
    wxWeakRef<ZelvanorFrame> m_frame;
};

// Takes the title without its mnemonic: "File" finds the menu labelled "&File". Gives null when
// the bar has no such menu.
wxMenu* MenuNamed(wxMenuBar* bar, const wxString& title)
{
    const int index = bar->FindMenu(title);
    return index == wxNOT_FOUND ? nullptr : bar->GetMenu(index);
}

// Whether a command event with this identifier is enabled in a menu.
bool IsEnabled(wxMenu* menu, long id)
{
    // The search goes into submenus as well, so entries of a submenu can be asked for through the
    // top menu. An identifier that is not found counts as not enabled.
    wxMenuItem* item = menu->FindItem(id);
    return item != nullptr && item->IsEnabled();
}
} // namespace

// Needs no window, as the identifiers are static members that have their values before a frame is
// built.
TEST_F(ZelvanorFrameTest, IdentifiersAreTakenInTheirFixedOrder)
{
    // A new identifier needs its place in the table and a new count here. The assertion stops the
    // test before a table of another length is compared.
    ASSERT_EQ(101u, std::size(kIdentifierOrder));
    // Starts at 1 because an entry is compared with the one before it, which makes 100 comparisons
    // for 101 entries. The first value itself is left open; what is fixed is that the others
    // follow without a gap.
    for (size_t i = 1; i < std::size(kIdentifierOrder); ++i)
        EXPECT_EQ(*kIdentifierOrder[i - 1] + 1, *kIdentifierOrder[i]) << "identifier " << i;
}

// Walks once through the freshly built window. The counts and labels are exact, so a new menu
// entry or tool has to be entered here too.
TEST_F(ZelvanorFrameTest, FirstStartShowsTheEmptyWindowWithMenusToolbarAndStatusBar)
{
    ZelvanorFrame* frame = Open();
    // Exactly one box: a second question or warning during a first start would fail here.
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ(kFirstStart, desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_INFORMATION, desktop->messages[0].icon);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ("Zelvanor", frame->GetTitle());

    // The cast gives null both when no window has this name and when it is of another kind, so the
    // check below covers the two cases.
    auto* list = dynamic_cast<wxListCtrl*>(frame->FindWindow("ID_LST_ITEMS"));
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->InReportView());
    EXPECT_EQ(0, list->GetItemCount());
    ASSERT_EQ(1, list->GetColumnCount());
    wxListItem column;
    // Tells GetColumn which field to fill in; the text is what is read afterwards.
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, column);
    EXPECT_EQ("Item", column.GetText());
    EXPECT_NE(nullptr, frame->FindWindow("idStatusBar"));
    // The frame's own accessor and the search by name have to lead to the same window.
    EXPECT_EQ(frame->GetStatusBar(), frame->FindWindow("idStatusBar"));

    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(nullptr, toolbar);
    EXPECT_EQ("idToolBar", toolbar->GetName());
    // The toolkit counts separators as tools, hence 6 + 2 = 8.
    EXPECT_EQ(8u, toolbar->GetToolsCount()) << "six tools, two separators";
    EXPECT_EQ("Check the selected item now", toolbar->GetToolShortHelp(ZelvanorFrame::idToolCheckNow));

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(4u, bar->GetMenuCount());
    // GetMenuLabel keeps the mnemonic sign, so the titles are written with it here, while the
    // table below names the same menus without it.
    const char* titles[] = {"&File", "&Items", "&Tools", "&Help"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(titles[i], bar->GetMenuLabel(i));
    const struct
    {
        const char* menu;
        // A submenu counts as one entry, whatever it holds.
        size_t count; // entries and separators
    } sizes[] = {{"File", 9}, {"Items", 31}, {"Tools", 15}, {"Help", 5}};
    for (const auto& size : sizes)
        EXPECT_EQ(size.count, MenuNamed(bar, size.menu)->GetMenuItemCount()) << size.menu;

    // Before any selection only what needs no item is enabled.
    wxMenu* items = MenuNamed(bar, "Items");
    EXPECT_TRUE(IsEnabled(items, ZelvanorFrame::idMenuAdd));
    EXPECT_TRUE(IsEnabled(items, ZelvanorFrame::idMenuSelect));
    EXPECT_TRUE(IsEnabled(items, ZelvanorFrame::idMenuSetState));
    // These act on items or on running work, and a first start has neither: the list is empty and
    // nothing is selected.
    for (const long id : {ZelvanorFrame::idMenuEdit, ZelvanorFrame::idMenuRemove, ZelvanorFrame::idMenuSort,
                          ZelvanorFrame::idMenuRunTools, ZelvanorFrame::idMenuCheckNow,
                          ZelvanorFrame::idMenuStopAll, ZelvanorFrame::idMenuToolsAmount})
        EXPECT_FALSE(IsEnabled(items, id)) << id;
    // GetItemLabelText gives the label without mnemonic and shortcut; GetItemLabel, used next,
    // keeps both, so that the shortcut is checked as well.
    EXPECT_EQ("Amount of tools: 0", items->FindItem(ZelvanorFrame::idMenuToolsAmount)->GetItemLabelText());
    EXPECT_EQ("Item c&ontent...\tCTRL+ALT+O",
              items->FindItem(ZelvanorFrame::idMenuItemContent)->GetItemLabel());
    EXPECT_EQ("Set state specifically to \"broken\"",
              items->FindItem(ZelvanorFrame::idMenuSetStateBroken)->GetHelp());
    // No tray predicate is set in this test, so the answer comes from the display the test runs
    // on.
    EXPECT_FALSE(IsEnabled(MenuNamed(bar, "Tools"), ZelvanorFrame::idMenuHideApplication))
        << "the test display has no tray";
    EXPECT_FALSE(IsEnabled(MenuNamed(bar, "Tools"), ZelvanorFrame::idMenuOpenAllUpdated));
}

// Checks the calculation on its own with made-up work areas, so that it depends on neither a
// window nor the real screen.
TEST(FirstStartGeometryTest, LargeEnoughWithinTheWorkAreaAndCentredInIt)
{
    // The expected size is 800 x 600, cut down to the work area and then raised to the minimum;
    // the position centres it. For the panel case x is 64 + (1216 - 800) / 2 = 272 and y is 32 +
    // (992 - 600) / 2 = 228. In the last case the minimum is larger than the area, so the centre
    // gives negative positions: (640 - 700) / 2 = -30 and (480 - 500) / 2 = -10.
    const struct
    {
        const char* quirk;
        wxRect area;
        wxSize minimum;
        wxRect expected;
    } cases[] = {
        {"a usual screen", {0, 0, 1280, 1024}, {400, 259}, {240, 212, 800, 600}},
        {"the smallest screen the windows are made for", {0, 0, 1024, 768}, {400, 259}, {112, 84, 800, 600}},
        {"a panel on the left and at the top", {64, 32, 1216, 992}, {400, 259}, {272, 228, 800, 600}},
        {"a small screen: its whole work area", {0, 24, 640, 456}, {400, 259}, {0, 24, 640, 456}},
        {"the window's minimum wins", {0, 0, 640, 480}, {700, 500}, {-30, -10, 700, 500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, FirstStartRect(c.area, c.minimum)) << c.quirk;
}

// Two starts: one without a stored geometry, which has to give the default size in the centre, and
// one with a stored geometry, which has to be taken as it is.
TEST_F(ZelvanorFrameTest, FirstStartOpensCentredAtAWorkingSizeAndAStoredGeometryStays)
{
    ZelvanorFrame* frame = Open();
    const wxRect area = wxDisplay(0u).GetClientArea();
    // A precondition on the test display: on a smaller one the window would be cut down to the
    // work area and the size expected below would be wrong.
    ASSERT_GE(area.width, 800);
    ASSERT_GE(area.height, 600);
    EXPECT_EQ(wxSize(800, 600), frame->GetSize());
    const wxRect shown = frame->GetRect();
    // Centres are compared instead of corners, with two pixels of play for the halves that whole
    // numbers round off.
    EXPECT_NEAR(area.x + area.width / 2, shown.x + shown.width / 2, 2);
    EXPECT_NEAR(area.y + area.height / 2, shown.y + shown.height / 2, 2);
    // About fifteen rows fit below the menus and the toolbar.
    auto* list = dynamic_cast<wxListCtrl*>(frame->FindWindow("ID_LST_ITEMS"));
    ASSERT_NE(nullptr, list);
    // A row is taken as one and a half times the character height. With a height of 16 the list
    // needs 15 * 16 * 3 / 2 = 360 pixels. Multiplying first keeps the half from being lost.
    EXPECT_GE(list->GetClientSize().y, 15 * list->GetCharHeight() * 3 / 2);
    // Has to be finished before StartOver, since the shut-down saves the files that StartOver
    // removes.
    ASSERT_TRUE(CloseAndWait(frame, true));

    // A stored geometry, smaller than the first start's, is the user's.
    StartOver();
    // Written to the new store before the window is built from it. The values are off centre and
    // below 800 x 600, so neither centring nor the default size could pass for them.
    Config()->Write("/Layout/X", 30L);
    Config()->Write("/Layout/Y", 40L);
    Config()->Write("/Layout/Width", 520L);
    Config()->Write("/Layout/Height", 380L);
    frame = Open();
    EXPECT_EQ(wxRect(30, 40, 520, 380), frame->GetRect());
}

// The popup menu is taken straight from the frame, without being shown, so its state is the one it
// has before a selection was ever made.
TEST_F(ZelvanorFrameTest, PopupMenuStartsWithOnlyItsItemFreeEntriesEnabled)
{
    ZelvanorFrame* frame = Open();
    wxMenu* popup = frame->GetPopupMenu();
    // Counts the entries and separators of the menu itself; a submenu counts once.
    EXPECT_EQ(18u, popup->GetMenuItemCount());
    for (const long id : {ZelvanorFrame::idPopupAdd, ZelvanorFrame::idPopupSetState,
                          ZelvanorFrame::idPopupQuickConfiguration})
        EXPECT_TRUE(IsEnabled(popup, id)) << id;
    for (const long id :
         {ZelvanorFrame::idPopupInfo, ZelvanorFrame::idPopupEdit, ZelvanorFrame::idPopupRunTools,
          ZelvanorFrame::idPopupSelectionCount, ZelvanorFrame::idQuickEnableItem})
        EXPECT_FALSE(IsEnabled(popup, id)) << id;
    // Worded differently from the main menu's entry, which has a mnemonic and a small c, though
    // the shortcut is the same.
    EXPECT_EQ("Item Content...\tCTRL+ALT+O",
              popup->FindItem(ZelvanorFrame::idPopupItemContent)->GetItemLabel());
    EXPECT_EQ("0 items selected", popup->FindItem(ZelvanorFrame::idPopupSelectionCount)->GetItemLabel());
}

// Gives the paths as command-line options and checks that they arrive in the settings under the
// right keys, with their portable marks taken off.
TEST_F(ZelvanorFrameTest, CommandLinePathsReachTheSettingsAsNonPortable)
{
    const struct
    {
        // A pointer to member, so that one loop can fill and later compare a different option for
        // each row.
        wxString CmdLineOptions::*field;
        const char* key;
        const char* portableKey;
    } cases[] = {
        {&CmdLineOptions::tempdir, "/Folders/TempDir", "/Folders/TempDirPortable"},
        {&CmdLineOptions::logfile, "/Log/LogFile", "/Log/LogFilePortable"},
        {&CmdLineOptions::statedb, "/Log/StateDB", "/Log/StateDBPortable"},
        {&CmdLineOptions::contenthtml, "/Log/HTMLContentLog", "/Log/HTMLContentLogPortable"},
        {&CmdLineOptions::pinghtml, "/Log/HTMLPingLog", "/Log/HTMLPingLogPortable"},
        {&CmdLineOptions::menuaccel, "/Files/AccelFile", "/Files/AccelFilePortable"},
        {&CmdLineOptions::cainfo, "/CURL/CAInfo", "/CURL/CAInfoPortable"},
    };
    CmdLineOptions options;
    for (const auto& c : cases)
    {
        // Set to true beforehand, so that the false expected later can come from nothing but the
        // start with the given path.
        Config()->Write(c.portableKey, true);
        // The file name is the last part of the key, which keeps the paths apart: "/Log/StateDB"
        // gives "StateDB" in the folder "given". A path stored under the wrong key would therefore
        // show.
        options.*(c.field) = Dir().SubDir("given") + "/" + wxString(c.key).AfterLast('/');
        options.tempdir += "/"; // the store keeps folders with their separator
    }
    // Switched off first, to show that a log file on the command line also switches logging on.
    Config()->Write("/Log/LogFileEnabled", false);
    // A marker value: it would be overwritten if the configuration file given on the command line
    // were stored like the other paths.
    Config()->Write("/Files/LastConfigFile", "unchanged");
    options.cfgfile = Dir().File("given.config");
    Open(options);
    for (const auto& c : cases)
    {
        EXPECT_EQ(options.*(c.field), Config()->Read(c.key, wxString())) << c.key;
        // The default is the opposite of what is expected, so a missing key fails as well. The
        // reads below do the same.
        EXPECT_FALSE(Config()->ReadBool(c.portableKey, true)) << c.portableKey;
    }
    EXPECT_TRUE(Config()->ReadBool("/Log/LogFileEnabled", false)) << "the log file is switched on";
    EXPECT_EQ("unchanged", Config()->Read("/Files/LastConfigFile", wxString())) << "cfgfile is not stored";
}

// The counterpart of the test above: Open is called with default options, so a stored path and its
// portable mark have to survive the start.
TEST_F(ZelvanorFrameTest, EmptyCommandLinePathsLeaveTheSettingsAlone)
{
    Config()->Write("/Log/StateDB", "kept.db");
    Config()->Write("/Log/StateDBPortable", true);
    Open();
    EXPECT_EQ("kept.db", Config()->Read("/Log/StateDB", wxString()));
    EXPECT_TRUE(Config()->ReadBool("/Log/StateDBPortable", false));
}

// Follows a whole shut-down from the menu command to the last log line, and then looks at what is
// left in memory and on disk.
TEST_F(ZelvanorFrameTest, QuitShutsTheServicesDownInOrderAndSavesTheFiles)
{
    // Begins before the window is built and lasts until it is gone, because the last line expected
    // comes from the log service's own end.
    auto log = std::make_unique<LogCapture>();
    ZelvanorFrame* frame = Open();
    wxCommandEvent quit(wxEVT_MENU, ZelvanorFrame::idMenuQuit);
    quit.SetEventObject(frame);
    // Runs the menu command's handler directly, as a click would. The frame pointer is not used
    // after this, as the window may be deleted during the wait.
    frame->ProcessWindowEvent(quit);
    ASSERT_TRUE(WaitUntilGone());

    // The services have to be gone together with the window; one still alive would carry its state
    // into the next start in this process.
    EXPECT_FALSE(LogManager::HasInstance());
    EXPECT_FALSE(StateLogger::HasInstance());
    EXPECT_FALSE(TaskBarTipManager::HasInstance());
    EXPECT_TRUE(wxFileExists(DataDir() + "Zelvanor.config")) << "the item list is saved";
    EXPECT_TRUE(wxFileExists(DataDir() + "Zelvanor.ini")) << "the settings are saved";

    const std::vector<wxString> texts = log->Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("Destroying LogManager. Good bye.", texts.back());
    // These lines come in this order, with others between them.
    const char* const order[] = {"Application close initiated; shut-down/log-off: no.",
                                 "Starting un-initialisation...",
                                 "Saving frame size...",
                                 "Destroying main download thread (if any)...",
                                 "Destroying main ping thread (if any)...",
                                 "Removing RegEx testbed dialog (if any)...",
                                 "Removing taskbar icon (if any)...",
                                 "Un-initialisation complete.",
                                 "Destroying managers (except log)...",
                                 "Destruction of MonitoringManager...",
                                 "All threads have been successfully deleted.",
                                 "Destroying LogManager. Good bye."};
    // Not set back between the expected lines, so the search goes forward only: a line that occurs
    // just before its predecessor is not found. After a missing line the position stays at the
    // end, and the lines after it are reported too; the first message is the one to look at.
    size_t at = 0;
    for (const char* line : order)
    {
        while (at < texts.size() && texts[at] != line)
            ++at;
        EXPECT_LT(at, texts.size()) << "missing or out of order: " << line;
    }
    log.reset();
}

// Two closes of the same window: the first, a user's close, has to be vetoed and turned into
// hiding; the second, by Quit, has to end the program although HideOnClose is still set.
TEST_F(ZelvanorFrameTest, CloseHidesInTheTrayOnlyWhenTheUserClosesAndItIsConfigured)
{
    SetTrayAvailablePredicate([] { return true; });
    Config()->Write("/Misc/HideOnClose", true);
    ZelvanorFrame* frame = Open();
    // Without a usable tray the close below would go through, and the test would go on with a
    // deleted window.
    ASSERT_TRUE(frame->IsTrayUsable());

    // Not forced, which is what makes a veto possible.
    frame->Close(false);
    SettleDisplay();
    ASSERT_TRUE(m_frame) << "vetoed";
    EXPECT_FALSE(frame->IsShown());

    // Quit goes through however the window is configured.
    frame->Quit();
    EXPECT_TRUE(WaitUntilGone());
}

// The same setting as above but no tray: hiding would leave a window that cannot be reached, so
// the close has to go through.
TEST_F(ZelvanorFrameTest, CloseGoesThroughWithoutATray)
{
    SetTrayAvailablePredicate([] { return false; });
    Config()->Write("/Misc/HideOnClose", true);
    ZelvanorFrame* frame = Open();
    EXPECT_FALSE(frame->IsTrayUsable());
    frame->Close(false);
    EXPECT_TRUE(WaitUntilGone());
}

TEST_F(ZelvanorFrameTest, KillFileTickClosesOnlyWhenEnabledAndPresent)
{
    const wxString killFile = DataDir() + "Zelvanor.kill";
    ZelvanorFrame* frame = Open();
    // The handler is called by hand with an empty event, so the test does not wait for the real
    // timer.
    wxTimerEvent tick;
    // The file is there while the switch is off, which shows that its presence alone does not
    // close the window.
    wxFile().Create(killFile);
    frame->OnKillFileTimer(tick);
    // Lets a close that was started by mistake take effect before the window is checked.
    PumpPending();
    ASSERT_TRUE(m_frame) << "the switch is off";
    EXPECT_TRUE(wxFileExists(killFile));

    // Written while the window is running: the handler has to see the new value at its next call.
    settings->Store()->GetConfig()->Write("/Misc/KillFileEnabled", true);
    LogCapture log;
    frame->OnKillFileTimer(tick);
    // The frame can still be asked here, because the toolkit does not delete a closed top-level
    // window at once but later, from the event loop.
    EXPECT_EQ(4, frame->GetCloseReason());
    EXPECT_TRUE(WaitUntilGone());
    // The file has to be removed on the way out, or it would still be there for the next run.
    EXPECT_FALSE(wxFileExists(killFile));
}

TEST_F(ZelvanorFrameTest, SessionNoticesAreLoggedAndKept)
{
    ZelvanorFrame* frame = Open();
    LogCapture log;
    // Codes 0 and 1 log a log-off, 2 and 3 a shut-down, 4 and 5 nothing. Of these, 1 and 3 alone
    // mean that the session is really ending.
    const struct
    {
        int code;
        const char* line; // null: nothing logged
        bool ending;
    } cases[] = {
        {0, "Application shut-down initiated; log-off: yes, shut-down: no.", false},
        {1, "Application shut-down initiated; log-off: yes, shut-down: no.", true},
        {2, "Application shut-down initiated; log-off: no, shut-down: yes.", false},
        {3, "Application shut-down initiated; log-off: no, shut-down: yes.", true},
        {4, nullptr, false},
        {5, nullptr, false},
    };
    for (const auto& c : cases)
    {
        // Counted anew for each row, since the separator line of the row before is in the log as
        // well.
        const size_t before = log.Entries().size();
        frame->SetCloseReason(c.code);
        const std::vector<wxString> texts = log.Texts();
        if (c.line == nullptr)
            EXPECT_EQ(before, texts.size()) << c.code;
        else
        {
            // Exactly one new line. Codes 0 and 1 expect the same text, so this relies on the
            // separator between them.
            ASSERT_EQ(before + 1, texts.size()) << c.code;
            EXPECT_EQ(c.line, texts.back()) << c.code;
        }
        EXPECT_EQ(c.code, frame->GetCloseReason());
        EXPECT_EQ(c.ending, frame->IsSessionEnding()) << c.code;
        // An identical line in a row is dropped by the log service.
        LogManager::Instance()->AddLog(wxString::Format("separator %d", c.code));
    }
}

// One window goes through a change of the tray's availability. The menu entry's label has to
// change along with the window's state, since the same command both hides and shows.
TEST_F(ZelvanorFrameTest, HideAndShowFollowTheTray)
{
    const wxString hide = "&Hide application\tCTRL+H";
    SetTrayAvailablePredicate([] { return false; });
    ZelvanorFrame* frame = Open();
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ZelvanorFrame::idMenuHideApplication);
    frame->ToggleShow();
    SettleDisplay();
    EXPECT_TRUE(frame->IsShown()) << "without a tray the command only shows the window";
    EXPECT_EQ(hide, item->GetItemLabel());

    // Replaced while the window is open; the icon is then asked for again, and the assertion makes
    // sure that the tray is now usable before hiding is tried.
    SetTrayAvailablePredicate([] { return true; });
    frame->ShowTaskBarIcon(true);
    ASSERT_TRUE(frame->IsTrayUsable());
    frame->ToggleShow();
    SettleDisplay();
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ("S&how application\tCTRL+H", item->GetItemLabel());

    // Taking the icon away brings a hidden window back, which could not be
    // reached any more otherwise.
    frame->ShowTaskBarIcon(false);
    SettleDisplay();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(hide, item->GetItemLabel());
    // A second round, in which the window comes back by the command itself and not by the removal
    // of the icon.
    frame->ShowTaskBarIcon(true);
    frame->ToggleShow();
    SettleDisplay();
    EXPECT_FALSE(frame->IsShown());
    frame->ToggleShow();
    SettleDisplay();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(hide, item->GetItemLabel());
}

TEST_F(ZelvanorFrameTest, ListTypeOneShowsTheListViewWithoutColumns)
{
    // Has to be stored before the window is built, because the list type is taken at start-up; a
    // later change needs a restart.
    Config()->Write("/Misc/ListType", 1L);
    ZelvanorFrame* frame = Open();
    auto* list = dynamic_cast<wxListCtrl*>(frame->FindWindow("ID_LST_ITEMS"));
    ASSERT_NE(nullptr, list);
    EXPECT_FALSE(list->InReportView());
    EXPECT_TRUE(list->HasFlag(wxLC_LIST));
    // The identifier is the same as for the report list, so whatever refers to the list by it
    // works with both types.
    EXPECT_EQ(ZelvanorFrame::ID_LST_ITEMS, list->GetId());
}

TEST_F(ZelvanorFrameTest, TransferOptionsFollowTheSettings)
{
    // Without stored values connections are reused with no limit. "2" keeps reuse on and passes
    // the lifetime of 300 on. "1" forbids reuse, and the stored 300 is then left out, so the limit
    // stays 0.
    const struct
    {
        const char* reuse;    // "/CURL/ReUse", null: not stored
        const char* lifetime; // "/CURL/ReUseMaxLifetime"
        int forbidReuse;
        int maxLifetime;
    } cases[] = {
        {nullptr, nullptr, 0, 0},
        {"2", "300", 0, 300},
        {"1", "300", 1, 0},
    };
    for (const auto& c : cases)
    {
        // The first row leaves both keys out of the store, so that the program's defaults are
        // seen.
        if (c.reuse != nullptr)
        {
            Config()->Write("/CURL/ReUse", wxString(c.reuse));
            Config()->Write("/CURL/ReUseMaxLifetime", wxString(c.lifetime));
        }
        // The blanks and the tab at the end have to be cut off before the transfer layer gets the
        // text; the expected value is "Agent/1.0".
        Config()->Write("/CURL/UserAgent", "Agent/1.0  \t ");
        ZelvanorFrame* frame = Open();
        frame->ApplyCurlOptions();
        // A copy, so the values compared below cannot change during the checks.
        const CurlSettings options = CurlManager::Instance()->GetSettings();
        EXPECT_EQ("Agent/1.0", options.user_agent);
        EXPECT_EQ(c.forbidReuse, options.forbid_reuse) << (c.reuse ? c.reuse : "none");
        EXPECT_EQ(c.maxLifetime, options.max_lifetime) << (c.reuse ? c.reuse : "none");
        // Nothing is stored for these three, so they are the defaults, the same in each row.
        EXPECT_EQ(10, options.connect_timeout);
        EXPECT_EQ(60, options.timeout);
        EXPECT_EQ(16, options.max_redirs);
        ASSERT_TRUE(CloseAndWait(frame, true));
        StartOver();
    }
}

// Checks the running toolbar and the stored value after each switch. The default given to ReadBool
// is the opposite of the expected value, so a value that was not stored fails.
TEST_F(ZelvanorFrameTest, ToolbarSwitchIsStoredAndFollowed)
{
    ZelvanorFrame* frame = Open();
    frame->ShowToolBar(false);
    EXPECT_FALSE(frame->GetToolBar()->IsShown());
    EXPECT_FALSE(Config()->ReadBool("/Misc/ShowToolBar", true));
    frame->ShowToolBar(true);
    EXPECT_TRUE(frame->GetToolBar()->IsShown());
    EXPECT_TRUE(Config()->ReadBool("/Misc/ShowToolBar", false));
}

TEST_F(ZelvanorFrameTest, MinimisingHidesInTheTrayOnlyWhenConfigured)
{
    SetTrayAvailablePredicate([] { return true; });
    for (const bool hideOnMinimise : {true, false})
    {
        Config()->Write("/Misc/HideOnMinimise", hideOnMinimise);
        ZelvanorFrame* frame = Open();
        // Sent by hand, so the test does not depend on a window manager that really minimises
        // windows.
        wxIconizeEvent minimised(frame->GetId(), true);
        frame->ProcessWindowEvent(minimised);
        EXPECT_EQ(!hideOnMinimise, frame->IsShown()) << hideOnMinimise;
        // Hiding a minimised window reports it restored: only the tray
        // brings it back.
        wxIconizeEvent restored(frame->GetId(), false);
        // With the setting on, the window has to stay hidden although this event says it was
        // restored; with it off, it was never hidden and has to stay shown.
        frame->ProcessWindowEvent(restored);
        EXPECT_EQ(!hideOnMinimise, frame->IsShown()) << hideOnMinimise;
        ASSERT_TRUE(CloseAndWait(frame, true));
        StartOver();
    }
}

TEST_F(ZelvanorFrameTest, StartUpLogNamesTheFilesAndTheAutoSaveInterval)
{
    // A timer run is half a minute, so 3 minutes make 6 runs and 10 minutes make 20. The stored 0
    // and 121 are outside the accepted range and fall back to 3 minutes, the same as no stored
    // value.
    const struct
    {
        long configSave; // -1: not stored
        const char* line;
    } cases[] = {
        {-1, "Config file is saved every 3 minutes (6 timer runs)."},
        {10, "Config file is saved every 10 minutes (20 timer runs)."},
        {0, "Config file is saved every 3 minutes (6 timer runs)."},
        {121, "Config file is saved every 3 minutes (6 timer runs)."},
    };
    for (const auto& c : cases)
    {
        if (c.configSave >= 0)
            Config()->Write("/Misc/ConfigSave", c.configSave);
        // Made anew in each round and before the window, because the lines looked for are written
        // during the start.
        LogCapture log;
        ZelvanorFrame* frame = Open();
        const std::vector<wxString> texts = log.Texts();
        // Compares whole lines, not parts of them, in no particular order.
        auto has = [&texts](const wxString& text)
        { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
        EXPECT_TRUE(has(c.line)) << c.line;
        EXPECT_TRUE(has("Application configuration file version '3.01'."));
        EXPECT_TRUE(has("Application configuration file CRC check: OK."));
        // On a first start the list file and the shortcut file do not exist yet, so the log names
        // the paths they will have and marks them as not yet persistent.
        EXPECT_TRUE(has("Configuration file (not yet persistent): '" + DataDir() + "Zelvanor.config'"));
        EXPECT_TRUE(has("Menu acceleration file (not yet persistent): '" + DataDir() + "Zelvanor.accel'"));
        EXPECT_TRUE(has("Menu acceleration file version '1.1'."));
        EXPECT_TRUE(has("Shut-down on presence of kill-file disabled."));
        EXPECT_TRUE(has("Initialisation complete."));
        // The window has to be gone before the files are removed, or its shut-down would write
        // them again for the next round.
        ASSERT_TRUE(CloseAndWait(frame, true));
        StartOver();
    }
}
