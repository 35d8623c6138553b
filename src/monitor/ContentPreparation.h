// The reduction of a downloaded text to the part a check compares: start and
// stop tags, the global ignore rules before the filter, the RegEx, XML/XPath
// and JSON filters, the ignore rules after the filter, whitespace; and the
// value and comparison text the interpreter reads from it. The check and the
// item editor's try-outs both use these steps, so that "Try" and the real
// check never disagree. GUI thread (the ignore rules read the settings).
#pragma once

class ConfigItem;
class wxString;
struct CheckEvaluation;

// Which step stopped the preparation.
enum PreparationFailure
{
    PREPARATION_OK = 0,
    PREPARATION_TAGS,
    PREPARATION_REGEX,
    PREPARATION_XML_XPATH,
    PREPARATION_JSON
};

// The text the filters read: the tagged part, then the ignore rules when the
// settings apply them before the filter. PREPARATION_OK, PREPARATION_TAGS,
// or PREPARATION_REGEX for an ignore rule whose regular expression was
// stopped at the work limit (RegExWorkLimit), logged in yellow; on failure
// record.result and record.failure are set. countHits false (a try-out, with
// record.try_out set) leaves the ignore rules' hit counts alone and logs
// nothing.
int PrepareFilterInput(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits);

// The filters whose expressions are set, in the check's order.
int ApplyContentFilters(CheckEvaluation& record, const ConfigItem& item, wxString& content);

// After the filters: the ignore rules when the settings apply them after the
// filter, then the whitespace step. PREPARATION_OK or, for a rule stopped at
// the work limit, PREPARATION_REGEX.
int FinishPreparation(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits);

// All of it, as a check does, the regular expressions of every step within
// one work budget. On failure content holds the text the failing step was
// given (the rules before a stopped one applied).
int PrepareContent(CheckEvaluation& record, const ConfigItem& item, wxString& content, bool countHits);

// The interpreter's inputs: the processed text loses a plain start tag that
// the tag step kept in front of the value; the comparison text is the item's
// fixed value, or its last result (content) written in its data type's
// notation and trimmed.
void PrepareInterpreterInput(const ConfigItem& item, wxString& value, wxString& compare);
