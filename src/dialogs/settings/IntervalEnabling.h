// Which controls of the check interval are enabled: the chain timer checks →
// retry → retry limit. A control needs every box before it in the chain.
#pragma once

struct IntervalEnabling
{
    bool sliders;       // minutes, hours, days
    bool retryBox;      // "If connection fails, retry every:"
    bool retryMinutes;  // the retry minutes spin
    bool retryLimitBox; // "But only up to:"
    bool retryAmount;   // the retry amount spin

    static IntervalEnabling For(bool enableChecks, bool retry, bool retryLimit)
    {
        return IntervalEnabling{enableChecks, enableChecks, enableChecks && retry, enableChecks && retry,
                                enableChecks && retry && retryLimit};
    }
};
