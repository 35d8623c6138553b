// The "Folders/Tools" page: the folder for temporary files, the tool
// registry and the default tools.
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
#include <wx/treebook.h>

#include "ConfigDlg.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;

wxPanel* ConfigDlg::BuildFoldersToolsPage(wxTreebook* book)
{
    m_PanFoldersTools = new wxPanel(book, ID_PAN_FOLDERS_TOOLS, wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL, "ID_PAN_FOLDERS_TOOLS");
    wxPanel* p = m_PanFoldersTools;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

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
        new wxHyperlinkCtrl(r, ID_HYC_COMP_TOOL, "https://winmerge.org/", "https://winmerge.org/",
                            wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "ID_HYC_COMP_TOOL");
    m_HycEditorTool = new wxHyperlinkCtrl(r, ID_HYC_EDITOR_TOOL, "https://notepad-plus-plus.org/",
                                          "https://notepad-plus-plus.org/", wxDefaultPosition, wxDefaultSize,
                                          wxHL_DEFAULT_STYLE, "ID_HYC_EDITOR_TOOL");
    links->Add(Label(r, _("Free comparison tool:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    links->Add(m_HycCompTool, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    links->Add(Label(r, _("Free editor:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    links->Add(m_HycEditorTool, 0, wxALIGN_CENTER_VERTICAL);
    tools->Add(links, 0, wxALL, 5);
    sizer->Add(tools, 1, wxLEFT | wxRIGHT | wxEXPAND, 5);

    auto* defaults = new wxStaticBoxSizer(wxVERTICAL, p, _("Default tools for various operations:"));
    wxWindow* d = defaults->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    m_ChoEditorCmd = NewChoice(d, ZVN_ID(ID_CHO_EDITOR_CMD));
    m_ChoCompCmd = NewChoice(d, ZVN_ID(ID_CHO_COMP_CMD));
    m_ChkBrowser = NewCheckBox(d, ZVN_ID(ID_CHK_BROWSER), _("Default"), true);
    m_ChoBrowser = NewChoice(d, ZVN_ID(ID_CHO_BROWSER));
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

    p->SetSizer(sizer);
    return p;
}

bool ConfigDlg::LoadFoldersToolsPage()
{
    return true;
}

// The page's keys are not written yet: they stay as stored.
void ConfigDlg::StoreFoldersToolsPage(SettingsWriter&) {}

void ConfigDlg::OnChkTempDirPortable(wxCommandEvent&) {}
void ConfigDlg::OnBtnTempDir(wxCommandEvent&) {}
void ConfigDlg::OnBtnToolCmd(wxCommandEvent&) {}
void ConfigDlg::OnBtnAddToolCmd(wxCommandEvent&) {}
void ConfigDlg::OnLstToolRegistrySelected(wxListEvent&) {}
void ConfigDlg::OnLstToolRegistryKeyDown(wxListEvent&) {}
void ConfigDlg::OnBtnUpdateToolCmd(wxCommandEvent&) {}
void ConfigDlg::OnBtnRemoveToolCmd(wxCommandEvent&) {}
void ConfigDlg::OnBtnToolUp(wxCommandEvent&) {}
void ConfigDlg::OnBtnToolDown(wxCommandEvent&) {}
void ConfigDlg::OnChkBrowser(wxCommandEvent&) {}
