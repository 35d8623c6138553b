// The item window's check type and the ping-only bit: switching the content
// check on clears the bit, and an item with the bit shows as ping-only
// whatever other bits it carries.
#include <gtest/gtest.h>

#include "ConfigItem.h"
#include "ItemDlgChoices.h"

TEST(PingOnlyChoiceTest, TheContentCheckEntriesNeverStoreThePingOnlyBit)
{
    for (int checkEntry = 0; checkEntry <= 4; ++checkEntry)
        for (int headerEntry = 0; headerEntry <= 2; ++headerEntry)
        {
            const int stored = ItemDlgChoices::StoredUpdateCheck(checkEntry, headerEntry);
            EXPECT_EQ(checkEntry == 4, IsPingOnly(stored)) << checkEntry << "/" << headerEntry;
            EXPECT_EQ(checkEntry, ItemDlgChoices::CheckEntryOf(stored, -1))
                << checkEntry << "/" << headerEntry;
        }
}

TEST(PingOnlyChoiceTest, AStrayBitBesideThePingOnlyBitStillShowsPingOnly)
{
    EXPECT_EQ(4, ItemDlgChoices::CheckEntryOf(CHECK_TYPE_NO_CONTENT | CHECK_TYPE_HEADER_DATE, 0));
    EXPECT_EQ(4, ItemDlgChoices::CheckEntryOf(CHECK_TYPE_NO_CONTENT | CHECK_TYPE_CONTENT, 0));
}
