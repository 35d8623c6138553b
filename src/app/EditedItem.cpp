#include "EditedItem.h"

#include "ItemField.h"

namespace
{
constexpr uint32_t kResultBits = ITEM_STATE_BROKEN | ITEM_STATE_UPDATED;

// Every field a finished content check writes into the listed item.
template <class F> void ForEachContentResult(F&& visit)
{
    using C = ConfigItem;
    visit(&C::last_check);
    visit(&C::last_update);
    visit(&C::result);
    visit(&C::retry_count);
    visit(&C::header_date);
    visit(&C::prev_header_date);
    visit(&C::header_size);
    visit(&C::prev_header_size);
    visit(&C::content);
    visit(&C::prev_content);
    visit(&C::checksum);
    visit(&C::prev_checksum);
    visit(&C::last_size);
    visit(&C::prev_size);
    visit(&C::content_contains_found);
}

// Every field a finished ping writes into the listed item.
template <class F> void ForEachPingResult(F&& visit)
{
    using C = ConfigItem;
    visit(&C::last_ping);
    visit(&C::ping_result);
    visit(&C::ping_resp);
    visit(&C::ping_ip);
}
} // namespace

bool EditedItem::CheckFinishedBetween(const ConfigItem& before, const ConfigItem& after)
{
    bool changed = (before.state & kResultBits) != (after.state & kResultBits);
    const auto differs = [&](auto member) { changed = changed || !(before.*member == after.*member); };
    ForEachContentResult(differs);
    ForEachPingResult(differs);
    return changed;
}

ConfigItem EditedItem::Merge(const ConfigItem& before, const ConfigItem& listed, const ConfigItem& edited)
{
    ConfigItem stored = edited;
    const uint32_t disabled = edited.state & ITEM_STATE_DISABLED;
    if (stored.guid != before.guid || listed.guid != before.guid)
    {
        stored.state = disabled;
        return stored;
    }
    uint32_t results = edited.state & kResultBits;
    if (CheckFinishedBetween(before, listed))
    {
        const auto take = [&](auto member) { stored.*member = listed.*member; };
        ForEachPingResult(take);
        if (ItemField::SameCheckSettings(before, edited))
        {
            ForEachContentResult(take);
            results = listed.state & kResultBits;
        }
        else
        {
            // The check judged the item by the settings the edit replaced:
            // only its time stays, and the next check starts afresh.
            stored.last_check = listed.last_check;
        }
    }
    stored.state = disabled | results | (listed.state & ITEM_STATE_CHECKING);
    return stored;
}
