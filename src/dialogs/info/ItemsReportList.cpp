/*
 * Shows rows it does not own: the control knows only a line count and asks OnGetItemText for each
 * cell it draws, which looks the row up in m_lines. Sorting therefore only rearranges pointers and
 * repaints. The control tracks selection by line number, not by row, so SetLines clears it and
 * SortLines carries it over by hand.
 */
#include "ItemsReportList.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// Start with -1 to search from the top; the result is -1 when no further line is selected.
long NextSelected(const wxListCtrl* list, long after)
{
    return list->GetNextItem(after, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}
} // namespace

ItemsReportList::ItemsReportList(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_ALIGN_LEFT,
                 wxDefaultValidator, name)
{
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
          wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &ItemsReportList::OnScrollWin, this);
}

void ItemsReportList::OnScrollWin(wxScrollWinEvent& event)
{
    // Lets the control's own handler do the scrolling; the queued refresh runs after this event is
    // finished.
    event.Skip();
    if (event.GetOrientation() == wxHORIZONTAL)
        CallAfter(&ItemsReportList::RefreshHeader);
}

void ItemsReportList::RefreshHeader()
{
    // The header is the child window above the rows.
    wxWindow* header = nullptr;
    for (wxWindow* child : GetChildren())
        if (header == nullptr || child->GetPosition().y < header->GetPosition().y)
            header = child;
    if (header != nullptr)
        header->Refresh();
}

void ItemsReportList::SetLines(std::vector<const ItemsReportRow*> lines)
{
    m_lines = std::move(lines);
    // A new table selects nothing.
    for (long line = NextSelected(this, -1); line >= 0; line = NextSelected(this, line))
        SetItemState(line, 0, wxLIST_STATE_SELECTED);
    SetItemCount(static_cast<long>(m_lines.size()));
    // The count may be the same as before while the rows differ, so a repaint is asked for
    // explicitly.
    Refresh();
}

void ItemsReportList::SortLines(wxListCtrlCompare compare, wxIntPtr sortData)
{
    std::unordered_set<const ItemsReportRow*> selected;
    for (long line = NextSelected(this, -1); line >= 0; line = NextSelected(this, line))
    {
        selected.insert(m_lines[static_cast<size_t>(line)]);
        SetItemState(line, 0, wxLIST_STATE_SELECTED);
    }
    std::stable_sort(
        m_lines.begin(), m_lines.end(),
        [compare, sortData](const ItemsReportRow* a, const ItemsReportRow* b)
        { return compare(reinterpret_cast<wxIntPtr>(a), reinterpret_cast<wxIntPtr>(b), sortData) < 0; });
    if (!selected.empty())
        for (size_t line = 0; line < m_lines.size(); ++line)
            if (selected.count(m_lines[line]) != 0)
                SetItemState(static_cast<long>(line), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Refresh();
}

const ItemsReportRow* ItemsReportList::RowAt(long line) const
{
    return line >= 0 && static_cast<size_t>(line) < m_lines.size() ? m_lines[static_cast<size_t>(line)]
                                                                   : nullptr;
}

wxString ItemsReportList::OnGetItemText(long item, long column) const
{
    const ItemsReportRow* row = RowAt(item);
    if (row == nullptr || column < 0 || column >= REPORT_COL_COUNT)
        return wxString();
    return row->Shown(static_cast<int>(column));
}
