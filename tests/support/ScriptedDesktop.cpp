#include "ScriptedDesktop.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/filename.h>

ScriptedDesktop::ScriptedDesktop(bool strict) : m_strict(strict)
{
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
    if (m_strict)
        ADD_FAILURE() << "unscripted " << what << ": " << detail.utf8_str();
}

bool ScriptedDesktop::ChooseFile(const FileChooserRequest& request, FileChooserResult& result)
{
    fileRequests.push_back(request);
    if (m_fileAnswers.empty())
    {
        Unscripted("file chooser", request.title);
        return false;
    }
    const wxString path = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    if (path.empty())
        return false;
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
    messages.push_back(
        {message, caption, style, style & icons, style & (wxOK | wxCANCEL | wxYES_NO | wxHELP)});
    if (m_messageAnswers.empty())
    {
        Unscripted("message box", caption + ": " + message);
        return wxCANCEL;
    }
    const int answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

bool ScriptedDesktop::AskText(const TextPromptRequest& request, wxString& answer)
{
    textRequests.push_back(request);
    if (m_textAnswers.empty())
    {
        Unscripted("text prompt", request.caption + ": " + request.message);
        return false;
    }
    const auto scripted = m_textAnswers.front();
    m_textAnswers.pop_front();
    if (scripted.first)
        answer = scripted.second;
    return scripted.first;
}

bool ScriptedDesktop::ChooseFolder(const FolderChooserRequest& request, wxString& path)
{
    folderRequests.push_back(request);
    if (m_folderAnswers.empty())
    {
        Unscripted("folder chooser", request.title);
        return false;
    }
    const wxString answer = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    if (answer.empty())
        return false;
    path = answer;
    return true;
}

bool ScriptedDesktop::ChooseColour(wxWindow* /*parent*/, const wxString& title, const wxColour& /*initial*/,
                                   wxColour& chosen)
{
    colourTitles.push_back(title);
    if (m_colourAnswers.empty())
    {
        Unscripted("colour chooser", title);
        return false;
    }
    const wxColour answer = m_colourAnswers.front();
    m_colourAnswers.pop_front();
    if (!answer.IsOk())
        return false;
    chosen = answer;
    return true;
}

bool ScriptedDesktop::LaunchDefaultBrowser(const wxString& url)
{
    browserUrls.push_back(url);
    if (m_browserAnswers.empty())
    {
        Unscripted("browser launch", url);
        return false;
    }
    const bool started = m_browserAnswers.front();
    m_browserAnswers.pop_front();
    return started;
}

long ScriptedDesktop::Execute(const wxArrayString& argv, int flags)
{
    executed.push_back(argv);
    executeFlags.push_back(flags);
    if (m_executeAnswers.empty())
    {
        Unscripted("program start", argv.empty() ? wxString() : argv[0]);
        return 0;
    }
    const long pid = m_executeAnswers.front();
    m_executeAnswers.pop_front();
    return pid;
}
