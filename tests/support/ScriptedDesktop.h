// The prompt seam for tests: message boxes, text prompts, file, folder and
// colour choosers, the browser and the program launcher answer from a script
// and record every call (title, text, icon and buttons of each message). While
// one lives it is installed (DesktopServices::Set); the previous one returns
// when it goes. A call that the script does not answer fails the test at once
// (when strict) and is answered with cancel / failure, so no test can hang on
// a modal window or start a real program.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "DesktopServices.h"

class ScriptedDesktop : public DesktopServices
{
public:
    explicit ScriptedDesktop(bool strict = true);
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // Script: answers are used in order, one per call of their kind.
    void ChooseFileAnswer(const wxString& path); // OK with this path
    void CancelFileChooser();
    void MessageAnswer(int answer); // wxOK, wxYES, wxNO, wxCANCEL
    void TextAnswer(const wxString& text);
    void CancelTextPrompt();
    void ChooseFolderAnswer(const wxString& path);
    void CancelFolderChooser();
    void ChooseColourAnswer(const wxColour& colour);
    void CancelColourChooser();
    void BrowserAnswer(bool started);
    void ExecuteAnswer(long pid);
    // The item of the next pop-up menu to choose, by its label, or by
    // "Submenu/Item" inside a submenu; an empty text closes the menu.
    void MenuAnswer(const wxString& labelPath);
    // The next drag is dropped on the target window (its drop target gets the
    // dragged text) at the point in its client coordinates, as a copy when
    // the user holds the copy modifier; a null target gives the drag up.
    void DropAnswer(wxWindow* target, const wxPoint& point, bool copy = false);
    // From now on programs are started with the toolkit's launcher, as the
    // program starts them (still recorded); no answers are used.
    void StartProgramsForReal() { m_startForReal = true; }
    // From now on file, folder and colour choosers are the toolkit's own, as
    // the program shows them (still recorded; the test drives them with a
    // ModalDialogDriver); no answers are used. Message boxes and text
    // prompts stay scripted, so a box the test did not expect still fails it
    // at once, named, and never waits on the screen.
    void ChooseWithTheToolkit() { m_toolkitChoosers = true; }
    // When set, the browser is asked through it instead of the script (the
    // program's own launcher on a desktop the test prepared, say); still
    // recorded.
    std::function<bool(const wxString& url)> browser;

    struct Message
    {
        wxString message, caption;
        long style = 0;
        long icon = 0;    // the wxICON_* bit of the style, 0 for none
        long buttons = 0; // its wxOK, wxCANCEL, wxYES_NO and wxHELP bits
    };

    // Called as each message box would appear, so that a test can look at
    // the screen the user would see beside it.
    std::function<void(const Message&)> onMessage;

    std::vector<FileChooserRequest> fileRequests;
    std::vector<Message> messages;
    std::vector<TextPromptRequest> textRequests;
    std::vector<FolderChooserRequest> folderRequests;
    std::vector<wxString> colourTitles;
    std::vector<wxString> browserUrls;
    std::vector<wxArrayString> executed;
    std::vector<int> executeFlags;
    // Per pop-up menu its items' label paths in menu order (no separators).
    std::vector<wxArrayString> menus;
    // Where each pop-up menu was shown, in its window's coordinates.
    std::vector<wxPoint> menuPositions;
    // The text of every drag.
    std::vector<wxString> dragged;

    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override;
    int ShowMessage(const wxString& message, const wxString& caption, long style, wxWindow* parent) override;
    bool AskText(const TextPromptRequest& request, wxString& answer) override;
    bool ChooseFolder(const FolderChooserRequest& request, wxString& path) override;
    bool ChooseColour(wxWindow* parent, const wxString& title, const wxColour& initial,
                      wxColour& chosen) override;
    bool LaunchDefaultBrowser(const wxString& url) override;
    long Execute(const wxArrayString& argv, int flags) override;
    void ShowPopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos) override;
    int DragAndDrop(wxWindow* window, wxDataObject& data, int flags) override;

private:
    void Unscripted(const char* what, const wxString& detail);
    // The next scripted answer of a kind; false (and a failure when strict)
    // when none is left.
    template <class T>
    bool NextAnswer(std::deque<T>& answers, const char* what, const wxString& detail, T& answer)
    {
        if (answers.empty())
        {
            Unscripted(what, detail);
            return false;
        }
        answer = answers.front();
        answers.pop_front();
        return true;
    }

    // The toolkit's own services, which the program uses.
    static DesktopServices& Toolkit();

    bool m_strict;
    bool m_startForReal = false;
    bool m_toolkitChoosers = false;
    DesktopServices* m_previous = nullptr;
    std::deque<wxString> m_fileAnswers; // empty text: cancel
    std::deque<int> m_messageAnswers;
    std::deque<std::pair<bool, wxString>> m_textAnswers; // false: cancel
    std::deque<wxString> m_folderAnswers;                // empty text: cancel
    std::deque<wxColour> m_colourAnswers;                // invalid colour: cancel
    std::deque<bool> m_browserAnswers;
    std::deque<long> m_executeAnswers;
    std::deque<wxString> m_menuAnswers; // empty text: close
    struct Drop
    {
        wxWindow* target = nullptr; // null: give up
        wxPoint point;
        bool copy = false;
    };
    std::deque<Drop> m_dropAnswers;
};
