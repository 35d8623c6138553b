/*
 * Works out an order as a list of old positions before the item list is touched. Sorted builds it
 * with a stable sort over indices, and Sort hands it over in one Reorder call. MoveTarget only
 * calculates with row numbers and moves nothing itself.
 */
#include "ItemOrder.h"

#include <algorithm>
#include <numeric>

#include <wx/uri.h>

#include "ConfigManager.h"
#include "UnicodeCase.h"

int ItemOrder::StateRank(uint32_t state)
{
    if (state & ITEM_STATE_UPDATED)
        return 0;
    if (state & ITEM_STATE_BROKEN)
        return 1;
    return (state & ITEM_STATE_DISABLED) ? 3 : 2;
}

wxString ItemOrder::DomainKey(const wxString& address)
{
    wxURI uri;
    if (!uri.Create(address))
        return address;
    // The parser escapes letters beyond ASCII ("été" as "%c3%a9t%c3%a9"),
    // whose case would then never fold: the key holds them as typed.
    const wxString key = uri.GetServer() + uri.GetPath();
    // Escapes that are not UTF-8 unescape to an empty string; the escaped key then stands in, or
    // such addresses would all compare equal.
    const wxString readable = wxURI::Unescape(key);
    return readable.empty() ? key : readable;
}

bool ItemOrder::Before(const ConfigItem& a, const ConfigItem& b, SortKind kind)
{
    switch (kind)
    {
    case SORT_BY_STATE:
        return StateRank(a.state) < StateRank(b.state);
    case SORT_ALPHABETICALLY:
        return UnicodeCmpNoCase(a.description, b.description) < 0;
    case SORT_BY_DOMAIN:
        return UnicodeCmpNoCase(DomainKey(a.address), DomainKey(b.address)) < 0;
    }
    return false;
}

std::vector<size_t> ItemOrder::Sorted(const ConfigManager& items, SortKind kind)
{
    const size_t count = items.GetCount();
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    if (kind == SORT_BY_DOMAIN)
    {
        // Parsing an address per comparison would dominate; one key each.
        std::vector<wxString> keys(count);
        // Keys stay at the items' old positions while only the indices move: keys b, a, a give the
        // order 1, 2, 0.
        for (size_t i = 0; i < count; ++i)
            keys[i] = DomainKey(items.ItemAt(i)->address);
        std::stable_sort(order.begin(), order.end(),
                         [&keys](size_t a, size_t b) { return UnicodeCmpNoCase(keys[a], keys[b]) < 0; });
        return order;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&items, kind](size_t a, size_t b)
                     { return Before(*items.ItemAt(a), *items.ItemAt(b), kind); });
    return order;
}

bool ItemOrder::Sort(ConfigManager& items, SortKind kind)
{
    const std::vector<size_t> order = Sorted(items, kind);
    // One index out of place is enough to apply the whole order; a sorted or empty list is left
    // alone and gives false.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != i)
            return items.Reorder(order);
    return false;
}

bool ItemOrder::MoveTarget(unsigned long row, int direction, size_t count, unsigned long& target)
{
    // With row below count, row + 1 cannot wrap around. On false, target keeps its old value.
    if (count < 2 || row >= count)
        return false;
    if (direction == MOVE_UP && row > 0)
    {
        target = row - 1;
        return true;
    }
    if (direction == MOVE_DOWN && row + 1 < count)
    {
        target = row + 1;
        return true;
    }
    return false;
}
