// The items report: every monitored item with its latest results in one
// table of eleven columns, sortable by a click on a column (a second click
// reverses). It only reads copies of the items. The table is filled when the
// window is built and again on Refresh, which keeps the sort state and the
// widths the user gave the columns. The main window builds it once and keeps
// it; OK and the close box hide it.
//
// ItemsReportDlg.cpp builds the window, ItemsReportDlgFill.cpp fills and
// sorts the table; ItemsReportRow holds the texts and the comparison,
// ItemsReportList shows the rows.
#pragma once

#include <map>

#include <wx/dialog.h>

#include "DlgSettings.h"
#include "ItemsReportRow.h"

class ItemsReportList;
class wxCommandEvent;
class wxListEvent;

class ItemsReportDlg : public wxDialog, public DlgSettings
{
public:
    explicit ItemsReportDlg(wxWindow* parent);
    ~ItemsReportDlg() override;

    // Rebuilds every line from the item list, in list order.
    void FillReport();

    int GetSortColumn() const { return m_sortColumn; }
    int GetSortDirection() const { return m_sortDirection; }

    static const long ID_LST_REPORT;
    static const long ID_BTN_REFRESH;

private:
    void CreateControls();
    void SaveColumnWidths();
    // 0 fit the headers, 1 fit the contents, else the remembered widths.
    void SetColumnWidths(int mode);
    // The dialog's width around the columns, and the screen's work area.
    int ChromeWidth() const;
    wxRect ScreenWorkArea() const;
    // Widens the window (within the screen) until every column is in view.
    void FitWidthToColumns();
    int CompareRows(const ItemsReportRow& a, const ItemsReportRow& b) const;
    static int wxCALLBACK RowCompareCallback(wxIntPtr first, wxIntPtr second, wxIntPtr sortData);

    void OnBtnRefresh(wxCommandEvent& event);
    void OnLstReportColClick(wxListEvent& event);

    ItemsReportList* m_lstReport = nullptr;
    int m_sortColumn = REPORT_COL_GUID;
    int m_sortDirection = 1;
    std::map<int, int> m_columnWidths;
    // One row per GUID ever shown; the lines point at them, so rows stay
    // (and keep their addresses) for the life of the window. A map's
    // entries never move.
    std::map<wxString, ItemsReportRow> m_rows;
};
