#include "ContentPreparation.h"

#include <wx/intl.h>
#include <wx/string.h>

#include "AppConfigManager.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "GlobalIgnoreRules.h"
#include "ItemCodeTexts.h"
#include "LogManager.h"
#include "RegExWorkLimit.h"
#include "SecretRedaction.h"
#include "TextContentCheck.h"
#include "TextFunctions.h"
#include "ValueInterpreter.h"

namespace
{
// The item's ignore rules. A rule whose regular expression was stopped at
// the check's work limit fails the check as a failed RegEx filter does,
// with a yellow line naming the item and the rule.
int ApplyIgnoreRules(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits)
{
    StoppedIgnoreRule stopped;
    if (ApplyIgnores(content, item.ignore_groups, countHits, &stopped))
        return PREPARATION_OK;
    const wxString reason = RegExStoppedReason();
    record.result = CHECK_RESULT_REGEX_INVALID;
    record.failure =
        ResultToShownText(CHECK_RESULT_REGEX_INVALID) + ": " +
        wxString::Format(_("Ignore #%ld, RegEx '%s': %s"), stopped.number, stopped.expression, reason);
    if (!record.try_out)
        LogManager::Instance()->AddLog(
            wxString::Format(_("Ignore #%ld, RegEx '%s' stopped: %s (GUID='%s', %s): %s"), stopped.number,
                             stopped.expression, item.description, item.guid, RedactAddress(item.address),
                             reason),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    return PREPARATION_REGEX;
}
} // namespace

int PrepareFilterInput(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits)
{
    if (!ApplyStartStopTags(record, item, content))
        return PREPARATION_TAGS;
    if (item.ignores && AppConfigManager::Instance()->GetIgnoresBeforeContentFilter())
        return ApplyIgnoreRules(record, item, content, countHits);
    return PREPARATION_OK;
}

int ApplyContentFilters(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    if (!ApplyRegExFilter(record, item, content))
        return PREPARATION_REGEX;
    if (!ApplyXPathFilter(record, item, content))
        return PREPARATION_XML_XPATH;
    if (!ApplyJsonFilter(record, item, content))
        return PREPARATION_JSON;
    return PREPARATION_OK;
}

int FinishPreparation(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits)
{
    if (item.ignores && AppConfigManager::Instance()->GetIgnoresAfterContentFilter())
    {
        const int failure = ApplyIgnoreRules(record, item, content, countHits);
        if (failure != PREPARATION_OK)
            return failure;
    }
    if (item.whitespace)
        NormaliseWhitespace(content, false);
    return PREPARATION_OK;
}

int PrepareContent(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits)
{
    // The regular expressions of all steps share one work budget.
    const RegExWorkLimit limit;
    int failure = PrepareFilterInput(record, item, content, countHits);
    if (failure == PREPARATION_OK)
        failure = ApplyContentFilters(record, item, content);
    if (failure == PREPARATION_OK)
        failure = FinishPreparation(record, item, content, countHits);
    return failure;
}

void PrepareInterpreterInput(const ConfigItem& item, wxString& value, wxString& compare)
{
    // The tag step keeps a plain start tag in front of the value.
    if (!item.tag_start.empty() && !item.tag_start_regex)
    {
        const size_t pos = value.find(item.tag_start);
        if (pos != wxString::npos)
            value.erase(pos, item.tag_start.length());
    }
    if (item.specific_value)
    {
        compare = item.value_cmp;
        return;
    }
    // The last stored result: each change is compared once, on the check
    // where it happens.
    compare = StoredResultAsComparison(item.content, item.data_type);
}
