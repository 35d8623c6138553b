/*
 * Keeps the monitored items in a vector and finds them by GUID through an index built on demand.
 * IndexOf returns the list's size when nothing matches, so its result is tested against that size
 * before an item is touched. Appending enters the new GUID in the index at once, while removing,
 * moving or changing a GUID only marks the index stale for the next look-up to rebuild. Code that
 * alters listed items calls BeforeChange first, while indices and contents are still the old ones.
 */
#include "ConfigManager.h"

#include <algorithm>
#include <utility>
#include <pugixml.hpp>

#include "AppConfigManager.h"
#include "CurrentTime.h"
#include "GuidGen.h"
#include "ItemField.h"
#include "ItemHost.h"

// Defined here because the header only forward-declares xml_document, and make_unique needs the
// full type.
ConfigManager::ConfigManager() : m_document(std::make_unique<pugi::xml_document>()) {}

void ConfigManager::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

wxDateTime ConfigManager::Now() const
{
    return m_clock ? m_clock() : CurrentTime();
}

void ConfigManager::SetChangeWatch(ChangeWatch watch)
{
    s_changeWatch = std::move(watch);
}

void ConfigManager::BeforeChange(size_t index) const
{
    // The watch is static and so shared by all lists; the instance test keeps a separate list's
    // changes from being taken for those of the process's list.
    if (s_changeWatch && m_SingletonInstance == this)
        s_changeWatch(*this, index);
}

void ConfigManager::UpdateIndex() const
{
    // Free while the index is valid; otherwise the whole map is rebuilt, since one removal can
    // shift every later position.
    if (m_indexValid)
        return;
    m_index.clear();
    m_index.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        m_index.emplace(m_items[i].guid, i); // the first of equal GUIDs stays
    m_indexValid = true;
}

bool ConfigManager::HasUniqueGuids() const
{
    UpdateIndex();
    // Equal GUIDs share one index entry: items with GUIDs A, B and A give 2 entries against 3
    // items, so the answer is false.
    return m_index.size() == m_items.size();
}

size_t ConfigManager::IndexOf(const wxString& guid) const
{
    UpdateIndex();
    const auto found = m_index.find(guid);
    return found != m_index.end() ? found->second : m_items.size();
}

ConfigItem ConfigManager::GetItemAt(size_t index) const
{
    if (index < m_items.size())
        return m_items[index];
    return ConfigItem();
}

ConfigItem ConfigManager::GetItem(const wxString& guid) const
{
    return GetItemAt(IndexOf(guid));
}

wxString ConfigManager::GetDescription(const wxString& guid) const
{
    const size_t i = IndexOf(guid);
    return (guid.empty() || i >= m_items.size()) ? wxString() : m_items[i].description;
}

wxString ConfigManager::GetOpenAddress(const wxString& guid) const
{
    const size_t i = IndexOf(guid);
    if (guid.empty() || i >= m_items.size())
        return wxString();
    const ConfigItem& item = m_items[i];
    return item.alt_address.empty() ? item.address : item.alt_address;
}

wxArrayString ConfigManager::GetHosts() const
{
    wxArrayString hosts(true);
    for (const ConfigItem& item : m_items)
    {
        const wxString host = ItemHost::Of(item.address);
        if (!host.empty())
            hosts.Add(host);
    }
    return hosts;
}

bool ConfigManager::HasState(const wxString& guid, uint32_t mask) const
{
    return HasStateAt(IndexOf(guid), mask);
}

bool ConfigManager::HasStateAt(size_t index, uint32_t mask) const
{
    return index < m_items.size() && HasFlags(m_items[index].state, mask);
}

void ConfigManager::SetState(const wxString& guid, uint32_t mask)
{
    const size_t i = IndexOf(guid);
    // A change is reported only when at least one bit is missing: state 1 with mask 9 becomes 9,
    // while state 9 is left alone.
    if (i < m_items.size() && !HasFlags(m_items[i].state, mask))
    {
        BeforeChange(i);
        m_items[i].state |= mask;
    }
}

void ConfigManager::ClearState(const wxString& guid, uint32_t mask)
{
    const size_t i = IndexOf(guid);
    if (i < m_items.size() && HasFlags(m_items[i].state, mask))
    {
        BeforeChange(i);
        m_items[i].state &= ~mask;
    }
}

size_t ConfigManager::GetUpdatedCount() const
{
    return std::count_if(m_items.begin(), m_items.end(),
                         [](const ConfigItem& item) { return HasFlags(item.state, ITEM_STATE_UPDATED); });
}

size_t ConfigManager::GetBrokenCount() const
{
    return std::count_if(m_items.begin(), m_items.end(),
                         [](const ConfigItem& item) { return HasFlags(item.state, ITEM_STATE_BROKEN); });
}

void ConfigManager::AddOrReplaceItem(const ConfigItem& item)
{
    if (item.guid.empty())
        return;
    const size_t i = IndexOf(item.guid);
    if (i < m_items.size())
    {
        BeforeChange(i);
        m_items[i] = item;
    }
    else
    {
        m_items.push_back(item);
        // IndexOf has just brought the index up to date, so adding one entry keeps it valid; the
        // replacing branch leaves the GUID as it was.
        m_index.emplace(item.guid, m_items.size() - 1);
    }
}

size_t ConfigManager::AppendNewItems(std::vector<ConfigItem>&& items)
{
    // Reserved first: growing step by step would copy every item held.
    m_items.reserve(m_items.size() + items.size());
    UpdateIndex();
    size_t skipped = 0;
    for (ConfigItem& item : items)
    {
        // emplace both tests and records the GUID, so a repeat within items is caught as well.
        // With 5 items held, a new X is entered at 5, the place emplace_back then gives it, and a
        // second X is skipped.
        if (item.guid.empty() || !m_index.emplace(item.guid, m_items.size()).second)
        {
            ++skipped;
            continue;
        }
        // Stored fields exchanged into a new item: moving an item would copy
        // every text.
        ConfigItem& added = m_items.emplace_back();
        for (const ItemField& field : ItemField::All())
            field.Swap(added, item);
    }
    items.clear();
    return skipped;
}

void ConfigManager::UpdateItem(const wxString& guid, const ConfigItem& item, int mode)
{
    const size_t i = IndexOf(guid);
    if (i >= m_items.size())
        return;
    BeforeChange(i);
    ConfigItem& stored = m_items[i];
    if (mode == 1)
    {
        // A ping result never undoes what a content check stored meanwhile:
        // it brings its own time (the check time only for an item that is
        // only pinged), and an update time only when this very ping
        // recorded one.
        stored.last_ping = item.last_ping;
        if (IsPingOnly(item.update_check))
            stored.last_check = item.last_check;
        if (item.last_ping.IsValid() && item.last_update == DateTimeToString(item.last_ping, ' '))
            stored.last_update = item.last_update;
        stored.ping_result = item.ping_result;
        stored.ping_resp = item.ping_resp;
        stored.ping_ip = item.ping_ip;
        return;
    }
    if (mode == 2)
    {
        // The assignment below takes the whole record, so these three are set aside to keep a ping
        // result stored since the copy was made.
        const int32_t pingResult = stored.ping_result;
        const uint32_t pingResp = stored.ping_resp;
        const wxString pingIp = stored.ping_ip;
        const wxString guidBefore = stored.guid;
        stored = item;
        if (stored.guid.empty())
            stored.guid = guidBefore;
        if (stored.guid != guidBefore)
            IndexChanged();
        stored.ping_result = pingResult;
        stored.ping_resp = pingResp;
        stored.ping_ip = pingIp;
        return;
    }
    const wxString guidBefore = stored.guid;
    stored = item;
    if (stored.guid.empty())
        stored.guid = guidBefore; // the list never holds an item without GUID
    if (stored.guid != guidBefore)
        IndexChanged();
}

void ConfigManager::RemoveItem(const wxString& guid)
{
    const size_t i = IndexOf(guid);
    if (i < m_items.size())
    {
        BeforeChange(i);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        IndexChanged();
    }
}

size_t ConfigManager::RemoveItems(const std::vector<wxString>& guids)
{
    // One erase per item would move the items behind it and build the index
    // again for the next look-up: a long list took seconds.
    std::vector<bool> gone(m_items.size(), false);
    size_t count = 0;
    for (const wxString& guid : guids)
    {
        const size_t i = IndexOf(guid);
        // Nothing is erased in this loop, so indices stay true throughout; gone also keeps a GUID
        // given twice from being counted or reported twice.
        if (i < m_items.size() && !gone[i])
        {
            BeforeChange(i);
            gone[i] = true;
            ++count;
        }
    }
    if (count == 0)
        return 0;
    size_t kept = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!gone[i])
        {
            // Survivors slide down over the gaps: with B removed from A, B, C, D, C goes to 1 and
            // D to 2, and resize drops the last slot. The test avoids moving an item onto itself,
            // which could lose its contents.
            if (kept != i)
                m_items[kept] = std::move(m_items[i]);
            ++kept;
        }
    m_items.resize(kept);
    IndexChanged();
    return count;
}

void ConfigManager::SwapItems(const wxString& guid, const wxString& otherGuid)
{
    const size_t i = IndexOf(guid);
    const size_t j = IndexOf(otherGuid);
    if (i < m_items.size() && j < m_items.size() && i != j)
    {
        BeforeChange(i);
        BeforeChange(j);
        std::swap(m_items[i], m_items[j]);
        IndexChanged();
    }
}

void ConfigManager::MoveItem(const wxString& guid, const wxString& targetGuid)
{
    const size_t i = IndexOf(guid);
    const size_t t = IndexOf(targetGuid);
    if (i >= m_items.size() || t >= m_items.size() || i == t)
        return;
    BeforeChange(i);
    ConfigItem moved = std::move(m_items[i]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    // t was taken before the erase and is not adjusted: in A, B, C, D, moving A to C gives B, C,
    // A, D, and moving D to B gives A, D, B, C. The largest t equals the shortened list's size,
    // still a valid place to insert.
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(t), std::move(moved));
    IndexChanged();
}

bool ConfigManager::Reorder(const std::vector<size_t>& order)
{
    if (order.size() != m_items.size())
        return false;
    std::vector<bool> seen(order.size(), false);
    // The whole order is checked before any item moves, so a refusal leaves the list intact. With
    // equal lengths, no repeat and no index out of range, every index occurs once.
    for (const size_t from : order)
    {
        if (from >= order.size() || seen[from])
            return false;
        seen[from] = true;
    }
    BeforeChange(m_items.size());
    std::vector<ConfigItem> reordered;
    reordered.reserve(m_items.size());
    // Order {2, 0, 1} turns A, B, C into C, A, B.
    for (const size_t from : order)
        reordered.push_back(std::move(m_items[from]));
    m_items.swap(reordered);
    IndexChanged();
    return true;
}

wxString ConfigManager::DuplicateItem(const wxString& guid, const wxString& suffix)
{
    const size_t i = IndexOf(guid);
    if (i >= m_items.size())
        return wxString();
    // The full record is copied, results and state included, not just the settings.
    ConfigItem copy = m_items[i];
    copy.guid = GuidGen::Instance()->GetGUID();
    copy.description += suffix;
    m_items.push_back(copy);
    m_index.emplace(copy.guid, m_items.size() - 1);
    return copy.guid;
}

bool ConfigManager::CopySettings(const wxString& fromGuid, const wxString& toGuid)
{
    const size_t from = IndexOf(fromGuid);
    const size_t to = IndexOf(toGuid);
    if (from >= m_items.size() || to >= m_items.size())
        return false;
    // Copying an item onto itself succeeds without reporting a change.
    if (from == to)
        return true;
    BeforeChange(to);
    ItemField::CopySettings(m_items[from], m_items[to]);
    return true;
}
