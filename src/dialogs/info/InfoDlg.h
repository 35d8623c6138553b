// The item information window: what the program knows about one item. Page
// "Information" shows the snapshot the main window puts in through the
// setters, with buttons that open the address and run the item's command,
// sound and compare command now; "Content history" and "Ping history" list
// the item's records from the history database each time they are shown,
// sortable by column and exportable as CSV; "Plot" draws one column of
// either history. The window keeps no item: the GUID field is the key of all
// it does later.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include <wx/dialog.h>

#include "ContentHistoryRow.h"
#include "DlgSettings.h"
#include "PingHistoryRow.h"

class HistoryListCtrl;
class PlotAxis;
class PlotSeries;
class PlotWindow;
struct HistoryPlotColumn;
class wxBookCtrlEvent;
class wxButton;
class wxChoice;
class wxCommandEvent;
class wxListEvent;
class wxNotebook;
class wxPanel;
class wxTextCtrl;

class InfoDlg : public wxDialog, public DlgSettings
{
public:
    explicit InfoDlg(wxWindow* parent);
    ~InfoDlg() override;

    void SetDescription(const wxString& text);
    void SetGUID(const wxString& text);
    void SetAddress(const wxString& text);
    void SetLastUpdate(const wxString& text);
    void SetLastCheck(const wxString& text);
    void SetNextCheck(const wxString& text);
    void SetInterval(const wxString& text);
    void SetResult(const wxString& text);
    void SetContent(const wxString& text);
    void SetLenCrc(const wxString& text);
    void SetHeader(const wxString& text);
    void SetState(const wxString& text);
    void SetPing(const wxString& text);
    // The command Run would start; extra text becomes one more tool tip line.
    // Run is enabled only when both texts are non-empty.
    void SetCommand(const wxString& command, const wxString& extra);
    void SetSound(const wxString& sound);
    void SetCompareCommand(const wxString& command, const wxString& extra);

    // Refill one list from the history database (the GUID field's item).
    void LoadContentHistory();
    void LoadPingHistory();

    // Already multiplied by the list's sort direction.
    int CompareContentRows(const ContentHistoryRow* a, const ContentHistoryRow* b) const;
    int ComparePingRows(const PingHistoryRow* a, const PingHistoryRow* b) const;
    // Sort callbacks: the rows behind two lines and the dialog; 0 when any is null.
    static int wxCALLBACK ContentRowCompareCallback(wxIntPtr row1, wxIntPtr row2, wxIntPtr dialog);
    static int wxCALLBACK PingRowCompareCallback(wxIntPtr row1, wxIntPtr row2, wxIntPtr dialog);

    // The row shown on a line, or null outside the list.
    const ContentHistoryRow* ContentRowAt(long line) const;
    const PingHistoryRow* PingRowAt(long line) const;

    bool WriteContentCsv(const wxString& path);
    bool WritePingCsv(const wxString& path);

    static const long ID_PAN_INFO;
    static const long ID_TXT_DESCRIPTION;
    static const long ID_TXT_GUID;
    static const long ID_TXT_ADDRESS;
    static const long ID_BTN_OPEN;
    static const long ID_TXT_LAST_UPDATE;
    static const long ID_TXT_LAST_CHECK;
    static const long ID_TXT_NEXT_CHECK;
    static const long ID_TXT_INTERVAL;
    static const long ID_TXT_RESULT;
    static const long ID_TXT_CONTENT;
    static const long ID_TXT_LEN_CRC;
    static const long ID_TXT_HEADER;
    static const long ID_LBL_STATE;
    static const long ID_TXT_STATE;
    static const long ID_TXT_PING;
    static const long ID_TXT_CMD;
    static const long ID_BTN_RUN;
    static const long ID_TXT_SND;
    static const long ID_BTN_SND;
    static const long ID_TXT_COMP_CMD;
    static const long ID_BTN_COMP_CMD;
    static const long ID_PAN_CONTENT_HISTORY;
    static const long ID_LST_CONTENT_HISTORY;
    static const long ID_BTN_CONTENT_EXPORT;
    static const long ID_CHO_CONTENT_PLOT;
    static const long ID_BTN_CONTENT_PLOT;
    static const long ID_PAN_PING_HISTORY;
    static const long ID_LST_PING_HISTORY;
    static const long ID_BTN_PING_EXPORT;
    static const long ID_CHO_PING_PLOT;
    static const long ID_BTN_PING_PLOT;
    static const long ID_PAN_PLOT;
    static const long ID_NB_INFO_DLG;

private:
    // The pages, built by the constructor.
    wxPanel* CreateInfoPage();
    wxPanel* CreateContentHistoryPage();
    wxPanel* CreatePingHistoryPage();
    wxPanel* CreatePlotPage();
    wxTextCtrl* AddInfoRow(wxWindow* page, wxSizer* grid, const wxString& label, long labelId,
                           const char* labelName, long id, const char* name, const wxString& tip,
                           wxButton* button = nullptr);
    // The list, its Export box and its Plot box.
    wxPanel* CreateHistoryPage(long panelId, const char* panelName, long listId, const char* listName,
                               const wxString& listTip, long exportId, const char* exportName, long choiceId,
                               const char* choiceName, const wxArrayString& choices, int selected,
                               const wxString& choiceTip, long plotId, const char* plotName,
                               HistoryListCtrl*& list, wxChoice*& choice);
    void InsertHistoryColumns();

    static void SetFieldText(wxTextCtrl* field, const wxString& text);
    // A long field shows its whole text: the window widens for it (within
    // the screen), and what still does not fit wraps onto further lines (the
    // field is then replaced by one of several lines).
    void SetLongFieldText(wxTextCtrl*& field, const wxString& text);
    void SetCommandField(wxTextCtrl* field, wxButton* button, const wxString& command, const wxString& extra);
    // Runs an item action; its error box when it reports failure.
    void ReportAction(bool ok, const wxString& failure);
    // An error box when the item's selected command names no registered tool.
    bool ReportUnregisteredCommand(const wxString& name);
    // Run or compare: the GUID field's item, unless its command names no tool.
    void RunItemCommand(wxString (*unregistered)(const wxString&), bool (*run)(const wxString&),
                        const wxString& failure);

    void SaveColumnWidths(HistoryListCtrl* list, std::map<int, int>& widths);
    // Refills a list from the database through fill (which returns the
    // number of lines), keeping the widths of a list that had lines.
    void LoadHistory(HistoryListCtrl* list, std::map<int, int>& widths, const std::function<size_t()>& fill);
    // Mode 0 fits every column to its header, 1 to its contents, any other
    // gives each column its stored width.
    void RestoreColumnWidths(HistoryListCtrl* list, const std::map<int, int>& widths, int mode);
    // Clicked column c: same as the stored one negates the direction, another
    // becomes the stored one, ascending.
    static void UpdateSortState(int clicked, int& column, int& direction);
    void ExportHistory(HistoryListCtrl* list, const wxString& nothingText, const char* chooserName,
                       const wxString& title, const char* defaultFile,
                       bool (InfoDlg::*write)(const wxString&), const wxString& successText,
                       const wxString& failureText);

    // Draws value(line, choice) against the line position for every line
    // that has a row, styled and titled by column(choice); the boxes when
    // the list has no lines or no line gave a value (the plot is then kept).
    void PlotHistory(HistoryListCtrl* list, wxChoice* choice, const wxString& nothingText,
                     const wxString& failureText,
                     const std::function<bool(long line, int choice, double& value)>& value,
                     HistoryPlotColumn (*column)(int choice));

    void OnBtnOpen(wxCommandEvent& event);
    void OnBtnRun(wxCommandEvent& event);
    void OnBtnSnd(wxCommandEvent& event);
    void OnBtnCompCmd(wxCommandEvent& event);
    void OnLstContentHistoryColClick(wxListEvent& event);
    void OnBtnContentExport(wxCommandEvent& event);
    void OnBtnContentPlot(wxCommandEvent& event);
    void OnLstPingHistoryColClick(wxListEvent& event);
    void OnBtnPingExport(wxCommandEvent& event);
    void OnBtnPingPlot(wxCommandEvent& event);
    void OnNbInfoDlgPageChanged(wxBookCtrlEvent& event);

    wxButton* m_btnRun = nullptr;
    wxButton* m_btnCompCmd = nullptr;
    wxButton* m_btnSnd = nullptr;
    wxChoice* m_choContentPlot = nullptr;
    wxChoice* m_choPingPlot = nullptr;
    HistoryListCtrl* m_lstContentHistory = nullptr;
    HistoryListCtrl* m_lstPingHistory = nullptr;
    wxNotebook* m_nbInfoDlg = nullptr;
    wxTextCtrl* m_txtAddress = nullptr;
    wxString m_address; // as typed; the field shows it without a password
    wxTextCtrl* m_txtCmd = nullptr;
    wxTextCtrl* m_txtCompCmd = nullptr;
    wxTextCtrl* m_txtContent = nullptr;
    wxTextCtrl* m_txtDescription = nullptr;
    wxTextCtrl* m_txtGuid = nullptr;
    wxTextCtrl* m_txtHeader = nullptr;
    wxTextCtrl* m_txtInterval = nullptr;
    wxTextCtrl* m_txtLastCheck = nullptr;
    wxTextCtrl* m_txtLastUpdate = nullptr;
    wxTextCtrl* m_txtLenCrc = nullptr;
    wxTextCtrl* m_txtNextCheck = nullptr;
    wxTextCtrl* m_txtPing = nullptr;
    wxTextCtrl* m_txtResult = nullptr;
    wxTextCtrl* m_txtSnd = nullptr;
    wxTextCtrl* m_txtState = nullptr;

    // Rows in load (database) order; the order vector maps each shown line
    // to its row, so a sort moves indices only and rows stay in place.
    std::map<int, int> m_contentColumnWidths;
    std::vector<ContentHistoryRow> m_contentRows;
    std::vector<size_t> m_contentOrder;
    int m_contentSortColumn = 0;
    int m_contentSortDirection = 1;

    std::map<int, int> m_pingColumnWidths;
    std::vector<PingHistoryRow> m_pingRows;
    std::vector<size_t> m_pingOrder;
    int m_pingSortColumn = 0;
    int m_pingSortDirection = 1;

    // The layers belong to the plot window.
    PlotWindow* m_plotWindow = nullptr;
    PlotAxis* m_plotScaleX = nullptr;
    PlotAxis* m_plotScaleY = nullptr;
    PlotSeries* m_plotSeries = nullptr;
    // Refilled by each plot; the series takes a copy.
    std::vector<double> m_plotX;
    std::vector<double> m_plotY;
};
