/*
 * Builds the report window and drives its first fill. The constructor creates the controls, binds
 * the events, inserts the columns, fills the table, widens the window to fit and finally loads the
 * settings. That order matters, since the steps after CreateControls work on the list it makes,
 * and the width can only be fitted once the columns have their content widths. Refresh later
 * repeats just the fill.
 */
#include "ItemsReportDlg.h"

#include "ItemsReportList.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

const long ItemsReportDlg::ID_LST_REPORT = wxNewId();
const long ItemsReportDlg::ID_BTN_REFRESH = wxNewId();

ItemsReportDlg::ItemsReportDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Inspect items status report"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX,
               "wxID_ANY"),
      DlgSettings("ItemsReportDlg")
{
    CreateControls();

    Bind(wxEVT_BUTTON, &ItemsReportDlg::OnBtnRefresh, this, ID_BTN_REFRESH);
    Bind(wxEVT_LIST_COL_CLICK, &ItemsReportDlg::OnLstReportColClick, this, ID_LST_REPORT);

    // The entries must stay in the order of ItemsReportColumn, because the array index becomes the
    // column number by which texts are fetched and sorted.
    const struct
    {
        wxString title;
        wxListColumnFormat format;
    } columns[REPORT_COL_COUNT] = {
        {_("Description"), wxLIST_FORMAT_LEFT}, {_("Address"), wxLIST_FORMAT_LEFT},
        {_("Result"), wxLIST_FORMAT_LEFT},      {_("Size"), wxLIST_FORMAT_RIGHT},
        {_("Ping"), wxLIST_FORMAT_LEFT},        {_("Response"), wxLIST_FORMAT_RIGHT},
        {_("IP"), wxLIST_FORMAT_LEFT},          {_("Last Update"), wxLIST_FORMAT_LEFT},
        {_("Last Check"), wxLIST_FORMAT_LEFT},  {_("Next Check"), wxLIST_FORMAT_LEFT},
        {_("GUID"), wxLIST_FORMAT_LEFT},
    };
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
        m_lstReport->InsertColumn(column, columns[column].title, columns[column].format);
    // Fits the headers while the table is still empty. FillReport then finds no lines and fits the
    // contents instead of restoring saved widths.
    SetColumnWidths(0);
    FillReport();
    FitWidthToColumns();

    // Comes last so that the fit above cannot overwrite what is loaded.
    Load(this);
}

ItemsReportDlg::~ItemsReportDlg()
{
    // Done here because the wxDialog part still exists in this destructor body; in a base
    // destructor it would be too late.
    CaptureGeometry(this);
}

void ItemsReportDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(new wxStaticText(this, wxID_ANY, _("Status report on all items:"), wxDefaultPosition,
                                 wxDefaultSize, 0, "wxID_ANY"),
                1, wxALIGN_CENTER_VERTICAL);
    auto* refresh = new wxButton(this, ID_BTN_REFRESH, _("Refresh"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "ID_BTN_REFRESH");
    refresh->SetToolTip(_("Refresh the full content (if new data is available)."));
    header->Add(refresh, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(header, 0, wxALL | wxEXPAND, 5);

    m_lstReport = new ItemsReportList(this, ID_LST_REPORT, "ID_LST_REPORT");
    // A useful first size; the table's own minimum would be tiny.
    m_lstReport->SetMinSize(FromDIP(wxSize(760, 360)));
    top->Add(m_lstReport, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->Realize();
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    // Makes the sizer's minimum, including the list's minimum size, the smallest size the window
    // can take.
    top->SetSizeHints(this);
}

void ItemsReportDlg::OnBtnRefresh(wxCommandEvent& /*event*/)
{
    FillReport();
}
