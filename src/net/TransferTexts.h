// The texts a transfer produces: the parsed response header, the statistics
// line, the progress and debug texts of the transfer events.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <wx/string.h>

// Header fields by lower-case name with lower-case values. Every header block
// of the text is read in order (the redirect responses first), so a field sent
// by several responses keeps the last value. A line that starts with a blank
// or a tab continues the field before it (obsolete line folding). Lines
// without ":" (status lines) are skipped.
std::map<wxString, wxString> ParseHeaderFields(const wxString& headerText);

// The main value of a field value: trimmed, cut before the first ";", with
// surrounding double quotes removed ("\"\"" reads as empty).
wxString HeaderMainValue(const wxString& value);

// A parameter inside a field value, for example name "charset=" in
// "text/html; charset=\"utf-8\"" gives "utf-8"; empty when absent.
wxString HeaderParameter(const wxString& value, const wxString& name);

// A content length value as a number: -1 when empty, malformed or negative.
long ParseContentLength(const wxString& value);

// What libcurl reported of one transfer; a negative value was not available.
struct TransferFigures
{
    int64_t downloaded_bytes = -1;
    int64_t total_time_us = -1;
    int64_t speed_bytes_per_s = -1;
    int64_t name_lookup_us = -1;
    int64_t connect_us = -1;
};

// "Statistics for: <url> (GUID='<guid>'): " and a part for each figure that
// is greater than 0, in the program's language (UTF-8).
std::string FormatStatistics(const std::string& url, const std::string& guid, const TransferFigures& figures);

// Microseconds as seconds with six decimals ("3.004500").
std::string FormatMicroseconds(int64_t us);

// The text of a progress event: the percentage of the total, or the byte count
// when the total is not known (0), in the program's language.
wxString ProgressText(int64_t done, int64_t total, bool upload);

// The text of a debug event for a libcurl info type: the info text itself,
// or a one-line summary of a header or data block. False for other types.
bool DebugText(int infoType, const char* data, size_t size, wxString& text);
