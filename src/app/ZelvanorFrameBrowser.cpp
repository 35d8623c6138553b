// Opening items, the HTML logs and the project's pages in the browser.
#include <memory>

#include <wx/busyinfo.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "BrowserAddress.h"
#include "ConfigManager.h"
#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "LogManager.h"
#include "SecretRedaction.h"
#include "ZelvanorFrame.h"

namespace
{
const char* const kForumsAddress = "https://github.com/zelvanor/zelvanor/discussions";
// The feature and the bug command both lead here; OnHelpLink picks the same address and failure
// text for the two.
const char* const kTrackerAddress = "https://github.com/zelvanor/zelvanor/issues";

// Common way to the browser for items, log files and help pages. False means either that the
// address was refused or that the browser did not start; the caller cannot tell which, and only
// the refusal is logged here. File addresses have to pass the test as well, because ShowLogFile
// opens local logs through this function.
bool Browse(const wxString& address)
{
    if (!IsBrowsableAddress(address))
    {
        // The address is redacted before it goes into the log; keep that when changing the text,
        // since item addresses come through here.
        LogManager::Instance()->AddLog(
            wxString::Format(_("Refused to open '%s': only http, https, ftp and file addresses are opened."),
                             RedactAddress(address)),
            LOG_LEVEL_YELLOW);
        return false;
    }
    return OpenInBrowser(address);
}
} // namespace

void ZelvanorFrame::OnListItemActivated(wxListEvent& event)
{
    wxString guid;
    if (event.GetIndex() == -1 || !GetGuidByRow(event.GetIndex(), guid))
        return;
    // The GUID is taken from the looked-up item, not from the row: if the lookup yields an item
    // with an empty GUID, OpenItem logs that and stops.
    OpenItem(ConfigManager::Instance()->GetItem(guid).guid, wxEmptyString);
}

// Opens one item and, once the browser has started, marks it as seen. An empty address means the
// item's current one is looked up; the recently-opened command passes the stored address instead,
// so it repeats exactly what was opened before.
void ZelvanorFrame::OpenItem(const wxString& guid, const wxString& address)
{
    if (guid.empty() && address.empty())
    {
        LogManager::Instance()->AddLog(_("Unable to launch item with empty GUID in the web-browser."),
                                       LOG_LEVEL_RED);
        return;
    }
    ConfigManager* items = ConfigManager::Instance();
    const wxString open = address.empty() ? items->GetOpenAddress(guid) : address;
    // Remembered before the start, so that a failed start can be tried again
    // with the recently-opened command.
    m_RecentlyOpened[guid] = open;

    if (!Browse(open))
    {
        // Every failure is logged; the box comes once per run, and never
        // while the busy note of the open-all commands covers the screen.
        LogManager::Instance()->AddLog(
            wxString::Format(_("Unable to open '%s' in the web-browser."), RedactAddress(open)));
        if (m_BrowserFailureReported)
            return;
        // Set before the box is shown or postponed, so later failures end at the log line.
        // Example: three items fail during an open-all; the log gets three lines, the first
        // failure sets the pending flag, and OpenAll shows a single box after its loop.
        m_BrowserFailureReported = true;
        if (m_OpeningAll)
            m_BrowserFailurePending = true;
        else
            ShowBrowserFailure();
        return;
    }
    // Reached only after a successful start. An item whose browser failed keeps its updated state
    // and goes on being counted as updated.
    items->ClearState(guid, ITEM_STATE_UPDATED);
    long row = -1;
    // The item may have no row in the list; its state and the counts are brought up to date all
    // the same.
    if (FindRowByGuid(guid, row))
        UpdateRow(row, guid);
    ShowCountsInStatusBar();
}

void ZelvanorFrame::ShowBrowserFailure()
{
    ShowMessageBox(_("Unable to launch item in the web-browser."), _("Zelvanor Error"),
                   wxOK | wxICON_EXCLAMATION, this);
}

void ZelvanorFrame::ShowCountsInStatusBar()
{
    if (m_StatusBar == nullptr)
        return;
    const ConfigManager* items = ConfigManager::Instance();
    // The singular or plural text is chosen by the item count alone: one item with one update
    // gives "1 item, 1 updated, 0 broken." The casts match the %lu fields, as size_t is not
    // unsigned long on every platform.
    m_StatusBar->SetStatusText(
        wxString::Format(wxPLURAL("%lu item, %lu updated, %lu broken.", "%lu items, %lu updated, %lu broken.",
                                  static_cast<unsigned>(items->GetCount())),
                         static_cast<unsigned long>(items->GetCount()),
                         static_cast<unsigned long>(items->GetUpdatedCount()),
                         static_cast<unsigned long>(items->GetBrokenCount())),
        0);
}

// Opens a group of items one after another: mode 0 takes the updated ones, 1 the broken ones, 2
// the recently opened ones and 3 the selected rows. Boxes of its own are held back until the loop
// is over and the busy note is gone. Another mode opens nothing and shows no note.
void ZelvanorFrame::OpenAll(int mode)
{
    // Tells whether anything matched, not whether it opened. A match whose browser fails therefore
    // does not lead to the "nothing found" note.
    bool found = false;
    {
        m_OpeningAll = true;
        m_BrowserFailurePending = false;
        // The disabler and the busy note last until the end of this block. The block has to close
        // before the boxes further down, or they would come up under the note and with the other
        // windows still disabled.
        wxWindowDisabler disabler(this);
        wxBusyInfo busy(
            wxBusyInfoFlags().Parent(this).Text(_("Opening webpages in browser.\nPlease wait...")));
        ConfigManager* items = ConfigManager::Instance();
        if (mode == 0 || mode == 1)
        {
            const uint32_t mask = mode == 0 ? ITEM_STATE_UPDATED : ITEM_STATE_BROKEN;
            // Opening an item changes only its state, never the list, so
            // the walk by index stays on the same items.
            for (size_t i = 0; i < items->GetCount() && !IsSessionEnding(); ++i)
            {
                // The state is tested at the moment of the visit. OpenItem clears the updated bit
                // of the item just opened, which does not affect those still ahead.
                if (!items->HasStateAt(i, mask))
                    continue;
                found = true;
                OpenItem(items->GetItemAt(i).guid, wxEmptyString);
            }
        }
        else if (mode == 2)
        {
            found = !m_RecentlyOpened.empty();
            // A copy: opening an entry writes it again.
            const std::map<wxString, wxString> recent = m_RecentlyOpened;
            for (const auto& entry : recent)
            {
                if (IsSessionEnding())
                    break;
                OpenItem(entry.first, entry.second);
            }
        }
        else if (mode == 3 && m_ListCtrl != nullptr)
        {
            // Starting at -1 lets row 0 be found too; passing the last row continues behind it.
            // With rows 2 and 5 selected the calls return 2, 5 and then -1, which ends the loop.
            for (long row = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
                 row != -1 && !IsSessionEnding();
                 row = m_ListCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            {
                wxString guid;
                if (!GetGuidByRow(row, guid))
                    continue;
                found = true;
                OpenItem(guid, wxEmptyString);
            }
        }
        m_OpeningAll = false;
    }
    // When the session ends the loops stop early, so neither the failure box nor a "nothing found"
    // note may hold up the shutdown.
    if (IsSessionEnding())
        return;
    if (m_BrowserFailurePending)
    {
        m_BrowserFailurePending = false;
        ShowBrowserFailure();
    }

    const auto note = [this](const wxString& text)
    { ShowMessageBox(text, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this); };
    // The tray shows what is still updated: items whose browser did not
    // start keep their state.
    const auto updatedCount = [] { return static_cast<long>(ConfigManager::Instance()->GetUpdatedCount()); };
    switch (mode)
    {
    case 0:
        if (!found)
            note(_("No updated items found to open (all items are up-to-date)."));
        UpdateTaskBarIcon(updatedCount());
        break;
    case 1:
        if (!found)
            note(_("No broken items found to open (all items are OK)."));
        break;
    case 2:
        if (!found)
            note(_("No recently opened items available to open."));
        break;
    case 3:
        // Also reached when there is no list control, since nothing can have been found then.
        if (!found)
            note(_("No items selected to open."));
        else
            UpdateTaskBarIcon(updatedCount());
        break;
    default:
        break;
    }
}

void ZelvanorFrame::OnOpenAllUpdated(wxCommandEvent&)
{
    OpenAll(0);
}

void ZelvanorFrame::OnOpenAllBroken(wxCommandEvent&)
{
    OpenAll(1);
}

void ZelvanorFrame::OnOpenAllRecent(wxCommandEvent&)
{
    OpenAll(2);
}

void ZelvanorFrame::OnOpenAllSelected(wxCommandEvent&)
{
    OpenAll(3);
}

// Opens one HTML log, or explains why not. The state log option, the log's own option and an
// existing file are all required; if one is lacking, the box shows the unavailable text. The
// noBrowser text is a format with one %s, which receives the path.
void ZelvanorFrame::ShowLogFile(bool enabled, const wxString& path, const wxString& unavailable,
                                const wxString& noBrowser)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    wxString refusal = unavailable;
    if (settings->GetLogStateDBEnabled() && enabled && wxFileName::FileExists(path))
    {
        if (Browse(FileAddressOf(path)))
            return;
        // The file is there and the option on: the browser is what failed.
        refusal = wxString::Format(noBrowser, path);
        LogManager::Instance()->AddLog(refusal);
    }
    ShowMessageBox(refusal, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
}

void ZelvanorFrame::OnShowHtmlContentLog(wxCommandEvent&)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    ShowLogFile(
        settings->GetHTMLContentLogEnabled(), settings->GetHTMLContentLogPath(),
        _("Could not open the HTML content log file.\nEither the option is not enabled or the file is "
          "not accessible."),
        _("Could not open the HTML content log file '%s': the web-browser could not be started."));
}

void ZelvanorFrame::OnShowHtmlPingLog(wxCommandEvent&)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    ShowLogFile(settings->GetHTMLPingLogEnabled(), settings->GetHTMLPingLogPath(),
                _("Could not open the HTML ping log file.\nEither the option is not enabled or the file is "
                  "not accessible."),
                _("Could not open the HTML ping log file '%s': the web-browser could not be started."));
}

// Serves several menu commands and tells them apart by event id; an id it does not know is
// ignored. It calls Browse directly, so a failure here leaves the recently opened items and the
// once-per-run box of OpenItem untouched.
void ZelvanorFrame::OnHelpLink(wxCommandEvent& event)
{
    wxString address, failure;
    if (event.GetId() == idMenuForums)
    {
        address = kForumsAddress;
        failure = _("Unable to launch Zelvanor forums in the web-browser.");
    }
    else if (event.GetId() == idMenuRequestFeature || event.GetId() == idMenuReportBug)
    {
        address = kTrackerAddress;
        failure = _("Unable to launch Zelvanor feature/bug tracker in the web-browser.");
    }
    else
        return;
    if (!Browse(address))
        ShowMessageBox(failure, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
}
