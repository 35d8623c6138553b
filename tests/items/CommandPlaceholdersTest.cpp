// Command placeholders: every tag, longer tags before shorter ones, one pass
// that never searches inserted values, and argument vectors whose shape does
// not depend on what the values hold.
#include <gtest/gtest.h>

#include "AppConfigManager.h"
#include "CommandPlaceholders.h"
#include "ConfigItem.h"

namespace
{
// The expected file names are this folder, the guid and a suffix joined as they stand, so the
// closing slash is needed. The blank in it shows that a path from %new stays one argument.
const char* const kFolder = "/tmp/zvn pages/";
const char* const kGuid = "0123ABCD-4567EF01-89ABCDEF-00000001";

ConfigItem Item()
{
    ConfigItem item;
    item.guid = kGuid;
    // The value holds text that starts with real tags: searched again, %20 would turn into the new
    // file's name followed by 0.
    item.address = "http://h.example/a%20b?q=%guid&r=%1";
    item.alt_address = "http://alt.example/";
    item.description =
        wxString::FromUTF8("Désc \"double\" 'single' back\\slash %addr %hostname $(id) `id`;|&");
    item.last_update = "2025-06-03 10:00:01";
    item.last_check = wxDateTime(29, wxDateTime::Feb, 2024, 23, 59, 58);
    item.last_size = 1;
    item.prev_size = 2;
    // The two contents name each other's tag, so replacing tags one after the other would change
    // at least one of them.
    item.content = "C %prevcontent \\\" '";
    item.prev_content = "P %content";
    item.ping_resp = 123;
    item.result = 2;
    item.checksum = 3;
    // The largest 32-bit unsigned value; printed as signed it would read -1.
    item.prev_checksum = 4294967295u;
    item.ping_result = 1;
    item.ping_ip = "::1";
    return item;
}

class PlaceholderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed host keeps the results independent of the machine's name and network, and the
        // counter shows how often a command asks for it.
        SetHostLookup(
            [this](wxString& name, wxString& address)
            {
                ++m_lookups;
                name = "myhost.example";
                address = "192.0.2.7";
            });
    }
    // The look-up captures the fixture by pointer, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override { SetHostLookup(nullptr); }

    int m_lookups = 0;
};
} // namespace

TEST_F(PlaceholderTest, EveryTagInOnePass)
{
    const ConfigItem item = Item();
    const wxString newFile = wxString(kFolder) + kGuid + ".new";
    const wxString oldFile = wxString(kFolder) + kGuid + ".old";
    struct Case
    {
        wxString templ;
        wxString expected;
        // Only printed when a case fails; it plays no part in the comparison.
        const char* quirk;
    };
    // Where tags overlap, the longest match wins: %resp gives 123, not "Connection error" and a p.
    // In %prevcontentfile the tag %prevcontfile does not match, so %prevcontent is replaced and
    // "file" stays. In %%addr the first percent sign starts no tag and is kept, and the search
    // goes on at the second.
    const Case cases[] = {
        {"%addr", item.address, "an address holding %20, %guid and %1 comes out unchanged"},
        {"%altaddr", item.alt_address, ""},
        {"%desc", item.description, "a description holding tags, quotes and shell syntax stays as it is"},
        {"%guid", kGuid, ""},
        {"%upd", "2025-06-03 10:00:01", ""},
        {"%chk", "2024-02-29 23:59:58", "local date, blank, local time"},
        {"%size", "1", ""},
        {"%prevsize", "2", ""},
        {"%content", item.content, "content values are literal"},
        {"%prevcontent", item.prev_content, ""},
        {"%resp", "123", "the longer tag first"},
        {"%res", "Connection error", ""},
        {"%crc", "3", ""},
        {"%prevcrc", "4294967295", "unsigned, no sign"},
        {"%ping", "Alive", ""},
        {"%ip", "::1", ""},
        {"%2", newFile, ""},
        {"%1", oldFile, ""},
        {"%new", newFile, ""},
        {"%old", oldFile, ""},
        {"%contfile", newFile, ""},
        {"%prevcontfile", oldFile, ""},
        {"%hostname", "myhost.example", ""},
        {"%hostip", "192.0.2.7", ""},
        {"%resp%res", "123Connection error", "side by side"},
        {"%res%resp", "Connection error123", ""},
        {"%response", "123onse", "a tag followed by letters is still a tag"},
        {"%ress", "Connection errors", ""},
        {"%prevcontentfile", item.prev_content + "file", "%prevcontent wins over nothing longer"},
        {"%guid-%guid", wxString(kGuid) + "-" + kGuid, "every occurrence"},
        {"%20", newFile + "0", "the template's own %2 is a tag"},
        {"%", "%", "a lone percent sign"},
        {"100%", "100%", ""},
        {"%%addr", "%" + item.address, ""},
        {"%x %ADDR %hostnam", "%x %ADDR %hostnam", "no tag: kept as written, case matters"},
        {"", "", ""},
        {"no tags at all", "no tags at all", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExpandCommandText(item, c.templ, kFolder))
            << "template '" << c.templ << "' (" << c.quirk << ")";

    // The item's tags alone: the host tags stay for the caller.
    m_lookups = 0;
    EXPECT_EQ("%hostname %hostip " + item.description,
              ExpandToolTags(item, "%hostname %hostip %desc", kFolder));
    EXPECT_EQ(0, m_lookups);

    // A new item that was never checked.
    ConfigItem fresh;
    // The empty guid leaves just the folder and ".new", and the empty update time leaves nothing
    // between its two bars.
    EXPECT_EQ("Unknown state|Unknown|0|0|0|0|0||" + wxString(kFolder) + ".new",
              ExpandCommandText(fresh, "%res|%ping|%size|%prevsize|%crc|%prevcrc|%resp|%upd|%new", kFolder));
}

TEST_F(PlaceholderTest, ArgumentVectorKeepsItsShapeWhateverTheValuesHold)
{
    // Nine arguments, covering each way to write one: double and single quotes, a tag joined to an
    // option, two tags inside one pair of quotes, bare tags and a blank kept by a backslash.
    const wxString command = "\"/usr/bin/my tool\" --title=%desc '%content' \"%addr and %guid\" plain %new "
                             "%prevcontent x\\ y %hostname";
    // Builds the wanted vector by plain joining, without any splitting, so its count is nine for
    // every item.
    const auto expected = [](const ConfigItem& item)
    {
        wxArrayString argv;
        argv.Add("/usr/bin/my tool");
        argv.Add("--title=" + item.description);
        argv.Add(item.content);
        argv.Add(item.address + " and " + item.guid);
        argv.Add("plain");
        argv.Add(wxString(kFolder) + item.guid + ".new");
        argv.Add(item.prev_content);
        argv.Add("x y");
        argv.Add("myhost.example");
        return argv;
    };

    // The plain case for comparison: no value here holds a blank, a quote or a tag.
    ConfigItem tame;
    tame.guid = kGuid;
    tame.address = "http://example.org/";
    tame.description = "News";
    tame.content = "42";
    tame.prev_content = "41";

    ConfigItem nasty = Item();
    // If values went in before the command is split, the single quote before the e would end the
    // quoted '%content' and the rest would break into further arguments.
    nasty.content = "a b\t\"c d\" 'e' \\ \\\" %desc\n$(reboot); rm -rf ~ `id` | > out";
    // Dropping the empty argument would move "x y" from index 7 to 6 and shift the host name too.
    nasty.prev_content = ""; // the interpreter was off: still one (empty) argument

    for (const ConfigItem& item : {tame, nasty, Item()})
    {
        const wxArrayString argv = ExpandCommandArgs(item, command, kFolder);
        const wxArrayString want = expected(item);
        // Must stop the test on a mismatch, because the loop below indexes argv up to the wanted
        // size.
        ASSERT_EQ(want.size(), argv.size()) << "content: " << item.content;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(want[i], argv[i]) << "argument " << i << " for content: " << item.content;
    }
    // The counter starts at 0 for this test, and three items are expanded once each.
    EXPECT_EQ(3, m_lookups) << "the host is looked up once per command";

    // Without a host tag, no look-up at all.
    m_lookups = 0;
    ExpandCommandArgs(Item(), "prog %desc", kFolder);
    EXPECT_EQ(0, m_lookups);

    // Nothing to start.
    EXPECT_TRUE(ExpandCommandArgs(Item(), "", kFolder).empty());
    // Blanks alone make no argument, unlike a tag with an empty value, which still makes one.
    EXPECT_TRUE(ExpandCommandArgs(Item(), "   ", kFolder).empty());
}

TEST_F(PlaceholderTest, HostPlaceholders)
{
    wxString name, address;
    // %hostnames is a tag followed by an s, while %host is only the beginning of one and stays.
    wxString command = "ping %hostname %hostip %hostnames %host";
    ReplaceHostPlaceholders(name, address, command);
    EXPECT_EQ("myhost.example", name);
    EXPECT_EQ("192.0.2.7", address);
    EXPECT_EQ("ping myhost.example 192.0.2.7 myhost.examples %host", command);

    wxString empty;
    // Cleared so that the name found by the call above cannot satisfy the check below.
    name.clear();
    ReplaceHostPlaceholders(name, address, empty);
    EXPECT_EQ("", empty);
    EXPECT_EQ("myhost.example", name) << "an empty command only reports the host";

    // A host name that holds a tag is not searched again.
    SetHostLookup(
        [](wxString& n, wxString& a)
        {
            // Each value is the other's tag. Replacing %hostname first and %hostip afterwards over
            // the whole text would end in "%hostname|%hostname".
            n = "%hostip";
            a = "%hostname";
        });
    command = "%hostname|%hostip";
    ReplaceHostPlaceholders(name, address, command);
    EXPECT_EQ("%hostip|%hostname", command);
}
