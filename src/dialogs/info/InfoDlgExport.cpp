// The CSV export of the two history lists: the lines in the order the list
// shows them, chosen through a save chooser that remembers its folder.
#include "InfoDlg.h"

#include <wx/filedlg.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"
#include "FileChoosers.h"
#include "FileDialogPath.h"
#include "HistoryCsv.h"
#include "HistoryListCtrl.h"

bool InfoDlg::WriteContentCsv(const wxString& path)
{
    // The count comes from m_contentOrder, and ContentRowAt reads the same vector, so the file
    // follows the current sort. The result is dereferenced without a null test, which holds only
    // while the requested lines stay below the count passed here: from m_contentOrder.size() on,
    // ContentRowAt returns null.
    return WriteHistoryCsv(
        path, {"timestamp", "result", "content", "checksum", "size"}, m_contentOrder.size(),
        [this](size_t line, int column) { return ContentRowAt(static_cast<long>(line))->FileCell(column); });
}

bool InfoDlg::WritePingCsv(const wxString& path)
{
    // Works like the content export, with m_pingOrder giving both the count and the row behind
    // each line.
    return WriteHistoryCsv(path, {"timestamp", "ping", "response", "ip"}, m_pingOrder.size(),
                           [this](size_t line, int column)
                           { return PingRowAt(static_cast<long>(line))->FileCell(column); });
}

void InfoDlg::ExportHistory(HistoryListCtrl* list, const wxString& nothingText, const char* chooserName,
                            const wxString& title, const char* defaultFile,
                            bool (InfoDlg::*write)(const wxString&), const wxString& successText,
                            const wxString& failureText)
{
    // Tested before the chooser opens, so the user is not asked for a file name when there is
    // nothing to write.
    if (list == nullptr || list->GetItemCount() == 0)
    {
        ShowMessageBox(nothingText, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    const wxString path =
        ChooseCsvFile(this, title, chooserName, defaultFile, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // Without a path nothing is written, and neither the success nor the failure box appears.
    if (path.empty())
        return;
    // The member pointer selects the content or ping writer, so both exports share these checks
    // and boxes; its bool result alone decides which box is shown.
    if ((this->*write)(path))
        ShowMessageBox(successText, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
    else
        ShowMessageBox(failureText, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
}

void InfoDlg::OnBtnContentExport(wxCommandEvent& /*event*/)
{
    // The chooser name differs from the one of the ping export, so each export identifies its own
    // chooser.
    ExportHistory(m_lstContentHistory, _("There is no content history recorded to export to a CSV file."),
                  "InfoDlg_ExportContent", _("Export Content CSV file"), "Content.csv",
                  &InfoDlg::WriteContentCsv, _("Content history has been successfully exported as CSV file."),
                  _("Unable to export content history to CSV file."));
}

void InfoDlg::OnBtnPingExport(wxCommandEvent& /*event*/)
{
    ExportHistory(m_lstPingHistory, _("There is no ping history recorded to export to a CSV file."),
                  "InfoDlg_ExportPing", _("Export Ping CSV file"), "Ping.csv", &InfoDlg::WritePingCsv,
                  _("Ping history has been successfully exported as CSV file."),
                  _("Unable to export ping history to CSV file."));
}
