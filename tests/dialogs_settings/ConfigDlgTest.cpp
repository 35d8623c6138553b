// The settings dialog as a whole: its ten pages and every control identifier,
// OK and Cancel with what each leaves in the settings store, the warning on a
// failed store, the tray settings without a tray host, and the list column
// widths kept across openings within a run.
#include <set>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlgFixture.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"
#include "WindowDriver.h"

namespace
{
// Holds what several tests share: a full set of stored values and a way to read the settings file.
// Tests compare the store in memory and the file separately, since a value can change in one
// without reaching the other until a flush.
class ConfigDlgTest : public ConfigDlgFixture
{
protected:
    // Every key the dialog shows so far, each set to a value other than its
    // default, and keys of other groups the dialog must leave alone.
    const Stored everyKey = {
        {"/Interval/EnableChecks", "0"},
        {"/Interval/Minutes", "30"},
        {"/Interval/Hours", "5"},
        {"/Interval/Days", "2"},
        {"/Interval/EnableRetry", "1"},
        {"/Interval/RetryMinutes", "42"},
        {"/Interval/EnableRetryLimit", "1"},
        {"/Interval/RetryAmount", "7"},
        {"/Interval/StartupDelay", "1"},
        {"/Interval/StartupDelayValue", "9"},
        {"/Interval/Threads", "4"},
        {"/Interval/SizeWarning", "1"},
        {"/Interval/SizeWarningBytes", "100"},
        {"/Interval/SizeWarningInterpreter", "0"},
        {"/Interval/StateChangedWarning", "1"},
        {"/Interval/SizeChangedWarning", "1"},
        {"/Interval/SizeChangedWarningType", "2"},
        {"/Interval/SizeChangedWarningAmount", "10"},
        {"/Interval/LimitSequentialChecks", "1"},
        {"/Interval/LimitSequentialChecksAmount", "99"},
        {"/CURL/UserAgent", "TestAgent/1.0"},
        {"/CURL/ConnectTimeout", "20"},
        {"/CURL/Timeout", "120"},
        {"/CURL/FailOnError", "0"},
        {"/CURL/AcceptEncoding", "2"},
        {"/CURL/HTTPVersion", "2"},
        {"/CURL/SSLVersion", "6"},
        {"/CURL/CAInfo", "/etc/zvn-test.crt"},
        {"/CURL/CAInfoPortable", "0"},
        {"/CURL/SSLVerifyPeer", "0"},
        {"/CURL/SSLVerifyHost", "0"},
        {"/CURL/SSLVerifyStatus", "1"},
        {"/CURL/FollowLocation", "0"},
        {"/CURL/MaxRedirs", "5"},
        {"/CURL/TCPKeepAlive", "1"},
        {"/CURL/TCPKeepAliveDelay", "90"},
        {"/CURL/TCPKeepAliveFrequency", "30"},
        {"/CURL/ReUse", "2"},
        {"/CURL/ReUseMaxLifetime", "120"},
        {"/CURL/DNSServers", "127.0.0.1:53"},
        {"/CURL/Debug", "1"},
        {"/Misc/ShowTaskbarIcon", "0"},
        {"/Misc/MinimiseHideOnStartup", "1"},
        {"/Misc/HideOnMinimise", "0"},
        {"/Misc/HideOnClose", "1"},
        {"/Misc/Proxy", "proxy.example"},
        {"/Folders/TempDir", "/tmp/"},
        {"/Folders/TempDirPortable", "0"},
        {"/Tools/ID1", "ed"},
        {"/Tools/Command1", "editor %new"},
        {"/Tools/ID2", "cmp"},
        {"/Tools/Command2", "diff %old %new"},
        {"/Tools/HideConsole", "0"},
        {"/Commands/EditorCmd", "ed"},
        {"/Commands/CompCmd", "cmp"},
        {"/Commands/DefaultBrowser", "0"},
        {"/Commands/Browser", "ed"},
        {"/Commands/Command", "cmp"},
        {"/Translation/Enabled", "1"},
        {"/Translation/Active", "[system]"},
        {"/Commands/Sound", "/tmp/zvn-test.wav"},
        {"/Commands/SoundPortable", "0"},
        {"/Log/ContentLogs", "1"},
        {"/Log/EncodingErrors", "1"},
        {"/Log/TagErrors", "1"},
        {"/Log/RegExErrors", "1"},
        {"/Log/XMLXPathErrors", "1"},
        {"/Log/JSONErrors", "1"},
        {"/Log/StateDBEnabled", "1"},
        {"/Log/StateDB", "/tmp/zvn-test.db"},
        {"/Log/StateDBPortable", "0"},
        {"/Log/HTMLContentLogEnabled", "1"},
        {"/Log/HTMLContentLog", "/tmp/zvn-test.content.html"},
        {"/Log/HTMLContentLogPortable", "0"},
        {"/Log/HTMLContentLogChanges", "1"},
        {"/Log/HTMLPingLogEnabled", "1"},
        {"/Log/HTMLPingLog", "/tmp/zvn-test.ping.html"},
        {"/Log/HTMLPingLogPortable", "0"},
        {"/Log/HTMLPingLogChanges", "1"},
        {"/Log/HTMLLogInterval", "30"},
        {"/Log/HTMLLogEntries", "50"},
        {"/Log/HTMLLogWarning", "5000"},
        {"/Cookies/Name1", "session"},
        {"/Cookies/Value1", "abc"},
        {"/Misc/RegExCaseSensitive", "1"},
        {"/Ignores/Type1", "1"},
        {"/Ignores/From1", "colour"},
        {"/Ignores/To1", "color"},
        {"/Ignores/Keep1", "0"},
        {"/Ignores/RegEx1", ""},
        {"/Ignores/RegExReplace1", ""},
        {"/Ignores/RegExFilter1", ""},
        {"/Ignores/LineByLine1", "0"},
        {"/Ignores/KeepOnMatch1", "1"},
        {"/Ignores/ApplyForGroup1", "0"},
        {"/Ignores/CaseSensitive1", "0"},
        {"/Ignores/Groups1", "blog"},
        {"/Ignores/HitCount1", "3"},
        {"/Ignores/BeforeContentFilter", "1"},
        {"/Ignores/AfterContentFilter", "0"},
    };

    // The settings file on disk.
    wxString FileBytes() const
    {
        // Stays empty if the file cannot be opened, so callers flush the store successfully before
        // they take the bytes they compare with.
        wxString text;
        wxFFile file(settings->Store()->GetUserDataDir() + "/Zelvanor.ini");
        if (file.IsOpened())
            file.ReadAll(&text);
        return text;
    }
};

// Pairs the name a control is looked up by with the variable that holds its numeric identifier, so
// one loop can check that both lead to the same window.
struct NamedId
{
    // Spelled exactly like the ConfigDlg member; a control renamed on one side only is not found
    // by the lookup.
    const char* name;
    const long* id; // read at run time: the values are allocated at start-up
};

// Every control identifier in allocation order.
const NamedId kControls[] = {
    {"ID_CHK_ENABLE_CHECKS", &ConfigDlg::ID_CHK_ENABLE_CHECKS},
    {"ID_LBL_MINUTES", &ConfigDlg::ID_LBL_MINUTES},
    {"ID_SLD_MINUTES", &ConfigDlg::ID_SLD_MINUTES},
    {"ID_LBL_MINUTES_VALUE", &ConfigDlg::ID_LBL_MINUTES_VALUE},
    {"ID_LBL_HOURS", &ConfigDlg::ID_LBL_HOURS},
    {"ID_SLD_HOURS", &ConfigDlg::ID_SLD_HOURS},
    {"ID_LBL_HOURS_VALUE", &ConfigDlg::ID_LBL_HOURS_VALUE},
    {"ID_LBL_DAYS", &ConfigDlg::ID_LBL_DAYS},
    {"ID_SLD_DAYS", &ConfigDlg::ID_SLD_DAYS},
    {"ID_LBL_DAYS_VALUE", &ConfigDlg::ID_LBL_DAYS_VALUE},
    {"ID_CHK_ENABLE_RETRY", &ConfigDlg::ID_CHK_ENABLE_RETRY},
    {"ID_SPN_RETRY_MINUTES", &ConfigDlg::ID_SPN_RETRY_MINUTES},
    {"ID_CHK_ENABLE_RETRY_LIMIT", &ConfigDlg::ID_CHK_ENABLE_RETRY_LIMIT},
    {"ID_SPN_RETRY_AMOUNT", &ConfigDlg::ID_SPN_RETRY_AMOUNT},
    {"ID_CHK_STARTUP_DELAY", &ConfigDlg::ID_CHK_STARTUP_DELAY},
    {"ID_SLD_STARTUP_DELAY", &ConfigDlg::ID_SLD_STARTUP_DELAY},
    {"ID_LBL_STARTUP_DELAY_VALUE", &ConfigDlg::ID_LBL_STARTUP_DELAY_VALUE},
    {"ID_SPN_THREADS", &ConfigDlg::ID_SPN_THREADS},
    {"ID_CHO_STATE_CHANGED_WARNING", &ConfigDlg::ID_CHO_STATE_CHANGED_WARNING},
    {"ID_CHK_SIZE_WARNING", &ConfigDlg::ID_CHK_SIZE_WARNING},
    {"ID_SPN_SIZE_WARNING", &ConfigDlg::ID_SPN_SIZE_WARNING},
    {"ID_LBL_SIZE_WARNING", &ConfigDlg::ID_LBL_SIZE_WARNING},
    {"ID_CHK_SIZE_WARNING_INTERPRETER", &ConfigDlg::ID_CHK_SIZE_WARNING_INTERPRETER},
    {"ID_CHO_SIZE_CHANGED_WARNING", &ConfigDlg::ID_CHO_SIZE_CHANGED_WARNING},
    {"ID_CHO_SIZE_CHANGED_WARNING_TYPE", &ConfigDlg::ID_CHO_SIZE_CHANGED_WARNING_TYPE},
    {"ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", &ConfigDlg::ID_CHO_SIZE_CHANGED_WARNING_AMOUNT},
    {"ID_CHK_LIMIT_SEQUENTIAL_CHECKS", &ConfigDlg::ID_CHK_LIMIT_SEQUENTIAL_CHECKS},
    {"ID_SPN_LIMIT_SEQUENTIAL_CHECKS", &ConfigDlg::ID_SPN_LIMIT_SEQUENTIAL_CHECKS},
    {"ID_PAN_CHECK", &ConfigDlg::ID_PAN_CHECK},
    {"ID_TXT_TEMP_DIR", &ConfigDlg::ID_TXT_TEMP_DIR},
    {"ID_CHK_TEMP_DIR_PORTABLE", &ConfigDlg::ID_CHK_TEMP_DIR_PORTABLE},
    {"ID_BTN_TEMP_DIR", &ConfigDlg::ID_BTN_TEMP_DIR},
    {"ID_TXT_TOOL_CMD_ID", &ConfigDlg::ID_TXT_TOOL_CMD_ID},
    {"ID_TXT_TOOL_CMD", &ConfigDlg::ID_TXT_TOOL_CMD},
    {"ID_BTN_TOOL_CMD", &ConfigDlg::ID_BTN_TOOL_CMD},
    {"ID_BTN_ADD_TOOL_CMD", &ConfigDlg::ID_BTN_ADD_TOOL_CMD},
    {"ID_LST_TOOL_REGISTRY", &ConfigDlg::ID_LST_TOOL_REGISTRY},
    {"ID_BTN_UPDATE_TOOL_CMD", &ConfigDlg::ID_BTN_UPDATE_TOOL_CMD},
    {"ID_BTN_REMOVE_TOOL_CMD", &ConfigDlg::ID_BTN_REMOVE_TOOL_CMD},
    {"ID_BTN_TOOL_UP", &ConfigDlg::ID_BTN_TOOL_UP},
    {"ID_BTN_TOOL_DOWN", &ConfigDlg::ID_BTN_TOOL_DOWN},
    {"ID_CHK_TOOLS_HIDE_CONSOLE", &ConfigDlg::ID_CHK_TOOLS_HIDE_CONSOLE},
    {"ID_HYC_COMP_TOOL", &ConfigDlg::ID_HYC_COMP_TOOL},
    {"ID_HYC_EDITOR_TOOL", &ConfigDlg::ID_HYC_EDITOR_TOOL},
    {"ID_CHO_EDITOR_CMD", &ConfigDlg::ID_CHO_EDITOR_CMD},
    {"ID_CHO_COMP_CMD", &ConfigDlg::ID_CHO_COMP_CMD},
    {"ID_CHK_BROWSER", &ConfigDlg::ID_CHK_BROWSER},
    {"ID_CHO_BROWSER", &ConfigDlg::ID_CHO_BROWSER},
    {"ID_PAN_FOLDERS_TOOLS", &ConfigDlg::ID_PAN_FOLDERS_TOOLS},
    {"ID_CHK_TRANSLATION", &ConfigDlg::ID_CHK_TRANSLATION},
    {"ID_CHO_TRANSLATION", &ConfigDlg::ID_CHO_TRANSLATION},
    {"ID_CHO_COMMAND", &ConfigDlg::ID_CHO_COMMAND},
    {"ID_TXT_SOUND", &ConfigDlg::ID_TXT_SOUND},
    {"ID_CHK_SOUND_PORTABLE", &ConfigDlg::ID_CHK_SOUND_PORTABLE},
    {"ID_BTN_SOUND", &ConfigDlg::ID_BTN_SOUND},
    {"ID_CHK_CONTENT_LOGS", &ConfigDlg::ID_CHK_CONTENT_LOGS},
    {"ID_CHK_ENCODING_ERRORS", &ConfigDlg::ID_CHK_ENCODING_ERRORS},
    {"ID_CHK_TAG_ERRORS", &ConfigDlg::ID_CHK_TAG_ERRORS},
    {"ID_CHK_REGEX_ERRORS", &ConfigDlg::ID_CHK_REGEX_ERRORS},
    {"ID_CHK_XML_XPATH_ERRORS", &ConfigDlg::ID_CHK_XML_XPATH_ERRORS},
    {"ID_CHK_JSON_ERRORS", &ConfigDlg::ID_CHK_JSON_ERRORS},
    {"ID_CHK_STATE_DB", &ConfigDlg::ID_CHK_STATE_DB},
    {"ID_TXT_STATE_DB", &ConfigDlg::ID_TXT_STATE_DB},
    {"ID_CHK_STATE_SB_PORTABLE", &ConfigDlg::ID_CHK_STATE_SB_PORTABLE},
    {"ID_BTN_STATE_DB", &ConfigDlg::ID_BTN_STATE_DB},
    {"ID_CHK_HTML_PING_LOG", &ConfigDlg::ID_CHK_HTML_PING_LOG},
    {"ID_TXT_HTML_PING_LOG", &ConfigDlg::ID_TXT_HTML_PING_LOG},
    {"ID_CHK_HTML_PING_LOG_PORTABLE", &ConfigDlg::ID_CHK_HTML_PING_LOG_PORTABLE},
    {"ID_BTN_HTML_PING_LOG", &ConfigDlg::ID_BTN_HTML_PING_LOG},
    {"ID_CHK_HTML_PING_LOG_CHANGES", &ConfigDlg::ID_CHK_HTML_PING_LOG_CHANGES},
    {"ID_CHK_HTML_CONTENT_LOG", &ConfigDlg::ID_CHK_HTML_CONTENT_LOG},
    {"ID_TXT_HTML_CONTENT_LOG", &ConfigDlg::ID_TXT_HTML_CONTENT_LOG},
    {"ID_CHK_HTML_CONTENT_LOG_PORTABLE", &ConfigDlg::ID_CHK_HTML_CONTENT_LOG_PORTABLE},
    {"ID_BTN_HTML_CONTENT_LOG", &ConfigDlg::ID_BTN_HTML_CONTENT_LOG},
    {"ID_CHK_HTML_CONTENT_LOG_CHANGES", &ConfigDlg::ID_CHK_HTML_CONTENT_LOG_CHANGES},
    {"ID_SPN_HTML_LOG_INTERVAL", &ConfigDlg::ID_SPN_HTML_LOG_INTERVAL},
    {"ID_SPN_HTML_LOG_ENTRIES", &ConfigDlg::ID_SPN_HTML_LOG_ENTRIES},
    {"ID_CHO_HTML_LOG_WARNING", &ConfigDlg::ID_CHO_HTML_LOG_WARNING},
    {"ID_PAN_I18N_ALERT_LOG", &ConfigDlg::ID_PAN_I18N_ALERT_LOG},
    {"ID_TXT_PROXY", &ConfigDlg::ID_TXT_PROXY},
    {"ID_SPN_PROXY_PORT", &ConfigDlg::ID_SPN_PROXY_PORT},
    {"ID_CHO_PROXY_TYPE", &ConfigDlg::ID_CHO_PROXY_TYPE},
    {"ID_TXT_PROXY_USER_NAME", &ConfigDlg::ID_TXT_PROXY_USER_NAME},
    {"ID_TXT_PROXY_PASSWORD", &ConfigDlg::ID_TXT_PROXY_PASSWORD},
    {"ID_CHO_PING_TTL", &ConfigDlg::ID_CHO_PING_TTL},
    {"ID_CHO_PING_SIZE", &ConfigDlg::ID_CHO_PING_SIZE},
    {"ID_CHO_LIST_TYPE", &ConfigDlg::ID_CHO_LIST_TYPE},
    {"ID_CHK_SHOW_TASKBAR_ICON", &ConfigDlg::ID_CHK_SHOW_TASKBAR_ICON},
    {"ID_CHK_MINIMISE_HIDE_ON_STARTUP", &ConfigDlg::ID_CHK_MINIMISE_HIDE_ON_STARTUP},
    {"ID_CHK_HIDE_ON_MINIMISE", &ConfigDlg::ID_CHK_HIDE_ON_MINIMISE},
    {"ID_CHK_HIDE_ON_CLOSE", &ConfigDlg::ID_CHK_HIDE_ON_CLOSE},
    {"ID_CHK_SHOW_TOOL_BAR", &ConfigDlg::ID_CHK_SHOW_TOOL_BAR},
    {"ID_CHK_ITEM_FOCUS", &ConfigDlg::ID_CHK_ITEM_FOCUS},
    {"ID_CHK_ITEM_SELECT", &ConfigDlg::ID_CHK_ITEM_SELECT},
    {"ID_CHK_RAISE_TASK_BAR_TIP_AND_RE_FOCUS", &ConfigDlg::ID_CHK_RAISE_TASK_BAR_TIP_AND_RE_FOCUS},
    {"ID_CHK_MAIN_STAY_ON_TOP", &ConfigDlg::ID_CHK_MAIN_STAY_ON_TOP},
    {"ID_CHK_CONTENT_STAY_ON_TOP", &ConfigDlg::ID_CHK_CONTENT_STAY_ON_TOP},
    {"ID_CHK_LOG_STAY_ON_TOP", &ConfigDlg::ID_CHK_LOG_STAY_ON_TOP},
    {"ID_CHK_REGEX_STAY_ON_TOP", &ConfigDlg::ID_CHK_REGEX_STAY_ON_TOP},
    {"ID_CHK_REPORT_STAY_ON_TOP", &ConfigDlg::ID_CHK_REPORT_STAY_ON_TOP},
    {"ID_CHK_SHOW_TOOL_TIPS", &ConfigDlg::ID_CHK_SHOW_TOOL_TIPS},
    {"ID_CHO_TOOL_TIPS_TIMEOUT", &ConfigDlg::ID_CHO_TOOL_TIPS_TIMEOUT},
    {"ID_CHOI_TOOL_TIPS_TYPE", &ConfigDlg::ID_CHOI_TOOL_TIPS_TYPE},
    {"ID_CHO_TOOL_TIPS_FILTER", &ConfigDlg::ID_CHO_TOOL_TIPS_FILTER},
    {"ID_CHK_TOOL_TIPS_FILTER_ERRORS", &ConfigDlg::ID_CHK_TOOL_TIPS_FILTER_ERRORS},
    {"ID_CHK_KILL_FILE_ENABLED", &ConfigDlg::ID_CHK_KILL_FILE_ENABLED},
    {"ID_SPN_CONFIG_SAVE", &ConfigDlg::ID_SPN_CONFIG_SAVE},
    {"ID_CHK_CONFIG_BACKUPS", &ConfigDlg::ID_CHK_CONFIG_BACKUPS},
    {"ID_CHK_VERIFY_ADDRESS", &ConfigDlg::ID_CHK_VERIFY_ADDRESS},
    {"ID_CHO_REGEX_FLAVOUR", &ConfigDlg::ID_CHO_REGEX_FLAVOUR},
    {"ID_CHK_REGEX_CASE_SENSITIVE", &ConfigDlg::ID_CHK_REGEX_CASE_SENSITIVE},
    {"ID_CHK_REGEX_SUPPORT_EOL", &ConfigDlg::ID_CHK_REGEX_SUPPORT_EOL},
    {"ID_CHK_REGEX_NOT_BOL", &ConfigDlg::ID_CHK_REGEX_NOT_BOL},
    {"ID_CHK_REGEX_NOT_EOL", &ConfigDlg::ID_CHK_REGEX_NOT_EOL},
    {"ID_CHK_REGEX_EMPTY_MATCHES", &ConfigDlg::ID_CHK_REGEX_EMPTY_MATCHES},
    {"ID_HYP_REGEX", &ConfigDlg::ID_HYP_REGEX},
    {"ID_CHK_DEBUG_CONTENT_FILTER", &ConfigDlg::ID_CHK_DEBUG_CONTENT_FILTER},
    {"ID_CHK_DEBUG_DECISION_CHECKS", &ConfigDlg::ID_CHK_DEBUG_DECISION_CHECKS},
    {"ID_CHK_DEBUG_IGNORES", &ConfigDlg::ID_CHK_DEBUG_IGNORES},
    {"ID_CHK_DEBUG_CURL", &ConfigDlg::ID_CHK_DEBUG_CURL},
    {"ID_PAN_MISC", &ConfigDlg::ID_PAN_MISC},
    {"ID_LST_MENU_ACCEL", &ConfigDlg::ID_LST_MENU_ACCEL},
    {"ID_CHK_MENU_ACCEL_ALT", &ConfigDlg::ID_CHK_MENU_ACCEL_ALT},
    {"ID_CHK_MENU_ACCEL_CTRL", &ConfigDlg::ID_CHK_MENU_ACCEL_CTRL},
    {"ID_CHK_MENU_ACCEL_SHIFT", &ConfigDlg::ID_CHK_MENU_ACCEL_SHIFT},
    {"ID_TXT_MENU_ACCEL_KEY_STR", &ConfigDlg::ID_TXT_MENU_ACCEL_KEY_STR},
    {"ID_TXT_MENU_ACCEL_KEY_CODE", &ConfigDlg::ID_TXT_MENU_ACCEL_KEY_CODE},
    {"ID_BTN_MENU_ACCEL_UPDATE", &ConfigDlg::ID_BTN_MENU_ACCEL_UPDATE},
    {"ID_BTN_MENU_ACCEL_REMOVE", &ConfigDlg::ID_BTN_MENU_ACCEL_REMOVE},
    {"ID_TXT_ACCEL_FILE", &ConfigDlg::ID_TXT_ACCEL_FILE},
    {"ID_CHK_ACCEL_FILE_PORTABLE", &ConfigDlg::ID_CHK_ACCEL_FILE_PORTABLE},
    {"ID_BTN_ACCEL_FILE", &ConfigDlg::ID_BTN_ACCEL_FILE},
    {"ID_PAN_MENU", &ConfigDlg::ID_PAN_MENU},
    {"ID_LST_IGNORES", &ConfigDlg::ID_LST_IGNORES},
    {"ID_BTN_ADD_IGNORE", &ConfigDlg::ID_BTN_ADD_IGNORE},
    {"ID_BTN_REMOVE_IGNORE", &ConfigDlg::ID_BTN_REMOVE_IGNORE},
    {"ID_BTN_IGNORE_TOP", &ConfigDlg::ID_BTN_IGNORE_TOP},
    {"ID_BTN_IGNORE_UP", &ConfigDlg::ID_BTN_IGNORE_UP},
    {"ID_BTN_IGNORE_TO_POS", &ConfigDlg::ID_BTN_IGNORE_TO_POS},
    {"ID_BTN_IGNORE_DOWN", &ConfigDlg::ID_BTN_IGNORE_DOWN},
    {"ID_BTN_IGNORE_BOTTOM", &ConfigDlg::ID_BTN_IGNORE_BOTTOM},
    {"ID_BTN_REPLACE_IGNORE", &ConfigDlg::ID_BTN_REPLACE_IGNORE},
    {"ID_BTN_VALIDATE_IGNORE", &ConfigDlg::ID_BTN_VALIDATE_IGNORE},
    {"ID_BTN_RESET_IGNORE", &ConfigDlg::ID_BTN_RESET_IGNORE},
    {"ID_CHK_IGNORES_BEFORE_CONTENT_FILTER", &ConfigDlg::ID_CHK_IGNORES_BEFORE_CONTENT_FILTER},
    {"ID_CHK_IGNORES_AFTER_CONTENT_FILTER", &ConfigDlg::ID_CHK_IGNORES_AFTER_CONTENT_FILTER},
    {"ID_BTN_IMPORT_IGNORE", &ConfigDlg::ID_BTN_IMPORT_IGNORE},
    {"ID_BTN_EXPORT_IGNORE", &ConfigDlg::ID_BTN_EXPORT_IGNORE},
    {"ID_PAN_IGNORES", &ConfigDlg::ID_PAN_IGNORES},
    {"ID_LST_COOKIES", &ConfigDlg::ID_LST_COOKIES},
    {"ID_BTN_ADD_COOKIE", &ConfigDlg::ID_BTN_ADD_COOKIE},
    {"ID_BTN_REMOVE_COOKIE", &ConfigDlg::ID_BTN_REMOVE_COOKIE},
    {"ID_PAN_COOKIES", &ConfigDlg::ID_PAN_COOKIES},
    {"ID_LST_IDENTIFIERS", &ConfigDlg::ID_LST_IDENTIFIERS},
    {"ID_BTN_ADD_IDENTIFIER", &ConfigDlg::ID_BTN_ADD_IDENTIFIER},
    {"ID_BTN_REMOVE_IDENTIFIER", &ConfigDlg::ID_BTN_REMOVE_IDENTIFIER},
    {"ID_PAN_IDENTIFIERS", &ConfigDlg::ID_PAN_IDENTIFIERS},
    {"ID_LST_COLOURS", &ConfigDlg::ID_LST_COLOURS},
    {"ID_BTN_COLOURS_SET", &ConfigDlg::ID_BTN_COLOURS_SET},
    {"ID_BTN_COLOURS_RESET", &ConfigDlg::ID_BTN_COLOURS_RESET},
    {"ID_BTN_COLOURS_RESET_ALL", &ConfigDlg::ID_BTN_COLOURS_RESET_ALL},
    {"ID_PAN_COLOURS", &ConfigDlg::ID_PAN_COLOURS},
    {"ID_TXT_USER_AGENT", &ConfigDlg::ID_TXT_USER_AGENT},
    {"ID_BTN_USER_AGENT", &ConfigDlg::ID_BTN_USER_AGENT},
    {"ID_SPN_CONNECT_TIMEOUT", &ConfigDlg::ID_SPN_CONNECT_TIMEOUT},
    {"ID_SPN_TIMEOUT", &ConfigDlg::ID_SPN_TIMEOUT},
    {"ID_CHK_FAIL_ON_ERROR", &ConfigDlg::ID_CHK_FAIL_ON_ERROR},
    {"ID_CHO_ACCEPT_ENCODING", &ConfigDlg::ID_CHO_ACCEPT_ENCODING},
    {"ID_CHO_HTTP_VERSION", &ConfigDlg::ID_CHO_HTTP_VERSION},
    {"ID_CHO_SSL_VERSION", &ConfigDlg::ID_CHO_SSL_VERSION},
    {"ID_TXT_CA_INFO", &ConfigDlg::ID_TXT_CA_INFO},
    {"ID_CHK_CA_INFO_PORTABLE", &ConfigDlg::ID_CHK_CA_INFO_PORTABLE},
    {"ID_BTN_CA_INFO", &ConfigDlg::ID_BTN_CA_INFO},
    {"ID_BTN_CA_INFO_DEFAULT", &ConfigDlg::ID_BTN_CA_INFO_DEFAULT},
    {"ID_CHK_SSL_VERIFY_PEER", &ConfigDlg::ID_CHK_SSL_VERIFY_PEER},
    {"ID_CHK_VERIFY_HOST", &ConfigDlg::ID_CHK_VERIFY_HOST},
    {"ID_CHK_SSL_VERIFY_STATUS", &ConfigDlg::ID_CHK_SSL_VERIFY_STATUS},
    {"ID_CHK_FOLLOW_LOCATION", &ConfigDlg::ID_CHK_FOLLOW_LOCATION},
    {"ID_SPN_MAX_REDIRS", &ConfigDlg::ID_SPN_MAX_REDIRS},
    {"ID_CHK_TCP_KEEP_ALIVE", &ConfigDlg::ID_CHK_TCP_KEEP_ALIVE},
    {"ID_SPN_KEEP_ALIVE_DELAY", &ConfigDlg::ID_SPN_KEEP_ALIVE_DELAY},
    {"ID_SPN_KEEP_ALIVE_FREQUENCY", &ConfigDlg::ID_SPN_KEEP_ALIVE_FREQUENCY},
    {"ID_CHO_RE_USE", &ConfigDlg::ID_CHO_RE_USE},
    {"ID_SPN_RE_USE_MAX_LIFETIME", &ConfigDlg::ID_SPN_RE_USE_MAX_LIFETIME},
    {"ID_TXT_DNS_SERVERS", &ConfigDlg::ID_TXT_DNS_SERVERS},
    {"ID_BTN_DEFAULT_ZVN", &ConfigDlg::ID_BTN_DEFAULT_ZVN},
    {"ID_BTN_DEFAULT_CURL", &ConfigDlg::ID_BTN_DEFAULT_CURL},
    {"ID_PAN_CONNECTIVITY", &ConfigDlg::ID_PAN_CONNECTIVITY},
    {"ID_TRE_CONFIG", &ConfigDlg::ID_TRE_CONFIG},
};
} // namespace

// Checks the frame of the dialog first, then the page tree, then each row of kControls. A control
// added to the dialog needs a row there and a higher count below.
TEST_F(ConfigDlgTest, OpensOnCheckWithTenPagesAndFindsEveryControlByName)
{
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    EXPECT_EQ("Setup application configuration", dialog->GetTitle());
    // The cast makes the lookup of GetName start in wxWindow, so a member of that name in a
    // derived class cannot hide it.
    EXPECT_EQ("wxID_ANY", static_cast<wxWindow*>(dialog)->GetName());
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX));

    auto* book = ui.Find<wxTreebook>("ID_TRE_CONFIG");
    // Asserted rather than expected because the pointer is used right below, where a null would
    // crash the whole test program instead of failing this test.
    ASSERT_NE(nullptr, book);
    const char* const labels[] = {"Check",   "Folders/Tools",   "I18N/Alert/Log", "Misc",
                                  "Menu",    "Ignores/Replace", "Cookies",        "Identifiers",
                                  "Colours", "Connectivity"};
    // Has to stop the test on a mismatch: the loop runs to the book's own page count and indexes
    // labels with it, so an eleventh page would read past the ten entries.
    ASSERT_EQ(10u, book->GetPageCount());
    for (size_t i = 0; i < book->GetPageCount(); ++i)
    {
        EXPECT_EQ(labels[i], book->GetPageText(i));
        // A tree book can nest pages; wxNOT_FOUND as the parent means the page sits at the top
        // level.
        EXPECT_EQ(wxNOT_FOUND, book->GetPageParent(i)) << labels[i];
    }
    EXPECT_EQ(0, book->GetSelection());

    // A set drops duplicates, so two controls that share an identifier leave it smaller than the
    // table.
    std::set<long> ids;
    for (const NamedId& control : kControls)
    {
        wxWindow* window = ui.Find(control.name);
        ASSERT_NE(nullptr, window) << control.name;
        // The window was found by name, so comparing its identifier ties the two together. An
        // event bound to the identifier would otherwise miss the control that carries the name.
        EXPECT_EQ(*control.id, window->GetId()) << control.name;
        ids.insert(*control.id);
    }
    // The table has 189 rows, so this number is reached only if each row brings an identifier of
    // its own.
    EXPECT_EQ(189u, ids.size());
    EXPECT_EQ(wxID_OK, dialog->GetAffirmativeId());
    // The default item is the button that Enter presses, so Enter must mean the same as OK.
    EXPECT_EQ(ui.FindById(wxID_OK), dialog->GetDefaultItem());
    // The dialog fits the smallest screen it must support.
    const wxSize least = dialog->GetSizer()->GetMinSize();
    // The sizer's minimum covers the contents only; the title bar and window borders come on top
    // of it, so the limits leave room for them.
    EXPECT_LE(least.x, 1000);
    EXPECT_LE(least.y, 720);
}

// Changes three controls, leaves the dialog by each of the two ways of cancelling, and compares
// the store and the file with copies taken before the dialog was opened.
TEST_F(ConfigDlgTest, CancelLeavesTheSettingsAsTheyWere)
{
    Store(everyKey);
    // The flush comes before the bytes are read, so the file already holds everyKey. Left for
    // later, a flush of these same values would look like a write by the dialog.
    ASSERT_TRUE(settings->Store()->Flush());
    const wxString bytes = FileBytes();
    // Taken before Open(), so a key written merely by loading the dialog shows up as a difference
    // too.
    const Entries before = AllEntries(settings->Config());

    ConfigDlg* dialog = Open();
    // wxID_CLOSE is only a marker for the second round, where the window itself is closed instead
    // of a button clicked. Both rounds use the same dialog, so it must also survive being shown
    // again after a cancel.
    for (const auto& close : {wxID_CANCEL, wxID_CLOSE})
    {
        const int result = ModalDialogDriver::RunModal(*dialog,
                                                       [close](wxDialog& d)
                                                       {
                                                           WindowDriver ui(d);
                                                           // Each of the three values differs from everyKey:
                                                           // checks from off to on, the retry minutes from 42
                                                           // to 99, the tray icon from off to on. If any were
                                                           // stored, the comparison after the loop would fail.
                                                           ui.SetCheck("ID_CHK_ENABLE_CHECKS", true);
                                                           ui.Select("ID_SPN_RETRY_MINUTES", 99);
                                                           ui.SetCheck("ID_CHK_SHOW_TASKBAR_ICON", true);
                                                           if (close == wxID_CANCEL)
                                                               ui.Click(wxID_CANCEL);
                                                           else
                                                               d.Close();
                                                       });
        // wxDialog treats closing the window like pressing Cancel, so both rounds end with the
        // same code.
        EXPECT_EQ(wxID_CANCEL, result);
        EXPECT_EQ(before, AllEntries(settings->Config()));
    }
    DestroyWindow(dialog);
    // Compared once more because destroying the dialog runs code of its own, which must not store
    // anything either.
    EXPECT_EQ(before, AllEntries(settings->Config()));
    // The entries above are those in memory; this covers the file on disk.
    EXPECT_EQ(bytes, FileBytes());
}

// OK writes values back from the controls, so this is a round trip: each stored text is loaded
// into a control and must come out as the same text. A control that rounds, clips or reformats its
// value fails here.
TEST_F(ConfigDlgTest, OkOnAnUnchangedDialogKeepsEveryValueAndFlushesNothing)
{
    Store(everyKey);
    ASSERT_TRUE(settings->Store()->Flush());
    const wxString bytes = FileBytes();
    // Holds entries of all groups, so a key that OK adds is noticed as well as one that it changes
    // or loses.
    const Entries before = AllEntries(settings->Config());

    ConfigDlg* dialog = Open();
    EXPECT_EQ(wxID_OK,
              ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); }));
    // The comparison is by text. The size change amount, for example, is stored as "10" but shown
    // as a choice; it has to return as "10" and not as the position in the list.
    EXPECT_EQ(before, AllEntries(settings->Config()));
    // The file was last written by the Flush() above and must still be the same byte for byte
    // after OK.
    EXPECT_EQ(bytes, FileBytes());
}

// Covers two ways of storing. The Interval group is deleted and written anew, which loses keys the
// dialog does not know; the Log group keeps such a key because its known keys are set in place.
TEST_F(ConfigDlgTest, OkStoresWhatTheUserChangedAndDropsUnknownKeysOfRewrittenGroupsOnly)
{
    Store(everyKey);
    // One key unknown to the dialog in each kind of group. Their fates are checked at the end, so
    // moving a group from one way of storing to the other breaks this test.
    Store({{"/Interval/Unknown", "x"}, {"/Log/Unknown", "y"}});
    ConfigDlg* dialog = Open();
    ModalDialogDriver::RunModal(*dialog,
                                [](wxDialog& d)
                                {
                                    WindowDriver ui(d);
                                    // everyKey has 4 here, so the 6 read back can only come from
                                    // this change.
                                    ui.Select("ID_SPN_THREADS", 6);
                                    // Selects by position, counted from 0. What reaches the store
                                    // is the value behind the entry, so position 4 is read back as
                                    // "75" below.
                                    ui.Select("ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", 4);
                                    // Has to come before the next line: everyKey stores the tray
                                    // icon as off, and the box for hiding on close is enabled only
                                    // while the tray box is ticked.
                                    ui.SetCheck("ID_CHK_SHOW_TASKBAR_ICON", true);
                                    ui.SetCheck("ID_CHK_HIDE_ON_CLOSE", false);
                                    ui.Click(wxID_OK);
                                });
    wxConfigBase* config = settings->Config();
    EXPECT_EQ("6", config->Read("/Interval/Threads", ""));
    EXPECT_EQ("75", config->Read("/Interval/SizeChangedWarningAmount", ""));
    // Was "1" in everyKey, so this shows that clearing a box is stored just like ticking one.
    EXPECT_EQ("0", config->Read("/Misc/HideOnClose", ""));
    EXPECT_FALSE(config->HasEntry("/Interval/Unknown"));
    // Unlike the Interval key above, this one has to survive, because other code may keep settings
    // in a group the dialog only updates.
    EXPECT_EQ("y", config->Read("/Log/Unknown", ""));
}

// Without a tray host the boxes say nothing about what the user wants, so OK must not write their
// state over the stored settings.
TEST_F(ConfigDlgTest, WithoutATrayHostTheTrayBoxesAreOffAndTheStoredTraySettingsStay)
{
    Store(everyKey);
    // The argument says whether there is a tray host; false stands for a desktop that has none.
    ConfigDlg* dialog = Open(false);
    WindowDriver ui(dialog);
    for (const char* name : {"ID_CHK_SHOW_TASKBAR_ICON", "ID_CHK_MINIMISE_HIDE_ON_STARTUP",
                             "ID_CHK_HIDE_ON_MINIMISE", "ID_CHK_HIDE_ON_CLOSE"})
    {
        // Two of these settings are stored as "1", so an unticked box shows that the missing host
        // overrides the store on screen.
        EXPECT_FALSE(ui.Checked(name)) << name;
        EXPECT_FALSE(ui.Enabled(name)) << name;
    }
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    wxConfigBase* config = settings->Config();
    // The stored values are 0, 1, 0 and 1. If OK wrote the unticked boxes, all four would read 0,
    // so the second and the fourth are the ones that would give it away.
    EXPECT_EQ("0", config->Read("/Misc/ShowTaskbarIcon", ""));
    EXPECT_EQ("1", config->Read("/Misc/MinimiseHideOnStartup", ""));
    EXPECT_EQ("0", config->Read("/Misc/HideOnMinimise", ""));
    EXPECT_EQ("1", config->Read("/Misc/HideOnClose", ""));
}

// The three options depend on the tray box: they are usable while it is ticked and disabled once
// it is cleared. The test goes from on to off and back to on, so both directions are covered.
TEST_F(ConfigDlgTest, WithATrayHostTheTrayOptionsFollowTheTrayBox)
{
    // HideOnMinimise is set to 0 here, so the unticked box below reflects the stored value and not
    // merely a disabled control.
    Store({{"/Misc/ShowTaskbarIcon", "1"}, {"/Misc/HideOnMinimise", "0"}});
    WindowDriver ui(Open(true));
    EXPECT_TRUE(ui.Enabled("ID_CHK_SHOW_TASKBAR_ICON"));
    EXPECT_TRUE(ui.Enabled("ID_CHK_HIDE_ON_CLOSE"));
    EXPECT_FALSE(ui.Checked("ID_CHK_HIDE_ON_MINIMISE"));
    // Only the enabled state of the other boxes is checked after this.
    ui.SetCheck("ID_CHK_SHOW_TASKBAR_ICON", false);
    for (const char* name :
         {"ID_CHK_MINIMISE_HIDE_ON_STARTUP", "ID_CHK_HIDE_ON_MINIMISE", "ID_CHK_HIDE_ON_CLOSE"})
        EXPECT_FALSE(ui.Enabled(name)) << name;
    // Ticking it again must bring all three back, which a handler that only ever disables would
    // fail to do.
    ui.SetCheck("ID_CHK_SHOW_TASKBAR_ICON", true);
    for (const char* name :
         {"ID_CHK_MINIMISE_HIDE_ON_STARTUP", "ID_CHK_HIDE_ON_MINIMISE", "ID_CHK_HIDE_ON_CLOSE"})
        EXPECT_TRUE(ui.Enabled(name)) << name;
}

// A write error is reported as a warning after the fact and does not keep the dialog open, so the
// user is not trapped in it when the settings cannot be written.
TEST_F(ConfigDlgTest, AFailedStoreIsShownAndTheDialogStillEndsWithOk)
{
    // A store without a settings file: every read gives its default and
    // every write fails.
    delete AppConfigManager::Instance();
    // Instance() hands out a manager again after the deletion, now without a config object. The
    // assertion makes sure of this, as with a working store the rest of the test would prove
    // nothing.
    ASSERT_EQ(nullptr, AppConfigManager::Instance()->GetConfig());
    // Opened only after the store was replaced, so that both loading and storing run against the
    // one without a file.
    ConfigDlg* dialog = Open();
    // Queued in advance, because the warning appears while RunModal is still running.
    desktop->MessageAnswer(wxOK);
    EXPECT_EQ(wxID_OK,
              ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); }));
    // Every write fails, yet the user gets a single message and not one for each key or page. It
    // is an assertion because the next lines index the list.
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("At least some configuration data could not be written.", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Warning", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_WARNING, desktop->messages[0].icon);
    EXPECT_EQ(wxOK, desktop->messages[0].buttons);
}

// The widths live in the fixture and are handed to each dialog by pointer, so they outlive the
// windows. The test sets them, cancels, and then goes through two more openings to see them
// return.
TEST_F(ConfigDlgTest, ColumnWidthsLastAcrossOpeningsAndSurviveCancel)
{
    // Runs parallel to lists below: entry k of both, and of widths, belongs to the same list. The
    // third one, for example, is ID_LST_IGNORES with 14 columns.
    const size_t columns[] = {2, 7, 14, 2, 2, 2};
    const char* const lists[] = {"ID_LST_TOOL_REGISTRY", "ID_LST_MENU_ACCEL",  "ID_LST_IGNORES",
                                 "ID_LST_COOKIES",       "ID_LST_IDENTIFIERS", "ID_LST_COLOURS"};
    ConfigDlg* dialog = Open();
    // Opening a dialog does not fill the shared widths by itself, so what is found later was saved
    // by a dialog on its way out.
    EXPECT_TRUE(widths.empty());
    // The user sets every column by hand, then cancels.
    for (int k = 0; k < 6; ++k)
    {
        auto* list = WindowDriver(dialog).Find<wxListCtrl>(lists[k]);
        ASSERT_NE(nullptr, list);
        // Stops on a mismatch, since the widths checked later are compared with these same column
        // counts.
        ASSERT_EQ(static_cast<int>(columns[k]), list->GetColumnCount()) << lists[k];
        // Gives the columns of a list different widths, so swapped columns are noticed. For list 1
        // and column 3 the width is 40 + 10 + 3 = 53.
        for (int c = 0; c < list->GetColumnCount(); ++c)
            list->SetColumnWidth(c, 40 + 10 * k + c);
    }
    // Column widths are not settings the user confirms, so they must be kept even though Cancel
    // drops everything else.
    ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); });
    // The widths are looked at only after the window is gone, when the dialog has had its last
    // chance to save them.
    DestroyWindow(dialog);

    // One entry for each list. It has to be an assertion, because the loop below reads widths[k]
    // for k up to 5.
    ASSERT_EQ(6u, widths.size());
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(columns[k], widths[k].size()) << lists[k];

    // The first round must find the widths from the cancelled dialog, the second those set in the
    // first. Column 3 of list 1 is expected at 53, is set to 54, and is then expected at 54. A
    // dialog that saves its widths only once fails in the second round.
    for (int round = 0; round < 2; ++round)
    {
        dialog = Open();
        for (int k = 0; k < 6; ++k)
        {
            auto* list = WindowDriver(dialog).Find<wxListCtrl>(lists[k]);
            for (int c = 0; c < list->GetColumnCount(); ++c)
                EXPECT_EQ(40 + 10 * k + c + round, list->GetColumnWidth(c)) << lists[k] << " column " << c;
            // A loop of its own, so that all columns of the list are compared before any is
            // changed and one resize cannot disturb a later comparison.
            for (int c = 0; c < list->GetColumnCount(); ++c)
                list->SetColumnWidth(c, 40 + 10 * k + c + round + 1);
        }
        // These two dialogs are never run modally, so neither OK nor Cancel is pressed; destroying
        // the window must be enough to save the widths.
        DestroyWindow(dialog);
        // Still six after each round: a dialog has to replace the saved widths. If it appended its
        // own, there would be twelve here after the first round.
        ASSERT_EQ(6u, widths.size());
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(columns[k], widths[k].size()) << lists[k];
    }
}

TEST_F(ConfigDlgTest, KeepsItsGeometry)
{
    // The helper is given a way to make the dialog instead of a finished one, so construction
    // happens under its control. The lambda captures this to reach the fixture's widths, as the
    // constructor takes their address.
    ExpectGeometryKept([this] { return new ConfigDlg(nullptr, &widths, true); }, "ConfigDlg");
}

TEST_F(ConfigDlgTest, Screenshot)
{
    // Comes first, so a run without screenshots leaves before anything is stored or opened.
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Store(everyKey);
    // everyKey has the checks turned off; this turns them on for the pictures and must therefore
    // follow it.
    Store({{"/Interval/EnableChecks", "1"}});
    ConfigDlg* dialog = Open();
    // Taken before any page is selected, as the dialog opens on the Check page, number 0.
    EXPECT_TRUE(SaveScreenshot(dialog, "config-dialog-check"));
    auto* book = WindowDriver(dialog).Find<wxTreebook>("ID_TRE_CONFIG");
    // The numbers are positions in the page tree, counted from 0 in the order of the labels in the
    // first test: 1 is Folders/Tools, 2 is I18N/Alert/Log and 9 is Connectivity. Inserting a page
    // before one of them shifts its number, and the picture would then show another page under the
    // old name.
    const std::pair<int, const char*> pages[] = {{1, "config-dialog-folders-tools"},
                                                 {2, "config-dialog-i18n-alert-log"},
                                                 {9, "config-dialog-connectivity"}};
    for (const auto& [page, name] : pages)
    {
        // The screenshot is of the whole dialog, so the page has to be brought to the front first.
        book->SetSelection(page);
        EXPECT_TRUE(SaveScreenshot(dialog, name));
    }
}
