// The I18N/Alert/Log page beyond its table of values: stored values the
// controls cannot show are logged in yellow once, and the language list
// offers the catalogues installed beside the program, so that choosing
// German and starting the language service again speaks German.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include "ConfigDlgFixture.h"
#include "LocaleManager.h"
#include "LogCapture.h"
#include "ModalDialogDriver.h"
#include "ServiceStartup.h"
#include "SystemLocale.h"
#include "TempDir.h"
#include "WindowDriver.h"

namespace
{
class ConfigDlgLanguageLogTest : public ConfigDlgFixture
{
protected:
    void TearDown() override
    {
        delete LocaleManager::Instance();
        // The toolkit keeps the translations object; the next test starts bare.
        wxTranslations::Set(nullptr);
        ConfigDlgFixture::TearDown();
    }
    static void Ok(ConfigDlg* dialog)
    {
        ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_OK); });
    }
    // The program's German catalogue where the build puts it beside the
    // executable, and a language service that sees it.
    void InstallGerman() const
    {
        const wxString dir = ExeDir() + "locale/de_DE";
        ASSERT_TRUE(wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL));
        const std::string catalogue = ReadFileBytes(ZVN_BUILD_LOCALE_DIR "/de_DE/Zelvanor.mo");
        ASSERT_FALSE(catalogue.empty()) << "the build compiles resources/locale/de_DE.po";
        ASSERT_TRUE(WriteFileBytes(dir + "/Zelvanor.mo", catalogue));
        delete LocaleManager::Instance();
        LocaleManager::Instance();
    }
};
} // namespace

TEST_F(ConfigDlgLanguageLogTest, StoredValuesTheControlsCannotShowAreLoggedInYellowOnce)
{
    const struct
    {
        const char* what;
        Stored stored;
        std::vector<wxString> logged; // fragments, one yellow line each
    } cases[] = {
        {"no keys", {}, {}},
        {"values at the limits", {{"/Log/HTMLLogInterval", "480"}, {"/Log/HTMLLogEntries", "0"}}, {}},
        {"no limit is a value of the table", {{"/Log/HTMLLogWarning", "-1"}}, {}},
        {"an interval above the spin",
         {{"/Log/HTMLLogInterval", "600"}},
         {"\"600\" of \"/Log/HTMLLogInterval\" is out of range: the settings show \"0\""}},
        {"negative entries",
         {{"/Log/HTMLLogEntries", "-3"}},
         {"\"-3\" of \"/Log/HTMLLogEntries\" is out of range: the settings show \"0\""}},
        {"a duration not in the table",
         {{"/Log/HTMLLogWarning", "4000"}},
         {"\"4000\" of \"/Log/HTMLLogWarning\" is out of range: the settings show \"2s\""}},
        {"a language that is not installed",
         {{"/Translation/Active", "Klingon"}},
         {"\"Klingon\" of \"/Translation/Active\" is out of range: the settings show \"Application default "
          "(English)\""}},
        {"the two fixed languages", {{"/Translation/Active", "[system]"}}, {}},
        {"all three",
         {{"/Log/HTMLLogInterval", "481"}, {"/Log/HTMLLogEntries", "101"}, {"/Log/HTMLLogWarning", "7"}},
         {"/Log/HTMLLogInterval", "/Log/HTMLLogEntries", "/Log/HTMLLogWarning"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings->Config()->DeleteGroup("/Log");
        settings->Config()->DeleteGroup("/Translation");
        Store(c.stored);
        LogCapture log;
        ConfigDlg* dialog = Open();
        size_t outOfRange = 0;
        for (const CapturedLog& entry : log.Entries())
            if (entry.text.Contains("is out of range"))
            {
                ++outOfRange;
                EXPECT_EQ(LOG_LEVEL_YELLOW, entry.level) << entry.text;
            }
        EXPECT_EQ(c.logged.size(), outOfRange);
        for (const wxString& fragment : c.logged)
            EXPECT_TRUE(log.Contains(fragment, LOG_LEVEL_YELLOW)) << fragment;

        // OK stores what the controls show; the next opening is quiet.
        Ok(dialog);
        DestroyWindow(dialog);
        log.Clear();
        DestroyWindow(Open());
        for (const CapturedLog& entry : log.Entries())
            EXPECT_FALSE(entry.text.Contains("is out of range")) << entry.text;
    }
}

TEST_F(ConfigDlgLanguageLogTest, ChoosingTheInstalledGermanSpeaksGermanAfterTheServiceStartsAgain)
{
    std::string error;
    ASSERT_TRUE(EnsureSystemLocale("de_DE.UTF-8", error)) << error;
    InstallGerman();
    settings->Config()->DeleteGroup("/Translation");

    ConfigDlg* dialog = Open();
    WindowDriver ui(dialog);
    const wxArrayString entries = ui.Find<wxChoice>("ID_CHO_TRANSLATION")->GetStrings();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("Application default (English)", entries[0]);
    EXPECT_EQ("System default (if available)", entries[1]);
    EXPECT_EQ("de_DE", entries[2]);
    ui.SetCheck("ID_CHK_TRANSLATION", true);
    ui.Select("ID_CHO_TRANSLATION", 2);
    Ok(dialog);
    DestroyWindow(dialog);
    EXPECT_EQ("1", settings->Config()->Read("/Translation/Enabled", "(missing)"));
    EXPECT_EQ("de_DE", settings->Config()->Read("/Translation/Active", "(missing)"));

    // The next start of the program.
    delete LocaleManager::Instance();
    wxTranslations::Set(nullptr);
    LocaleManager::Instance();
    ASSERT_TRUE(SelectStartupLanguage(false));
    EXPECT_EQ("de_DE", LocaleManager::Instance()->GetActiveLanguage());
    EXPECT_EQ("Fehler", _("Error"));

    // The page's own choosers speak German, and the stored name is selected
    // again whatever its letter case.
    settings->Config()->Write("/Translation/Active", "DE_de");
    dialog = Open();
    WindowDriver german(dialog);
    EXPECT_EQ(2, german.Selection("ID_CHO_TRANSLATION"));
    german.SetCheck("ID_CHK_STATE_DB", true);
    desktop->CancelFileChooser();
    german.Click("ID_BTN_STATE_DB");
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_TRUE(desktop->fileRequests[0].wildcard.Contains("DB-Dateien"))
        << desktop->fileRequests[0].wildcard;
    Ok(dialog);
    EXPECT_EQ("de_DE", settings->Config()->Read("/Translation/Active", "(missing)"));
}
