// One ICMP echo probe: resolves the server part of a request's address and
// sends echo requests over a raw IPv4 ICMP socket until one is answered or
// all have failed. Runs on a ping worker's thread; writes no log line, all it
// has to say goes into its result.
#pragma once

#include <cstdint>
#include <wx/string.h>

struct PingRequest;

struct IcmpProbeResult
{
    wxString log_text;        // message about the last request (reply, time-out or error)
    uint16_t sequence = 0;    // sequence number of the last echo request
    uint64_t response_us = 0; // time of the last receive attempt
    wxString ip;              // resolved address as text, once a socket exists
};

class IcmpProbe
{
public:
    // `index` is the worker's index; it enters the ICMP identifier so that
    // probes running at the same time tell their replies apart.
    // True when a matching echo reply arrived.
    static bool Run(const PingRequest& request, unsigned long index, IcmpProbeResult& result);
};
