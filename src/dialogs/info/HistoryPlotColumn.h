// What the Plot buttons of the history pages draw for each choice: the value
// of a row, the Y axis title and whether the values are separate points (for
// codes and checksums) or a joined line (for measurements).
#pragma once

#include <wx/string.h>

struct ContentHistoryRow;
struct PingHistoryRow;

struct HistoryPlotColumn
{
    wxString title;      // the Y axis title
    bool points = false; // separate points rather than a joined line

    // Choice 0 "Content", 1 "Checksum", any other "Size".
    static HistoryPlotColumn Content(int choice);
    static double ContentValue(const ContentHistoryRow& row, int choice);
    // Choice 1 "Response", any other "Result".
    static HistoryPlotColumn Ping(int choice);
    static double PingValue(const PingHistoryRow& row, int choice);

    // A content as a number when the whole text is one; otherwise 0.0, as
    // for a text that is not a finite number ("nan", "inf").
    static double TextValue(const wxString& text);
};
