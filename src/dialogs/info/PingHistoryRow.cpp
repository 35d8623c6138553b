/*
 * Turns a recorded ping into a list row and serves it three ways: as text for the list, as text
 * for export and as an ordering by column. All three go by the same column numbers, so they have
 * to be kept in step with each other and with kColumns.
 */
#include "PingHistoryRow.h"

#include <cstdint>

#include "ContentHistoryRow.h"
#include "ItemCodeTexts.h"
#include "NumberText.h"
#include "StateEntry.h"

PingHistoryRow PingHistoryRow::FromEntry(const StateEntry& entry)
{
    PingHistoryRow row;
    row.timestamp = entry.timestamp;
    row.pingResult = entry.ping_result;
    row.responseUs = static_cast<double>(entry.ping_resp);
    row.ip = entry.ping_ip;
    return row;
}

wxString PingHistoryRow::Cell(int column) const
{
    switch (column)
    {
    case 0:
        return timestamp;
    case 1:
        return PingResultToShownText(pingResult);
    case 2:
        // 12500 microseconds are passed on as 12.5 milliseconds.
        return FormatDecimal(responseUs / 1000.0, 2);
    case 3:
        return ip;
    default:
        return wxString();
    }
}

wxString PingHistoryRow::FileCell(int column) const
{
    switch (column)
    {
    case 1:
        return PingResultToText(pingResult);
    case 2:
        return FormatPointDecimal(responseUs / 1000.0, 2);
    default:
        return Cell(column);
    }
}

int PingHistoryRow::Compare(const PingHistoryRow& a, const PingHistoryRow& b, int column)
{
    switch (column)
    {
    case 0:
        return CompareTextNoCase(a.timestamp, b.timestamp);
    case 1:
        // Orders by the number, not the shown text, so ascending gives unknown (-1), broken (0),
        // alive (1) in any language.
        return a.pingResult > b.pingResult ? 1 : (a.pingResult < b.pingResult ? -1 : 0);
    case 2:
        // The recorded values are whole microseconds within 32 bits.
        return CompareUnsigned(static_cast<std::uint32_t>(a.responseUs),
                               static_cast<std::uint32_t>(b.responseUs));
    case 3:
        return CompareTextNoCase(a.ip, b.ip);
    default:
        return 0;
    }
}
