#include "CheckResultLog.h"

#include <wx/intl.h>

#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "LogManager.h"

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
    LogManager::Instance()->AddLog(wxString::Format(format, item.description, item.guid, item.address), level,
                                   LOG_MSG_TYPE_NONE);
}
