// The rules behind the item commands, without a window: what an edit stores
// when a check ended meanwhile, the quick configuration's options, the state
// words of the information dialog, and the paths and limits of content files.
#include <string>

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "EditedItem.h"
#include "ItemContentFiles.h"
#include "ItemInfoTexts.h"
#include "QuickConfiguration.h"
#include "TestEnvironment.h"

namespace
{
// Four groups of eight upper-case hex digits, the form that ItemContentFiles::Paths accepts below.
const char* const kCommandGuid = "0B000000-00000000-00000000-00000001";

// An item as the editor got it: checked before, broken, being checked.
ConfigItem Before()
{
    ConfigItem item;
    item.guid = kCommandGuid;
    item.description = "before";
    item.result = CHECK_RESULT_OK;
    item.checksum = 11;
    item.content = "old";
    item.ping_result = PING_RESULT_ALIVE;
    // Two bits, so that a merge can be seen to treat them apart: the first case below keeps the
    // checking bit and drops the broken one.
    item.state = ITEM_STATE_BROKEN | ITEM_STATE_CHECKING;
    return item;
}

// The editor's record: new settings, results reset, maybe disabled.
ConfigItem Edited(const wxString& guid, bool disabled)
{
    // Starting from Before() keeps the address and the other check settings equal to the old
    // item's, so a test that wants a changed setting must set it itself.
    ConfigItem item = Before();
    item.guid = guid;
    item.description = "edited";
    item.result = CHECK_RESULT_UNKNOWN;
    item.checksum = 0;
    item.content.clear();
    item.ping_result = PING_RESULT_UNKNOWN;
    item.state = disabled ? ITEM_STATE_DISABLED : 0;
    return item;
}
} // namespace

TEST(EditedItemTest, KeepsWhatACheckWroteMeanwhileOnlyUnderTheSameGuid)
{
    const ConfigItem before = Before();
    ConfigItem checked = before; // a content check ended while the editor was open
    // The same result as before, so the ended check shows only in the checksums, contents and
    // state.
    checked.result = CHECK_RESULT_OK;
    checked.prev_checksum = 11;
    checked.checksum = 22;
    checked.prev_content = "old";
    checked.content = "new";
    checked.state = ITEM_STATE_UPDATED;
    // The state still carries the checking bit, since the content check has not finished.
    ConfigItem pinged = before; // only a ping ended, and the check still runs
    pinged.ping_result = PING_RESULT_BROKEN;
    pinged.ping_ip = "127.0.0.1";

    // Each row gives the item as listed when the edit is stored, then what the merge must yield.
    // In the second row the disabled bit comes from the editor and the updated bit from the list;
    // broken and checking are gone because the listed item no longer has them.
    const struct
    {
        const char* name;
        ConfigItem listed;
        wxString guid;
        bool disabled;
        CheckResult result;
        uint32_t checksum;
        int ping;
        uint32_t state;
    } cases[] = {
        {"nothing ended: the editor's reset stays, the running check's bit too", before, kCommandGuid, false,
         CHECK_RESULT_UNKNOWN, 0, PING_RESULT_UNKNOWN, ITEM_STATE_CHECKING},
        {"a check ended: its results and state, no longer being checked", checked, kCommandGuid, true,
         CHECK_RESULT_OK, 22, PING_RESULT_ALIVE, ITEM_STATE_DISABLED | ITEM_STATE_UPDATED},
        {"a ping ended: every result as listed", pinged, kCommandGuid, false, CHECK_RESULT_OK, 11,
         PING_RESULT_BROKEN, ITEM_STATE_BROKEN | ITEM_STATE_CHECKING},
        {"a new GUID takes nothing of the old item", checked, "0B000000-00000000-00000000-00000002", true,
         CHECK_RESULT_UNKNOWN, 0, PING_RESULT_UNKNOWN, ITEM_STATE_DISABLED},
        {"nor while its check still runs", before, "0B000000-00000000-00000000-00000002", false,
         CHECK_RESULT_UNKNOWN, 0, PING_RESULT_UNKNOWN, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The merge compares the item as the editor got it with the item as listed now: a
        // difference in the results means that something ended meanwhile, and then the listed
        // results win over the editor's reset.
        const ConfigItem stored = EditedItem::Merge(before, c.listed, Edited(c.guid, c.disabled));
        EXPECT_EQ(c.guid, stored.guid);
        EXPECT_EQ("edited", stored.description) << "the settings are the editor's";
        EXPECT_EQ(c.result, stored.result);
        EXPECT_EQ(c.checksum, stored.checksum);
        EXPECT_EQ(c.ping, stored.ping_result);
        EXPECT_EQ(c.state, stored.state);
    }
    // The table has no columns for the page contents and the previous checksum, so the finished
    // check is merged once more to see that they travel with the verdict.
    const ConfigItem stored = EditedItem::Merge(before, checked, Edited(kCommandGuid, false));
    EXPECT_EQ("new", stored.content);
    EXPECT_EQ("old", stored.prev_content);
    EXPECT_EQ(11u, stored.prev_checksum);
}

// A check that ended while the editor was open judged the item by the
// settings it had then: when the edit changed how the item is checked, the
// check's verdict would make the next check report a change that is none.
TEST(EditedItemTest, AnEditOfHowTheItemIsCheckedTakesOnlyTheTimeOfACheckMeanwhile)
{
    const ConfigItem before = Before();
    ConfigItem checked = before;
    // Before() sets no time, so this one can only have come from the check that ended meanwhile.
    checked.last_check = wxDateTime(2, wxDateTime::Jan, 2025, 10, 0, 0);
    checked.result = CHECK_RESULT_OK;
    checked.checksum = 22;
    checked.content = "new";
    checked.state = ITEM_STATE_UPDATED;
    checked.ping_result = PING_RESULT_BROKEN;

    // Two edits that change what a check would look at: where the compared part of the page
    // starts, and which address is loaded.
    ConfigItem retagged = Edited(kCommandGuid, false);
    retagged.tag_start = "<main>";
    ConfigItem moved = Edited(kCommandGuid, false);
    moved.address = "http://moved.example/";
    for (const ConfigItem& edited : {retagged, moved})
    {
        const ConfigItem stored = EditedItem::Merge(before, checked, edited);
        // The editor's reset survives here although the checksum differs from the old item's; in
        // the test above the same difference made the listed results win.
        EXPECT_EQ(CHECK_RESULT_UNKNOWN, stored.result) << edited.address;
        EXPECT_EQ(0u, stored.checksum) << edited.address;
        EXPECT_EQ("", stored.content) << edited.address;
        EXPECT_EQ(0u, stored.state) << edited.address << ": not updated, not broken";
        EXPECT_EQ(checked.last_check, stored.last_check) << edited.address << ": the check's time stays";
        EXPECT_EQ(PING_RESULT_BROKEN, stored.ping_result) << edited.address << ": a ping's result stays";
    }

    // What the check does not depend on (its actions, its schedule) keeps
    // the check's verdict.
    ConfigItem renamed = Edited(kCommandGuid, false);
    // Both fields differ from the old item's, so the merge must tell these settings from the ones
    // a check depends on.
    renamed.cmd = "notify-send %desc";
    renamed.interval = true;
    const ConfigItem stored = EditedItem::Merge(before, checked, renamed);
    EXPECT_EQ(22u, stored.checksum);
    EXPECT_EQ(uint32_t(ITEM_STATE_UPDATED), stored.state);
}

TEST(QuickConfigurationTest, OptionsOnlyAdd)
{
    using Q = QuickConfiguration;
    // Lambdas without captures convert to the plain function pointer in the table, and returning
    // long lets one column read three fields.
    const auto checks = [](const ConfigItem& i) { return long(i.update_check); };
    const auto command = [](const ConfigItem& i) { return long(i.cmd_trigger); };
    const auto sound = [](const ConfigItem& i) { return long(i.snd_trigger); };
    // The check field is a set of bits: 22 is 16 + 4 + 2, and enabling the header size drops the
    // 16 and leaves 6, while 6 with the header date becomes 7. The command and sound fields are
    // replaced instead: 7 becomes 2, not a combination of both.
    const struct
    {
        Q::Option option;
        bool hasGlobal;
        int32_t start;
        long (*field)(const ConfigItem&);
        // What Apply returns: true only when the item was changed. Content check on 5 is false,
        // because 5 already contains the 4.
        bool stored;
        long result;
    } cases[] = {
        // Ping only turns every check off: enabling one ends it.
        {Q::ENABLE_CONTENT_CHECK, true, 16, checks, true, 4},
        {Q::ENABLE_CONTENT_CHECK, true, 20, checks, true, 4},
        {Q::ENABLE_HEADER_DATE, true, 16, checks, true, 1},
        {Q::ENABLE_HEADER_SIZE, true, 22, checks, true, 6},
        {Q::ENABLE_CONTENT_CHECK, true, 4, checks, false, 4},
        {Q::ENABLE_CONTENT_CHECK, true, 5, checks, false, 5},
        {Q::ENABLE_HEADER_DATE, true, 6, checks, true, 7},
        {Q::ENABLE_HEADER_SIZE, true, 3, checks, false, 3},
        {Q::ENABLE_COMMAND, true, 7, command, true, 2},
        {Q::ENABLE_COMMAND, false, 7, command, false, 7}, // no global command
        {Q::DISABLE_COMMAND, true, 1, command, true, 0},  // also an item's own
        {Q::DISABLE_COMMAND, true, 0, command, false, 0},
        {Q::ENABLE_SOUND, true, 0, sound, true, 2},
        {Q::ENABLE_SOUND, false, 0, sound, false, 0},
        {Q::DISABLE_SOUND, true, 3, sound, true, 0},
        {Q::ENABLE_ITEM, true, 0, checks, false, 0}, // the caller's: state bits
    };
    for (const auto& c : cases)
    {
        ConfigItem item;
        // All three fields get the same start value, and the row's field function picks the one
        // that is compared.
        item.update_check = c.start;
        item.cmd_trigger = c.start;
        item.snd_trigger = c.start;
        // Both flags, for the global command and the global sound, take the same value, so a row
        // with false refuses whichever of the two it enables.
        const QuickConfiguration quick(c.hasGlobal, c.hasGlobal);
        EXPECT_EQ(c.stored, quick.Apply(c.option, item)) << c.option << " on " << c.start;
        EXPECT_EQ(c.result, c.field(item)) << c.option << " on " << c.start;
    }
    ConfigItem item;
    // Cleared by hand so that the first Apply has something to change, whatever a new item starts
    // with.
    item.ping = item.cookies = item.whitespace = item.ignores = false;
    // None of the four options below needs a global command or sound, so they must work with both
    // flags false.
    const QuickConfiguration quick(false, false);
    for (const Q::Option option :
         {Q::ENABLE_PING, Q::ENABLE_COOKIES, Q::ENABLE_STRIP_WHITESPACE, Q::ENABLE_IGNORES})
    {
        EXPECT_TRUE(quick.Apply(option, item)) << option;
        EXPECT_FALSE(quick.Apply(option, item)) << "already on: " << option;
    }
    EXPECT_TRUE(item.ping && item.cookies && item.whitespace && item.ignores);
}

TEST(ItemInfoTextsTest, StateWordsInTheirOrder)
{
    // The words follow a fixed order of their own, not the order in which the bits are named:
    // updated, broken and checking come out as "analysing, broken, updated".
    const struct
    {
        uint32_t state;
        const char* words;
    } cases[] = {
        {0, "no change"},
        {ITEM_STATE_DISABLED | ITEM_STATE_UPDATED, "disabled, updated"},
        {ITEM_STATE_UPDATED | ITEM_STATE_BROKEN | ITEM_STATE_CHECKING, "analysing, broken, updated"},
        {ITEM_STATE_CHECKING, "analysing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.words, ItemInfoTexts::StateWords(c.state)) << c.state;
}

class ItemContentFilesTest : public ZvnTest
{
protected:
    // Each call replaces the same file. The local wxFFile is closed on return, so the bytes are on
    // file before the caller reads them, and they are written unconverted, zero bytes included.
    wxString Write(const std::string& bytes)
    {
        const wxString path = DataDir() + kCommandGuid + ".new";
        wxFFile file(path, "wb");
        file.Write(bytes.data(), bytes.size());
        return path;
    }
};

TEST_F(ItemContentFilesTest, OnlyWellFormedGuidsNameFiles)
{
    // Both names are still filled from the accepted GUID when the loop starts, so finding them
    // empty proves that a refusal clears them.
    wxString newPath, oldPath;
    EXPECT_TRUE(ItemContentFiles::Paths("/pages/", kCommandGuid, newPath, oldPath));
    EXPECT_EQ(wxString("/pages/") + kCommandGuid + ".new", newPath);
    EXPECT_EQ(wxString("/pages/") + kCommandGuid + ".old", oldPath);
    // The GUID becomes part of a file name, so a path must not get through. The last one starts
    // with a well-formed GUID, which shows that the whole text has to match, and lower-case digits
    // are refused too.
    for (const char* guid : {"", "../../etc/passwd", "0b000000-00000000-00000000-00000001",
                             "0B000000-00000000-00000000-00000001/../x"})
    {
        EXPECT_FALSE(ItemContentFiles::Paths("/pages/", guid, newPath, oldPath)) << guid;
        EXPECT_TRUE(newPath.empty() && oldPath.empty()) << guid;
    }
}

TEST_F(ItemContentFilesTest, ReadsUpToTheLimitInTheFilesEncoding)
{
    const struct
    {
        const char* name;
        // The row with the byte-order mark gives its length of 6, because a string built from the
        // literal alone would end at the first zero byte. Its literal is split after \xfe, since
        // the following "a" would otherwise be read as another hex digit.
        std::string bytes;
        bool read;
        wxString content; // or the error
    } cases[] = {
        {"UTF-8", "caf\xc3\xa9", true, wxString::FromUTF8("caf\xc3\xa9")},
        {"not UTF-8: single bytes", "caf\xe9", true, wxString::FromUTF8("caf\xc3\xa9")},
        {"a byte-order mark decides",
         std::string("\xff\xfe"
                     "a\0b\0",
                     6),
         true, "ab"},
        {"empty", "", true, ""},
        {"exactly the limit", std::string(ItemContentFiles::MaxBytes, 'a'), true,
         wxString(ItemContentFiles::MaxBytes, 'a')},
        {"one byte over", std::string(ItemContentFiles::MaxBytes + 1, 'a'), false,
         "Cached file with item's content is too big to be shown (>512kB)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The old text shows that Read replaces the content even for an empty file, and clears it
        // when it fails.
        wxString content = "stale", error;
        EXPECT_EQ(c.read, ItemContentFiles::Read(Write(c.bytes), content, error));
        EXPECT_EQ(c.content, c.read ? content : error);
        if (!c.read)
            EXPECT_TRUE(content.empty());
    }
    wxString content, error;
    EXPECT_FALSE(ItemContentFiles::Read(DataDir() + "missing.new", content, error));
    EXPECT_EQ("No cached file with item's content available for the selected item.", error);
    EXPECT_FALSE(ItemContentFiles::Read(wxString(), content, error)) << "no path: no file";
}
