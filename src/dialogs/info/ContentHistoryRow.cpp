/*
 * Turns a recorded check into a row and gives the row's cell texts and sort order. FromEntry()
 * looks the result's shown name up once, so that Cell() and Compare() use the same stored text and
 * sorting needs no lookup per comparison. Column numbers mean the same in both, so a change to one
 * switch must be made in the other.
 */
#include "ContentHistoryRow.h"

#include "ItemCodeTexts.h"
#include "StateEntry.h"
#include "UnicodeCase.h"

namespace
{
// Where a character of a person's text sorts without case
// (UnicodeOrderKey), with ASCII done inline: a sort of 100,000 rows makes
// millions of comparisons.
inline wchar_t OrderKey(wchar_t c)
{
    // Where wchar_t is signed, the lower bound keeps negative values out of the ASCII branch.
    if (c >= 0 && c < 128)
        return c >= 'A' && c <= 'Z' ? static_cast<wchar_t>(c + ('a' - 'A')) : c;
    return UnicodeOrderKey(c);
}
} // namespace

// The order of UnicodeCmpNoCase: character by character by their order
// keys, then the shorter text first.
int CompareTextNoCase(const wxString& a, const wxString& b)
{
    const wchar_t* pa = a.wc_str();
    const wchar_t* pb = b.wc_str();
    const size_t la = a.length(), lb = b.length();
    const size_t n = la < lb ? la : lb;
    for (size_t i = 0; i < n; ++i)
    {
        // Identical characters need no key. Different characters with equal keys, such as "A" and
        // "a", do not decide the order either, and the loop goes on.
        if (pa[i] == pb[i])
            continue;
        const wchar_t ca = OrderKey(pa[i]), cb = OrderKey(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Reached when the common length ties: "ab" against "ABC" gives -1, "ab" against "AB" gives 0.
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

int CompareUnsigned(std::uint32_t a, std::uint32_t b)
{
    // Compared, not subtracted: 1 - 2 would wrap to 4294967295 and look positive.
    return a > b ? 1 : (a < b ? -1 : 0);
}

ContentHistoryRow ContentHistoryRow::FromEntry(const StateEntry& entry)
{
    ContentHistoryRow row;
    row.timestamp = entry.timestamp;
    row.result = entry.result;
    row.resultText = ResultToShownText(entry.result);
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

wxString ContentHistoryRow::FileCell(int column) const
{
    return column == 1 ? ResultToText(result) : Cell(column);
}

int ContentHistoryRow::Compare(const ContentHistoryRow& a, const ContentHistoryRow& b, int column)
{
    switch (column)
    {
    case 0:
        return CompareTextNoCase(a.timestamp, b.timestamp);
    // Sorts by the name shown, not by the numeric result code.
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
