// The "Misc" page: proxy, ping, list type, tray and window behaviour,
// notifications, kill file, saving, regular expressions and debugging.
#include <memory>
#include <utility>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "DesktopServices.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;
namespace K = SettingKeys;

// Connects a large set of program options with their controls: LoadMiscPage() fills them from
// AppConfigManager and StoreMiscPage() writes them through a SettingsWriter. Storing first deletes
// the settings group and then writes the values anew, so the keys spared from deletion and the
// keys written have to fit together. Tray options are loaded and stored only where a tray is
// available. The proxy password takes a path of its own through the keyring, whose answers arrive
// by callback and may outlive the dialog; m_Alive guards against that. The small handlers at the
// end keep dependent controls enabled or disabled to match.
wxPanel* ConfigDlg::BuildMiscPage(wxTreebook* book)
{
    m_PanMisc =
        new wxPanel(book, ID_PAN_MISC, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PAN_MISC");
    wxPanel* p = m_PanMisc;
    auto* box = new wxStaticBoxSizer(wxVERTICAL, p, _("Misc:"));
    wxWindow* b = box->GetStaticBox();

    // Two columns: each label and the row of controls after it form one line, so cells have to be
    // added in pairs.
    auto* proxy = new wxFlexGridSizer(2, 5, 5);
    m_TxtProxy = NewTextCtrl(b, ZVN_ID(ID_TXT_PROXY));
    // Limited to the valid port numbers above 0.
    m_SpnProxyPort = NewSpinCtrl(b, ZVN_ID(ID_SPN_PROXY_PORT), 1, 65535, 8080);
    // The position in this list is what gets stored, from 0 for HTTP over 4 for SOCKS4 to 7 for
    // the last entry. Inserting or reordering entries would give saved settings another meaning.
    m_ChoProxyType = NewChoice(b, ZVN_ID(ID_CHO_PROXY_TYPE),
                               Entries({_("HTTP"), _("HTTP v1.0"), _("HTTPS"), _("HTTPS2"), _("SOCKS4"),
                                        _("SOCKS4A"), _("SOCKS5"), _("SOCKS5 hostname")}),
                               0);
    m_TxtProxyUserName = NewTextCtrl(b, ZVN_ID(ID_TXT_PROXY_USER_NAME));
    m_TxtProxyPassword = NewTextCtrl(b, ZVN_ID(ID_TXT_PROXY_PASSWORD), wxTE_PASSWORD);
    proxy->Add(Label(b, _("Proxy (server:port):")), 0, wxALIGN_CENTER_VERTICAL);
    auto* server = Row({m_TxtProxy, Label(b, ":"), m_SpnProxyPort, Label(b, _("Type:")), m_ChoProxyType});
    proxy->Add(server);
    proxy->Add(Label(b, _("Proxy user name:")), 0, wxALIGN_CENTER_VERTICAL);
    auto* user = Row({m_TxtProxyUserName, Label(b, _("password:")), m_TxtProxyPassword});
    proxy->Add(user);
    box->Add(proxy, 0, wxALL, 5);

    // Entry 3, "64", is preset. The entries have to stay in step with K::PingTTL, which loading
    // uses to turn a stored value into a position.
    m_ChoPingTtl = NewChoice(b, ZVN_ID(ID_CHO_PING_TTL), Entries({"8", "16", "32", "64", "128", "255"}), 3);
    m_ChoPingSize =
        NewChoice(b, ZVN_ID(ID_CHO_PING_SIZE),
                  Entries({_("minimal"), _("8 bytes"), _("16 bytes"), _("32 bytes"), _("64 bytes"),
                           _("128 bytes"), _("256 bytes"), _("512 bytes"), _("1024 bytes")}),
                  0);
    auto* ping = Row({Label(b, _("Time-to-live (TTL) for ping:")), m_ChoPingTtl,
                      Label(b, _("Package size for ping:")), m_ChoPingSize});
    box->Add(ping, 0, wxLEFT | wxRIGHT, 5);
    // Stored by position as well: 0 is the report view, 1 the list view.
    m_ChoListType = NewChoice(b, ZVN_ID(ID_CHO_LIST_TYPE),
                              Entries({_("List type: Report view (default setting, single-column)"),
                                       _("List type: List view (multi-column)")}),
                              0);
    box->Add(m_ChoListType, 0, wxALL, 5);

    // Three columns filled from left to right, so the order of the Add() calls below decides the
    // place of each box.
    auto* window = new wxFlexGridSizer(3, 3, 10);
    m_ChkShowTaskbarIcon = NewCheckBox(b, ZVN_ID(ID_CHK_SHOW_TASKBAR_ICON), _("Show taskbar icon"), true);
    m_ChkMinimiseHideOnStartup =
        NewCheckBox(b, ZVN_ID(ID_CHK_MINIMISE_HIDE_ON_STARTUP), _("Minimise / hide on start-up"));
    m_ChkHideOnMinimise = NewCheckBox(b, ZVN_ID(ID_CHK_HIDE_ON_MINIMISE), _("Hide on minimise"), true);
    m_ChkHideOnClose = NewCheckBox(b, ZVN_ID(ID_CHK_HIDE_ON_CLOSE), _("Hide on close"));
    m_ChkShowToolBar = NewCheckBox(b, ZVN_ID(ID_CHK_SHOW_TOOL_BAR), _("Show toolbar"), true);
    m_ChkItemFocus = NewCheckBox(b, ZVN_ID(ID_CHK_ITEM_FOCUS), _("Focus to item on change"), true);
    m_ChkItemSelect = NewCheckBox(b, ZVN_ID(ID_CHK_ITEM_SELECT), _("Select item on change"), true);
    m_ChkRaiseTaskBarTipAndReFocus = NewCheckBox(b, ZVN_ID(ID_CHK_RAISE_TASK_BAR_TIP_AND_RE_FOCUS),
                                                 _("Raise task bar tip and re-focus"), true);
    window->Add(m_ChkShowTaskbarIcon);
    window->Add(m_ChkMinimiseHideOnStartup);
    // Fills the third cell of the first line. Without it the following boxes would each move up
    // one cell and the groups of three would break.
    window->AddSpacer(0);
    window->Add(m_ChkHideOnMinimise);
    window->Add(m_ChkHideOnClose);
    window->Add(m_ChkShowToolBar);
    window->Add(m_ChkItemFocus);
    window->Add(m_ChkItemSelect);
    window->Add(m_ChkRaiseTaskBarTipAndReFocus);
    box->Add(window, 0, wxALL, 5);

    // A frame within the frame: its parent is the outer static box, and its own check boxes get
    // the inner one.
    auto* top =
        new wxStaticBoxSizer(wxHORIZONTAL, b, _("Make the following dialog/window always stay on top:"));
    wxWindow* t = top->GetStaticBox();
    m_ChkMainStayOnTop = NewCheckBox(t, ZVN_ID(ID_CHK_MAIN_STAY_ON_TOP), _("Main"));
    m_ChkContentStayOnTop = NewCheckBox(t, ZVN_ID(ID_CHK_CONTENT_STAY_ON_TOP), _("Content"));
    m_ChkLogStayOnTop = NewCheckBox(t, ZVN_ID(ID_CHK_LOG_STAY_ON_TOP), _("Log"));
    m_ChkRegexStayOnTop = NewCheckBox(t, ZVN_ID(ID_CHK_REGEX_STAY_ON_TOP), _("RegEx testbed"));
    m_ChkReportStayOnTop = NewCheckBox(t, ZVN_ID(ID_CHK_REPORT_STAY_ON_TOP), _("Report"));
    for (wxWindow* onTop : {m_ChkMainStayOnTop, m_ChkContentStayOnTop, m_ChkLogStayOnTop, m_ChkRegexStayOnTop,
                            m_ChkReportStayOnTop})
        top->Add(onTop, 0, wxALL, 5);
    box->Add(top, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);

    m_ChkShowToolTips = NewCheckBox(b, ZVN_ID(ID_CHK_SHOW_TOOL_TIPS), _("Show tool tips in tray for:"), true);
    // Storing passes on the position of the selected entry, so the order of these durations
    // matters as much as their text. Position 0 is five seconds.
    m_ChoToolTipsTimeout =
        NewChoice(b, ZVN_ID(ID_CHO_TOOL_TIPS_TIMEOUT),
                  Entries({_("5 seconds"), _("10 seconds"), _("15 seconds"), _("30 seconds"), _("1 minute"),
                           _("2 minutes"), _("3 minutes"), _("5 minutes"), _("10 minutes"), _("15 minutes"),
                           _("30 minutes"), _("1 hour"), _("2 hours")}),
                  0);
    // Shown as the store's default while the key is missing, as the
    // notices themselves read it.
    m_ChoiToolTipsType =
        NewChoice(b, ZVN_ID(ID_CHOI_TOOL_TIPS_TYPE), Entries({_("Default"), _("OS default"), _("OS native")}),
                  static_cast<int>(K::ToolTipsType.def));
    auto* tips = Row({m_ChkShowToolTips, m_ChoToolTipsTimeout, Label(b, _("Type:")), m_ChoiToolTipsType});
    box->Add(tips, 0, wxALL, 5);
    // Position 0 shows everything, errors included, so the box for errors has no effect there;
    // LoadMiscPage() and OnChoToolTipsFilter() test for that position and disable it.
    m_ChoToolTipsFilter = NewChoice(b, ZVN_ID(ID_CHO_TOOL_TIPS_FILTER),
                                    Entries({_("Show all tool tips"), _("Limit tips in tray to results only"),
                                             _("Limit tips in tray to updated items only"),
                                             _("Limit tips in tray to updated items once updated only")}),
                                    1);
    m_ChkToolTipsFilterErrors =
        NewCheckBox(b, ZVN_ID(ID_CHK_TOOL_TIPS_FILTER_ERRORS), _("Always show errors"));
    auto* filter = Row({m_ChoToolTipsFilter, m_ChkToolTipsFilterErrors});
    box->Add(filter, 0, wxLEFT | wxRIGHT, 5);

    m_ChkKillFileEnabled = NewCheckBox(b, ZVN_ID(ID_CHK_KILL_FILE_ENABLED),
                                       _("Shut-down on presence of \"Zelvanor.kill\" file"));
    box->Add(m_ChkKillFileEnabled, 0, wxALL, 5);
    // From 1 to 120 minutes; the lower bound rules out an interval of 0.
    m_SpnConfigSave = NewSpinCtrl(b, ZVN_ID(ID_SPN_CONFIG_SAVE), 1, 120, 3);
    auto* save = Row({Label(b, _("Save config file (item list) every:")), m_SpnConfigSave,
                      Label(b, _("minutes (only if changed)."))});
    box->Add(save, 0, wxLEFT | wxRIGHT, 5);
    m_ChkConfigBackups = NewCheckBox(b, ZVN_ID(ID_CHK_CONFIG_BACKUPS),
                                     _("Make regular backups of config file (on a daily basis)"), true);
    m_ChkVerifyAddress = NewCheckBox(b, ZVN_ID(ID_CHK_VERIFY_ADDRESS),
                                     _("Verify address and connectivity when adding a new item"), true);
    box->Add(m_ChkConfigBackups, 0, wxALL, 5);
    box->Add(m_ChkVerifyAddress, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* regex =
        new wxStaticBoxSizer(wxHORIZONTAL, b, _("Regular expression compile and match configuration:"));
    wxWindow* r = regex->GetStaticBox();
    // Four columns for eight cells make two lines, each led by its label: one for compiling, one
    // for matching.
    auto* flags = new wxFlexGridSizer(4, 5, 10);
    // The position is the stored flavour: 0 for Basic, 1 for Extended, 2 for Advanced.
    m_ChoRegexFlavour =
        NewChoice(r, ZVN_ID(ID_CHO_REGEX_FLAVOUR), Entries({_("Basic"), _("Extended"), _("Advanced")}), 1);
    m_ChkRegexCaseSensitive = NewCheckBox(r, ZVN_ID(ID_CHK_REGEX_CASE_SENSITIVE), _("Case-sensitive"), true);
    m_ChkRegexSupportEol = NewCheckBox(r, ZVN_ID(ID_CHK_REGEX_SUPPORT_EOL), _("Support EOL"));
    m_ChkRegexNotBol = NewCheckBox(r, ZVN_ID(ID_CHK_REGEX_NOT_BOL), _("'^' Not BOL"));
    m_ChkRegexNotEol = NewCheckBox(r, ZVN_ID(ID_CHK_REGEX_NOT_EOL), _("'$' Not EOL"));
    m_ChkRegexEmptyMatches = NewCheckBox(r, ZVN_ID(ID_CHK_REGEX_EMPTY_MATCHES), _("Empty matches"), true);
    auto* compile = Label(r, _("Compile flavour:"));
    compile->SetToolTip(_("Select the RegEx compilation options in this line..."));
    auto* match = Label(r, _("Match options:"));
    match->SetToolTip(_("Select the RegEx match options in this line..."));
    // In the order of the cells. The casts give the braced list the single element type it needs.
    for (wxWindow* cell :
         {static_cast<wxWindow*>(compile), static_cast<wxWindow*>(m_ChoRegexFlavour),
          static_cast<wxWindow*>(m_ChkRegexCaseSensitive), static_cast<wxWindow*>(m_ChkRegexSupportEol),
          static_cast<wxWindow*>(match), static_cast<wxWindow*>(m_ChkRegexNotBol),
          static_cast<wxWindow*>(m_ChkRegexNotEol), static_cast<wxWindow*>(m_ChkRegexEmptyMatches)})
        flags->Add(cell, 0, wxALIGN_CENTER_VERTICAL);
    regex->Add(flags, 0, wxALL, 5);
    auto* help = new wxHyperlinkCtrl(r, ID_HYP_REGEX, "[?]",
                                     _("https://docs.wxwidgets.org/3.2/overview_resyntax.html"),
                                     wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "ID_HYP_REGEX");
    help->SetToolTip(
        _("Click to open a webpage that explains the different flavours and their use respectively."));
    regex->Add(help, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    box->Add(regex, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);

    auto* debug = new wxStaticBoxSizer(
        wxHORIZONTAL, b, _("Debugging options, enable to get more detailed information in the log:"));
    wxWindow* d = debug->GetStaticBox();
    m_ChkDebugContentFilter = NewCheckBox(d, ZVN_ID(ID_CHK_DEBUG_CONTENT_FILTER), _("Content filter"));
    m_ChkDebugDecisionChecks = NewCheckBox(d, ZVN_ID(ID_CHK_DEBUG_DECISION_CHECKS), _("Decision for checks"));
    m_ChkDebugIgnores = NewCheckBox(d, ZVN_ID(ID_CHK_DEBUG_IGNORES), _("Ignore patterns"));
    m_ChkDebugCurl = NewCheckBox(d, ZVN_ID(ID_CHK_DEBUG_CURL), _("CURL operations"));
    for (wxWindow* box2 :
         {m_ChkDebugContentFilter, m_ChkDebugDecisionChecks, m_ChkDebugIgnores, m_ChkDebugCurl})
        debug->Add(box2, 0, wxALL, 5);
    box->Add(debug, 0, wxALL | wxEXPAND, 5);

    // A closing line shared by the five stay-on-top tips.
    const wxString onTop = _("\n(Whether a window can stay on top depends on the platform.)");
    const std::pair<wxWindow*, wxString> tooltips[] = {
        {m_TxtProxy, _("The name of the proxy server; leave it empty to use no proxy.")},
        {m_SpnProxyPort, _("The port of the proxy server.")},
        {m_ChoProxyType, _("The kind of proxy server.")},
        {m_TxtProxyUserName, _("The user name for the proxy server; leave it empty for none.")},
        {m_TxtProxyPassword, _("The password for the proxy server; leave it empty for none.\n"
                               "It is kept in the desktop keyring, never in the settings file.")},
        {m_ChoPingTtl, _("The time-to-live given to each ping request.")},
        {m_ChoPingSize, _("The payload of each ping request in bytes.")},
        {m_ChoListType, _("Toggles the layout of the list type from report view (single-column and default "
                          "layout) and list view (multi-column, alternative layout). (Requires restart.)")},
        {m_ChkMinimiseHideOnStartup, _("The program starts minimised and hidden, remaining in the tray.")},
        {m_ChkHideOnMinimise, _("A minimised main window leaves the task bar and remains only in the tray.")},
        {m_ChkHideOnClose, _("Closing the main window hides it into the tray; only the Quit command of the "
                             "menus ends the program.")},
        {m_ChkShowToolBar, _("Shows or hides the toolbar of the main window.")},
        {m_ChkItemFocus, _("When an item is changed or processed, the list scrolls to its row.")},
        {m_ChkItemSelect, _("When an item is changed or processed, its row in the list is selected.")},
        {m_ChkRaiseTaskBarTipAndReFocus,
         _("A notification is raised when shown and the focus goes back to the window it came from.")},
        {m_ChkMainStayOnTop, _("The main window always stays on top.") + onTop},
        {m_ChkContentStayOnTop, _("The item content window always stays on top.") + onTop},
        {m_ChkLogStayOnTop, _("The log window always stays on top.") + onTop},
        {m_ChkRegexStayOnTop, _("The RegEx testbed always stays on top.") + onTop},
        {m_ChkReportStayOnTop, _("The items report window always stays on top.") + onTop},
        {m_ChkShowToolTips, _("Changes of item states are shown as notifications near the tray.")},
        {m_ChoToolTipsTimeout, _("How long a notification stays before it hides.")},
        {m_ChoiToolTipsType, _("The program's own notification pop-up, or the system's notifications with "
                               "fewer features.")},
        {m_ChoToolTipsFilter,
         _("Setup to see all tool tips or limit the tool tips in tray to results or updates only.\nWARNING: "
           "Esp. for multi-threaded checks setting this to 'all' will slow down the application and clutter "
           "the screen with messages.")},
        {m_ChkToolTipsFilterErrors, _("Errors are always shown, whatever the filter.")},
        {m_ChkKillFileEnabled, _("The program's folder is watched for that file and the program shuts down "
                                 "when it is found (useful for remote updates).\nMonitoring the file will "
                                 "take place once a minute.")},
        {m_SpnConfigSave, _("The minutes between automatic saves of the item list file, which happen only "
                            "when the list changed.")},
        {m_ChkConfigBackups,
         _("Makes backup copies of the config file on each write but keeps only one backup per day.\n"
           "Obsolete files can be removed from time to time using the Clean-Up function.")},
        {m_ChkVerifyAddress, _("When an item is added or changed, its address is first verified by a quick "
                               "connectivity check.")},
        {m_ChoRegexFlavour, _("One of the offered flavours; \"Extended\" is the default and the recommended "
                              "one.")},
        {m_ChkRegexCaseSensitive,
         _("Regular expressions of ignore rules and filters always match case-sensitively.")},
        {m_ChkRegexSupportEol, _("A line break is special: \".\" does not match it, and \"^\" and \"$\" "
                                 "match after and before it.")},
        {m_ChkRegexNotBol, _("'^' doesn't match at the start of line.")},
        {m_ChkRegexNotEol, _("'$' doesn't match at the end of line.")},
        {m_ChkRegexEmptyMatches, _("An empty string counts as a valid match; otherwise alternatives are "
                                   "tried, if there are any, or the match fails.")},
        {m_ChkDebugContentFilter, _("The log shows details of the content filter steps (RegEx, XML/XPath, "
                                    "JSON) with their errors and matches.")},
        {m_ChkDebugDecisionChecks, _("The log shows how each check is decided.")},
        {m_ChkDebugIgnores, _("The log shows details of applying the ignore rules.")},
        {m_ChkDebugCurl, _("The log shows details of the libcurl operations.")},
    };
    for (const auto& [window, tip] : tooltips)
        window->SetToolTip(tip);
    // The proxy line is added without wxEXPAND and does not stretch its fields, so a minimum width
    // makes room for a host name; -1 leaves the height to the control.
    m_TxtProxy->SetMinSize(wxSize(200, -1));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    p->SetSizer(sizer);
    return p;
}

// The argument has to agree with m_TrayAvailable, which StoreMiscPage() consults: boxes cleared
// here for want of a tray must not be stored as the user's choice.
bool ConfigDlg::LoadMiscPage(bool trayAvailable)
{
    AppConfigManager* store = AppConfigManager::Instance();
    // One variable serves all numeric settings in turn. Each getter's result is passed on together
    // with the value, so that a failed read is not mistaken for the number left from the setting
    // before.
    long value = 0;
    LoadText(m_TxtProxy, store->GetProxy());
    bool read = store->GetProxyPort(value);
    LoadSpinCtrl(m_SpnProxyPort, read, value);
    read = store->GetProxyType(value);
    LoadIndexChoice(m_ChoProxyType, read, value);
    LoadText(m_TxtProxyUserName, store->GetProxyUserName());
    // Shown once the keyring has answered, which the window never waits for;
    // the keyring is asked only for a proxy with a user name.
    m_LoadedProxyPassword.clear();
    // The field and m_LoadedProxyPassword both start empty, and their being equal means "not
    // touched by the user". It lets the answer fill the field later, and it makes an OK before the
    // answer store nothing instead of replacing the real password with an empty one.
    m_TxtProxyPassword->ChangeValue(wxString());
    // The answer may come when the dialog no longer exists. The callback holds only a weak
    // pointer, since a shared one would itself keep the flag alive, and it must not touch the
    // dialog unless lock() succeeds.
    const std::weak_ptr<bool> alive = m_Alive;
    store->WhenProxyPasswordKnown(
        [this, alive](const wxString& password)
        {
            if (alive.lock())
                ShowLoadedProxyPassword(password);
        },
        store->NeedsProxyPassword());
    read = store->GetPingTTL(value);
    // The stored number is a value, not a position, so it is looked up by means of K::PingTTL; the
    // plain index choices use the number directly.
    LoadValueChoice(m_ChoPingTtl, read, value, K::PingTTL);
    read = store->GetPingSize(value);
    LoadValueChoice(m_ChoPingSize, read, value, K::PingSize);
    read = store->GetListType(value);
    LoadIndexChoice(m_ChoListType, read, value);

    // Without a tray host the tray boxes show nothing stored and stay off.
    m_ChkShowTaskbarIcon->Enable(trayAvailable);
    // The four boxes are loaded together or cleared together, matching the four keys that
    // StoreMiscPage() spares.
    if (trayAvailable)
    {
        LoadCheckBox(m_ChkShowTaskbarIcon, store->GetShowTaskbarIcon());
        LoadCheckBox(m_ChkMinimiseHideOnStartup, store->GetMinimiseHideOnStartup());
        LoadCheckBox(m_ChkHideOnMinimise, store->GetHideOnMinimise());
        LoadCheckBox(m_ChkHideOnClose, store->GetHideOnClose());
    }
    else
    {
        for (wxCheckBox* box :
             {m_ChkShowTaskbarIcon, m_ChkMinimiseHideOnStartup, m_ChkHideOnMinimise, m_ChkHideOnClose})
            box->SetValue(false);
    }
    // The other three tray options make sense only with the icon shown. The icon's box must have
    // been loaded by now, because its state is read here.
    const bool options = trayAvailable && m_ChkShowTaskbarIcon->GetValue();
    for (wxCheckBox* box : {m_ChkMinimiseHideOnStartup, m_ChkHideOnMinimise, m_ChkHideOnClose})
        box->Enable(options);

    LoadCheckBox(m_ChkMainStayOnTop, store->GetMainStayOnTop());
    LoadCheckBox(m_ChkContentStayOnTop, store->GetContentStayOnTop());
    LoadCheckBox(m_ChkLogStayOnTop, store->GetLogStayOnTop());
    LoadCheckBox(m_ChkRegexStayOnTop, store->GetRegExStayOnTop());
    LoadCheckBox(m_ChkReportStayOnTop, store->GetReportStayOnTop());
    LoadCheckBox(m_ChkItemFocus, store->GetItemFocus());
    LoadCheckBox(m_ChkItemSelect, store->GetItemSelect());
    LoadCheckBox(m_ChkRaiseTaskBarTipAndReFocus, store->GetRaiseTaskBarTipAndReFocus());
    LoadCheckBox(m_ChkShowToolBar, store->GetShowToolBar());

    LoadCheckBox(m_ChkShowToolTips, store->GetShowToolTips());
    read = store->GetToolTipsType(value);
    LoadIndexChoice(m_ChoiToolTipsType, read, value);
    read = store->GetToolTipsTimeout(value);
    LoadValueChoice(m_ChoToolTipsTimeout, read, value, K::ToolTipsTimeout);
    read = store->GetToolTipsFilter(value);
    LoadIndexChoice(m_ChoToolTipsFilter, read, value);
    LoadCheckBox(m_ChkToolTipsFilterErrors, store->GetToolTipsFilterErrors());
    // Follows the loading of the box it reads, and enables or disables all four dependent controls
    // alike.
    EnableToolTipControls(m_ChkShowToolTips->GetValue());
    // Has to come after the call above, which would enable the box for errors again. With all tips
    // shown, errors appear anyway.
    if (m_ChoToolTipsFilter->GetSelection() == 0)
        m_ChkToolTipsFilterErrors->Disable();

    LoadCheckBox(m_ChkKillFileEnabled, store->GetKillFileEnabled());
    read = store->GetConfigSave(value);
    LoadSpinCtrl(m_SpnConfigSave, read, value);
    LoadCheckBox(m_ChkConfigBackups, store->GetConfigBackups());
    LoadCheckBox(m_ChkVerifyAddress, store->GetVerifyAddress());

    // This getter returns the flavour itself and reports no failure, hence the fixed true.
    LoadIndexChoice(m_ChoRegexFlavour, true, store->GetRegExFlavour());
    LoadCheckBox(m_ChkRegexCaseSensitive, store->GetRegExCaseSensitive());
    LoadCheckBox(m_ChkRegexSupportEol, store->GetRegExSupportEOL());
    LoadCheckBox(m_ChkRegexNotBol, store->GetRegExNotBOL());
    LoadCheckBox(m_ChkRegexNotEol, store->GetRegExNotEOL());
    LoadCheckBox(m_ChkRegexEmptyMatches, store->GetRegExEmptyMatches());
    LoadCheckBox(m_ChkDebugContentFilter, store->GetDebugContentFilter());
    LoadCheckBox(m_ChkDebugDecisionChecks, store->GetDebugDecisionChecks());
    LoadCheckBox(m_ChkDebugIgnores, store->GetIgnoresDebug());
    LoadCheckBox(m_ChkDebugCurl, store->GetCurlDebug());
    return true;
}

// Writes the page anew after deleting its group. A setting kept in that group has to be written
// below or be named among the spared keys; otherwise pressing OK erases it.
void ConfigDlg::StoreMiscPage(SettingsWriter& writer)
{
    // The password never goes into the settings file: a legacy plain value
    // survives the group's deletion until the keyring takes a new one (see
    // StoreProxyPassword). Without a tray host the tray boxes show no stored
    // value, so storing them would turn the tray settings off for good.
    if (m_TrayAvailable)
        writer.DeleteGroup("/Misc", {K::ProxyPassword});
    else
        writer.DeleteGroup("/Misc", {K::ProxyPassword, K::ShowTaskbarIcon.key, K::MinimiseHideOnStartup.key,
                                     K::HideOnMinimise.key, K::HideOnClose.key});
    AppConfigManager* store = AppConfigManager::Instance();
    writer.WriteText(K::Proxy.key, m_TxtProxy);
    writer.WriteSpinCtrl(K::ProxyPort.key, m_SpnProxyPort);
    // The list position is the stored kind (ProxyType.h).
    writer.WriteIndexChoice(K::ProxyType.key, m_ChoProxyType);
    writer.WriteText(K::ProxyUserName.key, m_TxtProxyUserName);
    // The setter receives the position in the list, not the number shown: for "64" it gets 3.
    // Setters called on the store return a result, which Record() passes to the writer along with
    // those of the direct writes.
    writer.Record(store->SetPingTTL(m_ChoPingTtl->GetSelection()));
    writer.Record(store->SetPingSize(m_ChoPingSize->GetSelection()));
    writer.WriteIndexChoice(K::ListType.key, m_ChoListType);
    // The same condition as for the deletion: with a tray the four keys were deleted and have to
    // be written again, without one they were spared and stay untouched.
    if (m_TrayAvailable)
    {
        writer.WriteCheckBox(K::ShowTaskbarIcon.key, m_ChkShowTaskbarIcon);
        writer.WriteCheckBox(K::MinimiseHideOnStartup.key, m_ChkMinimiseHideOnStartup);
        writer.WriteCheckBox(K::HideOnMinimise.key, m_ChkHideOnMinimise);
        writer.WriteCheckBox(K::HideOnClose.key, m_ChkHideOnClose);
    }
    writer.WriteCheckBox(K::ItemFocus.key, m_ChkItemFocus);
    writer.WriteCheckBox(K::ItemSelect.key, m_ChkItemSelect);
    writer.WriteCheckBox(K::RaiseTaskBarTipAndReFocus.key, m_ChkRaiseTaskBarTipAndReFocus);
    // Goes through the store's own setter instead of a direct write, so its result has to be
    // recorded by hand.
    writer.Record(store->SetShowToolBar(m_ChkShowToolBar->GetValue()));
    writer.WriteCheckBox(K::MainStayOnTop.key, m_ChkMainStayOnTop);
    writer.WriteCheckBox(K::ContentStayOnTop.key, m_ChkContentStayOnTop);
    writer.WriteCheckBox(K::LogStayOnTop.key, m_ChkLogStayOnTop);
    writer.WriteCheckBox(K::RegExStayOnTop.key, m_ChkRegexStayOnTop);
    writer.WriteCheckBox(K::ReportStayOnTop.key, m_ChkReportStayOnTop);
    writer.WriteCheckBox(K::ShowToolTips.key, m_ChkShowToolTips);
    // A position again, as with the ping settings, although loading works with the value.
    writer.Record(store->SetToolTipsTimeout(m_ChoToolTipsTimeout->GetSelection()));
    writer.WriteIndexChoice(K::ToolTipsType.key, m_ChoiToolTipsType);
    writer.WriteIndexChoice(K::ToolTipsFilter.key, m_ChoToolTipsFilter);
    writer.WriteCheckBox(K::ToolTipsFilterErrors.key, m_ChkToolTipsFilterErrors);
    writer.WriteCheckBox(K::KillFileEnabled.key, m_ChkKillFileEnabled);
    writer.WriteSpinCtrl(K::ConfigSave.key, m_SpnConfigSave);
    writer.WriteCheckBox(K::ConfigBackups.key, m_ChkConfigBackups);
    writer.WriteCheckBox(K::VerifyAddress.key, m_ChkVerifyAddress);
    writer.WriteIndexChoice(K::RegExFlavour.key, m_ChoRegexFlavour);
    writer.WriteCheckBox(K::RegExCaseSensitive.key, m_ChkRegexCaseSensitive);
    writer.WriteCheckBox(K::RegExSupportEOL.key, m_ChkRegexSupportEol);
    writer.WriteCheckBox(K::RegExNotBOL.key, m_ChkRegexNotBol);
    writer.WriteCheckBox(K::RegExNotEOL.key, m_ChkRegexNotEol);
    writer.WriteCheckBox(K::RegExEmptyMatches.key, m_ChkRegexEmptyMatches);
    writer.WriteCheckBox(K::DebugContentFilter.key, m_ChkDebugContentFilter);
    writer.WriteCheckBox(K::DebugDecisionChecks.key, m_ChkDebugDecisionChecks);
}

// Separate from StoreMiscPage(), which does not write this box. The caller has to run both, or a
// change to it is lost.
void ConfigDlg::StoreIgnoresDebug(SettingsWriter& writer)
{
    writer.WriteCheckBox(K::IgnoresDebug.key, m_ChkDebugIgnores);
}

// Receives the keyring's answer, possibly well after the page was filled. If field and loaded
// value are both empty, the answer "abc" goes into both.
void ConfigDlg::ShowLoadedProxyPassword(const wxString& password)
{
    // Shown as stored, trailing blanks included: a password may end in one.
    // A password the user typed meanwhile stays.
    if (m_TxtProxyPassword->GetValue() == m_LoadedProxyPassword)
        m_TxtProxyPassword->ChangeValue(password);
    // Updated even when the typed text stays. If the user typed "xyz" before "abc" arrived, the
    // field keeps "xyz", the comparison value becomes "abc", and StoreProxyPassword() sees a
    // change to store.
    m_LoadedProxyPassword = password;
}

// Hands the password to the keyring only if the user changed it, and reports a failure later from
// the callback. Clearing the field counts as a change too and passes on an empty password.
void ConfigDlg::StoreProxyPassword()
{
    // Compared as typed: a trailing blank is part of the password.
    const wxString password = m_TxtProxyPassword->GetValue();
    // Also true while the keyring has not answered and nothing was typed, so the password kept
    // there is left alone.
    if (password == m_LoadedProxyPassword)
        return;
    // The new password counts as stored right away, so a second OK during the request does not
    // send it again. The old one is kept for the callback, which needs it if storing fails.
    const wxString before = m_LoadedProxyPassword;
    m_LoadedProxyPassword = password;
    // Weak for the same reason as in LoadMiscPage(): the result may arrive after the dialog has
    // been closed.
    const std::weak_ptr<bool> alive = m_Alive;
    AppConfigManager::Instance()->StoreProxyPassword(
        password,
        [this, alive, before](bool stored)
        {
            // On success nothing is left to do, since the new value was already noted before the
            // request.
            if (stored)
                return;
            // Stored again by the next OK, should the dialog still be open.
            const bool open = alive.lock() != nullptr;
            // Going back to the old value makes the field differ again, which is what triggers the
            // next attempt. A closed dialog has no members left to write to.
            if (open)
                m_LoadedProxyPassword = before;
            // The user is told even when the dialog is gone. The message then gets no parent,
            // because "this" would point to a destroyed window.
            ShowMessageBox(
                _("The proxy password could not be stored: no keyring (secret service) is reachable.\n") +
                    _("It was not written anywhere else either; the password stored before stays in use."),
                _("Zelvanor Error"), wxOK | wxICON_ERROR, open ? this : nullptr);
        });
}

// Switches the controls only; their values stay and are stored whether they are enabled or not.
void ConfigDlg::EnableToolTipControls(bool enable)
{
    // Naming the element type lets the different control pointers convert by themselves, without
    // the casts used in other loops.
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_ChoToolTipsTimeout, m_ChoiToolTipsType,
                                                             m_ChoToolTipsFilter, m_ChkToolTipsFilterErrors})
        window->Enable(enable);
}

// Applies the rule from LoadMiscPage() while the user clicks. The three options keep their ticks
// when disabled, so they return unchanged if the icon is switched on again before OK.
void ConfigDlg::OnChkShowTaskbarIcon(wxCommandEvent& event)
{
    for (wxCheckBox* box : {m_ChkMinimiseHideOnStartup, m_ChkHideOnMinimise, m_ChkHideOnClose})
        box->Enable(event.IsChecked());
}

void ConfigDlg::OnChkShowToolTips(wxCommandEvent& event)
{
    EnableToolTipControls(event.IsChecked());
}

void ConfigDlg::OnChoToolTipsFilter(wxCommandEvent& event)
{
    // Only position 0, which shows all tips, makes the separate choice for errors pointless.
    m_ChkToolTipsFilterErrors->Enable(event.GetSelection() != 0);
}

// Only a warning: the message offers no choice and the box stays ticked. Unticking it shows
// nothing.
void ConfigDlg::OnChkDebugCurl(wxCommandEvent& event)
{
    if (event.IsChecked())
        ShowMessageBox(
            _("Enabling debug (verbose) mode for CURL will result in tons of data in the respective CURL "
              "log.\n") +
                _("This will likely freeze Zelvanor for a while and should not be done for many items.\n") +
                _("It is intended to be used on single items with extra care and probably a backup in "
                  "place."),
            _("Zelvanor Warning"), wxOK | wxICON_WARNING, this);
}
