// Translations from the folder "locale" beside the executable: which languages
// it offers, selecting one (by name or the system's), the program's own texts
// in German with the real catalogue, and every way a selection fails.
#include <clocale>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include "AppConfigManager.h"
#include "LoadedSettings.h"
#include "LocaleManager.h"
#include "LogCapture.h"
#include "MenuAccelManager.h"
#include "ScriptedDesktop.h"
#include "ServiceStartup.h"
#include "StandardDirs.h"
#include "SystemLocale.h"
#include "TestEnvironment.h"
#include "WxPrinters.h"

namespace
{
// A minimal gettext catalogue (the ".mo" format: header, two tables of
// length and offset, NUL-terminated strings), for catalogues beside the
// program's own.
std::string MoFile(std::map<std::string, std::string> messages)
{
    messages[""] = "Content-Type: text/plain; charset=UTF-8\n";
    const uint32_t count = static_cast<uint32_t>(messages.size());
    const uint32_t originals = 28, translations = originals + 8 * count;
    std::string head, strings;
    uint32_t offset = translations + 8 * count;
    std::string table1, table2;
    auto put = [](std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); };
    for (const auto& [id, text] : messages)
    {
        put(table1, static_cast<uint32_t>(id.size()));
        put(table1, offset + static_cast<uint32_t>(strings.size()));
        strings += id + '\0';
    }
    for (const auto& [id, text] : messages)
    {
        put(table2, static_cast<uint32_t>(text.size()));
        put(table2, offset + static_cast<uint32_t>(strings.size()));
        strings += text + '\0';
    }
    for (uint32_t value : {0x950412deu, 0u, count, originals, translations, 0u, 0u})
        put(head, value);
    return head + table1 + table2 + strings;
}

class LocaleManagerTest : public ZvnTest
{
protected:
    void TearDown() override
    {
        manager.reset();
        // The toolkit keeps the translations object; the next test starts bare.
        wxTranslations::Set(nullptr);
        ZvnTest::TearDown();
    }

    wxString LocaleDir() const { return ExeDir() + "locale/"; }

    // The program's German catalogue as the build lays it out, in a folder
    // of the given name.
    void InstallGerman(const wxString& folder = "de_DE") const
    {
        const wxString dir = LocaleDir() + folder;
        ASSERT_TRUE(wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL));
        const std::string catalogue = ReadFileBytes(ZVN_BUILD_LOCALE_DIR "/de_DE/Zelvanor.mo");
        ASSERT_FALSE(catalogue.empty()) << "the build compiles resources/locale/de_DE.po";
        ASSERT_TRUE(WriteFileBytes(dir + "/Zelvanor.mo", catalogue));
    }
    void WriteCatalogue(const wxString& relativePath,
                        const std::map<std::string, std::string>& messages) const
    {
        const wxFileName file(LocaleDir() + relativePath);
        ASSERT_TRUE(wxFileName::Mkdir(file.GetPath(), 0777, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(WriteFileBytes(file.GetFullPath(), MoFile(messages)));
    }
    static void NeedGermanLocale()
    {
        std::string error;
        ASSERT_TRUE(EnsureSystemLocale("de_DE.UTF-8", error)) << error;
    }
    LocaleManager& Make()
    {
        manager = std::make_unique<LocaleManager>();
        return *manager;
    }
    static std::string CurrentCLocale() { return std::setlocale(LC_ALL, nullptr); }

    std::unique_ptr<LocaleManager> manager;
};
} // namespace

TEST_F(LocaleManagerTest, WithoutCatalogueFolderEverySelectionFails)
{
    LocaleManager& locale = Make();
    EXPECT_TRUE(locale.GetAvailableLanguages().empty());
    EXPECT_EQ(nullptr, wxTranslations::Get());
    EXPECT_FALSE(locale.SetLanguageByName("de_DE"));
    EXPECT_FALSE(locale.SetSystemLanguage());
    EXPECT_FALSE(locale.SetLanguage(wxLocale::FindLanguageInfo("de_DE")));
    EXPECT_FALSE(locale.SetLanguage(nullptr));
    EXPECT_EQ("[default]", locale.GetActiveLanguage());
    EXPECT_EQ("Error", wxGetTranslation("Error"));
}

TEST_F(LocaleManagerTest, ListsTheLanguagesThatHoldTheCatalogue)
{
    InstallGerman("fr_FR");
    InstallGerman("de_DE");
    InstallGerman("de_AT");
    WriteCatalogue("es_ES/Other.mo", {{"Error", "Error!"}}); // not the program's catalogue
    ASSERT_TRUE(wxFileName::Mkdir(LocaleDir() + "it_IT", 0777, wxPATH_MKDIR_FULL));

    LocaleManager& locale = Make();
    const wxArrayString languages = locale.GetAvailableLanguages();
    ASSERT_EQ(3u, languages.size());
    EXPECT_EQ("de_AT", languages[0]);
    EXPECT_EQ("de_DE", languages[1]);
    EXPECT_EQ("fr_FR", languages[2]);

    // Only the listed names, exactly as listed.
    EXPECT_FALSE(locale.SetLanguageByName("DE_de"));
    EXPECT_FALSE(locale.SetLanguageByName("es_ES"));
    EXPECT_FALSE(locale.SetLanguageByName(wxEmptyString));
    EXPECT_EQ("[default]", locale.GetActiveLanguage());
}

// The catalogue folder of an earlier service (an executable folder of its
// own, still on disk) is neither offered nor read once the folder moves:
// the toolkit's own lookup list would keep it for the rest of the process.
TEST_F(LocaleManagerTest, AnEarlierCatalogueFolderIsNeitherListedNorRead)
{
    NeedGermanLocale();
    const wxString earlierExe = Dir().SubDir("earlier-exe") + "/";
    StandardDirs::SetExecutableDir(earlierExe);
    for (const char* language : {"de_AT", "de_DE"})
    {
        const wxString folder = earlierExe + "locale/" + language;
        ASSERT_TRUE(wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(WriteFileBytes(folder + "/Zelvanor.mo", MoFile({{"Error", "Alter Fehler"}})));
    }
    {
        LocaleManager& earlier = Make();
        ASSERT_TRUE(earlier.SetLanguageByName("de_DE"));
        ASSERT_EQ("Alter Fehler", _("Error"));
        manager.reset();
        wxTranslations::Set(nullptr);
    }

    StandardDirs::SetExecutableDir(ExeDir());
    InstallGerman();
    LocaleManager& locale = Make();
    EXPECT_EQ("de_DE", wxJoin(locale.GetAvailableLanguages(), ' '));
    EXPECT_FALSE(locale.SetLanguageByName("de_AT"));
    ASSERT_TRUE(locale.SetLanguageByName("de_DE"));
    EXPECT_EQ("Fehler", _("Error"));
}

TEST_F(LocaleManagerTest, TheProgramSpeaksGermanWhenGermanIsSelected)
{
    NeedGermanLocale();
    InstallGerman();
    const std::string before = CurrentCLocale();

    // Not selected yet: the program's own English.
    LocaleManager& locale = Make();
    EXPECT_EQ("[default]", locale.GetActiveLanguage());
    EXPECT_EQ("Error", _("Error"));

    ASSERT_TRUE(locale.SetLanguageByName("de_DE"));
    EXPECT_EQ("de_DE", locale.GetActiveLanguage());
    EXPECT_EQ("Fehler", _("Error"));
    EXPECT_EQ(wxString::FromUTF8("Tastenkürzel-Dateien"), _("Accelerator files"));

    // Texts the program shows and logs.
    ScriptedDesktop desktop;
    desktop.MessageAnswer(wxOK);
    EXPECT_EQ("", MenuAccelManager::KeyCodeToName(WXK_DELETE, true));
    ASSERT_EQ(1u, desktop.messages.size());
    EXPECT_EQ("Fehler", desktop.messages[0].caption);
    EXPECT_EQ(wxString::FromUTF8("Die Taste '\x7f' (127) kann nicht allein als Tastenkürzel dienen.\n"
                                 "Versuchen Sie es stattdessen mit einer Zusatztaste wie ALT oder STRG."),
              desktop.messages[0].message);

    LogCapture log;
    auto bar = std::make_unique<wxMenuBar>();
    InitMenuAccelerators(bar.get(), nullptr, DataDir() + "Zelvanor.accel");
    EXPECT_TRUE(log.Contains(wxString::FromUTF8("CRC-Prüfung der Tastenkürzel-Datei: OK.")));
    delete MenuAccelManager::Instance();

    // The locale goes with the manager.
    manager.reset();
    EXPECT_EQ(before, CurrentCLocale());
}

TEST_F(LocaleManagerTest, TheSystemLanguageIsSelectedFromTheEnvironment)
{
    NeedGermanLocale();
    InstallGerman();
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");

    LocaleManager& locale = Make();
    ASSERT_TRUE(locale.SetSystemLanguage());
    EXPECT_EQ("[system]", locale.GetActiveLanguage());
    EXPECT_EQ("Nein", _("No"));
}

// A desktop set up in English without a generated German locale: German is
// chosen all the same, the program's texts come from the catalogue alone, and
// one yellow line says what stays in the system's language.
TEST_F(LocaleManagerTest, GermanWithoutASystemLocaleStillTranslatesTheProgram)
{
    InstallGerman();
    WriteCatalogue("de_DE/Extra.mo", {{"Extra text", "Zusatztext"}});
    // An empty locale path hides every locale the machine may have.
    ScopedEnv path("LOCPATH", Dir().SubDir("no-locales").utf8_str());
    ScopedEnv all("LC_ALL", "C.UTF-8");
    ASSERT_FALSE(wxLocale::IsAvailable(wxLANGUAGE_GERMAN));
    const std::string before = CurrentCLocale();

    LogCapture log;
    LocaleManager& locale = Make();
    ASSERT_TRUE(locale.SetLanguageByName("de_DE"));
    EXPECT_EQ("de_DE", locale.GetActiveLanguage());
    EXPECT_EQ("Fehler", _("Error"));
    EXPECT_EQ(wxString::FromUTF8("Tastenkürzel-Dateien"), _("Accelerator files"));
    EXPECT_EQ("Zusatztext", _("Extra text"));
    EXPECT_EQ(before, CurrentCLocale()); // the C library's locale is left alone

    ASSERT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains("de_DE", LOG_LEVEL_YELLOW));

    // A language with neither locale nor catalogue fails and changes nothing.
    EXPECT_FALSE(locale.SetLanguage(wxLocale::FindLanguageInfo("fr_FR")));
    EXPECT_EQ("de_DE", locale.GetActiveLanguage());
    EXPECT_EQ("Fehler", _("Error"));
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
}

TEST_F(LocaleManagerTest, AllCataloguesOfTheLanguageFolderAreLoaded)
{
    NeedGermanLocale();
    InstallGerman();
    WriteCatalogue("de_DE/Extra.mo", {{"Extra text", "Zusatztext"}});
    WriteCatalogue("de_DE/More.mo", {{"More text", "Weiterer Text"}});
    WriteCatalogue("de_DE/nested/Deep.mo", {{"Deep text", "Tiefer Text"}}); // subfolders do not count

    LocaleManager& locale = Make();
    ASSERT_TRUE(locale.SetLanguageByName("de_DE"));
    EXPECT_EQ("Fehler", _("Error"));
    EXPECT_EQ("Zusatztext", _("Extra text"));
    EXPECT_EQ("Weiterer Text", _("More text"));
    EXPECT_EQ("Deep text", _("Deep text"));
}

TEST_F(LocaleManagerTest, ASelectionThatFailsLeavesNoLocale)
{
    NeedGermanLocale();
    const std::string before = CurrentCLocale();
    // The catalogue only in a subfolder of the language folder.
    WriteCatalogue("de_DE/LC_MESSAGES/Zelvanor.mo", {{"Error", "Fehler"}});
    // Listed, but the toolkit's canonical name of "de_de" is "de_DE", whose
    // folder is the one looked at.
    WriteCatalogue("de_de/Zelvanor.mo", {{"Error", "Fehler"}});

    LocaleManager& locale = Make();
    const wxArrayString languages = locale.GetAvailableLanguages();
    EXPECT_NE(wxNOT_FOUND, languages.Index("de_DE"));
    for (const char* name : {"de_DE", "de_de"})
    {
        SCOPED_TRACE(name);
        EXPECT_NE(wxNOT_FOUND, languages.Index(name));
        EXPECT_FALSE(locale.SetLanguageByName(name));
        EXPECT_EQ("[default]", locale.GetActiveLanguage());
        EXPECT_EQ(before, CurrentCLocale());
        EXPECT_EQ("Error", _("Error"));
    }
}

namespace
{
// The application object's start-up selection, over the settings store and
// the process-wide translation manager.
class StartupLanguageTest : public LocaleManagerTest
{
protected:
    void TearDown() override
    {
        delete LocaleManager::Instance();
        settings.reset();
        LocaleManagerTest::TearDown();
    }
    void Configure(bool enabled, const wxString& active)
    {
        settings.reset(); // before the next one: each deletes the store it finds
        settings = std::make_unique<LoadedSettings>();
        settings->Store()->SetTranslationEnabled(enabled);
        settings->Store()->SetTranslationActive(active, 2);
    }
    std::unique_ptr<LoadedSettings> settings;
};
} // namespace

TEST_F(StartupLanguageTest, TheSettingsOrTheSwitchSelectTheLanguage)
{
    NeedGermanLocale();
    InstallGerman();
    ScopedEnv all("LC_ALL", "de_DE.UTF-8"); // the system's language is German
    struct Row
    {
        const char* what;
        bool translateSwitch;
        bool enabled;
        const char* active;
        bool selected;
        const char* activeLanguage;
        bool enabledAfter;
    };
    const Row rows[] = {
        {"switched off", false, false, "de_DE", false, "[default]", false},
        {"the built-in language", false, true, "[default]", false, "[default]", true},
        {"nothing chosen", false, true, "", false, "[default]", true},
        {"German by name", false, true, "de_DE", true, "de_DE", true},
        {"the system's language", false, true, "[system]", true, "[system]", true},
        {"the switch overrides the settings", true, false, "[default]", true, "[system]", false},
        {"a language without catalogue", false, true, "fr_FR", false, "[default]", false},
        {"a name in other letter case", false, true, "DE_de", false, "[default]", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Configure(row.enabled, row.active);
        EXPECT_EQ(row.selected, SelectStartupLanguage(row.translateSwitch));
        EXPECT_EQ(row.activeLanguage, LocaleManager::Instance()->GetActiveLanguage());
        EXPECT_EQ(row.enabledAfter, settings->Store()->GetTranslationEnabled());
        EXPECT_EQ(row.selected ? "Fehler" : "Error", _("Error"));

        LogCapture log;
        LogTranslationState();
        if (row.enabledAfter)
        {
            const wxString active = *row.active ? row.active : "(not setup)";
            const wxString expected =
                row.selected ? wxString::FromUTF8("Übersetzung ist eingeschaltet und eingestellt auf: '") +
                                   active + "' (derzeit aktiv = '" + row.activeLanguage + "')"
                             : "Translation is enabled and setup to: '" + active + "' (currently active = '" +
                                   row.activeLanguage + "')";
            EXPECT_TRUE(log.Contains(expected)) << expected;
        }
        else if (row.selected)
        {
            // The switch translates: the log says so, not that translation is off.
            const wxString expected =
                wxString::FromUTF8("Übersetzung ist über die Befehlszeile eingeschaltet "
                                   "(derzeit aktiv = '") +
                row.activeLanguage + "').";
            EXPECT_TRUE(log.Contains(expected)) << expected;
            EXPECT_FALSE(log.Contains(wxString::FromUTF8("Übersetzung ist ausgeschaltet.")));
        }
        else
        {
            EXPECT_TRUE(log.Contains("Translation is disabled."));
        }

        delete LocaleManager::Instance();
        wxTranslations::Set(nullptr);
    }
}

TEST_F(StartupLanguageTest, WithoutCataloguesTheSettingIsSwitchedOff)
{
    for (const char* active : {"de_DE", "[system]"})
    {
        SCOPED_TRACE(active);
        Configure(true, active);
        EXPECT_FALSE(SelectStartupLanguage(false));
        EXPECT_EQ("[default]", LocaleManager::Instance()->GetActiveLanguage());
        EXPECT_FALSE(settings->Store()->GetTranslationEnabled());
        delete LocaleManager::Instance();
    }
}
