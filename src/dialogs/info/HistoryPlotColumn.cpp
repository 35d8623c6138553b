/*
 * Maps a plot choice to its axis title, drawing style and row value. Title and value come from
 * separate functions, so their tests of the choice must stay in step, or an axis would name the
 * wrong quantity.
 */
#include "HistoryPlotColumn.h"

#include <cmath>

#include <wx/intl.h>

#include "ContentHistoryRow.h"
#include "PingHistoryRow.h"

HistoryPlotColumn HistoryPlotColumn::Content(int choice)
{
    if (choice == 0)
        return {_("Content (value)"), false};
    if (choice == 1)
        return {_("Checksum"), true};
    return {_("Size (bytes)"), false};
}

double HistoryPlotColumn::ContentValue(const ContentHistoryRow& row, int choice)
{
    if (choice == 0)
        return TextValue(row.content);
    if (choice == 1)
        return static_cast<double>(row.checksum);
    return static_cast<double>(row.size);
}

HistoryPlotColumn HistoryPlotColumn::Ping(int choice)
{
    if (choice == 1)
        return {_("Response (ms)"), false};
    return {_("Result"), true};
}

double HistoryPlotColumn::PingValue(const PingHistoryRow& row, int choice)
{
    // Microseconds to milliseconds; the floating-point divisor keeps the fraction, so 1500 gives
    // 1.5.
    if (choice == 1)
        return row.responseUs / 1000.0;
    return static_cast<double>(row.pingResult);
}

// "12.5" gives 12.5 but "12 ms" gives 0.0, so a plotted zero can also stand for a content that is
// no number.
double HistoryPlotColumn::TextValue(const wxString& text)
{
    double value = 0.0;
    // The C form: the program works under the C locale, and a stored "12.5"
    // means the same on every desktop.
    if (text.empty() || !text.ToCDouble(&value) || !std::isfinite(value))
        return 0.0;
    return value;
}
