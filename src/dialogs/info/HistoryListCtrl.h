// A report list whose lines are drawn from the owner's row records on demand
// (a virtual list): a history of 100,000 checks fills and re-sorts without
// one toolkit line per record, and the texts shown are the ones the rows
// give, so sorting and export work on the rows.
#pragma once

#include <functional>

#include <wx/listctrl.h>

class HistoryListCtrl : public wxListCtrl
{
public:
    // The text of a shown line and a column.
    using CellSource = std::function<wxString(long line, long column)>;

    HistoryListCtrl(wxWindow* parent, wxWindowID id, const wxString& name);

    void SetCellSource(CellSource source) { m_cells = std::move(source); }

    // Sizes a column to the widest of its header and the texts of its first
    // lines (measuring every line of a long history would take seconds).
    void FitColumnToContents(int column);

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    CellSource m_cells;
};
