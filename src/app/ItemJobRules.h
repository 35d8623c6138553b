// Which items the main window's check and ping commands take. Check all
// (on the window's own thread) and the commands that queue every item take
// only enabled items whose settings ask for that job, so that no check is
// started that cannot run, and no chain stops at an item it cannot check.
#pragma once

#include <cstddef>
#include <vector>

class ConfigItem;
class ConfigManager;

class ItemJobRules
{
public:
    // The item's settings ask for the job: a content check (type 1) unless
    // its content check is switched off, a ping (type 2) when pinging is on.
    static bool AsksFor(const ConfigItem& item, int jobType);
    // Not disabled and asking for the job.
    static bool TakenByAll(const ConfigItem& item, int jobType);
    // The first index from 'from' on whose item check all takes; the number
    // of items when none is left.
    static size_t NextCheckAllIndex(const ConfigManager& items, size_t from);
    // The indexes of every item that the queue command on all items takes.
    static std::vector<size_t> QueueAllIndexes(const ConfigManager& items, int jobType);
};
