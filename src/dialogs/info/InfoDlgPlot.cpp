// The Plot page of the item information window: its caption over the area
// where a history column is drawn.
#include "InfoDlg.h"

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxPanel* InfoDlg::CreatePlotPage()
{
    auto* page = new wxPanel(m_nbInfoDlg, ID_PAN_PLOT, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                             "ID_PAN_PLOT");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, _("Plot of content- or ping-history"), wxDefaultPosition,
                                wxDefaultSize, 0, "wxID_ANY"),
               0, wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    // The drawing area; the plot window takes its place.
    auto* area = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");
    area->SetToolTip(
        _("This shows the history plot of the selected parameter on the content- or ping-history "
          "tab. It is setup and updated from these tabs."));
    sizer->Add(area, 1, wxTOP | wxEXPAND, 5);
    page->SetSizer(sizer);
    return page;
}

void InfoDlg::OnBtnContentPlot(wxCommandEvent& /*event*/) {}

void InfoDlg::OnBtnPingPlot(wxCommandEvent& /*event*/) {}
