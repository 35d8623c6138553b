// The end of every check: which values move into the previous ones, the
// broken and updated states, the report to the main window, the history row,
// and what reaches the listed item when the user changed it while the check
// ran, or removed it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "EvaluationTestSupport.h"
#include "StateDB.h"
#include "ZVNEventBase.h"

namespace
{
// Must stay equal to the last_update that MakeItem sets, as the tests use it to show that a check
// without an update leaves the time alone.
const char* const kBefore = "2024-01-01 08:00:00"; // last_update of the fixture items

// Calls FinishJob directly with a hand-made record, so no download or ping takes place. Checked
// gives the stored side and Record the new side, with values chosen so that every rotation can be
// told from a value left alone.
class FinishJobTest : public EvaluationTest
{
protected:
    // An item with a good check behind it and different previous values.
    ConfigItem Checked(int n, int updateCheck)
    {
        // Each current value differs from its previous one: after a rotation header_date is D2 and
        // prev_header_date D1, without one they stay D1 and D0. The retry count starts at 2 so
        // that its reset to 0 on success can be seen.
        ConfigItem item = MakeItem(n, updateCheck);
        item.header_date = "D1";
        item.prev_header_date = "D0";
        item.header_size = "100";
        item.prev_header_size = "90";
        item.content = "old";
        item.prev_content = "older";
        item.checksum = 111;
        item.prev_checksum = 110;
        item.last_size = 3;
        item.prev_size = 5;
        item.retry_count = 2;
        return item;
    }

    static CheckEvaluation Record(int result)
    {
        // No value here equals one from Checked. The size is 4 although "new" has three
        // characters, because 3 is the stored last_size and a moved size would not show.
        CheckEvaluation record;
        record.result = result;
        record.header_date = "D2";
        record.header_size = "200";
        record.content = "new";
        record.checksum = 222;
        record.size = 4;
        return record;
    }

    // "StateChanged(1,0) JobReport(5,1) JobsDone(0,0)"
    wxString Events()
    {
        // Puts type, number and extra value of every event into one string, so a single comparison
        // checks which events came, their order and that there were no others.
        wxString text;
        for (const RecordedEvent& e : Parent().Events())
            text += (text.empty() ? "" : " ") +
                    wxString::Format("%s(%d,%ld)", EngineEventName(e.type), e.number, e.extraLong);
        return text;
    }
};
} // namespace

TEST_F(FinishJobTest, ContentOutcomes)
{
    // One finished check: how the item was stored, what the check recorded, and what must be found
    // afterwards. A rotation needs both the value selected in updateCheck and its step included in
    // parts.
    struct Case
    {
        const char* quirk;
        // A bit mask. In the rows below 1 selects the header date, 2 the header size and 4 the
        // content, while 8 takes the content as a fall-back. So 5 rotates date and content, and 11
        // rotates all three.
        int updateCheck;
        // Which steps of the check delivered values: 7 for a whole pool download, 1 for the header
        // step alone, 2 for the content step alone and 0 for a download that failed. With
        // updateCheck 7 and parts 2 only the content rotates.
        int parts;
        int storedResult;
        uint32_t storedState;
        bool storedPristine; // the previous values equal the current ones
        int recordResult;
        uint32_t recordChecksum;
        const char* recordDate;
        bool updated;
        // expected
        bool date;    // header date rotated
        bool size;    // header size rotated
        bool content; // content, checksum and size rotated
        // Odd codes are good checks and even ones failed checks. Without an update the code is 1
        // or 0; an update adds 2 when the selected values equal the previous ones and 4 when they
        // differ. A good check with checksum 111 before and after gives 3, with 222 after 111 it
        // gives 5, and a failed one with D1 against D0 gives 4.
        int report;
        // Follows this check's result alone: a stored broken flag is gone after a good check.
        bool broken;
        // Builds up instead: an updated flag from an earlier check stays even when this check
        // fails without an update.
        bool updatedBit;
    };
    const Case cases[] = {
        {"pool download, new header date, header and content checked", 5, 7, 0, ITEM_STATE_BROKEN, false, 0,
         222, "D2", true, true, false, true, 5, false, true},
        {"value condition reports an update, checksum the same", 4, 2, 0, 0, false, 0, 111, "D2", true, false,
         false, true, 3, false, true},
        {"download error of an item updated before", 7, 0, 0, ITEM_STATE_UPDATED, false, 3, 222, "D2", false,
         false, false, false, 0, true, true},
        {"result changed from CRC invalid to OK", 4, 7, 7, ITEM_STATE_BROKEN, false, 0, 222, "D2", false,
         false, false, true, 1, false, false},
        {"failed, updated, stored values differ from the previous", 3, 7, 0, 0, false, 6, 222, "D2", true,
         false, false, false, 4, true, true},
        {"failed, updated, stored values equal the previous", 7, 7, 0, 0, true, 4, 222, "D2", true, false,
         false, false, 2, true, true},
        {"check-now header step", 3, 1, 0, 0, false, 0, 222, "D2", false, true, true, false, 1, false, false},
        {"check-now header step, new date", 1, 1, 0, 0, false, 0, 222, "D2", true, true, false, false, 5,
         false, true},
        {"check-now content step", 7, 2, 0, 0, false, 0, 222, "D2", true, false, false, true, 5, false, true},
        {"nothing selected: unknown state is a failure", 16, 7, 0, 0, false, 14, 0, "", false, false, false,
         false, 0, true, false},
        {"content alone: header values stay", 4, 7, 0, 0, false, 0, 222, "D2", true, false, false, true, 5,
         false, true},
        {"content as a fall-back with header values", 11, 7, 0, 0, false, 0, 222, "D2", false, true, true,
         true, 1, false, false},
        {"missing date before a good size: the empty date is taken", 3, 7, 0, 0, false, 0, 222, "", false,
         true, true, false, 1, false, false},
        {"binary content OK", 4, 7, 0, 0, false, 1, 222, "D2", false, false, false, true, 1, false, false},
    };
    // Every case gets its own number and so its own GUID, starting at 101. That is why exactly one
    // history row per item can be expected further down, although the cases share one database.
    int n = 100;
    for (const Case& c : cases)
    {
        ++n;
        Parent().Clear();
        ConfigItem stored = Checked(n, c.updateCheck);
        stored.result = c.storedResult;
        stored.state = c.storedState | ITEM_STATE_CHECKING;
        // Levels only the values that decide between report 2 and 4. The previous content and size
        // keep their own values, which the checks below expect as "older" and 5.
        if (c.storedPristine)
        {
            stored.prev_header_date = stored.header_date;
            stored.prev_header_size = stored.header_size;
            stored.prev_checksum = stored.checksum;
        }
        // This copy plays the one a job carries. FinishJob writes the result into it as well as
        // into the listed item, so both are compared below.
        ConfigItem item = List(stored);
        CheckEvaluation record = Record(c.recordResult);
        record.checksum = c.recordChecksum;
        record.header_date = c.recordDate;

        Manager().FinishJob(c.parts, record, item, c.updated);

        // Only results 0 and 1 count as good here; 1 is the binary content row. Everything else,
        // including the unknown state 14, keeps the retry count.
        const bool success = c.recordResult == 0 || c.recordResult == 1;
        // The state change is announced only when the result differs from the stored one, as from
        // 7 to 0, and comes before the report. JobsDone follows at once because no other job is
        // active or queued.
        wxString expected = c.storedResult != c.recordResult ? "StateChanged(1,0) " : "";
        expected += wxString::Format("JobReport(%d,1) JobsDone(0,0)", c.report);
        EXPECT_EQ(expected, Events()) << c.quirk;

        const ConfigItem listed = Listed(stored.guid);
        for (const ConfigItem* it : {static_cast<const ConfigItem*>(&item), &listed})
        {
            const char* which = it == &item ? " (the caller's copy)" : " (the listed item)";
            EXPECT_EQ(c.recordResult, it->result) << c.quirk << which;
            // An empty recorded date is still a value: in the row with the missing date it
            // replaces D1, and D1 moves to the previous date.
            EXPECT_EQ(c.date ? wxString(c.recordDate) : stored.header_date, it->header_date)
                << c.quirk << which;
            EXPECT_EQ(c.date ? stored.header_date : stored.prev_header_date, it->prev_header_date)
                << c.quirk << which;
            EXPECT_EQ(c.size ? "200" : stored.header_size, it->header_size) << c.quirk << which;
            EXPECT_EQ(c.size ? stored.header_size : stored.prev_header_size, it->prev_header_size)
                << c.quirk << which;
            EXPECT_EQ(c.content ? "new" : "old", it->content) << c.quirk << which;
            EXPECT_EQ(c.content ? "old" : "older", it->prev_content) << c.quirk << which;
            EXPECT_EQ(c.content ? c.recordChecksum : 111u, it->checksum) << c.quirk << which;
            // Shows that the rotation does not depend on a change: when the recorded checksum is
            // 111 again, the previous one still moves from 110 to 111.
            EXPECT_EQ(c.content ? 111u : stored.prev_checksum, it->prev_checksum) << c.quirk << which;
            EXPECT_EQ(c.content ? 4u : 3u, it->last_size) << c.quirk << which;
            EXPECT_EQ(c.content ? 3u : 5u, it->prev_size) << c.quirk << which;
            EXPECT_EQ(success ? 0u : 2u, it->retry_count)
                << c.quirk << which << ": a retry series ends on success";
            // The check time moves on after failures too, whereas last_update moves only with the
            // updated argument, even if the check failed.
            EXPECT_EQ(Now(), it->last_check) << c.quirk << which;
            EXPECT_EQ(c.updated ? NowText() : wxString(kBefore), it->last_update) << c.quirk << which;
        }
        EXPECT_FALSE(HasFlags(listed.state, ITEM_STATE_CHECKING)) << c.quirk;
        EXPECT_EQ(c.broken, HasFlags(listed.state, ITEM_STATE_BROKEN)) << c.quirk;
        EXPECT_EQ(c.updatedBit, HasFlags(listed.state, ITEM_STATE_UPDATED)) << c.quirk;

        // The history row holds the item's values after the rotation, not those of the record. A
        // failed check therefore stores its own result next to the old content, checksum and size.
        const StateEntryList rows = ContentRows(stored.guid);
        ASSERT_EQ(1u, rows.size()) << c.quirk;
        EXPECT_EQ(NowText(), rows[0].timestamp) << c.quirk;
        EXPECT_EQ(c.recordResult, rows[0].result) << c.quirk;
        EXPECT_EQ(listed.checksum, rows[0].checksum) << c.quirk;
        EXPECT_EQ(listed.last_size, rows[0].size) << c.quirk;
        EXPECT_EQ(listed.content, rows[0].content) << c.quirk;
        EXPECT_TRUE(PingRows(stored.guid).empty()) << c.quirk;
    }
}

TEST_F(FinishJobTest, PingOutcomes)
{
    // Only an alive answer reports 101; broken and unknown both report 100, whatever the stored
    // result was.
    struct Case
    {
        const char* quirk;
        int storedPing;
        int recordPing;
        int report;
    };
    const Case cases[] = {
        {"first answer of a host", PING_RESULT_UNKNOWN, PING_RESULT_ALIVE, 101},
        {"still alive", PING_RESULT_ALIVE, PING_RESULT_ALIVE, 101},
        {"no longer answers", PING_RESULT_ALIVE, PING_RESULT_BROKEN, 100},
        {"unknown again", PING_RESULT_BROKEN, PING_RESULT_UNKNOWN, 100},
    };
    int n = 200;
    for (const Case& c : cases)
    {
        ++n;
        Parent().Clear();
        ConfigItem stored = Checked(n, CHECK_TYPE_CONTENT);
        stored.ping = true;
        stored.ping_result = c.storedPing;
        // The item starts with a failed content check and both flags set, so that a ping which
        // cleared or overwrote any of it would be noticed.
        stored.result = CHECK_RESULT_CRC_INVALID;
        stored.state = ITEM_STATE_CHECKING | ITEM_STATE_BROKEN | ITEM_STATE_UPDATED;
        ConfigItem item = List(stored);
        CheckEvaluation record = Record(CHECK_RESULT_OK); // content values a ping must not take
        record.ping_result = c.recordPing;
        record.ping_resp = 1234;
        record.ping_ip = "127.0.0.1";

        Manager().FinishJob(FINISH_PARTS_PING, record, item, false);

        // The 2 marks a ping in both events, where a content check has 1. The state change
        // compares ping results only, so the stored CRC failure plays no part.
        wxString expected = c.storedPing != c.recordPing ? "StateChanged(2,0) " : "";
        expected += wxString::Format("JobReport(%d,2) JobsDone(0,0)", c.report);
        EXPECT_EQ(expected, Events()) << c.quirk;
        const ConfigItem listed = Listed(stored.guid);
        EXPECT_EQ(c.recordPing, listed.ping_result) << c.quirk;
        EXPECT_EQ(1234u, listed.ping_resp) << c.quirk;
        EXPECT_EQ("127.0.0.1", listed.ping_ip) << c.quirk;
        EXPECT_EQ(Now(), listed.last_ping) << c.quirk;
        EXPECT_EQ(stored.last_check, listed.last_check) << c.quirk << ": the content check keeps its time";
        EXPECT_EQ(kBefore, listed.last_update) << c.quirk;
        // The content check's values and states are left as they were.
        EXPECT_EQ(CHECK_RESULT_CRC_INVALID, listed.result) << c.quirk;
        EXPECT_EQ("D1", listed.header_date) << c.quirk;
        EXPECT_EQ("old", listed.content) << c.quirk;
        EXPECT_EQ(111u, listed.checksum) << c.quirk;
        EXPECT_EQ(2u, listed.retry_count) << c.quirk;
        // Only the checking flag is taken away. A host that answers says nothing about its page,
        // so the broken flag outlives even an alive ping.
        EXPECT_EQ(uint32_t(ITEM_STATE_BROKEN | ITEM_STATE_UPDATED), listed.state) << c.quirk;

        const StateEntryList rows = PingRows(stored.guid);
        ASSERT_EQ(1u, rows.size()) << c.quirk;
        EXPECT_EQ(NowText(), rows[0].timestamp) << c.quirk;
        EXPECT_EQ(c.recordPing, rows[0].ping_result) << c.quirk;
        EXPECT_EQ(1234u, rows[0].ping_resp) << c.quirk;
        EXPECT_EQ("127.0.0.1", rows[0].ping_ip) << c.quirk;
        // Pings and content checks have separate histories, and this end may write to the ping
        // history only.
        EXPECT_TRUE(ContentRows(stored.guid).empty()) << c.quirk;
    }
}

TEST_F(FinishJobTest, APingOfAnItemThatIsOnlyPingedIsItsCheck)
{
    // With no content check selected, nothing else would ever move last_check, so the ping sets it
    // along with last_ping. In PingOutcomes the content check is on and last_check stays.
    ConfigItem item = List(Checked(1, CHECK_TYPE_NO_CONTENT));
    CheckEvaluation record = Record(CHECK_RESULT_OK);
    record.ping_result = PING_RESULT_ALIVE;
    Manager().FinishJob(FINISH_PARTS_PING, record, item, false);
    EXPECT_EQ(Now(), Listed(item.guid).last_check);
    EXPECT_EQ(Now(), Listed(item.guid).last_ping);
}

// The check ran on the copy made when its job was queued; what the user
// changed in the list meanwhile, without changing how the item is checked,
// must survive its end.
TEST_F(FinishJobTest, OnlyTheResultReachesTheListedItem)
{
    ConfigItem stored = Checked(1, CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT);
    stored.state = ITEM_STATE_CHECKING;
    // The job's copy is taken before the edits below, so it carries the old description, command
    // and ping values. Writing it back whole would undo them.
    ConfigItem job = List(stored);

    ConfigItem edited = Listed(stored.guid);
    edited.description = "Renamed while checked";
    edited.interval = true;
    edited.cmd = "notify-send %desc";
    edited.ping = true;
    edited.ping_result = PING_RESULT_ALIVE; // a ping finished meanwhile
    edited.ping_ip = "192.0.2.1";
    ConfigManager::Instance()->AddOrReplaceItem(edited);
    // The item is disabled while it is still flagged as being checked. The end must remove the
    // checking flag and add the updated one without losing this one.
    ConfigManager::Instance()->SetState(stored.guid, ITEM_STATE_DISABLED);

    CheckEvaluation record = Record(CHECK_RESULT_OK);
    Manager().FinishJob(FINISH_PARTS_ALL, record, job, true);

    const ConfigItem listed = Listed(stored.guid);
    EXPECT_EQ("Renamed while checked", listed.description);
    EXPECT_TRUE(listed.interval);
    EXPECT_EQ("notify-send %desc", listed.cmd);
    EXPECT_TRUE(listed.ping);
    EXPECT_EQ(PING_RESULT_ALIVE, listed.ping_result);
    EXPECT_EQ("192.0.2.1", listed.ping_ip);
    EXPECT_EQ(uint32_t(ITEM_STATE_DISABLED | ITEM_STATE_UPDATED), listed.state);
    // The check's own values did arrive.
    EXPECT_EQ("D2", listed.header_date);
    EXPECT_EQ("D1", listed.prev_header_date);
    EXPECT_EQ("new", listed.content);
    EXPECT_EQ(222u, listed.checksum);
    EXPECT_EQ(NowText(), listed.last_update);
    EXPECT_EQ(Now(), listed.last_check);

    // The history names the item as it is listed now.
    const StateEntryList rows = ContentRows(stored.guid);
    ASSERT_EQ(1u, rows.size());
    wxString address, description;
    // The job's copy still has the old description, so the new name can only have come from the
    // listed item.
    ASSERT_TRUE(StateDB::Instance()->GetItemInfo(stored.guid, address, description));
    EXPECT_EQ("Renamed while checked", description);
}

TEST_F(FinishJobTest, ItemRemovedWhileCheckedStaysRemoved)
{
    // Each way of ending a job is tried, because any of them could put the item back into the list
    // or write history for it.
    for (int parts :
         {FINISH_PARTS_ALL, FINISH_PARTS_NONE, FINISH_PARTS_HEADER, FINISH_PARTS_CONTENT, FINISH_PARTS_PING})
    {
        Parent().Clear();
        Log().Clear();
        // Adding parts to the number gives each round its own item and GUID, and the log text
        // below can be matched to its round.
        ConfigItem job = List(Checked(300 + parts, CHECK_TYPE_CONTENT));
        ConfigManager::Instance()->RemoveItem(job.guid);
        CheckEvaluation record = Record(CHECK_RESULT_OK);
        record.ping_result = PING_RESULT_ALIVE;

        Manager().FinishJob(parts, record, job, true);

        // A zero count shows that the end did not add the item again from the job's copy.
        EXPECT_EQ(0u, ConfigManager::Instance()->GetCount()) << parts;
        EXPECT_EQ("JobsDone(0,0)", Events()) << parts << ": the job ends, nothing is reported";
        wxArrayString guids;
        ASSERT_TRUE(StateDB::Instance()->GetGuids(guids));
        EXPECT_TRUE(guids.empty()) << parts << ": no history for a removed item";
        EXPECT_TRUE(
            Log().Contains("Item " + wxString::Format("%d", 300 + parts) + " (GUID='" + job.guid +
                               "', http://host" + wxString::Format("%d", 300 + parts) +
                               ".example/page) was removed while it was checked; its result is dropped.",
                           LOG_LEVEL_YELLOW))
            << parts;
    }
}

TEST_F(FinishJobTest, EndsTheJobAndTheBatch)
{
    const ConfigItem a = List(Checked(1, CHECK_TYPE_CONTENT));
    const ConfigItem b = List(Checked(2, CHECK_TYPE_CONTENT));
    // One job is active and another is queued, so the batch has two jobs left and may be announced
    // only after both are gone.
    Manager().Hold(0, JOB_TYPE_CONTENT, a);
    ASSERT_TRUE(Manager().QueueJob(JOB_TYPE_PING, b));

    // FinishJob changes the item it is given, so it gets a copy and the original remains for the
    // checks that follow.
    ConfigItem copy = a;
    Manager().FinishJob(FINISH_PARTS_ALL, Record(CHECK_RESULT_OK), copy, false);
    // The job was held as active, never queued, so both the active list and the pair's job type
    // have to be cleared.
    EXPECT_FALSE(Manager().IsQueued(JOB_TYPE_CONTENT, a.guid));
    EXPECT_FALSE(Manager().RunsJob(0));
    EXPECT_EQ(0u, Parent().OfType(zvnEVT_JOBS_DONE).size()) << "a job still waits";

    // Takes the ping out of the queue as if a pair had picked it up. With nothing waiting or
    // active, its end is the one that completes the batch.
    ASSERT_TRUE(Manager().RemoveFromQueue(JOB_TYPE_PING, b));
    copy = b;
    Manager().FinishJob(FINISH_PARTS_PING, Record(CHECK_RESULT_OK), copy, false);
    ASSERT_EQ(1u, Parent().OfType(zvnEVT_JOBS_DONE).size());
    // The summary counts both ends, the content check and the ping, so the counter must carry on
    // from the first FinishJob to the second.
    EXPECT_EQ("Jobs completed: 2 items, 0 updated, 0 broken.", Parent().OfType(zvnEVT_JOBS_DONE)[0].text);
}
