#include "SecretRedaction.h"
#include "TextContentCheck.h"

#include <cstdint>
#include <string>

#include <wx/intl.h>
#include <wx/string.h>

#include "AppConfigManager.h"
#include "CRC.h"
#include "CheckEvaluation.h"
#include "CheckResultLog.h"
#include "ConfigItem.h"
#include "ContentFiles.h"
#include "ContentPreparation.h"
#include "ErrorDump.h"
#include "EventPosting.h"
#include "ItemCodeTexts.h"
#include "JsonSelection.h"
#include "LogManager.h"
#include "RegExWorkLimit.h"
#include "TextFunctions.h"
#include "ValueInterpreter.h"
#include "XPathSelection.h"
#include "ZVNEventBase.h"

namespace
{
void AddCheckLog(const wxString& text, LogLevel level, LogMsgType type)
{
    LogManager::Instance()->AddLog(text, level, type);
}

void Post(wxEvtHandler* sink, wxEventType type, const ConfigItem& item, int number, long extraLong)
{
    QueueZvnEvent(sink, type, item.guid, number, extraLong);
}

// The checksum of processed texts. CalcString never sets the busy flag and
// nothing else uses this object, so no caller ever waits for it.
const CRC& TextCrc()
{
    static const CRC crc;
    return crc;
}

// A step failed: keep the text it was given for the user, when the dump of
// that kind is switched on. The step has logged its reason and set result.
int FailWithDump(const ConfigItem& item, const wxString& processed, const char* kind,
                 const wxString& dumpLine)
{
    const std::string bytes = ContentToUtf8(processed);
    if (WriteErrorDump(item.guid, kind, bytes.data(), bytes.size(), false))
        AddCheckLog(ItemLine(dumpLine, item), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    return CHECK_OUTCOME_FAILED;
}

// Percent change of a length, the multiplication first and the division
// truncating toward zero: 150 after 100 gives 50, 1 after 3 gives -67. Wide
// arithmetic, so that a page of more than 21 million characters does not
// overflow.
int ChecksumPercentChange(uint32_t now, uint32_t before)
{
    const int64_t percent = static_cast<int64_t>(now) * 100 / static_cast<int64_t>(before) - 100;
    return percent > INT32_MAX ? INT32_MAX : static_cast<int>(percent);
}

struct Verdict
{
    bool updated = false;
    bool sizeChanged = false;
};

// The value road: the processed text is read as a typed value and compared
// with the item's fixed value or its previous result. False on an
// interpreter error (already reported).
bool InterpretValue(CheckEvaluation& record, const ConfigItem& item, wxString& processed, wxEvtHandler* sink,
                    Verdict& verdict)
{
    wxString compare;
    PrepareInterpreterInput(item, processed, compare);

    wxString resultText;
    if (!item.specific_value && compare.empty())
    {
        // Nothing to compare with yet: keep the value, in the form the
        // interpreter stores, for the next check.
        CleanupText(processed, item.data_type != DATA_TYPE_STRING);
        resultText = InterpreterResultText(processed, item.data_type);
        verdict.updated = false;
    }
    else
    {
        wxString error;
        const bool holds = EvaluateInterpreter(processed, item.interpreter_updates, compare, item.data_type,
                                               item.condition, resultText, error);
        if (!error.empty())
        {
            AddCheckLog(wxString::Format(_("%s: Comparing '%s' against '%s' for %s (GUID='%s', %s)."), error,
                                         processed, compare, item.description, item.guid,
                                         RedactAddress(item.address)),
                        LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
            record.content.clear();
            record.result = CHECK_RESULT_INTERPRETER_FAILED;
            Post(sink, zvnEVT_INTERPRETER_ERROR, item, 0, static_cast<long>(processed.length()));
            return false;
        }
        verdict.updated = holds && item.interpreter_updates;
    }

    record.content = resultText;
    AddCheckLog(
        wxString::Format(_("Interpret '%s' against '%s' results in: '%s'; updated: '%s' (GUID='%s', %s)."),
                         processed, compare, resultText, verdict.updated ? _("yes") : _("no"), item.guid,
                         RedactAddress(item.address)),
        LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
    verdict.sizeChanged = false;
    return true;
}

// The checksum road: compared with the values of the previous check. The
// checksum sees only the low 8 bits of each character, so the length and,
// when both agree, the text of the current content file are compared too.
Verdict CompareWithPrevious(const CheckEvaluation& record, const ConfigItem& item, const wxString& processed)
{
    Verdict verdict;
    if (item.checksum != 0)
    {
        if (record.checksum != item.checksum || record.size != item.last_size)
        {
            verdict.updated = true;
            AddCheckLog(wxString::Format(_("New CRC/size: %u/%u <> Old CRC/size: %u/%u (GUID='%s', %s)."),
                                         record.checksum, record.size, item.checksum, item.last_size,
                                         item.guid, RedactAddress(item.address)),
                        LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
        }
        else if (StoredContentDiffers(item.guid, processed, item.checksum))
        {
            verdict.updated = true;
            AddCheckLog(wxString::Format(_("New content with the same CRC/size: %u/%u (GUID='%s', %s)."),
                                         record.checksum, record.size, item.guid,
                                         RedactAddress(item.address)),
                        LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_RESULT_DETAILS);
        }
    }
    verdict.sizeChanged = item.last_size != 0 && item.last_size != record.size;
    return verdict;
}

// A selection stopped at the work limit of the check's regular expressions
// is told in yellow: the expression may be right, the page is too much for it.
LogLevel FailureLevel(const RegExWorkLimit& limit)
{
    return limit.Reached() ? LOG_LEVEL_YELLOW : LOG_LEVEL_RED;
}

// A reason at the end of a line that ends with a full stop of its own: the
// reason's own full stop goes, so that the line ends with one.
wxString WithoutFullStop(const wxString& reason)
{
    return reason.EndsWith(".") ? reason.Left(reason.length() - 1) : reason;
}

// Replaces content by the selection of one filter. selection returns
// success and fills the result and error texts. The failure's format is
// translated only when it is needed: every check passes all three filters.
template <class Select>
bool ApplyFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content,
                 const wxString& expression, int failureResult, const char* failureFormat, Select selection)
{
    if (expression.empty())
        return true;
    const RegExWorkLimit limit;
    wxString result;
    wxString error;
    if (!selection(result, error))
    {
        record.result = failureResult;
        record.failure = ResultToShownText(failureResult) + ": " + error;
        if (!record.try_out)
            AddCheckLog(wxString::Format(wxGetTranslation(failureFormat), expression,
                                         RegExReasonBeside(error, expression), item.description, item.guid,
                                         RedactAddress(item.address)),
                        FailureLevel(limit), LOG_MSG_TYPE_NONE);
        return false;
    }
    content.swap(result);
    return true;
}
} // namespace

bool ApplyStartStopTags(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    const bool hasStart = !item.tag_start.empty();
    const bool hasStop = !item.tag_stop.empty();
    if (!hasStart && !hasStop)
        return true;
    const RegExWorkLimit limit;

    // p: where the selected part begins; length: the length of the start match.
    size_t p = 0;
    size_t length = 0;
    if (hasStart)
    {
        if (!item.tag_start_regex)
        {
            p = content.find(item.tag_start);
            if (p == wxString::npos)
            {
                record.result = CHECK_RESULT_START_TAG_NOT_FOUND;
                record.failure = wxString::Format(_("Start tag '%s' not found."), item.tag_start);
                if (!record.try_out)
                    AddCheckLog(wxString::Format(_("Start tag '%s' not found: %s (GUID='%s', %s)."),
                                                 item.tag_start, item.description, item.guid,
                                                 RedactAddress(item.address)),
                                LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
                return false;
            }
            length = item.tag_start.length();
        }
        else
        {
            wxString selection;
            wxString error;
            if (!SelectByRegEx(content, item.tag_start, selection, p, length, error))
            {
                error = RegExReasonBeside(error, item.tag_start);
                record.result = CHECK_RESULT_START_TAG_NOT_FOUND;
                record.failure =
                    wxString::Format(_("RegEx start tag '%s' not found: %s"), item.tag_start, error);
                if (!record.try_out)
                    AddCheckLog(wxString::Format(_("RegEx start tag '%s' not found: %s (GUID='%s', %s): %s."),
                                                 item.tag_start, item.description, item.guid,
                                                 RedactAddress(item.address), WithoutFullStop(error)),
                                FailureLevel(limit), LOG_MSG_TYPE_NONE);
                return false;
            }
        }
    }

    if (!hasStop)
    {
        content.erase(0, p); // the start tag stays in the text
        return true;
    }

    // The stop tag is searched behind the start match, wherever that is,
    // also at the very first character.
    const size_t regionStart = hasStart ? p + length : 0;
    size_t stop = wxString::npos;
    if (!item.tag_stop_regex)
    {
        stop = content.find(item.tag_stop, regionStart);
        if (stop == wxString::npos)
        {
            record.result = CHECK_RESULT_STOP_TAG_NOT_FOUND;
            record.failure = wxString::Format(_("Stop tag '%s' not found."), item.tag_stop);
            if (!record.try_out)
                AddCheckLog(wxString::Format(_("Stop tag '%s' not found: %s (GUID='%s', %s)."), item.tag_stop,
                                             item.description, item.guid, RedactAddress(item.address)),
                            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
            return false;
        }
    }
    else
    {
        wxString selection;
        wxString error;
        size_t start = 0;
        size_t matchLength = 0;
        const wxString region = regionStart == 0 ? content : content.Mid(regionStart);
        if (!SelectByRegEx(region, item.tag_stop, selection, start, matchLength, error))
        {
            error = RegExReasonBeside(error, item.tag_stop);
            record.result = CHECK_RESULT_STOP_TAG_NOT_FOUND;
            record.failure = wxString::Format(_("RegEx stop tag '%s' not found: %s"), item.tag_stop, error);
            if (!record.try_out)
                AddCheckLog(wxString::Format(_("RegEx stop tag '%s' not found: %s (GUID='%s', %s): %s."),
                                             item.tag_stop, item.description, item.guid,
                                             RedactAddress(item.address), WithoutFullStop(error)),
                            FailureLevel(limit), LOG_MSG_TYPE_NONE);
            return false;
        }
        stop = regionStart + start;
    }

    // From the start of the start match up to the stop tag, excluding it.
    content = content.substr(p, stop - p);
    return true;
}

bool ApplyRegExFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    return ApplyFilter(record, item, content, item.reg_ex, CHECK_RESULT_REGEX_INVALID,
                       wxTRANSLATE("RegEx '%s' error: '%s': %s (GUID='%s', %s)."),
                       [&](wxString& result, wxString& error)
                       {
                           size_t start = 0;
                           size_t length = 0;
                           return SelectByRegEx(content, item.reg_ex, result, start, length, error);
                       });
}

bool ApplyXPathFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    return ApplyFilter(record, item, content, item.xml_xpath, CHECK_RESULT_XML_XPATH_INVALID,
                       wxTRANSLATE("XML/XPath '%s' error: '%s': %s (GUID='%s', %s)."),
                       [&](wxString& result, wxString& error) {
                           return SelectByXPath(content, item.xml_xpath, item.xml_xpath_html, result, error);
                       });
}

bool ApplyJsonFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    return ApplyFilter(
        record, item, content, item.json_xpath, CHECK_RESULT_JSON_XPATH_INVALID,
        wxTRANSLATE("JSON/XPath '%s' error: '%s': %s (GUID='%s', %s)."),
        [&](wxString& result, wxString& error)
        { return SelectByJson(content, item.json_xpath, item.json_xpath_pointer, result, error); });
}

int CheckTextContent(CheckEvaluation& record, const ConfigItem& item, const wxString& text,
                     bool& contentContainsFound, wxEvtHandler* sink)
{
    AddCheckLog(ItemLine(_("Monitoring textual content of %s (GUID='%s', %s)."), item), LOG_LEVEL_DEFAULT,
                LOG_MSG_TYPE_QUEUING);
    contentContainsFound = false;

    if (text.empty())
    {
        AddCheckLog(ItemLine(_("Empty content: %s (GUID='%s', %s)."), item), LOG_LEVEL_RED,
                    LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_NO_CONTENT;
        Post(sink, zvnEVT_EMPTY_CONTENT, item, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }

    wxString processed(text);
    // The failing step's dump kind and line; the step has logged its reason.
    switch (PrepareContent(record, item, processed, true))
    {
    case PREPARATION_TAGS:
        return FailWithDump(item, processed, "tag_error",
                            _("Invalid start/stop tag: %s (GUID='%s', %s), dump file written."));
    case PREPARATION_REGEX:
        return FailWithDump(item, processed, "regex_error",
                            _("Invalid regex: %s (GUID='%s', %s), dump file written."));
    case PREPARATION_XML_XPATH:
        return FailWithDump(item, processed, "xml_xpath_error",
                            _("Invalid XML/XPath: %s (GUID='%s', %s), dump file written."));
    case PREPARATION_JSON:
        return FailWithDump(item, processed, "json_error",
                            _("Invalid JSON/XPath: %s (GUID='%s', %s), dump file written."));
    default:
        break;
    }

    if (processed.empty())
    {
        AddCheckLog(ItemLine(_("Empty content after strip: %s (GUID='%s', %s)."), item), LOG_LEVEL_RED,
                    LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_NO_CONTENT;
        Post(sink, zvnEVT_EMPTY_CONTENT, item, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }

    record.checksum = TextCrc().CalcString(processed);
    record.size = static_cast<uint32_t>(processed.length());

    contentContainsFound =
        item.content_contains.empty() || processed.find(item.content_contains) != wxString::npos;

    if (record.checksum == 0)
    {
        AddCheckLog(ItemLine(_("CRC is invalid for content: %s (GUID='%s', %s)."), item), LOG_LEVEL_RED,
                    LOG_MSG_TYPE_NONE);
        record.result = CHECK_RESULT_CRC_INVALID;
        Post(sink, zvnEVT_CRC_INVALID, item, 0, 0);
        return CHECK_OUTCOME_FAILED;
    }

    Verdict verdict;
    if (item.interpreter)
    {
        if (!InterpretValue(record, item, processed, sink, verdict))
            return CHECK_OUTCOME_FAILED;
    }
    else
        verdict = CompareWithPrevious(record, item, processed);

    const long length = static_cast<long>(processed.length());
    Post(sink, zvnEVT_CONTENT_SIZE, item, 0, length);
    if (verdict.sizeChanged)
        Post(sink, zvnEVT_SIZE_CHANGED, item, ChecksumPercentChange(record.size, item.last_size), length);

    record.result = CHECK_RESULT_OK;
    UpdateTextContentFile(item.guid, record.checksum, verdict.updated, processed, sink);
    const int outcome = verdict.updated ? CHECK_OUTCOME_UPDATED : CHECK_OUTCOME_UNCHANGED;
    LogCheckResult(item, outcome);
    return outcome;
}
