// Construction of the item information window, the setters of its
// Information page and its four action buttons.
#include "InfoDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "GtkFunction.h"
#include "HistoryListCtrl.h"
#include "SecretRedaction.h"
#include "UpdateActions.h"

const long InfoDlg::ID_PAN_INFO = wxNewId();
const long InfoDlg::ID_TXT_DESCRIPTION = wxNewId();
const long InfoDlg::ID_TXT_GUID = wxNewId();
const long InfoDlg::ID_TXT_ADDRESS = wxNewId();
const long InfoDlg::ID_BTN_OPEN = wxNewId();
const long InfoDlg::ID_TXT_LAST_UPDATE = wxNewId();
const long InfoDlg::ID_TXT_LAST_CHECK = wxNewId();
const long InfoDlg::ID_TXT_NEXT_CHECK = wxNewId();
const long InfoDlg::ID_TXT_INTERVAL = wxNewId();
const long InfoDlg::ID_TXT_RESULT = wxNewId();
const long InfoDlg::ID_TXT_CONTENT = wxNewId();
const long InfoDlg::ID_TXT_LEN_CRC = wxNewId();
const long InfoDlg::ID_TXT_HEADER = wxNewId();
const long InfoDlg::ID_LBL_STATE = wxNewId();
const long InfoDlg::ID_TXT_STATE = wxNewId();
const long InfoDlg::ID_TXT_PING = wxNewId();
const long InfoDlg::ID_TXT_CMD = wxNewId();
const long InfoDlg::ID_BTN_RUN = wxNewId();
const long InfoDlg::ID_TXT_SND = wxNewId();
const long InfoDlg::ID_BTN_SND = wxNewId();
const long InfoDlg::ID_TXT_COMP_CMD = wxNewId();
const long InfoDlg::ID_BTN_COMP_CMD = wxNewId();
const long InfoDlg::ID_PAN_CONTENT_HISTORY = wxNewId();
const long InfoDlg::ID_LST_CONTENT_HISTORY = wxNewId();
const long InfoDlg::ID_BTN_CONTENT_EXPORT = wxNewId();
const long InfoDlg::ID_CHO_CONTENT_PLOT = wxNewId();
const long InfoDlg::ID_BTN_CONTENT_PLOT = wxNewId();
const long InfoDlg::ID_PAN_PING_HISTORY = wxNewId();
const long InfoDlg::ID_LST_PING_HISTORY = wxNewId();
const long InfoDlg::ID_BTN_PING_EXPORT = wxNewId();
const long InfoDlg::ID_CHO_PING_PLOT = wxNewId();
const long InfoDlg::ID_BTN_PING_PLOT = wxNewId();
const long InfoDlg::ID_PAN_PLOT = wxNewId();
const long InfoDlg::ID_NB_INFO_DLG = wxNewId();

namespace
{
// The least height the toolkit lays a control out at (GTK complains of a
// smaller one): a field of several lines holds a scroll bar, which needs
// more than two lines of text. Asked of the GTK library the toolkit has
// loaded.
int ToolkitMinHeight(wxWindow* window)
{
    using PreferredHeight = void (*)(void*, int*, int*);
    static const auto preferred = GtkFunction<PreferredHeight>("gtk_widget_get_preferred_height");
    int least = 0;
    if (preferred != nullptr && window->GetHandle() != nullptr)
        preferred(window->GetHandle(), &least, nullptr);
    return least;
}

// How many lines a text takes in a field of that width, wrapped at blanks
// (a word wider than the field takes lines of its own).
int WrappedLineCount(wxWindow* field, const wxString& text, int width)
{
    if (width <= 0)
        return 1;
    int lines = 1;
    int used = 0;
    const int blank = field->GetTextExtent(" ").x;
    for (const wxString& word : wxSplit(text, ' ', '\0'))
    {
        const int length = field->GetTextExtent(word).x;
        const int needed = used == 0 ? length : used + blank + length;
        if (needed <= width)
        {
            used = needed;
            continue;
        }
        if (used > 0)
            ++lines;
        lines += length / width;
        used = length % width;
    }
    return lines;
}
} // namespace

InfoDlg::InfoDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Item info"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER,
               "wxID_ANY"),
      DlgSettings("InfoDlg")
{
    m_nbInfoDlg = new wxNotebook(this, ID_NB_INFO_DLG, wxDefaultPosition, wxDefaultSize, 0, "ID_NB_INFO_DLG");
    wxPanel* info = CreateInfoPage();
    wxPanel* content = CreateContentHistoryPage();
    wxPanel* ping = CreatePingHistoryPage();
    wxPanel* plot = CreatePlotPage();
    m_nbInfoDlg->AddPage(info, _("Information"), false);
    m_nbInfoDlg->AddPage(content, _("Content history"), false);
    m_nbInfoDlg->AddPage(ping, _("Ping history"), false);
    m_nbInfoDlg->AddPage(plot, _("Plot"), false);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_nbInfoDlg, 1, wxBOTTOM | wxEXPAND, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->Realize();
    ok->SetDefault();
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(column, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    top->SetSizeHints(this);

    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnOpen, this, ID_BTN_OPEN);
    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnRun, this, ID_BTN_RUN);
    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnSnd, this, ID_BTN_SND);
    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnCompCmd, this, ID_BTN_COMP_CMD);
    Bind(wxEVT_LIST_COL_CLICK, &InfoDlg::OnLstContentHistoryColClick, this, ID_LST_CONTENT_HISTORY);
    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnContentExport, this, ID_BTN_CONTENT_EXPORT);
    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnContentPlot, this, ID_BTN_CONTENT_PLOT);
    Bind(wxEVT_LIST_COL_CLICK, &InfoDlg::OnLstPingHistoryColClick, this, ID_LST_PING_HISTORY);
    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnPingExport, this, ID_BTN_PING_EXPORT);
    Bind(wxEVT_BUTTON, &InfoDlg::OnBtnPingPlot, this, ID_BTN_PING_PLOT);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &InfoDlg::OnNbInfoDlgPageChanged, this, ID_NB_INFO_DLG);

    InsertHistoryColumns();

    Load(this);
}

InfoDlg::~InfoDlg()
{
    CaptureGeometry(this);
}

wxTextCtrl* InfoDlg::AddInfoRow(wxWindow* page, wxSizer* grid, const wxString& label, long labelId,
                                const char* labelName, long id, const char* name, const wxString& tip,
                                wxButton* button)
{
    grid->Add(new wxStaticText(page, labelId, label, wxDefaultPosition, wxDefaultSize, 0, labelName), 0,
              wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(page, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                 wxDefaultValidator, name);
    field->SetMinSize(wxSize(200, -1));
    field->SetToolTip(tip);
    if (button == nullptr)
    {
        grid->Add(field, 1, wxEXPAND);
        return field;
    }
    // The button is made first; the field still comes first in tab order.
    button->MoveAfterInTabOrder(field);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(field, 1, wxEXPAND);
    row->Add(button, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(row, 1, wxEXPAND);
    return field;
}

wxPanel* InfoDlg::CreateInfoPage()
{
    auto* page = new wxPanel(m_nbInfoDlg, ID_PAN_INFO, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                             "ID_PAN_INFO");
    auto* grid = new wxFlexGridSizer(16, 2, 5, 5);
    grid->AddGrowableCol(1);
    const auto button = [page](long id, const char* name, const wxString& label, const wxString& tip)
    {
        auto* b =
            new wxButton(page, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
        b->SetToolTip(tip);
        return b;
    };
    const auto row =
        [&](const wxString& label, long id, const char* name, const wxString& tip, wxButton* b = nullptr)
    { return AddInfoRow(page, grid, label, wxID_ANY, "wxID_ANY", id, name, tip, b); };

    m_txtDescription =
        row(_("Description:"), ID_TXT_DESCRIPTION, "ID_TXT_DESCRIPTION", _("Description of the item"));
    m_txtGuid = row(_("GUID:"), ID_TXT_GUID, "ID_TXT_GUID",
                    _("GUID computed by Zelvanor to uniquely identify this item"));
    m_txtAddress = row(_("Address:"), ID_TXT_ADDRESS, "ID_TXT_ADDRESS", _("Web address of this item"),
                       button(ID_BTN_OPEN, "ID_BTN_OPEN", _("Open"),
                              _("Open item's address in the default system browser...")));
    m_txtLastUpdate = row(_("Last update:"), ID_TXT_LAST_UPDATE, "ID_TXT_LAST_UPDATE",
                          _("Time stamp when this item has been updated the last time"));
    m_txtLastCheck = row(_("Last check:"), ID_TXT_LAST_CHECK, "ID_TXT_LAST_CHECK",
                         _("Time stamp when this item has been checked the last time"));
    m_txtNextCheck = row(_("Next check:"), ID_TXT_NEXT_CHECK, "ID_TXT_NEXT_CHECK",
                         _("Time stamp when this item will be checked the next time"));
    m_txtInterval = row(_("Check interval:"), ID_TXT_INTERVAL, "ID_TXT_INTERVAL",
                        _("Interval between two checks of this item (its own or the global one)"));
    m_txtResult = row(_("Result:"), ID_TXT_RESULT, "ID_TXT_RESULT", _("Result of last check"));
    m_txtContent = row(_("Content:"), ID_TXT_CONTENT, "ID_TXT_CONTENT",
                       _("Current content of item (Interpreter only and limited in amount of characters)"));
    m_txtLenCrc = row(_("Length/CRC:"), ID_TXT_LEN_CRC, "ID_TXT_LEN_CRC",
                      _("Length and CRC computed as a result of current and previous check"));
    m_txtHeader = row(_("Header:"), ID_TXT_HEADER, "ID_TXT_HEADER",
                      _("Date and size information obtained from header (current and previous check)"));
    m_txtState = AddInfoRow(page, grid, _("State:"), ID_LBL_STATE, "ID_LBL_STATE", ID_TXT_STATE,
                            "ID_TXT_STATE", _("Current state of this item"));
    m_txtPing = row(_("Ping:"), ID_TXT_PING, "ID_TXT_PING",
                    _("Current state of ping response for item (if performed)"));

    m_btnRun = button(ID_BTN_RUN, "ID_BTN_RUN", _("Run"), _("Run the command for update now."));
    m_btnRun->Disable();
    m_txtCmd = row(_("Command:"), ID_TXT_CMD, "ID_TXT_CMD",
                   _("Command applied on update (only shown if enabled for item)."), m_btnRun);
    m_btnSnd = button(ID_BTN_SND, "ID_BTN_SND", _("Play"), _("Play the sound for update now."));
    m_btnSnd->Disable();
    m_txtSnd = row(_("Sound:"), ID_TXT_SND, "ID_TXT_SND",
                   _("Sound played on update (only played if enabled for item)."), m_btnSnd);
    m_btnCompCmd = button(ID_BTN_COMP_CMD, "ID_BTN_COMP_CMD", _("Run"), _("Run the compare command now."));
    m_btnCompCmd->Disable();
    m_txtCompCmd = row(_("Compare command:"), ID_TXT_COMP_CMD, "ID_TXT_COMP_CMD",
                       _("Compare command used (only shown if enabled for item)."), m_btnCompCmd);

    page->SetSizer(grid);
    return page;
}

void InfoDlg::SetFieldText(wxTextCtrl* field, const wxString& text)
{
    if (field != nullptr)
        field->ChangeValue(text);
}

void InfoDlg::SetDescription(const wxString& text)
{
    SetFieldText(m_txtDescription, text);
}
void InfoDlg::SetGUID(const wxString& text)
{
    SetFieldText(m_txtGuid, text);
}
void InfoDlg::SetAddress(const wxString& text)
{
    // Shown without its password; the browser gets the address as typed.
    m_address = text;
    SetFieldText(m_txtAddress, RedactAddress(text));
}
void InfoDlg::SetLastUpdate(const wxString& text)
{
    SetFieldText(m_txtLastUpdate, text);
}
void InfoDlg::SetLastCheck(const wxString& text)
{
    SetFieldText(m_txtLastCheck, text);
}
void InfoDlg::SetNextCheck(const wxString& text)
{
    SetFieldText(m_txtNextCheck, text);
}
void InfoDlg::SetInterval(const wxString& text)
{
    SetFieldText(m_txtInterval, text);
}
void InfoDlg::SetResult(const wxString& text)
{
    SetFieldText(m_txtResult, text);
}
void InfoDlg::SetContent(const wxString& text)
{
    SetFieldText(m_txtContent, text);
}
void InfoDlg::SetLenCrc(const wxString& text)
{
    SetLongFieldText(m_txtLenCrc, text);
}
void InfoDlg::SetHeader(const wxString& text)
{
    SetLongFieldText(m_txtHeader, text);
}

void InfoDlg::SetLongFieldText(wxTextCtrl*& field, const wxString& text)
{
    if (field == nullptr)
        return;
    // The sizes come from the sizers' minimum sizes: the notebook gives its
    // pages their size only when the toolkit lays the shown window out.
    const int padding = FromDIP(16);
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const int widest = area.width - FromDIP(24); // room for a window frame
    const auto leastInside = [this, &field]
    {
        field->InvalidateBestSize();
        field->GetParent()->InvalidateBestSize();
        m_nbInfoDlg->InvalidateBestSize();
        // Not the toolkit's fitting size, which stops at the screen's edge.
        return GetSizer()->GetMinSize();
    };
    const auto fitting = [this, &leastInside] { return ClientToWindowSize(leastInside()); };
    // As wide as the text, as far as the screen allows ...
    int width = std::max(200, field->GetTextExtent(text).x + padding);
    field->SetMinSize(wxSize(width, -1));
    const int over = fitting().x - widest;
    if (over > 0)
        width = std::max(200, width - over);
    // ... and what still does not fit wraps: a field of several lines then
    // takes the single line's place.
    const int lines = WrappedLineCount(field, text, width - padding);
    if ((lines > 1) != field->IsMultiLine())
    {
        wxTextCtrl* previous = field;
        const long style = lines > 1 ? wxTE_READONLY | wxTE_MULTILINE | wxTE_WORDWRAP : wxTE_READONLY;
        field = new wxTextCtrl(previous->GetParent(), previous->GetId(), wxEmptyString, wxDefaultPosition,
                               wxDefaultSize, style, wxDefaultValidator, previous->GetName());
        field->SetToolTip(previous->GetToolTipText());
        field->MoveAfterInTabOrder(previous);
        previous->GetContainingSizer()->Replace(previous, field, true);
        previous->Destroy();
    }
    field->ChangeValue(text);
    const int lowest = lines > 1 ? ToolkitMinHeight(field) : -1;
    field->SetMinSize(
        wxSize(width, lines > 1 ? std::max(lowest, lines * field->GetCharHeight() + FromDIP(10)) : -1));
    // Within the screen's height too: beyond it the field scrolls.
    const int tooHigh = fitting().y - (area.height - FromDIP(48));
    if (lines > 2 && tooHigh > 0)
        field->SetMinSize(wxSize(width, std::max({lowest, 2 * field->GetCharHeight() + FromDIP(10),
                                                  field->GetMinSize().y - tooHigh})));
    // Set as the inside's size: before the window was first shown the size
    // of the window manager's frame may be unknown (taken as none, after
    // another dialog was hidden), and the toolkit keeps a whole window's size
    // when it learns the frame, which then takes its height from the inside.
    const wxSize least = leastInside();
    SetMinClientSize(least);
    const wxSize inside = GetClientSize();
    if (inside.x < least.x || inside.y < least.y)
        SetClientSize(std::max(inside.x, least.x), std::max(inside.y, least.y));
    // Grown to the right and down: still wholly on the screen.
    KeepOnDisplay(this);
    Layout();
    // The notebook gives the page its new size only when the toolkit next
    // lays the window out, and the toolkit then places the page's controls
    // where they are: laid out at the page's old, smaller size, the last rows
    // would be squeezed below what a button needs. The page is laid out at
    // the size it is about to get (it never shrinks here).
    wxWindow* page = field->GetParent();
    wxSizer* rows = page->GetSizer();
    const wxSize pageLeast = rows->GetMinSize();
    const wxSize now = page->GetClientSize();
    rows->SetDimension(wxPoint(0, 0), wxSize(std::max(now.x, pageLeast.x), std::max(now.y, pageLeast.y)));
}
void InfoDlg::SetState(const wxString& text)
{
    SetFieldText(m_txtState, text);
}
void InfoDlg::SetPing(const wxString& text)
{
    SetFieldText(m_txtPing, text);
}

void InfoDlg::SetCommandField(wxTextCtrl* field, wxButton* button, const wxString& command,
                              const wxString& extra)
{
    if (field != nullptr)
    {
        field->ChangeValue(command);
        // Each call adds its line; the tip is never reset.
        if (!extra.empty())
            field->SetToolTip(field->GetToolTipText() + "\n" + extra);
    }
    if (button != nullptr)
        button->Enable(!command.empty() && !extra.empty());
}

void InfoDlg::SetCommand(const wxString& command, const wxString& extra)
{
    SetCommandField(m_txtCmd, m_btnRun, command, extra);
}

void InfoDlg::SetCompareCommand(const wxString& command, const wxString& extra)
{
    SetCommandField(m_txtCompCmd, m_btnCompCmd, command, extra);
}

void InfoDlg::SetSound(const wxString& sound)
{
    SetFieldText(m_txtSnd, sound);
    if (m_btnSnd != nullptr)
        m_btnSnd->Enable(!sound.empty());
}

void InfoDlg::ReportAction(bool ok, const wxString& failure)
{
    if (!ok)
        ShowMessageBox(failure, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
}

bool InfoDlg::ReportUnregisteredCommand(const wxString& name)
{
    if (name.empty())
        return false;
    ShowMessageBox(
        wxString::Format(_("The command '%s' is not a registered tool, so nothing has been started."), name),
        _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
    return true;
}

void InfoDlg::OnBtnOpen(wxCommandEvent& /*event*/)
{
    if (m_txtAddress != nullptr)
        ReportAction(OpenInBrowser(m_address), _("Unable to launch the item in the web-browser."));
}

void InfoDlg::RunItemCommand(wxString (*unregistered)(const wxString&), bool (*run)(const wxString&),
                             const wxString& failure)
{
    if (m_txtGuid == nullptr)
        return;
    const wxString guid = m_txtGuid->GetValue();
    if (!ReportUnregisteredCommand(unregistered(guid)))
        ReportAction(run(guid), failure);
}

void InfoDlg::OnBtnRun(wxCommandEvent& /*event*/)
{
    // Forced: the button runs the command now, whatever its trigger's condition.
    RunItemCommand(
        &UnregisteredUpdateCommand,
        [](const wxString& guid) { return RunUpdateCommand(guid, 0, true, false); },
        _("Unable to run command. Inspect log for more information."));
}

void InfoDlg::OnBtnSnd(wxCommandEvent& /*event*/)
{
    if (m_txtGuid != nullptr)
        ReportAction(PlayUpdateSound(m_txtGuid->GetValue(), 0, true, false),
                     _("Unable to play sound. Inspect log for more information."));
}

void InfoDlg::OnBtnCompCmd(wxCommandEvent& /*event*/)
{
    RunItemCommand(&UnregisteredCompareCommand, &RunCompareCommand,
                   _("Unable to run compare command. Inspect log for more information."));
}
