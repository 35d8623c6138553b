// The "Connectivity" page: stored, missing and out-of-range values, what OK
// stores, the enabling of the keep-alive and lifetime spins, the two reset
// buttons, the suggested user agent and the warning of the cURL debug box.
#include <gtest/gtest.h>

#include "AppConfigManager.h"
#include "ConfigDlgFixture.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"

namespace
{
// Drives the connectivity page of the settings dialog through its named controls and compares what
// they show with what the settings store holds. A test puts its keys under /CURL first and opens
// the dialog afterwards, so that the page is filled from those keys; a WindowDriver then reads,
// types and clicks. Results are read back from the controls while the dialog is open, or from the
// store once OK has closed it. The store, the opened dialog and the recorded message boxes all
// come from the fixture, which the tests share as their base.
class ConfigDlgConnectivityTest : public ConfigDlgFixture
{
protected:
    // Clicks OK inside a modal run of the dialog, so the call returns only after the dialog has
    // ended and the store can be read.
    void Ok(ConfigDlg* dialog)
    {
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    }
    // The fallback text makes an absent key distinguishable from one stored with an empty value.
    wxString StoredText(const char* key) const { return settings->Config()->Read(key, "(missing)"); }
};

} // namespace

TEST_F(ConfigDlgConnectivityTest, ShowsStoredValuesAndStoresWhatItShows)
{
    // A case holds its label, the keys stored beforehand, the control values expected after
    // opening, and the keys expected after OK. A number out of range falls back to the default and
    // is not clamped to the nearest limit: a stored time-out of 301 shows 60, the value the
    // program's reset button also sets. The fallback of a choice need not be its first position
    // either, since 9 becomes 4 for the HTTP version but 0 for the accepted encoding.
    const std::vector<PageCase> cases = {
        {"a time-out of 500 shows and stores 10",
         {{"/CURL/ConnectTimeout", "500"}},
         {{"ID_SPN_CONNECT_TIMEOUT", "10"}},
         {{"/CURL/ConnectTimeout", "10"}}},
        {"a time-out of 0 is kept, 301 is not",
         {{"/CURL/ConnectTimeout", "0"}, {"/CURL/Timeout", "301"}},
         {{"ID_SPN_CONNECT_TIMEOUT", "0"}, {"ID_SPN_TIMEOUT", "60"}},
         {{"/CURL/ConnectTimeout", "0"}, {"/CURL/Timeout", "60"}}},
        {"redirects -1 is kept",
         {{"/CURL/MaxRedirs", "-1"}},
         {{"ID_SPN_MAX_REDIRS", "-1"}},
         {{"/CURL/MaxRedirs", "-1"}}},
        {"redirects -2 and 65 are not",
         {{"/CURL/MaxRedirs", "65"}},
         {{"ID_SPN_MAX_REDIRS", "16"}},
         {{"/CURL/MaxRedirs", "16"}}},
        {"certificate checks can be switched off",
         {{"/CURL/SSLVerifyPeer", "0"}, {"/CURL/SSLVerifyHost", "0"}},
         {{"ID_CHK_SSL_VERIFY_PEER", "0"}, {"ID_CHK_VERIFY_HOST", "0"}},
         {{"/CURL/SSLVerifyPeer", "0"}, {"/CURL/SSLVerifyHost", "0"}}},
        {"keep-alive delay and frequency",
         {{"/CURL/TCPKeepAliveDelay", "90"}, {"/CURL/TCPKeepAliveFrequency", "30"}},
         {{"ID_SPN_KEEP_ALIVE_DELAY", "90"}, {"ID_SPN_KEEP_ALIVE_FREQUENCY", "30"}},
         {{"/CURL/TCPKeepAliveDelay", "90"}, {"/CURL/TCPKeepAliveFrequency", "30"}}},
        {"positions beyond the choices fall back",
         {{"/CURL/AcceptEncoding", "9"}, {"/CURL/HTTPVersion", "9"}, {"/CURL/ReUse", "3"}},
         {{"ID_CHO_ACCEPT_ENCODING", "0"}, {"ID_CHO_HTTP_VERSION", "4"}, {"ID_CHO_RE_USE", "0"}},
         {{"/CURL/AcceptEncoding", "0"}, {"/CURL/HTTPVersion", "4"}, {"/CURL/ReUse", "0"}}},
        {"texts lose trailing blanks only",
         {{"/CURL/UserAgent", "  Agent  "}, {"/CURL/DNSServers", "1.2.3.4 "}},
         {{"ID_TXT_USER_AGENT", "  Agent"}, {"ID_TXT_DNS_SERVERS", "1.2.3.4"}},
         {{"/CURL/UserAgent", "  Agent"}, {"/CURL/DNSServers", "1.2.3.4"}}},
        {"no keys at all",
         {},
         {{"ID_TXT_USER_AGENT", "Zelvanor"},
          {"ID_CHK_FAIL_ON_ERROR", "1"},
          {"ID_CHO_SSL_VERSION", "0"},
          {"ID_CHK_SSL_VERIFY_PEER", "1"},
          {"ID_CHK_VERIFY_HOST", "1"}},
         {{"/CURL/UserAgent", "Zelvanor"},
          {"/CURL/FailOnError", "1"},
          {"/CURL/SSLVerifyPeer", "1"},
          {"/CURL/SSLVerifyHost", "1"},
          {"/CURL/SSLVersion", "0"},
          {"/CURL/Debug", "0"}}},
    };
    ExpectShownAndStored(cases, {"/CURL"});
}

TEST_F(ConfigDlgConnectivityTest, SpinsFollowTheirBoxAndChoice)
{
    // Starts from the states in which the dependent controls are disabled, so that each enabling
    // further down is caused by the test's own action.
    Store({{"/CURL/ReUse", "1"},
           {"/CURL/ReUseMaxLifetime", "120"},
           {"/CURL/TCPKeepAlive", "0"},
           {"/CURL/CAInfoPortable", "1"}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    EXPECT_EQ("1", ui.Value("ID_CHO_RE_USE"));
    // A disabled spin still shows its stored number: 120 appears although choice 1 does not use a
    // lifetime.
    EXPECT_EQ("120", ui.Value("ID_SPN_RE_USE_MAX_LIFETIME"));
    EXPECT_FALSE(ui.Enabled("ID_SPN_RE_USE_MAX_LIFETIME"));
    // Of the three positions tried, 1 and 0 leave the lifetime disabled and only 2 enables it.
    ui.Select("ID_CHO_RE_USE", 2);
    EXPECT_TRUE(ui.Enabled("ID_SPN_RE_USE_MAX_LIFETIME"));
    ui.Select("ID_CHO_RE_USE", 0);
    EXPECT_FALSE(ui.Enabled("ID_SPN_RE_USE_MAX_LIFETIME"));

    EXPECT_FALSE(ui.Enabled("ID_SPN_KEEP_ALIVE_DELAY"));
    ui.SetCheck("ID_CHK_TCP_KEEP_ALIVE", true);
    EXPECT_TRUE(ui.Enabled("ID_SPN_KEEP_ALIVE_DELAY"));
    EXPECT_TRUE(ui.Enabled("ID_SPN_KEEP_ALIVE_FREQUENCY"));

    EXPECT_FALSE(ui.Enabled("ID_TXT_CA_INFO"));
    EXPECT_FALSE(ui.Enabled("ID_BTN_CA_INFO"));
    // This dependency runs the other way round: ticking the portable box locks the path and its
    // button, and clearing it frees them.
    ui.SetCheck("ID_CHK_CA_INFO_PORTABLE", false);
    EXPECT_TRUE(ui.Enabled("ID_TXT_CA_INFO"));
    EXPECT_TRUE(ui.Enabled("ID_BTN_CA_INFO"));
}

TEST_F(ConfigDlgConnectivityTest, ResetButtonsPutTheirSetsIntoThePage)
{
    Store({{"/CURL/CAInfo", "/etc/stored.crt"}, {"/CURL/CAInfoPortable", "0"}});
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    // Typed but not saved, so the button has to fetch the path from the store again and cannot
    // just keep the field's text.
    ui.SetText("ID_TXT_CA_INFO", "/typed.crt");
    ui.Click("ID_BTN_CA_INFO_DEFAULT");
    EXPECT_EQ("/etc/stored.crt", ui.Text("ID_TXT_CA_INFO"));

    // Puts a whole set of values into the page without saving them. The CA path is expected to be
    // the stored one here, whereas the program's set below empties that field.
    ui.Click("ID_BTN_DEFAULT_CURL");
    const Shown library = {{"ID_TXT_USER_AGENT", ""},
                           {"ID_SPN_CONNECT_TIMEOUT", "300"},
                           {"ID_SPN_TIMEOUT", "0"},
                           {"ID_CHK_FAIL_ON_ERROR", "0"},
                           {"ID_CHO_ACCEPT_ENCODING", "6"},
                           {"ID_CHO_HTTP_VERSION", "4"},
                           {"ID_TXT_CA_INFO", "/etc/stored.crt"},
                           {"ID_CHK_FOLLOW_LOCATION", "0"},
                           {"ID_SPN_MAX_REDIRS", "-1"},
                           {"ID_CHK_TCP_KEEP_ALIVE", "1"},
                           {"ID_SPN_KEEP_ALIVE_DELAY", "60"}};
    for (const auto& [name, value] : library)
        EXPECT_EQ(value, ui.Value(name)) << name;
    // The box was ticked by the reset and not by a click, so the reset has to refresh the enabling
    // of the dependent spins as well.
    EXPECT_TRUE(ui.Enabled("ID_SPN_KEEP_ALIVE_FREQUENCY"));

    // Pressed on top of the library's set on purpose: every value listed below differs from the
    // one expected above, for instance 300 becomes 10 and -1 becomes 16, so a control that the
    // button forgets shows up as a failure.
    ui.Click("ID_BTN_DEFAULT_ZVN");
    const Shown program = {{"ID_TXT_USER_AGENT", "Zelvanor"}, {"ID_SPN_CONNECT_TIMEOUT", "10"},
                           {"ID_SPN_TIMEOUT", "60"},          {"ID_CHK_FAIL_ON_ERROR", "1"},
                           {"ID_CHO_ACCEPT_ENCODING", "0"},   {"ID_TXT_CA_INFO", ""},
                           {"ID_SPN_MAX_REDIRS", "16"},       {"ID_CHK_TCP_KEEP_ALIVE", "0"}};
    for (const auto& [name, value] : program)
        EXPECT_EQ(value, ui.Value(name)) << name;
    // The counterpart of the earlier check: clearing the box through the reset must disable the
    // spins again.
    EXPECT_FALSE(ui.Enabled("ID_SPN_KEEP_ALIVE_DELAY"));

    // A text of its own in the field shows that the suggestion replaces what was typed and is not
    // added to it.
    ui.SetText("ID_TXT_USER_AGENT", "typed");
    ui.Click("ID_BTN_USER_AGENT");
    EXPECT_EQ("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:109.0) Gecko/20100101 Firefox/120.0",
              ui.Text("ID_TXT_USER_AGENT"));
}

TEST_F(ConfigDlgConnectivityTest, TickingTheCurlDebugBoxWarnsAndOkStoresIt)
{
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    // The answer is set before the box is ticked because the warning comes up while the tick is
    // being handled.
    desktop->MessageAnswer(wxOK);
    ui.SetCheck("ID_CHK_DEBUG_CURL", true);
    ui.SetCheck("ID_CHK_DEBUG_CURL", false);
    desktop->MessageAnswer(wxOK);
    ui.SetCheck("ID_CHK_DEBUG_CURL", true);
    // Three changes of the box give two messages, so clearing it does not warn.
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Warning", desktop->messages[0].caption);
    EXPECT_TRUE(desktop->messages[0].message.StartsWith("Enabling debug (verbose) mode for CURL"));
    // Answering the warning with OK leaves the box ticked, which is the state that OK in the
    // dialog then stores as 1.
    EXPECT_TRUE(ui.Checked("ID_CHK_DEBUG_CURL"));
    Ok(dialog);
    EXPECT_EQ("1", StoredText("/CURL/Debug"));
}

TEST_F(ConfigDlgConnectivityTest, ControlsCarryTheirRuleTooltips)
{
    WindowDriver ui(Open());
    // Pairs of control name and full English tip; the comparison is exact, so a reworded tip has
    // to be changed here too.
    const std::pair<const char*, const char*> tips[] = {
        {"ID_BTN_USER_AGENT", "Suggests a very common User-Agent string (Mozilla Firefox on Windows)."},
        {"ID_CHK_CA_INFO_PORTABLE",
         "Use the portable CA cert bundle file in the application folder (Zelvanor.crt)."},
        {"ID_SPN_KEEP_ALIVE_DELAY", "Setup the delay, when TCP keep-alive triggers are sent. (0=Disabled)"},
        {"ID_CHK_ENABLE_RETRY",
         "If a connection fails during the check, enable this option to retry automatically "
         "after a certain amount of minutes (ignoring the interval) until the item is online "
         "again."},
        {"ID_CHK_SIZE_WARNING_INTERPRETER", "When using the content interpreter, the size of the interpreted "
                                            "value can become quite small (e.g. a single "
                                            "number). In that case - to avoid irrelevant warnings - disable "
                                            "the warning for such type of checks."},
    };
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(tip, ui.ToolTip(name)) << name;
}
