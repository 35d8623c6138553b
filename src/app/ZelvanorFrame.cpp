// Construction of the main window: identifiers, controls, bindings, the
// command line's paths, and the services in their fixed order.
#include "ZelvanorFrame.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "CurlSettings.h"
#include "DesktopHelpers.h"
#include "DnDGUID.h"
#include "GuidGen.h"
#include "HeadlessDesktop.h"
#include "IdleUpdates.h"
#include "LocaleManager.h"
#include "LogManager.h"
#include "MenuAccelManager.h"
#include "ModalWindows.h"
#include "MonitoringManager.h"
#include "StateDB.h"
#include "StateLogger.h"
#include "TaskBarTipManager.h"
#include "ThreadManager.h"
#include "ZVNEventBase.h"
#include "ZelvanorIcon.h"

// Taken at program start, in this order.
const long ZelvanorFrame::ID_LST_ITEMS = wxNewId();
// wxNewId hands out a fresh number per call, and the definitions in one source file run from top
// to bottom. Adding, removing or moving a line here therefore shifts the numbers of the
// identifiers after it, so a number stored by one build need not mean the same entry in the next.
// Use the names, not the values.
const long ZelvanorFrame::idMenuLoad = wxNewId();
const long ZelvanorFrame::idMenuSave = wxNewId();
const long ZelvanorFrame::idMenuSaveAs = wxNewId();
const long ZelvanorFrame::idMenuImport = wxNewId();
const long ZelvanorFrame::idMenuExport = wxNewId();
const long ZelvanorFrame::idMenuSaveSettings = wxNewId();
const long ZelvanorFrame::idMenuQuit = wxNewId();
const long ZelvanorFrame::idMenuAdd = wxNewId();
const long ZelvanorFrame::idMenuEdit = wxNewId();
const long ZelvanorFrame::idMenuRemove = wxNewId();
const long ZelvanorFrame::idMenuInsertCopy = wxNewId();
const long ZelvanorFrame::idMenuCopySettings = wxNewId();
const long ZelvanorFrame::idMenuSortAlphabetically = wxNewId();
const long ZelvanorFrame::idMenuSortByState = wxNewId();
const long ZelvanorFrame::idMenuSortByDomain = wxNewId();
// An identifier for the entry that opens a submenu, not for a command: OnMenuCommand has no row
// for it, nor for idMenuSelect, idMenuSetState or idPopupSetState.
const long ZelvanorFrame::idMenuSort = wxNewId();
const long ZelvanorFrame::idMenuMoveUp = wxNewId();
const long ZelvanorFrame::idMenuMoveDown = wxNewId();
const long ZelvanorFrame::idMenuReport = wxNewId();
const long ZelvanorFrame::idMenuSearch = wxNewId();
const long ZelvanorFrame::idMenuInfo = wxNewId();
const long ZelvanorFrame::idMenuItemContent = wxNewId();
const long ZelvanorFrame::idMenuCompare = wxNewId();
const long ZelvanorFrame::idMenuToolsAmount = wxNewId();
const long ZelvanorFrame::idMenuRunTools = wxNewId();
const long ZelvanorFrame::idMenuSelectAll = wxNewId();
const long ZelvanorFrame::idMenuSelectUpdated = wxNewId();
const long ZelvanorFrame::idMenuSelectBroken = wxNewId();
const long ZelvanorFrame::idMenuSelectDisabled = wxNewId();
const long ZelvanorFrame::idMenuSelect = wxNewId();
const long ZelvanorFrame::idMenuSetStateDefault = wxNewId();
const long ZelvanorFrame::idMenuSetStateUpdated = wxNewId();
const long ZelvanorFrame::idMenuSetStateBroken = wxNewId();
const long ZelvanorFrame::idMenuSetState = wxNewId();
const long ZelvanorFrame::idMenuCheckQueued = wxNewId();
const long ZelvanorFrame::idMenuCheckNow = wxNewId();
const long ZelvanorFrame::idMenuCheckAllQueued = wxNewId();
const long ZelvanorFrame::idMenuCheckAll = wxNewId();
const long ZelvanorFrame::idMenuPingQueued = wxNewId();
const long ZelvanorFrame::idMenuPingNow = wxNewId();
const long ZelvanorFrame::idMenuPingAllQueued = wxNewId();
const long ZelvanorFrame::idMenuStopAll = wxNewId();
const long ZelvanorFrame::idMenuStopEntirely = wxNewId();
const long ZelvanorFrame::idMenuOpenAllUpdated = wxNewId();
const long ZelvanorFrame::idMenuOpenAllBroken = wxNewId();
const long ZelvanorFrame::idMenuOpenAllRecent = wxNewId();
const long ZelvanorFrame::idMenuOpenAllSelected = wxNewId();
const long ZelvanorFrame::idMenuHideApplication = wxNewId();
const long ZelvanorFrame::idMenuShowLog = wxNewId();
const long ZelvanorFrame::idMenuShowHtmlContentLog = wxNewId();
const long ZelvanorFrame::idMenuShowHtmlPingLog = wxNewId();
const long ZelvanorFrame::idMenuCleanUp = wxNewId();
const long ZelvanorFrame::idMenuRegExTestbed = wxNewId();
const long ZelvanorFrame::idMenuConfiguration = wxNewId();
const long ZelvanorFrame::idMenuForums = wxNewId();
const long ZelvanorFrame::idMenuRequestFeature = wxNewId();
const long ZelvanorFrame::idMenuReportBug = wxNewId();
const long ZelvanorFrame::idMenuAbout = wxNewId();
const long ZelvanorFrame::idStatusBar = wxNewId();
// The tool bar and the popup menu have identifiers of their own, apart from the menu bar's, even
// where the action is the same: idMenuAdd, idToolAdd and idPopupAdd are three numbers that
// OnMenuCommand leads to the one handler OnAdd.
const long ZelvanorFrame::idToolAdd = wxNewId();
const long ZelvanorFrame::idToolEdit = wxNewId();
const long ZelvanorFrame::idToolRemove = wxNewId();
const long ZelvanorFrame::idToolInsertCopy = wxNewId();
const long ZelvanorFrame::idToolCheckNow = wxNewId();
const long ZelvanorFrame::idToolInfo = wxNewId();
const long ZelvanorFrame::idToolBar = wxNewId();
const long ZelvanorFrame::idPopupInfo = wxNewId();
const long ZelvanorFrame::idPopupCheckQueued = wxNewId();
const long ZelvanorFrame::idPopupCheckNow = wxNewId();
const long ZelvanorFrame::idPopupPingNow = wxNewId();
const long ZelvanorFrame::idPopupCompare = wxNewId();
const long ZelvanorFrame::idPopupToolsAmount = wxNewId();
const long ZelvanorFrame::idPopupRunTools = wxNewId();
const long ZelvanorFrame::idPopupItemContent = wxNewId();
const long ZelvanorFrame::idPopupSetStateDefault = wxNewId();
const long ZelvanorFrame::idPopupSetStateUpdated = wxNewId();
const long ZelvanorFrame::idPopupSetStateBroken = wxNewId();
const long ZelvanorFrame::idPopupSetState = wxNewId();
const long ZelvanorFrame::idPopupAdd = wxNewId();
const long ZelvanorFrame::idPopupEdit = wxNewId();
const long ZelvanorFrame::idPopupRemove = wxNewId();
const long ZelvanorFrame::idPopupInsertCopy = wxNewId();
const long ZelvanorFrame::idPopupCopySettings = wxNewId();
// These thirteen quick settings share the handler OnQuickConfiguration, so the identifier in the
// event is what tells one from another there.
const long ZelvanorFrame::idQuickEnableContentCheck = wxNewId();
const long ZelvanorFrame::idQuickEnableHeaderDate = wxNewId();
const long ZelvanorFrame::idQuickEnableHeaderSize = wxNewId();
const long ZelvanorFrame::idQuickEnablePing = wxNewId();
const long ZelvanorFrame::idQuickEnableCookies = wxNewId();
const long ZelvanorFrame::idQuickEnableStripWhitespace = wxNewId();
const long ZelvanorFrame::idQuickEnableIgnores = wxNewId();
const long ZelvanorFrame::idQuickEnableCommand = wxNewId();
const long ZelvanorFrame::idQuickDisableCommand = wxNewId();
const long ZelvanorFrame::idQuickEnableSound = wxNewId();
const long ZelvanorFrame::idQuickDisableSound = wxNewId();
const long ZelvanorFrame::idQuickEnableItem = wxNewId();
const long ZelvanorFrame::idQuickDisableItem = wxNewId();
const long ZelvanorFrame::idPopupQuickConfiguration = wxNewId();
const long ZelvanorFrame::idPopupSelectionCount = wxNewId();
// The three timers have the same owner, this window. Their identifiers are what lets BindEvents
// lead each one's ticks to its own handler.
const long ZelvanorFrame::idKillFileTimer = wxNewId();
const long ZelvanorFrame::idAutoSaveTimer = wxNewId();
const long ZelvanorFrame::idPromptSaveTimer = wxNewId();

namespace
{
using CommandHandler = void (ZelvanorFrame::*)(wxCommandEvent&);
using CommandRow = std::pair<long, CommandHandler>;

// Sorted for a binary search by identifier; made on first use, once the
// identifiers are taken.
std::vector<CommandRow> SortedById(std::initializer_list<CommandRow> rows)
{
    // The elements of an initializer list are const and cannot be sorted in place, hence the copy.
    std::vector<CommandRow> sorted(rows);
    // The order looks at the identifier alone, since pointers to member functions have no
    // less-than. Rows with equal identifiers would end up in no fixed order and the lookup would
    // take just the first of them, so an identifier belongs in one row.
    std::sort(sorted.begin(), sorted.end(),
              [](const CommandRow& a, const CommandRow& b) { return a.first < b.first; });
    return sorted;
}

// The same preparation for plain identifiers, used by OnStateRequest. A number listed twice does
// no harm here, as the search answers just whether it is present.
std::vector<long> SortedIds(std::initializer_list<long> ids)
{
    std::vector<long> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// A row of the table in BindProgramEvents. The tag's template argument lets the compiler check
// that the handler takes the event class that the type is sent with; an event of another class
// does not fit into this table.
struct ProgramEvent
{
    // A reference, not a copy: the tag has to live as long as the static table that refers to it.
    const wxEventTypeTag<wxCommandEvent>& type;
    CommandHandler handler;
};
} // namespace

// The steps build on one another: the native window, its controls and bars, the handlers, the
// command line's paths in the settings, the services that read those settings, the final list
// control, the tray, and at the end the list file. Moving a step up may let it meet a member that
// is not set yet.
ZelvanorFrame::ZelvanorFrame(CmdLineOptions options)
    : m_CommandLine(options.command_line), m_Translate(options.translate)
{
    // The initialiser list names no base constructor, so the native window comes into being here.
    // It must exist before a control can take it as parent.
    Create(nullptr, wxID_ANY, _("Zelvanor"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
    // An orderly end must know the modal windows open when it comes.
    ModalWindows::Track();
    // One state pass after every wake-up of the event loop: the window's
    // own request comes with one per tool, and the menus ask when opened.
    IdleUpdates::Mark(*this);

    // Two nested sizers: the outer one is given to the window, the inner one holds the list.
    // SetSizer and Add hand over ownership, so neither sizer is deleted by hand. m_ListSizer is
    // kept because SetupListControl may later exchange the list inside it.
    m_MainSizer = new wxBoxSizer(wxHORIZONTAL);
    m_ListSizer = new wxBoxSizer(wxVERTICAL);
    // The list starts in report style whatever the settings say; SetupListControl replaces it if
    // the other style is chosen. wxWANTS_CHARS lets it receive keys such as Tab and Enter, which
    // the toolkit would otherwise use for moving between controls.
    m_ListCtrl = new wxListCtrl(this, ID_LST_ITEMS, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_HRULES | wxWANTS_CHARS,
                                wxDefaultValidator, "ID_LST_ITEMS");
    m_ListSizer->Add(m_ListCtrl, 1, wxEXPAND, 0);
    m_MainSizer->Add(m_ListSizer, 1, wxEXPAND, 0);
    SetSizer(m_MainSizer);

    // The bars come before SetSizeHints, which fits the window round its contents, and the status
    // bar before SetupListControl, which hands it to m_PaintHold.
    BuildMenuBar();
    BuildStatusBar();
    BuildToolBar();
    BuildPopupMenu();

    // The timers get their owner and start before BindEvents has bound their handlers. That loses
    // no tick, because timer events are delivered by the event loop and none runs between here and
    // BindEvents.
    m_KillFileTimer.SetOwner(this, idKillFileTimer);
    // KillFileIntervalMs is given 60000 ms, one minute, and what it returns is the interval used.
    m_KillFileTimer.Start(HeadlessDesktop::KillFileIntervalMs(60000), wxTIMER_CONTINUOUS);
    m_AutoSaveTimer.SetOwner(this, idAutoSaveTimer);
    // Ticks every 30 seconds until it is stopped, that is 120 times an hour.
    m_AutoSaveTimer.Start(30000, wxTIMER_CONTINUOUS);
    // This timer just gets its owner and identifier; unlike the two above it is not started here.
    m_PromptSaveTimer.SetOwner(this, idPromptSaveTimer);

    // Nothing erases the window's background itself: the theme draws it
    // directly, without a device context made for each repaint (the list's
    // redrawing during a batch repaints the window behind it too).
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);

    // Makes the sizer's minimum the window's smallest size and fits the window to it. Centring
    // comes after, as it needs the resulting size.
    m_MainSizer->SetSizeHints(this);
    Center(wxBOTH);

    BindEvents();
    InstallStateReport();
    SetIcon(ZelvanorIcon());

    // Must come before CreateServices: ApplyCurlOptions runs in there and reads the settings, so
    // what the command line puts into them has to be in place by then.
    ApplyCommandLinePaths(options);
    CreateServices();
    // May replace m_ListCtrl and destroy the control made above, so a pointer to the list that was
    // taken before this call must not be used after it.
    SetupListControl();

    AppConfigManager* settings = AppConfigManager::Instance();
    SetStayOnTop(this, settings->GetMainStayOnTop());
    // Watched before the first look, so that a tray that comes meanwhile
    // is not missed. A tray that comes at the log-in after the program is
    // used all the same.
    m_TrayWatch = std::make_unique<TrayWatch>(
        [this]
        {
            // Handled outside the toolkit's event filter.
            CallAfter(&ZelvanorFrame::FollowTray);
        });
    if (settings->GetShowTaskbarIcon())
        ShowTaskBarIcon(true);

    // Runs last, when the services, the final list and the tray watch are in place. A file named
    // on the command line wins over the last one used; if both are empty, Init gets an empty name.
    Init(!options.cfgfile.empty() ? options.cfgfile : settings->GetLastConfigFile());
}

void ZelvanorFrame::BindEvents()
{
    // List events are passed up to the parent, so they can be bound here by identifier instead of
    // on the control. That keeps these three bindings working when SetupListControl puts another
    // list in place, provided that it is made with ID_LST_ITEMS too.
    Bind(wxEVT_LIST_BEGIN_DRAG, &ZelvanorFrame::OnListBeginDrag, this, ID_LST_ITEMS);
    Bind(wxEVT_LIST_ITEM_SELECTED, &ZelvanorFrame::OnListItemSelected, this, ID_LST_ITEMS);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ZelvanorFrame::OnListItemActivated, this, ID_LST_ITEMS);
    // Every event that reaches the window runs through its handlers one by
    // one: the commands and the state requests take one handler each.
    Bind(wxEVT_MENU, &ZelvanorFrame::OnMenuCommand, this);

    Bind(wxEVT_TIMER, &ZelvanorFrame::OnKillFileTimer, this, idKillFileTimer);
    Bind(wxEVT_TIMER, &ZelvanorFrame::OnAutoSaveTimer, this, idAutoSaveTimer);
    Bind(wxEVT_TIMER, &ZelvanorFrame::OnPromptSaveTimer, this, idPromptSaveTimer);
    Bind(wxEVT_CLOSE_WINDOW, &ZelvanorFrame::OnClose, this);
    Bind(wxEVT_ICONIZE, &ZelvanorFrame::OnIconize, this);

    // Bound without an identifier, so the requests that come up from the menus and tools all pass
    // through OnStateRequest, which picks out those it wants.
    Bind(wxEVT_UPDATE_UI, &ZelvanorFrame::OnStateRequest, this);

    BindProgramEvents(true);
}

// The single entry for menu, popup and tool bar commands; the toolkit sends a tool's click as
// wxEVT_MENU too. The identifier is looked up first in the fixed table, then among the user's
// tools in m_Tools, and a command found in neither is skipped.
void ZelvanorFrame::OnMenuCommand(wxCommandEvent& event)
{
    // Built at the first command and kept, which is sound because the identifiers are constants. A
    // new entry needs its row here, in whatever place, or its command falls through to Skip. Where
    // several rows name one handler, as with OnSetState, OnHelpLink and OnQuickConfiguration, the
    // event is handed on so that the handler can read the identifier.
    static const std::vector<CommandRow> commands = SortedById({
        {idMenuLoad, &ZelvanorFrame::OnLoad},
        {idMenuSave, &ZelvanorFrame::OnSave},
        {idMenuSaveAs, &ZelvanorFrame::OnSaveAs},
        {idMenuImport, &ZelvanorFrame::OnImport},
        {idMenuExport, &ZelvanorFrame::OnExport},
        {idMenuSaveSettings, &ZelvanorFrame::OnSaveSettings},
        {idMenuQuit, &ZelvanorFrame::OnQuit},
        {idMenuAdd, &ZelvanorFrame::OnAdd},
        {idToolAdd, &ZelvanorFrame::OnAdd},
        {idPopupAdd, &ZelvanorFrame::OnAdd},
        {idMenuEdit, &ZelvanorFrame::OnEdit},
        {idToolEdit, &ZelvanorFrame::OnEdit},
        {idPopupEdit, &ZelvanorFrame::OnEdit},
        {idMenuRemove, &ZelvanorFrame::OnRemove},
        {idToolRemove, &ZelvanorFrame::OnRemove},
        {idPopupRemove, &ZelvanorFrame::OnRemove},
        {idMenuInsertCopy, &ZelvanorFrame::OnInsertCopy},
        {idToolInsertCopy, &ZelvanorFrame::OnInsertCopy},
        {idPopupInsertCopy, &ZelvanorFrame::OnInsertCopy},
        {idMenuCopySettings, &ZelvanorFrame::OnCopySettings},
        {idPopupCopySettings, &ZelvanorFrame::OnCopySettings},
        {idMenuSortAlphabetically, &ZelvanorFrame::OnSortAlphabetically},
        {idMenuSortByState, &ZelvanorFrame::OnSortByState},
        {idMenuSortByDomain, &ZelvanorFrame::OnSortByDomain},
        {idMenuMoveUp, &ZelvanorFrame::OnMoveUp},
        {idMenuMoveDown, &ZelvanorFrame::OnMoveDown},
        {idMenuReport, &ZelvanorFrame::OnReport},
        {idMenuSearch, &ZelvanorFrame::OnSearch},
        {idMenuInfo, &ZelvanorFrame::OnInfo},
        {idToolInfo, &ZelvanorFrame::OnInfo},
        {idPopupInfo, &ZelvanorFrame::OnInfo},
        {idMenuItemContent, &ZelvanorFrame::OnItemContent},
        {idPopupItemContent, &ZelvanorFrame::OnItemContent},
        {idMenuCompare, &ZelvanorFrame::OnCompare},
        {idPopupCompare, &ZelvanorFrame::OnCompare},
        {idMenuSelectAll, &ZelvanorFrame::OnSelectAll},
        {idMenuSelectUpdated, &ZelvanorFrame::OnSelectUpdated},
        {idMenuSelectBroken, &ZelvanorFrame::OnSelectBroken},
        {idMenuSelectDisabled, &ZelvanorFrame::OnSelectDisabled},
        {idMenuSetStateDefault, &ZelvanorFrame::OnSetState},
        {idMenuSetStateUpdated, &ZelvanorFrame::OnSetState},
        {idMenuSetStateBroken, &ZelvanorFrame::OnSetState},
        {idPopupSetStateDefault, &ZelvanorFrame::OnSetState},
        {idPopupSetStateUpdated, &ZelvanorFrame::OnSetState},
        {idPopupSetStateBroken, &ZelvanorFrame::OnSetState},
        {idMenuCheckQueued, &ZelvanorFrame::OnCheckQueued},
        {idPopupCheckQueued, &ZelvanorFrame::OnCheckQueued},
        {idMenuCheckNow, &ZelvanorFrame::OnCheckNow},
        {idToolCheckNow, &ZelvanorFrame::OnCheckNow},
        {idPopupCheckNow, &ZelvanorFrame::OnCheckNow},
        {idMenuCheckAllQueued, &ZelvanorFrame::OnCheckAllQueued},
        {idMenuCheckAll, &ZelvanorFrame::OnCheckAll},
        {idMenuPingQueued, &ZelvanorFrame::OnPingQueued},
        {idMenuPingAllQueued, &ZelvanorFrame::OnPingAllQueued},
        {idMenuStopAll, &ZelvanorFrame::OnStopAll},
        {idMenuStopEntirely, &ZelvanorFrame::OnStopEntirely},
        {idMenuPingNow, &ZelvanorFrame::OnPingNow},
        {idPopupPingNow, &ZelvanorFrame::OnPingNow},
        {idMenuOpenAllUpdated, &ZelvanorFrame::OnOpenAllUpdated},
        {idMenuOpenAllBroken, &ZelvanorFrame::OnOpenAllBroken},
        {idMenuOpenAllRecent, &ZelvanorFrame::OnOpenAllRecent},
        {idMenuOpenAllSelected, &ZelvanorFrame::OnOpenAllSelected},
        {idMenuHideApplication, &ZelvanorFrame::OnHideApplication},
        {idMenuShowLog, &ZelvanorFrame::OnShowLog},
        {idMenuRegExTestbed, &ZelvanorFrame::OnRegExTestbed},
        {idMenuShowHtmlContentLog, &ZelvanorFrame::OnShowHtmlContentLog},
        {idMenuShowHtmlPingLog, &ZelvanorFrame::OnShowHtmlPingLog},
        {idMenuCleanUp, &ZelvanorFrame::OnCleanUp},
        {idMenuConfiguration, &ZelvanorFrame::OnConfiguration},
        {idMenuForums, &ZelvanorFrame::OnHelpLink},
        {idMenuRequestFeature, &ZelvanorFrame::OnHelpLink},
        {idMenuReportBug, &ZelvanorFrame::OnHelpLink},
        {idMenuAbout, &ZelvanorFrame::OnAbout},
        {idQuickEnableContentCheck, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableHeaderDate, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableHeaderSize, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnablePing, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableCookies, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableStripWhitespace, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableIgnores, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableCommand, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickDisableCommand, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableSound, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickDisableSound, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickEnableItem, &ZelvanorFrame::OnQuickConfiguration},
        {idQuickDisableItem, &ZelvanorFrame::OnQuickConfiguration},
    });
    const long id = event.GetId();
    // lower_bound gives the first row whose identifier is not below the one sought, not
    // necessarily a match. With rows 100, 102 and 104, the key 103 yields row 104 and the key 105
    // yields the end.
    const auto found = std::lower_bound(commands.begin(), commands.end(), id,
                                        [](const CommandRow& row, long key) { return row.first < key; });
    // The end is tested before the row is read, and the row's identifier is compared because a
    // miss lands on a neighbour. The tools are searched afresh for each command that has no row,
    // so a change to m_Tools takes effect at once. Without Skip the toolkit would take an unknown
    // command as handled and look no further.
    if (found != commands.end() && found->first == id)
        (this->*found->second)(event);
    else if (std::any_of(m_Tools.begin(), m_Tools.end(),
                         [id](const ToolMenuEntry& tool) { return tool.menu_id == id; }))
        OnRunTool(event);
    else
        event.Skip(); // another handler's, or none
}

// Lets one listed entry stand for the state of a whole menu, so that OnUpdateUI need not run for
// requests that bring nothing new. idToolEdit is listed and runs it; idToolAdd and idMenuSave are
// not, and their requests are skipped.
void ZelvanorFrame::OnStateRequest(wxUpdateUIEvent& event)
{
    // The entries and tools whose request runs the menu state pass: each
    // menu that opens asks for one of them, the tool bar at idle time.
    static const std::vector<long> ids =
        SortedIds({idMenuEdit,          idMenuRemove,         idMenuSortAlphabetically,
                   idMenuSortByState,   idMenuReport,         idMenuSearch,
                   idMenuInfo,          idMenuCompare,        idMenuItemContent,
                   idMenuSelectAll,     idMenuCheckQueued,    idMenuCheckNow,
                   idMenuCheckAll,      idMenuCheckAllQueued, idMenuStopAll,
                   idMenuStopEntirely,  idMenuPingNow,        idMenuOpenAllUpdated,
                   idMenuOpenAllBroken, idMenuOpenAllRecent,  idMenuOpenAllSelected,
                   idToolEdit,          idToolRemove,         idToolInfo});
    // The binary search needs a sorted range. SortedIds provides it, so the order in the list
    // above is free.
    if (std::binary_search(ids.begin(), ids.end(), static_cast<long>(event.GetId())))
        OnUpdateUI(event);
    else
        event.Skip();
}

// Connects or disconnects the events that the program's own parts send. Both directions read the
// same table, so that what was bound can be unbound completely. Calls should alternate: a second
// call with true would add second entries, and one call with false would take away just one of the
// two.
void ZelvanorFrame::BindProgramEvents(bool bind)
{
    // A new program event needs one row here and nothing more; binding and unbinding both follow
    // from it.
    static const ProgramEvent events[] = {
        {zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND, &ZelvanorFrame::OnTaskBarTipManagerCommand},
        {zvnEVT_DOWNLOAD_CONTENT, &ZelvanorFrame::OnDownloadContent},
        {zvnEVT_DOWNLOAD_PROGRESS, &ZelvanorFrame::OnDownloadProgress},
        {zvnEVT_DOWNLOAD_DEBUG, &ZelvanorFrame::OnDownloadDebug},
        {zvnEVT_DOWNLOAD_CONV, &ZelvanorFrame::OnDownloadConv},
        {zvnEVT_DOWNLOAD_STATS, &ZelvanorFrame::OnDownloadStats},
        {zvnEVT_DOWNLOAD_HEADER, &ZelvanorFrame::OnDownloadHeader},
        {zvnEVT_DOWNLOAD_COOKIES, &ZelvanorFrame::OnDownloadCookies},
        {zvnEVT_DOWNLOAD_COMPLETED, &ZelvanorFrame::OnDownloadCompleted},
        {zvnEVT_DOWNLOAD_WARNING, &ZelvanorFrame::OnDownloadWarning},
        {zvnEVT_DOWNLOAD_ERROR, &ZelvanorFrame::OnDownloadError},
        {zvnEVT_DOWNLOAD_THREAD_STATE, &ZelvanorFrame::OnDownloadThreadState},
        {zvnEVT_PING_SUCCESS, &ZelvanorFrame::OnPingSuccess},
        {zvnEVT_PING_WARNING, &ZelvanorFrame::OnPingWarning},
        {zvnEVT_PING_ERROR, &ZelvanorFrame::OnPingError},
        {zvnEVT_PING_THREAD_STATE, &ZelvanorFrame::OnPingThreadState},
        {zvnEVT_FILE_IO_ERROR, &ZelvanorFrame::OnFileIOError},
        {zvnEVT_UPDATES, &ZelvanorFrame::OnUpdates},
        {zvnEVT_EMPTY_HEADER_DATE, &ZelvanorFrame::OnEmptyHeaderDate},
        {zvnEVT_EMPTY_HEADER_SIZE, &ZelvanorFrame::OnEmptyHeaderSize},
        {zvnEVT_EMPTY_CONTENT, &ZelvanorFrame::OnEmptyContent},
        {zvnEVT_CRC_INVALID, &ZelvanorFrame::OnCrcInvalid},
        {zvnEVT_INTERPRETER_ERROR, &ZelvanorFrame::OnInterpreterError},
        {zvnEVT_CONTENT_SIZE, &ZelvanorFrame::OnContentSize},
        {zvnEVT_STATE_CHANGED, &ZelvanorFrame::OnStateChanged},
        {zvnEVT_SIZE_CHANGED, &ZelvanorFrame::OnSizeChanged},
        {zvnEVT_JOB_STARTED, &ZelvanorFrame::OnJobStarted},
        {zvnEVT_JOB_REPORT, &ZelvanorFrame::OnJobReport},
        {zvnEVT_JOBS_DONE, &ZelvanorFrame::OnJobsDone},
    };
    for (const ProgramEvent& event : events)
    {
        // Unbind finds an entry by the same type, method and object that Bind was given, so the
        // two calls must keep matching arguments.
        if (bind)
            Bind(event.type, event.handler, this);
        else
            Unbind(event.type, event.handler, this);
    }
}

// An empty option means that it was not given and leaves the setting as it is, so the command line
// can replace a path but not blank one. The list file is not treated here: the constructor passes
// cfgfile to Init.
void ZelvanorFrame::ApplyCommandLinePaths(const CmdLineOptions& options)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    if (!options.tempdir.empty())
        settings->SetTempDir(options.tempdir, false);
    if (!options.logfile.empty())
    {
        // Unlike the other paths, naming a log file also switches logging to it on, and its
        // portable flag is set through a call of its own.
        settings->SetLogFileEnabledAndPath(true, options.logfile);
        settings->SetLogFilePortable(false);
    }
    if (!options.statedb.empty())
        settings->SetLogStateDBPath(options.statedb, false);
    if (!options.contenthtml.empty())
        settings->SetHTMLContentLogPath(options.contenthtml, false);
    if (!options.pinghtml.empty())
        settings->SetHTMLPingLogPath(options.pinghtml, false);
    if (!options.menuaccel.empty())
        settings->SetAccelFilePath(options.menuaccel, false);
    // This just stores the path in the settings; the curl manager is told nothing here. It gets
    // its options from ApplyCurlOptions, which CreateServices runs afterwards.
    if (!options.cainfo.empty())
        settings->SetCurlCAInfoPath(options.cainfo, false);
}

// Many of these calls drop the pointer they get: what counts is that the services are reached
// here, in this order, and not at some chance first use later. A service that relies on another
// has to stand below it.
void ZelvanorFrame::CreateServices()
{
    // The log window belongs to this window, as the other tool windows do:
    // a modal dialog of this window stays in front of it.
    LogManager::Instance()->SetLogDlgOwner(this);
    ThreadManager::Instance();
    ConfigManager::Instance();
    CurlManager::Instance();
    // Stands right after the curl manager, so that its options are set before the services below
    // are reached.
    ApplyCurlOptions();
    GuidGen::Instance();
    LocaleManager::Instance();
    MenuAccelManager::Instance();
    MonitoringManager::Instance();
    StateDB::Instance();
    StateLogger::Instance();
    TaskBarTipManager* tips = TaskBarTipManager::Instance();
    // This window is both the parent and the receiver of the events. BindEvents has run by now, so
    // OnTaskBarTipManagerCommand is already bound when the first one comes.
    tips->SetParentWindow(this);
    tips->SetEventSink(this);
}

// Settles which list control the window keeps, then connects it. The exchange has to come first,
// since handlers, drop target and images set on the old control would be lost with it.
void ZelvanorFrame::SetupListControl()
{
    long listType = 0;
    // The list is exchanged only when the setting could be read and is 1. A failed read or another
    // value, such as 0, keeps the report list from the constructor.
    if (AppConfigManager::Instance()->GetListType(listType) && listType == 1)
    {
        wxListCtrl* old = m_ListCtrl;
        // The same identifier as the old list's, because the constructor's list bindings go by it.
        m_ListCtrl = new wxListCtrl(this, ID_LST_ITEMS, wxDefaultPosition, wxDefaultSize,
                                    wxLC_LIST | wxLC_NO_HEADER | wxLC_HRULES | wxWANTS_CHARS,
                                    wxDefaultValidator, "ID_LST_ITEMS");
        // The hold must let go of the old list before that is destroyed; it gets its windows again
        // at the end of this method.
        m_PaintHold.SetWindows({});
        // Replace exchanges the window within the sizer and keeps the place's proportion and
        // flags. It does not delete the old control, so Destroy follows, once the sizer no longer
        // refers to it.
        m_ListSizer->Replace(old, m_ListCtrl);
        old->Destroy();
        m_ListSizer->Layout();
        // Keeps the column from being inserted below: columns belong to the report style alone.
        m_ReportView = false;
    }
    // As the window's: the theme's background without an erasing context.
    m_ListCtrl->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    m_ListCtrl->Bind(wxEVT_CONTEXT_MENU, &ZelvanorFrame::OnListContextMenu, this);
    // Key, focus and mouse events are not passed up to the parent as list events are, so these
    // handlers have to sit on the control itself.
    m_ListCtrl->Bind(wxEVT_KEY_DOWN, &ZelvanorFrame::OnListKeyDown, this);
    m_ListCtrl->Bind(wxEVT_CHAR, &ZelvanorFrame::OnListChar, this);
    m_ListCtrl->Bind(wxEVT_SET_FOCUS, &ZelvanorFrame::OnListSetFocus, this);
    m_ListCtrl->Bind(wxEVT_LEFT_DOWN, &ZelvanorFrame::OnListLeftDown, this);
    m_ListCtrl->Bind(wxEVT_RIGHT_DOWN, &ZelvanorFrame::OnListRightDown, this);
    m_ListCtrl->Bind(wxEVT_MOUSEWHEEL, &ZelvanorFrame::OnListWheel, this);
    // The rows are drawn in an inner window of the list, which takes the
    // pointer's own events.
    std::vector<wxWindow*> pointed{m_ListCtrl};
    // If the control has no inner windows, the list alone is bound in the loop below.
    for (wxWindow* inner : m_ListCtrl->GetChildren())
        pointed.push_back(inner);
    for (wxWindow* window : pointed)
    {
        // One handler serves moving, entering and leaving. The position in such an event counts
        // from the corner of the window that received it, so for an inner window it is not yet a
        // position in the list.
        window->Bind(wxEVT_MOTION, &ZelvanorFrame::OnListPointer, this);
        window->Bind(wxEVT_ENTER_WINDOW, &ZelvanorFrame::OnListPointer, this);
        window->Bind(wxEVT_LEAVE_WINDOW, &ZelvanorFrame::OnListPointer, this);
        // Told only for a person's use of the scroll bar, not for the
        // list's own scrolling.
        for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                 wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                 wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
            window->Bind(type, &ZelvanorFrame::OnListScroll, this);
    }
    m_ListCtrl->Bind(wxEVT_SIZE, &ZelvanorFrame::OnListSize, this);
    // Owned and deleted by the list control.
    m_ListCtrl->SetDropTarget(new DnDGUID(
        m_ListCtrl, [this](long row, wxString& guid) { return GetSelectedGuid(guid, row); },
        [this] { return m_DraggedGuid; }));
    m_ListCtrl->SetImageList(CreateStateImageList(), wxIMAGE_LIST_SMALL); // shared, not handed over
    // A report list shows its rows in columns, so it needs this one before items can appear. The
    // title stays unseen, as the list was made with wxLC_NO_HEADER.
    if (m_ReportView)
        m_ListCtrl->InsertColumn(0, "Item", wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
    // Set only now that the list is final. An exchange of either window later on would need this
    // call again.
    m_PaintHold.SetWindows({m_ListCtrl, m_StatusBar});
    m_PaintHold.SetOnRelease([this] { ShowHeldVisibleRow(); });
}

// Carries the curl options from the settings to the curl manager. It works on a copy and replaces
// the manager's settings as a whole, so it has to run again after a change in the settings for the
// change to reach the manager.
void ZelvanorFrame::ApplyCurlOptions()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    CurlManager* curl = CurlManager::Instance();
    CurlSettings options = ReadCurlSettings(*settings);
    // Texts typed into the settings dialog go without trailing blanks.
    options.user_agent.Trim(true);
    // Trim(true) cuts blanks at the right end alone: "cert.pem  " becomes "cert.pem", while a
    // leading blank stays. The stored setting keeps its text, since just the local copy is
    // changed.
    options.ca_info.Trim(true);
    options.dns_servers.Trim(true);
    curl->SetSettings(options);
    // The one value that goes the other way: the manager's default CA path is noted in the
    // settings.
    settings->SetCurlCAInfoCache(curl->GetDefaultCAInfo());
}

void ZelvanorFrame::ShowToolBar(bool show)
{
    // Without a tool bar nothing happens at all: the stored choice is left alone too.
    if (m_ToolBar == nullptr)
        return;
    m_ToolBar->Show(show);
    // Hiding or showing the bar changes the room left for the list, so the window is laid out
    // again and sent a size event, which makes the frame work out its client area anew.
    Layout();
    SendSizeEvent();
    // Records what was asked for, so that the settings agree with what is on the screen.
    AppConfigManager::Instance()->SetShowToolBar(show);
}
