// The rule editor's values: getters and setters, the Keep boxes, the kind
// of the rule and the check on OK.
#include "IgnoreDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"
#include "IgnoreEntryCheck.h"
#include "IgnoreRuleChecks.h"

namespace
{
// Works on a copy and compares by character code, so "Zoo" comes before "apple". The result
// therefore does not depend on how the native control orders its items.
wxArrayString Sorted(const wxArrayString& items)
{
    wxArrayString sorted = items;
    sorted.Sort();
    return sorted;
}
} // namespace

void IgnoreDlg::SetType(int type)
{
    // The kind is used directly as the page index: 2 shows RegEx replace, while -1 or 7 falls back
    // to From-To.
    m_nbIgnoreType->SetSelection((type >= 1 && type <= 3) ? static_cast<size_t>(type) : 0);
}

wxString IgnoreDlg::GetFrom() const
{
    return m_txtFrom->GetValue();
}

void IgnoreDlg::SetFrom(const wxString& text)
{
    // ChangeValue sends no wxEVT_TEXT, so OnTxtFrom does not run and the Keep boxes must be
    // updated here. SetTo does the same, so the two may be called in either order.
    m_txtFrom->ChangeValue(text);
    UpdateKeepBoxes();
}

wxString IgnoreDlg::GetTo() const
{
    return m_txtTo->GetValue();
}

void IgnoreDlg::SetTo(const wxString& text)
{
    m_txtTo->ChangeValue(text);
    UpdateKeepBoxes();
}

bool IgnoreDlg::GetIgnoreCaseSensitive() const
{
    return m_chkIgnoreCaseSensitive->GetValue();
}

void IgnoreDlg::SetIgnoreCaseSensitive(bool on)
{
    m_chkIgnoreCaseSensitive->SetValue(on);
}

int IgnoreDlg::GetKeep() const
{
    // Bit 1 stands for From and bit 2 for To, so both ticks give 1 | 2 = 3 and none gives 0.
    return (m_chkKeepFrom->GetValue() ? 1 : 0) | (m_chkKeepTo->GetValue() ? 2 : 0);
}

// Works on disabled boxes too, so it may be called before or after SetFrom and SetTo. A value
// other than 1, 2 or 3 changes nothing.
void IgnoreDlg::SetKeep(int keep)
{
    if (keep == 1 || keep == 3)
        m_chkKeepFrom->SetValue(true);
    if (keep == 2 || keep == 3)
        m_chkKeepTo->SetValue(true);
}

wxString IgnoreDlg::GetSearch() const
{
    return m_txtSearch->GetValue();
}

void IgnoreDlg::SetSearch(const wxString& text)
{
    m_txtSearch->ChangeValue(text);
}

wxString IgnoreDlg::GetReplace() const
{
    return m_txtReplace->GetValue();
}

void IgnoreDlg::SetReplace(const wxString& text)
{
    m_txtReplace->ChangeValue(text);
}

bool IgnoreDlg::GetReplaceCaseSensitive() const
{
    return m_chkReplaceCaseSensitive->GetValue();
}

void IgnoreDlg::SetReplaceCaseSensitive(bool on)
{
    m_chkReplaceCaseSensitive->SetValue(on);
}

wxString IgnoreDlg::GetRegExSearch() const
{
    return m_txtRegExSearch->GetValue();
}

void IgnoreDlg::SetRegExSearch(const wxString& text)
{
    m_txtRegExSearch->ChangeValue(text);
}

wxString IgnoreDlg::GetRegExReplace() const
{
    return m_txtRegExReplace->GetValue();
}

void IgnoreDlg::SetRegExReplace(const wxString& text)
{
    m_txtRegExReplace->ChangeValue(text);
}

wxString IgnoreDlg::GetRegExFilter() const
{
    return m_txtRegExFilter->GetValue();
}

void IgnoreDlg::SetRegExFilter(const wxString& text)
{
    m_txtRegExFilter->ChangeValue(text);
}

bool IgnoreDlg::GetLineByLine() const
{
    return m_chkLineByLine->GetValue();
}

void IgnoreDlg::SetLineByLine(bool on)
{
    m_chkLineByLine->SetValue(on);
    // SetValue sends no checkbox event, so the dependent box is updated here as well as in the
    // handler.
    m_chkKeepOnMatch->Enable(on);
}

bool IgnoreDlg::GetKeepOnMatch() const
{
    return m_chkKeepOnMatch->GetValue();
}

void IgnoreDlg::SetKeepOnMatch(bool on)
{
    m_chkKeepOnMatch->SetValue(on);
}

bool IgnoreDlg::GetApplyGroupOnly() const
{
    return m_chkApplyGroupOnly->GetValue();
}

void IgnoreDlg::SetApplyGroupOnly(bool on)
{
    m_chkApplyGroupOnly->SetValue(on);
}

wxArrayString IgnoreDlg::GetGroups() const
{
    return Sorted(m_cboGroups->GetStrings());
}

void IgnoreDlg::SetGroups(const wxArrayString& groups)
{
    m_cboGroups->Clear();
    // Empties the field without a text event, so OnCboGroupsText does not take it for typing.
    m_cboGroups->ChangeValue(wxEmptyString);
    if (!groups.empty())
        m_cboGroups->Append(groups);
}

wxArrayString IgnoreDlg::GetSelectedGroups() const
{
    return Sorted(m_lstGroupsSelected->GetStrings());
}

// Replaces the whole list and takes the names as given, without the duplicate test of
// AddSelectedGroup.
void IgnoreDlg::SetSelectedGroups(const wxArrayString& groups)
{
    m_lstGroupsSelected->Clear();
    if (!groups.empty())
        m_lstGroupsSelected->Append(groups);
    m_btnClear->Enable(!m_lstGroupsSelected->IsEmpty());
}

bool IgnoreDlg::IsOnlyType(int type) const
{
    if (type < 0 || type > 3)
        return false;
    // Same order as the notebook pages, so the index is the rule kind.
    const wxString patterns[4] = {GetFrom(), GetSearch(), GetRegExSearch(), GetRegExFilter()};
    // Each pattern must be set exactly when its kind is the one asked for. For type 1 with just
    // Search set all four agree; if From is set too, kind 0 gives true against false and the
    // result is false. With no pattern set, the asked kind itself fails.
    for (int kind = 0; kind < 4; ++kind)
        if (IsIgnorePatternSet(patterns[kind]) != (kind == type))
            return false;
    return true;
}

void IgnoreDlg::UpdateKeepBoxes()
{
    // Tests for empty text without trimming, so a single blank counts as content. Disabling leaves
    // the ticks alone, and they are back in use once both fields are filled again.
    const bool enable = !m_txtFrom->GetValue().empty() && !m_txtTo->GetValue().empty();
    m_chkKeepFrom->Enable(enable);
    m_chkKeepTo->Enable(enable);
}

void IgnoreDlg::OnTxtFrom(wxCommandEvent& /*event*/)
{
    UpdateKeepBoxes();
}

void IgnoreDlg::OnTxtTo(wxCommandEvent& /*event*/)
{
    UpdateKeepBoxes();
}

void IgnoreDlg::OnChkRegexFilterLineByLine(wxCommandEvent& /*event*/)
{
    m_chkKeepOnMatch->Enable(m_chkLineByLine->GetValue());
}

// Checks the pattern first, then takes in a pending group, then tests the group-only option. Each
// failure returns without ending the dialog, so the user's input stays.
void IgnoreDlg::OnOK(wxCommandEvent& /*event*/)
{
    IgnoreEntry entry;
    entry.from = GetFrom();
    entry.to = GetTo();
    entry.keep = GetKeep();
    // One box is enough to ask, since UpdateKeepBoxes enables both together. The check needs it
    // because GetKeep reports ticks of disabled boxes too.
    entry.keepEnabled = m_chkKeepFrom->IsEnabled();
    entry.search = GetSearch();
    entry.regExSearch = GetRegExSearch();
    entry.regExFilter = GetRegExFilter();
    const wxString error = IgnoreEntryError(entry, AppConfigManager::Instance()->GetRegExCompileFlags());
    if (!error.empty())
    {
        ShowMessageBox(error, _("Zelvanor Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    // A group typed but not added is what the user meant for the rule.
    if (m_groupPending && !AddGroup(m_typedGroup))
        return;
    // Must follow the pending group: with the option ticked, an empty list and "news" typed but
    // not added, AddGroup has filled the list by now and the rule passes.
    if (GetApplyGroupOnly() && m_lstGroupsSelected->IsEmpty())
    {
        ShowMessageBox(_("\"Apply only for a group\" needs a group: add one, or untick the option."),
                       _("Zelvanor Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    EndDialog(wxID_OK);
}

void IgnoreDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // What the user types first goes into the pattern of the page shown.
    wxTextCtrl* const first[] = {m_txtFrom, m_txtSearch, m_txtRegExSearch, m_txtRegExFilter};
    // The array above follows the page order. If no page is selected, GetSelection gives -1 and
    // the From field is used.
    const int page = m_nbIgnoreType->GetSelection();
    first[page >= 1 && page <= 3 ? page : 0]->SetFocus();
    // Lets the default handling of the event run too, which transfers data to the controls'
    // validators.
    event.Skip();
}
