// The item editor's preview download: started when the page "Content" is
// entered, run on the dialog's own worker, shown in the status line and
// taken over into the content source view.
#include <wx/notebook.h>

#include "DownloadOutcome.h"
#include "EventPosting.h"
#include "ItemDlg.h"
#include "ThreadStateInfo.h"

void ItemDlg::OnNbItemDlgPageChanging(wxBookCtrlEvent& /*event*/) {}

void ItemDlg::StartContentDownload(const wxString& /*address*/) {}

void ItemDlg::SetContentSource() {}

void ItemDlg::OnDownloadProgress(wxCommandEvent& /*event*/) {}

void ItemDlg::OnDownloadCompleted(wxCommandEvent& event)
{
    TakeEventRecord<DownloadOutcome>(event);
}

void ItemDlg::OnDownloadWarning(wxCommandEvent& event)
{
    TakeEventRecord<DownloadOutcome>(event);
}

void ItemDlg::OnDownloadError(wxCommandEvent& event)
{
    TakeEventRecord<DownloadOutcome>(event);
}

void ItemDlg::OnDownloadThreadState(wxCommandEvent& event)
{
    TakeEventRecord<ThreadStateInfo>(event);
}

void ItemDlg::OnDownloadRecord(wxCommandEvent& event)
{
    TakeEventRecord<DownloadOutcome>(event);
}
