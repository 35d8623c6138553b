// Item commands: new, edit, delete, copy, copy settings, set state, quick
// configuration. Each works on the item list first and then brings the rows
// and the tray icon up to date.
#include <algorithm>
#include <iterator>

#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CopySettingsFromDlg.h"
#include "DesktopServices.h"
#include "EditedItem.h"
#include "ItemContentFiles.h"
#include "ItemDlg.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "QuickConfiguration.h"
#include "StateDB.h"
#include "ZelvanorFrame.h"

namespace
{
// "No" is the default button, so a hasty ENTER changes nothing. Any answer other than wxYES, such
// as closing the box, counts as no.
bool AskYesNo(const wxString& question, wxWindow* parent)
{
    return ShowMessageBox(question, _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                          parent) == wxYES;
}

// Waiting jobs of an item that leaves the list (or its GUID) would check an
// item no longer listed.
void RemoveWaitingJobs(const ConfigItem& item)
{
    // An item can wait in either queue, so both are cleared. The calls take the item itself, not
    // its GUID: callers need a copy of it, or must come here while the list still holds it.
    MonitoringManager* engine = MonitoringManager::Instance();
    engine->RemoveFromQueue(JOB_TYPE_CONTENT, item);
    engine->RemoveFromQueue(JOB_TYPE_PING, item);
}
} // namespace

// Returns GUIDs and not row numbers, because the callers change the list and rebuild its rows,
// after which a row number may mean another item. They come in row order. A row whose GUID cannot
// be found is left out, after GetGuidByRow() has shown an error.
std::vector<wxString> ZelvanorFrame::GetSelectedRowGuids()
{
    std::vector<wxString> guids;
    if (!m_ListCtrl)
        return guids;
    // Starting at -1 finds the first selected row, and each result is the start of the next
    // search. With rows 2 and 5 selected, row runs 2, 5, -1.
    for (long row = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_ListCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        wxString guid;
        if (GetGuidByRow(row, guid))
            guids.push_back(guid);
    }
    return guids;
}

void ZelvanorFrame::ShowItemError(const wxString& text)
{
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
}

// The rebuild deletes all rows and with them the selection, so callers that want a row selected
// must do it afterwards. RefreshList() also sets m_ConfigChanged; commands that do not come
// through here have to see to that themselves.
void ZelvanorFrame::RefreshListAndTray()
{
    UpdateTaskBarIcon(RefreshList());
}

// A file that does not exist is no error, and one that cannot be deleted is only logged, so the
// other is still tried. If no paths can be formed, nothing happens.
void ZelvanorFrame::DeleteContentFiles(const wxString& guid)
{
    wxString newPath, oldPath;
    if (!ItemContentFiles::Paths(AppConfigManager::Instance()->GetTempDir(), guid, newPath, oldPath))
        return;
    for (const wxString& path : {oldPath, newPath})
        if (wxFileExists(path) && !wxRemoveFile(path))
            LogManager::Instance()->AddLog(wxString::Format(_("Unable to delete '%s'."), path), LOG_LEVEL_RED,
                                           LOG_MSG_TYPE_NONE);
}

void ZelvanorFrame::AddItem()
{
    // Declared outside the block so that the entered item outlives the editor, which is gone
    // before the list changes. Cancelling returns before anything is touched.
    ConfigItem added;
    {
        ItemDlg editor(this);
        if (editor.ShowModal() != wxID_OK)
            return;
        added = editor.item;
    }
    ConfigManager::Instance()->AddOrReplaceItem(added);
    RefreshList();
    ListChangedByUser();
    // Only after RefreshList(), which rebuilds the map from GUID to row; before it, the new GUID
    // would not be found and an error box would appear. The true selects the row whatever the
    // focus and selection settings say.
    SelectByGuid(added.guid, true);
}

// Three states of the item meet here: before (as the editor got it), the one in the list now, and
// edited. Their merge is stored. If its GUID differs from the old one, what was kept under the old
// GUID is removed.
void ZelvanorFrame::EditItem()
{
    wxString oldGuid;
    if (!GetSelectedGuid(oldGuid))
        return;
    ConfigManager* items = ConfigManager::Instance();
    const ConfigItem before = items->GetItem(oldGuid);
    ConfigItem edited;
    {
        ItemDlg editor(this);
        editor.item = before;
        editor.LoadItem();
        if (editor.ShowModal() != wxID_OK)
            return;
        edited = editor.item;
    }
    // Placed after the editor has closed, so it mutes wxLog only for the work that follows. A file
    // that cannot be deleted is still reported, by DeleteContentFiles() through LogManager.
    wxLogNull quiet;
    // A check may have written its result while the editor was open.
    const ConfigItem stored = EditedItem::Merge(before, items->GetItem(oldGuid), edited);
    if (stored.guid != oldGuid)
    {
        // A new GUID is a new item: the old one's files, history and
        // waiting checks go. "OK (Keep GUID)" keeps them.
        RemoveWaitingJobs(before);
        DeleteContentFiles(oldGuid);
    }
    // The entry is looked up by its old GUID, because stored may already carry a new one.
    items->UpdateItem(oldGuid, stored, 0);
    // The same order as in RemoveSelected(): first the list gives up the GUID, then the history
    // under it goes.
    if (stored.guid != oldGuid)
        StateDB::Instance()->DeleteItem(oldGuid);
    RefreshListAndTray();
    ListChangedByUser();
    SelectByGuid(stored.guid, true);
}

void ZelvanorFrame::RemoveSelected()
{
    if (!m_ListCtrl)
        return;
    const int count = m_ListCtrl->GetSelectedItemCount();
    if (!AskYesNo(wxString::Format(wxPLURAL("Are you sure you want to remove %d item?",
                                            "Are you sure you want to remove %d items?", count),
                                   count),
                  this))
        return;
    ConfigManager* items = ConfigManager::Instance();
    // Collected before anything is removed and used for all three steps: the waiting jobs, the
    // list and the history. The jobs need GetItem(), so their loop must run before RemoveItems().
    const std::vector<wxString> guids = GetSelectedRowGuids();
    for (const wxString& guid : guids)
    {
        LogManager::Instance()->AddLog(wxString::Format(_("Removing GUID='%s'."), guid), LOG_LEVEL_DEFAULT,
                                       LOG_MSG_TYPE_NONE);
        // Their waiting checks first; a running one ends without a trace
        // (the engine drops the result of an item no longer listed).
        RemoveWaitingJobs(items->GetItem(guid));
    }
    // The items and their history all at once: one by one, thousands of
    // them took many seconds.
    items->RemoveItems(guids);
    StateDB::Instance()->DeleteItems(guids);
    RefreshListAndTray();
    ListChangedByUser();
}

void ZelvanorFrame::OnAdd(wxCommandEvent&)
{
    AddItem();
}

void ZelvanorFrame::OnEdit(wxCommandEvent&)
{
    EditItem();
}

void ZelvanorFrame::OnRemove(wxCommandEvent&)
{
    RemoveSelected();
}

void ZelvanorFrame::OnInsertCopy(wxCommandEvent&)
{
    // With exactly one row selected this is that row, otherwise the focused one: with rows 2 and 3
    // selected and the focus on 7, row 7 is copied. The row then serves as index into the item
    // list, so rows and items must stand in the same order.
    const long row = GetCommandRow();
    if (row < 0)
        return;
    ConfigManager* items = ConfigManager::Instance();
    const ConfigItem item = items->GetItemAt(static_cast<size_t>(row));
    if (!AskYesNo(wxString::Format(_("Are you sure you want to insert a copy of the following item:\n%s"),
                                   QuoteInBox(item.description)),
                  this))
        return;
    // An empty GUID means that no copy was made; the list is then neither rebuilt nor marked as
    // changed.
    const wxString copy = items->DuplicateItem(item.guid, _("_copy"));
    if (copy.empty())
    {
        ShowItemError(wxString::Format(_("Unable to create a copy of the following item:\n%s"),
                                       QuoteInBox(item.description)));
        return;
    }
    // No check runs for the copy: a being-checked bit would stay for good.
    items->ClearState(copy, ITEM_STATE_CHECKING);
    RefreshListAndTray();
    ListChangedByUser();
    long copyRow = -1;
    // With force false, the settings for item focus and item selection decide whether the copy is
    // scrolled to, focused and selected. AddItem() and EditItem() do it regardless.
    if (FindRowByGuid(copy, copyRow))
        SelectRow(copyRow, true, false);
}

// The command row is the target; the item to copy from is chosen in the dialog.
void ZelvanorFrame::OnCopySettings(wxCommandEvent&)
{
    const long row = GetCommandRow();
    if (row < 0)
        return;
    ConfigManager* items = ConfigManager::Instance();
    const ConfigItem target = items->GetItemAt(static_cast<size_t>(row));
    wxString source;
    {
        CopySettingsFromDlg chooser(this, target.guid);
        if (chooser.ShowModal() != wxID_OK)
            return;
        source = chooser.GetSelectedGUID();
    }
    // OK with nothing chosen ends quietly, like a cancel.
    if (source.empty())
        return;
    // Asked of the list by GUID, and only after the dialog has closed: target is a copy from
    // before it opened, and a check may have started since. Either item being checked is enough to
    // refuse.
    if (items->HasState(target.guid, ITEM_STATE_CHECKING) || items->HasState(source, ITEM_STATE_CHECKING))
    {
        ShowItemError(_("Unable to change settings of items currently being analysed."));
        return;
    }
    if (!items->CopySettings(source, target.guid))
    {
        ShowItemError(wxString::Format(_("Unable to copy settings to the following item:\n%s"),
                                       QuoteInBox(target.description)));
        return;
    }
    // The row does not change, but the item list file must be saved.
    m_ConfigChanged = true;
    ListChangedByUser();
}

void ZelvanorFrame::OnSetState(wxCommandEvent& event)
{
    if (!m_ListCtrl)
        return;
    const long id = event.GetId();
    // The numbers are those SetItemState() takes: 1 updated, 2 broken, and anything else clears
    // both marks. Any other menu id therefore sets the neutral state.
    const int kind = (id == idMenuSetStateUpdated || id == idPopupSetStateUpdated) ? 1
                     : (id == idMenuSetStateBroken || id == idPopupSetStateBroken) ? 2
                                                                                   : 0;
    const int count = m_ListCtrl->GetSelectedItemCount();
    // A single item is changed without a question. The plural form is still looked up by count,
    // since some languages have more than one.
    if (count > 1 &&
        !AskYesNo(wxString::Format(wxPLURAL("Are you sure you want to set the state for %d item?",
                                            "Are you sure you want to set the state for %d items?", count),
                                   count),
                  this))
        return;
    // Read before the rebuild, which loses selection and focus. The number stays valid because a
    // change of state does not move items. Of several selected rows only this one is brought back,
    // and only as far as the settings allow.
    const long chosen = GetCommandRow();
    // The false leaves the rows alone, as the rebuild below redraws them all. Updating each row
    // here could also count the updated items of the whole list again for each one.
    for (const wxString& guid : GetSelectedRowGuids())
        SetItemState(guid, kind, false);
    RefreshListAndTray();
    ListChangedByUser();
    if (chosen != -1)
        SelectRow(chosen, true, false);
}

void ZelvanorFrame::OnQuickConfiguration(wxCommandEvent& event)
{
    // Ties each menu id to its option. A new menu entry needs a line here, or the test below
    // ignores its command.
    const struct
    {
        const long& id;
        QuickConfiguration::Option option;
    } options[] = {
        {idQuickEnableContentCheck, QuickConfiguration::ENABLE_CONTENT_CHECK},
        {idQuickEnableHeaderDate, QuickConfiguration::ENABLE_HEADER_DATE},
        {idQuickEnableHeaderSize, QuickConfiguration::ENABLE_HEADER_SIZE},
        {idQuickEnablePing, QuickConfiguration::ENABLE_PING},
        {idQuickEnableCookies, QuickConfiguration::ENABLE_COOKIES},
        {idQuickEnableStripWhitespace, QuickConfiguration::ENABLE_STRIP_WHITESPACE},
        {idQuickEnableIgnores, QuickConfiguration::ENABLE_IGNORES},
        {idQuickEnableCommand, QuickConfiguration::ENABLE_COMMAND},
        {idQuickDisableCommand, QuickConfiguration::DISABLE_COMMAND},
        {idQuickEnableSound, QuickConfiguration::ENABLE_SOUND},
        {idQuickDisableSound, QuickConfiguration::DISABLE_SOUND},
        {idQuickEnableItem, QuickConfiguration::ENABLE_ITEM},
        {idQuickDisableItem, QuickConfiguration::DISABLE_ITEM},
    };
    const auto* chosen = std::find_if(std::begin(options), std::end(options),
                                      [&event](const auto& entry) { return entry.id == event.GetId(); });
    if (chosen == std::end(options))
        return;

    AppConfigManager* settings = AppConfigManager::Instance();
    // Tells whether a command and a sound are set at all. Trimming the right end turns a text of
    // blanks into an empty one, so "  " counts as not set.
    const QuickConfiguration quick(!settings->GetCommand().Trim(true).empty(),
                                   !settings->GetSoundPath().Trim(true).empty());
    ConfigManager* items = ConfigManager::Instance();
    for (const wxString& guid : GetSelectedRowGuids())
    {
        // Disabled is a state bit of the item, so these two options go through SetState() and
        // ClearState() and skip Apply().
        if (chosen->option == QuickConfiguration::ENABLE_ITEM ||
            chosen->option == QuickConfiguration::DISABLE_ITEM)
        {
            if (chosen->option == QuickConfiguration::ENABLE_ITEM)
                items->ClearState(guid, ITEM_STATE_DISABLED);
            else
                items->SetState(guid, ITEM_STATE_DISABLED);
            // The disabled bit adds 8 to the picture's number, so an updated item goes from 3 to
            // 11 and its row must be redrawn. UpdateRow() sets m_ConfigChanged on the way, which
            // is why this branch does not.
            UpdateRowByGuid(guid);
            ListChangedByUser();
            continue;
        }
        // Apply() works on a copy. When it returns false, the copy is dropped and the item in the
        // list stays as it was, with nothing marked for saving.
        ConfigItem item = items->GetItem(guid);
        if (!quick.Apply(chosen->option, item))
            continue;
        items->UpdateItem(guid, item, 0);
        // No row shows the change, but the item list file must be saved.
        m_ConfigChanged = true;
        ListChangedByUser();
    }
}
