// Which items check all and the queue commands on all items take: a table
// of item settings, and the chain's steps over a list with gaps.
#include <gtest/gtest.h>

#include <vector>

#include "ConfigManager.h"
#include "ItemJobRules.h"
#include "TestEnvironment.h"

namespace
{
// Only the settings that the rules decide on are parameters; the address is the same for every
// item.
ConfigItem MakeItem(const wxString& guid, int updateCheck, bool ping, unsigned state)
{
    ConfigItem item;
    item.guid = guid;
    item.address = "http://127.0.0.1:9/";
    item.update_check = updateCheck;
    item.ping = ping;
    item.state = state;
    return item;
}
} // namespace

TEST(ItemJobRulesTest, ItemsAreTakenForTheJobsTheirSettingsAskFor)
{
    // The second argument of TakenByAll is the job: 1 for the check, 2 for the ping. The
    // no-content bit outranks the other check bits, so with the header date left beside it the
    // item is still only pinged. Disabled outranks both jobs, while updated and broken change
    // nothing.
    const struct
    {
        const char* quirk;
        int updateCheck;
        bool ping;
        unsigned state;
        bool check, pingJob; // taken by check all (and its queue), by ping all
    } cases[] = {
        {"content check", CHECK_TYPE_CONTENT, false, 0, true, false},
        {"header date alone", CHECK_TYPE_HEADER_DATE, false, 0, true, false},
        {"content check and ping", CHECK_TYPE_CONTENT, true, 0, true, true},
        {"ping only", CHECK_TYPE_NO_CONTENT, true, 0, false, true},
        {"content off with other bits left", CHECK_TYPE_NO_CONTENT | CHECK_TYPE_HEADER_DATE, true, 0, false,
         true},
        {"content off, ping off", CHECK_TYPE_NO_CONTENT, false, 0, false, false},
        {"disabled", CHECK_TYPE_CONTENT, true, ITEM_STATE_DISABLED, false, false},
        {"updated and broken", CHECK_TYPE_CONTENT, true, ITEM_STATE_UPDATED | ITEM_STATE_BROKEN, true, true},
    };
    for (const auto& c : cases)
    {
        const ConfigItem item = MakeItem("g", c.updateCheck, c.ping, c.state);
        EXPECT_EQ(c.check, ItemJobRules::TakenByAll(item, 1)) << c.quirk;
        EXPECT_EQ(c.pingJob, ItemJobRules::TakenByAll(item, 2)) << c.quirk;
        // Job 0 takes no item, not even one with both check and ping on.
        EXPECT_FALSE(ItemJobRules::TakenByAll(item, 0)) << c.quirk;
    }
}

TEST(ItemJobRulesTest, CheckAllStepsPastWhatItCannotCheck)
{
    ConfigManager items;
    // The index returned equals the item count when nothing is left, here 0.
    EXPECT_EQ(0u, ItemJobRules::NextCheckAllIndex(items, 0)) << "an empty list";
    // 0 checked, 1 disabled, 2 ping only, 3 checked, 4 disabled.
    items.AddOrReplaceItem(MakeItem("a", CHECK_TYPE_CONTENT, false, 0));
    items.AddOrReplaceItem(MakeItem("b", CHECK_TYPE_CONTENT, false, ITEM_STATE_DISABLED));
    items.AddOrReplaceItem(MakeItem("c", CHECK_TYPE_NO_CONTENT, true, 0));
    items.AddOrReplaceItem(MakeItem("d", CHECK_TYPE_HEADER_SIZE, true, 0));
    items.AddOrReplaceItem(MakeItem("e", CHECK_TYPE_CONTENT, true, ITEM_STATE_DISABLED));
    // The search includes its start: from 3 gives 3, so a caller must pass the index after the
    // item just done or it gets the same one again. From 1 it steps over b and c to 3. From 4, 5
    // and 6 it gives 5, the count, even when the start lies past the end.
    const size_t next[] = {0, 3, 3, 3, 5, 5, 5};
    for (size_t from = 0; from < std::size(next); ++from)
        EXPECT_EQ(next[from], ItemJobRules::NextCheckAllIndex(items, from)) << "from " << from;
    // Item d is in both lists as it asks for both jobs; e asks for them too but is disabled.
    EXPECT_EQ((std::vector<size_t>{0, 3}), ItemJobRules::QueueAllIndexes(items, 1));
    EXPECT_EQ((std::vector<size_t>{2, 3}), ItemJobRules::QueueAllIndexes(items, 2));
}
