// The item list's operations: lookups, state bits, the three update modes,
// moving, swapping, duplicating, copying settings and host names.
#include <gtest/gtest.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "GuidGen.h"
#include "ItemFixtures.h"

namespace
{
// Uses the GUID as the description too, so a test can tell items apart by either field. The other
// fields keep the record's defaults, which the tests rely on when they check for untouched values.
ConfigItem Named(const wxString& guid, const wxString& address = "http://example.org/")
{
    ConfigItem item;
    item.guid = guid;
    item.description = guid;
    item.address = address;
    return item;
}

// Joins the GUIDs without a separator, so a whole order is compared as one string such as "XYWZ".
// This is unambiguous only while the GUIDs are single letters.
std::string Order(const ConfigManager& list)
{
    std::string order;
    for (size_t i = 0; i < list.GetCount(); ++i)
        order += std::string(list.GetItemAt(i).guid.utf8_str());
    return order;
}

// Gives the tests on order a known start: W, X, Y and Z at the indices 0 to 3.
void FillWXYZ(ConfigManager& list)
{
    for (const char* g : {"W", "X", "Y", "Z"})
        list.AddOrReplaceItem(Named(g));
}
} // namespace

// Adds nothing to ZvnTest. Each test builds its own local list, so no items pass from one test to
// the next.
class ConfigManagerTest : public ZvnTest
{
};

TEST_F(ConfigManagerTest, LookupsOfAbsentAndPresentItems)
{
    ConfigManager list;
    list.AddOrReplaceItem(Named("A"));
    ConfigItem empty = Named("");
    list.AddOrReplaceItem(empty);
    EXPECT_EQ(1u, list.GetCount()) << "an item without GUID is refused";

    EXPECT_EQ(1u, list.IndexOf(""));
    // A GUID that is not found yields the item count, one past the last index. A caller has to
    // compare the result with GetCount() before using it as an index.
    EXPECT_EQ(1u, list.IndexOf("missing"));
    // An absent item comes back as a default record rather than as an error, so the empty GUID is
    // what tells the caller that nothing was found.
    const ConfigItem absent = list.GetItem("missing");
    EXPECT_TRUE(absent.guid.empty());
    EXPECT_EQ(14, absent.result);
    EXPECT_EQ(-1, absent.ping_result);
    EXPECT_EQ(1, absent.days);
    // An index past the end is answered in the same way as an unknown GUID.
    EXPECT_TRUE(list.GetItemAt(5).guid.empty());
    EXPECT_EQ("", list.GetDescription(""));
    EXPECT_EQ("", list.GetOpenAddress("missing"));

    EXPECT_EQ("http://example.org/", list.GetOpenAddress("A"));
    ConfigItem replaced = Named("A", "http://new.example/");
    // Once an alternative address is set, GetOpenAddress prefers it to the address proper, which
    // is also replaced here.
    replaced.alt_address = "http://alt.example/";
    replaced.description = "News";
    list.AddOrReplaceItem(replaced);
    EXPECT_EQ(1u, list.GetCount()) << "same GUID: replaced in place";
    EXPECT_EQ("http://alt.example/", list.GetOpenAddress("A"));
    EXPECT_EQ("News", list.GetDescription("A"));
}

TEST_F(ConfigManagerTest, StateBits)
{
    ConfigManager list;
    ConfigItem item = Named("A");
    item.state = 12;
    list.AddOrReplaceItem(item);
    list.AddOrReplaceItem(Named("B"));

    // 12 is 8+4, so bit 8 is already set and the state must stay 12; an addition instead of a
    // bitwise OR would give 20.
    list.SetState("A", 8);
    EXPECT_EQ(12u, list.GetItem("A").state);
    list.ClearState("A", 4);
    EXPECT_EQ(8u, list.GetItem("A").state);
    list.ClearState("A", 4);
    EXPECT_EQ(8u, list.GetItem("A").state) << "clearing a bit that is not set changes nothing";
    list.SetState("B", 4);
    // Setting a bit on an absent GUID must neither fail nor create an item.
    list.SetState("missing", 4);
    EXPECT_TRUE(list.HasState("A", 8));
    // A holds only 8 by now, and a mask of 12 needs both of its bits.
    EXPECT_FALSE(list.HasState("A", 12));
    // An absent item has no state at all, so even the mask 0 gives false, although HasFlags(0, 0)
    // is true. The index 2, past the last item, is treated alike below.
    EXPECT_FALSE(list.HasState("missing", 0));
    EXPECT_TRUE(list.HasStateAt(1, 4));
    EXPECT_FALSE(list.HasStateAt(2, 0));
    // A ends with bit 8 alone and B with bit 4 alone, so each of the two counts finds exactly one
    // item.
    EXPECT_EQ(1u, list.GetUpdatedCount());
    EXPECT_EQ(1u, list.GetBrokenCount());
}

TEST_F(ConfigManagerTest, UpdateModes)
{
    ConfigManager list;
    ConfigItem stored = RichItem(1);
    list.AddOrReplaceItem(stored);

    // Mode 1, a ping result: only the ping's time (and the check time of an
    // item that is only pinged), the ping fields and an update time that
    // this very ping recorded.
    ConfigItem ping = RichItem(1);
    // The expectations on last_check hold only for an item that is just pinged. If the fixture
    // changed its check type, this stops the test before it misleads.
    ASSERT_TRUE(IsPingOnly(ping.update_check));
    ping.description = "changed";
    ping.last_check = wxDateTime(1, wxDateTime::Jan, 2030, 8, 0, 0);
    ping.last_ping = ping.last_check;
    // One second before this ping's own 08:00:00, so mode 1 must leave the stored update time
    // alone.
    ping.last_update = "2030-01-01 07:59:59"; // another check's time
    ping.ping_result = 0;
    ping.ping_resp = 5;
    ping.ping_ip = "127.0.0.1";
    // Mode 1 must ignore the new GUID; the lookup by the old one after the update would otherwise
    // find nothing.
    ping.guid = "RENAMED";
    list.UpdateItem(stored.guid, ping, 1);
    ConfigItem after = list.GetItem(stored.guid);
    EXPECT_EQ(stored.description, after.description);
    EXPECT_EQ(stored.last_update, after.last_update);
    EXPECT_EQ(ping.last_check, after.last_check);
    EXPECT_EQ(0, after.ping_result);
    EXPECT_EQ(5u, after.ping_resp);
    EXPECT_EQ("127.0.0.1", after.ping_ip);
    EXPECT_EQ(ping.last_ping, after.last_ping);
    // Now the update time is the text of the ping's own check time, which is how mode 1 recognises
    // an update that this ping recorded, and it is taken over.
    ping.last_update = DateTimeToString(ping.last_check, ' ');
    list.UpdateItem(stored.guid, ping, 1);
    EXPECT_EQ(ping.last_update, list.GetItem(stored.guid).last_update);
    // The ping of an item whose content is checked leaves the check time.
    ConfigItem pinged = ping;
    // The check type is changed only in the record passed in; the stored item is still ping only.
    // So it is the incoming type that decides whether the check time moves.
    pinged.update_check = CHECK_TYPE_CONTENT;
    pinged.last_ping = wxDateTime(2, wxDateTime::Jan, 2030, 8, 0, 0);
    pinged.last_check = pinged.last_ping;
    list.UpdateItem(stored.guid, pinged, 1);
    EXPECT_EQ(ping.last_check, list.GetItem(stored.guid).last_check);
    EXPECT_EQ(pinged.last_ping, list.GetItem(stored.guid).last_ping);

    // Mode 2, a content result: everything but the ping fields, the GUID too.
    ConfigItem content = RichItem(2);
    // Differs from the stored 0, so reading 0 after the update proves that mode 2 kept the stored
    // ping fields.
    content.ping_result = -1;
    list.UpdateItem(stored.guid, content, 2);
    after = list.GetItem(content.guid);
    EXPECT_EQ(0u, list.IndexOf(content.guid)) << "renamed in place";
    EXPECT_EQ(0, after.ping_result);
    EXPECT_EQ("127.0.0.1", after.ping_ip);
    EXPECT_EQ(content.description, after.description);

    // Any other mode: the whole record.
    ConfigItem edit = RichItem(3);
    list.UpdateItem(content.guid, edit, 0);
    EXPECT_EQ("", Joined(Differences(edit, list.GetItem(edit.guid))));
    // An update never adds: with an unknown GUID the record is dropped and the count stays 1.
    list.UpdateItem("missing", RichItem(4), 0);
    EXPECT_EQ(1u, list.GetCount());
}

TEST_F(ConfigManagerTest, MoveSwapRemove)
{
    struct Case
    {
        const char* moved;
        const char* target;
        const char* expected;
    };
    // In both directions the moved item ends at the index its target had. W moved onto Y lands at
    // index 2, where Y stood, and Z moved onto X lands at index 1.
    const Case moves[] = {
        {"W", "Y", "XYWZ"},                           // downwards: lands after the target
        {"Z", "X", "WZXY"},                           // upwards: lands before it
        {"Z", "Y", "WXZY"},       {"X", "X", "WXYZ"}, // onto itself
        {"X", "missing", "WXYZ"},
    };
    for (const Case& c : moves)
    {
        // A fresh list for each case, so that one move does not change the start of the next.
        ConfigManager list;
        FillWXYZ(list);
        list.MoveItem(c.moved, c.target);
        EXPECT_EQ(c.expected, Order(list)) << c.moved << " onto " << c.target;
    }

    ConfigManager list;
    FillWXYZ(list);
    list.SwapItems("W", "Z");
    EXPECT_EQ("ZXYW", Order(list));
    // An unknown partner or the item itself as partner leaves the order as the first swap made it.
    list.SwapItems("W", "missing");
    list.SwapItems("X", "X");
    EXPECT_EQ("ZXYW", Order(list));
    list.RemoveItem("X");
    list.RemoveItem("missing");
    EXPECT_EQ("ZYW", Order(list));

    // Several at once: the others keep their order; GUIDs not listed, or
    // given twice, count once or not at all.
    const struct
    {
        std::vector<wxString> removed;
        // Counts the items really removed, not the GUIDs passed in: Y given twice counts 1.
        size_t count;
        const char* expected;
    } removals[] = {
        {{"X", "Z"}, 2, "WY"},         {{"Z", "W", "missing"}, 2, "XY"}, {{"Y", "Y"}, 1, "WXZ"},
        {{"W", "X", "Y", "Z"}, 4, ""}, {{"missing"}, 0, "WXYZ"},         {{}, 0, "WXYZ"},
    };
    for (const auto& r : removals)
    {
        ConfigManager several;
        FillWXYZ(several);
        EXPECT_EQ(r.count, several.RemoveItems(r.removed)) << r.expected;
        EXPECT_EQ(r.expected, Order(several));
    }
}

// Look-ups by GUID go through an index: after every kind of change each GUID
// must still lead to the item a scan of the list finds.
TEST_F(ConfigManagerTest, LookupsFollowEveryChange)
{
    ConfigManager list;
    // Captures the list by reference, so each call compares the index with the list as it stands
    // at that step.
    auto agrees = [&list](const char* step)
    {
        // R and V are in the list only after the renames, so before and after them the check also
        // finds an index that keeps a stale GUID or lacks a new one.
        for (const char* g : {"V", "W", "X", "Y", "Z", "R", "missing"})
        {
            // Starts at the count, the value IndexOf gives for an absent GUID. The loop stops at
            // the first match, because scanned then differs from the count.
            size_t scanned = list.GetCount();
            for (size_t i = 0; i < list.GetCount() && scanned == list.GetCount(); ++i)
                if (list.GetItemAt(i).guid == g)
                    scanned = i;
            EXPECT_EQ(scanned, list.IndexOf(g)) << g << " after " << step;
        }
    };
    FillWXYZ(list);
    agrees("filling");
    list.MoveItem("W", "Y");
    agrees("a move");
    list.SwapItems("X", "Z");
    agrees("a swap");
    list.RemoveItem("Y");
    agrees("a removal");
    list.AddOrReplaceItem(Named("Y"));
    list.AddOrReplaceItem(Named("Q"));
    list.RemoveItems({"Q", "X"});
    agrees("a removal of several");
    // Mode 3 is neither 1 nor 2 and so replaces the whole record, GUID included. The list goes
    // from Z W Y to R W Y.
    list.UpdateItem("Z", Named("R"), 3);
    agrees("a GUID changed by a whole-record update");
    list.UpdateItem("R", Named("V"), 2);
    agrees("a GUID changed by a content result");
    const wxString copy = list.DuplicateItem("W", " copy");
    // The duplicate goes to the end: after V, W and Y its index is 3, one less than the count of
    // 4.
    EXPECT_EQ(list.GetCount() - 1, list.IndexOf(copy));
    // Y is still listed here, so this call replaces it in place and the count stays 4.
    list.AddOrReplaceItem(Named("Y"));
    agrees("an append");
}

TEST_F(ConfigManagerTest, DuplicateAndCopySettings)
{
    ConfigManager list;
    ConfigItem source = RichItem(1);
    source.description = "News";
    list.AddOrReplaceItem(source);
    list.AddOrReplaceItem(Named("T", "http://target.example/"));

    const wxString copyGuid = list.DuplicateItem(source.guid, "_copy");
    EXPECT_TRUE(IsWellFormedGuid(copyGuid));
    EXPECT_EQ(2u, list.IndexOf(copyGuid));
    ConfigItem copy = list.GetItem(copyGuid);
    EXPECT_EQ("News_copy", copy.description);
    // Takes back the two differences a duplicate is meant to have, the suffix and the new GUID.
    // Whatever Differences still reports was lost in copying.
    copy.description = "News";
    copy.guid = source.guid;
    EXPECT_EQ("", Joined(Differences(source, copy)));
    // An unknown source gives an empty GUID and adds nothing, as the count below confirms.
    EXPECT_EQ("", list.DuplicateItem("missing", "_copy"));
    EXPECT_EQ(3u, list.GetCount());

    EXPECT_FALSE(list.CopySettings("missing", "T"));
    // Copying an item's settings onto itself counts as success, unlike an unknown source.
    EXPECT_TRUE(list.CopySettings(source.guid, source.guid));
    ASSERT_TRUE(list.CopySettings(source.guid, "T"));
    const ConfigItem target = list.GetItem("T");
    // Settings come over; identity, addresses, results and state stay.
    EXPECT_EQ("address, alt_address, description", Joined(Differences(source, target, true)));
    EXPECT_EQ("T", target.guid);
    EXPECT_EQ("http://target.example/", target.address);
    EXPECT_EQ("T", target.description);
    // T was made by Named, so a state of 0 and a result of 14 are its own defaults and not values
    // of the source.
    EXPECT_EQ(0u, target.state);
    EXPECT_EQ(14, target.result);
    EXPECT_EQ(source.headers, target.headers);
    EXPECT_EQ(source.cmd, target.cmd);
    EXPECT_EQ(source.days, target.days);
    EXPECT_EQ(source.content_contains, target.content_contains);
}

TEST_F(ConfigManagerTest, HostsOfAllItems)
{
    ConfigManager list;
    // User name, password, port and path all have to go, leaving only b.example.org.
    list.AddOrReplaceItem(Named("1", "https://user:pw@b.example.org:8443/path"));
    list.AddOrReplaceItem(Named("2", "http://a.example.com/"));
    // The same host as item 1. It is listed twice, so a caller that needs distinct hosts has to
    // remove repeats itself.
    list.AddOrReplaceItem(Named("3", "https://b.example.org/other"));
    list.AddOrReplaceItem(Named("4", "not an address"));
    // A valid address whose host part is empty. It and the text before it add no entry, which is
    // why seven items give five hosts.
    list.AddOrReplaceItem(Named("5", "file:///etc/hosts"));
    // Hosts beyond ASCII as written, not in the parser's escaped form,
    // whether typed as letters or escaped.
    list.AddOrReplaceItem(Named("6", wxString::FromUTF8("http://b\xC3\xBC"
                                                        "cher.example/x")));
    list.AddOrReplaceItem(Named("7", "http://b%C3%A4cker.example/"));
    const wxArrayString hosts = list.GetHosts();
    ASSERT_EQ(5u, hosts.size());
    // The hosts come sorted by character code and not in list order: the dot in "b." sorts before
    // the accented letters, and U+00E4 before U+00FC.
    EXPECT_EQ("a.example.com", hosts[0]);
    EXPECT_EQ("b.example.org", hosts[1]);
    EXPECT_EQ("b.example.org", hosts[2]);
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // would be one of them.
    EXPECT_EQ(wxString::FromUTF8("b\xC3\xA4"
                                 "cker.example"),
              hosts[3]);
    EXPECT_EQ(wxString::FromUTF8("b\xC3\xBC"
                                 "cher.example"),
              hosts[4]);
}
