// The settings dialog: a tree book of ten pages that edits every application
// setting. It loads the settings store into its controls and into private
// copies of the list settings while it is built, and writes everything back
// only when OK ends it. The bodies are split by concern: construction and
// closing (ConfigDlg.cpp), the list columns (ConfigDlgColumns.cpp), loading
// and storing (ConfigDlgSettings.cpp) and one source file per page.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/menu.h>

#include "CookieEntry.h"
#include "DlgSettings.h"
#include "IdentifierEntry.h"
#include "IgnoreDefinition.h"
#include "ListColumnWidths.h"
#include "ToolEntry.h"

class SettingsWriter;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxHyperlinkCtrl;
class wxBitmap;
class IgnoreListView;
class wxImageList;
class wxKeyEvent;
class wxListCtrl;
class wxListEvent;
class wxListView;
class wxPanel;
class wxScrollEvent;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTreebook;

class ConfigDlg : public wxDialog, public DlgSettings
{
public:
    // The lists of the dialog; the index into ListColumnWidths.
    enum ListKind
    {
        LIST_KIND_TOOLS = 0,
        LIST_KIND_MENU_ACCEL = 1,
        LIST_KIND_IGNORES = 2,
        LIST_KIND_COOKIES = 3,
        LIST_KIND_IDENTIFIERS = 4,
        LIST_KIND_COLOURS = 5
    };
    static constexpr int LIST_KIND_COUNT = 6;

    // columnWidths must outlive the dialog; trayAvailable tells whether the
    // desktop offers a system tray (wxTaskBarIconBase::IsAvailable).
    ConfigDlg(wxWindow* parent, ListColumnWidths* columnWidths, bool trayAvailable);
    ~ConfigDlg() override;

    // With wxID_OK the settings are stored first (a failed write is shown
    // as a warning and the dialog still ends with wxID_OK).
    void EndModal(int retCode) override;

    // Fills every control and list copy from the settings store.
    bool LoadSettings(bool trayAvailable);
    // Writes every control and list back; true when every write succeeded.
    // The whole store runs under the settings store's lock, so that worker
    // threads never see a group between its deletion and its rewrite. It
    // flushes nothing: the caller saves the settings file.
    bool StoreSettings();

    void AutoSizeColumns(ListKind kind);
    // Fits a column to its widest entry, never narrower than its header.
    static void FitColumn(wxListCtrl* list, int column);
    void SaveColumnWidths();
    void RestoreColumnWidths();
    void ApplyColours();

    // Control identifiers, allocated once at program start in this order.
    // Check page
    static const long ID_CHK_ENABLE_CHECKS;
    static const long ID_LBL_MINUTES;
    static const long ID_SLD_MINUTES;
    static const long ID_LBL_MINUTES_VALUE;
    static const long ID_LBL_HOURS;
    static const long ID_SLD_HOURS;
    static const long ID_LBL_HOURS_VALUE;
    static const long ID_LBL_DAYS;
    static const long ID_SLD_DAYS;
    static const long ID_LBL_DAYS_VALUE;
    static const long ID_CHK_ENABLE_RETRY;
    static const long ID_SPN_RETRY_MINUTES;
    static const long ID_CHK_ENABLE_RETRY_LIMIT;
    static const long ID_SPN_RETRY_AMOUNT;
    static const long ID_CHK_STARTUP_DELAY;
    static const long ID_SLD_STARTUP_DELAY;
    static const long ID_LBL_STARTUP_DELAY_VALUE;
    static const long ID_SPN_THREADS;
    static const long ID_CHO_STATE_CHANGED_WARNING;
    static const long ID_CHK_SIZE_WARNING;
    static const long ID_SPN_SIZE_WARNING;
    static const long ID_LBL_SIZE_WARNING;
    static const long ID_CHK_SIZE_WARNING_INTERPRETER;
    static const long ID_CHO_SIZE_CHANGED_WARNING;
    static const long ID_CHO_SIZE_CHANGED_WARNING_TYPE;
    static const long ID_CHO_SIZE_CHANGED_WARNING_AMOUNT;
    static const long ID_CHK_LIMIT_SEQUENTIAL_CHECKS;
    static const long ID_SPN_LIMIT_SEQUENTIAL_CHECKS;
    static const long ID_PAN_CHECK;
    // Folders/Tools page
    static const long ID_TXT_TEMP_DIR;
    static const long ID_CHK_TEMP_DIR_PORTABLE;
    static const long ID_BTN_TEMP_DIR;
    static const long ID_TXT_TOOL_CMD_ID;
    static const long ID_TXT_TOOL_CMD;
    static const long ID_BTN_TOOL_CMD;
    static const long ID_BTN_ADD_TOOL_CMD;
    static const long ID_LST_TOOL_REGISTRY;
    static const long ID_BTN_UPDATE_TOOL_CMD;
    static const long ID_BTN_REMOVE_TOOL_CMD;
    static const long ID_BTN_TOOL_UP;
    static const long ID_BTN_TOOL_DOWN;
    static const long ID_CHK_TOOLS_HIDE_CONSOLE;
    static const long ID_HYC_COMP_TOOL;
    static const long ID_HYC_EDITOR_TOOL;
    static const long ID_CHO_EDITOR_CMD;
    static const long ID_CHO_COMP_CMD;
    static const long ID_CHK_BROWSER;
    static const long ID_CHO_BROWSER;
    static const long ID_PAN_FOLDERS_TOOLS;
    // I18N/Alert/Log page
    static const long ID_CHK_TRANSLATION;
    static const long ID_CHO_TRANSLATION;
    static const long ID_CHO_COMMAND;
    static const long ID_TXT_SOUND;
    static const long ID_CHK_SOUND_PORTABLE;
    static const long ID_BTN_SOUND;
    static const long ID_CHK_CONTENT_LOGS;
    static const long ID_CHK_ENCODING_ERRORS;
    static const long ID_CHK_TAG_ERRORS;
    static const long ID_CHK_REGEX_ERRORS;
    static const long ID_CHK_XML_XPATH_ERRORS;
    static const long ID_CHK_JSON_ERRORS;
    static const long ID_CHK_STATE_DB;
    static const long ID_TXT_STATE_DB;
    static const long ID_CHK_STATE_SB_PORTABLE;
    static const long ID_BTN_STATE_DB;
    static const long ID_CHK_HTML_PING_LOG;
    static const long ID_TXT_HTML_PING_LOG;
    static const long ID_CHK_HTML_PING_LOG_PORTABLE;
    static const long ID_BTN_HTML_PING_LOG;
    static const long ID_CHK_HTML_PING_LOG_CHANGES;
    static const long ID_CHK_HTML_CONTENT_LOG;
    static const long ID_TXT_HTML_CONTENT_LOG;
    static const long ID_CHK_HTML_CONTENT_LOG_PORTABLE;
    static const long ID_BTN_HTML_CONTENT_LOG;
    static const long ID_CHK_HTML_CONTENT_LOG_CHANGES;
    static const long ID_SPN_HTML_LOG_INTERVAL;
    static const long ID_SPN_HTML_LOG_ENTRIES;
    static const long ID_CHO_HTML_LOG_WARNING;
    static const long ID_PAN_I18N_ALERT_LOG;
    // Misc page
    static const long ID_TXT_PROXY;
    static const long ID_SPN_PROXY_PORT;
    static const long ID_CHO_PROXY_TYPE;
    static const long ID_TXT_PROXY_USER_NAME;
    static const long ID_TXT_PROXY_PASSWORD;
    static const long ID_CHO_PING_TTL;
    static const long ID_CHO_PING_SIZE;
    static const long ID_CHO_LIST_TYPE;
    static const long ID_CHK_SHOW_TASKBAR_ICON;
    static const long ID_CHK_MINIMISE_HIDE_ON_STARTUP;
    static const long ID_CHK_HIDE_ON_MINIMISE;
    static const long ID_CHK_HIDE_ON_CLOSE;
    static const long ID_CHK_SHOW_TOOL_BAR;
    static const long ID_CHK_ITEM_FOCUS;
    static const long ID_CHK_ITEM_SELECT;
    static const long ID_CHK_RAISE_TASK_BAR_TIP_AND_RE_FOCUS;
    static const long ID_CHK_MAIN_STAY_ON_TOP;
    static const long ID_CHK_CONTENT_STAY_ON_TOP;
    static const long ID_CHK_LOG_STAY_ON_TOP;
    static const long ID_CHK_REGEX_STAY_ON_TOP;
    static const long ID_CHK_REPORT_STAY_ON_TOP;
    static const long ID_CHK_SHOW_TOOL_TIPS;
    static const long ID_CHO_TOOL_TIPS_TIMEOUT;
    static const long ID_CHOI_TOOL_TIPS_TYPE;
    static const long ID_CHO_TOOL_TIPS_FILTER;
    static const long ID_CHK_TOOL_TIPS_FILTER_ERRORS;
    static const long ID_CHK_KILL_FILE_ENABLED;
    static const long ID_SPN_CONFIG_SAVE;
    static const long ID_CHK_CONFIG_BACKUPS;
    static const long ID_CHK_VERIFY_ADDRESS;
    static const long ID_CHO_REGEX_FLAVOUR;
    static const long ID_CHK_REGEX_CASE_SENSITIVE;
    static const long ID_CHK_REGEX_SUPPORT_EOL;
    static const long ID_CHK_REGEX_NOT_BOL;
    static const long ID_CHK_REGEX_NOT_EOL;
    static const long ID_CHK_REGEX_EMPTY_MATCHES;
    static const long ID_HYP_REGEX;
    static const long ID_CHK_DEBUG_CONTENT_FILTER;
    static const long ID_CHK_DEBUG_DECISION_CHECKS;
    static const long ID_CHK_DEBUG_IGNORES;
    static const long ID_CHK_DEBUG_CURL;
    static const long ID_PAN_MISC;
    // Menu page
    static const long ID_LST_MENU_ACCEL;
    static const long ID_CHK_MENU_ACCEL_ALT;
    static const long ID_CHK_MENU_ACCEL_CTRL;
    static const long ID_CHK_MENU_ACCEL_SHIFT;
    static const long ID_TXT_MENU_ACCEL_KEY_STR;
    static const long ID_TXT_MENU_ACCEL_KEY_CODE;
    static const long ID_BTN_MENU_ACCEL_UPDATE;
    static const long ID_BTN_MENU_ACCEL_REMOVE;
    static const long ID_TXT_ACCEL_FILE;
    static const long ID_CHK_ACCEL_FILE_PORTABLE;
    static const long ID_BTN_ACCEL_FILE;
    static const long ID_PAN_MENU;
    // Ignores/Replace page
    static const long ID_LST_IGNORES;
    static const long ID_BTN_ADD_IGNORE;
    static const long ID_BTN_REMOVE_IGNORE;
    static const long ID_BTN_IGNORE_TOP;
    static const long ID_BTN_IGNORE_UP;
    static const long ID_BTN_IGNORE_TO_POS;
    static const long ID_BTN_IGNORE_DOWN;
    static const long ID_BTN_IGNORE_BOTTOM;
    static const long ID_BTN_REPLACE_IGNORE;
    static const long ID_BTN_VALIDATE_IGNORE;
    static const long ID_BTN_RESET_IGNORE;
    static const long ID_CHK_IGNORES_BEFORE_CONTENT_FILTER;
    static const long ID_CHK_IGNORES_AFTER_CONTENT_FILTER;
    static const long ID_BTN_IMPORT_IGNORE;
    static const long ID_BTN_EXPORT_IGNORE;
    static const long ID_PAN_IGNORES;
    // Cookies page
    static const long ID_LST_COOKIES;
    static const long ID_BTN_ADD_COOKIE;
    static const long ID_BTN_REMOVE_COOKIE;
    static const long ID_PAN_COOKIES;
    // Identifiers page
    static const long ID_LST_IDENTIFIERS;
    static const long ID_BTN_ADD_IDENTIFIER;
    static const long ID_BTN_REMOVE_IDENTIFIER;
    static const long ID_PAN_IDENTIFIERS;
    // Colours page
    static const long ID_LST_COLOURS;
    static const long ID_BTN_COLOURS_SET;
    static const long ID_BTN_COLOURS_RESET;
    static const long ID_BTN_COLOURS_RESET_ALL;
    static const long ID_PAN_COLOURS;
    // Connectivity page
    static const long ID_TXT_USER_AGENT;
    static const long ID_BTN_USER_AGENT;
    static const long ID_SPN_CONNECT_TIMEOUT;
    static const long ID_SPN_TIMEOUT;
    static const long ID_CHK_FAIL_ON_ERROR;
    static const long ID_CHO_ACCEPT_ENCODING;
    static const long ID_CHO_HTTP_VERSION;
    static const long ID_CHO_SSL_VERSION;
    static const long ID_TXT_CA_INFO;
    static const long ID_CHK_CA_INFO_PORTABLE;
    static const long ID_BTN_CA_INFO;
    static const long ID_BTN_CA_INFO_DEFAULT;
    static const long ID_CHK_SSL_VERIFY_PEER;
    static const long ID_CHK_VERIFY_HOST;
    static const long ID_CHK_SSL_VERIFY_STATUS;
    static const long ID_CHK_FOLLOW_LOCATION;
    static const long ID_SPN_MAX_REDIRS;
    static const long ID_CHK_TCP_KEEP_ALIVE;
    static const long ID_SPN_KEEP_ALIVE_DELAY;
    static const long ID_SPN_KEEP_ALIVE_FREQUENCY;
    static const long ID_CHO_RE_USE;
    static const long ID_SPN_RE_USE_MAX_LIFETIME;
    static const long ID_TXT_DNS_SERVERS;
    static const long ID_BTN_DEFAULT_ZVN;
    static const long ID_BTN_DEFAULT_CURL;
    static const long ID_PAN_CONNECTIVITY;
    // The tree book
    static const long ID_TRE_CONFIG;
    // The static items of the ignores context menu
    static const long ID_MNU_ASSIGN_TO_NEW_GROUP;
    static const long ID_MNU_ASSIGN_TO_ALL_GROUPS;
    static const long ID_MNU_REMOVE_FROM_ALL_GROUPS;

private:
    // Construction, one builder per page (each in the page's source file).
    wxPanel* BuildCheckPage(wxTreebook* book);
    wxPanel* BuildFoldersToolsPage(wxTreebook* book);
    wxPanel* BuildI18nAlertLogPage(wxTreebook* book);
    wxPanel* BuildMiscPage(wxTreebook* book);
    wxPanel* BuildMenuPage(wxTreebook* book);
    wxPanel* BuildIgnoresPage(wxTreebook* book);
    wxPanel* BuildCookiesPage(wxTreebook* book);
    wxPanel* BuildIdentifiersPage(wxTreebook* book);
    wxPanel* BuildColoursPage(wxTreebook* book);
    wxPanel* BuildConnectivityPage(wxTreebook* book);
    void BindHandlers();
    void InsertListColumns();
    // The list control of a kind (null before it is built).
    wxListCtrl* ListOf(ListKind kind) const;

    // Loading, one part per page in tree order; each returns false only for
    // data that could not be read.
    bool LoadCheckPage();
    bool LoadFoldersToolsPage();
    bool LoadI18nAlertLogPage();
    bool LoadMiscPage(bool trayAvailable);
    bool LoadMenuPage();
    bool LoadIgnoresPage();
    bool LoadCookiesPage();
    bool LoadIdentifiersPage();
    bool LoadColoursPage();
    bool LoadConnectivityPage();

    // Before OK stores anything: false after telling the user that the
    // temporary folder cannot be used; the dialog then stays open.
    bool CheckFoldersToolsPage();
    // Likewise for a user agent that holds a line break.
    bool CheckConnectivityPage();

    // Storing, one part per page in tree order.
    void StoreCheckPage(SettingsWriter& writer);
    void StoreFoldersToolsPage(SettingsWriter& writer);
    void StoreI18nAlertLogPage(SettingsWriter& writer);
    void StoreMiscPage(SettingsWriter& writer);
    void StoreMenuPage(SettingsWriter& writer);
    void StoreIgnoresPage(SettingsWriter& writer);
    void StoreCookiesPage(SettingsWriter& writer);
    void StoreIdentifiersPage(SettingsWriter& writer);
    void StoreColoursPage(SettingsWriter& writer);
    void StoreConnectivityPage(SettingsWriter& writer);
    // The Misc page's box that is stored with the group "Ignores".
    void StoreIgnoresDebug(SettingsWriter& writer);
    // Into the keyring when the text changed, without waiting for it; runs
    // outside the settings store's lock. A keyring that does not take it is
    // told to the user once it has said so.
    void StoreProxyPassword();
    // The password the keyring answered (or a legacy plain one), unless the
    // user typed another meanwhile.
    void ShowLoadedProxyPassword(const wxString& password);
    // The Menu page: the list from the accelerator store, keeping the
    // selected row; the selected entry's index (false, after telling the
    // user, without one); and Cancel's undoing of the page's changes.
    void RefreshAccelList();
    bool SelectedAccelEntry(size_t& index);
    void RestoreAccels();
    // The notification choices and the errors box, with their box.
    void EnableToolTipControls(bool enable);

    // The list pages' copies: filling from the settings store, and removing
    // the selected rows with their entries (tools, ignores, cookies and
    // identifiers; other kinds do nothing).
    void LoadTools();
    void RefreshToolList();
    void RefreshToolChoices();
    void RenameToolInChoices(const wxString& oldId, const wxString& newId);
    // Selects a stored command setting (a tool ID, or a command line that is
    // registered as a tool when no tool has it).
    void SelectToolChoice(wxChoice* choice, const wxString& stored);
    // Moves the one selected tool by one row (-1 up, +1 down).
    void MoveTool(int step, const wxString& multipleError);
    // The ignores page: its copy from the settings store, a new copy (the
    // import), the rows, and the commands shared by buttons and keys.
    void LoadIgnores();
    void SetIgnoreRules(std::vector<IgnoreDefinition> rules, std::vector<long> origins,
                        const wxArrayString& groups);
    void RefreshIgnoreList();
    void UpdateIgnoreRow(int n);
    void AddIgnore();
    void RemoveSelectedIgnores();
    void AddKnownIgnoreGroup(const wxString& name);
    // Each selected rule through change (true when it changed the rule).
    template <class Change> void ChangeSelectedIgnores(Change change);
    // Puts the rules into this order of old indexes, renumbered 1..n when
    // renumber is on, and selects the rows given in the new order.
    void ReorderIgnores(const std::vector<size_t>& order, bool renumber, const std::vector<size_t>& select);
    void MoveIgnore(int step, const wxString& error);
    bool WriteIgnoreCsv(const wxString& path);
    // False with the list unchanged; refusal tells the user why, when it can.
    // warning names records left out.
    bool ReadIgnoreCsv(const wxString& path, wxString& refusal, wxString& warning);
    void LoadCookies();
    void LoadIdentifiers();
    void RemoveSelected(ListKind kind);
    // The Colours page: the map and the list from the settings store, the
    // theme's colour of an element (null for an unknown name), one row's
    // swatch and text, a swatch bitmap, and the chooser for one row.
    void LoadColours();
    static wxColour GetDefaultColour(const wxString& name);
    void SetColourRow(long row, const wxString& name);
    static wxBitmap CreateColourBitmap(const wxColour& colour, const wxSize& size, int borderWidth);
    void ChooseColour(long row);

    // The Connectivity page's reset buttons: the program's own set, or the
    // transfer library's.
    void ApplyCurlDefaults(bool library);

    // Enabled states of the history section from its boxes.
    void ApplyHistoryEnabling();

    // Enabled states of the Check page's interval row from its three boxes.
    void ApplyIntervalEnabling(bool enableChecks, bool retry, bool retryLimit);

    // Check page
    void OnChkEnableChecks(wxCommandEvent& event);
    void OnSldMinutesScroll(wxScrollEvent& event);
    void OnSldHoursScroll(wxScrollEvent& event);
    void OnSldDaysScroll(wxScrollEvent& event);
    void OnChkEnableRetry(wxCommandEvent& event);
    void OnChkEnableRetryLimit(wxCommandEvent& event);
    void OnChkStartupDelay(wxCommandEvent& event);
    void OnSldStartupDelayScroll(wxScrollEvent& event);
    void OnChkSizeWarning(wxCommandEvent& event);
    void OnChoSizeChangedWarning(wxCommandEvent& event);
    void OnChkLimitSequentialChecks(wxCommandEvent& event);
    // Folders/Tools page and tool registry
    void OnChkTempDirPortable(wxCommandEvent& event);
    void OnBtnTempDir(wxCommandEvent& event);
    void OnBtnToolCmd(wxCommandEvent& event);
    void OnBtnAddToolCmd(wxCommandEvent& event);
    void OnLstToolRegistrySelected(wxListEvent& event);
    void OnLstToolRegistryKeyDown(wxListEvent& event);
    void OnBtnUpdateToolCmd(wxCommandEvent& event);
    void OnBtnRemoveToolCmd(wxCommandEvent& event);
    void OnBtnToolUp(wxCommandEvent& event);
    void OnBtnToolDown(wxCommandEvent& event);
    void OnChkBrowser(wxCommandEvent& event);
    // I18N/Alert/Log page
    void OnChkTranslation(wxCommandEvent& event);
    void OnChkSoundPortable(wxCommandEvent& event);
    void OnBtnSound(wxCommandEvent& event);
    void OnChkStateDb(wxCommandEvent& event);
    void OnChkStateSbPortable(wxCommandEvent& event);
    void OnBtnStateDb(wxCommandEvent& event);
    void OnChkHtmlPingLog(wxCommandEvent& event);
    void OnChkHtmlPingLogPortable(wxCommandEvent& event);
    void OnBtnHtmlPingLog(wxCommandEvent& event);
    void OnChkHtmlContentLog(wxCommandEvent& event);
    void OnChkHtmlContentLogPortable(wxCommandEvent& event);
    void OnBtnHtmlContentLog(wxCommandEvent& event);
    // Misc page
    void OnChkShowTaskbarIcon(wxCommandEvent& event);
    void OnChkShowToolTips(wxCommandEvent& event);
    void OnChoToolTipsFilter(wxCommandEvent& event);
    void OnChkDebugCurl(wxCommandEvent& event);
    // Menu page
    void OnLstMenuAccelSelected(wxListEvent& event);
    void OnBtnMenuAccelUpdate(wxCommandEvent& event);
    void OnBtnMenuAccelRemove(wxCommandEvent& event);
    void OnChkAccelFilePortable(wxCommandEvent& event);
    void OnBtnAccelFile(wxCommandEvent& event);
    void OnTxtMenuAccelKeyStrKeyDown(wxKeyEvent& event);
    // Ignores/Replace page
    void OnLstIgnoresActivated(wxListEvent& event);
    void OnLstIgnoresRightClick(wxListEvent& event);
    void OnLstIgnoresKeyDown(wxListEvent& event);
    void OnBtnAddIgnore(wxCommandEvent& event);
    void OnBtnRemoveIgnore(wxCommandEvent& event);
    void OnBtnIgnoreTop(wxCommandEvent& event);
    void OnBtnIgnoreUp(wxCommandEvent& event);
    void OnBtnIgnoreToPos(wxCommandEvent& event);
    void OnBtnIgnoreDown(wxCommandEvent& event);
    void OnBtnIgnoreBottom(wxCommandEvent& event);
    void OnBtnReplaceIgnore(wxCommandEvent& event);
    void OnBtnValidateIgnore(wxCommandEvent& event);
    void OnBtnResetIgnore(wxCommandEvent& event);
    void OnBtnImportIgnore(wxCommandEvent& event);
    void OnBtnExportIgnore(wxCommandEvent& event);
    void OnIgnoreGroupMenu(wxCommandEvent& event);
    void OnAssignToGroup(wxCommandEvent& event);
    void OnRemoveFromGroup(wxCommandEvent& event);
    // Cookies and Identifiers pages
    void OnLstCookiesActivated(wxListEvent& event);
    void OnLstCookiesKeyDown(wxListEvent& event);
    void OnBtnAddCookie(wxCommandEvent& event);
    void OnBtnRemoveCookie(wxCommandEvent& event);
    void OnLstIdentifiersActivated(wxListEvent& event);
    void OnLstIdentifiersKeyDown(wxListEvent& event);
    void OnBtnAddIdentifier(wxCommandEvent& event);
    void OnBtnRemoveIdentifier(wxCommandEvent& event);
    // Colours page
    void OnLstColoursActivated(wxListEvent& event);
    void OnBtnColoursSet(wxCommandEvent& event);
    void OnBtnColoursReset(wxCommandEvent& event);
    void OnBtnColoursResetAll(wxCommandEvent& event);
    // Connectivity page
    void OnBtnUserAgent(wxCommandEvent& event);
    void OnChkCaInfoPortable(wxCommandEvent& event);
    void OnBtnCaInfo(wxCommandEvent& event);
    void OnBtnCaInfoDefault(wxCommandEvent& event);
    void OnChkTcpKeepAlive(wxCommandEvent& event);
    void OnChoReUse(wxCommandEvent& event);
    void OnBtnDefaultZVN(wxCommandEvent& event);
    void OnBtnDefaultCURL(wxCommandEvent& event);

    wxBoxSizer* m_SizerDialog = nullptr;
    wxBoxSizer* m_SizerMain = nullptr;

    // Controls (the Misc page's help link and the tree book are not kept).
    // Check page
    wxCheckBox* m_ChkEnableChecks = nullptr;
    wxStaticText* m_LblMinutes = nullptr;
    wxSlider* m_SldMinutes = nullptr;
    wxStaticText* m_LblMinutesValue = nullptr;
    wxStaticText* m_LblHours = nullptr;
    wxSlider* m_SldHours = nullptr;
    wxStaticText* m_LblHoursValue = nullptr;
    wxStaticText* m_LblDays = nullptr;
    wxSlider* m_SldDays = nullptr;
    wxStaticText* m_LblDaysValue = nullptr;
    wxCheckBox* m_ChkEnableRetry = nullptr;
    wxSpinCtrl* m_SpnRetryMinutes = nullptr;
    wxCheckBox* m_ChkEnableRetryLimit = nullptr;
    wxSpinCtrl* m_SpnRetryAmount = nullptr;
    wxCheckBox* m_ChkStartupDelay = nullptr;
    wxSlider* m_SldStartupDelay = nullptr;
    wxStaticText* m_LblStartupDelayValue = nullptr;
    wxSpinCtrl* m_SpnThreads = nullptr;
    wxCheckBox* m_ChoStateChangedWarning = nullptr;
    wxCheckBox* m_ChkSizeWarning = nullptr;
    wxSpinCtrl* m_SpnSizeWarning = nullptr;
    wxStaticText* m_LblSizeWarning = nullptr;
    wxCheckBox* m_ChkSizeWarningInterpreter = nullptr;
    wxCheckBox* m_ChoSizeChangedWarning = nullptr;
    wxChoice* m_ChoSizeChangedWarningType = nullptr;
    wxChoice* m_ChoSizeChangedWarningAmount = nullptr;
    wxCheckBox* m_ChkLimitSequentialChecks = nullptr;
    wxSpinCtrl* m_SpnLimitSequentialChecks = nullptr;
    wxPanel* m_PanCheck = nullptr;
    // Folders/Tools page
    wxTextCtrl* m_TxtTempDir = nullptr;
    wxCheckBox* m_ChkTempDirPortable = nullptr;
    wxButton* m_BtnTempDir = nullptr;
    wxTextCtrl* m_TxtToolCmdId = nullptr;
    wxTextCtrl* m_TxtToolCmd = nullptr;
    wxButton* m_BtnToolCmd = nullptr;
    wxButton* m_BtnAddToolCmd = nullptr;
    wxListCtrl* m_LstToolRegistry = nullptr;
    wxButton* m_BtnUpdateToolCmd = nullptr;
    wxButton* m_BtnRemoveToolCmd = nullptr;
    wxButton* m_BtnToolUp = nullptr;
    wxButton* m_BtnToolDown = nullptr;
    wxCheckBox* m_ChkToolsHideConsole = nullptr;
    wxHyperlinkCtrl* m_HycCompTool = nullptr;
    wxHyperlinkCtrl* m_HycEditorTool = nullptr;
    wxChoice* m_ChoEditorCmd = nullptr;
    wxChoice* m_ChoCompCmd = nullptr;
    wxCheckBox* m_ChkBrowser = nullptr;
    wxChoice* m_ChoBrowser = nullptr;
    wxPanel* m_PanFoldersTools = nullptr;
    // I18N/Alert/Log page
    wxCheckBox* m_ChkTranslation = nullptr;
    wxChoice* m_ChoTranslation = nullptr;
    wxChoice* m_ChoCommand = nullptr;
    wxTextCtrl* m_TxtSound = nullptr;
    wxCheckBox* m_ChkSoundPortable = nullptr;
    wxButton* m_BtnSound = nullptr;
    wxCheckBox* m_ChkContentLogs = nullptr;
    wxCheckBox* m_ChkEncodingErrors = nullptr;
    wxCheckBox* m_ChkTagErrors = nullptr;
    wxCheckBox* m_ChkRegexErrors = nullptr;
    wxCheckBox* m_ChkXmlXpathErrors = nullptr;
    wxCheckBox* m_ChkJsonErrors = nullptr;
    wxCheckBox* m_ChkStateDb = nullptr;
    wxTextCtrl* m_TxtStateDb = nullptr;
    wxCheckBox* m_ChkStateSbPortable = nullptr;
    wxButton* m_BtnStateDb = nullptr;
    wxCheckBox* m_ChkHtmlPingLog = nullptr;
    wxTextCtrl* m_TxtHtmlPingLog = nullptr;
    wxCheckBox* m_ChkHtmlPingLogPortable = nullptr;
    wxButton* m_BtnHtmlPingLog = nullptr;
    wxCheckBox* m_ChkHtmlPingLogChanges = nullptr;
    wxCheckBox* m_ChkHtmlContentLog = nullptr;
    wxTextCtrl* m_TxtHtmlContentLog = nullptr;
    wxCheckBox* m_ChkHtmlContentLogPortable = nullptr;
    wxButton* m_BtnHtmlContentLog = nullptr;
    wxCheckBox* m_ChkHtmlContentLogChanges = nullptr;
    wxSpinCtrl* m_SpnHtmlLogInterval = nullptr;
    wxSpinCtrl* m_SpnHtmlLogEntries = nullptr;
    wxChoice* m_ChoHtmlLogWarning = nullptr;
    // The labels of the shared HTML log controls, switched with them.
    wxStaticText* m_LblHtmlLogInterval = nullptr;
    wxStaticText* m_LblHtmlLogEntries = nullptr;
    wxStaticText* m_LblHtmlLogWarning = nullptr;
    wxPanel* m_PanI18nAlertLog = nullptr;
    // Misc page
    wxTextCtrl* m_TxtProxy = nullptr;
    wxSpinCtrl* m_SpnProxyPort = nullptr;
    wxChoice* m_ChoProxyType = nullptr;
    wxTextCtrl* m_TxtProxyUserName = nullptr;
    wxTextCtrl* m_TxtProxyPassword = nullptr;
    wxChoice* m_ChoPingTtl = nullptr;
    wxChoice* m_ChoPingSize = nullptr;
    wxChoice* m_ChoListType = nullptr;
    wxCheckBox* m_ChkShowTaskbarIcon = nullptr;
    wxCheckBox* m_ChkMinimiseHideOnStartup = nullptr;
    wxCheckBox* m_ChkHideOnMinimise = nullptr;
    wxCheckBox* m_ChkHideOnClose = nullptr;
    wxCheckBox* m_ChkShowToolBar = nullptr;
    wxCheckBox* m_ChkItemFocus = nullptr;
    wxCheckBox* m_ChkItemSelect = nullptr;
    wxCheckBox* m_ChkRaiseTaskBarTipAndReFocus = nullptr;
    wxCheckBox* m_ChkMainStayOnTop = nullptr;
    wxCheckBox* m_ChkContentStayOnTop = nullptr;
    wxCheckBox* m_ChkLogStayOnTop = nullptr;
    wxCheckBox* m_ChkRegexStayOnTop = nullptr;
    wxCheckBox* m_ChkReportStayOnTop = nullptr;
    wxCheckBox* m_ChkShowToolTips = nullptr;
    wxChoice* m_ChoToolTipsTimeout = nullptr;
    wxChoice* m_ChoiToolTipsType = nullptr;
    wxChoice* m_ChoToolTipsFilter = nullptr;
    wxCheckBox* m_ChkToolTipsFilterErrors = nullptr;
    wxCheckBox* m_ChkKillFileEnabled = nullptr;
    wxSpinCtrl* m_SpnConfigSave = nullptr;
    wxCheckBox* m_ChkConfigBackups = nullptr;
    wxCheckBox* m_ChkVerifyAddress = nullptr;
    wxChoice* m_ChoRegexFlavour = nullptr;
    wxCheckBox* m_ChkRegexCaseSensitive = nullptr;
    wxCheckBox* m_ChkRegexSupportEol = nullptr;
    wxCheckBox* m_ChkRegexNotBol = nullptr;
    wxCheckBox* m_ChkRegexNotEol = nullptr;
    wxCheckBox* m_ChkRegexEmptyMatches = nullptr;
    wxCheckBox* m_ChkDebugContentFilter = nullptr;
    wxCheckBox* m_ChkDebugDecisionChecks = nullptr;
    wxCheckBox* m_ChkDebugIgnores = nullptr;
    wxCheckBox* m_ChkDebugCurl = nullptr;
    wxPanel* m_PanMisc = nullptr;
    // The accelerators (key code, flags; -1 without) in force at opening.
    std::vector<std::pair<int, int>> m_AccelsOnOpen;
    bool m_AccelsChanged = false;
    // The password the page showed when it was loaded or last stored.
    wxString m_LoadedProxyPassword;
    // Lives as long as the dialog: the keyring's answers, handed over from
    // its own thread, reach the dialog only while it lives. (Any thread may
    // copy a weak pointer to it, unlike the toolkit's weak references.)
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    // Menu page
    wxListView* m_LstMenuAccel = nullptr;
    wxCheckBox* m_ChkMenuAccelAlt = nullptr;
    wxCheckBox* m_ChkMenuAccelCtrl = nullptr;
    wxCheckBox* m_ChkMenuAccelShift = nullptr;
    wxTextCtrl* m_TxtMenuAccelKeyStr = nullptr;
    wxTextCtrl* m_TxtMenuAccelKeyCode = nullptr;
    wxButton* m_BtnMenuAccelUpdate = nullptr;
    wxButton* m_BtnMenuAccelRemove = nullptr;
    wxTextCtrl* m_TxtAccelFile = nullptr;
    wxCheckBox* m_ChkAccelFilePortable = nullptr;
    wxButton* m_BtnAccelFile = nullptr;
    wxPanel* m_PanMenu = nullptr;
    // Ignores/Replace page
    wxListCtrl* m_LstIgnores = nullptr;
    IgnoreListView* m_IgnoreList = nullptr; // the same control, as its own class
    wxButton* m_BtnAddIgnore = nullptr;
    wxButton* m_BtnRemoveIgnore = nullptr;
    wxButton* m_BtnIgnoreTop = nullptr;
    wxButton* m_BtnIgnoreUp = nullptr;
    wxButton* m_BtnIgnoreToPos = nullptr;
    wxButton* m_BtnIgnoreDown = nullptr;
    wxButton* m_BtnIgnoreBottom = nullptr;
    wxButton* m_BtnReplaceIgnore = nullptr;
    wxButton* m_BtnValidateIgnore = nullptr;
    wxButton* m_BtnResetIgnore = nullptr;
    wxCheckBox* m_ChkIgnoresBeforeContentFilter = nullptr;
    wxCheckBox* m_ChkIgnoresAfterContentFilter = nullptr;
    wxButton* m_BtnImportIgnore = nullptr;
    wxButton* m_BtnExportIgnore = nullptr;
    wxPanel* m_PanIgnores = nullptr;
    // Cookies page
    wxListCtrl* m_LstCookies = nullptr;
    wxButton* m_BtnAddCookie = nullptr;
    wxButton* m_BtnRemoveCookie = nullptr;
    wxPanel* m_PanCookies = nullptr;
    // Identifiers page
    wxListCtrl* m_LstIdentifiers = nullptr;
    wxButton* m_BtnAddIdentifier = nullptr;
    wxButton* m_BtnRemoveIdentifier = nullptr;
    wxPanel* m_PanIdentifiers = nullptr;
    // Colours page
    wxListCtrl* m_LstColours = nullptr;
    wxButton* m_BtnColoursSet = nullptr;
    wxButton* m_BtnColoursReset = nullptr;
    wxButton* m_BtnColoursResetAll = nullptr;
    wxPanel* m_PanColours = nullptr;
    // Connectivity page
    wxTextCtrl* m_TxtUserAgent = nullptr;
    wxButton* m_BtnUserAgent = nullptr;
    wxSpinCtrl* m_SpnConnectTimeout = nullptr;
    wxSpinCtrl* m_SpnTimeout = nullptr;
    wxCheckBox* m_ChkFailOnError = nullptr;
    wxChoice* m_ChoAcceptEncoding = nullptr;
    wxChoice* m_ChoHttpVersion = nullptr;
    wxChoice* m_ChoSslVersion = nullptr;
    wxTextCtrl* m_TxtCaInfo = nullptr;
    wxCheckBox* m_ChkCaInfoPortable = nullptr;
    wxButton* m_BtnCaInfo = nullptr;
    wxButton* m_BtnCaInfoDefault = nullptr;
    wxCheckBox* m_ChkSslVerifyPeer = nullptr;
    wxCheckBox* m_ChkVerifyHost = nullptr;
    wxCheckBox* m_ChkSslVerifyStatus = nullptr;
    wxCheckBox* m_ChkFollowLocation = nullptr;
    wxSpinCtrl* m_SpnMaxRedirs = nullptr;
    wxCheckBox* m_ChkTcpKeepAlive = nullptr;
    wxSpinCtrl* m_SpnKeepAliveDelay = nullptr;
    wxSpinCtrl* m_SpnKeepAliveFrequency = nullptr;
    wxChoice* m_ChoReUse = nullptr;
    wxSpinCtrl* m_SpnReUseMaxLifetime = nullptr;
    wxTextCtrl* m_TxtDnsServers = nullptr;
    wxButton* m_BtnDefaultZvn = nullptr;
    wxButton* m_BtnDefaultCurl = nullptr;
    wxPanel* m_PanConnectivity = nullptr;

    wxMenu m_IgnoresMenu;
    std::vector<ToolEntry> m_Tools;
    wxSortedArrayString m_IgnoreGroups;
    std::map<wxString, int> m_AssignGroupIds;
    std::map<wxString, int> m_RemoveGroupIds;
    std::vector<IgnoreDefinition> m_Ignores;
    // Per rule its stored number when it was loaded, 0 for a rule added,
    // edited or imported since; and the stored hit counts at loading (or at
    // the last reset), by stored number. Storing keeps what the monitoring
    // engine added meanwhile.
    std::vector<long> m_IgnoreOrigins;
    std::map<long, long> m_IgnoreLoadedHits;
    std::vector<CookieEntry> m_Cookies;
    std::vector<IdentifierEntry> m_Identifiers;
    wxImageList* m_ColourImages = nullptr;
    std::map<wxString, wxColour> m_Colours;
    wxColour m_SliderBackground = wxNullColour;
    wxColour m_SliderForeground = wxNullColour;
    wxColour m_PanelBackground = wxNullColour;
    wxColour m_PanelForeground = wxNullColour;
    ListColumnWidths* m_ColumnWidths = nullptr;
    // Kept for storing: without a tray host the stored tray settings stay
    // as they are instead of being overwritten with the unticked boxes.
    bool m_TrayAvailable = true;
};
