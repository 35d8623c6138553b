// The verdict of one check, filled by the check functions and taken into the
// item when the check is finished.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "ConfigItem.h"

// What every check function returns.
enum CheckOutcome
{
    CHECK_OUTCOME_FAILED = 0, // an error code other than 0 and 1 is in `result`
    CHECK_OUTCOME_UNCHANGED = 1,
    CHECK_OUTCOME_UPDATED = 2
};

struct CheckEvaluation
{
    wxString header_date;                  // "last-modified" seen by this check
    wxString header_size;                  // "content-length" seen by this check
    uint32_t size = 0;                     // size of the evaluated content
    uint32_t checksum = 0;                 // CRC-32 of the evaluated content
    wxString content;                      // evaluated text content (text check only)
    int result = CHECK_RESULT_UNKNOWN;     // CheckResult
    int ping_result = PING_RESULT_UNKNOWN; // PingResult (ping evaluation only)
    uint32_t ping_resp = 0;                // ping response time in microseconds
    wxString ping_ip;                      // the address that answered the ping
    // The reason the failing content step gives, for the user.
    wxString failure;
    // A try-out in the item editor rather than a check: the content steps
    // log nothing of their own and leave their reason in `failure`.
    bool try_out = false;

    void Reset() { *this = CheckEvaluation(); }
};
