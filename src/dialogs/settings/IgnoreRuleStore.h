// The global ignore rules between the settings store and the settings
// dialog's working copy. Loading goes past a stored rule the store refuses
// (it is logged and left out), so that storing the list again keeps every
// valid rule behind it. Storing keeps the hit counts the monitoring engine
// added while the dialog was open.
#pragma once

#include <map>
#include <vector>

#include "IgnoreDefinition.h"

class AppConfigManager;
class SettingsWriter;

struct LoadedIgnoreRules
{
    // Numbered 1, 2, 3 ... in stored order, with their stored hit counts.
    std::vector<IgnoreDefinition> rules;
    // The stored number of each rule.
    std::vector<long> origins;
    // The stored numbers of the rules left out.
    std::vector<long> skipped;
};

// The highest number that any rule key of the store carries (hit counts
// aside); 0 without rules.
long LastStoredIgnoreNumber(AppConfigManager& store);

// Logs each rule left out (yellow).
LoadedIgnoreRules LoadIgnoreRules(AppConfigManager& store);

// The rules' hit counts as the store holds them now, by stored number.
std::map<long, long> StoredIgnoreHitCounts(AppConfigManager& store, long last);

// Rewrites the group: the rules numbered from 1 in list order. A rule with an
// origin (not 0) gets what the engine added to its stored count since
// loaded[origin] was read; the two switches and "/Ignores/Debug" survive.
void StoreIgnoreRules(SettingsWriter& writer, AppConfigManager& store,
                      const std::vector<IgnoreDefinition>& rules, const std::vector<long>& origins,
                      const std::map<long, long>& loaded);
