#include "LocaleManager.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "CatalogFolderLoader.h"
#include "LogManager.h"
#include "SettingKeys.h"
#include "StandardDirs.h"

const char* const LocaleManager::CatalogName = "Zelvanor";

LocaleManager::LocaleManager() : m_activeLanguage(SettingKeys::TranslationDefault)
{
    // A missing catalogue or locale is reported by the results alone, never by
    // a toolkit message box (wxLogNull only mutes this thread off the GUI one).
    wxLogNull noLog;

    m_catalogPath = StandardDirs::GetExecutableDir() + "locale";
    if (!wxFileName::DirExists(m_catalogPath))
        return;

    m_translations = new wxTranslations();
    // Only this folder, not the toolkit's lookup list, which outlives us.
    m_translations->SetLoader(new CatalogFolderLoader(m_catalogPath));
    wxTranslations::Set(m_translations);
    m_enabled = true;
}

LocaleManager::~LocaleManager()
{
    // The translations object stays installed: the toolkit owns it.
    delete m_locale;
    m_locale = nullptr;
}

wxArrayString LocaleManager::GetAvailableLanguages() const
{
    wxArrayString languages;
    wxTranslations* translations = wxTranslations::Get();
    if (!m_enabled || translations == nullptr)
        return languages;
    languages = translations->GetAvailableTranslations(CatalogName);
    languages.Sort(); // ascending, case-sensitive
    return languages;
}

wxString LocaleManager::GetActiveLanguage() const
{
    return m_activeLanguage.Clone();
}

namespace
{
// The names of the catalogue files directly in the folder (subfolders and
// their content do not count), in the order of the listing.
wxArrayString CatalogFilesIn(const wxString& folder)
{
    wxArrayString names;
    if (!wxFileName::DirExists(folder))
        return names;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return names;
    wxString file;
    for (bool more = dir.GetFirst(&file, "*.mo", wxDIR_FILES); more; more = dir.GetNext(&file))
        names.Add(file);
    return names;
}
} // namespace

bool LocaleManager::SetLanguage(const wxLanguageInfo* info)
{
    wxLogNull noLog;

    if (!m_enabled || info == nullptr)
        return false;
    const wxString languagePath = m_catalogPath + wxFileName::GetPathSeparator() + info->CanonicalName;
    // Neither locale nor catalogue: nothing to select, nothing changes.
    if (!wxLocale::IsAvailable(info->Language) && CatalogFilesIn(languagePath).empty())
        return false;

    // The old locale goes first: locales form a stack in the toolkit, and the
    // new one must not restore the old one's settings when it goes.
    delete m_locale;
    m_locale = nullptr;
    if (wxLocale::IsAvailable(info->Language))
    {
        m_locale = new wxLocale();
        if (!m_locale->Init(info->Language, 0))
        {
            delete m_locale;
            m_locale = nullptr;
        }
    }

    m_languagePath = languagePath;
    const wxArrayString catalogs = CatalogFilesIn(m_languagePath);
    if (catalogs.empty())
    {
        delete m_locale;
        m_locale = nullptr;
        return false;
    }

    wxTranslations* translations = wxTranslations::Get();
    if (translations != nullptr)
    {
        // Without a locale nothing else tells the translations the language;
        // the catalogues need no locale of the C library.
        if (m_locale == nullptr)
            translations->SetLanguage(info->CanonicalName);
        translations->AddStdCatalog();
        translations->AddCatalog(CatalogName);
    }
    for (const wxString& file : catalogs)
    {
        const wxString name = wxFileName(file).GetName();
        if (m_locale != nullptr)
            m_locale->AddCatalog(name);
        else if (translations != nullptr)
            translations->AddCatalog(name);
    }

    // A desktop set up in one language often lacks the locales of others:
    // the choice still holds for the program's own texts, and the user learns
    // why the rest does not follow.
    if (m_locale == nullptr)
        LogManager::AddLogWhenReady(
            wxString::Format(
                _("The system has no locale for '%s': the program's texts and numbers are shown "
                  "in that language, but the toolkit's own texts and formats follow the system's "
                  "locale."),
                info->CanonicalName),
            LOG_LEVEL_YELLOW);

    m_activeLanguage = info->CanonicalName.Clone();
    return true;
}

bool LocaleManager::SetLanguageByName(const wxString& name)
{
    if (!m_enabled)
        return false;
    const wxArrayString languages = GetAvailableLanguages();
    bool listed = false;
    for (const wxString& language : languages)
        listed = listed || language == name;
    if (!listed)
        return false;
    return SetLanguage(wxLocale::FindLanguageInfo(name));
}

bool LocaleManager::SetSystemLanguage()
{
    if (!m_enabled)
        return false;
    if (!SetLanguage(wxLocale::GetLanguageInfo(wxLANGUAGE_DEFAULT)))
        return false;
    m_activeLanguage = SettingKeys::TranslationSystem;
    return true;
}
