// The parameters of one ping job: built from an item by the monitoring
// engine and copied by value into a ping worker. The defaults are also the
// values a worker's copy returns to after every job.
#pragma once

#include <cstdint>
#include <wx/string.h>

struct PingRequest
{
    wxString guid;                 // the item being pinged
    wxString host;                 // the item's address; the probe uses its server part
    long ttl = 64;                 // IP time to live of the echo requests
    long packet_size = 0;          // payload bytes after the 28-byte echo block
    uint16_t count = 3;            // most echo requests of one job
    uint64_t timeout_us = 1000000; // wait for each reply
    unsigned long pause_ms = 100;  // pause before every request but the first
};
