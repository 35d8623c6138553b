// One line of an item's content history as the information window lists it:
// the typed values of a recorded content check, so that sorting compares
// numbers as numbers and never parses the texts shown.
#pragma once

#include <cstdint>

#include <wx/string.h>

struct StateEntry;

struct ContentHistoryRow
{
    wxString timestamp;  // as the history database returned it
    int result = 14;     // the recorded CheckResult
    wxString resultText; // its name as the list shows it (ResultToShownText)
    wxString content;
    std::uint32_t checksum = 0;
    std::uint32_t size = 0;

    static constexpr int kColumns = 5;

    static ContentHistoryRow FromEntry(const StateEntry& entry);
    // The text the list shows in a column (0 to 4); empty for any other.
    wxString Cell(int column) const;
    // The text the CSV export writes: the result's English name, which the
    // item list file uses too.
    wxString FileCell(int column) const;
    // Negative, zero or positive by one column, ascending; 0 for a column
    // outside 0 to 4.
    static int Compare(const ContentHistoryRow& a, const ContentHistoryRow& b, int column);
};

// Case-insensitive text comparison reduced to -1, 0 or 1.
int CompareTextNoCase(const wxString& a, const wxString& b);
// -1, 0 or 1 for two unsigned values.
int CompareUnsigned(std::uint32_t a, std::uint32_t b);
