/*
 * Shows rules without copying them: the list keeps a reference to the caller's vector and produces
 * a cell's text when the toolkit asks for it. The toolkit keeps its own row count, so after the
 * vector grows or shrinks one of the two Show methods has to run. CellText serves both the drawing
 * and the column fitting, so widths are measured on the text that is shown.
 */
#include "IgnoreListView.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/intl.h>

// The vector must outlive the list. No columns are added here; the caller inserts them, in the
// order CellText numbers them, before FitColumns can do anything.
IgnoreListView::IgnoreListView(wxWindow* parent, wxWindowID id, const std::vector<IgnoreDefinition>& rules,
                               const wxString& name)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(-1, 200),
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_SORT_HEADER | wxWANTS_CHARS, wxDefaultValidator, name),
      m_Rules(rules)
{
}

void IgnoreListView::ShowAllRules()
{
    // Emptying the list first is what drops the selection; setting the count alone would keep it.
    DeleteAllItems();
    SetItemCount(static_cast<long>(m_Rules.size()));
    Refresh();
}

void IgnoreListView::ShowNewRule()
{
    SetItemCount(static_cast<long>(m_Rules.size()));
    Refresh();
}

// A header 60 pixels wide over a widest cell of 90 gives a column of 90 + 2 * 10 = 110.
void IgnoreListView::FitColumns(size_t sampleRules)
{
    // The space the toolkit leaves around a cell's text.
    constexpr int kMargin = 10;
    const size_t rows = std::min(sampleRules, m_Rules.size());
    // One context for every measure: the toolkit's own fitting would make
    // one per text and walk the rows the virtual list happens to hold.
    wxClientDC dc(this);
    // Measure in the list's own font, as the context may start with another one.
    dc.SetFont(GetFont());
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        GetColumn(c, header);
        int width = dc.GetTextExtent(header.GetText()).x;
        for (size_t i = 0; i < rows; ++i)
            width = std::max(width, dc.GetTextExtent(CellText(m_Rules[i], c)).x);
        SetColumnWidth(c, width + 2 * kMargin);
    }
}

wxString IgnoreListView::OnGetItemText(long item, long column) const
{
    // The vector may already be shorter than the row count the toolkit still holds, so a stale row
    // gets an empty text.
    if (item < 0 || static_cast<size_t>(item) >= m_Rules.size())
        return wxString();
    return CellText(m_Rules[static_cast<size_t>(item)], column);
}

wxString IgnoreListView::CellText(const IgnoreDefinition& rule, long column)
{
    const auto yesNo = [](bool on) { return on ? _("Yes") : _("No"); };
    switch (column)
    {
    case 0:
        return wxString::Format("%ld", long(rule.number));
    case 1:
        switch (rule.type)
        {
        case IGNORE_TYPE_FROM_TO:
            return _("Ignore");
        case IGNORE_TYPE_REPLACE:
            return _("Replace");
        case IGNORE_TYPE_REGEX_REPLACE:
            return _("RegEx/Replace");
        case IGNORE_TYPE_REGEX_FILTER:
            return _("RegEx/Filter");
        default:
            return _("Undefined");
        }
    case 2:
        return rule.from_search;
    case 3:
        return rule.to_replace;
    case 4:
        return wxString::Format("%ld", long(rule.keep));
    case 5:
        return rule.reg_ex;
    case 6:
        return rule.reg_ex_replace;
    case 7:
        return rule.reg_ex_filter;
    case 8:
        return yesNo(rule.line_by_line);
    case 9:
        return yesNo(rule.keep_on_match);
    case 10:
        return yesNo(rule.apply_for_group);
    case 11:
        return yesNo(rule.case_sensitive);
    case 12:
        return rule.groups;
    case 13:
        return wxString::Format("%lu", static_cast<unsigned long>(rule.hit_count));
    default:
        return wxString();
    }
}
