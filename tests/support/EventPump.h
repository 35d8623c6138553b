// Runs the toolkit's event loop (pending events, timers, events queued from
// other threads) until a condition holds or a time-out passes.
#pragma once

#include <functional>

#include "TestLimits.h"

// True when the condition held before the time-out.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = kEffectMs);

// Processes what is pending now, without waiting.
void PumpPending();
