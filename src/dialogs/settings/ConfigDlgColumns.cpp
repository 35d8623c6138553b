// The columns of the dialog's six lists: their titles, the automatic sizing
// during the first opening in a run, and the widths kept across openings.
#include <wx/intl.h>
#include <wx/listctrl.h>

#include "ConfigDlg.h"
#include "IgnoreListView.h"

namespace
{
// Sets up the columns of the dialog's lists and carries their widths from one opening to the next.
// Tables indexed by ListKind give the titles and alignments, and ListOf maps a kind to its
// control. InsertListColumns has to run first, since the sizing and restoring methods work on
// existing columns. SaveColumnWidths and RestoreColumnWidths exchange widths through the container
// behind m_ColumnWidths, and both do nothing when that pointer is null.
struct Column
{
    // Holds the untranslated text. The table is built once, so translation waits until
    // InsertListColumns puts the title into a list.
    const char* title;
    wxListColumnFormat align;
};

// Fit the widest entry, or (USEHEADER) the header when that is wider.
constexpr int FIT = wxLIST_AUTOSIZE;
constexpr int HEAD = wxLIST_AUTOSIZE_USEHEADER;

const std::vector<Column>& ColumnsOf(ConfigDlg::ListKind kind)
{
    // The order of the entries must match the values of ListKind, because kind is used as the
    // index without a range check. A kind added to the enumeration without an entry here gets an
    // empty vector and so no columns.
    static const std::vector<Column> columns[ConfigDlg::LIST_KIND_COUNT] = {
        {{wxTRANSLATE("Tool ID"), wxLIST_FORMAT_LEFT}, {wxTRANSLATE("Tool command"), wxLIST_FORMAT_LEFT}},
        {{wxTRANSLATE("Menu parent"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("Menu group"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("Menu label"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("Menu ID"), wxLIST_FORMAT_RIGHT},
         {wxTRANSLATE("Key code"), wxLIST_FORMAT_RIGHT},
         {wxTRANSLATE("Flags"), wxLIST_FORMAT_RIGHT},
         {wxTRANSLATE("Accelerator"), wxLIST_FORMAT_LEFT}},
        {{wxTRANSLATE("No."), wxLIST_FORMAT_RIGHT},
         {wxTRANSLATE("Type"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("From/Search"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("To/Replace"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("Keep"), wxLIST_FORMAT_CENTRE},
         {wxTRANSLATE("RegEx"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("RegEx Replace"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("RegEx Filter"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("Line-by-line"), wxLIST_FORMAT_CENTRE},
         {wxTRANSLATE("Keep-on-Match"), wxLIST_FORMAT_CENTRE},
         {wxTRANSLATE("Group only"), wxLIST_FORMAT_CENTRE},
         {wxTRANSLATE("Case-sens."), wxLIST_FORMAT_CENTRE},
         {wxTRANSLATE("Groups"), wxLIST_FORMAT_LEFT},
         {wxTRANSLATE("HitCount"), wxLIST_FORMAT_RIGHT}},
        {{wxTRANSLATE("Name"), wxLIST_FORMAT_LEFT}, {wxTRANSLATE("Value"), wxLIST_FORMAT_LEFT}},
        {{wxTRANSLATE("Domain"), wxLIST_FORMAT_LEFT}, {wxTRANSLATE("Identifier"), wxLIST_FORMAT_LEFT}},
        {{wxTRANSLATE("UI control"), wxLIST_FORMAT_LEFT}, {wxTRANSLATE("RGB values"), wxLIST_FORMAT_LEFT}},
    };
    return columns[kind];
}

// The automatic sizes per column; empty for the lists that never auto-size.
std::vector<int> AutoSizesOf(ConfigDlg::ListKind kind)
{
    switch (kind)
    {
    case ConfigDlg::LIST_KIND_TOOLS:
        // Tool IDs are short: fitted to them alone, the header would be cut.
        return {HEAD, FIT};
    case ConfigDlg::LIST_KIND_COOKIES:
    case ConfigDlg::LIST_KIND_IDENTIFIERS:
        return {FIT, FIT};
    default:
        return {};
    }
}
} // namespace

wxListCtrl* ConfigDlg::ListOf(ListKind kind) const
{
    // A null result means that the control does not exist or that the kind is not a real list, so
    // callers test for it.
    switch (kind)
    {
    case LIST_KIND_TOOLS:
        return m_LstToolRegistry;
    case LIST_KIND_MENU_ACCEL:
        return m_LstMenuAccel;
    case LIST_KIND_IGNORES:
        return m_LstIgnores;
    case LIST_KIND_COOKIES:
        return m_LstCookies;
    case LIST_KIND_IDENTIFIERS:
        return m_LstIdentifiers;
    case LIST_KIND_COLOURS:
        return m_LstColours;
    }
    return nullptr;
}

void ConfigDlg::InsertListColumns()
{
    for (int k = 0; k < LIST_KIND_COUNT; ++k)
    {
        const auto kind = static_cast<ListKind>(k);
        wxListCtrl* list = ListOf(kind);
        if (list == nullptr)
            continue;
        const std::vector<Column>& columns = ColumnsOf(kind);
        // Columns are added without removing existing ones, so a second call on the same list
        // would give it every column twice.
        for (size_t c = 0; c < columns.size(); ++c)
            list->InsertColumn(static_cast<long>(c), wxGetTranslation(columns[c].title), columns[c].align);
        for (size_t c = 0; c < columns.size(); ++c)
            list->SetColumnWidth(static_cast<int>(c), wxLIST_AUTOSIZE_USEHEADER);
    }
}

void ConfigDlg::AutoSizeColumns(ListKind kind)
{
    // The ignore list sizes its own columns, so m_IgnoreList must exist before this is called for
    // that kind.
    if (kind == LIST_KIND_IGNORES)
        return m_IgnoreList->FitColumns();
    wxListCtrl* list = ListOf(kind);
    if (list == nullptr)
        return;
    const std::vector<int> sizes = AutoSizesOf(kind);
    for (size_t c = 0; c < sizes.size(); ++c)
    {
        // FIT columns go through FitColumn, which also respects the header, while HEAD is passed
        // straight to the control. An empty size list leaves the widths alone.
        if (sizes[c] == FIT)
            FitColumn(list, static_cast<int>(c));
        else
            list->SetColumnWidth(static_cast<int>(c), sizes[c]);
    }
}

void ConfigDlg::FitColumn(wxListCtrl* list, int column)
{
    // Short entries would cut the header ("Na" for "Name").
    list->SetColumnWidth(column, FIT);
    const int fitted = list->GetColumnWidth(column);
    // The column ends at the larger of the two widths. Entries 90 wide under a header of 60 give
    // 90, while entries 20 wide leave it at 60. The fitted width has to be read before this call
    // replaces it.
    list->SetColumnWidth(column, HEAD);
    if (fitted > list->GetColumnWidth(column))
        list->SetColumnWidth(column, fitted);
}

void ConfigDlg::SaveColumnWidths()
{
    if (m_ColumnWidths == nullptr)
        return;
    // Starts from one empty map per list, so no width from an earlier save survives.
    m_ColumnWidths->assign(LIST_KIND_COUNT, {});
    for (int k = 0; k < LIST_KIND_COUNT; ++k)
    {
        const auto kind = static_cast<ListKind>(k);
        wxListCtrl* list = ListOf(kind);
        const int count = static_cast<int>(ColumnsOf(kind).size());
        // A list that does not exist is recorded with width 0 for each of its columns.
        for (int c = 0; c < count; ++c)
            (*m_ColumnWidths)[k][c] = list != nullptr ? list->GetColumnWidth(c) : 0;
    }
}

void ConfigDlg::RestoreColumnWidths()
{
    // A container that was never filled has a different size, so nothing is restored from it and
    // the current widths stay.
    if (m_ColumnWidths == nullptr || m_ColumnWidths->size() != LIST_KIND_COUNT)
        return;
    for (int k = 0; k < LIST_KIND_COUNT; ++k)
    {
        const auto kind = static_cast<ListKind>(k);
        wxListCtrl* list = ListOf(kind);
        if (list == nullptr)
            continue;
        for (const auto& [column, width] : (*m_ColumnWidths)[k])
            if (column >= 0 && column < list->GetColumnCount())
                list->SetColumnWidth(column, width);
    }
}
