/*
 * Finds message catalogues for wxWidgets translations. Requests are split by domain: names
 * starting with "wxstd" go to the toolkit's file loader, and the rest are looked up under the
 * given folder. Listing and loading share one lookup, so a language is listed only if its
 * catalogue file is there at that moment.
 */
#include "CatalogFolderLoader.h"

#include <wx/dir.h>
#include <wx/filename.h>

CatalogFolderLoader::CatalogFolderLoader(const wxString& folder) : m_folder(folder) {}

bool CatalogFolderLoader::IsToolkitCatalog(const wxString& domain)
{
    return domain.StartsWith("wxstd");
}

wxString CatalogFolderLoader::CatalogFile(const wxString& domain, const wxString& lang) const
{
    // An empty language would otherwise look for the file directly in the folder.
    if (lang.empty())
        return wxString();
    // The layout the build makes, and the one of the system's folders.
    const wxString languageFolder = m_folder + wxFileName::GetPathSeparator() + lang;
    // Domain "app" with language "de" tries de/app.mo, then de/LC_MESSAGES/app.mo; the first one
    // found wins.
    for (const wxString& folder :
         {languageFolder, languageFolder + wxFileName::GetPathSeparator() + "LC_MESSAGES"})
    {
        const wxFileName file(folder, domain, "mo");
        if (file.FileExists())
            return file.GetFullPath();
    }
    return wxString();
}

wxMsgCatalog* CatalogFolderLoader::LoadCatalog(const wxString& domain, const wxString& lang)
{
    if (IsToolkitCatalog(domain))
        return m_system.LoadCatalog(domain, lang);
    const wxString file = CatalogFile(domain, lang);
    return file.empty() ? nullptr : wxMsgCatalog::CreateFromFile(file, domain);
}

wxArrayString CatalogFolderLoader::GetAvailableTranslations(const wxString& domain) const
{
    if (IsToolkitCatalog(domain))
        return m_system.GetAvailableTranslations(domain);
    wxArrayString languages;
    wxDir dir;
    if (!wxFileName::DirExists(m_folder) || !dir.Open(m_folder))
        return languages;
    wxString lang;
    for (bool more = dir.GetFirst(&lang, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&lang))
        if (!CatalogFile(domain, lang).empty())
            languages.Add(lang);
    return languages;
}
