// GUIDs of monitored items: "%08lX-%08lX-%08lX-%08lX" from four words of an
// MT19937 generator. Not RFC 4122 UUIDs.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "singleton.h"

class RNG;

class GuidGen : public CSingleton<GuidGen>
{
public:
    GuidGen();
    // For tests: a generator with a known seed.
    explicit GuidGen(uint32_t seed);
    virtual ~GuidGen();

    wxString GetGUID();

    // The seed a new generator uses: the clock (seconds plus milliseconds)
    // mixed with the system's entropy source, so that two runs started in the
    // same millisecond do not hand out the same GUIDs.
    static uint32_t MakeSeed();

private:
    RNG* m_rng = nullptr;
};

// Whether a text has the exact form of a GUID made here: 35 characters, four
// groups of eight upper-case hexadecimal digits joined by "-". Only such a
// text may become part of a file name.
bool IsWellFormedGuid(const wxString& text);
