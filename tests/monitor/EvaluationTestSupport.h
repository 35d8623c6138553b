// Shared pieces of the evaluation tests: byte buffers with a chosen CRC-32,
// and readable names of the engine's notification events.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/string.h>

// Bytes whose CRC-32 is zero: data followed by four bytes solved for it
// (CRC-32 is affine over GF(2), so the four bytes follow from a small linear
// system).
std::vector<unsigned char> WithZeroCrc(std::vector<unsigned char> data);

// n bytes of a pattern that depends on seed.
std::vector<unsigned char> PatternBytes(size_t n, unsigned seed);

// "JobReport", "StateChanged", ... for the engine's notification events.
wxString EventName(wxEventType type);
// The names of a list of types joined by blanks, for readable failures.
wxString EventNames(const std::vector<wxEventType>& types);
