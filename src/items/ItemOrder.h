// The rules that change the order of the item list: the three sorts of the
// Sort submenu, moving an item one place up or down, and dropping a dragged
// item onto another. The list's order is the order of the item list file and
// of the check-all walk, so every rule here keeps the previous relative order
// of items that compare equal.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

class ConfigManager;
struct ConfigItem;

class ItemOrder
{
public:
    enum SortKind
    {
        SORT_BY_STATE,
        SORT_ALPHABETICALLY,
        SORT_BY_DOMAIN
    };
    enum Direction
    {
        MOVE_UP = 0,
        MOVE_DOWN = 1
    };

    // The group of an item in the sort by state: 0 updated (whatever else
    // it is), 1 broken, 2 enabled and neutral, 3 disabled and neutral. The
    // being-checked bit plays no part.
    static int StateRank(uint32_t state);
    // The key of the sort by domain: the address's server followed directly
    // by its path, unescaped; scheme, user, port, query and fragment are
    // left out. An address read without a server sorts by its path alone.
    static wxString DomainKey(const wxString& address);
    // Whether a sorts before b (descriptions and domain keys ignore case).
    static bool Before(const ConfigItem& a, const ConfigItem& b, SortKind kind);

    // The sorted order of the list: position k takes the item at order[k].
    static std::vector<size_t> Sorted(const ConfigManager& items, SortKind kind);
    // Sorts the list; whether any item changed its place.
    static bool Sort(ConfigManager& items, SortKind kind);

    // The row a move of the given row goes to, when there is one: up from
    // any row but the first, down from any row but the last, with at least
    // two rows; any other direction moves nothing.
    static bool MoveTarget(unsigned long row, int direction, size_t count, unsigned long& target);
};
