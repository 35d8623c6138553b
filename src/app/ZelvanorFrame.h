// The main window: the item list, menus, toolbar, pop-up menu and status bar,
// the kill-file and auto-save timers, its own check-now and ping-now threads,
// the handlers of every engine event, and the program's orderly shut-down.
// Bodies by concern: ZelvanorFrame.cpp (construction and bindings),
// ZelvanorFrameMenus.cpp (menu, toolbar and pop-up tables),
// ZelvanorFrameInit.cpp (initialisation and configuration load),
// ZelvanorFrameClose.cpp (closing, hiding, shut-down), ZelvanorFrameList.cpp
// (list view), ZelvanorFrameEngine.cpp (engine results),
// ZelvanorFrameTray.cpp (notifications and tray), ZelvanorFrameCheckNow.cpp
// (check now, ping now), ZelvanorFrameFile.cpp (item list file commands),
// ZelvanorFrameItems.cpp (item commands), ZelvanorFrameToolWindows.cpp (tool
// windows and item dialogs), ZelvanorFrameSelection.cpp (selection, context
// menu, keys, sorting, moving, dragging), ZelvanorFrameBrowser.cpp (opening
// items in the browser), ZelvanorFrameQueue.cpp (queued checks, stop
// commands), ZelvanorFrameMenuState.cpp (menu state, tools submenu),
// ZelvanorFrameSettings.cpp (settings and periphery).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "CmdLineOptions.h"
#include "FramedWindow.h"
#include "PaintHold.h"
#include "StringHash.h"
#include "TrayWatch.h"
#include "UpdateActionGate.h"
#include "WorkerThread.h"

class wxBoxSizer;
class wxCloseEvent;
class wxCommandEvent;
class wxContextMenuEvent;
class wxFocusEvent;
class wxIconizeEvent;
class wxImageList;
class wxKeyEvent;
class wxListCtrl;
class wxListEvent;
class wxMouseEvent;
class wxStatusBar;
class wxToolBar;
class wxToolBarToolBase;
class wxConfigBase;
class wxUpdateUIEvent;
class DownloadThread;
class ItemContentDlg;
class ItemsReportDlg;
class PingThread;
class RegExTestbedDlg;
class TaskBarIcon;
struct FileChooserResult;

// One tool of the registry as built into the "Run tools..." submenus.
struct ToolMenuEntry
{
    wxString command_line;
    wxString id_text;
    long menu_id = 0;
};

class ZelvanorFrame : public wxFrame
{
public:
    explicit ZelvanorFrame(CmdLineOptions options);
    ~ZelvanorFrame() override;

    // Start-up (ZelvanorFrameInit.cpp).
    void Init(const wxString& itemListFile);
    void LoadConfig(const wxString& itemListFile);
    void ApplyCurlOptions();
    void ShowToolBar(bool show);

    // Closing and shut-down (ZelvanorFrameClose.cpp).
    void SetCloseReason(int code);
    int GetCloseReason() const { return m_CloseReason; }
    // The desktop session's end that a query (reason 0 or 2) announced was
    // called off: the window is as it was before the query (a close by the
    // person hides it into the tray again, asks about a list that cannot be
    // saved). Nothing once the end is under way. calledOff: said so;
    // else the session manager went away before it ended the session.
    void CancelSessionEnd(bool calledOff = true);
    bool IsSessionEnding() const;
    // Whether the desktop's log-out or shut-down asked, and neither went on
    // to the end nor was called off yet.
    bool IsSessionEndQueried() const { return m_CloseReason == 0 || m_CloseReason == 2; }
    void Quit();
    // The orderly end for the close reason set: open modal windows are ended
    // first (their handlers return), then the window closes.
    void CloseInOrder(bool force);
    void ToggleShow();
    // Hide/Show application's text changes; its key stays the one the entry
    // has (the user's own from the accelerator file included).
    void RelabelHideApplication(const wxString& label);
    // Whether the desktop offers a tray and the window's icon is in it.
    bool IsTrayUsable() const;
    // Hides the window into the tray, its place and size kept as they were
    // on the screen: a hidden window loses the window manager's frame, and
    // its size then leaves the frame out (also for a while once shown again).
    void HideToTray();
    // Takes the place and size the window last had on the screen, framed,
    // as the layout to store. None before the window was first shown framed
    // and put at its stored layout: a window started minimised, or one the
    // window manager frames late, has a place and size of the toolkit's or
    // the window manager's own until then.
    void KeepLayoutFromScreen();
    // The same from what the window was last seen to have, without a look
    // at the display (which may be gone).
    void KeepLastLayout();
    // The desktop session's end asked (a log-out's save): the layout kept is
    // the one on the screen now, until the end or until the end is called
    // off. The session ends the window manager with the program, and the
    // window it lets go shows without its frame.
    void KeepLayoutForSessionEnd();

    // List view (ZelvanorFrameList.cpp).
    wxImageList* CreateStateImageList();
    void ApplyColours();
    // Rebuilds the rows; the number of updated items.
    long RefreshList();
    // Row i shows item i of the list and knows its GUID; a GUID finds its
    // row through a map, not by walking the rows. An update scrolls the list
    // to the row when "/Misc/ItemFocus" asks for it, and leaves the focus
    // and the selection as the person left them.
    void UpdateRow(long row, const wxString& guid);
    bool UpdateRowByGuid(const wxString& guid);
    bool FindRowByGuid(const wxString& guid, long& row);
    bool GetGuidByRow(long row, wxString& guid);
    // The GUID of the row a command of one item takes (GetCommandRow) when
    // row is -1.
    bool GetSelectedGuid(wxString& guid, long row = -1);
    // The row a command of one item takes: the selected row, when one is;
    // else the focused row (with several selected the one clicked last, or
    // one a CTRL+click just deselected); -1 for none.
    long GetCommandRow() const;
    void SelectRow(long row, bool select, bool force);
    void SelectByGuid(const wxString& guid, bool force);
    // State 0 neutral, 1 updated, 2 broken.
    void SetItemState(const wxString& guid, int state, bool updateRow);

    // Item list file (ZelvanorFrameFile.cpp).
    void SaveConfig(bool showSuccess, const wxString& path);
    // Off while the list file given at start-up exists but could not be
    // read, until the list is saved under a name or another list is loaded.
    bool IsSavingBlocked() const { return !m_BlockedListFile.empty(); }
    // Saves the list before the user's quit. When that fails, asks: save it
    // under another name, quit without saving, or cancel; false to cancel.
    bool SaveListBeforeQuit();
    // Saves the settings file now; when that fails, tells the user in a box
    // what is lost (at the user's quit: also the item list file to load
    // at the next start).
    void SaveSettingsOrTell(bool quitting);

    // Notifications and tray (ZelvanorFrameTray.cpp).
    void ShowStatus(const wxString& text, int kind, const wxString& guid = wxEmptyString);
    void UpdateTaskBarIcon(long updated);
    void ShowTaskBarIcon(bool show);
    // The desktop's tray came or went (and once the settings say whether the
    // icon is wanted): the icon is put in a tray that is there, and
    // "Hide application" and its key work while a tray holds the icon.
    void FollowTray();
    void DoTaskBarCommand(int code, int minutes);

    // The list's pop-up menu.
    wxMenu* GetPopupMenu() { return &m_PopupMenu; }

    // The time the list's rest and the drawing's quiet time after a
    // person's input are measured by; empty: the steady clock.
    void SetClock(PaintHold::Clock clock);

    // Timer handlers: plain members, so that tests call them directly.
    void OnKillFileTimer(wxTimerEvent& event);
    void OnAutoSaveTimer(wxTimerEvent& event);
    void OnPromptSaveTimer(wxTimerEvent& event);

    // A change the user made to the item list: written to the list file by
    // OnPromptSaveTimer within kPromptSaveMs, one save for a burst of changes,
    // so that a crash cannot take it. The engine's results wait for the
    // auto-save.
    void ListChangedByUser();
    bool IsPromptSavePending() const { return m_PromptSavePending; }
    static constexpr int kPromptSaveMs = 2000;

    // Identifiers, taken at program start in this order.
    static const long ID_LST_ITEMS;
    // File menu
    static const long idMenuLoad, idMenuSave, idMenuSaveAs, idMenuImport, idMenuExport, idMenuSaveSettings,
        idMenuQuit;
    // Items menu with its submenus (a submenu's identifier follows its entries)
    static const long idMenuAdd, idMenuEdit, idMenuRemove, idMenuInsertCopy, idMenuCopySettings,
        idMenuSortAlphabetically, idMenuSortByState, idMenuSortByDomain, idMenuSort, idMenuMoveUp,
        idMenuMoveDown, idMenuReport, idMenuSearch, idMenuInfo, idMenuItemContent, idMenuCompare,
        idMenuToolsAmount, idMenuRunTools, idMenuSelectAll, idMenuSelectUpdated, idMenuSelectBroken,
        idMenuSelectDisabled, idMenuSelect, idMenuSetStateDefault, idMenuSetStateUpdated,
        idMenuSetStateBroken, idMenuSetState, idMenuCheckQueued, idMenuCheckNow, idMenuCheckAllQueued,
        idMenuCheckAll, idMenuPingQueued, idMenuPingNow, idMenuPingAllQueued, idMenuStopAll,
        idMenuStopEntirely;
    // Tools menu
    static const long idMenuOpenAllUpdated, idMenuOpenAllBroken, idMenuOpenAllRecent, idMenuOpenAllSelected,
        idMenuHideApplication, idMenuShowLog, idMenuShowHtmlContentLog, idMenuShowHtmlPingLog, idMenuCleanUp,
        idMenuRegExTestbed, idMenuConfiguration;
    // Help menu
    static const long idMenuForums, idMenuRequestFeature, idMenuReportBug, idMenuAbout;
    static const long idStatusBar;
    static const long idToolAdd, idToolEdit, idToolRemove, idToolInsertCopy, idToolCheckNow, idToolInfo;
    static const long idToolBar;
    // Pop-up menu with its submenus
    static const long idPopupInfo, idPopupCheckQueued, idPopupCheckNow, idPopupPingNow, idPopupCompare,
        idPopupToolsAmount, idPopupRunTools, idPopupItemContent, idPopupSetStateDefault,
        idPopupSetStateUpdated, idPopupSetStateBroken, idPopupSetState, idPopupAdd, idPopupEdit,
        idPopupRemove, idPopupInsertCopy, idPopupCopySettings, idQuickEnableContentCheck,
        idQuickEnableHeaderDate, idQuickEnableHeaderSize, idQuickEnablePing, idQuickEnableCookies,
        idQuickEnableStripWhitespace, idQuickEnableIgnores, idQuickEnableCommand, idQuickDisableCommand,
        idQuickEnableSound, idQuickDisableSound, idQuickEnableItem, idQuickDisableItem,
        idPopupQuickConfiguration, idPopupSelectionCount;
    static const long idKillFileTimer;
    static const long idAutoSaveTimer;
    static const long idPromptSaveTimer;

private:
    friend struct ZelvanorFrameTables;

    void BuildMenuBar();
    void BuildStatusBar();
    void BuildToolBar();
    void BuildPopupMenu();
    void BindEvents();
    // Every menu command and tool of the window by its identifier, and the
    // menu state pass for the requests of the entries and tools that run it.
    void OnMenuCommand(wxCommandEvent& event);
    void OnStateRequest(wxUpdateUIEvent& event);
    // The 29 program events, bound in the constructor and unbound first by
    // the destructor.
    void BindProgramEvents(bool bind);
    void ApplyCommandLinePaths(const CmdLineOptions& options);
    void CreateServices();
    void SetupListControl();
    void Uninit();
    void DeleteServices();
    // Keeps a list file that exists but could not be read, tells the user and
    // turns saving to it off.
    void ProtectUnreadableListFile(const wxString& path);
    // Tells once of the copy an earlier end kept of a list it could not save.
    void TellOfUnsavedListCopy();

    // List (ZelvanorFrameList.cpp)
    void OnListBeginDrag(wxListEvent& event);
    void OnListItemSelected(wxListEvent& event);
    void OnListItemActivated(wxListEvent& event);
    void OnListContextMenu(wxContextMenuEvent& event);
    void OnListKeyDown(wxKeyEvent& event);
    void OnListChar(wxKeyEvent& event);
    void OnSortAlphabetically(wxCommandEvent& event);
    void OnSortByState(wxCommandEvent& event);
    void OnSortByDomain(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnSelectUpdated(wxCommandEvent& event);
    void OnSelectBroken(wxCommandEvent& event);
    void OnSelectDisabled(wxCommandEvent& event);

    // Item list file (ZelvanorFrameFile.cpp)
    void OnLoad(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnSaveSettings(wxCommandEvent& event);

    // Closing (ZelvanorFrameClose.cpp)
    void OnQuit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnHideApplication(wxCommandEvent& event);

    // Item commands and tool windows (ZelvanorFrameItems.cpp)
    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnInsertCopy(wxCommandEvent& event);
    void OnCopySettings(wxCommandEvent& event);
    void OnSetState(wxCommandEvent& event);
    void OnQuickConfiguration(wxCommandEvent& event);
    void OnReport(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnInfo(wxCommandEvent& event);
    void OnItemContent(wxCommandEvent& event);
    void OnCompare(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);
    void OnRegExTestbed(wxCommandEvent& event);
    void OnOpenAllUpdated(wxCommandEvent& event);
    void OnOpenAllBroken(wxCommandEvent& event);
    void OnOpenAllRecent(wxCommandEvent& event);
    void OnOpenAllSelected(wxCommandEvent& event);
    void OnShowHtmlContentLog(wxCommandEvent& event);
    void OnShowHtmlPingLog(wxCommandEvent& event);
    void OnHelpLink(wxCommandEvent& event);

    // Check now, ping now, queued checks (ZelvanorFrameCheckNow.cpp)
    void OnCheckQueued(wxCommandEvent& event);
    void OnCheckNow(wxCommandEvent& event);
    void OnCheckAllQueued(wxCommandEvent& event);
    void OnCheckAll(wxCommandEvent& event);
    void OnPingQueued(wxCommandEvent& event);
    void OnPingAllQueued(wxCommandEvent& event);
    void OnStopAll(wxCommandEvent& event);
    void OnStopEntirely(wxCommandEvent& event);
    void OnPingNow(wxCommandEvent& event);
    void OnDownloadCompleted(wxCommandEvent& event);
    void OnDownloadWarning(wxCommandEvent& event);
    void OnDownloadError(wxCommandEvent& event);
    void OnPingSuccess(wxCommandEvent& event);
    void OnPingWarning(wxCommandEvent& event);
    void OnPingError(wxCommandEvent& event);

    // Settings and periphery (ZelvanorFrameSettings.cpp)
    void OnConfiguration(wxCommandEvent& event);
    void OnCleanUp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    // Engine results and transfer logging (ZelvanorFrameEngine.cpp)
    void OnDownloadContent(wxCommandEvent& event);
    void OnDownloadProgress(wxCommandEvent& event);
    void OnDownloadDebug(wxCommandEvent& event);
    void OnDownloadConv(wxCommandEvent& event);
    void OnDownloadStats(wxCommandEvent& event);
    void OnDownloadHeader(wxCommandEvent& event);
    void OnDownloadCookies(wxCommandEvent& event);
    void OnDownloadThreadState(wxCommandEvent& event);
    void OnPingThreadState(wxCommandEvent& event);
    void OnFileIOError(wxCommandEvent& event);
    void OnEmptyHeaderDate(wxCommandEvent& event);
    void OnEmptyHeaderSize(wxCommandEvent& event);
    void OnEmptyContent(wxCommandEvent& event);
    void OnCrcInvalid(wxCommandEvent& event);
    void OnInterpreterError(wxCommandEvent& event);
    void OnContentSize(wxCommandEvent& event);
    void OnStateChanged(wxCommandEvent& event);
    void OnSizeChanged(wxCommandEvent& event);
    void OnJobStarted(wxCommandEvent& event);
    void OnJobReport(wxCommandEvent& event);
    void OnJobsDone(wxCommandEvent& event);
    void ReportHtmlLogErrors();
    // A failure notice for the item, with its description in the text.
    void ReportItemFault(const wxString& guid, const wxString& format);

    // Notifications and tray (ZelvanorFrameTray.cpp)
    void OnTaskBarTipManagerCommand(wxCommandEvent& event);
    void OnUpdates(wxCommandEvent& event);

    // Layout and controls
    wxBoxSizer* m_MainSizer = nullptr;
    wxBoxSizer* m_ListSizer = nullptr;
    wxListCtrl* m_ListCtrl = nullptr;
    wxMenu m_PopupMenu;
    wxMenuBar* m_MenuBar = nullptr;
    wxMenu* m_MenuFile = nullptr;
    wxMenu* m_MenuItems = nullptr;
    wxMenu* m_MenuTools = nullptr;
    wxMenu* m_MenuHelp = nullptr;
    wxMenu* m_MenuSort = nullptr;
    wxMenu* m_MenuRunTools = nullptr;
    wxMenu* m_PopupRunTools = nullptr;
    wxMenu* m_PopupQuickConfiguration = nullptr;

    wxMenuItem *m_MenuItemLoad = nullptr, *m_MenuItemSave = nullptr, *m_MenuItemSaveAs = nullptr,
               *m_MenuItemImport = nullptr, *m_MenuItemExport = nullptr, *m_MenuItemSaveSettings = nullptr,
               *m_MenuItemQuit = nullptr;
    wxMenuItem *m_MenuItemAdd = nullptr, *m_MenuItemEdit = nullptr, *m_MenuItemRemove = nullptr,
               *m_MenuItemInsertCopy = nullptr, *m_MenuItemCopySettings = nullptr,
               *m_MenuItemSortAlphabetically = nullptr, *m_MenuItemSortByState = nullptr,
               *m_MenuItemSortByDomain = nullptr, *m_MenuItemMoveUp = nullptr, *m_MenuItemMoveDown = nullptr,
               *m_MenuItemReport = nullptr, *m_MenuItemSearch = nullptr, *m_MenuItemInfo = nullptr,
               *m_MenuItemItemContent = nullptr, *m_MenuItemCompare = nullptr,
               *m_MenuItemToolsAmount = nullptr, *m_MenuItemSelectAll = nullptr,
               *m_MenuItemSelectUpdated = nullptr, *m_MenuItemSelectBroken = nullptr,
               *m_MenuItemSelectDisabled = nullptr, *m_MenuItemSetStateDefault = nullptr,
               *m_MenuItemSetStateUpdated = nullptr, *m_MenuItemSetStateBroken = nullptr,
               *m_MenuItemCheckQueued = nullptr, *m_MenuItemCheckNow = nullptr,
               *m_MenuItemCheckAllQueued = nullptr, *m_MenuItemCheckAll = nullptr,
               *m_MenuItemPingQueued = nullptr, *m_MenuItemPingNow = nullptr,
               *m_MenuItemPingAllQueued = nullptr, *m_MenuItemStopAll = nullptr,
               *m_MenuItemStopEntirely = nullptr;
    wxMenuItem *m_MenuItemOpenAllUpdated = nullptr, *m_MenuItemOpenAllBroken = nullptr,
               *m_MenuItemOpenAllRecent = nullptr, *m_MenuItemOpenAllSelected = nullptr,
               *m_MenuItemHideApplication = nullptr, *m_MenuItemShowLog = nullptr,
               *m_MenuItemShowHtmlContentLog = nullptr, *m_MenuItemShowHtmlPingLog = nullptr,
               *m_MenuItemCleanUp = nullptr, *m_MenuItemRegExTestbed = nullptr,
               *m_MenuItemConfiguration = nullptr;
    wxMenuItem *m_MenuItemForums = nullptr, *m_MenuItemRequestFeature = nullptr,
               *m_MenuItemReportBug = nullptr, *m_MenuItemAbout = nullptr;
    wxMenuItem *m_PopupItemInfo = nullptr, *m_PopupItemCheckQueued = nullptr, *m_PopupItemCheckNow = nullptr,
               *m_PopupItemPingNow = nullptr, *m_PopupItemCompare = nullptr,
               *m_PopupItemToolsAmount = nullptr, *m_PopupItemItemContent = nullptr,
               *m_PopupItemSetStateDefault = nullptr, *m_PopupItemSetStateUpdated = nullptr,
               *m_PopupItemSetStateBroken = nullptr, *m_PopupItemAdd = nullptr, *m_PopupItemEdit = nullptr,
               *m_PopupItemRemove = nullptr, *m_PopupItemInsertCopy = nullptr,
               *m_PopupItemCopySettings = nullptr, *m_PopupItemSelectionCount = nullptr;
    wxMenuItem *m_QuickItemEnableContentCheck = nullptr, *m_QuickItemEnableHeaderDate = nullptr,
               *m_QuickItemEnableHeaderSize = nullptr, *m_QuickItemEnablePing = nullptr,
               *m_QuickItemEnableCookies = nullptr, *m_QuickItemEnableStripWhitespace = nullptr,
               *m_QuickItemEnableIgnores = nullptr, *m_QuickItemEnableCommand = nullptr,
               *m_QuickItemDisableCommand = nullptr, *m_QuickItemEnableSound = nullptr,
               *m_QuickItemDisableSound = nullptr, *m_QuickItemEnableItem = nullptr,
               *m_QuickItemDisableItem = nullptr;

    wxStatusBar* m_StatusBar = nullptr;
    wxToolBar* m_ToolBar = nullptr;
    wxToolBarToolBase *m_ToolAdd = nullptr, *m_ToolEdit = nullptr, *m_ToolRemove = nullptr,
                      *m_ToolInsertCopy = nullptr, *m_ToolCheckNow = nullptr, *m_ToolInfo = nullptr;
    wxTimer m_AutoSaveTimer;
    wxTimer m_PromptSaveTimer;
    wxTimer m_KillFileTimer;
    // The window draws the results of a batch a few at a time, at most a
    // quarter of a second late, and at once for two seconds after a
    // person's input.
    PaintHold m_PaintHold{250, 2000};
    // The item the list is to scroll to when the hold ends.
    wxString m_HeldVisibleGuid;
    void ShowHeldVisibleRow();
    // Scrolls the list to the row; while the drawing is held only once the
    // hold ends, unless now.
    void ScrollToRow(long row, bool now);

    // State
    DownloadThread* m_DownloadThread = nullptr;
    PingThread* m_PingThread = nullptr;
    ItemContentDlg* m_ItemContentDlg = nullptr;
    ItemsReportDlg* m_ItemsReportDlg = nullptr;
    RegExTestbedDlg* m_RegExTestbedDlg = nullptr;
    TaskBarIcon* m_TaskBarIcon = nullptr;
    // The tray picture in place: the count it shows, or the default one.
    unsigned long m_TrayLastCount = 0;
    bool m_TrayDefaultIconSet = false;
    // Tells of a tray that comes or goes, until the window's end begins.
    std::unique_ptr<TrayWatch> m_TrayWatch;
    // The window on the screen; put at its stored layout once it is framed.
    std::unique_ptr<FramedWindow> m_OnScreen;
    int32_t m_CloseReason = -1;
    // The reason before the desktop session's query, for a query called off.
    int32_t m_ReasonBeforeQuery = -1;
    wxString m_CommandLine;
    bool m_Translate = false;
    bool m_CheckAllActive = false;
    uint32_t m_CheckAllIndex = 0;
    int32_t m_AutoSaveTicks = 6;
    int32_t m_AutoSaveCounter = 0;
    bool m_ConfigChanged = false;
    bool m_Saving = false;
    bool m_PromptSavePending = false;
    // The GUID of the row this window is dragging (empty: none); only that
    // text dropped on the list moves an item.
    wxString m_DraggedGuid;
    bool m_ReportView = true;
    // The width the rows' texts need, as measured at the last rebuild.
    int m_ItemTextWidth = 0;
    // The GUID of every row, and the first row of every GUID.
    std::vector<wxString> m_RowGuids;
    std::unordered_map<wxString, long, StringHash> m_GuidRows;
    // Row colours from the settings, given again to the rows of every rebuild.
    wxColour m_RowBackground;
    wxColour m_RowText;
    // The unreadable list file that saving must not replace (empty: none).
    wxString m_BlockedListFile;
    std::map<wxString, wxString> m_RecentlyOpened;
    std::vector<ToolMenuEntry> m_Tools;
    // Set when the window's own threads have ended; the shut-down waits for
    // them before the transfer layer goes.
    std::vector<WorkerThread::ExitHandle> m_OwnThreadExits;
    // Decides which of an item's command and sound a check runs, each at
    // most once per check; the window's own checks begin their job here too.
    UpdateActionGate m_UpdateActions;

    // Members by concern (public or private as each block says).

    // -- Whole-program run and list view (start-up, states on screen)
    // --

    // -- Notifications: the notification manager and pop-ups
    // --

    // -- Tray icon, status line, tray commands, opening items in the browser
public:
    TaskBarIcon* GetTaskBarIcon() const { return m_TaskBarIcon; }
    // Opens the address, or the item's own open address when it is empty,
    // and clears the item's updated state once the browser started.
    void OpenItem(const wxString& guid, const wxString& address);
    // Mode 0 all updated, 1 all broken, 2 all recently opened, 3 all
    // selected items.
    void OpenAll(int mode);

private:
    // Shows a log file of the history in the browser as a file address, or
    // says why not: unavailable when it is switched off or missing,
    // noBrowser (with "%s" for the path) when the browser did not start.
    void ShowLogFile(bool enabled, const wxString& path, const wxString& unavailable,
                     const wxString& noBrowser);
    void ShowCountsInStatusBar();
    void ShowBrowserFailure();
    // A browser that cannot be started is logged every time and shown in a
    // box once per window; while the open-all commands run, the box waits
    // until their busy note is gone.
    bool m_BrowserFailureReported = false;
    bool m_OpeningAll = false;
    bool m_BrowserFailurePending = false;
    // --

    // -- Check now, ping now, check all, queued checks and stop commands
public:
    // Checks every enabled item that has a content check, one after the
    // other, on the window's own download thread (also the tray's command).
    void CheckAllNow();
    // Queues a content check of every enabled item that has one (also the
    // tray's command).
    void CheckAllQueued();
    // Empties the engine's waiting queue and ends the check-all chain; what
    // runs already finishes (also the tray, sorting and file commands).
    void StopAll();

private:
    // What a start of a check now came to: started; not started for this
    // item (a chain goes on with the next); not started for a fault of the
    // thread (a chain ends).
    enum class CheckStart
    {
        Started,
        Skipped,
        Failed
    };
    CheckStart StartCheckNow(long row);
    void NextCheckAllIndex(bool first);
    // Starts the chain's next item it can check; ends the chain when none.
    void ContinueCheckAll(bool first);
    // The outcome may be null; it stays the caller's.
    void OnCheckNowResult(struct DownloadOutcome* outcome, int kind);
    void StartPingNow(long row);
    void OnPingNowResult(struct PingOutcome* outcome, int kind);
    // Busy while the thread has or works a request, or its result has not
    // been handled yet (the thread is idle again before its result arrives).
    bool IsCheckNowBusy() const;
    bool IsPingNowBusy() const;
    // Queues a job of the type for every item the rules take.
    void QueueAll(int jobType);
    // The item whose check now or ping now result is still to come.
    wxString m_CheckNowGuid;
    wxString m_PingNowGuid;
    // --

    // -- Item list file commands, menu state and the tools submenu
public:
    void ImportConfig();
    void ExportConfig();
    // Compares the tool registry of the settings with m_Tools and brings
    // m_Tools up to date; true when something changed.
    bool HasToolRegistryChanged();
    // Rebuilds one "Run tools..." submenu from m_Tools; either may be null.
    void BuildToolsMenu(wxMenu* menu, wxMenuItem* amount);

private:
    void OnRunTool(wxCommandEvent& event);
    // The Save As chooser, its folder and file remembered on OK; false when
    // cancelled.
    bool ChooseSaveAsFile(FileChooserResult& result);
    // Asks (through the prompt seam) whether items taken from a file may keep
    // the commands listed.
    bool AskAboutItemCommands(const wxArrayString& commands);
    // Waiting jobs and the check-all chain end before the list is replaced.
    void StopJobsForListChange();
    // The conditions the menu entries showed last (none before the first
    // pass).
    std::shared_ptr<class MenuConditions> m_MenuShown;
    // The idle pass whose state the menus and tools show: the toolkit asks
    // for the window and for each tool in one pass.
    unsigned long m_MenuStatePass = 0;
    // The settings' change count and store when the tool registry was last
    // read.
    bool m_ToolsRead = false;
    unsigned long m_ToolsReadAt = 0;
    const wxConfigBase* m_ToolsReadFrom = nullptr;
    // --

    // -- Item commands and tool windows
public:
    // Also called by the list's keys.
    void AddItem();
    void EditItem();
    void RemoveSelected();
    // Reads an item's content file (at most 512 KiB); false with the reason
    // in error.
    static bool ReadContentFile(const wxString& path, wxString& content, wxString& error);

private:
    // The GUIDs of the selected rows in row order; a row whose GUID cannot
    // be read is skipped (and reported by GetGuidByRow).
    std::vector<wxString> GetSelectedRowGuids();
    // Rebuilds the rows and brings the tray icon up to date.
    void RefreshListAndTray();
    // Deletes the item's ".old" and ".new" files, logging each that stays.
    void DeleteContentFiles(const wxString& guid);
    // A refusal of an item command: "Zelvanor Error" with the exclamation icon.
    void ShowItemError(const wxString& text);
    // --

    // -- Selection, context menu, keys, sorting, moving and dragging
public:
    // Swaps the item of the row with its upper (0) or lower (1) neighbour
    // and focuses and selects it in its new row; any other direction, or no
    // such neighbour, does nothing.
    void MoveItem(unsigned long row, int direction);
    // Selects exactly the rows whose items have all the given ItemState
    // bits; the focus stays.
    void SelectByState(uint32_t bits);

private:
    // The toolkit makes the first row the focused one whenever the list
    // takes the keyboard focus without one: commands would then act on a row
    // nobody chose, and whether they do would follow the desktop's focus.
    // The first navigation key chooses a row instead (FocusFirstRowByKey),
    // and a click into the list focuses the first row as the toolkit's
    // focus did.
    void OnListSetFocus(wxFocusEvent& event);
    void OnListLeftDown(wxMouseEvent& event);
    // A click without CTRL or SHIFT (left or right) on a row that is not
    // selected selects that row alone, wherever the focus was: the list
    // itself would keep a selected row when the focus was on another one
    // (after a check moved the focus, or CTRL with an arrow key).
    void OnListRightDown(wxMouseEvent& event);
    void ClearSelectionForPlainClick(const wxMouseEvent& event);
    // The list follows the checked items only while the person leaves it
    // alone: while their pointer rests on it (its rows, header or scroll
    // bars), and for a while after their key, click, wheel, scroll bar or
    // pointer in it, what they did or are about to do stays in view (unless
    // they start "Check all" then).
    void OnListWheel(wxMouseEvent& event);
    // The pointer moved on the list or one of its inner windows, entered or
    // left one.
    void OnListPointer(wxMouseEvent& event);
    // The person moved the list with its scroll bar, wherever the pointer
    // went meanwhile.
    void OnListScroll(wxScrollWinEvent& event);
    void NoteListUse();
    bool IsListInUse();
    std::chrono::steady_clock::time_point m_ListUsedAt{};
    PaintHold::Clock m_Clock;
    // The list's one column reaches the list's right edge (or the widest
    // row): the list takes a click beside its columns as a click on no row.
    void OnListSize(wxSizeEvent& event);
    void FitItemColumn();
    // After the rows were rebuilt: the status line no longer shows the
    // address of an item that left the list.
    void ForgetStatusOfGoneItem();
    // The item whose address the status line shows since its row was
    // selected, and that text (empty: none).
    wxString m_StatusItemGuid;
    wxString m_StatusItemText;
    // The three sorts: question, stop, sort, rebuild (ItemOrder::SortKind).
    void SortItems(int kind, const wxString& question);
    // Runs a command of another concern as its menu entry would.
    void RunMenuCommand(long id);
    // A navigation key in a list without a focused row focuses and selects
    // the first row (the last for End); false for any other key.
    bool FocusFirstRowByKey(int keyCode, int modifiers);
    // Runs the menu bar's entry whose shortcut (with CTRL or ALT, or a key
    // that types no character) the key is, when it is enabled; true when the
    // key is such a shortcut, enabled or not.
    bool RunShortcutOf(const wxKeyEvent& event);
    // --

    // -- Applying the settings, migration, clean-up, state report, about box
public:
    // Shows the settings dialog and, after OK, saves the settings file and
    // applies what the window and the services hold in memory. The menu and
    // the tray both come here.
    void ShowConfiguration();
    // The about box; the Help menu and the tray both come here.
    void ShowAbout();
    // The about box's text and caption, as ShowAbout shows them.
    wxString GetAboutText();
    static wxString GetAboutCaption();
    // What the settings set in the window, for tests.
    int32_t GetAutoSaveTicks() const { return m_AutoSaveTicks; }
    bool IsKillFileTimerRunning() const { return m_KillFileTimer.IsRunning(); }

private:
    // The one-time move of files from the temporary folder into the data
    // folder, for settings older than 2.00; may change the list file path.
    void MigrateDefaultPathsIfDue(wxString& itemListFile);
    // Lets the log window's "Log state" button write the program's report.
    static void InstallStateReport();
    // --
};
