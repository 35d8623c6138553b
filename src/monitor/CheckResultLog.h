// The result line of a check, one per check function that got to a verdict.
#pragma once

class ConfigItem;

// code: 2 updated (green "<Updated>"), 0 error (red "{Error}"), any other
// value unchanged ("[Unchanged]").
void LogCheckResult(const ConfigItem& item, int code);
