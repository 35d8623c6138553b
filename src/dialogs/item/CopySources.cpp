/*
 * Walks the item list once and appends to all three arrays together, skipping by GUID, so items
 * with equal addresses or descriptions stay apart.
 */
#include "CopySources.h"

#include "ConfigManager.h"

CopySources CollectCopySources(const ConfigManager& items, const wxString& targetGuid)
{
    CopySources sources;
    for (size_t i = 0; i < items.GetCount(); ++i)
    {
        const ConfigItem item = items.GetItemAt(i);
        if (item.guid == targetGuid)
            continue;
        sources.guids.Add(item.guid);
        sources.addresses.Add(item.address);
        sources.descriptions.Add(item.description);
    }
    return sources;
}
