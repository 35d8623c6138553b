#include "ContentHistoryRow.h"

#include "ItemCodeTexts.h"
#include "StateEntry.h"

int CompareTextNoCase(const wxString& a, const wxString& b)
{
    const int order = a.CmpNoCase(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareUnsigned(std::uint32_t a, std::uint32_t b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

ContentHistoryRow ContentHistoryRow::FromEntry(const StateEntry& entry)
{
    ContentHistoryRow row;
    row.timestamp = entry.timestamp;
    row.resultText = ResultToText(entry.result);
    row.content = entry.content;
    row.checksum = entry.checksum;
    row.size = entry.size;
    return row;
}

wxString ContentHistoryRow::Cell(int column) const
{
    switch (column)
    {
    case 0:
        return timestamp;
    case 1:
        return resultText;
    case 2:
        return content;
    case 3:
        return wxString::Format("%lu", static_cast<unsigned long>(checksum));
    case 4:
        return wxString::Format("%lu", static_cast<unsigned long>(size));
    default:
        return wxString();
    }
}

int ContentHistoryRow::Compare(const ContentHistoryRow& a, const ContentHistoryRow& b, int column)
{
    switch (column)
    {
    case 0:
        return CompareTextNoCase(a.timestamp, b.timestamp);
    case 1:
        return CompareTextNoCase(a.resultText, b.resultText);
    case 2:
        return CompareTextNoCase(a.content, b.content);
    case 3:
        return CompareUnsigned(a.checksum, b.checksum);
    case 4:
        return CompareUnsigned(a.size, b.size);
    default:
        return 0;
    }
}
