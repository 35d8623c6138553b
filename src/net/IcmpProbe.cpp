#include "IcmpProbe.h"

#include "PingRequest.h"

// Placeholder until the probe itself lands: every probe fails.
bool IcmpProbe::Run(const PingRequest&, unsigned long, IcmpProbeResult& result)
{
    result = IcmpProbeResult();
    result.log_text = "ICMP probe not available.";
    return false;
}
