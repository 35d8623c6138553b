/*
 * Answers on behalf of an absent user: once installed, a dialog request returns at once with a
 * fixed result, and what a script has to follow goes out as single lines of text.
 * InstallWhenRequested has to run before the first dialog is asked for. The reports on the main
 * window and on menus come later, out of the event loop.
 */
#include "HeadlessDesktop.h"

#include <cstdio>

#include <wx/defs.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace
{
void WriteLine(const wxString& text)
{
    std::fputs(text.utf8_str(), stdout);
    std::fputs("\n", stdout);
    // Standard output to a pipe or file is buffered in blocks; without the flush a waiting script
    // would see the line late.
    std::fflush(stdout);
}

void ReportMenuShown(wxMenuEvent& event)
{
    // Submenus open under the menu; only the menu itself is reported.
    if (event.GetMenu() != nullptr && event.GetMenu()->GetParent() == nullptr)
        WriteLine("Zelvanor: pop-up menu shown");
    // Lets the toolkit's other handlers of the event run too.
    event.Skip();
}
} // namespace

bool HeadlessDesktop::IsRequested()
{
    wxString value;
    return wxGetEnv("ZELVANOR_UNATTENDED", &value) && value == "1";
}

void HeadlessDesktop::InstallWhenRequested()
{
    // Static, because the address given to Set must outlive this call.
    static HeadlessDesktop desktop;
    if (IsRequested())
        DesktopServices::Set(&desktop);
}

void HeadlessDesktop::ReportWhenShown(wxTopLevelWindow* frame)
{
    if (!IsRequested() || frame == nullptr)
        return;
    // Turns null when the window is destroyed before the queued call runs.
    wxWeakRef<wxTopLevelWindow> window(frame);
    frame->CallAfter(
        [window]()
        {
            if (window && window->IsShown())
                WriteLine("Zelvanor: main window shown");
        });
}

int HeadlessDesktop::KillFileIntervalMs(int defaultMs)
{
    wxString value;
    long ms = 0;
    // Values out of range are not clamped: "50" and "500ms" both give defaultMs.
    if (wxGetEnv("ZELVANOR_KILL_FILE_INTERVAL_MS", &value) && value.ToLong(&ms) && ms >= 100 && ms <= 60000)
        return static_cast<int>(ms);
    return defaultMs;
}

bool HeadlessDesktop::ChooseFile(const FileChooserRequest&, FileChooserResult&)
{
    return false;
}

int HeadlessDesktop::ShowMessage(const wxString& message, const wxString& caption, long style, wxWindow*)
{
    WriteLine(caption + ": " + message);
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES; // Yes is the toolkit's default button
    return wxOK;
}

bool HeadlessDesktop::AskText(const TextPromptRequest&, wxString&)
{
    return false;
}

bool HeadlessDesktop::ChooseFolder(const FolderChooserRequest&, wxString&)
{
    return false;
}

bool HeadlessDesktop::ChooseColour(wxWindow*, const wxString&, const wxColour&, wxColour&)
{
    return false;
}

bool HeadlessDesktop::LaunchDefaultBrowser(const wxString&)
{
    return false;
}

long HeadlessDesktop::Execute(const wxArrayString&, int)
{
    return 0;
}

void HeadlessDesktop::ShowPopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos)
{
    // Bound for this one showing only; a menu shown again would otherwise be reported twice.
    menu.Bind(wxEVT_MENU_OPEN, &ReportMenuShown);
    DesktopServices::ShowPopupMenu(window, menu, pos);
    menu.Unbind(wxEVT_MENU_OPEN, &ReportMenuShown);
}
