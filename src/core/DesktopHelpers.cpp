/*
 * Ties the settings, the log, the toolkit and the system's interface list together in free
 * functions that keep no state but one GTK function pointer, looked up once. Both browser
 * functions end in DesktopServices; OpenInBrowser reports failure only through its result, while
 * OpenLinkInBrowser also logs it. RecreateTextCtrl takes its style from TextCtrlStyleForWrapMode,
 * so a view first made with that function and a rebuilt one agree.
 */
#include "DesktopHelpers.h"

#include <net/if.h>

#include <wx/cmdline.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"
#include "GtkFunction.h"
#include "LogManager.h"
#include "SecretRedaction.h"

bool OpenInBrowser(const wxString& address)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    if (settings->GetDefaultBrowser())
        return DesktopServices::Get().LaunchDefaultBrowser(address);

    wxString command;
    if (!settings->FindToolCommand(settings->GetBrowser(), command))
        return false;
    // The tool's command line is split into its arguments; the address is one
    // further argument that no shell ever sees.
    wxArrayString argv = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
    // A command of nothing but blanks splits into no arguments; without this check the address
    // would become argv[0], the program to start.
    if (argv.empty())
        return false;
    argv.Add(address);
    int flags = wxEXEC_ASYNC;
    if (settings->GetToolsHideConsole())
        flags |= wxEXEC_HIDE_CONSOLE;
    return DesktopServices::Get().Execute(argv, flags) > 0;
}

bool OpenLinkInBrowser(const wxString& address)
{
    if (DesktopServices::Get().LaunchDefaultBrowser(address))
        return true;
    LogManager::Instance()->AddLog(
        wxString::Format(_("Unable to open '%s' in the web-browser."), RedactAddress(address)),
        LOG_LEVEL_YELLOW);
    return false;
}

void SetStayOnTop(wxTopLevelWindow* window, bool on)
{
    if (window == nullptr || !window->IsShown())
        return;
    const long style = window->GetWindowStyleFlag();
    const bool onTop = (style & wxSTAY_ON_TOP) != 0;
    const wxString state = on ? _("Yes") : _("No");
    // "%p" already writes the "0x" on this platform.
    if (onTop != on)
    {
        LogManager::Instance()->AddLog(
            wxString::Format(_("Configuring window (address %p) to stay on top: %s."),
                             static_cast<void*>(window), state),
            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_FILE_WIN_OPS);
        // Only the one bit changes; the window's other style flags are carried over.
        window->SetWindowStyleFlag(on ? (style | wxSTAY_ON_TOP) : (style & ~wxSTAY_ON_TOP));
        window->Update();
    }
    else
    {
        LogManager::Instance()->AddLog(
            wxString::Format(_("Window (address %p) is configured to stay on top: %s."),
                             static_cast<void*>(window), state),
            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_FILE_WIN_OPS);
    }
}

void SetOwnerWindow(wxTopLevelWindow* window, wxTopLevelWindow* owner)
{
    // The toolkit names a top-level window's owner only when it is made.
    static const auto setTransientFor = GtkFunction<void (*)(void*, void*)>("gtk_window_set_transient_for");
    if (window == nullptr || window->GetHandle() == nullptr || setTransientFor == nullptr)
        return;
    // An owner whose handle is still null is passed on as null, which GTK takes as no owner, so
    // the owner must be created before this call.
    setTransientFor(window->GetHandle(), owner != nullptr ? owner->GetHandle() : nullptr);
}

bool GetNetworkInterfaces(wxArrayString& interfaces)
{
    interfaces.Clear();
    struct if_nameindex* list = if_nameindex();
    if (list == nullptr)
    {
        LogManager::Instance()->AddLog(_("Error obtaining network interfaces using if_nameindex."),
                                       LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        return false;
    }
    // The system's array carries no count: it ends with an entry whose index is 0 and whose name
    // is null.
    for (struct if_nameindex* entry = list; entry->if_index != 0 || entry->if_name != nullptr; ++entry)
    {
        // Grows the list until the index fits, so the order of the entries does not matter:
        // interfaces 1 and 3 alone give four elements, with 0 and 2 empty.
        while (interfaces.size() <= entry->if_index)
            interfaces.Add(wxEmptyString);
        interfaces[entry->if_index] =
            entry->if_name != nullptr ? wxString(entry->if_name, wxConvLibc) : wxString();
    }
    if_freenameindex(list);
    return true;
}

long TextCtrlStyleForWrapMode(int wrapMode)
{
    long style = wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH | wxTE_NOHIDESEL;
    switch (wrapMode)
    {
    case 1:
        return style | wxTE_CHARWRAP;
    case 2:
        return style | wxTE_WORDWRAP;
    case 3:
        return style | wxTE_BESTWRAP;
    default:
        return style | wxTE_DONTWRAP;
    }
}

// Text, position, size, minimum size and tooltip are carried over; font, colours, selection and
// scroll position are not, so a caller that needs them sets them again.
void RecreateTextCtrl(wxWindow* parent, wxSizer* sizer, wxTextCtrl*& ctrl, wxWindowID id,
                      const wxString& name, int wrapMode)
{
    if (parent == nullptr || sizer == nullptr || ctrl == nullptr)
        return;
    wxTextCtrl* old = ctrl;
    const wxString value = old->GetValue();
    const wxPoint pos = old->GetPosition();
    const wxSize size = old->GetSize();
    const wxSize minSize = old->GetMinSize();
    const wxString tip = old->GetToolTipText();

    auto* fresh = new wxTextCtrl(parent, id, value, pos, size, TextCtrlStyleForWrapMode(wrapMode),
                                 wxDefaultValidator, name);
    fresh->SetMinSize(minSize);
    if (!tip.empty())
        fresh->SetToolTip(tip);

    // Replace comes before Destroy, because a destroyed window leaves its sizer and its place
    // could no longer be found. Only this sizer's own items are searched, not nested sizers. Other
    // pointers to the old control dangle afterwards.
    if (sizer->Replace(old, fresh, false) && old->Destroy())
        ctrl = fresh;
}
