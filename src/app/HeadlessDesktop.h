// Unattended runs (scripted start-ups, the program's own tests of the real
// binary): with ZELVANOR_UNATTENDED=1 in the environment every message box is
// written to standard output as "caption: message" and answered with its
// default button instead of waiting for a user; the other choosers cancel,
// and nothing is started. Pop-up menus are the toolkit's own and wait for a
// choice; "Zelvanor: pop-up menu shown" on standard output says when one is on
// the screen. ZELVANOR_KILL_FILE_INTERVAL_MS shortens the kill-file poll, so
// that such a run can be ended within a second.
#pragma once

#include "DesktopServices.h"

class wxTopLevelWindow;

class HeadlessDesktop : public DesktopServices
{
public:
    // Installs one for the process when the environment asks for it.
    static void InstallWhenRequested();
    static bool IsRequested();
    // Once the event loop runs: writes "Zelvanor: main window shown" when
    // unattended and the window is shown (start-up time measurements).
    static void ReportWhenShown(wxTopLevelWindow* frame);
    // The kill-file poll in ms: the environment's value (100 to 60,000) when
    // set, else defaultMs.
    static int KillFileIntervalMs(int defaultMs);

    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override;
    int ShowMessage(const wxString& message, const wxString& caption, long style, wxWindow* parent) override;
    bool AskText(const TextPromptRequest& request, wxString& answer) override;
    bool ChooseFolder(const FolderChooserRequest& request, wxString& path) override;
    bool ChooseColour(wxWindow* parent, const wxString& title, const wxColour& initial,
                      wxColour& chosen) override;
    bool LaunchDefaultBrowser(const wxString& url) override;
    long Execute(const wxArrayString& argv, int flags) override;
    void ShowPopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos) override;
};
