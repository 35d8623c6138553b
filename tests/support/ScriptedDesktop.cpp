/*
 * Stands in for the desktop's prompts and launchers while a test runs. The test first queues
 * answers, one queue per kind of prompt; when the program then asks, the call is recorded, the
 * front answer of its queue is taken and translated into what a real prompt would return. Some
 * kinds can be switched to the toolkit or a callback instead, which leaves their queues untouched.
 * Pop-up menus and drags go further: their answer is carried out on the window, by a menu event or
 * a drop.
 */
#include "ScriptedDesktop.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/window.h>

ScriptedDesktop::ScriptedDesktop(bool strict) : m_strict(strict)
{
    // The displaced services are kept for the destructor to put back, so instances that overlap
    // must end in reverse order of their creation.
    m_previous = DesktopServices::Set(this);
}

ScriptedDesktop::~ScriptedDesktop()
{
    DesktopServices::Set(m_previous);
}

void ScriptedDesktop::ChooseFileAnswer(const wxString& path)
{
    m_fileAnswers.push_back(path);
}

void ScriptedDesktop::CancelFileChooser()
{
    m_fileAnswers.push_back(wxString());
}

void ScriptedDesktop::MessageAnswer(int answer)
{
    m_messageAnswers.push_back(answer);
}

void ScriptedDesktop::TextAnswer(const wxString& text)
{
    // The flag tells a confirmed empty text from a cancelled prompt, which an empty string alone
    // could not.
    m_textAnswers.emplace_back(true, text);
}

void ScriptedDesktop::CancelTextPrompt()
{
    m_textAnswers.emplace_back(false, wxString());
}

void ScriptedDesktop::ChooseFolderAnswer(const wxString& path)
{
    m_folderAnswers.push_back(path);
}

void ScriptedDesktop::CancelFolderChooser()
{
    m_folderAnswers.push_back(wxString());
}

void ScriptedDesktop::ChooseColourAnswer(const wxColour& colour)
{
    m_colourAnswers.push_back(colour);
}

void ScriptedDesktop::CancelColourChooser()
{
    // A default-constructed colour is not IsOk(), which ChooseColour reads as cancel.
    m_colourAnswers.push_back(wxColour());
}

void ScriptedDesktop::BrowserAnswer(bool started)
{
    m_browserAnswers.push_back(started);
}

void ScriptedDesktop::ExecuteAnswer(long pid)
{
    m_executeAnswers.push_back(pid);
}

void ScriptedDesktop::Unscripted(const char* what, const wxString& detail)
{
    // ADD_FAILURE does not leave the function, so the caller still returns its cancel or failure
    // value and the program under test carries on.
    if (m_strict)
        ADD_FAILURE() << "unscripted " << what << ": " << detail.utf8_str();
}

DesktopServices& ScriptedDesktop::Toolkit()
{
    // What the seam gives with nothing installed; this one stays installed
    // while the toolkit's chooser is open, so a box still meets the script.
    DesktopServices* installed = DesktopServices::Set(nullptr);
    // Get has to run between the two Set calls: with this object still installed it would return
    // this object, and a forwarded call would come back here without end.
    DesktopServices& toolkit = DesktopServices::Get();
    DesktopServices::Set(installed);
    return toolkit;
}

bool ScriptedDesktop::ChooseFile(const FileChooserRequest& request, FileChooserResult& result)
{
    fileRequests.push_back(request);
    if (m_toolkitChoosers)
        return Toolkit().ChooseFile(request, result);
    wxString path;
    // An empty path is a scripted cancel: it is used up like another answer, but result stays as
    // the caller passed it.
    if (!NextAnswer(m_fileAnswers, "file chooser", request.title, path) || path.empty())
        return false;
    // The path is split as a chooser reports it: "/tmp/a.txt" gives the directory "/tmp" and the
    // filename "a.txt".
    const wxFileName name(path);
    result.path = path;
    result.directory = name.GetPath();
    result.filename = name.GetFullName();
    return true;
}

int ScriptedDesktop::ShowMessage(const wxString& message, const wxString& caption, long style,
                                 wxWindow* /*parent*/)
{
    const long icons = wxICON_EXCLAMATION | wxICON_HAND | wxICON_QUESTION | wxICON_INFORMATION | wxICON_NONE |
                       wxICON_AUTH_NEEDED;
    // The style is kept whole and also split by the masks: wxYES_NO | wxICON_QUESTION gives the
    // icon wxICON_QUESTION and the buttons wxYES_NO.
    messages.push_back(
        {message, caption, style, style & icons, style & (wxOK | wxCANCEL | wxYES_NO | wxHELP)});
    // Runs before the answer is taken, so the callback can look at the message and still queue the
    // answer for it with MessageAnswer.
    if (onMessage)
        onMessage(messages.back());
    // NextAnswer leaves this value alone when the queue is empty, so an unscripted box counts as
    // cancelled.
    int answer = wxCANCEL;
    NextAnswer(m_messageAnswers, "message box", caption + ": " + message, answer);
    return answer;
}

bool ScriptedDesktop::AskText(const TextPromptRequest& request, wxString& answer)
{
    textRequests.push_back(request);
    std::pair<bool, wxString> scripted(false, wxString());
    if (!NextAnswer(m_textAnswers, "text prompt", request.caption + ": " + request.message, scripted) ||
        !scripted.first)
        return false;
    answer = scripted.second;
    return true;
}

bool ScriptedDesktop::ChooseFolder(const FolderChooserRequest& request, wxString& path)
{
    folderRequests.push_back(request);
    if (m_toolkitChoosers)
        return Toolkit().ChooseFolder(request, path);
    wxString answer;
    if (!NextAnswer(m_folderAnswers, "folder chooser", request.title, answer) || answer.empty())
        return false;
    path = answer;
    return true;
}

bool ScriptedDesktop::ChooseColour(wxWindow* parent, const wxString& title, const wxColour& initial,
                                   wxColour& chosen)
{
    colourTitles.push_back(title);
    if (m_toolkitChoosers)
        return Toolkit().ChooseColour(parent, title, initial, chosen);
    wxColour answer;
    if (!NextAnswer(m_colourAnswers, "colour chooser", title, answer) || !answer.IsOk())
        return false;
    chosen = answer;
    return true;
}

bool ScriptedDesktop::LaunchDefaultBrowser(const wxString& url)
{
    browserUrls.push_back(url);
    if (browser)
        return browser(url);
    bool started = false;
    NextAnswer(m_browserAnswers, "browser launch", url, started);
    return started;
}

long ScriptedDesktop::Execute(const wxArrayString& argv, int flags)
{
    executed.push_back(argv);
    executeFlags.push_back(flags);
    if (m_startForReal)
        return Toolkit().Execute(argv, flags);
    // Stays 0, the failure result, when no answer is left.
    long pid = 0;
    NextAnswer(m_executeAnswers, "program start", argv.empty() ? wxString() : argv[0], pid);
    return pid;
}

void ScriptedDesktop::MenuAnswer(const wxString& labelPath)
{
    m_menuAnswers.push_back(labelPath);
}

namespace
{
// enabled: whether a user can choose the item (it and every submenu above).
void CollectMenu(const wxMenu& menu, const wxString& prefix, bool menuEnabled, wxArrayString& paths,
                 std::vector<int>& ids, std::vector<bool>& enabled)
{
    // Walks depth first and fills the three lists in step, so one index finds an item's path, id
    // and state. A submenu's own entry comes before its items, and a disabled submenu disables
    // what is below it: with "View" disabled, "View/Zoom" is listed as disabled even if Zoom
    // itself is enabled.
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        // The label text comes without mnemonic and accelerator, so "&Open\tCtrl+O" is scripted as
        // "Open".
        const wxString path = prefix + item->GetItemLabelText();
        const bool on = menuEnabled && item->IsEnabled();
        paths.Add(path);
        ids.push_back(item->GetId());
        enabled.push_back(on);
        if (item->IsSubMenu())
            CollectMenu(*item->GetSubMenu(), path + "/", on, paths, ids, enabled);
    }
}
} // namespace

void ScriptedDesktop::ShowPopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos)
{
    wxArrayString paths;
    std::vector<int> ids;
    std::vector<bool> enabled;
    CollectMenu(menu, wxString(), true, paths, ids, enabled);
    menus.push_back(paths);
    menuPositions.push_back(pos);
    wxString chosen;
    if (!NextAnswer(m_menuAnswers, "pop-up menu", wxJoin(paths, ','), chosen) || chosen.empty())
        return;
    // The match is exact, including case, and the first of several equal paths wins.
    const int at = paths.Index(chosen);
    if (at == wxNOT_FOUND)
    {
        ADD_FAILURE() << "the pop-up menu has no item " << chosen.utf8_str();
        return;
    }
    if (!enabled[static_cast<size_t>(at)])
    {
        ADD_FAILURE() << "the pop-up menu's item " << chosen.utf8_str() << " is disabled";
        return;
    }
    // The choice reaches the program as a menu event sent to the window's handler. ProcessEvent is
    // synchronous, so the command has run by the time this call returns.
    wxCommandEvent event(wxEVT_MENU, ids[static_cast<size_t>(at)]);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

void ScriptedDesktop::DropAnswer(wxWindow* target, const wxPoint& point, bool copy)
{
    m_dropAnswers.push_back(Drop{target, point, copy});
}

int ScriptedDesktop::DragAndDrop(wxWindow*, wxDataObject& data, int flags)
{
    const auto* text = dynamic_cast<const wxTextDataObject*>(&data);
    // Data other than plain text is recorded as an empty string, which keeps one entry per drag; a
    // drop of it ends in wxDragNone below.
    dragged.push_back(text ? text->GetText() : wxString());
    Drop drop;
    if (!NextAnswer(m_dropAnswers, "drag and drop", dragged.back(), drop) || !drop.target)
        return wxDragCancel;
    // What the toolkit does on a drop: the target may refuse the point, then
    // takes the text; the drag ends with the action the user chose.
    auto* target = dynamic_cast<wxTextDropTarget*>(drop.target->GetDropTarget());
    const wxPoint& at = drop.point;
    if (!target || !text || !target->OnDrop(at.x, at.y))
        return wxDragNone;
    // A move needs both the caller's permission and no copy modifier: wxDrag_DefaultMove contains
    // the wxDrag_AllowMove bit and so can move, while wxDrag_CopyOnly always ends as a copy.
    const bool move = !drop.copy && (flags & wxDrag_AllowMove) != 0;
    return target->OnDropText(at.x, at.y, text->GetText()) ? (move ? wxDragMove : wxDragCopy) : wxDragNone;
}
