// The ignores list's context menu: assigning the selected rules to groups
// and removing them from groups. Group names never hold "|" and compare
// without regard to letter case.
#include <wx/control.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "ConfigDlg.h"
#include "DesktopServices.h"
#include "IgnoreListTools.h"
#include "IgnoreRuleChecks.h"
#include "SettingsControls.h"
#include "TextHelpers.h"

using namespace SettingsControls;

// Rebuilds the assign and remove submenus when a rule is right-clicked, and applies the chosen
// group command to the selected rules. Each group name gets a menu identifier, kept in one map per
// submenu, and the submenu handlers look the name up again from that identifier. Every command
// then passes a change to ChangeSelectedIgnores, which runs it on the selected rules and redraws a
// row only when the change returns true. List rows serve directly as indexes into m_Ignores, so
// both must stay in the same order.
template <class Change> void ConfigDlg::ChangeSelectedIgnores(Change change)
{
    for (long row : SelectedRows(m_LstIgnores))
    {
        // Ending the loop here, rather than skipping one row, relies on SelectedRows giving the
        // rows in rising order.
        if (static_cast<size_t>(row) >= m_Ignores.size())
            break;
        if (change(m_Ignores[row]))
            m_LstIgnores->RefreshItem(row);
    }
}

namespace
{
// The group whose identifier the map gives to the menu command; empty when
// none has it.
wxString GroupOf(const std::map<wxString, int>& ids, int id)
{
    // The map is keyed by name, so finding an identifier means walking it.
    for (const auto& [name, groupId] : ids)
        if (groupId == id)
            return name;
    return wxString();
}

// A name keeps its identifier from one right click to the next, so wxNewId runs only for names
// this map has not seen. The assign and remove maps are separate, so one group has a different
// identifier in each submenu.
int IdOf(std::map<wxString, int>& ids, const wxString& name)
{
    auto found = ids.find(name);
    if (found == ids.end())
        found = ids.emplace(name, wxNewId()).first;
    return found->second;
}
} // namespace

void ConfigDlg::OnLstIgnoresRightClick(wxListEvent& event)
{
    const long row = event.GetIndex();
    // The index is negative when the click hit no row, and the test comes before the cast, which
    // would turn it into a huge number.
    if (row < 0 || static_cast<size_t>(row) >= m_Ignores.size())
        return;
    // The submenus of the previous click go; the fixed part stays.
    for (size_t i = m_IgnoresMenu.GetMenuItemCount(); i-- > 0;)
    {
        // Counting down matters, because destroying an item shifts the positions of those after
        // it.
        wxMenuItem* item = m_IgnoresMenu.FindItemByPosition(i);
        if (item->IsSubMenu())
            m_IgnoresMenu.Destroy(item);
    }
    const auto addSubMenu = [this](const wxString& label, const wxArrayString& names,
                                   std::map<wxString, int>& ids, void (ConfigDlg::*handler)(wxCommandEvent&))
    {
        // Without names the submenu is left out, so a rule in no group offers nothing to remove.
        if (names.empty())
            return;
        auto* sub = new wxMenu;
        for (const wxString& name : names)
        {
            const int id = IdOf(ids, name);
            // The name is the user's text: "&" is no mnemonic in it.
            sub->Append(id, wxControl::EscapeMnemonics(name));
            // Bound once per identifier, so a command never runs twice.
            Unbind(wxEVT_MENU, handler, this, id);
            Bind(wxEVT_MENU, handler, this, id);
        }
        // The menu takes ownership of sub, and destroying its item on the next right click frees
        // it.
        m_IgnoresMenu.AppendSubMenu(sub, label);
    };
    addSubMenu(_("Assign to group..."), m_IgnoreGroups, m_AssignGroupIds, &ConfigDlg::OnAssignToGroup);
    // The entries come from the clicked rule alone, but the command later acts on all selected
    // rows.
    addSubMenu(_("Remove from group..."), SplitString(m_Ignores[row].groups, "|", true), m_RemoveGroupIds,
               &ConfigDlg::OnRemoveFromGroup);
    // The commands reach the dialog through the list, its child.
    DesktopServices::Get().ShowPopupMenu(m_LstIgnores, m_IgnoresMenu, event.GetPoint());
}

void ConfigDlg::OnIgnoreGroupMenu(wxCommandEvent& event)
{
    if (SelectedRows(m_LstIgnores).empty())
        return;
    if (event.GetId() == ID_MNU_ASSIGN_TO_NEW_GROUP)
    {
        TextPromptRequest request;
        request.parent = this;
        request.message = _("Provide group name for ignore:");
        request.caption = _("Zelvanor Input");
        wxString name;
        if (!DesktopServices::Get().AskText(request, name))
            return;
        // Trim(true) cuts the right end and Trim(false) the left, so a name of blanks becomes
        // empty and is dropped below.
        name.Trim(true).Trim(false);
        if (name.empty())
            return;
        // The bar separates names within a rule's groups text, so "A|B" would be read back as two
        // groups.
        if (!IsValidIgnoreGroupName(name))
        {
            ShowMessageBox(_("A group name cannot contain \"|\"."), _("Zelvanor Error"), wxOK | wxICON_ERROR,
                           this);
            return;
        }
        // A known group keeps the spelling it has.
        const int known = FindIgnoreGroup(m_IgnoreGroups, name);
        // Typing "work" when "Work" is known assigns "Work".
        if (known != wxNOT_FOUND)
            name = m_IgnoreGroups[known];
        bool used = false;
        ChangeSelectedIgnores(
            [&](IgnoreDefinition& rule)
            {
                // The call stands on its own line because used || AddIgnoreGroupTo(...) would stop
                // calling it after the first changed rule.
                const bool changed = AddIgnoreGroupTo(rule, name);
                used = used || changed;
                return changed;
            });
        // The name joins the known groups only if at least one rule took it.
        if (used)
            AddKnownIgnoreGroup(name);
    }
    else if (event.GetId() == ID_MNU_ASSIGN_TO_ALL_GROUPS)
    {
        if (m_IgnoreGroups.empty())
            return;
        ChangeSelectedIgnores(
            [this](IgnoreDefinition& rule)
            {
                bool changed = false;
                // The call comes first in the "or", so a group already added does not keep the
                // later ones from being added.
                for (const wxString& name : m_IgnoreGroups)
                    changed = AddIgnoreGroupTo(rule, name) || changed;
                return changed;
            });
    }
    else if (event.GetId() == ID_MNU_REMOVE_FROM_ALL_GROUPS)
    {
        ChangeSelectedIgnores(
            [](IgnoreDefinition& rule)
            {
                // Only the rule's own text is emptied; m_IgnoreGroups keeps the names for later
                // assignment.
                rule.groups.clear();
                return true;
            });
    }
}

void ConfigDlg::OnAssignToGroup(wxCommandEvent& event)
{
    const wxString name = GroupOf(m_AssignGroupIds, event.GetId());
    if (!name.empty())
        ChangeSelectedIgnores([&name](IgnoreDefinition& rule) { return AddIgnoreGroupTo(rule, name); });
}

void ConfigDlg::OnRemoveFromGroup(wxCommandEvent& event)
{
    const wxString name = GroupOf(m_RemoveGroupIds, event.GetId());
    if (!name.empty())
        ChangeSelectedIgnores([&name](IgnoreDefinition& rule) { return RemoveIgnoreGroupFrom(rule, name); });
}
