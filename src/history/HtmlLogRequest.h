// A request to rewrite one of the two HTML logs, and the codes of the
// requests and of the writer thread's reports.
#pragma once

#include <wx/string.h>

// Bit values, used one at a time, and -1.
enum HtmlLogCode
{
    HTML_LOG_THREAD_ENDED = -1, // the writer thread left its loop
    HTML_LOG_CONTENT = 1,       // the content log (request kind)
    HTML_LOG_CONTENT_WRITTEN = 2,
    HTML_LOG_CONTENT_FAILED = 4,
    HTML_LOG_PING = 8, // the ping log (request kind)
    HTML_LOG_PING_WRITTEN = 16,
    HTML_LOG_PING_FAILED = 32
};

struct HtmlLogRequest
{
    int kind = HTML_LOG_CONTENT; // HTML_LOG_CONTENT or HTML_LOG_PING
    wxString path;               // the HTML file to write
    bool changes_only = false;   // only rows that differ from the item's previous written row
    bool limit_entries = false;  // max_entries applies
    long max_entries = -1;       // most rows per item; -1 when the setting was not read
};
