/*
 * Runs tests in a chosen language by copying a compiled catalogue below an executable folder and
 * letting LocaleManager select it by name. SelectTestLanguage does this for a whole run,
 * ScopedLanguage for the life of one object. Both drop to built-in English first, then copy, then
 * select.
 */
#include "TestLanguage.h"

#include <cstdio>
#include <cstdlib>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include "LocaleManager.h"
#include "StandardDirs.h"

namespace
{
void SelectBuiltInEnglish()
{
    // Leaves wxTranslations::Get() null, so after a ScopedLanguage ends the early return in
    // SelectTestLanguage does not apply and the run's language is selected anew.
    delete LocaleManager::Instance();
    wxTranslations::Set(nullptr);
}
} // namespace

bool InstallBuildCatalogue(const wxString& exeDir, const wxString& language)
{
    const wxString source =
        wxString::FromUTF8(ZVN_BUILD_LOCALE_DIR) + "/" + language + "/" + LocaleManager::CatalogName + ".mo";
    const wxString folder = exeDir + "locale/" + language;
    // A missing source stops the chain before a folder is made; a folder that exists already is no
    // failure with wxPATH_MKDIR_FULL.
    return wxFileName::FileExists(source) && wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL) &&
           wxCopyFile(source, folder + "/" + LocaleManager::CatalogName + ".mo");
}

wxString TestLanguage()
{
    const char* language = std::getenv("ZVN_TEST_LANGUAGE");
    return language != nullptr ? wxString::FromUTF8(language) : wxString();
}

void SelectTestLanguage(const wxString& exeDir)
{
    const wxString language = TestLanguage();
    if (language.empty())
        return;
    // A test that set up translations of its own has left; the next one
    // gets the run's language again, from its own executable folder.
    if (wxTranslations::Get() != nullptr && LocaleManager::Instance()->GetActiveLanguage() == language)
        return;
    SelectBuiltInEnglish();
    if (!InstallBuildCatalogue(exeDir, language) || !LocaleManager::Instance()->SetLanguageByName(language))
    {
        std::fprintf(stderr, "ZVN_TEST_LANGUAGE: no compiled catalogue for '%s' in %s.\n",
                     static_cast<const char*>(language.utf8_str()), ZVN_BUILD_LOCALE_DIR);
        std::exit(2);
    }
}

ScopedLanguage::ScopedLanguage(const wxString& language)
{
    SelectBuiltInEnglish();
    // An empty name counts as selected at once and copies nothing.
    m_selected = language.empty() || (InstallBuildCatalogue(StandardDirs::GetExecutableDir(), language) &&
                                      LocaleManager::Instance()->SetLanguageByName(language));
}

ScopedLanguage::~ScopedLanguage()
{
    SelectBuiltInEnglish();
}
