/*
 * Asks the user for a file, starting where the chooser of the same name last ended. The open
 * choosers differ in their filters, prefix and whether the file must exist, and all go through
 * Browse; the CSV chooser builds its own request because its caller decides the style and a
 * fallback file name. Both paths read the remembered folder and file first, show the chooser
 * through DesktopServices, and write the memory back only after a choice. Choosers given the same
 * name share one memory.
 */
#include "FileChoosers.h"

#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"

namespace
{
// A filter list is made of label and pattern pairs joined by bars. Each pattern passed here ends
// in a bar so that another pair can follow, which is why AllFiles, without one, comes last: "WAV
// files (*.wav)|*.wav|" plus "All files (*)|*" makes two pairs.
wxString Filter(const wxString& typeName, const char* pattern)
{
    return typeName + pattern;
}

wxString AllFiles()
{
    return _("All files") +
           wxString::Format(" (%s)|%s", wxFileSelectorDefaultWildcardStr, wxFileSelectorDefaultWildcardStr);
}

bool Browse(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name,
            const wxString& prefix, const wxString& filters, bool mustExist)
{
    FileChooserRequest request;
    request.parent = parent;
    request.title = title;
    const FileDialogPath memory = AppConfigManager::Instance()->GetFileDialogPath(name);
    request.defaultDir = memory.dir;
    request.defaultFile = memory.file;
    request.wildcard = filters;
    request.style = wxFD_OPEN | (mustExist ? wxFD_FILE_MUST_EXIST : 0);

    FileChooserResult result;
    if (!DesktopServices::Get().ChooseFile(request, result))
        return false;
    // The prefix goes only into the control; the memory below keeps the bare folder and name, so
    // that the next chooser can start from them.
    if (text != nullptr)
        text->SetValue(prefix.empty() ? result.path : prefix + result.path);
    AppConfigManager::Instance()->SetFileDialogPath(name, FileDialogPath{result.directory, result.filename});
    return true;
}
} // namespace

bool BrowseFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name,
                const wxString& prefix)
{
    return Browse(parent, text, title, name, prefix, AllFiles(), true);
}

bool BrowseWavFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name)
{
    return Browse(parent, text, title, name, wxEmptyString,
                  Filter(_("WAV files"), " (*.wav)|*.wav|") + AllFiles(), true);
}

bool BrowseDbFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name)
{
    return Browse(parent, text, title, name, wxEmptyString,
                  Filter(_("DB files"), " (*.db)|*.db|") + AllFiles(), false);
}

bool BrowseAccelFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name)
{
    return Browse(parent, text, title, name, wxEmptyString,
                  Filter(_("Accelerator files"), " (*.accel)|*.accel|") + AllFiles(), false);
}

bool BrowseHtmlFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name)
{
    return Browse(parent, text, title, name, wxEmptyString,
                  Filter(_("HTM files"), " (*.htm)|*.htm|") + Filter(_("HTML files"), " (*.html)|*.html|") +
                      AllFiles(),
                  false);
}

bool BrowseCertFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name)
{
    return Browse(parent, text, title, name, wxEmptyString,
                  Filter(_("CRT files"), " (*.crt)|*.crt|") + Filter(_("PEM files"), " (*.pem)|*.pem|") +
                      AllFiles(),
                  false);
}

wxString ChooseCsvFile(wxWindow* parent, const wxString& title, const wxString& name,
                       const wxString& defaultFile, long style)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    const FileDialogPath memory = settings->GetFileDialogPath(name);
    FileChooserRequest request;
    request.parent = parent;
    request.title = title;
    request.defaultDir = memory.dir;
    // A remembered name wins over the caller's: with "a.csv" remembered and "b.csv" as the
    // default, the request carries "a.csv".
    request.defaultFile = memory.file.empty() ? defaultFile : memory.file;
    request.wildcard = Filter(_("CSV files"), " (*.csv)|*.csv|") + AllFiles();
    request.style = style;
    FileChooserResult chosen;
    if (!DesktopServices::Get().ChooseFile(request, chosen))
        return wxString();
    // Remembered before the caller reads or writes, whatever that brings.
    settings->SetFileDialogPath(name, FileDialogPath{chosen.directory, chosen.filename});
    return chosen.path;
}
