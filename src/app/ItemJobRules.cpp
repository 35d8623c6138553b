// Which items the main window's check and ping commands take.
#include "ItemJobRules.h"

#include "ConfigItem.h"
#include "ConfigManager.h"

bool ItemJobRules::AsksFor(const ConfigItem& item, int jobType)
{
    // Job types other than 1 and 2 fall through to false, so QueueAllIndexes returns an empty
    // vector for them.
    if (jobType == 1)
        return !IsPingOnly(item.update_check);
    if (jobType == 2)
        return item.ping;
    return false;
}

bool ItemJobRules::TakenByAll(const ConfigItem& item, int jobType)
{
    return !HasFlags(item.state, ITEM_STATE_DISABLED) && AsksFor(item, jobType);
}

size_t ItemJobRules::NextCheckAllIndex(const ConfigManager& items, size_t from)
{
    // With item 0 disabled, item 1 ping-only and item 2 checkable, from 0 gives 2. From 3 or
    // beyond the loop does not run and the count comes back, so a chain can pass its last index
    // plus one.
    const size_t count = items.GetCount();
    for (size_t index = from; index < count; ++index)
        if (TakenByAll(*items.ItemAt(index), 1))
            return index;
    return count;
}

std::vector<size_t> ItemJobRules::QueueAllIndexes(const ConfigManager& items, int jobType)
{
    std::vector<size_t> indexes;
    for (size_t index = 0; index < items.GetCount(); ++index)
        if (TakenByAll(*items.ItemAt(index), jobType))
            indexes.push_back(index);
    return indexes;
}
