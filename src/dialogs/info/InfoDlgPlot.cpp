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

// Builds the page with its two axes and one series and keeps pointers to them in members.
// PlotHistory draws through those members, so this must run before either Plot button is handled.
// The panel has the notebook as its parent but is not added as a page here; that is left to the
// caller, who gets it back.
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
    // A placeholder line from (0, 0) to (100, 100) gives the axes something to span until
    // PlotHistory puts real data in this same series.
    m_plotSeries->SetData({0.0, 100.0}, {0.0, 100.0});
    m_plotSeries->SetContinuity(true);
    m_plotWindow->AddLayer(m_plotSeries);
    m_plotWindow->UpdateAll();
    m_plotWindow->Fit();
    return page;
}

namespace
{
// The value of a shown line through the row behind it; false without a row.
template <class Row>
std::function<bool(long, int, double&)> RowValue(std::function<const Row*(long)> rowAt,
                                                 double (*value)(const Row&, int))
{
    // Both parameters are captured by copy, because the returned function outlives this call. A
    // false return leaves y untouched.
    return [rowAt, value](long line, int choice, double& y)
    {
        const Row* row = rowAt(line);
        if (row == nullptr)
            return false;
        y = value(*row, choice);
        return true;
    };
}
} // namespace

// Collects one point per readable line, then restyles the one shared series. Both early returns
// come before the series is touched.
void InfoDlg::PlotHistory(HistoryListCtrl* list, wxChoice* choice, const wxString& nothingText,
                          const wxString& failureText,
                          const std::function<bool(long line, int choice, double& value)>& value,
                          HistoryPlotColumn (*column)(int choice))
{
    if (choice == nullptr || list == nullptr || list->GetItemCount() == 0)
    {
        ShowMessageBox(nothingText, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    const int selected = choice->GetSelection();
    m_plotX.clear();
    m_plotY.clear();
    const long lines = list->GetItemCount();
    for (long line = 0; line < lines; ++line)
    {
        double y = 0.0;
        if (!value(line, selected, y))
            continue;
        m_plotX.push_back(static_cast<double>(line));
        m_plotY.push_back(y);
    }
    // The list had lines but none gave a value, which is a different message from an empty
    // history.
    if (m_plotX.empty())
    {
        ShowMessageBox(failureText, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    const HistoryPlotColumn plotted = column(selected);
    m_plotSeries->Clear();
    m_plotSeries->SetData(m_plotX, m_plotY);
    // Separate points get no connecting line and a pen 5 wide so that they stay visible; other
    // columns are joined by a thinner black line.
    m_plotSeries->SetContinuity(!plotted.points);
    m_plotSeries->SetPen(plotted.points ? wxPen(*wxBLUE, 5, wxPENSTYLE_SOLID)
                                        : wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    m_plotSeries->SetName(wxString());
    m_plotScaleY->SetName(plotted.title);
    m_plotWindow->UpdateAll();
    m_plotWindow->Fit();
    // Pages count from zero, so the plot page has to remain the fourth one in the notebook; if
    // pages are inserted before it or reordered, this index must change too.
    m_nbInfoDlg->SetSelection(3);
}

void InfoDlg::OnBtnContentPlot(wxCommandEvent& /*event*/)
{
    // The row type is spelled out because a lambda cannot be used to deduce Row through
    // std::function.
    PlotHistory(m_lstContentHistory, m_choContentPlot, _("There is no content history recorded to plot."),
                _("Unable to plot content history (due to erroneous values)."),
                RowValue<ContentHistoryRow>([this](long line) { return ContentRowAt(line); },
                                            &HistoryPlotColumn::ContentValue),
                &HistoryPlotColumn::Content);
}

void InfoDlg::OnBtnPingPlot(wxCommandEvent& /*event*/)
{
    PlotHistory(m_lstPingHistory, m_choPingPlot, _("There is no ping history recorded to plot."),
                _("Unable to plot ping history."),
                RowValue<PingHistoryRow>([this](long line) { return PingRowAt(line); },
                                         &HistoryPlotColumn::PingValue),
                &HistoryPlotColumn::Ping);
}
