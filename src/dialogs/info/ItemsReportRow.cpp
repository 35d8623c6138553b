/*
 * Turns an item into the texts of one report line and orders two lines by a column. Fill assigns
 * every text, so a row filled again keeps nothing from before. Compare reads only those texts, so
 * its number columns rely on Fill writing them as bare digits.
 */
#include "ItemsReportRow.h"

#include <wx/intl.h>

#include "AppConfigManager.h"
#include "CheckScheduling.h"
#include "ConfigItem.h"
#include "ItemCodeTexts.h"
#include "NumberText.h"
#include "SecretRedaction.h"
#include "UnicodeCase.h"

namespace
{
// A plain unsigned decimal number, as the row keeps sizes and response times.
bool ParseNumber(const wxString& text, unsigned long long& value)
{
    // Signs are refused first because the conversion would accept "-1" and wrap it to a huge
    // value.
    return !text.empty() && text[0] != '-' && text[0] != '+' && text.ToULongLong(&value, 10);
}
} // namespace

void ItemsReportRow::Fill(const ConfigItem& item, bool disabled)
{
    std::array<wxString, REPORT_COL_COUNT>& shown = texts;
    shown[REPORT_COL_DESCRIPTION] = item.description;
    shown[REPORT_COL_ADDRESS] = RedactAddress(item.address);
    shown[REPORT_COL_RESULT] = ResultToShownText(item.result);
    shown[REPORT_COL_SIZE] = wxString::Format("%lu", static_cast<unsigned long>(item.last_size));
    shown[REPORT_COL_PING] = PingResultToShownText(item.ping_result);
    // Dividing by 1000.0 keeps the fraction: 950 microseconds give 0.95, where whole-number
    // division would give 0.
    responseShown = FormatDecimal(item.ping_resp / 1000.0, 2);
    shown[REPORT_COL_IP] = item.ping_ip;
    shown[REPORT_COL_LAST_UPDATE] = item.last_update;
    shown[REPORT_COL_LAST_CHECK] = DateTimeToString(item.last_check, ' ');
    // The disabled state wins over an interval of the item's own.
    if (disabled)
        shown[REPORT_COL_NEXT_CHECK] = _("(disabled)");
    else if (item.interval)
        shown[REPORT_COL_NEXT_CHECK] =
            GetNextCheckTextForInterval(item.last_check, item.days, item.hours, item.minutes);
    else
        shown[REPORT_COL_NEXT_CHECK] = GetNextCheckText(item.last_check);
    shown[REPORT_COL_GUID] = item.guid;
    texts[REPORT_COL_RESPONSE] = wxString::Format("%lu", static_cast<unsigned long>(item.ping_resp));
}

int ItemsReportRow::Compare(const ItemsReportRow& a, const ItemsReportRow& b, int column, int direction)
{
    if (column < 0 || column >= REPORT_COL_COUNT)
        return 0;
    const wxString& first = a.texts[column];
    const wxString& second = b.texts[column];
    if (column == REPORT_COL_SIZE || column == REPORT_COL_RESPONSE)
    {
        // As numbers 900 comes before 1000; as text "1000" would come first. Comparing instead of
        // subtracting avoids unsigned wrap-around.
        unsigned long long x = 0, y = 0;
        if (ParseNumber(first, x) && ParseNumber(second, y))
            return x == y ? 0 : (x > y ? direction : -direction);
    }
    const int order = UnicodeCmpNoCase(first, second);
    return order == 0 ? 0 : (order > 0 ? direction : -direction);
}
