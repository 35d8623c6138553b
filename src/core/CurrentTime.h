// The current time to the second: the value wxDateTime::Now gives, without
// the round trip through the local time that Now makes on every call (with a
// stat of the zone file each time). The instant needs no zone; formatting it
// applies one.
#pragma once

#include <ctime>

#include <wx/datetime.h>

inline wxDateTime CurrentTime()
{
    return wxDateTime(std::time(nullptr));
}
