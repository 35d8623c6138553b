#include "ContentPreparation.h"

#include <wx/string.h>

#include "AppConfigManager.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "GlobalIgnoreRules.h"
#include "TextContentCheck.h"
#include "TextFunctions.h"
#include "ValueInterpreter.h"

int PrepareFilterInput(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits)
{
    if (!ApplyStartStopTags(record, item, content))
        return PREPARATION_TAGS;
    if (item.ignores && AppConfigManager::Instance()->GetIgnoresBeforeContentFilter())
        ApplyIgnores(content, item.ignore_groups, countHits);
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

void FinishPreparation(const ConfigItem& item, wxString& content, bool countHits)
{
    if (item.ignores && AppConfigManager::Instance()->GetIgnoresAfterContentFilter())
        ApplyIgnores(content, item.ignore_groups, countHits);
    if (item.whitespace)
        NormaliseWhitespace(content, false);
}

int PrepareContent(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits)
{
    int failure = PrepareFilterInput(record, item, content, countHits);
    if (failure == PREPARATION_OK)
        failure = ApplyContentFilters(record, item, content);
    if (failure == PREPARATION_OK)
        FinishPreparation(item, content, countHits);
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
