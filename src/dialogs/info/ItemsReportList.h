// The table of the items report: a virtual list whose lines are the report's
// rows in display order, so that 10,000 items fill and sort without
// creating a list entry per cell.
#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "ItemsReportRow.h"

class ItemsReportList : public wxListCtrl
{
public:
    ItemsReportList(wxWindow* parent, wxWindowID id, const wxString& name);

    // The lines, one row address each (the rows belong to the report).
    void SetLines(std::vector<const ItemsReportRow*> lines);
    // Reorders the lines by the comparison (stable: equal rows keep their
    // order); the selection stays with its rows.
    void SortLines(wxListCtrlCompare compare, wxIntPtr sortData);
    const ItemsReportRow* RowAt(long line) const;

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    // The toolkit's list repaints its header while it handles a scroll
    // event, before the rows have moved. Dragging the scroll bar ends with
    // one more event that puts the header right; a step of the mouse wheel
    // does not. So the header is painted again once the scroll is done.
    void OnScrollWin(wxScrollWinEvent& event);
    void RefreshHeader();

    std::vector<const ItemsReportRow*> m_lines;
};
