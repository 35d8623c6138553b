// The check of a downloaded text: reduces it to the part that matters (start
// and stop tags, the global ignore rules, the RegEx, XML/XPath and JSON
// filters, whitespace), then either reads what is left as a typed value and
// compares it (the value interpreter), or compares its checksum, its length
// and the text itself with the previous check. Fills the evaluation record,
// posts the engine's notifications to sink, keeps the item's content file
// up to date and logs every step. GUI thread.
#pragma once

class ConfigItem;
class wxEvtHandler;
class wxString;
struct CheckEvaluation;

// Returns a CheckOutcome: 0 failed (record.result holds the reason), 1
// unchanged, 2 updated. contentContainsFound receives whether the item's
// content_contains text occurs in the processed text (set false first).
// sink receives EmptyContent, CrcInvalid, InterpreterError, ContentSize,
// SizeChanged and FileIOError; null drops them.
int CheckTextContent(CheckEvaluation& record, const ConfigItem& item, const wxString& text,
                     bool& contentContainsFound, wxEvtHandler* sink);

// The steps of the check; each changes content in place and returns true on
// success. On failure record.result is set (8 or 9 for the tags, 10, 11, 12
// for the filters) with the reason in record.failure, a red line is logged
// (not for a try-out; yellow when a regular expression was stopped at the
// work limit of the check's regular expressions, RegExWorkLimit) and content
// stays as it was. A step whose expression is empty does nothing and
// succeeds.
bool ApplyStartStopTags(CheckEvaluation& record, const ConfigItem& item, wxString& content);
bool ApplyRegExFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content);
bool ApplyXPathFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content);
bool ApplyJsonFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content);
