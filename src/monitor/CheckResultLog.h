// The result line of a check, one per check function that got to a verdict,
// and the item lines of the engine's log.
#pragma once

#include <wx/string.h>

class ConfigItem;

// A log line about an item from a format ending in "%s (GUID='%s', %s)":
// description, GUID and address (its password hidden) filled in.
wxString ItemLine(const wxString& format, const ConfigItem& item);

// code: 2 updated (green "<Updated>"), 0 error (red "{Error}"), any other
// value unchanged ("[Unchanged]").
void LogCheckResult(const ConfigItem& item, int code);
