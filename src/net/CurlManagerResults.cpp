// CurlManager: the callbacks of a running transfer and what its user reads
// afterwards.
#include <algorithm>
#include <climits>
#include <cstring>

#include <curl/curl.h>
#include <wx/intl.h>

#include "CurlHandleData.h"
#include "CurlManager.h"
#include "CurlOptions.h"
#include "ErrorDump.h"
#include "EventPosting.h"
#include "SecretRedaction.h"
#include "TransferTexts.h"
#include "ZVNEventBase.h"

namespace
{
// The count of an event's ExtraLong, a 32-bit long that must not wrap.
long ClampToLong32(int64_t value)
{
    // A count of 3,000,000,000 becomes 2,147,483,647, also where long has 64 bits; smaller counts
    // pass unchanged.
    return value > INT32_MAX ? static_cast<long>(INT32_MAX) : static_cast<long>(value);
}

// Puts size * count into n and tells whether there is anything to store. Both header and body
// callbacks answer 0 on false: for an empty block that equals its length and libcurl goes on,
// while for an overflowing product it is a short count that ends the transfer.
bool BlockSize(size_t size, size_t count, size_t& n)
{
    // Dividing tests the product before it can wrap; the check for zero comes first because it
    // guards the division.
    if (size != 0 && count > SIZE_MAX / size)
        return false;
    n = size * count;
    return n != 0;
}
} // namespace

bool CurlManager::StopRequested(CurlHandleData& data) const
{
    // The manager's own flag is read first, so a shutdown needs no answer from the owner. An empty
    // abort_check must be tested before the call, since calling an empty std::function throws.
    return m_stopping || (data.abort_check && data.abort_check());
}

// Collects the raw header bytes that ParseHeaders later splits into fields. Nothing is cleared
// here, so the headers of several responses in one transfer, as after a redirect, stand one after
// another and count together towards the limit. Any answer other than n makes libcurl fail the
// transfer.
size_t CurlManager::OnHeaderData(unsigned index, const char* data, size_t size, size_t count)
{
    if (index == kVerifyHandle || data == nullptr)
        return 0;
    size_t n = 0;
    CurlHandleData* record = Data(index);
    if (record == nullptr || !BlockSize(size, count, n))
        return 0;
    // Compares with the room left instead of adding sizes, which could wrap; std::min keeps the
    // subtraction from going below zero. With a limit of 1000 and 990 bytes stored, a block of 10
    // still fits and one of 11 fails.
    if (n > record->max_header_bytes - std::min(record->max_header_bytes, record->header_text.size()))
    {
        // The reason is recorded here because libcurl only sees the short count and reports a
        // general write error.
        record->failure = wxString::Format(_("The response header is larger than the limit of %lu bytes."),
                                           static_cast<unsigned long>(record->max_header_bytes));
        return 0;
    }
    record->header_text.append(data, n);
    record->header_bytes += n;
    return n;
}

// Appends a block to the body under the same contract as OnHeaderData, but also serves the
// verification handle. A block is stored whole or not at all.
size_t CurlManager::OnWriteData(unsigned index, const char* data, size_t size, size_t count)
{
    if (data == nullptr)
        return 0;
    size_t n = 0;
    CurlHandleData* record = Data(index);
    if (record == nullptr || !BlockSize(size, count, n))
        return 0;
    // Tested before reserving or appending, so a refused block leaves the buffer as it was.
    if (n > record->max_body_bytes - std::min(record->max_body_bytes, record->content_buffer.size()))
    {
        record->failure = wxString::Format(_("The response body is larger than the limit of %lu bytes."),
                                           static_cast<unsigned long>(record->max_body_bytes));
        return 0;
    }
    // Empty blocks have already returned, so this holds only for the first block of a body, when
    // its headers have arrived and the length may be known.
    if (record->content_buffer.empty())
        ReserveForBody(index, *record);
    record->content_buffer.append(data, n);
    record->received_bytes += n;
    return n;
}

void CurlManager::ReserveForBody(unsigned index, CurlHandleData& record) const
{
    // The announced length, within the limit, is taken at once: a large page
    // is then neither copied while it grows nor held at twice its size.
    curl_off_t announced = -1;
    // The index must be valid here; OnWriteData has checked it through Data. libcurl gives -1 for
    // an unknown length, and returning on it keeps the cast below from turning it into a huge
    // size. The buffer then simply grows with each append.
    if (curl_easy_getinfo(static_cast<CURL*>(m_handles[index]), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                          &announced) != CURLE_OK ||
        announced <= 0)
        return;
    // With a limit of 64 MB, an announced 200 MB reserves 64 MB and an announced 5 MB reserves 5
    // MB. This is only a reservation: the limit itself is enforced block by block in OnWriteData.
    record.content_buffer.reserve(std::min(static_cast<size_t>(announced), record.max_body_bytes));
}

// Turns libcurl's debug output into events for the handler when the settings are verbose. Every
// path answers 0, as libcurl requires of a debug callback, so a skipped message never disturbs the
// transfer.
int CurlManager::OnDebugData(unsigned index, void* handle, int infoType, const char* data, size_t size)
{
    if (index == kVerifyHandle || data == nullptr || handle == nullptr)
        return 0;
    CurlHandleData* record = Data(index);
    if (record == nullptr || !record->settings.verbose)
        return 0;
    wxString text;
    if (!DebugText(infoType, data, size, text))
        return 0;
    // Done before the text is queued, because the debug output can contain the credentials that
    // were sent.
    text = HidePasswordTexts(text, record->passwords);
    // Held over both the null test and the queueing, so the handler cannot be exchanged between
    // them.
    std::lock_guard<std::mutex> lock(record->handler_mutex);
    if (record->handler != nullptr)
        QueueZvnEvent(record->handler, zvnEVT_DOWNLOAD_DEBUG, text, infoType, static_cast<long>(index));
    return 0;
}

namespace
{
// At most one round of progress in this time, about ten a second, so that a fast transfer does not
// flood the handler's event queue.
constexpr std::chrono::milliseconds kProgressSpacing(100);

std::unique_ptr<wxCommandEvent> MakeProgress(const CurlHandleData& record, int64_t done, int64_t total,
                                             bool upload)
{
    // The text is made from the full 64-bit counts; only the number carried beside it is clamped.
    return MakeZvnEvent(zvnEVT_DOWNLOAD_PROGRESS, ProgressText(done, total, upload),
                        static_cast<int>(record.index), ClampToLong32(done));
}

// With the record's handler lock held.
void QueueProgress(CurlHandleData& record, int64_t done, int64_t total, bool upload)
{
    // QueueEvent takes ownership of the event, hence release(). The handler must not be null.
    record.handler->QueueEvent(MakeProgress(record, done, total, upload).release());
}

// The progress held back, as events in their order; with the record's
// handler lock held.
std::vector<std::unique_ptr<wxEvent>> TakeHeld(CurlHandleData& record)
{
    std::vector<std::unique_ptr<wxEvent>> events;
    if (record.held_download.held)
        events.push_back(MakeProgress(record, record.held_download.done, record.held_download.total, false));
    if (record.held_upload.held)
        events.push_back(MakeProgress(record, record.held_upload.done, record.held_upload.total, true));
    // Emptying both records makes a second take return nothing, so no held count is delivered
    // twice.
    record.held_download = {};
    record.held_upload = {};
    return events;
}
} // namespace

// Answers the stop question first, for every handle, and only then deals with progress. Counts
// that come too soon after the last event are held in the record, each replacing the one before;
// the last of them goes out through SendHeldProgress or TakeFinalProgress.
int CurlManager::OnTransferInfo(unsigned index, int64_t downloadTotal, int64_t downloaded,
                                int64_t uploadTotal, int64_t uploaded)
{
    CurlHandleData* record = Data(index);
    if (record == nullptr)
        return 0;
    // libcurl asks this at least about once a second, also while nothing
    // arrives: the place where a transfer learns that it is to stop.
    if (StopRequested(*record))
    {
        // The non-zero answer makes libcurl end the transfer as aborted by a callback; the text
        // keeps the actual reason.
        record->failure = _("The transfer was stopped.");
        return 1;
    }
    if (index == kVerifyHandle)
        return 0;
    // Taken after StopRequested, so the owner's abort check never runs under this lock.
    std::lock_guard<std::mutex> lock(record->handler_mutex);
    if (record->handler == nullptr)
        return 0;
    // A direction is reported while the other has moved nothing or has no known total. With 500 of
    // 1000 bytes down and none up, only the download is reported; once both have known totals and
    // counts above zero, neither is.
    const bool download = (uploadTotal == 0 || uploaded == 0) && downloaded > 0;
    const bool upload = (downloadTotal == 0 || downloaded == 0) && uploaded > 0;
    if (!download && !upload)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    // After an event at 0 ms, calls at 40 and 80 ms are held and only the later survives. A call
    // at 120 ms sends its own counts; if the transfer ends at 90 ms, the counts from 80 ms are
    // still there to deliver.
    if (now - record->progress_sent < kProgressSpacing)
    {
        if (download)
            record->held_download = {true, downloaded, downloadTotal};
        if (upload)
            record->held_upload = {true, uploaded, uploadTotal};
        return 0;
    }
    record->progress_sent = now;
    // The counts sent now replace the held ones; left in place, older figures would follow newer
    // ones at the end.
    record->held_download = {};
    record->held_upload = {};
    if (download)
        QueueProgress(*record, downloaded, downloadTotal, false);
    if (upload)
        QueueProgress(*record, uploaded, uploadTotal, true);
    return 0;
}

void CurlManager::SendHeldProgress(unsigned index)
{
    CurlHandleData* record = Data(index);
    if (record == nullptr)
        return;
    std::lock_guard<std::mutex> lock(record->handler_mutex);
    // TakeHeld empties the record even without a handler; the events are then freed with the
    // vector.
    for (std::unique_ptr<wxEvent>& event : TakeHeld(*record))
        if (record->handler != nullptr)
            record->handler->QueueEvent(event.release());
}

std::vector<std::unique_ptr<wxEvent>> CurlManager::TakeFinalProgress(unsigned index)
{
    CurlHandleData* record = Data(index);
    if (record == nullptr)
        return {};
    std::lock_guard<std::mutex> lock(record->handler_mutex);
    return TakeHeld(*record);
}

// Needs the complete header text, so it belongs after the transfer. The index is used unchecked,
// and the new map replaces the fields of the transfer before.
void CurlManager::ParseHeaders(unsigned index)
{
    CurlHandleData& record = *m_data[index];
    record.header_map = ParseHeaderFields(GetHeaderText(index));
}

// Must run before the handle is reset or reused, since libcurl keeps these figures only for its
// last transfer. A query that fails leaves its figure at the default, and value is read only after
// a success. Times are in microseconds.
void CurlManager::CollectStatistics(unsigned index)
{
    CurlHandleData& record = *m_data[index];
    CURL* handle = static_cast<CURL*>(m_handles[index]);
    TransferFigures figures;
    curl_off_t value = 0;
    if (curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &value) == CURLE_OK)
        figures.downloaded_bytes = value;
    if (curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME_T, &value) == CURLE_OK)
        figures.total_time_us = value;
    if (curl_easy_getinfo(handle, CURLINFO_SPEED_DOWNLOAD_T, &value) == CURLE_OK)
        figures.speed_bytes_per_s = value;
    if (curl_easy_getinfo(handle, CURLINFO_NAMELOOKUP_TIME_T, &value) == CURLE_OK)
        figures.name_lookup_us = value;
    if (curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &value) == CURLE_OK)
        figures.connect_us = value;
    record.statistics_text = FormatStatistics(record.url, record.guid, figures);
}

void CurlManager::CollectCookies(unsigned index)
{
    CurlHandleData& record = *m_data[index];
    // Cleared first, so a failed query leaves no cookies from an earlier transfer.
    record.cookie_list.clear();
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(static_cast<CURL*>(m_handles[index]), CURLINFO_COOKIELIST, &cookies) != CURLE_OK)
        return;
    for (curl_slist* entry = cookies; entry != nullptr; entry = entry->next)
    {
        if (!record.cookie_list.empty())
            record.cookie_list += '\n';
        record.cookie_list += entry->data;
    }
    // The list belongs to the caller and is freed once its lines are copied. A null list, meaning
    // no cookies, skips the loop and is accepted here.
    curl_slist_free_all(cookies);
}

wxString CurlManager::GetHeaderText(unsigned index) const
{
    const CurlHandleData* record = Data(index);
    return record ? FromBytes(record->header_text) : wxString();
}

wxString CurlManager::GetHeaderValue(unsigned index, const wxString& name) const
{
    const CurlHandleData* record = Data(index);
    if (record == nullptr)
        return wxString();
    const auto found = record->header_map.find(name);
    // Clone gives the caller a string with a buffer of its own, independent of the record, which
    // the next transfer resets.
    return found == record->header_map.end() ? wxString() : found->second.Clone();
}

wxString CurlManager::GetHeaderMainValue(unsigned index, const wxString& name) const
{
    return HeaderMainValue(GetHeaderValue(index, name));
}

wxString CurlManager::GetHeaderParameter(const wxString& value, const wxString& name)
{
    return HeaderParameter(value, name);
}

wxString CurlManager::GetLastModified(unsigned index) const
{
    return GetHeaderMainValue(index, wxT("last-modified"));
}

wxString CurlManager::GetContentLength(unsigned index) const
{
    return GetHeaderMainValue(index, wxT("content-length"));
}

void CurlManager::GetContentHeaders(unsigned index, wxString& type, wxString& charset, wxString& encoding,
                                    long& length) const
{
    type = GetHeaderMainValue(index, wxT("content-type"));
    // Read from the full header value, because the charset is a parameter beside the media type.
    charset = HeaderParameter(GetHeaderValue(index, wxT("content-type")), wxT("charset="));
    encoding = GetHeaderMainValue(index, wxT("content-encoding"));
    length = ParseContentLength(GetHeaderMainValue(index, wxT("content-length")));
}

// Runs the converter over the stored body at each call; nothing is cached. Text or a binary
// verdict counts as success, while neither leads to an error dump and an empty string.
wxString CurlManager::GetConvertedContent(unsigned index, int& flags, bool& isBinary,
                                          wxString& conversionLog) const
{
    // Every return hands back this one string, so that the compiler builds it
    // in the caller's place: the toolkit's strings have no move, and a page
    // may be tens of megabytes.
    wxString text;
    const CurlHandleData* record = Data(index);
    if (record == nullptr)
        return text;

    wxString type;
    wxString charset;
    wxString encoding;
    long length = -1;
    GetContentHeaders(index, type, charset, encoding, length);

    ContentConverter converter;
    {
        // Only the copy is made under the lock; a long conversion then neither blocks the settings
        // nor is affected by a new converter.
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        converter = m_converter;
    }
    // Both outputs get defined values even when no converter is set. conversionLog is not cleared,
    // and the header line below is appended to it.
    flags = 0;
    isBinary = false;
    if (converter)
    {
        // Swapped in, not assigned: a copy would double the page in memory.
        wxString converted =
            converter(record->content_buffer.data(), record->content_buffer.size(), record->url,
                      ToBytes(charset), ToBytes(type), flags, isBinary, conversionLog);
        text.swap(converted);
    }

    // A binary body may yield no text and still be a valid result, so the verdict is tested as
    // well.
    if (isBinary || !text.empty())
    {
        conversionLog += wxString::Format(_(" Header: type='%s', char-set='%s', encoding='%s', length=%ld."),
                                          type, charset, encoding, length);
        // Added on this path only: flags of 3 from the converter reach the caller as 515.
        flags += 512;
        return text;
    }
    // Reached when the converter gave neither text nor a binary verdict, or when there is none.
    // The raw body is dumped under the record's guid.
    WriteErrorDump(FromBytes(record->guid), "encoding_error", record->content_buffer.data(),
                   record->content_buffer.size(), false);
    text.clear();
    return text;
}

wxString CurlManager::GetStatistics(unsigned index) const
{
    const CurlHandleData* record = Data(index);
    return record ? FromBytes(record->statistics_text) : wxString();
}

wxString CurlManager::GetCookies(unsigned index) const
{
    const CurlHandleData* record = Data(index);
    return record ? FromBytes(record->cookie_list) : wxString();
}

wxString CurlManager::GetStatusText(unsigned index) const
{
    const CurlHandleData* record = Data(index);
    // libcurl's message may name the address or the proxy with its password.
    return record ? HidePasswordTexts(record->status_text, record->passwords).Clone() : wxString();
}

unsigned long CurlManager::GetContentSize(unsigned index) const
{
    const CurlHandleData* record = Data(index);
    return record ? static_cast<unsigned long>(record->content_buffer.size()) : 0;
}

unsigned long CurlManager::GetReceivedBytes(unsigned index) const
{
    const CurlHandleData* record = Data(index);
    return record ? static_cast<unsigned long>(record->received_bytes) : 0;
}

unsigned long CurlManager::CopyContent(unsigned index, std::unique_ptr<char[]>& buffer) const
{
    // Released first, so that an early return leaves the caller with no buffer rather than an old
    // one.
    buffer.reset();
    const CurlHandleData* record = Data(index);
    if (record == nullptr || record->content_buffer.empty())
        return 0;
    const size_t size = record->content_buffer.size();
    // No terminating zero is added; the caller must go by the returned size.
    buffer.reset(new char[size]);
    std::memcpy(buffer.get(), record->content_buffer.data(), size);
    return static_cast<unsigned long>(size);
}

std::string CurlManager::GetRawContent(unsigned index) const
{
    const CurlHandleData* record = Data(index);
    return record ? record->content_buffer : std::string();
}
