// One line of an item's ping history as the information window lists it: the
// typed values of a recorded ping (the response time in microseconds, as
// recorded), so that sorting never parses the milliseconds shown.
#pragma once

#include <wx/string.h>

struct StateEntry;

struct PingHistoryRow
{
    wxString timestamp;
    int pingResult = -1;     // PingResult: -1 unknown, 0 broken, 1 alive
    double responseUs = 0.0; // microseconds
    wxString ip;

    static constexpr int kColumns = 4;

    static PingHistoryRow FromEntry(const StateEntry& entry);
    // The text the list shows in a column (0 to 3) in the program's
    // language; empty for any other.
    wxString Cell(int column) const;
    // The text the CSV export writes: the result's English name and the
    // milliseconds with a decimal point, whatever the language.
    wxString FileCell(int column) const;
    // Negative, zero or positive by one column, ascending; 0 for a column
    // outside 0 to 3.
    static int Compare(const PingHistoryRow& a, const PingHistoryRow& b, int column);
};
