// Filling and sorting the items report.
#include <wx/listctrl.h>

#include "CheckScheduling.h"
#include "ConfigManager.h"
#include "ItemsReportDlg.h"

void ItemsReportDlg::FillReport()
{
    const bool hadLines = m_lstReport->GetItemCount() > 0;
    if (hadLines)
        SaveColumnWidths();
    m_lstReport->Freeze();
    m_lstReport->DeleteAllItems();

    // The interval settings are read once for the whole table.
    SchedulingSettingsScope settingsOnce;
    ConfigManager* list = ConfigManager::Instance();
    std::array<wxString, REPORT_COL_COUNT> shown;
    for (size_t i = 0; i < list->GetCount(); ++i)
    {
        const ConfigItem* item = list->ItemAt(i);
        ItemsReportRow& row = m_rows[item->guid];
        row.Fill(*item, HasFlags(item->state, ITEM_STATE_DISABLED), shown);
        const long line = m_lstReport->InsertItem(static_cast<long>(i), shown[0]);
        for (int column = 1; column < REPORT_COL_COUNT; ++column)
            m_lstReport->SetItem(line, column, shown[column]);
        m_lstReport->SetItemPtrData(line, reinterpret_cast<wxUIntPtr>(&row));
    }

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
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
    {
        if (mode == 0)
            m_lstReport->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        else if (mode == 1)
        {
            // Fitting the contents alone would clip a header wider than its
            // cells ("Response" over "0.95").
            m_lstReport->SetColumnWidth(column, wxLIST_AUTOSIZE);
            const int contents = m_lstReport->GetColumnWidth(column);
            m_lstReport->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
            if (m_lstReport->GetColumnWidth(column) < contents)
                m_lstReport->SetColumnWidth(column, contents);
        }
        else if (m_columnWidths.count(column) != 0)
            m_lstReport->SetColumnWidth(column, m_columnWidths[column]);
    }
}

void ItemsReportDlg::OnLstReportColClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    m_sortDirection = column == m_sortColumn ? -m_sortDirection : 1;
    m_sortColumn = column;
    m_lstReport->SortItems(&ItemsReportDlg::RowCompareCallback, reinterpret_cast<wxIntPtr>(this));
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
