#include "HistoryListCtrl.h"

#include <algorithm>

#include <wx/dcclient.h>

namespace
{
// Lines measured when a column is fitted to its contents.
const long kMeasuredLines = 2000;
// Room for the cell's padding on both sides.
const int kCellMargin = 16;
} // namespace

HistoryListCtrl::HistoryListCtrl(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_ALIGN_LEFT,
                 wxDefaultValidator, name)
{
}

void HistoryListCtrl::FitColumnToContents(int column)
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int widest = 0;
    const long lines = std::min<long>(GetItemCount(), kMeasuredLines);
    for (long line = 0; line < lines; ++line)
    {
        wxString text = OnGetItemText(line, column);
        // Only the first line of a text is drawn in the cell.
        text = text.BeforeFirst('\n');
        widest = std::max(widest, dc.GetTextExtent(text).x);
    }
    if (lines == 0)
    {
        SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        return;
    }
    SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    SetColumnWidth(column, std::max(GetColumnWidth(column), widest + kCellMargin));
}

wxString HistoryListCtrl::OnGetItemText(long item, long column) const
{
    return m_cells ? m_cells(item, column) : wxString();
}
