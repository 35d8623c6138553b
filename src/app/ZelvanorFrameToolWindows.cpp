// The tool windows and item dialogs: search, information, report, content
// window, RegEx testbed, compare command and the log window. The search and
// the information dialog live for one command; the report, the content
// window and the testbed are built on first use and kept until shut-down.
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/listctrl.h>

#include "AccelKey.h"
#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "InfoDlg.h"
#include "ItemContentDlg.h"
#include "ItemContentFiles.h"
#include "ItemInfoTexts.h"
#include "ItemSearch.h"
#include "ItemsReportDlg.h"
#include "LogManager.h"
#include "MenuAccelManager.h"
#include "RegExTestbedDlg.h"
#include "SearchItemDlg.h"
#include "UpdateActions.h"
#include "ZelvanorFrame.h"

namespace
{
// Builds the kept window on first use; shows and raises it on every use.
template <class Window> void ShowToolWindow(Window*& window, wxWindow* parent, bool stayOnTop)
{
    // The pointer comes by reference, so the new window is stored in the frame's own member and
    // later uses find it.
    if (window == nullptr)
        window = new Window(parent);
    window->Show();
    window->Raise();
    // Acts only on a shown window.
    SetStayOnTop(window, stayOnTop);
}
} // namespace

bool ZelvanorFrame::ReadContentFile(const wxString& path, wxString& content, wxString& error)
{
    return ItemContentFiles::Read(path, content, error);
}

void ZelvanorFrame::OnReport(wxCommandEvent&)
{
    ShowToolWindow(m_ItemsReportDlg, this, AppConfigManager::Instance()->GetReportStayOnTop());
}

void ZelvanorFrame::OnRegExTestbed(wxCommandEvent&)
{
    ShowToolWindow(m_RegExTestbedDlg, this, AppConfigManager::Instance()->GetRegExStayOnTop());
}

void ZelvanorFrame::OnSearch(wxCommandEvent&)
{
    // The last confirmed search, for the rest of the process.
    static ItemSearch last;
    ItemSearch search;
    {
        // Opens with the last confirmed values. The block ends the dialog's life before the search
        // runs, so the hit or the error box appears without it.
        SearchItemDlg dialog(this, last.text, last.in_address, last.in_description, last.in_alt_address,
                             last.in_guid);
        if (dialog.ShowModal() != wxID_OK)
            return;
        search.text = dialog.GetSearchText();
        search.in_address = dialog.IsSearchIn(SearchItemDlg::FIELD_ADDRESS);
        search.in_description = dialog.IsSearchIn(SearchItemDlg::FIELD_DESCRIPTION);
        search.in_alt_address = dialog.IsSearchIn(SearchItemDlg::FIELD_ALT_ADDRESS);
        search.in_guid = dialog.IsSearchIn(SearchItemDlg::FIELD_GUID);
    }
    // Remembered before the search runs, so a text that finds nothing is offered again too; a
    // cancelled dialog never gets here.
    last = search;
    ConfigManager* items = ConfigManager::Instance();
    const long found = search.FindFirst(*items);
    if (found < 0)
    {
        ShowItemError(wxString::Format(_("Could not find the item based on search string:\n'%s'."),
                                       QuoteInBox(search.text)));
        return;
    }
    SelectByGuid(items->GetItemAt(static_cast<size_t>(found)).guid, true);
    if (m_ListCtrl)
        m_ListCtrl->SetFocus();
}

void ZelvanorFrame::OnInfo(wxCommandEvent&)
{
    const long row = GetCommandRow();
    wxString guid;
    if (row < 0 || !GetGuidByRow(row, guid))
        return;
    // Built once from the item as it is now; the dialog gets finished texts, and later changes of
    // the item do not reach them.
    const ItemInfoTexts texts = ItemInfoTexts::Make(ConfigManager::Instance()->GetItem(guid));
    InfoDlg dialog(this);
    dialog.SetDescription(texts.description);
    dialog.SetGUID(texts.guid);
    dialog.SetAddress(texts.address);
    dialog.SetLastUpdate(texts.last_update);
    dialog.SetLastCheck(texts.last_check);
    dialog.SetNextCheck(texts.next_check);
    dialog.SetInterval(texts.interval);
    dialog.SetResult(texts.result);
    dialog.SetContent(texts.content);
    dialog.SetLenCrc(texts.len_crc);
    dialog.SetHeader(texts.header);
    dialog.SetState(texts.state);
    dialog.SetPing(texts.ping);
    dialog.SetCommand(texts.command, texts.command_tool);
    dialog.SetSound(texts.sound);
    dialog.SetCompareCommand(texts.compare_command, texts.compare_tool);
    dialog.ShowModal();
}

void ZelvanorFrame::OnItemContent(wxCommandEvent&)
{
    const long row = GetCommandRow();
    wxString guid;
    if (row < 0 || !GetGuidByRow(row, guid))
        return;
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    // A malformed GUID names no file: the read below reports none.
    wxString newPath, oldPath;
    ItemContentFiles::Paths(AppConfigManager::Instance()->GetTempDir(), item.guid, newPath, oldPath);
    wxString content, error;
    // The current content is needed: without it the command ends with the reason, and a window
    // already open keeps what it shows.
    if (!ReadContentFile(newPath, content, error))
    {
        ShowItemError(error);
        return;
    }
    // An item recorded only once has no older file. That is no error here, so prevError goes
    // unread and the window opens all the same.
    wxString prevContent, prevError;
    ReadContentFile(oldPath, prevContent, prevError);

    // Left unset when there is no search menu item or no entry for it, and IsFindKey then falls
    // back to CTRL+F. A search item set to CTRL+G arrives as {true, 2, 71}.
    AccelKey findKey;
    MenuAccelEntry entry;
    if (m_MenuItemSearch && MenuAccelManager::Instance()->FindEntry(m_MenuItemSearch, entry))
        findKey = {true, entry.flags, entry.keycode};

    // Built here and not in ShowToolWindow, because the content has to be in place before the
    // window is shown; ShowToolWindow then finds the pointer set.
    if (m_ItemContentDlg == nullptr)
        m_ItemContentDlg = new ItemContentDlg(this);
    m_ItemContentDlg->SetContent(content, prevContent, item, findKey);
    ShowToolWindow(m_ItemContentDlg, this, AppConfigManager::Instance()->GetContentStayOnTop());
}

void ZelvanorFrame::OnCompare(wxCommandEvent&)
{
    const long row = GetCommandRow();
    if (row < 0)
        return;
    AppConfigManager* settings = AppConfigManager::Instance();
    // The row serves as the index into the item list, and a negative one would turn into a huge
    // size_t; hence the test above.
    const ConfigItem item = ConfigManager::Instance()->GetItemAt(static_cast<size_t>(row));
    // The item's own command counts only with trigger 1; otherwise the one from the settings is
    // taken.
    const wxString command = item.comp_cmd_trigger == 1 ? item.comp_cmd : settings->GetCompCmd();
    wxString line;
    if (!settings->FindToolCommand(command, line))
    {
        ShowItemError(_("Comparison command was not setup in configuration."));
        return;
    }
    // One pair has to be complete: 'diff %1 %new' has half of each and is refused. The line serves
    // just this check, since RunCompareCommand is given only the GUID.
    const bool numbered = line.Contains("%1") && line.Contains("%2");
    const bool named = line.Contains("%old") && line.Contains("%new");
    if (!numbered && !named)
    {
        ShowItemError(_("Comparison command was not setup correctly (missing %old and/or %new)."));
        return;
    }
    wxString newPath, oldPath;
    // Two recorded contents are needed; an item recorded just once has no older file and falls
    // through to the note below, which is information and not an error.
    if (ItemContentFiles::Paths(settings->GetTempDir(), item.guid, newPath, oldPath) &&
        wxFileExists(oldPath) && wxFileExists(newPath))
    {
        // Started from an argument vector, each file one argument.
        if (!RunCompareCommand(item.guid))
            ShowItemError(_("Running the comparison tool failed."));
        return;
    }
    ShowMessageBox(_("Not enough data recorded for a comparison."), _("Zelvanor Information"),
                   wxOK | wxICON_INFORMATION, this);
}

void ZelvanorFrame::OnShowLog(wxCommandEvent&)
{
    // The tray's log command makes this same call by itself, not through this handler, so a change
    // to the arguments belongs in both places.
    LogManager::Instance()->ShowLogDlg(m_DownloadThread, m_PingThread,
                                       AppConfigManager::Instance()->GetLogStayOnTop());
}
