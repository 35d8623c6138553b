// Filling and sorting the items report.
#include <algorithm>
#include <limits>
#include <vector>

#include <wx/display.h>
#include <wx/settings.h>

#include "CheckScheduling.h"
#include "ColumnFit.h"
#include "ConfigManager.h"
#include "ItemsReportDlg.h"
#include "ItemsReportList.h"

void ItemsReportDlg::FillReport()
{
    const bool hadLines = m_lstReport->GetItemCount() > 0;
    if (hadLines)
        SaveColumnWidths();
    m_lstReport->Freeze();

    // The interval settings are read once for the whole table.
    SchedulingSettingsScope settingsOnce;
    ConfigManager* list = ConfigManager::Instance();
    std::vector<const ItemsReportRow*> lines;
    lines.reserve(list->GetCount());
    for (size_t i = 0; i < list->GetCount(); ++i)
    {
        const ConfigItem* item = list->ItemAt(i);
        ItemsReportRow& row = m_rows[item->guid];
        row.Fill(*item, HasFlags(item->state, ITEM_STATE_DISABLED));
        lines.push_back(&row);
    }
    // In list order: a fill does not sort.
    m_lstReport->SetLines(std::move(lines));

    SetColumnWidths(hadLines ? 2 : 1);
    m_lstReport->Thaw();
}

void ItemsReportDlg::SaveColumnWidths()
{
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
        m_columnWidths[column] = m_lstReport->GetColumnWidth(column);
}

void ItemsReportDlg::SetColumnWidths(int mode)
{
    // A virtual table measures only the lines in view (none before it is
    // shown): the first lines stand for the rest when fitting the contents.
    const long sample = std::min<long>(m_lstReport->GetItemCount(), 200);
    const int margin = FromDIP(16);
    std::vector<int> natural(REPORT_COL_COUNT), headers(REPORT_COL_COUNT);
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
    {
        if (mode == 0 || mode == 1)
            m_lstReport->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        if (mode == 1)
        {
            // The header stays readable too ("Response" over "0.95").
            int width = headers[column] = m_lstReport->GetColumnWidth(column);
            for (long line = 0; line < sample; ++line)
                width = std::max(
                    width, m_lstReport->GetTextExtent(m_lstReport->RowAt(line)->Shown(column)).x + margin);
            natural[column] = width;
        }
        else if (mode != 0 && m_columnWidths.count(column) != 0)
            m_lstReport->SetColumnWidth(column, m_columnWidths[column]);
    }
    if (mode != 1)
        return;
    // The texts of any length (description, address, result) take no more
    // than a quarter of the screen each, which leaves room for the others;
    // headers are never cut.
    std::vector<int> widest(REPORT_COL_COUNT, std::numeric_limits<int>::max());
    for (const int column : {REPORT_COL_DESCRIPTION, REPORT_COL_ADDRESS, REPORT_COL_RESULT})
        widest[column] = ScreenWorkArea().width / 4;
    const std::vector<int> widths = FitColumnWidths(natural, headers, widest);
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
        m_lstReport->SetColumnWidth(column, widths[column]);
}

int ItemsReportDlg::ChromeWidth() const
{
    // The dialog's margins and frame beside the list, the list's borders and
    // its vertical scroll bar.
    return GetSize().x - m_lstReport->GetSize().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) +
           FromDIP(8);
}

wxRect ItemsReportDlg::ScreenWorkArea() const
{
    const int display = wxDisplay::GetFromWindow(this);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

void ItemsReportDlg::FitWidthToColumns()
{
    int columns = 0;
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
        columns += m_lstReport->GetColumnWidth(column);
    // Room is left for the window's frame.
    const int wanted = std::min(columns + ChromeWidth(), ScreenWorkArea().width - FromDIP(24));
    if (wanted > GetSize().x)
    {
        SetSize(wanted, GetSize().y);
        // Grown to the right: still wholly on the screen.
        KeepOnDisplay(this);
    }
}

void ItemsReportDlg::OnLstReportColClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    m_sortDirection = column == m_sortColumn ? -m_sortDirection : 1;
    m_sortColumn = column;
    m_lstReport->SortLines(&ItemsReportDlg::RowCompareCallback, reinterpret_cast<wxIntPtr>(this));
}

int wxCALLBACK ItemsReportDlg::RowCompareCallback(wxIntPtr first, wxIntPtr second, wxIntPtr sortData)
{
    const auto* a = reinterpret_cast<const ItemsReportRow*>(first);
    const auto* b = reinterpret_cast<const ItemsReportRow*>(second);
    const auto* dialog = reinterpret_cast<const ItemsReportDlg*>(sortData);
    if (a == nullptr || b == nullptr || dialog == nullptr)
        return 0;
    return dialog->CompareRows(*a, *b);
}

int ItemsReportDlg::CompareRows(const ItemsReportRow& a, const ItemsReportRow& b) const
{
    return ItemsReportRow::Compare(a, b, m_sortColumn, m_sortDirection);
}
