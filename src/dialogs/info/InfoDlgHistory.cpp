// The content and ping history pages of the item information window: their
// lists, loaded from the history database whenever a page is shown, sorted by
// a column click on the typed row values, with column widths that survive
// a reload while the window is open.
#include "InfoDlg.h"

#include <algorithm>
#include <numeric>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "HistoryListCtrl.h"
#include "LogManager.h"
#include "StateDB.h"

namespace
{
// Reads one item's history under the database's lock, so that the error text
// logged is the one of this query.
bool QueryHistory(bool ping, const wxString& guid, StateEntryList& entries, wxString& error)
{
    // The lock object lives until the function returns, so the query and the GetLastError call
    // below both happen under it.
    StateDB::Lock db;
    const bool ok = ping ? db->GetPingEntries(guid, entries) : db->GetContentEntries(guid, entries);
    if (!ok)
    {
        error = db->GetLastError();
        // Whatever a failed query may have left in the list is dropped, so the caller never sees a
        // partial history.
        entries.clear();
    }
    return ok;
}

template <class Row>
const Row* RowAt(const std::vector<Row>& rows, const std::vector<size_t>& order, long line)
{
    // The limit is the size of order, not of rows: once order is cleared, every line gives null,
    // whatever rows still holds.
    if (line < 0 || static_cast<size_t>(line) >= order.size())
        return nullptr;
    return &rows[order[line]];
}

// Refills rows and order from a query; the list shows the database order.
template <class Row>
bool FillRows(bool ping, const wxString& guid, std::vector<Row>& rows, std::vector<size_t>& order)
{
    StateEntryList entries;
    wxString error;
    // Cleared before the query, so a failure leaves no index into rows that are about to go.
    order.clear();
    if (!QueryHistory(ping, guid, entries, error))
    {
        rows.clear();
        LogManager::Instance()->AddLog(error, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return false;
    }
    // The count is passed twice in different roles: as unsigned it selects the singular or plural
    // text, as unsigned long it matches the %lu in that text.
    LogManager::Instance()->AddLog(
        wxString::Format(ping ? wxPLURAL("Obtained %lu ping entry from database for GUID='%s'.",
                                         "Obtained %lu ping entries from database for GUID='%s'.",
                                         static_cast<unsigned>(entries.size()))
                              : wxPLURAL("Obtained %lu content entry from database for GUID='%s'.",
                                         "Obtained %lu content entries from database for GUID='%s'.",
                                         static_cast<unsigned>(entries.size())),
                         static_cast<unsigned long>(entries.size()), guid),
        LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    rows.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        rows[i] = Row::FromEntry(entries[i]);
    order.resize(rows.size());
    // Starts with the identity order: three entries give {0, 1, 2}, so line n shows entry n until
    // a column click reorders the indices.
    std::iota(order.begin(), order.end(), size_t(0));
    return true;
}
} // namespace

// Builds the layout common to both history pages. The list and choice parameters are references to
// the caller's members, set here so that the caller can attach its cell source afterwards. The
// notebook must already exist, because it is the parent of the panel.
wxPanel* InfoDlg::CreateHistoryPage(long panelId, const char* panelName, long listId, const char* listName,
                                    const wxString& listTip, long exportId, const char* exportName,
                                    long choiceId, const char* choiceName, const wxArrayString& choices,
                                    int selected, const wxString& choiceTip, long plotId,
                                    const char* plotName, HistoryListCtrl*& list, wxChoice*& choice)
{
    auto* page =
        new wxPanel(m_nbInfoDlg, panelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, panelName);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    list = new HistoryListCtrl(page, listId, listName);
    list->SetToolTip(listTip);
    // Room for every column of a typical history; the window would otherwise
    // be as narrow as its Information page.
    list->SetMinSize(wxSize(600, 300));
    // Proportion 1 gives the list all spare height, while the boxes below it keep their own.
    sizer->Add(list, 1, wxEXPAND);

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    auto* exportBox = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Export"));
    // The parent is the static box rather than the page, as wxWidgets advises for controls placed
    // in a wxStaticBoxSizer.
    auto* exportButton = new wxButton(exportBox->GetStaticBox(), exportId, _("Export"), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, exportName);
    exportButton->SetToolTip(_("Export this table into a CSV file."));
    exportBox->Add(exportButton, 0, wxALIGN_CENTER_VERTICAL);
    boxes->Add(exportBox, 0, wxALIGN_CENTER_VERTICAL);

    auto* plotBox = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Plot"));
    choice = new wxChoice(plotBox->GetStaticBox(), choiceId, wxDefaultPosition, wxDefaultSize, choices, 0,
                          wxDefaultValidator, choiceName);
    choice->SetSelection(selected);
    // The ping page passes an empty tip, which leaves its choice without one.
    if (!choiceTip.empty())
        choice->SetToolTip(choiceTip);
    plotBox->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    auto* plotButton = new wxButton(plotBox->GetStaticBox(), plotId, _("Plot"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, plotName);
    plotButton->SetToolTip(_("Plot the history of the selected parameter."));
    plotBox->Add(plotButton, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    boxes->Add(plotBox, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);

    sizer->Add(boxes, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    page->SetSizer(sizer);
    return page;
}

wxPanel* InfoDlg::CreateContentHistoryPage()
{
    wxArrayString choices;
    choices.Add(_("Content"));
    choices.Add(_("Checksum"));
    choices.Add(_("Size"));
    // The selected index 2 preselects "Size", the third choice added above.
    wxPanel* page = CreateHistoryPage(
        ID_PAN_CONTENT_HISTORY, "ID_PAN_CONTENT_HISTORY", ID_LST_CONTENT_HISTORY, "ID_LST_CONTENT_HISTORY",
        _("Monitored content of this item (only available if state database is activated)"),
        ID_BTN_CONTENT_EXPORT, "ID_BTN_CONTENT_EXPORT", ID_CHO_CONTENT_PLOT, "ID_CHO_CONTENT_PLOT", choices,
        2, _("Select item parameter to plot..."), ID_BTN_CONTENT_PLOT, "ID_BTN_CONTENT_PLOT",
        m_lstContentHistory, m_choContentPlot);
    // The list asks for its cell text through this function instead of storing it. Each request
    // goes through ContentRowAt and so through the current order, which is why a sort needs only a
    // refresh. A line without a row gives an empty text.
    m_lstContentHistory->SetCellSource(
        [this](long line, long column)
        {
            const ContentHistoryRow* row = ContentRowAt(line);
            return row != nullptr ? row->Cell(column) : wxString();
        });
    return page;
}

wxPanel* InfoDlg::CreatePingHistoryPage()
{
    wxArrayString choices;
    choices.Add(_("Result"));
    choices.Add(_("Response"));
    // The selected index 1 preselects "Response".
    wxPanel* page = CreateHistoryPage(
        ID_PAN_PING_HISTORY, "ID_PAN_PING_HISTORY", ID_LST_PING_HISTORY, "ID_LST_PING_HISTORY",
        _("Monitored ping results of this item (only available if state database is activated)"),
        ID_BTN_PING_EXPORT, "ID_BTN_PING_EXPORT", ID_CHO_PING_PLOT, "ID_CHO_PING_PLOT", choices, 1,
        wxString(), ID_BTN_PING_PLOT, "ID_BTN_PING_PLOT", m_lstPingHistory, m_choPingPlot);
    m_lstPingHistory->SetCellSource(
        [this](long line, long column)
        {
            const PingHistoryRow* row = PingRowAt(line);
            return row != nullptr ? row->Cell(column) : wxString();
        });
    return page;
}

// Needs both lists, so both pages must have been created before. The column numbers matter beyond
// the display: a header click passes them to the row comparison as the sort column, so inserting
// or moving a column here requires the same change in the rows' Cell and Compare.
void InfoDlg::InsertHistoryColumns()
{
    m_lstContentHistory->InsertColumn(0, _("Time stamp"), wxLIST_FORMAT_LEFT);
    m_lstContentHistory->InsertColumn(1, _("Result"), wxLIST_FORMAT_LEFT);
    m_lstContentHistory->InsertColumn(2, _("Content"), wxLIST_FORMAT_LEFT);
    m_lstContentHistory->InsertColumn(3, _("Checksum"), wxLIST_FORMAT_RIGHT);
    m_lstContentHistory->InsertColumn(4, _("Size"), wxLIST_FORMAT_RIGHT);
    // Mode 0, because there are no lines to fit yet and no widths have been stored.
    RestoreColumnWidths(m_lstContentHistory, m_contentColumnWidths, 0);
    m_lstPingHistory->InsertColumn(0, _("Time stamp"), wxLIST_FORMAT_LEFT);
    m_lstPingHistory->InsertColumn(1, _("Ping"), wxLIST_FORMAT_LEFT);
    m_lstPingHistory->InsertColumn(2, _("Response (ms)"), wxLIST_FORMAT_RIGHT);
    m_lstPingHistory->InsertColumn(3, _("IP"), wxLIST_FORMAT_LEFT);
    RestoreColumnWidths(m_lstPingHistory, m_pingColumnWidths, 0);
}

const ContentHistoryRow* InfoDlg::ContentRowAt(long line) const
{
    return RowAt(m_contentRows, m_contentOrder, line);
}

const PingHistoryRow* InfoDlg::PingRowAt(long line) const
{
    return RowAt(m_pingRows, m_pingOrder, line);
}

void InfoDlg::LoadHistory(HistoryListCtrl* list, std::map<int, int>& widths,
                          const std::function<size_t()>& fill)
{
    // Without a GUID the list keeps the lines it has; it is not emptied.
    if (m_txtGuid == nullptr || m_txtGuid->GetValue().empty() || list == nullptr)
        return;
    // Must be read before the count is set to 0 below. It decides both whether the present widths
    // are worth saving and how they are restored at the end.
    const bool hadLines = list->GetItemCount() > 0;
    if (hadLines)
        SaveColumnWidths(list, widths);
    // Drawn once, after the widths are back.
    list->Freeze();
    // The count drops to zero before fill replaces the rows, so the list does not claim lines
    // whose rows are being exchanged. The new count is set only once fill has returned.
    list->SetItemCount(0);
    list->SetItemCount(static_cast<long>(fill()));
    // A first load, or one after an empty list, fits the columns to their contents. A reload of a
    // list with lines puts back the widths just saved, including those the user dragged.
    RestoreColumnWidths(list, widths, hadLines ? 2 : 1);
    list->Refresh();
    list->Thaw();
}

void InfoDlg::LoadContentHistory()
{
    LoadHistory(m_lstContentHistory, m_contentColumnWidths,
                [this]
                {
                    // The result can be ignored: after a failed query the order vector is empty,
                    // so the size returned below is 0 and the list shows no lines. The failure
                    // itself is already in the log.
                    FillRows(false, m_txtGuid->GetValue(), m_contentRows, m_contentOrder);
                    return m_contentOrder.size();
                });
}

void InfoDlg::LoadPingHistory()
{
    LoadHistory(m_lstPingHistory, m_pingColumnWidths,
                [this]
                {
                    // As with the content history, a failure shows up here as an empty order and
                    // thus as a count of 0.
                    FillRows(true, m_txtGuid->GetValue(), m_pingRows, m_pingOrder);
                    return m_pingOrder.size();
                });
}

void InfoDlg::OnNbInfoDlgPageChanged(wxBookCtrlEvent& event)
{
    const int page = event.GetSelection();
    // Pages 1 and 2 are the content and ping histories; the other pages need no query, so no busy
    // window flashes up for them.
    if (page != 1 && page != 2)
        return;
    // Stays on screen until this function returns, which covers the whole load.
    wxBusyInfo busy(_("Retrieving data from state database.\nPlease wait..."), this);
    if (page == 1)
        LoadContentHistory();
    else
        LoadPingHistory();
}

void InfoDlg::UpdateSortState(int clicked, int& column, int& direction)
{
    // The direction has to be worked out before the column is overwritten, since it depends on the
    // previous one. From the initial column 0 and direction 1, a click on column 0 gives -1,
    // descending; a click on column 3 then gives 3 and 1, ascending, and a second one there gives
    // -1.
    direction = clicked == column ? -direction : 1;
    column = clicked;
}

int InfoDlg::CompareContentRows(const ContentHistoryRow* a, const ContentHistoryRow* b) const
{
    // Multiplying by -1 swaps the sign for a descending sort, while 0 stays 0, so equal rows
    // remain equal in both directions. Both pointers must be non-null; the callback checks that
    // before it calls.
    return ContentHistoryRow::Compare(*a, *b, m_contentSortColumn) * m_contentSortDirection;
}

int InfoDlg::ComparePingRows(const PingHistoryRow* a, const PingHistoryRow* b) const
{
    return PingHistoryRow::Compare(*a, *b, m_pingSortColumn) * m_pingSortDirection;
}

// A static function has no dialog of its own, so the dialog travels as the third integer and is
// cast back here to reach the sort column and direction.
int wxCALLBACK InfoDlg::ContentRowCompareCallback(wxIntPtr row1, wxIntPtr row2, wxIntPtr dialog)
{
    if (row1 == 0 || row2 == 0 || dialog == 0)
        return 0;
    return reinterpret_cast<const InfoDlg*>(dialog)->CompareContentRows(
        reinterpret_cast<const ContentHistoryRow*>(row1), reinterpret_cast<const ContentHistoryRow*>(row2));
}

int wxCALLBACK InfoDlg::PingRowCompareCallback(wxIntPtr row1, wxIntPtr row2, wxIntPtr dialog)
{
    if (row1 == 0 || row2 == 0 || dialog == 0)
        return 0;
    return reinterpret_cast<const InfoDlg*>(dialog)->ComparePingRows(
        reinterpret_cast<const PingHistoryRow*>(row1), reinterpret_cast<const PingHistoryRow*>(row2));
}

namespace
{
// Reorders the shown lines with a row comparison; lines that compare equal
// keep their relative order.
template <class Row, class Callback>
void SortOrder(const std::vector<Row>& rows, std::vector<size_t>& order, Callback compare, wxIntPtr dialog)
{
    // Sorts the indices, so the row addresses handed to the comparison stay valid throughout. The
    // sort starts from the order now shown: sorting by "Result" and then by "Size" leaves rows of
    // equal size in their "Result" order. Testing for < 0 makes equal rows count as not less, as
    // std::stable_sort requires.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) {
                         return compare(reinterpret_cast<wxIntPtr>(&rows[a]),
                                        reinterpret_cast<wxIntPtr>(&rows[b]), dialog) < 0;
                     });
}
} // namespace

void InfoDlg::OnLstContentHistoryColClick(wxListEvent& event)
{
    // Comes before the sort, because the comparison reads the column and direction from these
    // members.
    UpdateSortState(event.GetColumn(), m_contentSortColumn, m_contentSortDirection);
    SortOrder(m_contentRows, m_contentOrder, &InfoDlg::ContentRowCompareCallback,
              reinterpret_cast<wxIntPtr>(this));
    // The number of lines is unchanged, so a repaint is enough: the list fetches every visible
    // cell again through the new order.
    m_lstContentHistory->Refresh();
}

void InfoDlg::OnLstPingHistoryColClick(wxListEvent& event)
{
    UpdateSortState(event.GetColumn(), m_pingSortColumn, m_pingSortDirection);
    // Passes the dialog along so that the callback can find the ping sort state, which is separate
    // from that of the content list.
    SortOrder(m_pingRows, m_pingOrder, &InfoDlg::PingRowCompareCallback, reinterpret_cast<wxIntPtr>(this));
    m_lstPingHistory->Refresh();
}

void InfoDlg::SaveColumnWidths(HistoryListCtrl* list, std::map<int, int>& widths)
{
    // Keyed by column number, the same key RestoreColumnWidths looks up; a later save overwrites
    // the earlier width.
    for (int column = 0; column < list->GetColumnCount(); ++column)
        widths[column] = list->GetColumnWidth(column);
}

void InfoDlg::RestoreColumnWidths(HistoryListCtrl* list, const std::map<int, int>& widths, int mode)
{
    for (int column = 0; column < list->GetColumnCount(); ++column)
    {
        if (mode == 0)
            list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        else if (mode == 1)
            list->FitColumnToContents(column);
        else
        {
            // A column without a stored width keeps the one it has. Using find also leaves the map
            // untouched, where operator[] would insert a width of 0.
            const auto stored = widths.find(column);
            if (stored != widths.end())
                list->SetColumnWidth(column, stored->second);
        }
    }
}
