// The tips of the settings dialog: every control that explains itself carries
// its own tip on every page, in English and in German, and a walk over the whole
// dialog finds no other control with a tip and none without one but OK,
// Cancel and the few controls that their label or their rows explain.
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "ConfigDlgFixture.h"
#include "TestLanguage.h"
#include "WindowDriver.h"
#include "WxPrinters.h"

namespace
{
// A control (or a label) and the English tip it shows.
struct Tipped
{
    // In TippedControls this is the window name: it is handed to WindowDriver::ToolTip and
    // compared with what NameOf returns in the walk. In TippedLabels it is the English label text
    // instead, which goes through wxGetTranslation before the dialog is searched for it. Both
    // kinds also head the failure messages.
    const char* name;
    // The exact English source text, which also serves as the key into the translation catalogue.
    // It is compared character by character, line breaks included. Adjacent literals are joined
    // without anything between them, so a blank lost where a text is split over two source lines
    // changes the tip and makes the lookup miss.
    const char* tip;
};

// The controls with a tip, page by page in the order of the page tree, each
// with its own tip: two tips swapped on a page show here.
const Tipped TippedControls[] = {
    // Check
    {"ID_CHK_ENABLE_CHECKS", "Check all items periodically using the interval below."},
    {"ID_SLD_MINUTES", "Select the minutes of the interval."},
    {"ID_SLD_HOURS", "Select the hours of the interval."},
    {"ID_SLD_DAYS", "Select the days of the interval."},
    {"ID_CHK_ENABLE_RETRY",
     "If a connection fails during the check, enable this option to retry automatically after "
     "a certain amount of minutes (ignoring the interval) until the item is online again."},
    {"ID_SPN_RETRY_MINUTES", "Minutes after which a failed connection is retried."},
    {"ID_CHK_ENABLE_RETRY_LIMIT", "Limit the retries to a maximum amount."},
    {"ID_SPN_RETRY_AMOUNT", "Amount of retries after which the item counts as broken."},
    {"ID_CHK_STARTUP_DELAY",
     "Enable to delay the first periodical check (run) after the application has been started "
     "(useful when placed in autostart to allow the system to finish initialisation)."},
    {"ID_SLD_STARTUP_DELAY", "Minutes by which the first periodical run is delayed."},
    {"ID_SPN_THREADS",
     "Setup the amount of threads that will run in parallel to check items. (Requires "
     "restart.)\n"
     "The more threads, the faster the processing, but also the less responsive the "
     "application becomes.\n"
     "Especially it is advised to reduce the visual/log messages to a minimum in the case of "
     "multiple threads."},
    {"ID_CHO_STATE_CHANGED_WARNING",
     "Enable to issue a warning in the logs if the state of an item changes (from ping check "
     "success to error or any content check state change)."},
    {"ID_CHK_SIZE_WARNING",
     "Enable to issue a warning in the logs if the size of an item becomes very small (below "
     "a certain amount of bytes). This can happen in case a page has changed its address and "
     "you actually receive an error instead of the page."},
    {"ID_SPN_SIZE_WARNING", "The smallest acceptable number of bytes."},
    {"ID_CHK_SIZE_WARNING_INTERPRETER",
     "When using the content interpreter, the size of the interpreted value can become quite "
     "small (e.g. a single number). In that case - to avoid irrelevant warnings - disable the "
     "warning for such type of checks."},
    {"ID_CHO_SIZE_CHANGED_WARNING",
     "Enable to issue a warning in the logs if the size of an item changes relative to the "
     "previous check (size is less than certain percent). This can happen in case a page has "
     "changed its address and you actually receive an error instead of the page."},
    {"ID_CHO_SIZE_CHANGED_WARNING_TYPE", "Whether an increase, a decrease or both trigger the warning."},
    {"ID_CHO_SIZE_CHANGED_WARNING_AMOUNT", "The percentage of the change."},
    {"ID_CHK_LIMIT_SEQUENTIAL_CHECKS",
     "If a host is broken and different items / pages are checked on the same host, these "
     "checks will all fail, obviously. This option allows not to do any further checks to the "
     "same host in such cases (until the next interval) to reduce the delay that is caused "
     "otherwise."},
    {"ID_SPN_LIMIT_SEQUENTIAL_CHECKS", "The number of sequential calls to the same host."},
    // Folders/Tools
    {"ID_TXT_TEMP_DIR", "The folder for temporary files, such as the downloaded items kept for comparison."},
    {"ID_CHK_TEMP_DIR_PORTABLE",
     "If enabled, the temp file will be stored in a folder named 'pages' relative to folder "
     "of the executable."},
    {"ID_BTN_TEMP_DIR", "Select the folder for temporary files."},
    {"ID_TXT_TOOL_CMD_ID", "Enter a unique ID of a tool."},
    {"ID_TXT_TOOL_CMD",
     "The command line of the tool; these placeholders are replaced: %addr, %altaddr, %desc, "
     "%guid, %upd, %chk, %size, %prevsize, %content, %prevcontent, %res, %crc, %prevcrc, "
     "%ping, %resp, %ip, %new, %old, %contfile, %prevcontfile, %hostname, %hostip."},
    {"ID_BTN_TOOL_CMD", "Select the program of the tool."},
    {"ID_BTN_ADD_TOOL_CMD", "Add the tool (ID and command) to the tool registry."},
    {"ID_LST_TOOL_REGISTRY", "The list of all defined tools."},
    {"ID_BTN_UPDATE_TOOL_CMD", "Update the selected tool with the ID and command above."},
    {"ID_BTN_REMOVE_TOOL_CMD", "Remove the selected tools."},
    {"ID_BTN_TOOL_UP", "Move the selected tool up."},
    {"ID_BTN_TOOL_DOWN", "Move the selected tool down."},
    {"ID_CHK_TOOLS_HIDE_CONSOLE",
     "Some tools need a console window and fail when it is hidden: not hiding it is the "
     "fail-safe choice, at the price of a small console window."},
    {"ID_HYC_COMP_TOOL", "Open the web page of a free file comparison tool in the default browser."},
    {"ID_HYC_EDITOR_TOOL", "Open the web page of a free text editor in the default browser."},
    {"ID_CHO_EDITOR_CMD", "Select the editor command/application to use to open (large) files.\n"
                          "Note: Applications can be setup in the tool registry under Files/Folders."},
    {"ID_CHO_COMP_CMD", "Select the comparison command/application to use to compare (log) files.\n"
                        "Note: Applications can be setup in the tool registry under Files/Folders."},
    {"ID_CHK_BROWSER", "Enable \"Default\" to use the system's default web-browser."},
    {"ID_CHO_BROWSER", "Select the browser command/application to use when opening items externally in the "
                       "webbrowser.\n"
                       "Note: Applications can be setup in the tool registry under Files/Folders."},
    // I18N/Alert/Log
    {"ID_CHK_TRANSLATION",
     "If enabled, the program is translated into the language selected below, if language "
     "files are available (English is the default)."},
    {"ID_CHO_TRANSLATION", "Select a language among the detected language files. (Requires restart.)"},
    {"ID_CHO_COMMAND", "Select the default command that runs when an item is updated.\n"
                       "Note: Commands can be set up in the tool registry under Folders/Tools."},
    {"ID_TXT_SOUND", "The default sound file that is played when an item is updated."},
    {"ID_CHK_SOUND_PORTABLE",
     "If enabled, the sound file preset in the installation folder (Zelvanor.wav) will be "
     "used."},
    {"ID_BTN_SOUND", "Browse for the default sound file that is played when an item is updated."},
    {"ID_CHK_CONTENT_LOGS",
     "If enabled, a file of the monitored content is written every time its checksum changes.\n"
     "Warning: This can write many files; remove them with the \"Clean up\" function."},
    {"ID_CHK_ENCODING_ERRORS",
     "If enabled, a file of the monitored content is written every time an encoding error "
     "occurs.\n"
     "Warning: This can write many files; remove them with the \"Clean up\" function."},
    {"ID_CHK_TAG_ERRORS",
     "If enabled, a file of the monitored content is written every time a start or stop tag "
     "is not found.\n"
     "Warning: This can write many files; remove them with the \"Clean up\" function."},
    {"ID_CHK_REGEX_ERRORS",
     "If enabled, a file of the monitored content is written every time a regular expression "
     "could not be applied.\n"
     "Warning: This can write many files; remove them with the \"Clean up\" function."},
    {"ID_CHK_XML_XPATH_ERRORS",
     "If enabled, a file of the monitored content is written every time an XML/XPath query "
     "could not be applied.\n"
     "Warning: This can write many files; remove them with the \"Clean up\" function."},
    {"ID_CHK_JSON_ERRORS",
     "If enabled, a file of the monitored content is written every time a JSON query could "
     "not be applied.\n"
     "Warning: This can write many files; remove them with the \"Clean up\" function."},
    {"ID_CHK_STATE_DB",
     "This will create a state database (sqlite3) where all the monitored items are logged. "
     "It enables the item history (in the item dialog) and the possibility to write detailed "
     "HTML logs."},
    {"ID_TXT_STATE_DB", "The file of the state database."},
    {"ID_CHK_STATE_SB_PORTABLE", "If enabled, the state database is stored in the folder of the executable."},
    {"ID_BTN_STATE_DB", "Select the file to create for the state database."},
    {"ID_CHK_HTML_PING_LOG",
     "This will create an HTML log file for all items that are pinged every time items are "
     "checked.\n"
     "This function requires the state database!"},
    {"ID_TXT_HTML_PING_LOG", "The file of the HTML ping log."},
    {"ID_CHK_HTML_PING_LOG_PORTABLE",
     "If enabled, the HTML ping log is stored in the folder of the executable."},
    {"ID_BTN_HTML_PING_LOG", "Select the file to create for the HTML ping log."},
    {"ID_CHK_HTML_PING_LOG_CHANGES",
     "If enabled, entries are added to the HTML ping log only when the state of an item "
     "changes (e.g. from alive to broken)."},
    {"ID_CHK_HTML_CONTENT_LOG",
     "This will create an HTML log file for all items that are monitored every time items are "
     "checked.\n"
     "This function requires the state database!"},
    {"ID_TXT_HTML_CONTENT_LOG", "The file of the HTML content log."},
    {"ID_CHK_HTML_CONTENT_LOG_PORTABLE",
     "If enabled, the HTML content log is stored in the folder of the executable."},
    {"ID_BTN_HTML_CONTENT_LOG", "Select the file to create for the HTML content log."},
    {"ID_CHK_HTML_CONTENT_LOG_CHANGES",
     "If enabled, entries are added to the HTML content log only when the state of an item "
     "changes (e.g. from default to updated)."},
    {"ID_SPN_HTML_LOG_INTERVAL",
     "Select the limit how often HTML log shall be created (0 means no limit).\n"
     "Note: Creating HTML log files often and with a huge amount of entries may take a long "
     "time and make the UI stop responding while the file is being created."},
    {"ID_SPN_HTML_LOG_ENTRIES",
     "Select the amount of entries that shall be written to the HTML log (0 means no limit).\n"
     "Note: Creating HTML log files with a huge amount of entries may take a long time and "
     "make the UI stop responding while the file is being created."},
    {"ID_CHO_HTML_LOG_WARNING",
     "Select amount of time which is OK to write a log file. If this limit is reached, a "
     "warning message will be shown to better limit or clean-up the logs and state database."},
    // Misc (and the two labels of the RegEx rows, below)
    {"ID_TXT_PROXY", "The name of the proxy server; leave it empty to use no proxy."},
    {"ID_SPN_PROXY_PORT", "The port of the proxy server."},
    {"ID_CHO_PROXY_TYPE", "The kind of proxy server."},
    {"ID_TXT_PROXY_USER_NAME", "The user name for the proxy server; leave it empty for none."},
    {"ID_TXT_PROXY_PASSWORD", "The password for the proxy server; leave it empty for none.\n"
                              "It is kept in the desktop keyring, never in the settings file."},
    {"ID_CHO_PING_TTL", "The time-to-live given to each ping request."},
    {"ID_CHO_PING_SIZE", "The payload of each ping request in bytes."},
    {"ID_CHO_LIST_TYPE",
     "Toggles the layout of the list type from report view (single-column and default layout) "
     "and list view (multi-column, alternative layout). (Requires restart.)"},
    {"ID_CHK_MINIMISE_HIDE_ON_STARTUP", "The program starts minimised and hidden, remaining in the tray."},
    {"ID_CHK_HIDE_ON_MINIMISE", "A minimised main window leaves the task bar and remains only in the tray."},
    {"ID_CHK_HIDE_ON_CLOSE",
     "Closing the main window hides it into the tray; only the Quit command of the menus ends "
     "the program."},
    {"ID_CHK_SHOW_TOOL_BAR", "Shows or hides the toolbar of the main window."},
    {"ID_CHK_ITEM_FOCUS", "When an item is changed or processed, the list scrolls to its row."},
    {"ID_CHK_ITEM_SELECT", "When an item is changed or processed, its row in the list is selected."},
    {"ID_CHK_RAISE_TASK_BAR_TIP_AND_RE_FOCUS",
     "A notification is raised when shown and the focus goes back to the window it came from."},
    {"ID_CHK_MAIN_STAY_ON_TOP", "The main window always stays on top.\n"
                                "(Whether a window can stay on top depends on the platform.)"},
    {"ID_CHK_CONTENT_STAY_ON_TOP", "The item content window always stays on top.\n"
                                   "(Whether a window can stay on top depends on the platform.)"},
    {"ID_CHK_LOG_STAY_ON_TOP", "The log window always stays on top.\n"
                               "(Whether a window can stay on top depends on the platform.)"},
    {"ID_CHK_REGEX_STAY_ON_TOP", "The RegEx testbed always stays on top.\n"
                                 "(Whether a window can stay on top depends on the platform.)"},
    {"ID_CHK_REPORT_STAY_ON_TOP", "The items report window always stays on top.\n"
                                  "(Whether a window can stay on top depends on the platform.)"},
    {"ID_CHK_SHOW_TOOL_TIPS", "Changes of item states are shown as notifications near the tray."},
    {"ID_CHO_TOOL_TIPS_TIMEOUT", "How long a notification stays before it hides."},
    {"ID_CHOI_TOOL_TIPS_TYPE",
     "The program's own notification pop-up, or the system's notifications with fewer "
     "features."},
    {"ID_CHO_TOOL_TIPS_FILTER",
     "Setup to see all tool tips or limit the tool tips in tray to results or updates only.\n"
     "WARNING: Esp. for multi-threaded checks setting this to 'all' will slow down the "
     "application and clutter the screen with messages."},
    {"ID_CHK_TOOL_TIPS_FILTER_ERRORS", "Errors are always shown, whatever the filter."},
    {"ID_CHK_KILL_FILE_ENABLED",
     "The program's folder is watched for that file and the program shuts down when it is "
     "found (useful for remote updates).\n"
     "Monitoring the file will take place once a minute."},
    {"ID_SPN_CONFIG_SAVE",
     "The minutes between automatic saves of the item list file, which happen only when the "
     "list changed."},
    {"ID_CHK_CONFIG_BACKUPS",
     "Makes backup copies of the config file on each write but keeps only one backup per day.\n"
     "Obsolete files can be removed from time to time using the Clean-Up function."},
    {"ID_CHK_VERIFY_ADDRESS",
     "When an item is added or changed, its address is first verified by a quick connectivity "
     "check."},
    {"ID_CHO_REGEX_FLAVOUR",
     "One of the offered flavours; \"Extended\" is the default and the recommended one."},
    {"ID_CHK_REGEX_CASE_SENSITIVE",
     "Regular expressions of ignore rules and filters always match case-sensitively."},
    {"ID_CHK_REGEX_SUPPORT_EOL",
     "A line break is special: \".\" does not match it, and \"^\" and \"$\" match after and "
     "before it."},
    {"ID_CHK_REGEX_NOT_BOL", "'^' doesn't match at the start of line."},
    {"ID_CHK_REGEX_NOT_EOL", "'$' doesn't match at the end of line."},
    {"ID_CHK_REGEX_EMPTY_MATCHES",
     "An empty string counts as a valid match; otherwise alternatives are tried, if there are "
     "any, or the match fails."},
    {"ID_HYP_REGEX",
     "Click to open a webpage that explains the different flavours and their use respectively."},
    {"ID_CHK_DEBUG_CONTENT_FILTER",
     "The log shows details of the content filter steps (RegEx, XML/XPath, JSON) with their "
     "errors and matches."},
    {"ID_CHK_DEBUG_DECISION_CHECKS", "The log shows how each check is decided."},
    {"ID_CHK_DEBUG_IGNORES", "The log shows details of applying the ignore rules."},
    {"ID_CHK_DEBUG_CURL", "The log shows details of the libcurl operations."},
    // Menu
    {"ID_LST_MENU_ACCEL", "List of all available menu entries and their accelerators."},
    {"ID_CHK_MENU_ACCEL_ALT", "Ticked when ALT is part of the accelerator."},
    {"ID_CHK_MENU_ACCEL_CTRL", "Ticked when CTRL is part of the accelerator."},
    {"ID_CHK_MENU_ACCEL_SHIFT", "Ticked when SHIFT is part of the accelerator."},
    {"ID_TXT_MENU_ACCEL_KEY_STR",
     "Give this field the focus and press the desired shortcut, including ALT, CTRL and SHIFT."},
    {"ID_TXT_MENU_ACCEL_KEY_CODE", "The numerical key code of the key."},
    {"ID_BTN_MENU_ACCEL_UPDATE", "Update the selected accelerator as set up above."},
    {"ID_BTN_MENU_ACCEL_REMOVE", "Remove the selected accelerator definition."},
    {"ID_TXT_ACCEL_FILE", "The file that stores the menu accelerator settings."},
    {"ID_CHK_ACCEL_FILE_PORTABLE",
     "If enabled, the accelerator file is stored in the folder of the executable."},
    {"ID_BTN_ACCEL_FILE", "Select the file to create for the menu accelerators."},
    // Ignores/Replace
    {"ID_LST_IGNORES",
     "List of all ignore/replace patterns setup and how often they were applied (hit counter)."},
    {"ID_BTN_ADD_IGNORE", "Add a new ignore/replace pattern."},
    {"ID_BTN_REMOVE_IGNORE", "Remove the selected ignore/replace patterns."},
    {"ID_BTN_IGNORE_TOP", "Move the selected pattern to the top: it gets applied at first."},
    {"ID_BTN_IGNORE_UP", "Move the selected pattern up: it gets applied earlier."},
    {"ID_BTN_IGNORE_TO_POS",
     "Move the selected patterns (one or more) to a position; the first row gets applied at "
     "first."},
    {"ID_BTN_IGNORE_DOWN", "Move the selected pattern down: it gets applied later."},
    {"ID_BTN_IGNORE_BOTTOM", "Move the selected pattern to the bottom: it gets applied at last."},
    {"ID_BTN_REPLACE_IGNORE", "Replace text in all patterns, e.g. after a site changed its design."},
    {"ID_BTN_VALIDATE_IGNORE", "Check that no pattern removes the start or stop tag of an item."},
    {"ID_BTN_RESET_IGNORE", "Reset all hit counters."},
    {"ID_CHK_IGNORES_BEFORE_CONTENT_FILTER",
     "Ignore and/or replace pattern will be applied before a content filter is evaluated "
     "(which are RegEx, XML/XPath and/or JSON/XPath)."},
    {"ID_CHK_IGNORES_AFTER_CONTENT_FILTER",
     "Ignore and/or replace pattern will be applied after a content filter is evaluated "
     "(which are RegEx, XML/XPath and/or JSON/XPath)."},
    {"ID_BTN_IMPORT_IGNORE", "Import ignore/replace patterns from a CSV file."},
    {"ID_BTN_EXPORT_IGNORE", "Export the ignore/replace patterns to a CSV file."},
    // Cookies, Identifiers
    {"ID_LST_COOKIES", "List of all cookies."},
    {"ID_BTN_ADD_COOKIE", "Add new cookie."},
    {"ID_BTN_REMOVE_COOKIE", "Remove selected cookie."},
    {"ID_LST_IDENTIFIERS", "List of all specific user agent identifiers to use for specific domains."},
    {"ID_BTN_ADD_IDENTIFIER", "Add new user agent identifier."},
    {"ID_BTN_REMOVE_IDENTIFIER", "Remove selected user agent identifier."},
    // Colours
    {"ID_BTN_COLOURS_SET", "Set colour of selected element to a specific value."},
    {"ID_BTN_COLOURS_RESET", "Reset colour of selected element to default value."},
    {"ID_BTN_COLOURS_RESET_ALL", "Reset colour of all elements to default values."},
    // Connectivity
    {"ID_TXT_USER_AGENT",
     "Some pages serve their content only to browsers they know: identify as such a browser "
     "when needed."},
    {"ID_BTN_USER_AGENT", "Suggests a very common User-Agent string (Mozilla Firefox on Windows)."},
    {"ID_SPN_CONNECT_TIMEOUT", "Timeout for the connection phase."},
    {"ID_CHK_FAIL_ON_ERROR", "Fail on HTTP 4xx errors."},
    {"ID_CHO_ACCEPT_ENCODING",
     "The accepted encodings of the content; compressed content is decompressed automatically."},
    {"ID_CHO_HTTP_VERSION", "The HTTP version to use."},
    {"ID_CHO_SSL_VERSION", "The SSL version to use."},
    {"ID_TXT_CA_INFO", "The path of the CA certificate bundle."},
    {"ID_CHK_CA_INFO_PORTABLE",
     "Use the portable CA cert bundle file in the application folder (Zelvanor.crt)."},
    {"ID_BTN_CA_INFO", "Select the CA certificate bundle file."},
    {"ID_CHK_SSL_VERIFY_PEER", "Verify the SSL certificate."},
    {"ID_CHK_VERIFY_HOST", "Verify the host name in the SSL certificate."},
    {"ID_CHK_SSL_VERIFY_STATUS", "Verify the SSL certificate's status."},
    {"ID_CHK_FOLLOW_LOCATION", "Follow HTTP redirects."},
    {"ID_SPN_MAX_REDIRS", "Maximum number of redirects to follow."},
    {"ID_CHK_TCP_KEEP_ALIVE", "Enable TCP keep-alive."},
    {"ID_SPN_KEEP_ALIVE_DELAY", "Setup the delay, when TCP keep-alive triggers are sent. (0=Disabled)"},
    {"ID_SPN_KEEP_ALIVE_FREQUENCY",
     "Setup the frequency, how often TCP keep-alive triggers are sent. (0=Disabled)"},
    {"ID_CHO_RE_USE", "How connections are re-used (cached)."},
    {"ID_SPN_RE_USE_MAX_LIFETIME", "The maximum lifetime of a re-used connection."},
    {"ID_TXT_DNS_SERVERS",
     "Setup specific DNS servers to use in the format host[:port][,host[:port]]... (separated "
     "by commas), e.g.:\n"
     "192.168.1.100:53,192.168.1.101\n"
     "Leave empty to use the default DNS server of the network settings (which is the default "
     "and recommended)."},
    {"ID_BTN_DEFAULT_ZVN",
     "Reset the cURL settings to the recommended default of Zelvanor (as if it was freshly "
     "installed)."},
    {"ID_BTN_DEFAULT_CURL",
     "Reset the cURL settings to the default of the cURL executable (as defined by the cURL "
     "library)."},
};

// Labels with a tip: they have no identifier of their own and are found by
// their (translated) text.
const Tipped TippedLabels[] = {
    {"Compile flavour:", "Select the RegEx compilation options in this line..."},
    {"Match options:", "Select the RegEx match options in this line..."},
};

// What the walk over the dialog names a control: its window name, or the
// label of OK and Cancel, which carry the toolkit's stock identifiers.
std::string NameOf(wxWindow* window)
{
    // The identifier is tested before the name, so the two buttons come out as "OK" and "Cancel"
    // whatever window name they have. The second test lists them under these two words.
    if (window->GetId() == wxID_OK)
        return "OK";
    if (window->GetId() == wxID_CANCEL)
        return "Cancel";
    // For the windows that CollectControls gathers this is a name starting with "ID_", in the same
    // spelling as the first column of TippedControls, so the two can be compared as sets.
    return window->GetName().ToStdString();
}

// The controls a person can point at and read a tip from: OK, Cancel and
// every named control but the page panels, the page tree and plain texts.
void CollectControls(wxWindow* window, std::vector<wxWindow*>& controls)
{
    // Depth-first walk that adds a parent before its children and leaves out the window it was
    // started on. The child list holds hidden windows too, so pages that are not on display are
    // covered without being selected first.
    for (wxWindow* child : window->GetChildren())
    {
        // Tested apart from the name, because these two buttons are wanted even if their window
        // name lacks the "ID_" prefix that the next condition asks for.
        const bool ok = child->GetId() == wxID_OK || child->GetId() == wxID_CANCEL;
        // The prefix drops windows that kept a default name of the toolkit, such as inner parts of
        // a composite control. The casts also match derived classes, so a page class built on
        // wxPanel or a tree book built on wxBookCtrlBase is left out as well. Plain texts are
        // skipped here, which is why the entries of TippedLabels appear in neither set of the
        // second test.
        const bool named = child->GetName().StartsWith("ID_") && !wxDynamicCast(child, wxPanel) &&
                           !wxDynamicCast(child, wxBookCtrlBase) && !wxDynamicCast(child, wxStaticText);
        // Only the address is stored. The list is usable as long as the dialog exists, so the
        // names and tips must be read before DestroyWindow.
        if (ok || named)
            controls.push_back(child);
        // This runs for every child, including those just skipped: the controls sit inside the
        // panels and the book, so stopping at a skipped container would lose whole pages.
        CollectControls(child, controls);
    }
}

// Adds every plain text below the window whose label equals the given one, instead of stopping at
// the first, so that the caller can tell a missing label from an ambiguous one. The label has to
// be passed in the language the dialog was built in. Results are appended and the vector is not
// cleared.
void CollectLabels(wxWindow* window, const wxString& label, std::vector<wxWindow*>& found)
{
    for (wxWindow* child : window->GetChildren())
    {
        // The whole label must match, punctuation included: "Match options:" is not found by
        // "Match options". The cast comes first so that a button or check box with the same text
        // is not taken for the label.
        if (wxDynamicCast(child, wxStaticText) && child->GetLabel() == label)
            found.push_back(child);
        CollectLabels(child, label, found);
    }
}

// The lines of a tip that are made of words: a line left in English in the
// German tip (a translated sentence with an English note appended) shows as
// one of these. Lines without a blank (an address as example) stay as they are.
std::set<wxString> WordLines(const wxString& tip)
{
    // A set is enough because the caller only asks whether a line occurs. Order and repeated lines
    // are lost, and an empty tip gives an empty set.
    std::set<wxString> lines;
    // The '\0' switches off the escape character of wxSplit, which would otherwise be the
    // backslash. The line is taken by value because both Trim calls change it in place, first at
    // the right end, then at the left. For example, the three-line tip of ID_TXT_DNS_SERVERS
    // yields two entries: its first and last lines contain blanks, the middle one with the sample
    // servers does not.
    for (wxString line : wxSplit(tip, '\n', '\0'))
        if (line.Trim().Trim(false).Contains(" "))
            lines.insert(line);
    return lines;
}

// An English tip in the language selected now: as the catalogue has it, or,
// for a tip made of a sentence and a note that others share, line by line
// (the note perhaps kept in the catalogue with the line break before it).
wxString Translated(const wxString& tip)
{
    // wxGetTranslation gives back its argument when the catalogue has no entry, so a result equal
    // to the input is read as "not found" and leads on to the lookup by line. A tip that has no
    // entry at all, whole or by line, therefore comes back in English; the comparison of word
    // lines in the first test is there for that case.
    const wxString whole = wxGetTranslation(tip);
    if (whole != tip)
        return whole;
    wxString lines;
    // Traced with the tip of ID_CHK_MAIN_STAY_ON_TOP: the first line is looked up alone and starts
    // the result. The second, the note in brackets that five tips share, is first looked up with a
    // line break in front. If that entry exists it is appended as it is, otherwise a break and the
    // translation of the bare line are appended.
    for (const wxString& line : wxSplit(tip, '\n', '\0'))
    {
        // The line break belongs to the key here: "\nNote" and "Note" are two different catalogue
        // entries. An entry found this way brings its own break along, so none may be added to it.
        const wxString withBreak = wxGetTranslation("\n" + line);
        // The first line has no break before it in the tip, so it must not take the variant with
        // one, or the result would begin with an empty line. The second half of the condition is
        // again the test for "found": an unchanged string means that there is no such entry.
        if (!lines.empty() && withBreak != "\n" + line)
            lines += withBreak;
        else
            lines += (lines.empty() ? "" : "\n") + wxGetTranslation(line);
    }
    return lines;
}

// Adds the reading of all tips to the fixture. The first test calls it once per language and
// compares the two results and the tables by index, so the order of the entries is part of what
// Tips promises.
class ConfigDlgTipsTest : public ConfigDlgFixture
{
protected:
    // Control (or label) → its tip, read in the language selected now.
    std::vector<std::pair<wxString, wxString>> Tips(ConfigDlg* dialog) const
    {
        // A vector of pairs and not a map, because the position matters: controls first, then
        // labels, each in table order. The list of expected tips in the first test is built in the
        // same order.
        std::vector<std::pair<wxString, wxString>> tips;
        WindowDriver ui(dialog);
        // The table name is stored next to the tip, not anything read from the dialog, so a
        // failure message names the control in the same way for both languages.
        for (const Tipped& control : TippedControls)
            tips.emplace_back(control.name, ui.ToolTip(control.name));
        for (const Tipped& label : TippedLabels)
        {
            // Created anew for each label because CollectLabels only appends. A vector shared by
            // both labels would hold two entries at the second one and break the count below.
            std::vector<wxWindow*> labels;
            // The label is translated with the language selected at this moment, while the dialog
            // got its texts when it was opened. Tips must therefore run before the language
            // changes, or the labels are not found.
            CollectLabels(dialog, wxGetTranslation(label.name), labels);
            // Zero hits mean that the label was reworded or translated differently, two or more
            // that the text no longer identifies one label. It is an EXPECT because the fatal
            // ASSERT macros return without a value and so cannot be used in a function that
            // returns one.
            EXPECT_EQ(1u, labels.size()) << label.name;
            // When no label was found an empty tip is still added. Leaving the entry out would
            // shift the following ones and compare them with the wrong row; this way only the
            // label concerned is reported. Reading front() of an empty vector would be undefined.
            tips.emplace_back(label.name, labels.empty() ? wxString() : labels.front()->GetToolTipText());
        }
        return tips;
    }
};

// Every control shows its own tip, in English and, through the catalogue,
// in German: the German tip is the translation of that control's English one.
TEST_F(ConfigDlgTipsTest, EveryControlThatExplainsItselfCarriesItsTipInEnglishAndInGerman)
{
    // Guards the tables themselves: 166 controls and 2 labels make 168. Without it, a row deleted
    // together with its control would go unnoticed, since both tests loop over whatever the tables
    // contain. Whoever adds or removes a row has to change this number too.
    ASSERT_EQ(168u, std::size(TippedControls) + std::size(TippedLabels));
    // The English texts in the order in which Tips returns its pairs, controls before labels. The
    // loop below relies on index i meaning the same control in all three vectors.
    std::vector<wxString> expected;
    for (const Tipped& control : TippedControls)
        expected.push_back(control.tip);
    for (const Tipped& label : TippedLabels)
        expected.push_back(label.tip);
    // Declared outside the block so that the result outlives the English language scope and its
    // dialog. It holds copies of the strings, so nothing in it refers to the destroyed window.
    std::vector<std::pair<wxString, wxString>> english;
    {
        // The surrounding block ends this language selection before the German one is constructed,
        // so the two never overlap.
        const ScopedLanguage language("");
        // Stops the test when the language could not be selected, since every comparison after it
        // would then be made in the wrong language.
        ASSERT_TRUE(language.Selected());
        ConfigDlg* dialog = Open();
        english = Tips(dialog);
        DestroyWindow(dialog); // in the language it was opened in
    }
    // Stays in force until the end of the test, not just until the dialog is closed: Translated
    // looks up the German texts inside the comparison loop. Putting this part in a block like the
    // English one would make those lookups run without the German catalogue.
    const ScopedLanguage language("de_DE");
    ASSERT_TRUE(language.Selected());
    // A new dialog is opened because the texts of a window are set while it is built; changing the
    // language does not retranslate one that is already open.
    ConfigDlg* dialog = Open();
    const std::vector<std::pair<wxString, wxString>> german = Tips(dialog);
    DestroyWindow(dialog);

    // Fatal checks, because the loop runs over one vector and uses its index for the other two. A
    // shorter one would be read past its end.
    ASSERT_EQ(expected.size(), english.size());
    ASSERT_EQ(english.size(), german.size());
    // Gives one total at the end beside the single messages, which shows at once whether a few
    // tips are gone or the whole dialog has lost them. The checks inside the loop are EXPECTs so
    // that one run reports every control concerned.
    int missing = 0;
    for (size_t i = 0; i < english.size(); ++i)
    {
        const wxString& control = english[i].first;
        const wxString& tip = english[i].second;
        if (tip.empty())
            ++missing;
        // Compares by position with the table, so two controls that swapped their tips fail twice,
        // although each of them still shows a valid text.
        EXPECT_EQ(expected[i], tip) << control << " shows another tip than its own";
        EXPECT_FALSE(german[i].second.empty()) << control << " has no German tip";
        // The German tip is measured against the translation of the table text, not of the tip
        // that was read from the English dialog. A wrong English tip is then reported as such and
        // does not become the yardstick for the German one.
        EXPECT_EQ(Translated(expected[i]), german[i].second)
            << control << " shows another German tip than the translation of its own";
        // Needed beside the comparison above, because Translated falls back to English when the
        // catalogue has no entry. If the dialog shows the same English text, the two are equal and
        // that check passes. Here each German line with a blank in it is looked up among the
        // English ones, so a single untranslated note after a translated sentence is found too.
        const std::set<wxString> englishLines = WordLines(tip);
        for (const wxString& line : WordLines(german[i].second))
            EXPECT_EQ(0u, englishLines.count(line)) << control << " shows in English: " << line;
    }
    EXPECT_EQ(0, missing) << "controls without their tip";
}

// Checks the opposite direction to the first test: it starts from the windows in the dialog and
// not from the table. A new named control fails here until it gets a tip and a table row, or is
// added to the list of exceptions. No language is selected, since only names and the presence of a
// tip count.
TEST_F(ConfigDlgTipsTest, OnlyOkCancelAndTheControlsTheirLabelsOrRowsExplainAreLeftWithoutATip)
{
    ConfigDlg* dialog = Open();
    std::vector<wxWindow*> controls;
    CollectControls(dialog, controls);
    std::set<std::string> withTip;
    std::set<std::string> withoutTip;
    // Sorts every control by whether its tip is empty. The conditional yields one of the two sets
    // themselves, not a copy, so the insertion reaches the set that is compared later. If two
    // controls shared a name and only one had a tip, the name would land in both sets.
    for (wxWindow* control : controls)
        (control->GetToolTipText().empty() ? withoutTip : withTip).insert(NameOf(control));
    // The colour list shows each colour in its rows.
    EXPECT_EQ((std::set<std::string>{"OK", "Cancel", "ID_CHK_SHOW_TASKBAR_ICON", "ID_BTN_CA_INFO_DEFAULT",
                                     "ID_SPN_TIMEOUT", "ID_LST_COLOURS"}),
              withoutTip);
    // Built from TippedControls alone: the rows of TippedLabels are plain texts, which the walk
    // does not collect. As a set it is sorted by name, so the page order of the table plays no
    // part here.
    std::set<std::string> table;
    for (const Tipped& control : TippedControls)
        table.insert(control.name);
    // Equality works both ways: it fails for a control with a tip that has no row, and for a row
    // whose control the walk did not find with a tip. Giving ID_LST_COLOURS a tip, for instance,
    // would fail twice, since it would leave the exceptions above and show up here without a row.
    EXPECT_EQ(table, withTip);
    DestroyWindow(dialog);
}
} // namespace
