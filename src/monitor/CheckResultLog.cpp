#include "CheckResultLog.h"

#include <wx/intl.h>

#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "LogManager.h"
#include "SecretRedaction.h"

// Logged for every job queued, thousands in one scheduling pass: a format
// whose only directives are three "%s" is filled by plain concatenation,
// which gives the same text many times faster than the printf machinery.
// The address shows without its password, also one typed without its scheme.
wxString ItemLine(const wxString& format, const ConfigItem& item)
{
    const wxString address = RedactAddress(item.address);
    const wxString* const values[] = {&item.description, &item.guid, &address};
    wxString line;
    line.reserve(format.length() + item.description.length() + item.guid.length() + address.length());
    size_t used = 0;
    size_t from = 0;
    for (size_t at = format.find('%'); at != wxString::npos; at = format.find('%', from))
    {
        if (used == 3 || at + 1 >= format.length() || format[at + 1] != 's')
            return wxString::Format(format, item.description, item.guid, address);
        line.append(format, from, at - from);
        line += *values[used++];
        from = at + 2;
    }
    if (used != 3)
        return wxString::Format(format, item.description, item.guid, address);
    line.append(format, from, wxString::npos);
    return line;
}

void LogCheckResult(const ConfigItem& item, int code)
{
    wxString format;
    LogLevel level = LOG_LEVEL_DEFAULT;
    if (code == CHECK_OUTCOME_UPDATED)
    {
        format = _("<Updated>: %s (GUID='%s', %s).");
        level = LOG_LEVEL_GREEN;
    }
    else if (code == CHECK_OUTCOME_FAILED)
    {
        format = _("{Error}: %s (GUID='%s', %s).");
        level = LOG_LEVEL_RED;
    }
    else
        format = _("[Unchanged]: %s (GUID='%s', %s).");
    LogManager::Instance()->AddLog(ItemLine(format, item), level, LOG_MSG_TYPE_NONE);
}
