// The ignores list's tools: moving rules, search and replace in the
// patterns, the check against the items' start and stop tags, the reset of
// the hit counters, and the CSV import and export.
#include <numeric>

#include <wx/filedlg.h>
#include <wx/listctrl.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "FileChoosers.h"
#include "IgnoreCsv.h"
#include "IgnoreListTools.h"
#include "IgnoreRuleStore.h"
#include "ConfigItem.h"
#include "LogManager.h"
#include "ReplaceWithOptDlg.h"
#include "SecretRedaction.h"
#include "SettingsControls.h"

using namespace SettingsControls;

namespace
{
// Works on the page's own copy of the rules, m_Ignores, for moving, replacing, checking, importing
// and exporting. Moves either swap two neighbours in place or build a new order for
// ReorderIgnores, and both keep m_IgnoreOrigins parallel to m_Ignores. Replacement runs on a copy
// first and touches the real rules only after the dialog is accepted, while an import hands over a
// whole new list once reading has succeeded. Resetting the hit counters differs in that it changes
// the store at once, under the store's mutex, as well as the page.
void ShowToolError(wxWindow* parent, const wxString& message)
{
    ShowMessageBox(message, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
}
} // namespace

// order lists old indexes by new position: {2, 0, 1} puts the third rule first. It must hold each
// index of m_Ignores exactly once, since no bounds are checked, a missing index drops its rule and
// a repeated one doubles it. select holds new positions.
void ConfigDlg::ReorderIgnores(const std::vector<size_t>& order, bool renumber,
                               const std::vector<size_t>& select)
{
    // The new lists are built aside because the old ones are still being read; overwriting in
    // place would lose rules.
    std::vector<IgnoreDefinition> rules;
    std::vector<long> origins;
    rules.reserve(order.size());
    origins.reserve(order.size());
    for (size_t old : order)
    {
        rules.push_back(m_Ignores[old]);
        origins.push_back(m_IgnoreOrigins[old]);
    }
    // Numbers count from 1, so the rule in row 0 gets number 1.
    if (renumber)
        for (size_t i = 0; i < rules.size(); ++i)
            rules[i].number = static_cast<int>(i + 1);
    // Both lists are exchanged before the refresh, so the rows are never drawn from a half-changed
    // pair.
    m_Ignores.swap(rules);
    m_IgnoreOrigins.swap(origins);
    RefreshIgnoreList();
    // Selecting comes after the refresh, when the rows already stand in the new order these
    // positions refer to.
    for (size_t row : select)
    {
        m_LstIgnores->EnsureVisible(static_cast<long>(row));
        m_LstIgnores->SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
}

// step: -1 up, +1 down, anything lower to the top, anything higher to the
// bottom.
void ConfigDlg::MoveIgnore(int step, const wxString& error)
{
    const std::vector<long> rows = SelectedRows(m_LstIgnores);
    // This test also rules out an empty list, so the size minus one below cannot wrap around.
    if (rows.size() != 1 || static_cast<size_t>(rows[0]) >= m_Ignores.size())
        return ShowToolError(this, error);
    const size_t from = static_cast<size_t>(rows[0]);
    const size_t last = m_Ignores.size() - 1;
    // A rule already at the end it is heading for stays put, without an error.
    if ((step < 0 && from == 0) || (step > 0 && from == last))
        return;
    if (step == -1 || step == 1)
    {
        // The numbers stay with the positions.
        const size_t to = from + step;
        // Whole rules are exchanged first, then their numbers are exchanged back. With A numbered
        // 3 above B numbered 4, the result is B numbered 3 above A numbered 4.
        std::swap(m_Ignores[from], m_Ignores[to]);
        std::swap(m_Ignores[from].number, m_Ignores[to].number);
        // The origin must travel with its rule, or the two lists would no longer describe the same
        // row.
        std::swap(m_IgnoreOrigins[from], m_IgnoreOrigins[to]);
        UpdateIgnoreRow(static_cast<int>(from));
        UpdateIgnoreRow(static_cast<int>(to));
        // The selection follows the rule to its new row, so pressing the button again moves the
        // same rule further.
        m_LstIgnores->SetItemState(static_cast<long>(from), 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_LstIgnores->EnsureVisible(static_cast<long>(to));
        m_LstIgnores->SetItemState(static_cast<long>(to), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        return;
    }
    // Positions count from 1 while rows count from 0. With five rules, moving to the bottom gives
    // position 5 and selects row 4.
    const size_t position = step < 0 ? 1 : m_Ignores.size();
    ReorderIgnores(OrderAfterMoveTo(m_Ignores.size(), {from}, position), true, {position - 1});
}

// The four move buttons differ only in the step and in the text shown when the selection is not a
// single rule.
void ConfigDlg::OnBtnIgnoreTop(wxCommandEvent&)
{
    MoveIgnore(-2, _("Please select a single ignore/replace item to move to top."));
}

void ConfigDlg::OnBtnIgnoreUp(wxCommandEvent&)
{
    MoveIgnore(-1, _("Please select a single ignore/replace item to move up."));
}

void ConfigDlg::OnBtnIgnoreDown(wxCommandEvent&)
{
    MoveIgnore(1, _("Please select a single ignore/replace item to move down."));
}

void ConfigDlg::OnBtnIgnoreBottom(wxCommandEvent&)
{
    MoveIgnore(2, _("Please select a single ignore/replace item to move to bottom."));
}

void ConfigDlg::OnBtnIgnoreToPos(wxCommandEvent&)
{
    std::vector<size_t> selected;
    for (long row : SelectedRows(m_LstIgnores))
    {
        // As in ChangeSelectedIgnores, stopping at the first row past the end expects rising rows.
        if (static_cast<size_t>(row) >= m_Ignores.size())
            break;
        selected.push_back(static_cast<size_t>(row));
    }
    if (selected.empty())
        return ShowToolError(
            this,
            _("Please select a single or multiple ignore/replace item(s) to move to a certain position."));
    TextPromptRequest request;
    request.parent = this;
    request.message = _("Enter new position to move selected ignore/replace(s) to:");
    request.caption = _("Zelvanor Input");
    wxString answer;
    long position = 0;
    const size_t count = m_Ignores.size();
    // ToLong accepts only text that is a number as a whole, so "3a" is refused. The lower bound is
    // tested before the cast to an unsigned type, which would hide a negative value.
    if (!DesktopServices::Get().AskText(request, answer) || !answer.ToLong(&position, 10) || position < 1 ||
        static_cast<size_t>(position) > count)
        return ShowToolError(this,
                             wxString::Format(_("Invalid value for new position provided.\nPlease select a "
                                                "position between 1 and %lu."),
                                              static_cast<unsigned long>(count)));
    // The moved block must fit before the end of the list, so its first row is capped. With ten
    // rules and three selected, position 9 becomes min(9, 8) - 1 = 7, selecting rows 7 to 9, while
    // position 4 selects rows 3 to 5.
    const size_t start = std::min(static_cast<size_t>(position), count - selected.size() + 1) - 1;
    std::vector<size_t> select(selected.size());
    std::iota(select.begin(), select.end(), start);
    ReorderIgnores(OrderAfterMoveTo(count, selected, static_cast<size_t>(position)), true, select);
}

namespace
{
// Tells the user which patterns were left unchanged: those the replacement
// would have left without a valid pattern or, without any, that the search
// found nothing.
void ShowUnchangedPatterns(wxWindow* parent, const wxString& search, const IgnoreReplaceResult& result)
{
    // Refused patterns take precedence, even when other patterns were replaced. The count is
    // passed twice: once to choose singular or plural, once to fill the text.
    if (result.refused > 0)
        ShowMessageBox(
            wxString::Format(wxPLURAL("%d ignore/replace pattern was left unchanged: the replacement "
                                      "would have left it without a valid pattern.",
                                      "%d ignore/replace patterns were left unchanged: the replacement "
                                      "would have left them without a valid pattern.",
                                      result.refused),
                             result.refused),
            _("Zelvanor Warning"), wxOK | wxICON_WARNING, parent);
    else
        ShowMessageBox(
            wxString::Format(_("Could not find any ignore/replace pattern based on search string:\n'%s'."),
                             QuoteInBox(search)),
            _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, parent);
}

// Changes the given rules in place. The trial and the real run both come through here, so they use
// the same texts and options.
IgnoreReplaceResult ReplaceAsChosen(std::vector<IgnoreDefinition>& rules, const ReplaceWithOptDlg& dialog)
{
    // The array order is the option order set in OnBtnReplaceIgnore: search in From, in To, RegEx,
    // RegEx filter. Renumbering the options there means changing it here too.
    const bool options[4] = {dialog.IsOptionChecked(0), dialog.IsOptionChecked(1), dialog.IsOptionChecked(2),
                             dialog.IsOptionChecked(3)};
    return ReplaceInIgnorePatterns(rules, dialog.GetSearchFor(), dialog.GetReplaceWith(), options);
}
} // namespace

void ConfigDlg::OnBtnReplaceIgnore(wxCommandEvent&)
{
    ReplaceWithOptDlg dialog(this);
    dialog.SetOption(0, true, _("From/Search"));
    dialog.SetOption(1, true, _("To/Replace"));
    dialog.SetOption(2, true, _("RegEx"));
    dialog.SetOption(3, true, _("RegEx filter"));
    // A search that would change nothing is told in the dialog, which stays
    // open with the texts as typed.
    dialog.SetCheck(
        [this, &dialog]
        {
            // The trial works on a copy, so cancelling afterwards leaves m_Ignores untouched.
            std::vector<IgnoreDefinition> trial = m_Ignores;
            const IgnoreReplaceResult result = ReplaceAsChosen(trial, dialog);
            if (result.replaced == 0)
                ShowUnchangedPatterns(&dialog, dialog.GetSearchFor(), result);
            // One replaced pattern is enough to accept the dialog; refused ones are then reported
            // after the real run.
            return result.replaced > 0;
        });
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The trial copy is gone by now, so the replacement is done again on the page's rules.
    const IgnoreReplaceResult result = ReplaceAsChosen(m_Ignores, dialog);
    if (result.replaced > 0)
        RefreshIgnoreList();
    // Both steps can apply: with five patterns replaced and two refused, the list is refreshed and
    // the two are reported.
    if (result.replaced == 0 || result.refused > 0)
        ShowUnchangedPatterns(this, dialog.GetSearchFor(), result);
}

void ConfigDlg::OnBtnValidateIgnore(wxCommandEvent&)
{
    const ConfigManager* list = ConfigManager::Instance();
    std::vector<IgnoreTagItem> items;
    items.reserve(list->GetCount());
    for (size_t i = 0; i < list->GetCount(); ++i)
    {
        const ConfigItem item = list->GetItemAt(i);
        // The last value tells whether ignores apply to the item: its own switch must be on and
        // the item must not be disabled. Items failing this are still added with false, not
        // skipped.
        items.push_back({item.guid, item.address, item.description, item.tag_start, item.tag_stop,
                         item.ignores && !list->HasState(item.guid, ITEM_STATE_DISABLED)});
    }
    IgnoreTagConflict conflict;
    // The check covers the rules as they stand on the page, including unsaved changes. It fills in
    // one conflict, so after correcting it the user has to run the check again to learn of
    // another.
    if (FindIgnoreTagConflict(m_Ignores, items, conflict))
    {
        const IgnoreTagItem& item = items[conflict.item];
        // The rule index counts from 0, so 1 is added for the user. The address goes through
        // RedactAddress before it is put into the message.
        ShowMessageBox(wxString::Format(_("Ignore item %lu would remove important content for item:\n'%s' "
                                          "(GUID='%s', %s) regarding start/stop tags."),
                                        static_cast<unsigned long>(conflict.rule + 1),
                                        QuoteInBox(item.description), item.guid,
                                        QuoteInBox(RedactAddress(item.address))),
                       _("Zelvanor Warning"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    ShowMessageBox(_("Ignore definitions have been validated successfully. No conflicts found."),
                   _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
}

void ConfigDlg::OnBtnResetIgnore(wxCommandEvent&)
{
    // No is the default button, because the stored counts are cleared at once and cancelling the
    // page later does not bring them back.
    if (ShowMessageBox(_("Are you sure that you want to reset all hit counters to 0?"),
                       _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) != wxYES)
        return;
    AppConfigManager* store = AppConfigManager::Instance();
    {
        // The lock spans both reading the last number and the loop, so the range cannot change in
        // between for others using this mutex. The block ends it before the list is redrawn.
        wxMutexLocker lock(store->GetMutex());
        const long last = LastStoredIgnoreNumber(*store);
        // Stored numbers start at 1 and include the last; when last is 0, nothing is reset.
        for (long n = 1; n <= last; ++n)
            store->ResetIgnoreHitCount(n);
    }
    // The page keeps its unsaved changes; only the counts start anew.
    for (auto& [origin, hits] : m_IgnoreLoadedHits)
        hits = 0;
    // The rules on the page carry their own counts, which would otherwise go on showing the old
    // values.
    for (IgnoreDefinition& rule : m_Ignores)
        rule.hit_count = 0;
    RefreshIgnoreList();
}

bool ConfigDlg::WriteIgnoreCsv(const wxString& path)
{
    // The leading "::" picks the free function; without it the name would mean this method, which
    // takes no rules. What is written is the page's current list, saved or not.
    return ::WriteIgnoreCsv(path, m_Ignores);
}

// Replaces the page's rules only when the whole import succeeds; on false they stay as they were.
// A successful import can still give a warning about dropped records.
bool ConfigDlg::ReadIgnoreCsv(const wxString& path, wxString& refusal, wxString& warning)
{
    IgnoreCsvImport import = ::ReadIgnoreCsv(path);
    // Both texts are handed out before the success test, so the caller has the reason when the
    // import fails.
    refusal = import.refusal;
    warning = import.DroppedWarning();
    if (!import.ok)
        return false;
    SetIgnoreRules(std::move(import.rules), {}, import.groups);
    return true;
}

void ConfigDlg::OnBtnExportIgnore(wxCommandEvent&)
{
    const wxString path =
        ChooseCsvFile(this, _("Export ignore definitions CSV file"), "ConfigDlg_ExportIgnore", "Ignore.csv",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // An empty path means no file was chosen, so nothing is logged or shown.
    if (path.empty())
        return;
    LogManager* log = LogManager::Instance();
    if (WriteIgnoreCsv(path))
    {
        log->AddLog(_("Ignore definitions exported."));
        ShowMessageBox(_("Ignore definitions have been successfully exported."), _("Zelvanor Information"),
                       wxOK | wxICON_INFORMATION, this);
    }
    else
    {
        log->AddLog(_("Ignore definitions could not be exported."), LOG_LEVEL_RED);
        ShowMessageBox(_("Unable to export ignore definitions file."), _("Zelvanor Error"),
                       wxOK | wxICON_WARNING, this);
    }
}

void ConfigDlg::OnBtnImportIgnore(wxCommandEvent&)
{
    const wxString path =
        ChooseCsvFile(this, _("Import Ignore Definition CSV file"), "ConfigDlg_ImportIgnore", "Ignore.csv",
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    LogManager* log = LogManager::Instance();
    wxString refusal, warning;
    // ReadIgnoreCsv has already put the new rules on the page when it returns true; what follows
    // only reports the outcome.
    if (ReadIgnoreCsv(path, refusal, warning))
    {
        log->AddLog(_("Ignore definitions imported."));
        // Records left out are worth the one box the user sees.
        if (!warning.empty())
            ShowMessageBox(warning, _("Zelvanor Warning"), wxOK | wxICON_WARNING, this);
        else
            ShowMessageBox(_("Ignore definitions have been successfully imported."),
                           _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
    }
    else
    {
        log->AddLog(_("Ignore definitions could not be imported."), LOG_LEVEL_RED);
        // The reader's own reason is shown if it gave one, otherwise a general text.
        ShowMessageBox(refusal.empty() ? _("Unable to import ignore definitions file.") : refusal,
                       _("Zelvanor Error"), wxOK | wxICON_WARNING, this);
    }
}
