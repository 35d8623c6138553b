// The "I18N/Alert/Log" page: the language, the default sound, the dump
// switches, the history database and the HTML logs: what it shows for
// stored, missing and out-of-range values, what OK stores, and the enabling
// of the history section.
#include <gtest/gtest.h>

#include "ConfigDlgFixture.h"
#include "HistoryEnabling.h"
#include "ModalDialogDriver.h"
#include "WindowDriver.h"

namespace
{
class ConfigDlgI18nAlertLogTest : public ConfigDlgFixture
{
protected:
    ConfigDlg* OpenOn(const Stored& stored)
    {
        settings->Config()->DeleteGroup("/Log");
        settings->Config()->DeleteGroup("/Translation");
        Store(stored);
        return Open();
    }
    static void Ok(ConfigDlg* dialog)
    {
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    }
    wxString StoredText(const wxString& key) const { return settings->Config()->Read(key, "(missing)"); }
};

const std::vector<const char*> kHistory = {"ID_TXT_STATE_DB",
                                           "ID_CHK_STATE_SB_PORTABLE",
                                           "ID_BTN_STATE_DB",
                                           "ID_CHK_HTML_PING_LOG",
                                           "ID_TXT_HTML_PING_LOG",
                                           "ID_CHK_HTML_PING_LOG_PORTABLE",
                                           "ID_BTN_HTML_PING_LOG",
                                           "ID_CHK_HTML_PING_LOG_CHANGES",
                                           "ID_CHK_HTML_CONTENT_LOG",
                                           "ID_TXT_HTML_CONTENT_LOG",
                                           "ID_CHK_HTML_CONTENT_LOG_PORTABLE",
                                           "ID_BTN_HTML_CONTENT_LOG",
                                           "ID_CHK_HTML_CONTENT_LOG_CHANGES",
                                           "ID_SPN_HTML_LOG_INTERVAL",
                                           "ID_SPN_HTML_LOG_ENTRIES",
                                           "ID_CHO_HTML_LOG_WARNING"};
} // namespace

TEST_F(ConfigDlgI18nAlertLogTest, ShowsStoredValuesAndStoresWhatItShows)
{
    const std::vector<PageCase> cases = {
        {"no keys at all",
         {},
         {{"ID_CHK_TRANSLATION", "0"},
          {"ID_CHO_TRANSLATION", "0"},
          {"ID_CHK_STATE_DB", "0"},
          {"ID_SPN_HTML_LOG_INTERVAL", "0"},
          {"ID_CHO_HTML_LOG_WARNING", "2"}},
         {{"/Translation/Enabled", "0"},
          {"/Translation/Active", "[default]"},
          {"/Log/StateDBEnabled", "0"},
          {"/Log/HTMLLogInterval", "0"},
          {"/Log/HTMLLogWarning", "2000"},
          {"/Log/HTMLContentLogEnabled", "0"}}},
        {"a language that is not installed",
         {{"/Translation/Enabled", "1"}, {"/Translation/Active", "Klingon"}},
         {{"ID_CHO_TRANSLATION", "0"}},
         {{"/Translation/Active", "[default]"}}},
        {"the system language",
         {{"/Translation/Active", "[system]"}},
         {{"ID_CHO_TRANSLATION", "1"}},
         {{"/Translation/Active", "[system]"}}},
        {"a warning duration not in the table",
         {{"/Log/HTMLLogWarning", "4000"}},
         {{"ID_CHO_HTML_LOG_WARNING", "2"}},
         {{"/Log/HTMLLogWarning", "2000"}}},
        {"no limit",
         {{"/Log/HTMLLogWarning", "-1"}},
         {{"ID_CHO_HTML_LOG_WARNING", "9"}},
         {{"/Log/HTMLLogWarning", "-1"}}},
        {"an interval above the spin",
         {{"/Log/HTMLLogInterval", "600"}, {"/Log/HTMLLogEntries", "100"}},
         {{"ID_SPN_HTML_LOG_INTERVAL", "0"}, {"ID_SPN_HTML_LOG_ENTRIES", "100"}},
         {{"/Log/HTMLLogInterval", "0"}, {"/Log/HTMLLogEntries", "100"}}},
        {"a log without the database is off",
         {{"/Log/StateDBEnabled", "0"},
          {"/Log/HTMLContentLogEnabled", "1"},
          {"/Log/HTMLContentLogChanges", "1"}},
         {{"ID_CHK_HTML_CONTENT_LOG", "0"}, {"ID_CHK_HTML_CONTENT_LOG_CHANGES", "1"}},
         {{"/Log/HTMLContentLogEnabled", "0"}, {"/Log/HTMLContentLogChanges", "1"}}},
        {"paths lose trailing blanks, portable flags stay",
         {{"/Log/StateDBEnabled", "1"},
          {"/Log/StateDB", " /tmp/a.db  "},
          {"/Commands/Sound", "/tmp/s.wav "},
          {"/Log/HTMLPingLogPortable", "1"}},
         {{"ID_TXT_STATE_DB", " /tmp/a.db"},
          {"ID_TXT_SOUND", "/tmp/s.wav"},
          {"ID_CHK_HTML_PING_LOG_PORTABLE", "1"}},
         {{"/Log/StateDB", " /tmp/a.db"},
          {"/Commands/Sound", "/tmp/s.wav"},
          {"/Log/HTMLPingLogPortable", "1"}}},
        {"the history database, both HTML logs and the alert defaults",
         {{"/Translation/Enabled", "1"},
          {"/Tools/ID1", "snd"},
          {"/Tools/Command1", "aplay %snd"},
          {"/Commands/Command", "SND"},
          {"/Commands/SoundPortable", "1"},
          {"/Log/EncodingErrors", "1"},
          {"/Log/TagErrors", "1"},
          {"/Log/XMLXPathErrors", "1"},
          {"/Log/StateDBEnabled", "1"},
          {"/Log/StateDB", "/tmp/h.db"},
          {"/Log/HTMLContentLogEnabled", "1"},
          {"/Log/HTMLContentLogPortable", "1"},
          {"/Log/HTMLContentLogChanges", "1"},
          {"/Log/HTMLPingLogEnabled", "1"},
          {"/Log/HTMLPingLog", "/tmp/p.html"},
          {"/Log/HTMLLogInterval", "30"},
          {"/Log/HTMLLogEntries", "50"},
          {"/Log/HTMLLogWarning", "10000"}},
         {{"ID_CHK_TRANSLATION", "1"},
          {"ID_CHO_COMMAND", "0"},
          {"ID_CHK_SOUND_PORTABLE", "1"},
          {"ID_CHK_ENCODING_ERRORS", "1"},
          {"ID_CHK_TAG_ERRORS", "1"},
          {"ID_CHK_XML_XPATH_ERRORS", "1"},
          {"ID_CHK_CONTENT_LOGS", "0"},
          {"ID_CHK_STATE_DB", "1"},
          {"ID_TXT_STATE_DB", "/tmp/h.db"},
          {"ID_CHK_STATE_SB_PORTABLE", "0"},
          {"ID_CHK_HTML_CONTENT_LOG", "1"},
          {"ID_CHK_HTML_CONTENT_LOG_PORTABLE", "1"},
          {"ID_CHK_HTML_CONTENT_LOG_CHANGES", "1"},
          {"ID_CHK_HTML_PING_LOG", "1"},
          {"ID_TXT_HTML_PING_LOG", "/tmp/p.html"},
          {"ID_CHK_HTML_PING_LOG_PORTABLE", "0"},
          {"ID_CHK_HTML_PING_LOG_CHANGES", "0"},
          {"ID_SPN_HTML_LOG_INTERVAL", "30"},
          {"ID_SPN_HTML_LOG_ENTRIES", "50"},
          {"ID_CHO_HTML_LOG_WARNING", "5"}},
         {{"/Translation/Enabled", "1"},
          {"/Commands/Command", "snd"},
          {"/Commands/SoundPortable", "1"},
          {"/Log/EncodingErrors", "1"},
          {"/Log/TagErrors", "1"},
          {"/Log/XMLXPathErrors", "1"},
          {"/Log/ContentLogs", "0"},
          {"/Log/StateDBEnabled", "1"},
          {"/Log/StateDB", "/tmp/h.db"},
          {"/Log/StateDBPortable", "0"},
          {"/Log/HTMLContentLogEnabled", "1"},
          {"/Log/HTMLContentLogPortable", "1"},
          {"/Log/HTMLContentLogChanges", "1"},
          {"/Log/HTMLPingLogEnabled", "1"},
          {"/Log/HTMLPingLog", "/tmp/p.html"},
          {"/Log/HTMLPingLogPortable", "0"},
          {"/Log/HTMLPingLogChanges", "0"},
          {"/Log/HTMLLogInterval", "30"},
          {"/Log/HTMLLogEntries", "50"},
          {"/Log/HTMLLogWarning", "10000"}}},
        {"dump switches",
         {{"/Log/ContentLogs", "1"}, {"/Log/JSONErrors", "1"}},
         {{"ID_CHK_CONTENT_LOGS", "1"}, {"ID_CHK_JSON_ERRORS", "1"}, {"ID_CHK_REGEX_ERRORS", "0"}},
         {{"/Log/ContentLogs", "1"}, {"/Log/JSONErrors", "1"}, {"/Log/RegExErrors", "0"}}},
    };
    ExpectShownAndStored(cases, {"/Log", "/Translation", "/Commands"});
}

TEST_F(ConfigDlgI18nAlertLogTest, TheHistorySectionFollowsItsBoxes)
{
    ConfigDlg* dialog = OpenOn({{"/Log/StateDBEnabled", "1"},
                                {"/Log/HTMLPingLogEnabled", "1"},
                                {"/Log/HTMLContentLogEnabled", "1"},
                                {"/Log/HTMLContentLogPortable", "1"}});
    WindowDriver ui(dialog);
    EXPECT_TRUE(ui.Enabled("ID_TXT_HTML_PING_LOG"));
    EXPECT_FALSE(ui.Enabled("ID_TXT_HTML_CONTENT_LOG"));
    EXPECT_TRUE(ui.Enabled("ID_CHK_HTML_CONTENT_LOG_CHANGES"));
    EXPECT_TRUE(ui.Enabled("ID_SPN_HTML_LOG_INTERVAL"));

    // Unticking one log leaves the shared controls to the other.
    ui.SetCheck("ID_CHK_HTML_PING_LOG", false);
    EXPECT_FALSE(ui.Enabled("ID_TXT_HTML_PING_LOG"));
    EXPECT_FALSE(ui.Enabled("ID_CHK_HTML_PING_LOG_CHANGES"));
    EXPECT_TRUE(ui.Enabled("ID_SPN_HTML_LOG_INTERVAL"));
    ui.SetCheck("ID_CHK_HTML_CONTENT_LOG", false);
    EXPECT_FALSE(ui.Enabled("ID_CHO_HTML_LOG_WARNING"));
    ui.SetCheck("ID_CHK_HTML_CONTENT_LOG", true);
    ui.SetCheck("ID_CHK_HTML_CONTENT_LOG_PORTABLE", false);
    EXPECT_TRUE(ui.Enabled("ID_TXT_HTML_CONTENT_LOG"));

    // The database disables the whole section and keeps every tick.
    ui.SetCheck("ID_CHK_STATE_DB", false);
    for (const char* name : kHistory)
        EXPECT_FALSE(ui.Enabled(name)) << name;
    EXPECT_TRUE(ui.Checked("ID_CHK_HTML_CONTENT_LOG"));
    ui.SetCheck("ID_CHK_STATE_DB", true);
    EXPECT_TRUE(ui.Enabled("ID_TXT_HTML_CONTENT_LOG"));
    EXPECT_FALSE(ui.Enabled("ID_TXT_HTML_PING_LOG"));
    ui.SetCheck("ID_CHK_STATE_DB", false);
    Ok(dialog);
    EXPECT_EQ("0", StoredText("/Log/StateDBEnabled"));
    EXPECT_EQ("1", StoredText("/Log/HTMLContentLogEnabled"));
}

TEST_F(ConfigDlgI18nAlertLogTest, PortableBoxesAndTheLanguageSwitchTheirControls)
{
    WindowDriver ui(OpenOn({}));
    const wxString shown = ui.Text("ID_TXT_SOUND");
    ui.SetCheck("ID_CHK_SOUND_PORTABLE", true);
    EXPECT_FALSE(ui.Enabled("ID_TXT_SOUND"));
    EXPECT_FALSE(ui.Enabled("ID_BTN_SOUND"));
    EXPECT_EQ(shown, ui.Text("ID_TXT_SOUND"));
    ui.SetCheck("ID_CHK_SOUND_PORTABLE", false);
    EXPECT_TRUE(ui.Enabled("ID_BTN_SOUND"));
    EXPECT_FALSE(ui.Enabled("ID_CHO_TRANSLATION"));
    ui.SetCheck("ID_CHK_TRANSLATION", true);
    EXPECT_TRUE(ui.Enabled("ID_CHO_TRANSLATION"));
}

TEST_F(ConfigDlgI18nAlertLogTest, ChoosersFillTheirPathTexts)
{
    WindowDriver ui(OpenOn({{"/Log/StateDBEnabled", "1"}}));
    desktop->ChooseFileAnswer("/tmp/chosen.db");
    ui.Click("ID_BTN_STATE_DB");
    EXPECT_EQ("/tmp/chosen.db", ui.Text("ID_TXT_STATE_DB"));
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_EQ("Select database file", desktop->fileRequests[0].title);
    desktop->CancelFileChooser();
    ui.Click("ID_BTN_SOUND");
    EXPECT_EQ(2u, desktop->fileRequests.size());
}

TEST_F(ConfigDlgI18nAlertLogTest, TheHistoryRulesAsATruthTable)
{
    for (int bits = 0; bits < 64; ++bits)
    {
        const bool db = bits & 1, dbPortable = bits & 2, ping = bits & 4, pingPortable = bits & 8,
                   content = bits & 16, contentPortable = bits & 32;
        const HistoryEnabling on =
            HistoryEnabling::For(db, dbPortable, ping, pingPortable, content, contentPortable);
        EXPECT_EQ(db && !dbPortable, on.dbPath) << bits;
        EXPECT_EQ(db, on.dbPortable) << bits;
        EXPECT_EQ(db, on.ping.box) << bits;
        EXPECT_EQ(db && ping && !pingPortable, on.ping.path) << bits;
        EXPECT_EQ(db && ping, on.ping.changes) << bits;
        EXPECT_EQ(db && content, on.content.portable) << bits;
        EXPECT_EQ(db && content && !contentPortable, on.content.path) << bits;
        EXPECT_EQ(db && (ping || content), on.shared) << bits;
    }
}
