// Evaluation of download results: the final result of a pool download, the
// header date and size checks, the binary content check, the result line of
// a check, and the entry points through which the main window has its own
// check-now downloads evaluated the same way. Every evaluation ends in
// FinishJob (MonitoringManagerFinish.cpp).
#include "MonitoringManager.h"

#include <wx/intl.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "CRC.h"
#include "CheckResultLog.h"
#include "ConfigManager.h"
#include "DownloadOutcome.h"
#include "LogManager.h"
#include "SecretRedaction.h"
#include "ZVNEventBase.h"

namespace
{
// The ping-only bit switches the content check off; exactly 4 is the
// content check alone: neither leaves room for the header checks.
bool HeaderChecksApply(int updateCheck)
{
    // The second test is for equality, not for a bit: content together with a header bit is
    // another value than content alone, so such an item gets both kinds of check.
    return !IsPingOnly(updateCheck) && updateCheck != CHECK_TYPE_CONTENT;
}

bool ContentCheckApplies(int updateCheck)
{
    // Either bit is enough. EvaluateDownloaded relies on this only after it has ruled out a
    // ping-only item.
    return (updateCheck & (CHECK_TYPE_CONTENT | CHECK_TYPE_CONTENT_FALLBACK)) != 0;
}

const char* OutcomeKindWord(int kind)
{
    return kind == 0 ? "Success" : kind == 1 ? "Warning" : "Error";
}

// An item removed while its check ran is not evaluated: no content file and
// no content event of it may appear after its removal. FinishJob then only
// drops the result and ends the job.
bool IsListed(const wxString& guid)
{
    const ConfigManager* items = ConfigManager::Instance();
    // An index at or past the count means that the list has no such item. An empty GUID is never
    // listed, whatever the list holds.
    return !guid.empty() && items->IndexOf(guid) < items->GetCount();
}

// Percent change with the multiplication first, truncated toward zero.
long SizePercentChange(long long newSize, long long oldSize)
{
    // The quotient is cut before 100 is taken off: 1500 against 1000 gives 150 - 100 = 50, and 2
    // against 3 gives 66 - 100 = -34. oldSize must not be zero; both callers see to that before
    // they call.
    return static_cast<long>(newSize * 100 / oldSize - 100);
}
} // namespace

// ---------------------------------------------------------------------------
// The final result of a pool download.

void MonitoringManager::OnDownloadResult(std::unique_ptr<DownloadOutcome> outcome, long index, int kind)
{
    LogManager* log = LogManager::Instance();
    int resultCode = 0;
    wxString lastModified;
    wxString contentLength;
    wxString content;
    std::unique_ptr<char[]> rawData;
    uint32_t contentSize = 0;
    wxString reportedGuid;
    // Without an outcome the code stays 0, the GUID stays empty and the caller's index counts. If
    // that pair has a content job in hand, the result then passes the tests below as a failed
    // download, so the job still ends and the pair becomes free.
    if (!outcome)
    {
        log->AddLog("Download client data is empty!", LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    }
    else
    {
        log->AddLog(
            wxString::Format("Download result: %s, raw data: %lu bytes, content data: %lu bytes, converted "
                             "data: %lu bytes.",
                             OutcomeKindWord(kind), static_cast<unsigned long>(outcome->received_bytes),
                             static_cast<unsigned long>(outcome->content_size),
                             static_cast<unsigned long>(outcome->content.length())),
            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_CONVERSION);
        resultCode = outcome->result_code;
        lastModified = outcome->last_modified;
        contentLength = outcome->content_length;
        content.swap(outcome->content); // no move in the toolkit's strings; a page may be large
        // Ownership of the buffer moves to this method, so the bytes outlive the reset of the
        // outcome below and stay valid until the evaluation has returned.
        rawData = std::move(outcome->raw_data);
        contentSize = static_cast<uint32_t>(outcome->content_size);
        // The index the worker wrote into the outcome replaces the one that came with the event;
        // from here on it alone decides which pair's job is meant.
        index = static_cast<long>(outcome->index);
        reportedGuid = outcome->guid;
        const wxString resultText = outcome->result_text;
        const wxString statusText = outcome->status_text;
        outcome.reset();
        if ((resultCode == 6 || resultCode == 7) && (!resultText.empty() || !statusText.empty()))
            log->AddLog(wxString::Format("Download error: %ld ('%s'), description: '%s'.",
                                         static_cast<long>(resultCode), resultText, statusText),
                        LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    }

    // Only the result of a job in hand is evaluated. A worker's start-up
    // report (codes 1 to 3) or a late result for a pair whose job is gone
    // would otherwise finish a job that never ran: a history row for an
    // empty or stale item and a batch end out of turn.
    ConfigItem* item = RunningJobItem(index, JOB_TYPE_CONTENT);
    // The GUID is compared only when the worker reported one. It catches a result that arrives
    // after the pair has gone on to another item, which the look-up by index alone would take for
    // the new job's.
    if (item == nullptr || (resultCode >= 1 && resultCode <= 3) ||
        (!reportedGuid.empty() && reportedGuid != item->guid))
    {
        log->AddLog(
            wxString::Format("Download result (code %d) of thread #%ld belongs to no running check; ignored.",
                             resultCode, index + 1),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        // Leaves without FinishJob on purpose: a job the pair may have in hand stays active and is
        // not ended by a result that is not its own.
        return;
    }

    // A removed item's late result finishes its job and nothing more: no
    // content file, no history row, no events for an item no longer listed.
    if (!IsListed(item->guid))
    {
        CheckEvaluation& record = m_poolEvaluation;
        // One record serves all pool results in turn, so it has to be emptied before each use, or
        // values of the previously checked item would reach FinishJob.
        record.Reset();
        rawData.reset();
        FinishJob(FINISH_PARTS_NONE, record, *item, false);
        return;
    }
    if (resultCode == 4 || resultCode == 5)
    {
        // No reset is needed here, as EvaluateDownloaded empties the record itself. The last
        // argument marks a pool check, so that FinishJob ends the pair's job.
        EvaluateDownloaded(m_poolEvaluation, *item, resultCode, lastModified, contentLength, content,
                           rawData.get(), contentSize, false);
        return;
    }

    // A failed download counts against its host, whatever brought it.
    const wxURI uri(item->address);
    // An address without a server part has no host to count against. A new map entry starts at
    // zero, so the first failure makes it 1; TakeNextJob later drops waiting jobs of a host that
    // is over the limit.
    if (uri.HasServer())
        ++m_hostErrors[uri.GetServer()];
    CheckEvaluation& record = m_poolEvaluation;
    record.Reset();
    record.result = CHECK_RESULT_CURL_ERROR;
    LogCheckResult(*item, CHECK_OUTCOME_FAILED);
    rawData.reset();
    // With no parts to take, the item keeps its earlier dates, sizes and checksum, and the next
    // successful download is compared with those.
    FinishJob(FINISH_PARTS_NONE, record, *item, false);
}

// Shared by pool results and the main window's own downloads; record and ownCheck tell them apart.
// The checks compare the new values with those still in the item and only fill the record, so
// FinishJob, which moves the values into the item, must come last.
void MonitoringManager::EvaluateDownloaded(CheckEvaluation& record, ConfigItem& item, int resultCode,
                                           const wxString& lastModified, const wxString& contentLength,
                                           const wxString& content, const void* bytes, size_t size,
                                           bool ownCheck)
{
    record.Reset();
    if (!IsListed(item.guid))
    {
        FinishJob(FINISH_PARTS_NONE, record, item, false, ownCheck);
        return;
    }
    const int updateCheck = item.update_check;
    bool updated = false;
    // A ping-only item gets no check here but still goes on to FinishJob, since its job has to be
    // ended.
    if (!IsPingOnly(updateCheck))
    {
        const bool headerOk = HeaderChecksApply(updateCheck);
        const bool contentCheck = ContentCheckApplies(updateCheck);
        // The |= evaluates its right side even when updated is already true, so a new date does
        // not skip the later checks. A failed check adds nothing: with the date updated and the
        // size failed, updated stays true.
        if (HasFlags(updateCheck, CHECK_TYPE_HEADER_DATE) && headerOk)
            updated |= CheckHeaderDate(record, item, lastModified) == CHECK_OUTCOME_UPDATED;
        if (HasFlags(updateCheck, CHECK_TYPE_HEADER_SIZE) && headerOk)
            updated |= CheckHeaderSize(record, item, contentLength) == CHECK_OUTCOME_UPDATED;
        if (resultCode == 4 && contentCheck)
            updated |=
                CheckTextContent(record, item, content, item.content_contains_found) == CHECK_OUTCOME_UPDATED;
        // At most one of the two content checks runs, as the result code is either 4 or 5; content
        // is used for the first, bytes and size for the second.
        if (resultCode == 5 && contentCheck)
            updated |= CheckBinaryContent(record, item, bytes, size) == CHECK_OUTCOME_UPDATED;
    }
    // One call for all checks together, so that current values rotate into the previous ones once
    // per download and not once per check.
    FinishJob(FINISH_PARTS_ALL, record, item, updated, ownCheck);
}

// ---------------------------------------------------------------------------
// The checks.

int MonitoringManager::CheckHeaderDate(CheckEvaluation& record, const ConfigItem& item,
                                       const wxString& newDate)
{
    LogManager* log = LogManager::Instance();
    log->AddLog(ItemLine(_("Monitoring header date ('last-modified' property) of %s (GUID='%s', %s)."), item),
                LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
    // An empty date fails before the record is touched, so no empty value can be taken for the
    // item's new date.
    if (newDate.empty())
    {
        log->AddLog(ItemLine("Empty header date ('last-modified' property): %s (GUID='%s', %s).", item),
                    LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_NO_HEADER_DATE;
        PostEvent(zvnEVT_EMPTY_HEADER_DATE, item.guid, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }
    // Recorded even when nothing was stored before: the first check gives later ones their value
    // to compare with, and itself counts as unchanged.
    record.header_date = newDate;
    int outcome = CHECK_OUTCOME_UNCHANGED;
    // The dates are compared as text and not as moments, so the same time written in another form
    // counts as a change too.
    if (!item.header_date.empty() && item.header_date != newDate)
    {
        log->AddLog(wxString::Format("New header date: %s <> Old header date: %s (GUID='%s', %s).", newDate,
                                     item.header_date, item.guid, RedactAddress(item.address)),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
        outcome = CHECK_OUTCOME_UPDATED;
    }
    record.result = CHECK_RESULT_OK;
    LogCheckResult(item, outcome);
    return outcome;
}

// Whether the size changed is decided on the header text; the number is needed for the events.
// From "1000" to "1500" the parent gets the size 1500, then a change of 50 percent, and the
// outcome is updated.
int MonitoringManager::CheckHeaderSize(CheckEvaluation& record, const ConfigItem& item,
                                       const wxString& newSize)
{
    LogManager* log = LogManager::Instance();
    log->AddLog(ItemLine("Monitoring header size ('content-length' property) of %s (GUID='%s', %s).", item),
                LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
    if (newSize.empty())
    {
        log->AddLog(ItemLine("Empty header size ('content-length' property): %s (GUID='%s', %s).", item),
                    LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_NO_HEADER_SIZE;
        PostEvent(zvnEVT_EMPTY_HEADER_SIZE, item.guid, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }
    record.header_size = newSize;

    const bool changed = !item.header_size.empty() && item.header_size != newSize;
    if (changed)
        log->AddLog(wxString::Format("New header size: %s <> Old header size: %s (GUID='%s', %s).", newSize,
                                     item.header_size, item.guid, RedactAddress(item.address)),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
    long size = 0;
    // Text that is not a decimal number ends like a missing header, with the same result and the
    // same event; only the log line differs.
    if (!newSize.ToLong(&size, 10))
    {
        log->AddLog(ItemLine("Invalid header size: %s (GUID='%s', %s).", item), LOG_LEVEL_RED,
                    LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_NO_HEADER_SIZE;
        PostEvent(zvnEVT_EMPTY_HEADER_SIZE, item.guid, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }
    PostEvent(zvnEVT_CONTENT_SIZE, item.guid, 0, size);
    long oldSize = 0;
    // A stored size that is not a number gives no percentage. The change event is then left out,
    // but the outcome is still updated.
    if (changed && item.header_size.ToLong(&oldSize, 10))
    {
        // An old size of 0 would divide by zero, so growth from nothing is reported as 100
        // percent.
        const long percent = oldSize == 0 ? 100 : SizePercentChange(size, oldSize);
        PostEvent(zvnEVT_SIZE_CHANGED, item.guid, static_cast<int>(percent), size);
    }
    record.result = CHECK_RESULT_OK;
    const int outcome = changed ? CHECK_OUTCOME_UPDATED : CHECK_OUTCOME_UNCHANGED;
    LogCheckResult(item, outcome);
    return outcome;
}

// Decides on the checksum alone and reports the size beside it. The old checksum and size are read
// from the item, so this must run before FinishJob replaces them.
int MonitoringManager::CheckBinaryContent(CheckEvaluation& record, const ConfigItem& item, const void* bytes,
                                          size_t size)
{
    LogManager* log = LogManager::Instance();
    log->AddLog(ItemLine("Monitoring binary content of %s (GUID='%s', %s).", item), LOG_LEVEL_DEFAULT,
                LOG_MSG_TYPE_QUEUING);
    if (bytes == nullptr || size == 0)
    {
        log->AddLog(ItemLine("Empty binary content: %s (GUID='%s', %s).", item), LOG_LEVEL_RED,
                    LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_NO_CONTENT;
        PostEvent(zvnEVT_EMPTY_CONTENT, item.guid, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }

    // The CRC class refuses a second computation while one runs.
    static CRC crc;
    // The object is static and shared by all calls, so a call that finds it busy blocks its thread
    // and looks again every 100 ms.
    while (crc.IsBusy())
        wxMilliSleep(100);
    const uint32_t checksum = crc.CalcBuffer(bytes, size);
    const uint32_t newSize = static_cast<uint32_t>(size);
    record.checksum = checksum;
    record.size = newSize;
    // Zero in item.checksum means that there is no earlier check to compare with, as the test for
    // a change below shows. A computed zero could not be told from that and is therefore a
    // failure.
    if (checksum == 0)
    {
        log->AddLog(ItemLine("CRC is invalid for binary content: %s (GUID='%s', %s).", item), LOG_LEVEL_RED,
                    LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_CRC_INVALID;
        PostEvent(zvnEVT_CRC_INVALID, item.guid, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }

    // The first check of an item is never a change, nor is a size alone.
    const bool changed = item.checksum != 0 && item.checksum != checksum;
    if (changed)
        log->AddLog(wxString::Format("New CRC/size: %u/%u <> Old CRC/size: %u/%u (GUID='%s', %s).", checksum,
                                     newSize, item.checksum, item.last_size, item.guid,
                                     RedactAddress(item.address)),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
    PostEvent(zvnEVT_CONTENT_SIZE, item.guid, 0, static_cast<long>(newSize));
    // Independent of the change test above. A last size of 0 means that none is known; skipping it
    // also keeps the divisor from being zero. From 2000 to 3000 bytes the event carries 50 and
    // 3000.
    if (item.last_size != 0 && item.last_size != newSize)
        PostEvent(zvnEVT_SIZE_CHANGED, item.guid,
                  static_cast<int>(SizePercentChange(newSize, item.last_size)), static_cast<long>(newSize));
    record.result = CHECK_RESULT_OK_BINARY;
    // Done here and not in FinishJob, because the bytes are at hand only during the check;
    // FinishJob gets just the record with the checksum and size.
    UpdateBinaryContentFile(item.guid, checksum, changed, bytes, size);
    const int outcome = changed ? CHECK_OUTCOME_UPDATED : CHECK_OUTCOME_UNCHANGED;
    LogCheckResult(item, outcome);
    return outcome;
}

// Without the :: this would call itself, as the free function takes the same arguments.
void MonitoringManager::LogCheckResult(const ConfigItem& item, int code)
{
    ::LogCheckResult(item, code);
}

// ---------------------------------------------------------------------------
// The main window's own checks.

void MonitoringManager::EvaluateDownload(ConfigItem& item, int resultCode, const wxString& lastModified,
                                         const wxString& contentLength, const wxString& content,
                                         const void* bytes, size_t size)
{
    // Own checks use a record of their own, apart from that of the pool results. Codes other than
    // 4 and 5 count as a download error, whatever their cause.
    if (resultCode == 4 || resultCode == 5)
        EvaluateDownloaded(m_ownEvaluation, item, resultCode, lastModified, contentLength, content, bytes,
                           size, true);
    else
        EvaluateDownloadError(item);
}

// For a caller that has the header values but hands over no content. It checks what the item's
// type asks for and finishes just these values.
void MonitoringManager::EvaluateHeaderCheck(ConfigItem& item, const wxString& newDate,
                                            const wxString& newSize)
{
    const int updateCheck = item.update_check;
    const bool date = HasFlags(updateCheck, CHECK_TYPE_HEADER_DATE);
    const bool size = HasFlags(updateCheck, CHECK_TYPE_HEADER_SIZE);
    // Nothing is finished when no header check applies: the item gets no new check time and the
    // parent no report.
    if (!HeaderChecksApply(updateCheck) || !(date || size))
        return;
    CheckEvaluation& record = m_ownEvaluation;
    record.Reset();
    if (!IsListed(item.guid))
    {
        FinishJob(FINISH_PARTS_NONE, record, item, false);
        return;
    }
    bool updated = false;
    if (date)
        updated |= CheckHeaderDate(record, item, newDate) == CHECK_OUTCOME_UPDATED;
    if (size)
        updated |= CheckHeaderSize(record, item, newSize) == CHECK_OUTCOME_UPDATED;
    // Only header date and size are taken in; content and checksum stay for the step that
    // evaluates the content.
    FinishJob(FINISH_PARTS_HEADER, record, item, updated, true);
}

// The content step for binary data. An item without a content check is left alone, with no call of
// FinishJob; otherwise the item is changed in place.
void MonitoringManager::EvaluateBinaryContent(ConfigItem& item, const void* bytes, size_t size)
{
    if (!ContentCheckApplies(item.update_check))
        return;
    CheckEvaluation& record = m_ownEvaluation;
    record.Reset();
    if (!IsListed(item.guid))
    {
        FinishJob(FINISH_PARTS_NONE, record, item, false, true);
        return;
    }
    // A failed check counts as not updated here; the reason for the failure travels to FinishJob
    // in record.result.
    const bool updated = CheckBinaryContent(record, item, bytes, size) == CHECK_OUTCOME_UPDATED;
    FinishJob(FINISH_PARTS_CONTENT, record, item, updated, true);
}

void MonitoringManager::EvaluateTextContent(ConfigItem& item, const wxString& content)
{
    // Both tests are needed: an item can carry a content bit and still be switched to ping only,
    // and then its text is not evaluated.
    if (IsPingOnly(item.update_check) || !ContentCheckApplies(item.update_check))
        return;
    CheckEvaluation& record = m_ownEvaluation;
    record.Reset();
    if (!IsListed(item.guid))
    {
        FinishJob(FINISH_PARTS_NONE, record, item, false, true);
        return;
    }
    // The check sees the item as read-only, so the flag that it may change is handed over
    // separately, by reference into the same item.
    const bool updated =
        CheckTextContent(record, item, content, item.content_contains_found) == CHECK_OUTCOME_UPDATED;
    FinishJob(FINISH_PARTS_CONTENT, record, item, updated, true);
}

// Unlike a failed pool download, this one is not added to m_hostErrors, so failures of the main
// window's own checks never cause waiting jobs of that host to be dropped. There is no test for a
// removed item, because no content file is written here and FinishJob itself passes over items no
// longer listed.
void MonitoringManager::EvaluateDownloadError(ConfigItem& item)
{
    CheckEvaluation& record = m_ownEvaluation;
    record.Reset();
    record.result = CHECK_RESULT_CURL_ERROR;
    LogCheckResult(item, CHECK_OUTCOME_FAILED);
    FinishJob(FINISH_PARTS_NONE, record, item, false, true);
}
