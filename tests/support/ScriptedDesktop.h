// A scripted stand-in for the desktop: file choosers, message boxes, the
// browser and the program launcher answer from a script and record every
// call. While one lives it is installed (DesktopServices::Set); the previous
// one returns when it goes. A call that the script does not answer fails the
// test (when strict) and is answered with cancel / failure, so no test can
// hang on a modal window or start a real program.
#pragma once

#include <deque>
#include <vector>

#include <wx/arrstr.h>

#include "DesktopServices.h"

class ScriptedDesktop : public DesktopServices
{
public:
    explicit ScriptedDesktop(bool strict = true);
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // Script: answers are used in order, one per call.
    void ChooseFileAnswer(const wxString& path); // OK with this path
    void CancelFileChooser();
    void MessageAnswer(int answer); // wxOK, wxYES, wxNO, wxCANCEL
    void BrowserAnswer(bool started);
    void ExecuteAnswer(long pid);

    struct Message
    {
        wxString message, caption;
        long style = 0;
    };

    std::vector<FileChooserRequest> fileRequests;
    std::vector<Message> messages;
    std::vector<wxString> browserUrls;
    std::vector<wxArrayString> executed;
    std::vector<int> executeFlags;

    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override;
    int ShowMessage(const wxString& message, const wxString& caption, long style, wxWindow* parent) override;
    bool LaunchDefaultBrowser(const wxString& url) override;
    long Execute(const wxArrayString& argv, int flags) override;

private:
    void Unscripted(const char* what, const wxString& detail);

    bool m_strict;
    DesktopServices* m_previous = nullptr;
    std::deque<wxString> m_fileAnswers; // empty text: cancel
    std::deque<int> m_messageAnswers;
    std::deque<bool> m_browserAnswers;
    std::deque<long> m_executeAnswers;
};
