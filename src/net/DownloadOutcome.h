// What a download worker reports: the record of DownloadHeader and
// DownloadCookies (identifying fields only) and of the job's final
// DownloadCompleted or DownloadError. The receiving handler takes it with
// TakeEventRecord; the raw bytes go with it.
#pragma once

#include <memory>

#include <wx/string.h>

struct DownloadOutcome
{
    // Identifying fields, filled when the record is posted.
    wxString guid;
    wxString thread_name;
    unsigned long index = 0;
    wxString address;
    wxString user_agent;

    // The transfer's results.
    wxString last_modified;  // the "last-modified" header value
    wxString content_length; // the "content-length" header value
    wxString content;        // the content as text; empty for binary content and header-only transfers
    std::unique_ptr<char[]> raw_data; // the content bytes, only when the content is binary
    unsigned long content_size = 0;
    wxString status_text; // the handle's status or the reason it failed
    unsigned long received_bytes = 0;

    int result_code = 0;  // WorkerResult
    wxString result_text; // DownloadThread::ResultToText(result_code)
};
