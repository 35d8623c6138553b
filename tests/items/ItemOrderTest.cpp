// The orders the Sort submenu gives the item list, the one-step reorder they
// use, and the neighbour of a move up or down.
#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "ItemOrder.h"
#include "SystemLocale.h"
#include "TestEnvironment.h"

namespace
{
struct Row
{
    const char* description;
    const char* address;
    uint32_t state;
};

// The list in its given order; each item's GUID is its description.
void Fill(ConfigManager& list, std::initializer_list<Row> rows)
{
    for (const Row& row : rows)
    {
        ConfigItem item;
        item.guid = wxString::FromUTF8(row.description);
        item.description = item.guid;
        item.address = wxString::FromUTF8(row.address);
        item.state = row.state;
        list.AddOrReplaceItem(item);
    }
}

std::string ListOrder(const ConfigManager& list)
{
    std::string order;
    for (size_t i = 0; i < list.GetCount(); ++i)
        order += (i ? " " : "") + std::string(list.GetItemAt(i).guid.utf8_str());
    return order;
}

constexpr uint32_t kDisabled = ITEM_STATE_DISABLED, kChecking = ITEM_STATE_CHECKING,
                   kBroken = ITEM_STATE_BROKEN, kUpdated = ITEM_STATE_UPDATED;
} // namespace

class ItemOrderTest : public ZvnTest
{
};

TEST_F(ItemOrderTest, SortByStateGroupsUpdatedBrokenNeutralDisabledAndKeepsEachGroupsOrder)
{
    const struct
    {
        std::initializer_list<Row> rows;
        const char* sorted;
    } cases[] = {
        // The example of the sort's description.
        {{{"alpha", "", 0},
          {"bravo", "", kUpdated},
          {"charlie", "", kBroken},
          {"delta", "", kDisabled},
          {"echo", "", kUpdated | kDisabled},
          {"foxtrot", "", 0}},
         "bravo echo charlie alpha foxtrot delta"},
        // Broken and updated counts as updated; disabled and broken as broken.
        {{{"a", "", kDisabled | kBroken}, {"b", "", kBroken | kUpdated}, {"c", "", kBroken}}, "b a c"},
        // Being checked changes nothing.
        {{{"a", "", kChecking | kDisabled}, {"b", "", kChecking}, {"c", "", 0}}, "b c a"},
    };
    for (const auto& c : cases)
    {
        ConfigManager list;
        Fill(list, c.rows);
        ItemOrder::Sort(list, ItemOrder::SORT_BY_STATE);
        EXPECT_EQ(c.sorted, ListOrder(list));
    }
}

TEST_F(ItemOrderTest, SortAlphabeticallyIgnoresCaseAndKeepsEqualDescriptionsInOrder)
{
    ConfigManager list;
    Fill(list, {{"beta", "", 0}, {"Alpha", "", 0}, {"alpha", "", 0}, {"ALPHA", "", 0}, {"Äpfel", "", 0}});
    EXPECT_TRUE(ItemOrder::Sort(list, ItemOrder::SORT_ALPHABETICALLY));
    EXPECT_EQ("Alpha alpha ALPHA beta Äpfel", ListOrder(list));
    EXPECT_FALSE(ItemOrder::Sort(list, ItemOrder::SORT_ALPHABETICALLY)) << "already in order";
}

// A person's descriptions and addresses sort without case by Unicode's
// rules whatever the desktop's locale: the program keeps the C locale, whose
// case tables know only ASCII.
TEST_F(ItemOrderTest, SortsWithoutTheCaseOfLettersBeyondAsciiUnderAnyLocale)
{
    for (const char* locale : {"tr_TR.UTF-8", "C"})
    {
        const ScopedDesktopLocale desktopLocale(locale);
        ASSERT_TRUE(desktopLocale.Set()) << desktopLocale.Error();
        ConfigManager list;
        Fill(list, {{"ÉMILE", "http://ÉTÉ.example/2", 0},
                    {"Zoë", "http://zoë.example/", 0},
                    {"émile", "http://été.example/1", 0},
                    {"İzmir", "http://İzmir.example/", 0},
                    {"ébène", "http://ÉTÉ.example/3", 0},
                    {"izmir", "http://izmir.example/", 0}});
        ItemOrder::Sort(list, ItemOrder::SORT_ALPHABETICALLY);
        EXPECT_EQ("İzmir izmir Zoë ébène ÉMILE émile", ListOrder(list)) << locale;
        ItemOrder::Sort(list, ItemOrder::SORT_BY_DOMAIN);
        EXPECT_EQ("İzmir izmir Zoë émile ÉMILE ébène", ListOrder(list)) << locale;
    }
}

TEST_F(ItemOrderTest, DomainKeyIsServerAndPath)
{
    const struct
    {
        const char* address;
        const char* key;
    } cases[] = {
        {"https://a.example/x", "a.example/x"},
        {"http://user:pw@host.example:8080/p/q?query=1#fragment", "host.example/p/q"},
        {"ftp://www.sub.example.org", "www.sub.example.org"},
        {"HTTP://Upper.Example/Path", "Upper.Example/Path"},
        // Without a scheme the parser finds no server: the path alone.
        {"example.com/page", "example.com/page"},
        // Letters beyond ASCII as typed, not escaped, so that their case folds.
        {"http://\xC3\x89T\xC3\x89.example/caf\xC3\xA9?q=%C3%A9", "\xC3\x89T\xC3\x89.example/caf\xC3\xA9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.key), ItemOrder::DomainKey(wxString::FromUTF8(c.address)))
            << c.address;
}

TEST_F(ItemOrderTest, SortByDomainIgnoresSchemeAndSortsByTheWholeHostThenPath)
{
    ConfigManager list;
    Fill(list, {{"plain-b", "http://b.example/", 0},
                {"www-a", "http://www.a.example/", 0},
                {"secure-a", "https://a.example/", 0},
                {"mail-z", "https://mail.z.example/", 0},
                {"a-path2", "http://A.example/2", 0},
                {"a-path1", "http://a.example/1", 0},
                {"no-scheme", "b.example/zzz", 0}});
    ItemOrder::Sort(list, ItemOrder::SORT_BY_DOMAIN);
    // A leading sub-domain sorts by itself ("mail", "www"), not by what follows.
    EXPECT_EQ("secure-a a-path1 a-path2 plain-b no-scheme mail-z www-a", ListOrder(list));
}

TEST_F(ItemOrderTest, ReorderTakesOnlyAWholePermutation)
{
    ConfigManager list;
    Fill(list, {{"A", "", 0}, {"B", "", 0}, {"C", "", 0}});
    const std::vector<size_t> refused[] = {{}, {0, 1}, {0, 1, 2, 3}, {0, 0, 1}, {0, 1, 3}};
    for (const auto& order : refused)
    {
        EXPECT_FALSE(list.Reorder(order)) << order.size();
        EXPECT_EQ("A B C", ListOrder(list));
    }
    ASSERT_TRUE(list.Reorder({2, 0, 1}));
    EXPECT_EQ("C A B", ListOrder(list));
    // Look-ups by GUID follow the new order.
    EXPECT_EQ(0u, list.IndexOf("C"));
    EXPECT_EQ(2u, list.IndexOf("B"));
    EXPECT_TRUE(ConfigManager().Reorder({})) << "an empty list takes the empty order";
}

TEST_F(ItemOrderTest, MoveTargetIsTheNeighbourWithinTheList)
{
    const struct
    {
        unsigned long row;
        int direction;
        size_t count;
        long target; // -1: no move
    } cases[] = {
        {1, ItemOrder::MOVE_UP, 3, 0},
        {2, ItemOrder::MOVE_UP, 3, 1},
        {0, ItemOrder::MOVE_DOWN, 3, 1},
        {1, ItemOrder::MOVE_DOWN, 3, 2},
        {0, ItemOrder::MOVE_UP, 3, -1},
        {2, ItemOrder::MOVE_DOWN, 3, -1},
        {0, ItemOrder::MOVE_UP, 1, -1},
        {0, ItemOrder::MOVE_DOWN, 1, -1},
        {1, 2, 3, -1},
        {1, -1, 3, -1},
        {5, ItemOrder::MOVE_UP, 3, -1},
        {0, ItemOrder::MOVE_DOWN, 0, -1},
    };
    for (const auto& c : cases)
    {
        unsigned long target = 99;
        const bool moves = ItemOrder::MoveTarget(c.row, c.direction, c.count, target);
        EXPECT_EQ(c.target >= 0, moves) << c.row << " " << c.direction << " " << c.count;
        if (moves)
        {
            EXPECT_EQ(static_cast<unsigned long>(c.target), target) << c.row << " " << c.direction;
        }
    }
}
