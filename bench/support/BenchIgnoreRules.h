// The ignore rules the benchmarks store: half plain from/to rules, half
// RegEx replacements, in fifty groups, each with a hit count.
#pragma once

#include <wx/string.h>

#include "AppConfigManager.h"

inline void StoreBenchIgnoreRules(AppConfigManager& store, long count)
{
    for (long n = 1; n <= count; ++n)
    {
        const bool regEx = n % 2 == 0;
        store.SetIgnore(n, regEx ? 2 : 0, regEx ? wxString() : wxString::Format("<span id=%ld>", n),
                        regEx ? wxString() : wxString("</span>"), 0,
                        regEx ? wxString::Format("[0-9]+ views %ld", n) : wxString(), "", "", false, true,
                        false, true, wxString::Format("site%ld|news", n % 50));
        store.SetIgnoreHitCount(n, n);
    }
}
