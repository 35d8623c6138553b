// The Plot page of the item information window: one column of either history
// drawn against the position of its line in the list as shown.
#include "InfoDlg.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "DesktopServices.h"
#include "HistoryListCtrl.h"
#include "HistoryPlotColumn.h"
#include "PlotAxis.h"
#include "PlotSeries.h"
#include "PlotWindow.h"

wxPanel* InfoDlg::CreatePlotPage()
{
    auto* page = new wxPanel(m_nbInfoDlg, ID_PAN_PLOT, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                             "ID_PAN_PLOT");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, _("Plot of content- or ping-history"), wxDefaultPosition,
                                wxDefaultSize, 0, "wxID_ANY"),
               0, wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    m_plotWindow = new PlotWindow(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_plotWindow->SetToolTip(
        _("This shows the history plot of the selected parameter on the content- or ping-history "
          "tab. It is setup and updated from these tabs."));
    sizer->Add(m_plotWindow, 1, wxTOP | wxEXPAND, 5);
    page->SetSizer(sizer);

    m_plotScaleX = new PlotAxis(_("Index"), PlotAxis::AXIS_BOTTOM);
    m_plotWindow->AddLayer(m_plotScaleX);
    m_plotScaleY = new PlotAxis(_("Value"), PlotAxis::AXIS_LEFT);
    m_plotWindow->AddLayer(m_plotScaleY);
    m_plotSeries = new PlotSeries();
    m_plotSeries->SetName(_("(Hit \"Plot\" in the content- or ping history.)"));
    m_plotSeries->SetData({0.0, 100.0}, {0.0, 100.0});
    m_plotSeries->SetContinuity(true);
    m_plotWindow->AddLayer(m_plotSeries);
    m_plotWindow->UpdateAll();
    m_plotWindow->Fit();
    return page;
}

bool InfoDlg::Plot(long lines, const std::function<bool(long line, double& value)>& value,
                   const HistoryPlotColumn& column)
{
    m_plotX.clear();
    m_plotY.clear();
    for (long line = 0; line < lines; ++line)
    {
        double y = 0.0;
        if (!value(line, y))
            continue;
        m_plotX.push_back(static_cast<double>(line));
        m_plotY.push_back(y);
    }
    if (m_plotX.empty())
        return false;
    m_plotSeries->Clear();
    m_plotSeries->SetData(m_plotX, m_plotY);
    m_plotSeries->SetContinuity(!column.points);
    m_plotSeries->SetPen(column.points ? wxPen(*wxBLUE, 5, wxPENSTYLE_SOLID)
                                       : wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    m_plotSeries->SetName(wxString());
    m_plotScaleY->SetName(column.title);
    m_plotWindow->UpdateAll();
    m_plotWindow->Fit();
    m_nbInfoDlg->SetSelection(3);
    return true;
}

void InfoDlg::OnBtnContentPlot(wxCommandEvent& /*event*/)
{
    if (m_choContentPlot == nullptr || m_lstContentHistory == nullptr ||
        m_lstContentHistory->GetItemCount() == 0)
    {
        ShowMessageBox(_("There is no content history recorded to plot."), _("Zelvanor Information"),
                       wxOK | wxICON_INFORMATION, this);
        return;
    }
    const int choice = m_choContentPlot->GetSelection();
    const bool plotted = Plot(
        m_lstContentHistory->GetItemCount(),
        [this, choice](long line, double& value)
        {
            const ContentHistoryRow* row = ContentRowAt(line);
            if (row == nullptr)
                return false;
            value = HistoryPlotColumn::ContentValue(*row, choice);
            return true;
        },
        HistoryPlotColumn::Content(choice));
    if (!plotted)
        ShowMessageBox(_("Unable to plot content history (due to erroneous values)."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
}

void InfoDlg::OnBtnPingPlot(wxCommandEvent& /*event*/)
{
    if (m_choPingPlot == nullptr || m_lstPingHistory == nullptr || m_lstPingHistory->GetItemCount() == 0)
    {
        ShowMessageBox(_("There is no ping history recorded to plot."), _("Zelvanor Information"),
                       wxOK | wxICON_INFORMATION, this);
        return;
    }
    const int choice = m_choPingPlot->GetSelection();
    const bool plotted = Plot(
        m_lstPingHistory->GetItemCount(),
        [this, choice](long line, double& value)
        {
            const PingHistoryRow* row = PingRowAt(line);
            if (row == nullptr)
                return false;
            value = HistoryPlotColumn::PingValue(*row, choice);
            return true;
        },
        HistoryPlotColumn::Ping(choice));
    if (!plotted)
        ShowMessageBox(_("Unable to plot ping history."), _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION,
                       this);
}
