// Translations of the program's texts: the catalogues live in the folder
// "locale" beside the executable, one subfolder per language named by the
// toolkit's canonical name of the language. One language is selected per run.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "singleton.h"

class wxLocale;
class wxTranslations;
struct wxLanguageInfo;

class LocaleManager : public CSingleton<LocaleManager>
{
public:
    LocaleManager();
    virtual ~LocaleManager();

    // The languages whose folder holds the program's catalogue, sorted.
    wxArrayString GetAvailableLanguages() const;
    // "[default]" before a selection, "[system]" after SetSystemLanguage
    // (the values "/Translation/Active" holds for these), else the canonical
    // name of the selected language.
    wxString GetActiveLanguage() const;

    bool SetLanguage(const wxLanguageInfo* info);
    bool SetLanguageByName(const wxString& name);
    bool SetSystemLanguage();

    // The program's catalogue.
    static const char* const CatalogName;

private:
    wxTranslations* m_translations = nullptr; // owned by the toolkit once installed
    wxLocale* m_locale = nullptr;
    bool m_enabled = false;
    wxString m_catalogPath;
    wxString m_languagePath;
    wxString m_activeLanguage;
};
