// The main window and the settings dialog in German on a desktop whose
// system locale is not German (no German locale generated at all): the menus
// and the dialog show the catalogue's German texts.
#include <memory>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "LocaleManager.h"
#include "ModalDialogDriver.h"
#include "ServiceStartup.h"
#include "SystemLocale.h"
#include "TestLanguage.h"
#include "WindowDriver.h"
#include "ZelvanorFrame.h"
#include "ZelvanorFrameSettingsFixture.h"

namespace
{
class ZelvanorFrameGermanTest : public ZelvanorFrameSettingsFixture
{
protected:
    void TearDown() override
    {
        ZelvanorFrameSettingsFixture::TearDown();
        delete LocaleManager::Instance();
        wxTranslations::Set(nullptr);
    }

    // The German of a text as the compiled catalogue holds it, read apart
    // from the program's translations; empty when it has none.
    wxString CatalogueGerman(const wxString& english) const
    {
        const wxString* german = m_catalogue->GetTranslatedString(english, LocaleManager::CatalogName);
        return german != nullptr ? *german : wxString();
    }
    void ExpectGerman(const wxString& english, const wxString& shown) const
    {
        EXPECT_NE(english, shown);
        EXPECT_FALSE(CatalogueGerman(english).empty()) << english << " has no German in the catalogue";
        EXPECT_EQ(CatalogueGerman(english), shown) << english;
    }

    std::unique_ptr<wxTranslations> m_catalogue = std::make_unique<wxTranslations>();
};
} // namespace

TEST_F(ZelvanorFrameGermanTest, MenusAndSettingsShowGermanWithoutAGermanSystemLocale)
{
    // An empty locale path hides every locale the machine may have.
    ScopedEnv path("LOCPATH", Dir().SubDir("no-locales").utf8_str());
    ScopedEnv all("LC_ALL", "C.UTF-8");
    ASSERT_FALSE(wxLocale::IsAvailable(wxLANGUAGE_GERMAN));
    ASSERT_TRUE(InstallBuildCatalogue(ExeDir(), "de_DE"));
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(ExeDir() + "locale");
    m_catalogue->SetLanguage("de_DE");
    ASSERT_TRUE(m_catalogue->AddCatalog(LocaleManager::CatalogName));

    // German as chosen in the settings, selected as the program starts.
    delete LocaleManager::Instance();
    wxTranslations::Set(nullptr);
    settings->Store()->SetTranslationEnabled(true);
    settings->Store()->SetTranslationActive("de_DE", 2);
    ASSERT_TRUE(SelectStartupLanguage(false));

    ZelvanorFrame* frame = Open();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    const char* const menus[] = {"&File", "&Items", "&Tools", "&Help"};
    ASSERT_EQ(sizeof(menus) / sizeof(menus[0]), bar->GetMenuCount());
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ExpectGerman(menus[i], bar->GetMenuLabel(i));
    EXPECT_EQ("&Datei", bar->GetMenuLabel(0));
    EXPECT_EQ("&Hilfe", bar->GetMenuLabel(3));

    ModalDialogDriver driver(
        [&](wxDialog& dialog)
        {
            ExpectGerman("Setup application configuration", dialog.GetTitle());
            WindowDriver ui(dialog);
            auto* book = ui.Find<wxTreebook>("ID_TRE_CONFIG");
            ASSERT_NE(nullptr, book);
            const char* const pages[] = {"Check",   "Folders/Tools",   "I18N/Alert/Log", "Misc",
                                         "Menu",    "Ignores/Replace", "Cookies",        "Identifiers",
                                         "Colours", "Connectivity"};
            ASSERT_EQ(sizeof(pages) / sizeof(pages[0]), book->GetPageCount());
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                if (wxString(pages[i]) != "Cookies") // the same word in German
                    ExpectGerman(pages[i], book->GetPageText(i));
            ExpectGerman("Enable translation (custom application language)",
                         ui.Find<wxCheckBox>("ID_CHK_TRANSLATION")->GetLabel());
            dialog.EndModal(wxID_CANCEL);
        });
    frame->ShowConfiguration();
    EXPECT_EQ(1, driver.Count());
}
