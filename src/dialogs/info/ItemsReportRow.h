// One line of the items report as texts, and the sort key behind it: the
// eleven columns in order, built from an item copy. The line shows the
// response time in milliseconds; the row keeps the stored microseconds, so
// that Size and Response sort as whole numbers.
#pragma once

#include <array>

#include <wx/string.h>

class ConfigItem;

enum ItemsReportColumn
{
    REPORT_COL_DESCRIPTION = 0,
    REPORT_COL_ADDRESS,
    REPORT_COL_RESULT,
    REPORT_COL_SIZE,
    REPORT_COL_PING,
    REPORT_COL_RESPONSE,
    REPORT_COL_IP,
    REPORT_COL_LAST_UPDATE,
    REPORT_COL_LAST_CHECK,
    REPORT_COL_NEXT_CHECK,
    REPORT_COL_GUID,
    REPORT_COL_COUNT
};

struct ItemsReportRow
{
    // The sort keys: the shown texts, but Response in microseconds.
    std::array<wxString, REPORT_COL_COUNT> texts;
    // What the Response column shows: milliseconds with two decimals.
    wxString responseShown;

    // The texts from the item. disabled: the item carries the disabled
    // state, which shows "(disabled)" as its next check. Scheduling texts
    // read the settings; wrap a batch in a SchedulingSettingsScope.
    void Fill(const ConfigItem& item, bool disabled);
    // The text the line shows in a column.
    const wxString& Shown(int column) const
    {
        return column == REPORT_COL_RESPONSE ? responseShown : texts[column];
    }

    // Negative, zero or positive by the column, multiplied by direction
    // (+1 or -1). Size and Response compare as unsigned numbers when both
    // texts are numbers; everything else as text without case. A column
    // outside the table makes every pair equal.
    static int Compare(const ItemsReportRow& a, const ItemsReportRow& b, int column, int direction);
};
