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
    messages.push_back({message, caption, style});
    if (m_messageAnswers.empty())
    {
        Unscripted("message box", caption + ": " + message);
        return wxCANCEL;
    }
    const int answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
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
