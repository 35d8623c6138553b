// Everything that waits for the user or starts another program goes through
// this seam: message boxes, text prompts, file, folder and colour choosers,
// the default browser and the launcher of external programs. The program
// uses the toolkit's dialogs and launchers; tests install a scripted
// replacement, so none can hang on a modal window or start a real program.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxColour;
class wxDataObject;
class wxMenu;
class wxPoint;
class wxWindow;

struct FileChooserRequest
{
    wxWindow* parent = nullptr;
    wxString title;
    wxString defaultDir;
    wxString defaultFile;
    wxString wildcard;
    long style = 0; // wxFD_OPEN, wxFD_SAVE, wxFD_FILE_MUST_EXIST, ...
};

struct FileChooserResult
{
    wxString path;      // the full path chosen
    wxString directory; // its folder
    wxString filename;  // its name without folder
};

struct TextPromptRequest
{
    wxWindow* parent = nullptr;
    wxString message;
    wxString caption;
    wxString defaultValue;
};

struct FolderChooserRequest
{
    wxWindow* parent = nullptr;
    wxString title;
    wxString defaultPath;
};

class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // A modal file chooser; true when the user confirmed with OK.
    virtual bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) = 0;
    // A modal message box; returns wxOK, wxYES, wxNO or wxCANCEL.
    virtual int ShowMessage(const wxString& message, const wxString& caption, long style,
                            wxWindow* parent) = 0;
    // A modal text prompt; true with the entered text when the user confirmed.
    virtual bool AskText(const TextPromptRequest& request, wxString& answer) = 0;
    // A modal folder chooser; true with the chosen folder on OK.
    virtual bool ChooseFolder(const FolderChooserRequest& request, wxString& path) = 0;
    // A modal colour chooser starting at initial; true with the colour on OK.
    virtual bool ChooseColour(wxWindow* parent, const wxString& title, const wxColour& initial,
                              wxColour& chosen) = 0;
    virtual bool LaunchDefaultBrowser(const wxString& url) = 0;
    // Starts a program from an argument vector (no shell) without waiting
    // for it, as a shell would start it (ProgramStart); returns its process
    // id, and 0 without starting anything when the program is not an
    // executable file (a name without a slash is looked for along PATH).
    // flags: wxEXEC_ASYNC and wxEXEC_HIDE_CONSOLE as the callers give them
    // (no console shows here anyway).
    virtual long Execute(const wxArrayString& argv, int flags) = 0;
    // A modal pop-up menu on the window at pos (window coordinates); the
    // chosen command reaches the window as wxEVT_MENU. An orderly end of the
    // program dismisses it (ModalWindows).
    virtual void ShowPopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos);
    // Drags the data from the window until it is dropped or given up (the
    // toolkit's modal drag loop); returns the wxDragResult. flags: wxDrag_*.
    // An orderly end of the program gives the drag up (ModalWindows).
    virtual int DragAndDrop(wxWindow* window, wxDataObject& data, int flags);

    // GUI thread. The installed services, or the toolkit's.
    static DesktopServices& Get();
    // Not owned; null restores the toolkit's. Returns the previous one (null
    // for the toolkit's).
    static DesktopServices* Set(DesktopServices* services);
};

// Message box through the seam.
int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);
// A text of unbounded length from outside that a message box quotes (an
// expression, an address, a description, a search text, a page's message):
// a box grows with its text, and with a long one its buttons end up beyond
// the screen. The first few lines are kept, and a long line keeps its start
// and its end (where a message says what went wrong); what is left out shows
// as an ellipsis. Only the quoted text goes through it: the program's own
// sentences and the paths it names are shown whole.
wxString QuoteInBox(const wxString& text);
// A whole message of the program's that quotes outside texts it was given
// (an item's tag, an expression): each of them is shortened where it stands
// as QuoteInBox shortens it, the rest is shown whole. What the caller cannot
// name (a library's reason that quotes a page) is bounded far beyond any
// sentence of the program's: such a line keeps its start and end, and lines
// beyond a box's height end in an ellipsis.
wxString QuoteInBox(const wxString& message, const std::vector<wxString>& quoted);
