// One row of the history: a finished content check or ping on its way into
// the history database, or read back from it.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

struct StateEntry
{
    wxString guid;
    wxString address;
    wxString alt_address; // carried along, never stored
    wxString description;
    wxString timestamp; // local time, "%Y-%m-%d %H:%M:%S"
    int result = 14;    // CheckResult, "Unknown state" until a content check sets it
    std::uint32_t checksum = 0;
    std::uint32_t size = 0;
    int ping_result = -1;        // PingResult, "Unknown"
    std::uint32_t ping_resp = 0; // microseconds
    wxString ping_ip;
    wxString content;
};

using StateEntryList = std::vector<StateEntry>;
