/*
 * Builds the settings dialog, wires its events and ends it. The constructor creates the window,
 * has the pages built inside one tree book, lays them out, binds the handlers and only then fills
 * the controls from the settings store. EndModal is the gate on the way out: OK must pass the page
 * checks and then stores, while another return code undoes the accelerator changes. The destructor
 * keeps column widths and geometry in both cases. The IDs at the top link the controls and menu
 * items to the handlers that BindHandlers attaches to the dialog.
 */
#include "ConfigDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include "DesktopServices.h"
#include "LocaleManager.h"

// Allocated at program start, before any dialog exists, in this order.
const long ConfigDlg::ID_CHK_ENABLE_CHECKS = wxNewId();
// An ID inserted in the middle shifts the numbers of those after it, so they must not be saved
// beyond one run of the program. The constants read 0 until this file's initialisers have run, so
// static objects in other source files must not use them while being constructed.
const long ConfigDlg::ID_LBL_MINUTES = wxNewId();
const long ConfigDlg::ID_SLD_MINUTES = wxNewId();
const long ConfigDlg::ID_LBL_MINUTES_VALUE = wxNewId();
const long ConfigDlg::ID_LBL_HOURS = wxNewId();
const long ConfigDlg::ID_SLD_HOURS = wxNewId();
const long ConfigDlg::ID_LBL_HOURS_VALUE = wxNewId();
const long ConfigDlg::ID_LBL_DAYS = wxNewId();
const long ConfigDlg::ID_SLD_DAYS = wxNewId();
const long ConfigDlg::ID_LBL_DAYS_VALUE = wxNewId();
const long ConfigDlg::ID_CHK_ENABLE_RETRY = wxNewId();
const long ConfigDlg::ID_SPN_RETRY_MINUTES = wxNewId();
const long ConfigDlg::ID_CHK_ENABLE_RETRY_LIMIT = wxNewId();
const long ConfigDlg::ID_SPN_RETRY_AMOUNT = wxNewId();
const long ConfigDlg::ID_CHK_STARTUP_DELAY = wxNewId();
const long ConfigDlg::ID_SLD_STARTUP_DELAY = wxNewId();
const long ConfigDlg::ID_LBL_STARTUP_DELAY_VALUE = wxNewId();
const long ConfigDlg::ID_SPN_THREADS = wxNewId();
const long ConfigDlg::ID_CHO_STATE_CHANGED_WARNING = wxNewId();
const long ConfigDlg::ID_CHK_SIZE_WARNING = wxNewId();
const long ConfigDlg::ID_SPN_SIZE_WARNING = wxNewId();
const long ConfigDlg::ID_LBL_SIZE_WARNING = wxNewId();
const long ConfigDlg::ID_CHK_SIZE_WARNING_INTERPRETER = wxNewId();
// The control behind this ID is a wxCheckBox (m_ChoSizeChangedWarning), so BindHandlers listens
// for wxEVT_CHECKBOX; a wxEVT_CHOICE binding would never fire. The TYPE and AMOUNT IDs after it
// belong to real wxChoice controls.
const long ConfigDlg::ID_CHO_SIZE_CHANGED_WARNING = wxNewId();
const long ConfigDlg::ID_CHO_SIZE_CHANGED_WARNING_TYPE = wxNewId();
const long ConfigDlg::ID_CHO_SIZE_CHANGED_WARNING_AMOUNT = wxNewId();
const long ConfigDlg::ID_CHK_LIMIT_SEQUENTIAL_CHECKS = wxNewId();
const long ConfigDlg::ID_SPN_LIMIT_SEQUENTIAL_CHECKS = wxNewId();
// A page's run of IDs ends with that of its panel. The ten runs stand in the order in which the
// constructor adds the pages, so a new control's ID belongs before its page's ID_PAN entry.
const long ConfigDlg::ID_PAN_CHECK = wxNewId();
const long ConfigDlg::ID_TXT_TEMP_DIR = wxNewId();
const long ConfigDlg::ID_CHK_TEMP_DIR_PORTABLE = wxNewId();
const long ConfigDlg::ID_BTN_TEMP_DIR = wxNewId();
const long ConfigDlg::ID_TXT_TOOL_CMD_ID = wxNewId();
const long ConfigDlg::ID_TXT_TOOL_CMD = wxNewId();
const long ConfigDlg::ID_BTN_TOOL_CMD = wxNewId();
const long ConfigDlg::ID_BTN_ADD_TOOL_CMD = wxNewId();
const long ConfigDlg::ID_LST_TOOL_REGISTRY = wxNewId();
const long ConfigDlg::ID_BTN_UPDATE_TOOL_CMD = wxNewId();
const long ConfigDlg::ID_BTN_REMOVE_TOOL_CMD = wxNewId();
const long ConfigDlg::ID_BTN_TOOL_UP = wxNewId();
const long ConfigDlg::ID_BTN_TOOL_DOWN = wxNewId();
const long ConfigDlg::ID_CHK_TOOLS_HIDE_CONSOLE = wxNewId();
const long ConfigDlg::ID_HYC_COMP_TOOL = wxNewId();
const long ConfigDlg::ID_HYC_EDITOR_TOOL = wxNewId();
const long ConfigDlg::ID_CHO_EDITOR_CMD = wxNewId();
const long ConfigDlg::ID_CHO_COMP_CMD = wxNewId();
const long ConfigDlg::ID_CHK_BROWSER = wxNewId();
const long ConfigDlg::ID_CHO_BROWSER = wxNewId();
const long ConfigDlg::ID_PAN_FOLDERS_TOOLS = wxNewId();
const long ConfigDlg::ID_CHK_TRANSLATION = wxNewId();
const long ConfigDlg::ID_CHO_TRANSLATION = wxNewId();
const long ConfigDlg::ID_CHO_COMMAND = wxNewId();
const long ConfigDlg::ID_TXT_SOUND = wxNewId();
const long ConfigDlg::ID_CHK_SOUND_PORTABLE = wxNewId();
const long ConfigDlg::ID_BTN_SOUND = wxNewId();
const long ConfigDlg::ID_CHK_CONTENT_LOGS = wxNewId();
const long ConfigDlg::ID_CHK_ENCODING_ERRORS = wxNewId();
const long ConfigDlg::ID_CHK_TAG_ERRORS = wxNewId();
const long ConfigDlg::ID_CHK_REGEX_ERRORS = wxNewId();
const long ConfigDlg::ID_CHK_XML_XPATH_ERRORS = wxNewId();
const long ConfigDlg::ID_CHK_JSON_ERRORS = wxNewId();
const long ConfigDlg::ID_CHK_STATE_DB = wxNewId();
const long ConfigDlg::ID_TXT_STATE_DB = wxNewId();
const long ConfigDlg::ID_CHK_STATE_SB_PORTABLE = wxNewId();
const long ConfigDlg::ID_BTN_STATE_DB = wxNewId();
const long ConfigDlg::ID_CHK_HTML_PING_LOG = wxNewId();
const long ConfigDlg::ID_TXT_HTML_PING_LOG = wxNewId();
const long ConfigDlg::ID_CHK_HTML_PING_LOG_PORTABLE = wxNewId();
const long ConfigDlg::ID_BTN_HTML_PING_LOG = wxNewId();
const long ConfigDlg::ID_CHK_HTML_PING_LOG_CHANGES = wxNewId();
const long ConfigDlg::ID_CHK_HTML_CONTENT_LOG = wxNewId();
const long ConfigDlg::ID_TXT_HTML_CONTENT_LOG = wxNewId();
const long ConfigDlg::ID_CHK_HTML_CONTENT_LOG_PORTABLE = wxNewId();
const long ConfigDlg::ID_BTN_HTML_CONTENT_LOG = wxNewId();
const long ConfigDlg::ID_CHK_HTML_CONTENT_LOG_CHANGES = wxNewId();
const long ConfigDlg::ID_SPN_HTML_LOG_INTERVAL = wxNewId();
const long ConfigDlg::ID_SPN_HTML_LOG_ENTRIES = wxNewId();
const long ConfigDlg::ID_CHO_HTML_LOG_WARNING = wxNewId();
const long ConfigDlg::ID_PAN_I18N_ALERT_LOG = wxNewId();
const long ConfigDlg::ID_TXT_PROXY = wxNewId();
const long ConfigDlg::ID_SPN_PROXY_PORT = wxNewId();
const long ConfigDlg::ID_CHO_PROXY_TYPE = wxNewId();
const long ConfigDlg::ID_TXT_PROXY_USER_NAME = wxNewId();
const long ConfigDlg::ID_TXT_PROXY_PASSWORD = wxNewId();
const long ConfigDlg::ID_CHO_PING_TTL = wxNewId();
const long ConfigDlg::ID_CHO_PING_SIZE = wxNewId();
const long ConfigDlg::ID_CHO_LIST_TYPE = wxNewId();
const long ConfigDlg::ID_CHK_SHOW_TASKBAR_ICON = wxNewId();
const long ConfigDlg::ID_CHK_MINIMISE_HIDE_ON_STARTUP = wxNewId();
const long ConfigDlg::ID_CHK_HIDE_ON_MINIMISE = wxNewId();
const long ConfigDlg::ID_CHK_HIDE_ON_CLOSE = wxNewId();
const long ConfigDlg::ID_CHK_SHOW_TOOL_BAR = wxNewId();
const long ConfigDlg::ID_CHK_ITEM_FOCUS = wxNewId();
const long ConfigDlg::ID_CHK_ITEM_SELECT = wxNewId();
const long ConfigDlg::ID_CHK_RAISE_TASK_BAR_TIP_AND_RE_FOCUS = wxNewId();
const long ConfigDlg::ID_CHK_MAIN_STAY_ON_TOP = wxNewId();
const long ConfigDlg::ID_CHK_CONTENT_STAY_ON_TOP = wxNewId();
const long ConfigDlg::ID_CHK_LOG_STAY_ON_TOP = wxNewId();
const long ConfigDlg::ID_CHK_REGEX_STAY_ON_TOP = wxNewId();
const long ConfigDlg::ID_CHK_REPORT_STAY_ON_TOP = wxNewId();
const long ConfigDlg::ID_CHK_SHOW_TOOL_TIPS = wxNewId();
const long ConfigDlg::ID_CHO_TOOL_TIPS_TIMEOUT = wxNewId();
const long ConfigDlg::ID_CHOI_TOOL_TIPS_TYPE = wxNewId();
const long ConfigDlg::ID_CHO_TOOL_TIPS_FILTER = wxNewId();
const long ConfigDlg::ID_CHK_TOOL_TIPS_FILTER_ERRORS = wxNewId();
const long ConfigDlg::ID_CHK_KILL_FILE_ENABLED = wxNewId();
const long ConfigDlg::ID_SPN_CONFIG_SAVE = wxNewId();
const long ConfigDlg::ID_CHK_CONFIG_BACKUPS = wxNewId();
const long ConfigDlg::ID_CHK_VERIFY_ADDRESS = wxNewId();
const long ConfigDlg::ID_CHO_REGEX_FLAVOUR = wxNewId();
const long ConfigDlg::ID_CHK_REGEX_CASE_SENSITIVE = wxNewId();
const long ConfigDlg::ID_CHK_REGEX_SUPPORT_EOL = wxNewId();
const long ConfigDlg::ID_CHK_REGEX_NOT_BOL = wxNewId();
const long ConfigDlg::ID_CHK_REGEX_NOT_EOL = wxNewId();
const long ConfigDlg::ID_CHK_REGEX_EMPTY_MATCHES = wxNewId();
// No member keeps the help link, so this ID is the handle by which the control can be found again,
// as ID_TRE_CONFIG is for the tree book.
const long ConfigDlg::ID_HYP_REGEX = wxNewId();
const long ConfigDlg::ID_CHK_DEBUG_CONTENT_FILTER = wxNewId();
const long ConfigDlg::ID_CHK_DEBUG_DECISION_CHECKS = wxNewId();
const long ConfigDlg::ID_CHK_DEBUG_IGNORES = wxNewId();
const long ConfigDlg::ID_CHK_DEBUG_CURL = wxNewId();
const long ConfigDlg::ID_PAN_MISC = wxNewId();
const long ConfigDlg::ID_LST_MENU_ACCEL = wxNewId();
const long ConfigDlg::ID_CHK_MENU_ACCEL_ALT = wxNewId();
const long ConfigDlg::ID_CHK_MENU_ACCEL_CTRL = wxNewId();
const long ConfigDlg::ID_CHK_MENU_ACCEL_SHIFT = wxNewId();
const long ConfigDlg::ID_TXT_MENU_ACCEL_KEY_STR = wxNewId();
const long ConfigDlg::ID_TXT_MENU_ACCEL_KEY_CODE = wxNewId();
const long ConfigDlg::ID_BTN_MENU_ACCEL_UPDATE = wxNewId();
const long ConfigDlg::ID_BTN_MENU_ACCEL_REMOVE = wxNewId();
const long ConfigDlg::ID_TXT_ACCEL_FILE = wxNewId();
const long ConfigDlg::ID_CHK_ACCEL_FILE_PORTABLE = wxNewId();
const long ConfigDlg::ID_BTN_ACCEL_FILE = wxNewId();
const long ConfigDlg::ID_PAN_MENU = wxNewId();
const long ConfigDlg::ID_LST_IGNORES = wxNewId();
const long ConfigDlg::ID_BTN_ADD_IGNORE = wxNewId();
const long ConfigDlg::ID_BTN_REMOVE_IGNORE = wxNewId();
const long ConfigDlg::ID_BTN_IGNORE_TOP = wxNewId();
const long ConfigDlg::ID_BTN_IGNORE_UP = wxNewId();
const long ConfigDlg::ID_BTN_IGNORE_TO_POS = wxNewId();
const long ConfigDlg::ID_BTN_IGNORE_DOWN = wxNewId();
const long ConfigDlg::ID_BTN_IGNORE_BOTTOM = wxNewId();
const long ConfigDlg::ID_BTN_REPLACE_IGNORE = wxNewId();
const long ConfigDlg::ID_BTN_VALIDATE_IGNORE = wxNewId();
const long ConfigDlg::ID_BTN_RESET_IGNORE = wxNewId();
const long ConfigDlg::ID_CHK_IGNORES_BEFORE_CONTENT_FILTER = wxNewId();
const long ConfigDlg::ID_CHK_IGNORES_AFTER_CONTENT_FILTER = wxNewId();
const long ConfigDlg::ID_BTN_IMPORT_IGNORE = wxNewId();
const long ConfigDlg::ID_BTN_EXPORT_IGNORE = wxNewId();
const long ConfigDlg::ID_PAN_IGNORES = wxNewId();
const long ConfigDlg::ID_LST_COOKIES = wxNewId();
const long ConfigDlg::ID_BTN_ADD_COOKIE = wxNewId();
const long ConfigDlg::ID_BTN_REMOVE_COOKIE = wxNewId();
const long ConfigDlg::ID_PAN_COOKIES = wxNewId();
const long ConfigDlg::ID_LST_IDENTIFIERS = wxNewId();
const long ConfigDlg::ID_BTN_ADD_IDENTIFIER = wxNewId();
const long ConfigDlg::ID_BTN_REMOVE_IDENTIFIER = wxNewId();
const long ConfigDlg::ID_PAN_IDENTIFIERS = wxNewId();
const long ConfigDlg::ID_LST_COLOURS = wxNewId();
const long ConfigDlg::ID_BTN_COLOURS_SET = wxNewId();
const long ConfigDlg::ID_BTN_COLOURS_RESET = wxNewId();
const long ConfigDlg::ID_BTN_COLOURS_RESET_ALL = wxNewId();
const long ConfigDlg::ID_PAN_COLOURS = wxNewId();
const long ConfigDlg::ID_TXT_USER_AGENT = wxNewId();
const long ConfigDlg::ID_BTN_USER_AGENT = wxNewId();
const long ConfigDlg::ID_SPN_CONNECT_TIMEOUT = wxNewId();
const long ConfigDlg::ID_SPN_TIMEOUT = wxNewId();
const long ConfigDlg::ID_CHK_FAIL_ON_ERROR = wxNewId();
const long ConfigDlg::ID_CHO_ACCEPT_ENCODING = wxNewId();
const long ConfigDlg::ID_CHO_HTTP_VERSION = wxNewId();
const long ConfigDlg::ID_CHO_SSL_VERSION = wxNewId();
const long ConfigDlg::ID_TXT_CA_INFO = wxNewId();
const long ConfigDlg::ID_CHK_CA_INFO_PORTABLE = wxNewId();
const long ConfigDlg::ID_BTN_CA_INFO = wxNewId();
const long ConfigDlg::ID_BTN_CA_INFO_DEFAULT = wxNewId();
const long ConfigDlg::ID_CHK_SSL_VERIFY_PEER = wxNewId();
const long ConfigDlg::ID_CHK_VERIFY_HOST = wxNewId();
const long ConfigDlg::ID_CHK_SSL_VERIFY_STATUS = wxNewId();
const long ConfigDlg::ID_CHK_FOLLOW_LOCATION = wxNewId();
const long ConfigDlg::ID_SPN_MAX_REDIRS = wxNewId();
const long ConfigDlg::ID_CHK_TCP_KEEP_ALIVE = wxNewId();
const long ConfigDlg::ID_SPN_KEEP_ALIVE_DELAY = wxNewId();
const long ConfigDlg::ID_SPN_KEEP_ALIVE_FREQUENCY = wxNewId();
const long ConfigDlg::ID_CHO_RE_USE = wxNewId();
const long ConfigDlg::ID_SPN_RE_USE_MAX_LIFETIME = wxNewId();
const long ConfigDlg::ID_TXT_DNS_SERVERS = wxNewId();
const long ConfigDlg::ID_BTN_DEFAULT_ZVN = wxNewId();
const long ConfigDlg::ID_BTN_DEFAULT_CURL = wxNewId();
const long ConfigDlg::ID_PAN_CONNECTIVITY = wxNewId();
const long ConfigDlg::ID_TRE_CONFIG = wxNewId();
const long ConfigDlg::ID_MNU_ASSIGN_TO_NEW_GROUP = wxNewId();
const long ConfigDlg::ID_MNU_ASSIGN_TO_ALL_GROUPS = wxNewId();
const long ConfigDlg::ID_MNU_REMOVE_FROM_ALL_GROUPS = wxNewId();

// The steps depend on each other: pages must exist before they are laid out and bound, columns and
// languages before LoadSettings fills the controls, and colours and widths follow the data. The
// wxDialog base is default-constructed and Create makes the window in the body, so no child may be
// built before that call. columnWidths is kept as a plain pointer that the dialog does not own.
ConfigDlg::ConfigDlg(wxWindow* parent, ListColumnWidths* columnWidths, bool trayAvailable)
    : wxDialog(), DlgSettings("ConfigDlg"), m_ColumnWidths(columnWidths), m_TrayAvailable(trayAvailable)
{
    Create(parent, wxID_ANY, _("Setup application configuration"), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER,
           "wxID_ANY");
    m_SizerDialog = new wxBoxSizer(wxHORIZONTAL);
    m_SizerMain = new wxBoxSizer(wxVERTICAL);

    // The builders receive the book as parent, so it must exist first; wx requires a page to be a
    // child of its book. The dialog destroys it as its own child, so a local pointer is enough.
    auto* book = new wxTreebook(this, ID_TRE_CONFIG, wxDefaultPosition, wxDefaultSize, 0, "ID_TRE_CONFIG");
    // The elements of a braced list are evaluated from left to right, so the builders run in this
    // order, which also becomes the order in the tree. Moving a row therefore moves the page and
    // changes the order in which the controls are created.
    const std::pair<wxPanel*, wxString> pages[] = {
        {BuildCheckPage(book), _("Check")},
        {BuildFoldersToolsPage(book), _("Folders/Tools")},
        {BuildI18nAlertLogPage(book), _("I18N/Alert/Log")},
        {BuildMiscPage(book), _("Misc")},
        {BuildMenuPage(book), _("Menu")},
        {BuildIgnoresPage(book), _("Ignores/Replace")},
        {BuildCookiesPage(book), _("Cookies")},
        {BuildIdentifiersPage(book), _("Identifiers")},
        {BuildColoursPage(book), _("Colours")},
        {BuildConnectivityPage(book), _("Connectivity")},
    };
    for (const auto& page : pages)
        book->AddPage(page.first, page.second, false);
    m_SizerMain->Add(book, 1, wxALL | wxEXPAND, 5);

    // The buttons carry the standard IDs wxID_OK and wxID_CANCEL, which wxDialog handles itself
    // and turns into EndModal with that ID while the dialog is modal. That is why BindHandlers has
    // no entry for them.
    m_SizerMain->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    m_SizerDialog->Add(m_SizerMain, 1, wxEXPAND);
    // From here on the dialog owns the outer sizer and, through it, the inner one; the two members
    // are plain pointers and must not be deleted.
    SetSizer(m_SizerDialog);

    // These items do not depend on any group name. The menu is held by value and lives as long as
    // the dialog, so they are appended once, not at each right click.
    m_IgnoresMenu.Append(ID_MNU_ASSIGN_TO_NEW_GROUP, _("Assign to new group"),
                         _("Assign ignore/replace item to a new group"));
    m_IgnoresMenu.Append(ID_MNU_ASSIGN_TO_ALL_GROUPS, _("Assign to all groups"),
                         _("Assign ignore/replace item to all groups"));
    m_IgnoresMenu.AppendSeparator();
    m_IgnoresMenu.Append(ID_MNU_REMOVE_FROM_ALL_GROUPS, _("Remove from all groups"),
                         _("Remove ignore/replace item from all groups"));
    m_IgnoresMenu.AppendSeparator();

    // Fits the window to its content and makes that the minimum size, so pages and buttons must be
    // in the sizers by now. Languages, columns and stored values arrive later and do not influence
    // this size.
    m_SizerDialog->SetSizeHints(this);

    // After the builders, since m_TxtMenuAccelKeyStr must exist to be bound. Before the loading,
    // so a list row selected by code already reaches its handler. Check boxes, choices and sliders
    // set by code send no such event, so controls that depend on them do not follow through these
    // handlers during loading.
    BindHandlers();

    // A choice can select only an entry it holds, so the languages go in before LoadSettings can
    // select the stored one.
    if (m_ChoTranslation != nullptr)
        m_ChoTranslation->Append(LocaleManager::Instance()->GetAvailableLanguages());

    // In report view a cell needs its column, so the columns come before LoadSettings adds rows.
    InsertListColumns();

    // False means that some values fell back to their defaults, and construction goes on. The
    // controls then show those defaults, so a later OK writes them to the store.
    if (!LoadSettings(trayAvailable))
        ShowMessageBox(_("At least some configuration data could not be read.\n") +
                           _("Those values have been setup to their default values."),
                       _("Zelvanor Warning"), wxOK | wxICON_WARNING, this);

    ApplyColours();
    Load(this);
    // Last, when rows and columns are there, so that no fitting of columns to their entries during
    // loading can replace the widths set here.
    RestoreColumnWidths();
}

// Runs after OK and Cancel alike, so column widths and geometry are kept even when the settings
// are discarded. The lists can still be read here, because wx destroys the child windows in the
// base class destructor, after this body.
ConfigDlg::~ConfigDlg()
{
    SaveColumnWidths();
    CaptureGeometry(this);
    // The dialog owns this image list. The pointer is null when no list was made, which delete
    // accepts.
    delete m_ColourImages;
    m_ColourImages = nullptr;
}

// Returning without the call to the base class is what keeps the dialog open. For example, OK with
// a refused temporary folder returns at once: nothing has been stored and the user can correct the
// field. Cancel runs no check and stores nothing.
void ConfigDlg::EndModal(int retCode)
{
    // The checks run before StoreSettings, so a refusal leaves the stored settings untouched. The
    // || stops at the first refusal, so a bad folder hides a bad user agent until the folder is
    // corrected.
    if (retCode == wxID_OK && (!CheckFoldersToolsPage() || !CheckConnectivityPage()))
        return;
    // The return code must be tested first, because && then skips StoreSettings altogether for
    // Cancel. Swapping the operands would write the settings on Cancel too.
    if (retCode == wxID_OK && !StoreSettings())
        ShowMessageBox(_("At least some configuration data could not be written."), _("Zelvanor Warning"),
                       wxOK | wxICON_WARNING, this);
    // The Menu page's changes go into force while the dialog is open, so leaving the settings
    // unwritten is not enough to cancel them; they have to be undone.
    if (retCode != wxID_OK)
        RestoreAccels();
    wxDialog::EndModal(retCode);
}

// The handlers sit on the dialog, not on the controls. Command events, list and scroll events
// among them, climb from the control through its page and the book to the dialog, where event type
// and ID pick the handler. A control created with another ID still compiles, but its handler never
// runs.
void ConfigDlg::BindHandlers()
{
    // The nine scroll events of a slider go to one handler.
    const auto bindScroll = [this](long id, void (ConfigDlg::*handler)(wxScrollEvent&))
    {
        // A slider sends different event types for keys, clicks on the track, dragging and
        // release, so a type left out here would make the handler miss that movement. Four sliders
        // with nine types make 36 bindings, and a single drag can call a handler many times.
        for (const wxEventTypeTag<wxScrollEvent>& type :
             {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
              wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
              wxEVT_SCROLL_CHANGED})
            Bind(type, handler, this, id);
    };
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkEnableChecks, this, ID_CHK_ENABLE_CHECKS);
    bindScroll(ID_SLD_MINUTES, &ConfigDlg::OnSldMinutesScroll);
    bindScroll(ID_SLD_HOURS, &ConfigDlg::OnSldHoursScroll);
    bindScroll(ID_SLD_DAYS, &ConfigDlg::OnSldDaysScroll);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkEnableRetry, this, ID_CHK_ENABLE_RETRY);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkEnableRetryLimit, this, ID_CHK_ENABLE_RETRY_LIMIT);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkStartupDelay, this, ID_CHK_STARTUP_DELAY);
    bindScroll(ID_SLD_STARTUP_DELAY, &ConfigDlg::OnSldStartupDelayScroll);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkSizeWarning, this, ID_CHK_SIZE_WARNING);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChoSizeChangedWarning, this, ID_CHO_SIZE_CHANGED_WARNING);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkLimitSequentialChecks, this, ID_CHK_LIMIT_SEQUENTIAL_CHECKS);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkTempDirPortable, this, ID_CHK_TEMP_DIR_PORTABLE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnTempDir, this, ID_BTN_TEMP_DIR);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnToolCmd, this, ID_BTN_TOOL_CMD);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnAddToolCmd, this, ID_BTN_ADD_TOOL_CMD);
    Bind(wxEVT_LIST_ITEM_SELECTED, &ConfigDlg::OnLstToolRegistrySelected, this, ID_LST_TOOL_REGISTRY);
    // This is a list event, so it climbs to the dialog, unlike the plain wxEVT_KEY_DOWN at the end
    // of this method. The ignores, cookies and identifiers lists use it too.
    Bind(wxEVT_LIST_KEY_DOWN, &ConfigDlg::OnLstToolRegistryKeyDown, this, ID_LST_TOOL_REGISTRY);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnUpdateToolCmd, this, ID_BTN_UPDATE_TOOL_CMD);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnRemoveToolCmd, this, ID_BTN_REMOVE_TOOL_CMD);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnToolUp, this, ID_BTN_TOOL_UP);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnToolDown, this, ID_BTN_TOOL_DOWN);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkBrowser, this, ID_CHK_BROWSER);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkTranslation, this, ID_CHK_TRANSLATION);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkSoundPortable, this, ID_CHK_SOUND_PORTABLE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnSound, this, ID_BTN_SOUND);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkStateDb, this, ID_CHK_STATE_DB);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkStateSbPortable, this, ID_CHK_STATE_SB_PORTABLE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnStateDb, this, ID_BTN_STATE_DB);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkHtmlPingLog, this, ID_CHK_HTML_PING_LOG);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkHtmlPingLogPortable, this, ID_CHK_HTML_PING_LOG_PORTABLE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnHtmlPingLog, this, ID_BTN_HTML_PING_LOG);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkHtmlContentLog, this, ID_CHK_HTML_CONTENT_LOG);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkHtmlContentLogPortable, this, ID_CHK_HTML_CONTENT_LOG_PORTABLE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnHtmlContentLog, this, ID_BTN_HTML_CONTENT_LOG);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkShowTaskbarIcon, this, ID_CHK_SHOW_TASKBAR_ICON);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkShowToolTips, this, ID_CHK_SHOW_TOOL_TIPS);
    Bind(wxEVT_CHOICE, &ConfigDlg::OnChoToolTipsFilter, this, ID_CHO_TOOL_TIPS_FILTER);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkDebugCurl, this, ID_CHK_DEBUG_CURL);
    Bind(wxEVT_LIST_ITEM_SELECTED, &ConfigDlg::OnLstMenuAccelSelected, this, ID_LST_MENU_ACCEL);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnMenuAccelUpdate, this, ID_BTN_MENU_ACCEL_UPDATE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnMenuAccelRemove, this, ID_BTN_MENU_ACCEL_REMOVE);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkAccelFilePortable, this, ID_CHK_ACCEL_FILE_PORTABLE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnAccelFile, this, ID_BTN_ACCEL_FILE);
    // Activation is a double click or the Enter key. The cookies, identifiers and colours lists
    // use it as well, while the tools and menu lists react to mere selection.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ConfigDlg::OnLstIgnoresActivated, this, ID_LST_IGNORES);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &ConfigDlg::OnLstIgnoresRightClick, this, ID_LST_IGNORES);
    Bind(wxEVT_LIST_KEY_DOWN, &ConfigDlg::OnLstIgnoresKeyDown, this, ID_LST_IGNORES);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnAddIgnore, this, ID_BTN_ADD_IGNORE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnRemoveIgnore, this, ID_BTN_REMOVE_IGNORE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnIgnoreTop, this, ID_BTN_IGNORE_TOP);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnIgnoreUp, this, ID_BTN_IGNORE_UP);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnIgnoreToPos, this, ID_BTN_IGNORE_TO_POS);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnIgnoreDown, this, ID_BTN_IGNORE_DOWN);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnIgnoreBottom, this, ID_BTN_IGNORE_BOTTOM);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnReplaceIgnore, this, ID_BTN_REPLACE_IGNORE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnValidateIgnore, this, ID_BTN_VALIDATE_IGNORE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnResetIgnore, this, ID_BTN_RESET_IGNORE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnImportIgnore, this, ID_BTN_IMPORT_IGNORE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnExportIgnore, this, ID_BTN_EXPORT_IGNORE);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ConfigDlg::OnLstCookiesActivated, this, ID_LST_COOKIES);
    Bind(wxEVT_LIST_KEY_DOWN, &ConfigDlg::OnLstCookiesKeyDown, this, ID_LST_COOKIES);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnAddCookie, this, ID_BTN_ADD_COOKIE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnRemoveCookie, this, ID_BTN_REMOVE_COOKIE);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ConfigDlg::OnLstIdentifiersActivated, this, ID_LST_IDENTIFIERS);
    Bind(wxEVT_LIST_KEY_DOWN, &ConfigDlg::OnLstIdentifiersKeyDown, this, ID_LST_IDENTIFIERS);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnAddIdentifier, this, ID_BTN_ADD_IDENTIFIER);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnRemoveIdentifier, this, ID_BTN_REMOVE_IDENTIFIER);
    // The colours list gets no key-down handler, unlike the three lists above: its rows are set or
    // reset, and RemoveSelected does not cover them.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ConfigDlg::OnLstColoursActivated, this, ID_LST_COLOURS);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnColoursSet, this, ID_BTN_COLOURS_SET);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnColoursReset, this, ID_BTN_COLOURS_RESET);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnColoursResetAll, this, ID_BTN_COLOURS_RESET_ALL);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnUserAgent, this, ID_BTN_USER_AGENT);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkCaInfoPortable, this, ID_CHK_CA_INFO_PORTABLE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnCaInfo, this, ID_BTN_CA_INFO);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnCaInfoDefault, this, ID_BTN_CA_INFO_DEFAULT);
    Bind(wxEVT_CHECKBOX, &ConfigDlg::OnChkTcpKeepAlive, this, ID_CHK_TCP_KEEP_ALIVE);
    Bind(wxEVT_CHOICE, &ConfigDlg::OnChoReUse, this, ID_CHO_RE_USE);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnDefaultZVN, this, ID_BTN_DEFAULT_ZVN);
    Bind(wxEVT_BUTTON, &ConfigDlg::OnBtnDefaultCURL, this, ID_BTN_DEFAULT_CURL);
    // One handler serves the three static menu items, so only the event's ID tells them apart. The
    // IDs of items for single groups are not bound here; they are kept by group name in
    // m_AssignGroupIds and m_RemoveGroupIds.
    Bind(wxEVT_MENU, &ConfigDlg::OnIgnoreGroupMenu, this, ID_MNU_ASSIGN_TO_NEW_GROUP);
    Bind(wxEVT_MENU, &ConfigDlg::OnIgnoreGroupMenu, this, ID_MNU_ASSIGN_TO_ALL_GROUPS);
    Bind(wxEVT_MENU, &ConfigDlg::OnIgnoreGroupMenu, this, ID_MNU_REMOVE_FROM_ALL_GROUPS);
    // Key events do not travel up to the dialog.
    if (m_TxtMenuAccelKeyStr != nullptr)
        m_TxtMenuAccelKeyStr->Bind(wxEVT_KEY_DOWN, &ConfigDlg::OnTxtMenuAccelKeyStrKeyDown, this);
}
