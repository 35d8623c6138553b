/*
 * Walks the list from index 0 and returns at the first item with the text in a switched-on field;
 * with all four switches off nothing matches, not even an empty text.
 */
#include "ItemSearch.h"

#include "ConfigManager.h"

long ItemSearch::FindFirst(const ConfigManager& items) const
{
    const auto has = [this](bool on, const wxString& field)
    { return on && field.find(text) != wxString::npos; };
    for (size_t i = 0; i < items.GetCount(); ++i)
    {
        const ConfigItem* item = items.ItemAt(i);
        if (has(in_address, item->address) || has(in_description, item->description) ||
            has(in_alt_address, item->alt_address) || has(in_guid, item->guid))
            return static_cast<long>(i);
    }
    return -1;
}
