// Where the translations come from: the program's catalogues from its own
// folder alone ("<folder>/<language>/<name>.mo"), the toolkit's own texts
// from the system's folders as the toolkit finds them. The toolkit's file
// loader searches every folder any code of the process ever added to its
// lookup list, and keeps them for the life of the process: a folder added
// once would go on offering its languages and catalogues beside the
// program's own.
#pragma once

#include <wx/translation.h>

class CatalogFolderLoader : public wxTranslationsLoader
{
public:
    explicit CatalogFolderLoader(const wxString& folder);

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

private:
    // The toolkit's catalogues ("wxstd-3.2", "wxstd").
    static bool IsToolkitCatalog(const wxString& domain);
    // The catalogue file of the language, empty when the folder has none.
    wxString CatalogFile(const wxString& domain, const wxString& lang) const;

    wxString m_folder;
    wxFileTranslationsLoader m_system;
};
