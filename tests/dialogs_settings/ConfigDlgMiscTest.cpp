// The "Misc" page: stored, missing and out-of-range values, what OK stores,
// the enabling of the notification controls, and the proxy password, which
// goes into the keyring (an in-memory one, and the real desktop keyring) and
// never into the settings file.
#include <gtest/gtest.h>
#include <wx/treebook.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "AppConfigManager.h"
#include "ConfigDlgFixture.h"
#include "EventPump.h"
#include "KeyringQueue.h"
#include "LibSecretStore.h"
#include "MemorySecretStore.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"
#include "PrivateKeyring.h"
#include "TempDir.h"
#include "TestLimits.h"
#include "WindowDriver.h"

namespace
{
class ConfigDlgMiscTest : public ConfigDlgFixture
{
protected:
    void SetUp() override
    {
        ConfigDlgFixture::SetUp();
        keyring = std::make_shared<MemorySecretStore>();
        settings->Store()->SetSecretStore(keyring);
    }

    static void Ok(ConfigDlg* dialog)
    {
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    }
    // The keyring's calls asked for so far have run (one after the other,
    // on its own thread), and their answers reached the window.
    static void AfterTheKeyring()
    {
        std::atomic<bool> reached{false};
        KeyringQueue::Post([&reached] { reached = true; });
        ASSERT_TRUE(PumpUntil([&reached] { return reached.load(); }, HangMs(3000)));
        PumpPending();
    }
    // Opens the dialog, types the password and presses OK.
    void StorePassword(const wxString& password)
    {
        ConfigDlg* dialog = Open();
        AfterTheKeyring();
        WindowDriver(dialog).SetText("ID_TXT_PROXY_PASSWORD", password);
        Ok(dialog);
        DestroyWindow(dialog);
        AfterTheKeyring();
    }
    wxString Shown(const char* name)
    {
        ConfigDlg* dialog = Open();
        AfterTheKeyring();
        const wxString value = WindowDriver(dialog).Value(name);
        DestroyWindow(dialog);
        return value;
    }
    wxString InKeyring() const
    {
        wxString secret = "(none)";
        keyring->Lookup("/Misc/ProxyPassword", secret);
        return secret;
    }
    std::string SettingsFileText() const
    {
        EXPECT_TRUE(settings->Store()->Flush());
        wxString path;
        EXPECT_TRUE(settings->Store()->FindConfigFile(path));
        return ReadFileBytes(path);
    }

    std::shared_ptr<MemorySecretStore> keyring;
};
} // namespace

TEST_F(ConfigDlgMiscTest, ShowsStoredValuesAndStoresWhatItShows)
{
    const std::vector<PageCase> cases = {
        {"spins keep their preset for values out of range",
         {{"/Misc/ProxyPort", "0"}, {"/Misc/ConfigSave", "500"}},
         {{"ID_SPN_PROXY_PORT", "8080"}, {"ID_SPN_CONFIG_SAVE", "3"}},
         {{"/Misc/ProxyPort", "8080"}, {"/Misc/ConfigSave", "3"}}},
        {"spins take values in range",
         {{"/Misc/ProxyPort", "3128"}, {"/Misc/ConfigSave", "120"}},
         {{"ID_SPN_PROXY_PORT", "3128"}, {"ID_SPN_CONFIG_SAVE", "120"}},
         {{"/Misc/ProxyPort", "3128"}, {"/Misc/ConfigSave", "120"}}},
        {"value choices fall back to their default entry",
         {{"/Misc/PingTTL", "100"},
          {"/Misc/PingSize", "2048"},
          {"/Misc/ToolTipsTimeout", "12345"},
          {"/Misc/RegExFlavour", "5"}},
         {{"ID_CHO_PING_TTL", "3"},
          {"ID_CHO_PING_SIZE", "0"},
          {"ID_CHO_TOOL_TIPS_TIMEOUT", "0"},
          {"ID_CHO_REGEX_FLAVOUR", "1"}},
         {{"/Misc/PingTTL", "64"},
          {"/Misc/PingSize", "0"},
          {"/Misc/ToolTipsTimeout", "5000"},
          {"/Misc/RegExFlavour", "1"}}},
        {"value choices store the entry's number",
         {{"/Misc/PingTTL", "255"}, {"/Misc/PingSize", "1024"}, {"/Misc/ToolTipsTimeout", "7200000"}},
         {{"ID_CHO_PING_TTL", "5"}, {"ID_CHO_PING_SIZE", "8"}, {"ID_CHO_TOOL_TIPS_TIMEOUT", "12"}},
         {{"/Misc/PingTTL", "255"}, {"/Misc/PingSize", "1024"}, {"/Misc/ToolTipsTimeout", "7200000"}}},
        {"the proxy type is stored as its list position",
         {{"/Misc/ProxyType", "7"}, {"/Misc/ListType", "1"}},
         {{"ID_CHO_PROXY_TYPE", "7"}, {"ID_CHO_LIST_TYPE", "1"}},
         {{"/Misc/ProxyType", "7"}, {"/Misc/ListType", "1"}}},
        {"a proxy type beyond the list is plain HTTP",
         {{"/Misc/ProxyType", "9"}},
         {{"ID_CHO_PROXY_TYPE", "0"}},
         {{"/Misc/ProxyType", "0"}}},
        {"a filter beyond the list keeps its preset",
         {{"/Misc/ToolTipsFilter", "4"}, {"/Misc/ToolTipsType", "2"}},
         {{"ID_CHO_TOOL_TIPS_FILTER", "1"}, {"ID_CHOI_TOOL_TIPS_TYPE", "2"}},
         {{"/Misc/ToolTipsFilter", "1"}, {"/Misc/ToolTipsType", "2"}}},
        {"texts keep leading blanks and lose trailing ones",
         {{"/Misc/Proxy", "  proxy.local  "}, {"/Misc/ProxyUserName", " me "}},
         {{"ID_TXT_PROXY", "  proxy.local  "}, {"ID_TXT_PROXY_USER_NAME", " me "}},
         {{"/Misc/Proxy", "  proxy.local"}, {"/Misc/ProxyUserName", " me"}}},
        {"boxes",
         {{"/Misc/ShowToolBar", "0"},
          {"/Misc/ItemFocus", "0"},
          {"/Misc/LogStayOnTop", "1"},
          {"/Misc/KillFileEnabled", "1"},
          {"/Misc/RegExNotEOL", "1"},
          {"/Misc/DebugDecisionChecks", "1"},
          {"/Ignores/Debug", "1"}},
         {{"ID_CHK_SHOW_TOOL_BAR", "0"},
          {"ID_CHK_ITEM_FOCUS", "0"},
          {"ID_CHK_LOG_STAY_ON_TOP", "1"},
          {"ID_CHK_KILL_FILE_ENABLED", "1"},
          {"ID_CHK_REGEX_NOT_EOL", "1"},
          {"ID_CHK_DEBUG_DECISION_CHECKS", "1"},
          {"ID_CHK_DEBUG_IGNORES", "1"}},
         {{"/Misc/ShowToolBar", "0"},
          {"/Misc/ItemFocus", "0"},
          {"/Misc/LogStayOnTop", "1"},
          {"/Misc/KillFileEnabled", "1"},
          {"/Misc/RegExNotEOL", "1"},
          {"/Misc/DebugDecisionChecks", "1"},
          {"/Ignores/Debug", "1"}}},
        {"no keys at all",
         {},
         {{"ID_TXT_PROXY", ""},
          {"ID_CHO_PROXY_TYPE", "0"},
          {"ID_CHO_TOOL_TIPS_FILTER", "1"},
          {"ID_CHK_CONFIG_BACKUPS", "1"},
          {"ID_CHK_REGEX_CASE_SENSITIVE", "1"},
          {"ID_CHK_REGEX_EMPTY_MATCHES", "1"}},
         {{"/Misc/Proxy", ""},
          {"/Misc/ProxyType", "0"},
          {"/Misc/ToolTipsFilter", "1"},
          {"/Misc/ConfigBackups", "1"},
          {"/Misc/VerifyAddress", "1"},
          {"/Misc/RegExEmptyMatches", "1"},
          {"/Misc/DebugContentFilter", "0"},
          {"/Misc/ProxyPassword", "(missing)"}}},
    };
    ExpectShownAndStored(cases, {"/Misc", "/Ignores"});
}

TEST_F(ConfigDlgMiscTest, OkRewritesTheWholeGroupWithoutUnknownKeys)
{
    Store({{"/Misc/Unknown", "x"}});
    Ok(Open());
    wxConfigBase* config = settings->Config();
    config->SetPath("/Misc");
    // The group's keys except the password, which lives in the keyring.
    EXPECT_EQ(37u, config->GetNumberOfEntries());
    config->SetPath("/");
    EXPECT_FALSE(config->HasEntry("/Misc/Unknown"));
}

TEST_F(ConfigDlgMiscTest, NotificationControlsFollowTheirBoxAndTheFilter)
{
    Store({{"/Misc/ShowToolTips", "1"}, {"/Misc/ToolTipsFilter", "0"}, {"/Misc/ToolTipsFilterErrors", "1"}});
    WindowDriver ui(Open());
    EXPECT_TRUE(ui.Enabled("ID_CHO_TOOL_TIPS_FILTER"));
    EXPECT_FALSE(ui.Enabled("ID_CHK_TOOL_TIPS_FILTER_ERRORS"));
    ui.Select("ID_CHO_TOOL_TIPS_FILTER", 2);
    EXPECT_TRUE(ui.Enabled("ID_CHK_TOOL_TIPS_FILTER_ERRORS"));
    ui.Select("ID_CHO_TOOL_TIPS_FILTER", 0);
    EXPECT_FALSE(ui.Enabled("ID_CHK_TOOL_TIPS_FILTER_ERRORS"));
    EXPECT_TRUE(ui.Checked("ID_CHK_TOOL_TIPS_FILTER_ERRORS")) << "the value stays";

    const char* const controls[] = {"ID_CHO_TOOL_TIPS_TIMEOUT", "ID_CHOI_TOOL_TIPS_TYPE",
                                    "ID_CHO_TOOL_TIPS_FILTER", "ID_CHK_TOOL_TIPS_FILTER_ERRORS"};
    ui.SetCheck("ID_CHK_SHOW_TOOL_TIPS", false);
    for (const char* name : controls)
        EXPECT_FALSE(ui.Enabled(name)) << name;
    // Ticking enables all four, also while the filter shows all tips.
    ui.SetCheck("ID_CHK_SHOW_TOOL_TIPS", true);
    for (const char* name : controls)
        EXPECT_TRUE(ui.Enabled(name)) << name;
}

TEST_F(ConfigDlgMiscTest, LoadedWithTheBoxOffTheNotificationControlsAreDisabled)
{
    Store({{"/Misc/ShowToolTips", "0"}, {"/Misc/ToolTipsFilter", "2"}});
    WindowDriver ui(Open());
    for (const char* name : {"ID_CHO_TOOL_TIPS_TIMEOUT", "ID_CHOI_TOOL_TIPS_TYPE", "ID_CHO_TOOL_TIPS_FILTER",
                             "ID_CHK_TOOL_TIPS_FILTER_ERRORS"})
        EXPECT_FALSE(ui.Enabled(name)) << name;
}

TEST_F(ConfigDlgMiscTest, ThePasswordGoesIntoTheKeyringWithItsTrailingBlank)
{
    StorePassword(" pass word ");
    EXPECT_EQ(" pass word ", InKeyring());
    EXPECT_FALSE(settings->Config()->HasEntry("/Misc/ProxyPassword"));
    EXPECT_EQ(std::string::npos, SettingsFileText().find("pass word"));
    EXPECT_EQ(" pass word ", Shown("ID_TXT_PROXY_PASSWORD"));

    // Emptied, the stored password is removed.
    StorePassword("");
    EXPECT_EQ("(none)", InKeyring());
    EXPECT_EQ(0u, keyring->Count());
}

TEST_F(ConfigDlgMiscTest, AnUnchangedLegacyPasswordStaysUntilANewOneIsStored)
{
    Store({{"/Misc/ProxyPassword", "plain-old"}});
    EXPECT_EQ("plain-old", Shown("ID_TXT_PROXY_PASSWORD"));
    Ok(Open());
    EXPECT_EQ("plain-old", settings->Config()->Read("/Misc/ProxyPassword", ""));
    EXPECT_EQ(0u, keyring->Count()) << "nothing changed, nothing stored";

    StorePassword("new one");
    EXPECT_EQ("new one", InKeyring());
    EXPECT_FALSE(settings->Config()->HasEntry("/Misc/ProxyPassword"));
}

TEST_F(ConfigDlgMiscTest, WithoutAKeyringThePasswordIsNotStoredAndTheUserIsTold)
{
    Store({{"/Misc/ProxyPassword", "plain-old"}, {"/Misc/Proxy", "old.proxy"}});
    keyring->SetAvailable(false);
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_PROXY_PASSWORD", "typed secret");
    ui.SetText("ID_TXT_PROXY", "new.proxy");
    desktop->MessageAnswer(wxOK);
    Ok(dialog);
    // Told once the keyring has said no: the window never waits for it.
    AfterTheKeyring();
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_TRUE(desktop->messages[0].message.Contains("keyring")) << desktop->messages[0].message;
    EXPECT_FALSE(desktop->messages[0].message.Contains("typed secret"));
    // The other settings are stored; the password is in no file.
    EXPECT_EQ("new.proxy", settings->Config()->Read("/Misc/Proxy", ""));
    EXPECT_EQ("plain-old", settings->Config()->Read("/Misc/ProxyPassword", ""));
    EXPECT_EQ(std::string::npos, SettingsFileText().find("typed secret"));
}

TEST_F(ConfigDlgMiscTest, WithoutATrayHostAndALegacyPasswordBothSurviveTheGroupsDeletion)
{
    Store({{"/Misc/ProxyPassword", "plain-old"}, {"/Misc/HideOnClose", "1"}, {"/Misc/ShowTaskbarIcon", "0"}});
    Ok(Open(false));
    wxConfigBase* config = settings->Config();
    EXPECT_EQ("plain-old", config->Read("/Misc/ProxyPassword", ""));
    EXPECT_EQ("1", config->Read("/Misc/HideOnClose", ""));
    EXPECT_EQ("0", config->Read("/Misc/ShowTaskbarIcon", ""));
    EXPECT_FALSE(config->HasEntry("/Misc/HideOnMinimise")) << "absent before, not invented";
}

// The real desktop keyring on a private bus: the dialog stores a password
// with a trailing blank, a fresh settings store reads it back, and neither
// the settings file nor its ".old" copy ever holds it.
TEST_F(ConfigDlgMiscTest, ThePasswordRoundTripsThroughTheDesktopKeyring)
{
    std::string why;
    ASSERT_NE(nullptr, PrivateKeyring::Shared(why)) << "the test needs a private keyring: " << why;
    auto desktopKeyring = std::make_shared<LibSecretStore>();
    ASSERT_TRUE(desktopKeyring->Remove("/Misc/ProxyPassword")); // whatever an earlier run left
    // A proxy with a user name: only then is the keyring asked.
    Store({{"/Misc/ProxyPassword", "plain-old"},
           {"/Misc/Proxy", "proxy.local"},
           {"/Misc/ProxyUserName", "me"}});
    ASSERT_TRUE(settings->Store()->Flush());
    settings->Store()->SetSecretStore(desktopKeyring);

    const wxString password = wxString::FromUTF8("d\xC3\xA4sk top ");
    StorePassword(password);
    wxString path;
    ASSERT_TRUE(settings->Store()->FindConfigFile(path));
    for (const wxString& file : {path, path + ".old"})
    {
        const std::string text = wxFileExists(file) ? ReadFileBytes(file) : std::string();
        EXPECT_EQ(std::string::npos, text.find("ProxyPassword")) << file;
        EXPECT_EQ(std::string::npos, text.find("plain-old")) << file;
        EXPECT_EQ(std::string::npos, text.find("sk top")) << file;
    }

    // A new run: the settings file is read again and the keyring asked anew.
    settings.reset();
    settings = std::make_unique<LoadedSettings>();
    settings->Store()->SetSecretStore(std::make_shared<LibSecretStore>());
    EXPECT_EQ(password, Shown("ID_TXT_PROXY_PASSWORD"));
    const std::string text = SettingsFileText();
    EXPECT_EQ(std::string::npos, text.find("sk top"));
    EXPECT_TRUE(desktopKeyring->Remove("/Misc/ProxyPassword"));
}

// The keyring is asked for the password only for a proxy with a user name;
// otherwise the field shows a legacy plain password, or nothing.
TEST_F(ConfigDlgMiscTest, WithoutAProxyUserNameTheDialogAsksTheKeyringNothing)
{
    keyring->Store("/Misc/ProxyPassword", "in the keyring");
    const struct
    {
        const char* quirk;
        Stored stored;
        int lookups;
        const char* shown;
    } rows[] = {
        {"nothing set", {}, 0, ""},
        {"a proxy alone", {{"/Misc/Proxy", "proxy.local"}}, 0, ""},
        {"a user name alone", {{"/Misc/ProxyUserName", "me"}}, 0, ""},
        {"a proxy alone, a legacy password",
         {{"/Misc/Proxy", "proxy.local"}, {"/Misc/ProxyPassword", "plain-old"}},
         0,
         "plain-old"},
        {"a proxy with a user name",
         {{"/Misc/Proxy", "proxy.local"}, {"/Misc/ProxyUserName", "me"}},
         1,
         "in the keyring"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        settings->Config()->DeleteGroup("/Misc");
        Store(row.stored);
        // A fresh question for each row.
        settings->Store()->SetSecretStore(keyring);
        const int before = keyring->Lookups();
        EXPECT_EQ(wxString(row.shown), Shown("ID_TXT_PROXY_PASSWORD"));
        EXPECT_EQ(row.lookups, keyring->Lookups() - before);
    }
}

// A keyring that does not answer (one the session starts on demand and that
// does not come up) holds neither the dialog's opening nor its OK: the
// password shows once the keyring answers, unless the user typed one
// meanwhile, and a changed one is stored once the keyring takes it.
TEST_F(ConfigDlgMiscTest, TheDialogNeverWaitsForTheKeyring)
{
    keyring->Store("/Misc/ProxyPassword", " stored");
    Store({{"/Misc/Proxy", "proxy.local"}, {"/Misc/ProxyUserName", "me"}});
    // Should the dialog wait for the keyring after all, each hold ends after
    // a while: the test fails then rather than hangs.
    const std::chrono::seconds atMost(20);
    MemorySecretStore::Hold silent(*keyring, atMost);
    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    // The dialog asks from a thread of its own: the question may reach the
    // keyring a moment after the dialog is up. A dialog that waited for the
    // answer would find the keyring done with it by now.
    EXPECT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000)))
        << "the dialog opened while the keyring had not answered";
    EXPECT_EQ(wxString(), ui.Value("ID_TXT_PROXY_PASSWORD"));
    silent.Release();
    EXPECT_TRUE(PumpUntil([&] { return ui.Value("ID_TXT_PROXY_PASSWORD") == " stored"; }, HangMs(3000)))
        << "shown once answered";
    DestroyWindow(dialog);

    // Typed before the answer: what the user typed stays, and is stored by
    // OK, which returns while the keyring holds the call.
    settings->Store()->SetSecretStore(keyring);
    MemorySecretStore::Hold silentAgain(*keyring, atMost);
    dialog = Open();
    WindowDriver typed(dialog);
    ASSERT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000)));
    typed.SetText("ID_TXT_PROXY_PASSWORD", "typed");
    silentAgain.Release();
    AfterTheKeyring();
    EXPECT_EQ("typed", typed.Value("ID_TXT_PROXY_PASSWORD"));
    MemorySecretStore::Hold silentAtOk(*keyring, atMost);
    const int storesBefore = keyring->Stores();
    Ok(dialog);
    DestroyWindow(dialog);
    ASSERT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000)));
    EXPECT_EQ(storesBefore + 1, keyring->Stores()) << "OK returned while the keyring held the password";
    silentAtOk.Release();
    AfterTheKeyring();
    EXPECT_EQ("typed", InKeyring());
    EXPECT_EQ("typed", settings->Store()->GetProxyPassword()) << "the transfers take the new one";
}

TEST_F(ConfigDlgMiscTest, ControlsCarryTheirQuotedTooltips)
{
    WindowDriver ui(Open());
    const std::pair<const char*, const char*> tips[] = {
        {"ID_CHK_REGEX_NOT_BOL", "'^' doesn't match at the start of line."},
        {"ID_CHK_CONFIG_BACKUPS",
         "Makes backup copies of the config file on each write but keeps only one "
         "backup per day.\nObsolete files can be removed from time to time using the "
         "Clean-Up function."},
        {"ID_HYP_REGEX", "Click to open a webpage that explains the different flavours and their use "
                         "respectively."},
    };
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(tip, ui.ToolTip(name)) << name;
}

TEST_F(ConfigDlgMiscTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Store({{"/Misc/Proxy", "proxy.example"}, {"/Misc/ProxyUserName", "me"}, {"/Misc/ToolTipsFilter", "0"}});
    settings->Store()->SetProxyPassword("secret");
    ConfigDlg* dialog = Open();
    WindowDriver(dialog).Find<wxTreebook>("ID_TRE_CONFIG")->SetSelection(3);
    EXPECT_TRUE(SaveScreenshot(dialog, "config-dialog-misc"));
}
