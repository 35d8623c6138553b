// Selecting one value from JSON content by JSON Pointer (RFC 6901) or by
// JSONPath, as text.
#pragma once

#include <cstddef>

class wxString;

// Parses the content and selects with the expression: a JSON Pointer when
// pointer is set, else a JSONPath query, which must match exactly one value.
// The value's text is a string's characters without quotes, or the compact
// JSON of any other value (object members in key order). True only for a
// non-empty text; otherwise error holds the reason and result is empty. With
// "/Misc/DebugContentFilter" the value, or every one of several matches, is
// logged.
bool SelectByJson(const wxString& content, const wxString& expression, bool pointer, wxString& result,
                  wxString& error);

// Documents nesting arrays and objects deeper than this are refused like a
// parse error: turning a value into text recurses once per level.
constexpr size_t kMaxJsonNesting = 1024;

// Error categories of the parse step: the JSON library's, and the nesting
// check's.
extern const char* const kJsonParserCategory;  // "nlohmann/json"
extern const char* const kJsonNestingCategory; // "zelvanor/json"
