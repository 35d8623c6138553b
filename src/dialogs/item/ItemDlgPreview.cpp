// The item editor's preview download: started when the page "Content" is
// entered, run on the dialog's own worker, shown in the status line and
// taken over into the content source view.
#include <memory>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "ConfigItem.h"
#include "ContentSearch.h"
#include "DesktopServices.h"
#include "DownloadOutcome.h"
#include "DownloadThread.h"
#include "EventPosting.h"
#include "ItemDlg.h"
#include "LogManager.h"
#include "RequestSetup.h"
#include "SecretRedaction.h"
#include "TextHelpers.h"
#include "ThreadStateInfo.h"

namespace
{
// How soon a preview that the busy worker refused is handed over again.
constexpr int kPreviewRetryMs = 20;

// The fields of an outcome that the handlers use; the record itself is
// deleted when this is built.
struct PreviewResult
{
    bool hasRecord = false;
    wxString address, content, statusText, resultText;
    unsigned long receivedBytes = 0;

    explicit PreviewResult(wxCommandEvent& event)
    {
        std::unique_ptr<DownloadOutcome> outcome = TakeEventRecord<DownloadOutcome>(event);
        if (!outcome)
            return;
        hasRecord = true;
        address = outcome->address;
        content = outcome->content;
        statusText = outcome->status_text;
        resultText = outcome->result_text;
        receivedBytes = outcome->received_bytes;
    }
};

} // namespace

void ItemDlg::OnNbItemDlgPageChanging(wxBookCtrlEvent& event)
{
    const wxString address = m_txtItemAddr->GetValue().Strip(wxString::both);
    if (event.GetOldSelection() != 0)
        return;
    if (address.IsEmpty())
    {
        ShowError(_("No address setup to choose content from."));
        event.Veto();
        return;
    }
    const int check = m_choUpdateCheck->GetSelection();
    if (check == 0 || check == 4)
    {
        ShowError(_("Content check is disabled. Please enable 'Deep check based on content' first."));
        event.Veto();
        return;
    }
    StartContentDownload(address);
}

void ItemDlg::StartContentDownload(const wxString& address)
{
    downloadedContent.clear();
    monitoredContent.clear();
    m_txtContentSource->ChangeValue(wxString());
    // An editor opened while the previous one's worker still held the handle
    // starts its own once that one has gone; until then it says so.
    if (previewThread == nullptr && !CreatePreviewThread(0))
    {
        m_previewPending = false;
        m_txtDownload->SetValue(PreviewUnavailableText());
        return;
    }
    m_txtDownload->SetValue(_("Initiating download..."));

    ConfigItem request;
    request.guid.clear();
    request.address = address;
    request.description = m_txtItemDescr->GetValue();
    request.cookies = m_chkCookies->GetValue();
    request.update_check = CHECK_TYPE_CONTENT;
    request.headers = SplitString(m_txtHeaderEntries->GetValue(), "\r\n", true);
    request.post = m_chkPost->GetValue();
    request.post_fields = m_txtPostFields->GetValue();

    // The worker takes one request at a time; a request it refuses while an
    // earlier transfer runs waits here, and that transfer's result is
    // dropped rather than shown for this address.
    m_previewAddress = BuildDownloadRequest(request).address;
    m_previewRequest = request;
    m_previewPending = true;
    HandOverPreview();
}

bool ItemDlg::HandOverPreview()
{
    if (!m_previewPending || previewThread == nullptr)
        return true;
    if (!SetupDownloadThread(previewThread, m_previewRequest))
        return false;
    m_previewPending = false;
    return true;
}

bool ItemDlg::DropStalePreview(const wxString& address)
{
    if (!m_previewPending && address == m_previewAddress)
        return false;
    if (!HandOverPreview())
    {
        // A timer is its own owner until it is given one.
        if (m_previewRetry.GetOwner() != this)
        {
            m_previewRetry.SetOwner(this);
            Bind(wxEVT_TIMER, &ItemDlg::OnPreviewRetry, this, m_previewRetry.GetId());
        }
        m_previewRetry.StartOnce(kPreviewRetryMs);
    }
    return true;
}

void ItemDlg::OnPreviewRetry(wxTimerEvent& /*event*/)
{
    if (!HandOverPreview())
        m_previewRetry.StartOnce(kPreviewRetryMs);
}

void ItemDlg::SetContentSource()
{
    ready = false;
    if (downloadedContent.IsEmpty())
        ShowError(_("URL has no (empty) or binary content."));
    downloadedContent = NormaliseLineEnds(downloadedContent);
    m_txtContentSource->SetValue(downloadedContent);
    // Positions in the view must be positions in the text: when the control
    // changed the text's length, its own text is taken (reading back 1 MiB
    // costs a third of the whole load, so only then).
    if (m_txtContentSource->GetLastPosition() != static_cast<long>(downloadedContent.length()))
        downloadedContent = m_txtContentSource->GetValue();
    UpdateContentView();
    ready = true;
}

void ItemDlg::OnDownloadProgress(wxCommandEvent& event)
{
    if (m_previewPending)
        return;
    m_txtDownload->SetValue(
        wxString::Format(wxPLURAL("Downloading... (%ld byte read)", "Downloading... (%ld bytes read)",
                                  static_cast<unsigned>(event.GetExtraLong())),
                         event.GetExtraLong()));
}

void ItemDlg::OnDownloadCompleted(wxCommandEvent& event)
{
    const PreviewResult result(event);
    if (DropStalePreview(result.address))
        return;
    downloadedContent = result.content;
    monitoredContent = downloadedContent;
    m_txtDownload->SetValue(wxString::Format(
        wxPLURAL("%s: %s (%lu byte)", "%s: %s (%lu bytes)", static_cast<unsigned>(result.receivedBytes)),
        RedactAddress(result.address), result.statusText, result.receivedBytes));
    SetContentSource();
}

void ItemDlg::OnDownloadWarning(wxCommandEvent& event)
{
    const PreviewResult result(event);
    if (result.hasRecord && DropStalePreview(result.address))
        return;
    ShowFailedPreview(result.hasRecord, result.resultText, result.statusText, result.receivedBytes, true);
    ShowMessageBox(wxString::Format(_("%s\nAddress:\n%s"), QuoteInBox(result.resultText),
                                    QuoteInBox(RedactAddress(result.address))),
                   _("Zelvanor Warning"), wxOK | wxICON_WARNING, this);
}

void ItemDlg::OnDownloadError(wxCommandEvent& event)
{
    const PreviewResult result(event);
    if (result.hasRecord && DropStalePreview(result.address))
        return;
    ShowFailedPreview(result.hasRecord, result.resultText, result.statusText, result.receivedBytes, false);
    if (result.content.IsEmpty())
        ShowError(wxString::Format(_("%s\nAddress:\n%s"), QuoteInBox(result.resultText),
                                   QuoteInBox(RedactAddress(result.address))));
}

void ItemDlg::ShowFailedPreview(bool hasRecord, const wxString& resultText, const wxString& statusText,
                                unsigned long receivedBytes, bool warning)
{
    if (hasRecord)
    {
        const unsigned n = static_cast<unsigned>(receivedBytes);
        const wxString format =
            warning ? wxPLURAL("Warning: %s / %s (%lu byte)", "Warning: %s / %s (%lu bytes)", n)
                    : wxPLURAL("Error: %s / %s (%lu byte)", "Error: %s / %s (%lu bytes)", n);
        m_txtDownload->SetValue(wxString::Format(format, resultText, statusText, receivedBytes));
        m_txtDownload->SetToolTip(statusText);
    }
    else
    {
        m_txtDownload->SetValue(warning ? _("Warning: Download failed.") : _("Error: Download failed."));
        m_txtDownload->SetToolTip(_("Information about the downloaded content."));
    }
}

void ItemDlg::OnDownloadThreadState(wxCommandEvent& event)
{
    std::unique_ptr<ThreadStateInfo> info = TakeEventRecord<ThreadStateInfo>(event);
    if (!info)
        return;
    LogManager::Instance()->AddLog(
        wxString::Format(_("Thread state: Parent: '%s' (index %lu), state = %d (%s)."), info->thread_name,
                         info->index, info->state, info->state_name),
        LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
}

void ItemDlg::OnDownloadRecord(wxCommandEvent& event)
{
    TakeEventRecord<DownloadOutcome>(event);
}
