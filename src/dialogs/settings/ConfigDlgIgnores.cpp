// The "Ignores/Replace" page: the global ignore and replace rules, their
// loading and storing, the rows of the list, adding, editing and removing.
// The groups menu and the list tools have source files of their own.
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "DesktopServices.h"
#include "IgnoreDlg.h"
#include "IgnoreListView.h"
#include "IgnoreRuleChecks.h"
#include "IgnoreRuleEditing.h"
#include "IgnoreRuleStore.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"
#include "TextHelpers.h"

using namespace SettingsControls;

// Shows the global rules in a list and keeps them in memory while the user edits them; the store
// changes only when StoreIgnoresPage() runs. The working state is m_Ignores, with m_IgnoreOrigins
// running parallel to it, one origin per rule, so every insertion or removal has to touch both at
// the same index. LoadIgnores() fetches the rules and SetIgnoreRules() installs them, rebuilds the
// known group names and refreshes the list. The page has to be built before it is loaded, because
// loading and refreshing use the controls created here.
wxPanel* ConfigDlg::BuildIgnoresPage(wxTreebook* book)
{
    m_PanIgnores = new wxPanel(book, ID_PAN_IGNORES, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "ID_PAN_IGNORES");
    wxPanel* p = m_PanIgnores;
    auto* box = new wxStaticBoxSizer(wxVERTICAL, p, _("Global ignore/replace patterns"));
    // The controls get the static box as their parent, not the panel, so that they belong to the
    // frame that is drawn around them.
    wxWindow* b = box->GetStaticBox();

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // The list receives m_Ignores here, and later calls such as ShowAllRules(), ShowNewRule() and
    // RefreshItem() pass it no rule data. The vector therefore has to be up to date before one of
    // them is called.
    m_IgnoreList = new IgnoreListView(b, ID_LST_IGNORES, m_Ignores, "ID_LST_IGNORES");
    // Two pointers to the same control: m_IgnoreList for the calls that know about rules,
    // m_LstIgnores for the plain list calls and the shared helpers.
    m_LstIgnores = m_IgnoreList;
    // Fourteen columns would make the list, and the dialog, wider than the screen.
    m_LstIgnores->SetMinSize(wxSize(450, 200));
    // Proportion 1 gives the list all extra width; the button column is added with 0 and keeps its
    // own.
    top->Add(m_LstIgnores, 1, wxEXPAND | wxRIGHT, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_BtnAddIgnore = NewButton(b, ZVN_ID(ID_BTN_ADD_IGNORE), _("Add"));
    m_BtnRemoveIgnore = NewButton(b, ZVN_ID(ID_BTN_REMOVE_IGNORE), _("Remove"));
    m_BtnIgnoreTop = NewButton(b, ZVN_ID(ID_BTN_IGNORE_TOP), _("Top"));
    m_BtnIgnoreUp = NewButton(b, ZVN_ID(ID_BTN_IGNORE_UP), _("Up"));
    m_BtnIgnoreToPos = NewButton(b, ZVN_ID(ID_BTN_IGNORE_TO_POS), _("To Pos..."));
    m_BtnIgnoreDown = NewButton(b, ZVN_ID(ID_BTN_IGNORE_DOWN), _("Down"));
    m_BtnIgnoreBottom = NewButton(b, ZVN_ID(ID_BTN_IGNORE_BOTTOM), _("Bottom"));
    m_BtnReplaceIgnore = NewButton(b, ZVN_ID(ID_BTN_REPLACE_IGNORE), _("Replace"));
    m_BtnValidateIgnore = NewButton(b, ZVN_ID(ID_BTN_VALIDATE_IGNORE), _("Validate"));
    m_BtnResetIgnore = NewButton(b, ZVN_ID(ID_BTN_RESET_IGNORE), _("Reset"));
    // The rules are applied in the order of the list: the move buttons say so.
    const std::pair<wxWindow*, wxString> tips[] = {
        {m_LstIgnores, _("List of all ignore/replace patterns setup and how often they were applied (hit "
                         "counter).")},
        {m_BtnAddIgnore, _("Add a new ignore/replace pattern.")},
        {m_BtnRemoveIgnore, _("Remove the selected ignore/replace patterns.")},
        {m_BtnIgnoreTop, _("Move the selected pattern to the top: it gets applied at first.")},
        {m_BtnIgnoreUp, _("Move the selected pattern up: it gets applied earlier.")},
        {m_BtnIgnoreToPos, _("Move the selected patterns (one or more) to a position; the first row gets "
                             "applied at first.")},
        {m_BtnIgnoreDown, _("Move the selected pattern down: it gets applied later.")},
        {m_BtnIgnoreBottom, _("Move the selected pattern to the bottom: it gets applied at last.")},
        {m_BtnReplaceIgnore, _("Replace text in all patterns, e.g. after a site changed its design.")},
        {m_BtnValidateIgnore, _("Check that no pattern removes the start or stop tag of an item.")},
        {m_BtnResetIgnore, _("Reset all hit counters.")},
    };
    for (const auto& [window, tip] : tips)
        window->SetToolTip(tip);
    for (wxButton* button :
         {m_BtnAddIgnore, m_BtnRemoveIgnore, m_BtnIgnoreTop, m_BtnIgnoreUp, m_BtnIgnoreToPos, m_BtnIgnoreDown,
          m_BtnIgnoreBottom, m_BtnReplaceIgnore, m_BtnValidateIgnore, m_BtnResetIgnore})
        buttons->Add(button, 0, wxBOTTOM | wxEXPAND, 2);
    top->Add(buttons, 0);
    box->Add(top, 1, wxALL | wxEXPAND, 5);

    auto* apply = new wxBoxSizer(wxHORIZONTAL);
    m_ChkIgnoresBeforeContentFilter =
        NewCheckBox(b, ZVN_ID(ID_CHK_IGNORES_BEFORE_CONTENT_FILTER), _("before content filter"));
    m_ChkIgnoresAfterContentFilter =
        NewCheckBox(b, ZVN_ID(ID_CHK_IGNORES_AFTER_CONTENT_FILTER), _("after content filter"), true);
    m_ChkIgnoresBeforeContentFilter->SetToolTip(_("Ignore and/or replace pattern will be applied before a "
                                                  "content filter is evaluated (which are RegEx, "
                                                  "XML/XPath and/or JSON/XPath)."));
    m_ChkIgnoresAfterContentFilter->SetToolTip(_(
        "Ignore and/or replace pattern will be applied after a content filter is evaluated (which are RegEx, "
        "XML/XPath and/or JSON/XPath)."));
    apply->Add(Label(b, _("Apply ignores:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    apply->Add(m_ChkIgnoresBeforeContentFilter, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    apply->Add(m_ChkIgnoresAfterContentFilter, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(apply, 0, wxLEFT | wxRIGHT, 5);

    auto* csv = new wxBoxSizer(wxHORIZONTAL);
    m_BtnImportIgnore = NewButton(b, ZVN_ID(ID_BTN_IMPORT_IGNORE), _("Import"));
    m_BtnExportIgnore = NewButton(b, ZVN_ID(ID_BTN_EXPORT_IGNORE), _("Export"));
    m_BtnImportIgnore->SetToolTip(_("Import ignore/replace patterns from a CSV file."));
    m_BtnExportIgnore->SetToolTip(_("Export the ignore/replace patterns to a CSV file."));
    csv->Add(Label(b, _("Hint: Right-click on items to assign them to groups.")), 1, wxALIGN_CENTER_VERTICAL);
    csv->Add(m_BtnImportIgnore, 0, wxLEFT, 5);
    csv->Add(m_BtnExportIgnore, 0, wxLEFT, 5);
    box->Add(csv, 0, wxALL | wxEXPAND, 5);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    p->SetSizer(sizer);
    return p;
}

bool ConfigDlg::LoadIgnoresPage()
{
    LoadIgnores();
    AppConfigManager* store = AppConfigManager::Instance();
    LoadCheckBox(m_ChkIgnoresBeforeContentFilter, store->GetIgnoresBeforeContentFilter());
    LoadCheckBox(m_ChkIgnoresAfterContentFilter, store->GetIgnoresAfterContentFilter());
    return true;
}

// The origins and the hit counts from loading time go along with the rules, so the store can
// relate each rule on the page to the one it was loaded from. Both must still match what
// LoadIgnores() and the edits since then left behind.
void ConfigDlg::StoreIgnoresPage(SettingsWriter& writer)
{
    StoreIgnoreRules(writer, *AppConfigManager::Instance(), m_Ignores, m_IgnoreOrigins, m_IgnoreLoadedHits);
    writer.WriteCheckBox(SettingKeys::IgnoresBeforeContentFilter.key, m_ChkIgnoresBeforeContentFilter);
    writer.WriteCheckBox(SettingKeys::IgnoresAfterContentFilter.key, m_ChkIgnoresAfterContentFilter);
}

void ConfigDlg::LoadIgnores()
{
    LoadedIgnoreRules loaded = LoadIgnoreRules(*AppConfigManager::Instance());
    // Emptied first, or counts under origins of an earlier load would stay in the map.
    m_IgnoreLoadedHits.clear();
    // Keyed by origin, not by row, so the counts stay valid when rows are moved or removed.
    // Origins 3 and 7 with 5 and 0 hits give the entries 3 to 5 and 7 to 0.
    for (size_t i = 0; i < loaded.rules.size(); ++i)
        m_IgnoreLoadedHits[loaded.origins[i]] = loaded.rules[i].hit_count;
    wxArrayString groups;
    // A rule can belong to several groups, joined by "|". Rules with "news|shop" and "shop|work"
    // yield news, shop, shop, work here; SetIgnoreRules() drops the repeated name.
    for (const IgnoreDefinition& rule : loaded.rules)
        for (const wxString& name : SplitString(rule.groups, "|", true))
            groups.Add(name);
    // This has to come last: the vectors are moved out of "loaded", so the two loops above would
    // find nothing in them afterwards.
    SetIgnoreRules(std::move(loaded.rules), std::move(loaded.origins), groups);
}

// Replaces the whole working state of the page. The vectors are taken by value so that a caller
// can move its own in without a copy.
void ConfigDlg::SetIgnoreRules(std::vector<IgnoreDefinition> rules, std::vector<long> origins,
                               const wxArrayString& groups)
{
    m_Ignores = std::move(rules);
    m_IgnoreOrigins = std::move(origins);
    // Forces both vectors to the same length, whatever the caller passed. Five rules with three
    // origins get two zeros at the end, the same value AddIgnore() gives a new rule; surplus
    // origins are cut off.
    m_IgnoreOrigins.resize(m_Ignores.size(), 0);
    // The names and both id maps are cleared together. AddKnownIgnoreGroup() returns early for a
    // name still in m_IgnoreGroups, so clearing only the maps would leave that group without ids.
    m_IgnoreGroups.Clear();
    m_AssignGroupIds.clear();
    m_RemoveGroupIds.clear();
    // The parameter is const and the duplicates are removed in place, hence the copy.
    wxArrayString unique = groups;
    RemoveDuplicateIgnoreGroups(unique);
    for (const wxString& name : unique)
        AddKnownIgnoreGroup(name);
    RefreshIgnoreList();
}

// A known name is left alone, so it keeps the ids it was given first and callers may pass names
// without checking them.
void ConfigDlg::AddKnownIgnoreGroup(const wxString& name)
{
    if (FindIgnoreGroup(m_IgnoreGroups, name) != wxNOT_FOUND)
        return;
    m_IgnoreGroups.Add(name);
    // Each group gets two ids of its own, one per map, so a command id alone tells both the group
    // and the action.
    m_AssignGroupIds[name] = wxNewId();
    m_RemoveGroupIds[name] = wxNewId();
}

void ConfigDlg::RefreshIgnoreList()
{
    m_IgnoreList->ShowAllRules();
    // Columns are fitted to their contents only while no widths are kept; otherwise the refresh
    // would undo them. The null test has to stand before empty().
    if (m_ColumnWidths == nullptr || m_ColumnWidths->empty())
        AutoSizeColumns(LIST_KIND_IGNORES);
}

void ConfigDlg::UpdateIgnoreRow(int n)
{
    // The row must exist in the rules and in the list, whose counts are checked separately. With
    // four rules, rows 0 to 3 pass and 4 is ignored without a message.
    if (n < 0 || static_cast<size_t>(n) >= m_Ignores.size() || n >= m_LstIgnores->GetItemCount())
        return;
    m_LstIgnores->RefreshItem(n);
}

namespace
{
void ShowIgnoreError(wxWindow* parent, const wxString& message)
{
    ShowMessageBox(message, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
}
} // namespace

// Used by the Add button and the Insert key. Cancelling or an invalid definition leaves the rules,
// the origins and the groups as they were; after an error message the editor is not opened again.
void ConfigDlg::AddIgnore()
{
    IgnoreDlg editor(this);
    editor.SetGroups(m_IgnoreGroups);
    if (editor.ShowModal() != wxID_OK)
        return;
    // One filled pattern among the four is enough to go on; whether the combination makes a valid
    // rule is decided by TakeIgnoreRule() below.
    if (!IsIgnorePatternSet(editor.GetFrom()) && !IsIgnorePatternSet(editor.GetSearch()) &&
        !IsIgnorePatternSet(editor.GetRegExSearch()) && !IsIgnorePatternSet(editor.GetRegExFilter()))
        return ShowIgnoreError(
            this, _("All: Ignore/Replace as well as \"RegEx\" pattern cannot be empty or spaces only."));
    IgnoreDefinition rule;
    // Numbers count from 1: with four rules present the new one gets 5.
    rule.number = static_cast<int>(m_Ignores.size() + 1);
    // The rule is filled as a local object and joins the list only on success, so a refused
    // definition leaves no half-filled row.
    if (!TakeIgnoreRule(editor, AppConfigManager::Instance()->GetRegExCaseSensitive(), rule))
        return ShowIgnoreError(this, _("Cannot determine type of ignore/replace pattern or pattern is "
                                       "empty.\nPlease define only one: Ignore, Replace or RegEx.\nMake sure "
                                       "the respective pattern (from/search/regex) is not empty."));
    m_Ignores.push_back(rule);
    m_IgnoreOrigins.push_back(0);
    // Names typed in the editor are offered from now on, as after editing.
    for (const wxString& name : editor.GetGroups())
        AddKnownIgnoreGroup(name);
    m_IgnoreList->ShowNewRule();
}

// Removes the origins of the selected rows and then the rules and rows themselves.
// RemoveSelected() knows nothing of the origins, so calling it directly for this list would shift
// them against the rules.
void ConfigDlg::RemoveSelectedIgnores()
{
    // The selection has to be read before RemoveSelected(), which deletes the selected rows.
    // Erasing runs from the highest row down: for rows 1 and 3, erasing 1 first would move the
    // origin of row 3 to index 2, and the next erase would hit that of row 4.
    const std::vector<long> rows = SelectedRows(m_LstIgnores);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (static_cast<size_t>(*row) < m_IgnoreOrigins.size())
            m_IgnoreOrigins.erase(m_IgnoreOrigins.begin() + *row);
    RemoveSelected(LIST_KIND_IGNORES);
}

void ConfigDlg::OnBtnAddIgnore(wxCommandEvent&)
{
    AddIgnore();
}

void ConfigDlg::OnLstIgnoresActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0 || static_cast<size_t>(row) >= m_Ignores.size())
        return;
    IgnoreDlg editor(this);
    ShowIgnoreRule(editor, m_Ignores[row], m_IgnoreGroups);
    if (editor.ShowModal() != wxID_OK)
        return;
    // The result goes straight into the existing element, so the rule keeps its row and with it
    // its turn when the rules are applied.
    if (!TakeIgnoreRule(editor, AppConfigManager::Instance()->GetRegExCaseSensitive(), m_Ignores[row]))
        return ShowIgnoreError(this, _("Could not apply the ignore/replace definition (unknown type)."));
    // An edited rule starts counting anew.
    m_IgnoreOrigins[row] = 0;
    for (const wxString& name : editor.GetGroups())
        AddKnownIgnoreGroup(name);
    UpdateIgnoreRow(static_cast<int>(row));
}

void ConfigDlg::OnBtnRemoveIgnore(wxCommandEvent&)
{
    // With rules present but none selected, the removal loops run over nothing and no message
    // appears.
    if (m_LstIgnores->GetItemCount() > 0 && !m_Ignores.empty())
        RemoveSelectedIgnores();
    else
        ShowIgnoreError(this, _("Cannot remove an ignore (no ignores are setup)."));
}

void ConfigDlg::OnLstIgnoresKeyDown(wxListEvent& event)
{
    const std::vector<long> rows = SelectedRows(m_LstIgnores);
    // Both keys need a selected row, Insert included; on an empty list a rule is added with the
    // button.
    if (m_Ignores.empty() || rows.empty())
        return;
    if (event.GetKeyCode() == WXK_DELETE)
    {
        // Only the Delete key asks first, with No as the default button; the Remove button removes
        // at once.
        if (ShowMessageBox(
                wxString::Format(wxPLURAL("Are you sure you want to remove %d ignore rule?",
                                          "Are you sure you want to remove %d ignore rules?", rows.size()),
                                 static_cast<int>(rows.size())),
                _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) == wxYES)
            RemoveSelectedIgnores();
    }
    else if (event.GetKeyCode() == WXK_INSERT)
        AddIgnore();
}
