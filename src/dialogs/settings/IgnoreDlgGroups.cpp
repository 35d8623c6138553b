// The rule editor's group picker: choosing or typing a group, adding it to
// the rule's groups, removing one or all. Group names compare without
// letter case, and none may hold "|", which joins a rule's group names.
#include "IgnoreDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include "DesktopServices.h"
#include "IgnoreRuleChecks.h"

namespace
{
wxString Trimmed(const wxString& text)
{
    wxString copy = text;
    return copy.Trim(true).Trim(false);
}
} // namespace

void IgnoreDlg::OnCboGroupsText(wxCommandEvent& event)
{
    m_typedGroup = Trimmed(event.GetString());
    m_btnAdd->Enable(!m_typedGroup.empty());
    m_groupPending = !m_typedGroup.empty();
}

void IgnoreDlg::OnCboGroups(wxCommandEvent& event)
{
    m_chosenGroup = Trimmed(event.GetString());
    m_btnAdd->Enable(!m_chosenGroup.empty());
}

bool IgnoreDlg::AddSelectedGroup(const wxString& name)
{
    if (FindIgnoreGroup(m_lstGroupsSelected->GetStrings(), name) != wxNOT_FOUND)
        return false;
    const int at = m_lstGroupsSelected->Append(name);
    m_lstGroupsSelected->EnsureVisible(at);
    m_btnClear->Enable();
    return true;
}

bool IgnoreDlg::AddGroup(const wxString& name)
{
    if (name.empty())
    {
        ShowMessageBox(_("Group name cannot be empty or spaces only."), _("Zelvanor Error"),
                       wxOK | wxICON_ERROR, this);
        return false;
    }
    if (!IsValidIgnoreGroupName(name))
    {
        ShowMessageBox(_("A group name cannot contain \"|\"."), _("Zelvanor Error"), wxOK | wxICON_ERROR,
                       this);
        return false;
    }
    AddSelectedGroup(name);
    m_groupPending = false;
    // A typed name becomes a known group, so the caller learns it through
    // GetGroups.
    if (name == m_typedGroup && FindIgnoreGroup(m_cboGroups->GetStrings(), name) == wxNOT_FOUND)
        m_cboGroups->Append(name);
    return true;
}

void IgnoreDlg::OnBtnAdd(wxCommandEvent& /*event*/)
{
    AddGroup(!m_typedGroup.empty() ? m_typedGroup : m_chosenGroup);
}

void IgnoreDlg::OnLstGroupsSelected(wxCommandEvent& event)
{
    m_btnRemove->Enable(!Trimmed(event.GetString()).empty());
}

void IgnoreDlg::OnBtnRemove(wxCommandEvent& /*event*/)
{
    const int selected = m_lstGroupsSelected->GetSelection();
    const wxString name =
        selected == wxNOT_FOUND ? wxString() : Trimmed(m_lstGroupsSelected->GetString(selected));
    if (!name.empty())
    {
        const int at = FindIgnoreGroup(m_lstGroupsSelected->GetStrings(), name);
        if (at != wxNOT_FOUND)
            m_lstGroupsSelected->Delete(static_cast<unsigned int>(at));
    }
    m_btnRemove->Disable();
    m_btnClear->Enable(!m_lstGroupsSelected->IsEmpty());
}

void IgnoreDlg::OnBtnClear(wxCommandEvent& /*event*/)
{
    m_lstGroupsSelected->Clear();
    m_btnRemove->Disable();
    m_btnClear->Disable();
}
