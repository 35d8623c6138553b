#include "DesktopServices.h"

#include <string>
#include <vector>

#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <glib.h>

#include "FileNames.h"
#include "GtkFunction.h"
#include "ModalWindows.h"
#include "ProgramStart.h"

namespace
{
bool IsExecutableFile(const wxString& path)
{
    return wxFileName::FileExists(path) && wxFileName::IsFileExecutable(path);
}

// The program is looked for first, as exec would: a name with a slash as it
// stands, any other name along PATH. (An asynchronous launcher may report a
// started process even when the exec fails in the child after the fork.)
bool ProgramFound(const wxString& program)
{
    if (program.empty())
        return false;
    if (program.find('/') != wxString::npos)
        return IsExecutableFile(program);
    wxString path;
    if (!wxGetEnv("PATH", &path))
        return true; // exec's built-in search path: let it try
    for (const wxString& folder : wxSplit(path, ':', '\0'))
        if (IsExecutableFile((folder.empty() ? wxString(".") : folder) + "/" + program))
            return true;
    return false;
}

// The chosen path as the chooser holds it. The toolkit reads it as strict
// UTF-8 and gives an empty path for a name in other bytes (a home folder
// named in Latin-1), so the bytes are taken from the chooser and read as
// every file name is. Both the file and the folder chooser are GTK file
// choosers.
wxString ChosenPath(const wxDialog& dialog, const wxString& toolkitPath)
{
    using GetFilename = char* (*)(void* chooser);
    const auto getFilename = GtkFunction<GetFilename>("gtk_file_chooser_get_filename");
    if (getFilename != nullptr && dialog.GetHandle() != nullptr)
        if (char* bytes = getFilename(dialog.GetHandle()))
        {
            const wxString path = FileNames::FromNative(bytes);
            g_free(bytes);
            return path;
        }
    return toolkitPath;
}

// The toolkit's own launcher hands the address to xdg-open and reports
// success as soon as that script started, even when it then finds no browser
// at all. So the desktop's registered handler is asked for through GIO, which
// says whether it could start one; failing that, the browsers that a desktop
// without registered handlers names ($BROWSER, then Debian's graphical
// alternative) are started directly. Only when none is there is the address
// not opened. Debian's www-browser is left out: it is a text-mode browser
// (w3m with the standard system), which started without a terminal shows
// nothing, so the start would only hide the failure.
bool LaunchRegisteredBrowser(const wxString& url)
{
    return ProgramStart::OpenWithDesktop(std::string(url.utf8_str()));
}

bool LaunchNamedBrowser(const wxString& url, long (*execute)(const wxArrayString&, int))
{
    wxArrayString candidates;
    wxString named;
    if (wxGetEnv("BROWSER", &named))
        for (const wxString& browser : wxSplit(named, ':', '\0'))
            if (!browser.empty())
                candidates.Add(browser);
    candidates.Add("x-www-browser");
    for (const wxString& browser : candidates)
    {
        wxArrayString argv;
        argv.Add(browser);
        argv.Add(url);
        if (execute(argv, wxEXEC_ASYNC) > 0)
            return true;
    }
    return false;
}

class ToolkitDesktopServices : public DesktopServices
{
public:
    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override
    {
        wxFileDialog dialog(request.parent, request.title, request.defaultDir, request.defaultFile,
                            request.wildcard, request.style);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // The folder and the name of the path returned: the folder the
        // chooser shows is another one when a path with a folder was typed.
        result.path = ChosenPath(dialog, dialog.GetPath());
        const wxFileName chosen(result.path);
        result.directory = chosen.GetPath();
        result.filename = chosen.GetFullName();
        return true;
    }

    int ShowMessage(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
    {
        return wxMessageBox(message, caption, style, parent);
    }

    bool AskText(const TextPromptRequest& request, wxString& answer) override
    {
        wxTextEntryDialog dialog(request.parent, request.message, request.caption, request.defaultValue);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        answer = dialog.GetValue();
        return true;
    }

    bool ChooseFolder(const FolderChooserRequest& request, wxString& path) override
    {
        wxDirDialog dialog(request.parent, request.title, request.defaultPath);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = ChosenPath(dialog, dialog.GetPath());
        return true;
    }

    bool ChooseColour(wxWindow* parent, const wxString& title, const wxColour& initial,
                      wxColour& chosen) override
    {
        wxColourData data;
        data.SetChooseFull(true);
        if (initial.IsOk())
            data.SetColour(initial);
        wxColourDialog dialog(parent, &data);
        dialog.SetTitle(title);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        chosen = dialog.GetColourData().GetColour();
        return true;
    }

    bool LaunchDefaultBrowser(const wxString& url) override
    {
        return LaunchRegisteredBrowser(url) || LaunchNamedBrowser(url, &StartProgram);
    }

    long Execute(const wxArrayString& argv, int flags) override { return StartProgram(argv, flags); }

    static long StartProgram(const wxArrayString& argv, int)
    {
        if (argv.empty() || !ProgramFound(argv[0]))
            return 0;
        // Each argument's bytes as a file name's (a content file's path among
        // them), whatever the locale.
        std::vector<std::string> bytes;
        bytes.reserve(argv.size());
        for (const wxString& arg : argv)
            bytes.push_back(FileNames::Native(arg));
        return ProgramStart::Start(bytes);
    }
};

DesktopServices* g_installed = nullptr;
} // namespace

DesktopServices& DesktopServices::Get()
{
    static ToolkitDesktopServices toolkit;
    return g_installed != nullptr ? *g_installed : toolkit;
}

DesktopServices* DesktopServices::Set(DesktopServices* services)
{
    DesktopServices* previous = g_installed;
    g_installed = services;
    return previous;
}

void DesktopServices::ShowPopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos)
{
    ModalWindows::PopupMenu(*window, menu, pos);
}

int DesktopServices::DragAndDrop(wxWindow* window, wxDataObject& data, int flags)
{
    wxDropSource source(data, window);
    return ModalWindows::DoDragDrop(source, flags);
}

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return DesktopServices::Get().ShowMessage(message, caption, style, parent);
}

namespace
{
// At most lines lines of at most lineChars characters each.
wxString ShortenedLines(const wxString& text, size_t lineChars, size_t lines)
{
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    wxString shortened;
    size_t taken = 0;
    size_t start = 0;
    while (start <= text.length())
    {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        if (taken == lines)
        {
            shortened += ellipsis;
            break;
        }
        const size_t length = end - start;
        if (length > lineChars)
        {
            const size_t head = (lineChars - 1) / 2;
            const size_t tail = lineChars - 1 - head;
            shortened += text.substr(start, head) + ellipsis + text.substr(end - tail, tail);
        }
        else
            shortened += text.substr(start, length);
        ++taken;
        if (end == text.length())
            break;
        shortened += '\n';
        start = end + 1;
    }
    return shortened;
}
} // namespace

wxString QuoteInBox(const wxString& text)
{
    // About two lines of a box each, and a few of them.
    return ShortenedLines(text, 120, 4);
}

wxString QuoteInBox(const wxString& message, const std::vector<wxString>& quoted)
{
    wxString shown = message;
    for (const wxString& text : quoted)
    {
        const wxString shortened = QuoteInBox(text);
        if (!text.empty() && shortened != text)
            shown.Replace(text, shortened);
    }
    // The program's sentences take a line of a few hundred characters at
    // most, and its messages a few lines.
    return ShortenedLines(shown, 500, 10);
}
