// The "Folders/Tools" page: the folder for temporary files, the tool
// registry and the default tools.
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/filefn.h>
#include <wx/stdpaths.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "DesktopServices.h"
#include "FileChoosers.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"
#include "TempDirCheck.h"
#include "UnicodeCase.h"

using namespace SettingsControls;
namespace K = SettingKeys;

// Creates the controls and their layout but reads no settings: LoadFoldersToolsPage fills the
// page, CheckFoldersToolsPage tests it and StoreFoldersToolsPage writes it back. The handlers
// further down work on m_Tools, the list in memory, so changes to the registry reach the settings
// only when the page is stored.
wxPanel* ConfigDlg::BuildFoldersToolsPage(wxTreebook* book)
{
    m_PanFoldersTools = new wxPanel(book, ID_PAN_FOLDERS_TOOLS, wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL, "ID_PAN_FOLDERS_TOOLS");
    wxPanel* p = m_PanFoldersTools;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    // The controls of a group are children of the static box, not of the panel. A control created
    // here later should take the same parent, because wxWidgets expects the windows inside a
    // wxStaticBoxSizer to belong to its box.
    auto* temp = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Directory for temporary files:"));
    wxWindow* t = temp->GetStaticBox();
    m_TxtTempDir = NewTextCtrl(t, ZVN_ID(ID_TXT_TEMP_DIR));
    m_ChkTempDirPortable = NewCheckBox(t, ZVN_ID(ID_CHK_TEMP_DIR_PORTABLE), _("Portable"));
    m_BtnTempDir = NewBrowseButton(t, ZVN_ID(ID_BTN_TEMP_DIR));
    temp->Add(m_TxtTempDir, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    temp->Add(m_ChkTempDirPortable, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    temp->Add(m_BtnTempDir, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(temp, 0, wxALL | wxEXPAND, 5);

    auto* tools =
        new wxStaticBoxSizer(wxVERTICAL, p, _("Tool registry: Setup tools to use for various options:"));
    wxWindow* r = tools->GetStaticBox();
    auto* entry = new wxBoxSizer(wxHORIZONTAL);
    m_TxtToolCmdId = NewTextCtrl(r, ZVN_ID(ID_TXT_TOOL_CMD_ID));
    // The limit holds for typing only: a longer ID that comes from the registry is still shown in
    // full when its row is selected.
    m_TxtToolCmdId->SetMaxLength(16);
    m_TxtToolCmd = NewTextCtrl(r, ZVN_ID(ID_TXT_TOOL_CMD));
    m_BtnToolCmd = NewBrowseButton(r, ZVN_ID(ID_BTN_TOOL_CMD));
    m_BtnAddToolCmd = NewButton(r, ZVN_ID(ID_BTN_ADD_TOOL_CMD), _("Add"));
    entry->Add(Label(r, _("ID: ")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    entry->Add(m_TxtToolCmdId, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    entry->Add(Label(r, _("Tool:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    entry->Add(m_TxtToolCmd, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    entry->Add(m_BtnToolCmd, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    entry->Add(m_BtnAddToolCmd, 0, wxALIGN_CENTER_VERTICAL);
    tools->Add(entry, 0, wxALL | wxEXPAND, 5);
    auto* registry = new wxBoxSizer(wxHORIZONTAL);
    // Row order has a meaning here: row i shows m_Tools[i], and the handlers use the row number as
    // an index into m_Tools. The header therefore offers no sorting, and rows change places only
    // through MoveTool, which swaps both sides.
    m_LstToolRegistry = new wxListCtrl(r, ID_LST_TOOL_REGISTRY, wxDefaultPosition, wxSize(-1, 120),
                                       wxLC_REPORT | wxLC_NO_SORT_HEADER | wxWANTS_CHARS, wxDefaultValidator,
                                       "ID_LST_TOOL_REGISTRY");
    m_LstToolRegistry->SetMinSize(wxSize(300, 120));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_BtnUpdateToolCmd = NewButton(r, ZVN_ID(ID_BTN_UPDATE_TOOL_CMD), _("Update"));
    m_BtnRemoveToolCmd = NewButton(r, ZVN_ID(ID_BTN_REMOVE_TOOL_CMD), _("Remove"));
    m_BtnToolUp = NewButton(r, ZVN_ID(ID_BTN_TOOL_UP), _("Up"));
    m_BtnToolDown = NewButton(r, ZVN_ID(ID_BTN_TOOL_DOWN), _("Down"));
    buttons->Add(m_BtnUpdateToolCmd, 0, wxBOTTOM | wxEXPAND, 5);
    buttons->Add(m_BtnRemoveToolCmd, 0, wxEXPAND);
    buttons->AddSpacer(10);
    buttons->Add(m_BtnToolUp, 0, wxBOTTOM | wxEXPAND, 5);
    buttons->Add(m_BtnToolDown, 0, wxEXPAND);
    registry->Add(m_LstToolRegistry, 1, wxEXPAND | wxRIGHT, 5);
    registry->Add(buttons, 0);
    tools->Add(registry, 1, wxLEFT | wxRIGHT | wxEXPAND, 5);
    m_ChkToolsHideConsole =
        NewCheckBox(r, ZVN_ID(ID_CHK_TOOLS_HIDE_CONSOLE), _("Hide console when running tools"), true);
    tools->Add(m_ChkToolsHideConsole, 0, wxALL, 5);
    auto* links = new wxBoxSizer(wxHORIZONTAL);
    m_HycCompTool =
        new wxHyperlinkCtrl(r, ID_HYC_COMP_TOOL, "https://meldmerge.org/", "https://meldmerge.org/",
                            wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "ID_HYC_COMP_TOOL");
    m_HycEditorTool =
        new wxHyperlinkCtrl(r, ID_HYC_EDITOR_TOOL, "https://www.geany.org/", "https://www.geany.org/",
                            wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "ID_HYC_EDITOR_TOOL");
    links->Add(Label(r, _("Free comparison tool:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    links->Add(m_HycCompTool, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    links->Add(Label(r, _("Free editor:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    links->Add(m_HycEditorTool, 0, wxALIGN_CENTER_VERTICAL);
    tools->Add(links, 0, wxALL, 5);
    sizer->Add(tools, 1, wxLEFT | wxRIGHT | wxEXPAND, 5);

    auto* defaults = new wxStaticBoxSizer(wxVERTICAL, p, _("Default tools for various operations:"));
    wxWindow* d = defaults->GetStaticBox();
    // Two columns with gaps of 5 pixels: the labels keep their width and column 1, the second one,
    // takes the spare width for the choices.
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    m_ChoEditorCmd = NewChoice(d, ZVN_ID(ID_CHO_EDITOR_CMD));
    m_ChoCompCmd = NewChoice(d, ZVN_ID(ID_CHO_COMP_CMD));
    m_ChkBrowser = NewCheckBox(d, ZVN_ID(ID_CHK_BROWSER), _("Default"), true);
    m_ChoBrowser = NewChoice(d, ZVN_ID(ID_CHO_BROWSER));
    // The browser choice is usable only while "Default" is unticked. The box starts ticked, so the
    // choice starts disabled; LoadFoldersToolsPage and OnChkBrowser keep the two opposite from
    // then on.
    m_ChoBrowser->Disable();
    grid->Add(Label(d, _("Editor for large files:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_ChoEditorCmd, 1, wxEXPAND);
    grid->Add(Label(d, _("Command for comparison:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_ChoCompCmd, 1, wxEXPAND);
    grid->Add(Label(d, _("Browser to open items:")), 0, wxALIGN_CENTER_VERTICAL);
    auto* browser = new wxBoxSizer(wxHORIZONTAL);
    browser->Add(m_ChkBrowser, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    browser->Add(m_ChoBrowser, 1, wxEXPAND);
    grid->Add(browser, 1, wxEXPAND);
    defaults->Add(grid, 0, wxALL | wxEXPAND, 5);
    sizer->Add(defaults, 0, wxALL | wxEXPAND, 5);

    // The table copies the window pointers, so it has to stand after the creation of the last
    // control it names. An entry placed before that would hold a pointer not yet set, and the loop
    // below would call SetToolTip through it.
    const std::pair<wxWindow*, wxString> tips[] = {
        {m_TxtTempDir,
         _("The folder for temporary files, such as the downloaded items kept for comparison.")},
        {m_ChkTempDirPortable,
         _("If enabled, the temp file will be stored in a folder named 'pages' relative to "
           "folder of the executable.")},
        {m_BtnTempDir, _("Select the folder for temporary files.")},
        {m_TxtToolCmdId, _("Enter a unique ID of a tool.")},
        {m_TxtToolCmd,
         _("The command line of the tool; these placeholders are replaced: %addr, %altaddr, %desc, "
           "%guid, %upd, %chk, %size, %prevsize, %content, %prevcontent, %res, %crc, %prevcrc, %ping, "
           "%resp, %ip, %new, %old, %contfile, %prevcontfile, %hostname, %hostip.")},
        {m_BtnToolCmd, _("Select the program of the tool.")},
        {m_BtnAddToolCmd, _("Add the tool (ID and command) to the tool registry.")},
        {m_LstToolRegistry, _("The list of all defined tools.")},
        {m_BtnUpdateToolCmd, _("Update the selected tool with the ID and command above.")},
        {m_BtnRemoveToolCmd, _("Remove the selected tools.")},
        {m_BtnToolUp, _("Move the selected tool up.")},
        {m_BtnToolDown, _("Move the selected tool down.")},
        {m_ChkToolsHideConsole,
         _("Some tools need a console window and fail when it is hidden: not hiding it is "
           "the fail-safe choice, at the price of a small console window.")},
        {m_HycCompTool, _("Open the web page of a free file comparison tool in the default browser.")},
        {m_HycEditorTool, _("Open the web page of a free text editor in the default browser.")},
        {m_ChoEditorCmd,
         _("Select the editor command/application to use to open (large) files.\nNote: Applications "
           "can be setup in the tool registry under Files/Folders.")},
        {m_ChoCompCmd, _("Select the comparison command/application to use to compare (log) files.\nNote: "
                         "Applications can be setup in the tool registry under Files/Folders.")},
        {m_ChkBrowser, _("Enable \"Default\" to use the system's default web-browser.")},
        {m_ChoBrowser,
         _("Select the browser command/application to use when opening items externally in the "
           "webbrowser.\nNote: Applications can be setup in the tool registry under Files/Folders.")},
    };
    for (const auto& [window, tip] : tips)
        window->SetToolTip(tip);

    // The panel takes ownership of the sizer and of the sizers nested in it, so nothing here is
    // deleted by hand.
    p->SetSizer(sizer);
    return p;
}

// Fills the page in a fixed order: m_Tools first, then the list and the choices made from it, and
// the stored selections last. SelectToolChoice looks a tool up in the filled choices; with empty
// ones it would take each stored ID for an unknown command and register it as a new tool.
bool ConfigDlg::LoadFoldersToolsPage()
{
    AppConfigManager* store = AppConfigManager::Instance();
    const bool portable = store->GetTempDirPortable();
    LoadPathRow(m_TxtTempDir, m_ChkTempDirPortable, m_BtnTempDir, store->GetTempDir(), portable);
    LoadTools();
    RefreshToolList();
    LoadCheckBox(m_ChkToolsHideConsole, store->GetToolsHideConsole());
    SelectToolChoice(m_ChoEditorCmd, store->GetEditorCmd());
    SelectToolChoice(m_ChoCompCmd, store->GetCompCmd());
    LoadCheckBox(m_ChkBrowser, store->GetDefaultBrowser());
    // Follows what the box shows after loading, so that the choice cannot disagree with the tick
    // the user sees.
    m_ChoBrowser->Enable(!m_ChkBrowser->GetValue());
    // The stored browser is selected even while "Default" is ticked. Unticking the box then brings
    // the earlier selection back, and storing the page does not lose it.
    SelectToolChoice(m_ChoBrowser, store->GetBrowser());
    return true;
}

// Writes the page through the writer, which is handed the result of each setter. The tools are
// stored under numbers and the choices by ID, so moving a tool up or down does not change which
// tool a choice names.
void ConfigDlg::StoreFoldersToolsPage(SettingsWriter& writer)
{
    AppConfigManager* store = AppConfigManager::Instance();
    // Trim changes the string it is called on, hence the copy. Only trailing blanks go; leading
    // ones stay part of the path.
    writer.Record(
        store->SetTempDir(wxString(m_TxtTempDir->GetValue()).Trim(true), m_ChkTempDirPortable->GetValue()));
    // The old entries go first because LoadTools reads on until a number is missing. If five tools
    // were stored and three remain, numbers 4 and 5 would otherwise come back at the next load.
    writer.DeleteGroup(SettingKeys::ToolsGroup);
    // Numbers start at 1 and leave no gap: m_Tools[0] is stored as tool 1. LoadTools starts at 1
    // as well and would miss everything behind a gap.
    for (size_t i = 0; i < m_Tools.size(); ++i)
        writer.Record(store->SetTool(static_cast<long>(i + 1), m_Tools[i].id, m_Tools[i].command));
    writer.Record(store->SetToolsHideConsole(m_ChkToolsHideConsole->GetValue()));
    writer.DeleteGroup("/Commands");
    // With nothing selected the text is empty, and SelectToolChoice turns an empty stored text
    // back into "no selection".
    writer.Write(K::EditorCmd.key, m_ChoEditorCmd->GetStringSelection());
    writer.Write(K::CompCmd.key, m_ChoCompCmd->GetStringSelection());
    writer.WriteCheckBox(K::DefaultBrowser.key, m_ChkBrowser);
    writer.Write(K::Browser.key, m_ChoBrowser->GetStringSelection());
}

// Returns true when the folder can be used. Otherwise it brings this page to the front, puts the
// focus on the folder text, shows the reason and returns false.
bool ConfigDlg::CheckFoldersToolsPage()
{
    // A portable folder is the program's own; the text is not used then.
    if (m_ChkTempDirPortable->GetValue())
        return true;
    // TempDirProblem hands back the message to show; an empty one means that there is nothing to
    // report.
    const wxString problem = TempDirProblem(m_TxtTempDir->GetValue());
    if (problem.empty())
        return true;
    // The book is looked up by its window ID. If it is not found, or does not hold this page, only
    // the page switch is skipped: the message still appears and the result is still false.
    auto* book = wxDynamicCast(FindWindow(ID_TRE_CONFIG), wxTreebook);
    const int page = book != nullptr ? book->FindPage(m_PanFoldersTools) : wxNOT_FOUND;
    // The page is selected before the focus is set, since a text on a hidden page is no use to the
    // user as a focus target.
    if (page != wxNOT_FOUND)
        book->SetSelection(static_cast<size_t>(page));
    m_TxtTempDir->SetFocus();
    ShowMessageBox(problem, _("Zelvanor Error"), wxOK | wxICON_ERROR, this);
    return false;
}

// Replaces m_Tools by the stored registry, reading tool 1, 2, 3 and so on until GetTool returns
// false. With three stored tools the fourth call ends the loop; with none m_Tools stays empty.
// Clearing first keeps a second load from doubling the entries.
void ConfigDlg::LoadTools()
{
    m_Tools.clear();
    ToolEntry tool;
    for (long n = 1; AppConfigManager::Instance()->GetTool(n, tool.id, tool.command); ++n)
        m_Tools.push_back(tool);
}

// Rebuilds the rows from m_Tools so that row i shows m_Tools[i] again, then rebuilds the choices.
// Deleting the rows also drops the selection in the list, so the handlers that change a single
// tool edit its row instead of calling this.
void ConfigDlg::RefreshToolList()
{
    m_LstToolRegistry->DeleteAllItems();
    for (const ToolEntry& tool : m_Tools)
    {
        // InsertItem fills the first column and returns the number of the new row, which is needed
        // to set the command in column 1.
        const long row = m_LstToolRegistry->InsertItem(m_LstToolRegistry->GetItemCount(), tool.id);
        m_LstToolRegistry->SetItem(row, 1, tool.command);
    }
    // Columns are fitted to their content only when there are no column widths to keep; otherwise
    // each refresh would undo them.
    if (m_ColumnWidths == nullptr || m_ColumnWidths->empty())
        AutoSizeColumns(LIST_KIND_TOOLS);
    RefreshToolChoices();
}

namespace
{
// The first entry equal to the text ignoring case, or wxNOT_FOUND.
int FindEntry(const wxChoice* choice, const wxString& text)
{
    // The search goes from the top and ends at the first match, so the result is an index that
    // fits SetSelection and SetString directly.
    for (unsigned int i = 0; i < choice->GetCount(); ++i)
        if (UnicodeSameNoCase(choice->GetString(i), text))
            return static_cast<int>(i);
    return wxNOT_FOUND;
}
} // namespace

// Refills all four tool choices from m_Tools and keeps each selection by its text, since an index
// can shift: with A, B and C and C selected, removing A moves C from index 2 to 1. One of the
// choices, m_ChoCommand, is built by BuildI18nAlertLogPage, so both pages must exist before this
// runs.
void ConfigDlg::RefreshToolChoices()
{
    for (wxChoice* choice : {m_ChoEditorCmd, m_ChoCompCmd, m_ChoBrowser, m_ChoCommand})
    {
        // Read before Clear, which empties the choice and its selection with it.
        const wxString selected = choice->GetStringSelection();
        choice->Clear();
        for (const ToolEntry& tool : m_Tools)
            choice->Append(tool.id);
        // If the selected tool is gone, FindEntry returns wxNOT_FOUND and SetSelection then leaves
        // the choice without a selection. It does not move on to a neighbouring tool.
        if (!selected.empty())
            choice->SetSelection(FindEntry(choice, selected));
    }
}

// Gives a renamed tool its new text in place, so a choice that had it selected keeps it selected.
// RefreshToolChoices would not do here: it looks for the old text, which m_Tools no longer holds,
// and the selection would be lost.
void ConfigDlg::RenameToolInChoices(const wxString& oldId, const wxString& newId)
{
    for (wxChoice* choice : {m_ChoEditorCmd, m_ChoCompCmd, m_ChoBrowser, m_ChoCommand})
    {
        const int entry = FindEntry(choice, oldId);
        if (entry != wxNOT_FOUND)
            choice->SetString(static_cast<unsigned int>(entry), newId);
    }
}

// Selects the tool that a stored setting names. The text is tried as an ID first, then as the
// command line of a known tool; if neither fits, it is added to the registry as a new tool. An
// empty text selects nothing.
void ConfigDlg::SelectToolChoice(wxChoice* choice, const wxString& storedText)
{
    // A file written before IDs were stored trimmed may name one with
    // trailing blanks.
    const wxString stored = wxString(storedText).Trim(true);
    if (stored.empty())
    {
        choice->SetSelection(wxNOT_FOUND);
        return;
    }
    int entry = FindEntry(choice, stored);
    // The choice was filled from m_Tools in the same order, so index i means the same tool in
    // both; the second bound keeps the result inside the choice. Unlike IDs, command lines are
    // compared with case.
    if (entry == wxNOT_FOUND)
        for (size_t i = 0; i < m_Tools.size() && i < choice->GetCount(); ++i)
            if (m_Tools[i].command == stored)
            {
                entry = static_cast<int>(i);
                break;
            }
    if (entry == wxNOT_FOUND)
    {
        // A command line of its own becomes a tool of the registry.
        int number = 1;
        // Finds the first free name: with Tool1 and Tool2 in the choice the loop ends at 3 and the
        // new tool is Tool3. FindEntry ignores case, so an existing "tool1" counts as taken too.
        while (FindEntry(choice, wxString::Format("Tool%d", number)) != wxNOT_FOUND)
            ++number;
        m_Tools.push_back(ToolEntry{wxString::Format("Tool%d", number), stored});
        // Also refills this choice, so the new entry exists before it is selected below.
        // Selections made earlier in the other choices survive, because RefreshToolChoices
        // restores them by text.
        RefreshToolList();
        // The new tool was appended, so it is the last entry.
        entry = static_cast<int>(m_Tools.size() - 1);
    }
    choice->SetSelection(entry);
}

// The flag passed to EnablePathRow is true when the path is not to be edited: a ticked "Portable"
// disables the text and its browse button. The text itself is not touched here.
void ConfigDlg::OnChkTempDirPortable(wxCommandEvent& event)
{
    EnablePathRow(m_TxtTempDir, m_BtnTempDir, event.IsChecked());
}

// Lets the user pick a folder, starting from the one in the text. Cancelling leaves the text as it
// was.
void ConfigDlg::OnBtnTempDir(wxCommandEvent&)
{
    FolderChooserRequest request;
    request.parent = this;
    request.title = _("Directory for temporary files");
    request.defaultPath = m_TxtTempDir->GetValue();
    // A text that names no existing folder, an empty one included, is no use as a starting point,
    // so the temporary folder of the system is taken instead.
    if (!wxDirExists(request.defaultPath))
        request.defaultPath = wxStandardPaths::Get().GetTempDir();
    wxString chosen;
    if (!DesktopServices::Get().ChooseFolder(request, chosen))
        return;
    // The choice is tested again before it is taken over, so a path without a folder behind it
    // leads to a message and the old text stays. ChangeValue sets the text without sending a text
    // event.
    if (wxDirExists(chosen))
        m_TxtTempDir->ChangeValue(chosen);
    else
        ShowMessageBox(_("Directory for temporary files does not exist."), _("Zelvanor Error"),
                       wxOK | wxICON_ERROR, this);
}

void ConfigDlg::OnBtnToolCmd(wxCommandEvent&)
{
    BrowseFile(this, m_TxtToolCmd, _("Select an application to add to the tool registry"),
               "ConfigDlg_ToolCmd", wxEmptyString);
}

// Disabling the choice does not clear it, so its selection is still there when "Default" is
// unticked again.
void ConfigDlg::OnChkBrowser(wxCommandEvent& event)
{
    m_ChoBrowser->Enable(!event.IsChecked());
}

namespace
{
bool Blank(const wxString& text)
{
    // Trimming one side is enough: a text of nothing but blanks is empty afterwards, and one with
    // any other character is not.
    return wxString(text).Trim(true).empty();
}

// The first tool other than skip whose ID equals id ignoring case and
// trailing blanks (which reading the registry back removes).
long FindTool(const std::vector<ToolEntry>& tools, const wxString& id, long skip)
{
    // Both sides are trimmed for the comparison, so "Meld " and "meld" are the same ID.
    const wxString wanted = wxString(id).Trim(true);
    for (size_t i = 0; i < tools.size(); ++i)
        if (static_cast<long>(i) != skip && UnicodeSameNoCase(wxString(tools[i].id).Trim(true), wanted))
            return static_cast<long>(i);
    return wxNOT_FOUND;
}

// The ID as the registry keeps it: reading the registry back removes
// trailing blanks, and the settings that name the tool must name it so.
wxString ToolId(const wxString& typed)
{
    // Leading blanks stay, so " Meld" and "Meld" are two different IDs.
    return wxString(typed).Trim(true);
}

void ShowError(wxWindow* parent, const wxString& message)
{
    ShowMessageBox(message, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
}

// Both fields of the tool being edited must hold more than blanks, and the ID
// must name no other tool, ignoring case: the tool choices find a stored ID
// ignoring case, so two IDs that differ only in case would name one program
// in the settings and run another. skip is the row being updated (or -1).
bool ToolFieldsValid(wxWindow* parent, const std::vector<ToolEntry>& tools, long skip, const wxString& id,
                     const wxString& command)
{
    // The empty fields are tested before the search for duplicates, and the first failure ends the
    // chain, so the user gets one message at a time.
    if (Blank(id))
        ShowError(parent, _("You need to setup a tool/command ID that is not empty."));
    else if (Blank(command))
        ShowError(parent, _("You need to setup a command that is not empty."));
    else if (FindTool(tools, id, skip) != wxNOT_FOUND)
        ShowError(parent, _("This tool/command ID is already registered and not unique."));
    else
        return true;
    return false;
}
} // namespace

// Copies the selected tool into the two fields, where it can be changed and written back with
// "Update" or added under another ID. Text typed there before is overwritten. The row is checked
// first because it is used as an index into m_Tools.
void ConfigDlg::OnLstToolRegistrySelected(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0 || static_cast<size_t>(row) >= m_Tools.size())
        return;
    m_TxtToolCmdId->ChangeValue(m_Tools[row].id);
    m_TxtToolCmd->ChangeValue(m_Tools[row].command);
}

// Appends one tool to m_Tools and one row to the list, which keeps the two in step and leaves the
// other rows and their selection alone.
void ConfigDlg::OnBtnAddToolCmd(wxCommandEvent&)
{
    const wxString id = ToolId(m_TxtToolCmdId->GetValue());
    const wxString command = m_TxtToolCmd->GetValue();
    // No row has the number wxNOT_FOUND, so the new ID is compared with every registered tool.
    if (!ToolFieldsValid(this, m_Tools, wxNOT_FOUND, id, command))
        return;
    // Taken before the tool is appended: the columns are fitted only for the first tool, and only
    // when there are no column widths to keep.
    const bool wasEmpty = m_Tools.empty();
    m_Tools.push_back(ToolEntry{id, command});
    const long row = m_LstToolRegistry->InsertItem(m_LstToolRegistry->GetItemCount(), id);
    m_LstToolRegistry->SetItem(row, 1, command);
    if (wasEmpty && (m_ColumnWidths == nullptr || m_ColumnWidths->empty()))
        AutoSizeColumns(LIST_KIND_TOOLS);
    RefreshToolChoices();
}

// Writes the two fields over the one selected tool. The position stays the same, so only this row
// and the matching entries in the choices change.
void ConfigDlg::OnBtnUpdateToolCmd(wxCommandEvent&)
{
    const std::vector<long> rows = SelectedRows(m_LstToolRegistry);
    if (rows.size() > 1)
        return ShowError(this, _("Cannot update multiple tools. Please select exactly one tool."));
    if (rows.empty() || static_cast<size_t>(rows[0]) >= m_Tools.size())
        return ShowError(this, _("Cannot update a tool without selection."));
    const wxString id = ToolId(m_TxtToolCmdId->GetValue());
    const wxString command = m_TxtToolCmd->GetValue();
    // The row itself is left out of the search for duplicates. Otherwise a change of the command
    // alone would fail, because the tool would collide with its own ID.
    if (!ToolFieldsValid(this, m_Tools, rows[0], id, command))
        return;
    ToolEntry& tool = m_Tools[rows[0]];
    // A copy, as the next line overwrites the entry and RenameToolInChoices still needs the old ID
    // to find it in the choices.
    const wxString oldId = tool.id;
    tool = ToolEntry{id, command};
    m_LstToolRegistry->SetItem(rows[0], 0, id);
    m_LstToolRegistry->SetItem(rows[0], 1, command);
    RenameToolInChoices(oldId, id);
}

void ConfigDlg::OnBtnRemoveToolCmd(wxCommandEvent&)
{
    if (m_LstToolRegistry->GetItemCount() == 0 || m_Tools.empty())
        return ShowError(this, _("Cannot remove a tool (no tools are setup)."));
    RemoveSelected(LIST_KIND_TOOLS);
    // The choices are made from m_Tools, so they are refilled after the removal. A choice that
    // named a removed tool ends up without a selection and is then stored as an empty text.
    RefreshToolChoices();
}

// Removes the selected tools with the Delete key. Unlike the "Remove" button it asks first, with
// "No" as the default answer, since the key is easily hit by accident.
void ConfigDlg::OnLstToolRegistryKeyDown(wxListEvent& event)
{
    const std::vector<long> rows = SelectedRows(m_LstToolRegistry);
    if (m_Tools.empty() || rows.empty() || event.GetKeyCode() != WXK_DELETE)
        return;
    // The count picks the singular or plural text as an unsigned value, while %d needs an int,
    // hence the cast.
    if (ShowMessageBox(wxString::Format(wxPLURAL("Are you sure you want to remove %d tool?",
                                                 "Are you sure you want to remove %d tools?", rows.size()),
                                        static_cast<int>(rows.size())),
                       _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) != wxYES)
        return;
    RemoveSelected(LIST_KIND_TOOLS);
    RefreshToolChoices();
}

// Moves the one selected tool by step rows, -1 for up and +1 for down, by swapping it with its
// neighbour. The caller supplies the message for several selected rows because only it names the
// direction.
void ConfigDlg::MoveTool(int step, const wxString& multipleError)
{
    const std::vector<long> rows = SelectedRows(m_LstToolRegistry);
    if (rows.size() > 1)
        return ShowError(this, multipleError);
    if (rows.empty())
        return ShowError(this, _("Cannot move a tool without selection."));
    const long from = rows[0];
    const long to = from + step;
    // At either end nothing happens and no message appears: row 0 moved up gives -1, and row 2 of
    // three tools moved down gives 3, which is no longer below the size.
    if (to < 0 || static_cast<size_t>(to) >= m_Tools.size() || static_cast<size_t>(from) >= m_Tools.size())
        return;
    std::swap(m_Tools[from], m_Tools[to]);
    // Only the two swapped rows are rewritten, which keeps row i equal to m_Tools[i] without
    // rebuilding the list.
    for (long row : {from, to})
    {
        m_LstToolRegistry->SetItem(row, 0, m_Tools[row].id);
        m_LstToolRegistry->SetItem(row, 1, m_Tools[row].command);
    }
    // The selection follows the moved tool.
    m_LstToolRegistry->SetItemState(from, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_LstToolRegistry->EnsureVisible(to);
    m_LstToolRegistry->SetItemState(to, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                    wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void ConfigDlg::OnBtnToolUp(wxCommandEvent&)
{
    MoveTool(-1, _("Cannot move multiple tools upwards. Please select exactly one tool."));
}

void ConfigDlg::OnBtnToolDown(wxCommandEvent&)
{
    MoveTool(+1, _("Cannot move multiple tools downwards. Please select exactly one tool."));
}
