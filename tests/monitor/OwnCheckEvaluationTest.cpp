// The main window's own checks as the engine finishes them: one download is
// one finished check (one report, one history row) whatever checks the item
// has, and a check or ping of the window's own never ends the job of a pair
// that checks the same item at that moment.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "DownloadOutcome.h"
#include "EvaluationTestSupport.h"
#include "PingOutcome.h"
#include "ZVNEventBase.h"

namespace
{
// Each test drives the engine through Manager() as the main window or a pair would, then compares
// three traces of the same check: the events Parent() recorded, the item as the list now holds it,
// and its history rows. Since events pile up until Parent().Clear(), a test that does not clear
// sees the window's and the pair's reports together.
class OwnCheckEvaluationTest : public EvaluationTest
{
protected:
    // Takes the number out of each job report recorded since the last Clear. Comparing the whole
    // vector checks the count as well as the values, so a second report for one download fails the
    // test.
    std::vector<int> Reports()
    {
        std::vector<int> numbers;
        for (const RecordedEvent& e : Parent().OfType(zvnEVT_JOB_REPORT))
            numbers.push_back(e.number);
        return numbers;
    }
};
} // namespace

TEST_F(OwnCheckEvaluationTest, OneDownloadFinishesOneCheck)
{
    const int date = CHECK_TYPE_HEADER_DATE, size = CHECK_TYPE_HEADER_SIZE, content = CHECK_TYPE_CONTENT;
    // Both arrays have 64 bytes and differ only in the pattern's second argument, so a binary
    // check can tell them apart by content and not by length.
    const std::vector<unsigned char> bytes = PatternBytes(64, 3);
    const std::vector<unsigned char> otherBytes = PatternBytes(64, 4);
    struct Case
    {
        const char* quirk;
        int updateCheck;
        int resultCode;
        std::vector<int> first, second; // the reports of two checks
    };
    // A first successful check reports 1 and the second, whose data differ, reports 5. A failed
    // download reports 0 both times, since it brings nothing to compare.
    const Case cases[] = {
        {"header date, size and text content", date | size | content, 4, {1}, {5}},
        {"header date and binary content", date | content, 5, {1}, {5}},
        {"header size alone", size, 4, {1}, {5}},
        {"content as a fall-back with the header date", date | CHECK_TYPE_CONTENT_FALLBACK, 4, {1}, {5}},
        {"a failed download", date | size | content, 6, {0}, {0}},
    };
    // Counted up before use, so the cases run on items 101 to 105 and no case finds history rows
    // of another.
    int n = 100;
    for (const Case& c : cases)
    {
        ConfigItem item = List(MakeItem(++n, c.updateCheck));
        // Date, size, text and bytes all differ between the rounds, so each combination of checks
        // in the table meets a change in round two. The same item object goes through both.
        for (int round = 0; round < 2; ++round)
        {
            Parent().Clear();
            const std::vector<unsigned char>& data = round == 0 ? bytes : otherBytes;
            Manager().EvaluateDownload(item, c.resultCode, round == 0 ? "D1" : "D2", round == 0 ? "10" : "12",
                                       round == 0 ? "first text" : "second text", data.data(), data.size());
            EXPECT_EQ(round == 0 ? c.first : c.second, Reports()) << c.quirk << ", check " << round + 1;
            EXPECT_EQ(1u, Parent().OfType(zvnEVT_JOBS_DONE).size()) << c.quirk << ": the engine is idle";
        }
        // Rows are not cleared between the rounds, and a failed download leaves its row too.
        EXPECT_EQ(2u, ContentRows(item.guid).size()) << c.quirk << ": one history row per check";
        const ConfigItem listed = Listed(item.guid);
        EXPECT_FALSE(HasFlags(listed.state, ITEM_STATE_CHECKING)) << c.quirk;
        EXPECT_EQ(c.resultCode == 6, HasFlags(listed.state, ITEM_STATE_BROKEN)) << c.quirk;
    }
}

TEST_F(OwnCheckEvaluationTest, AWindowCheckLeavesThePairsJobAndResult)
{
    ConfigItem item = List(MakeItem(120, CHECK_TYPE_CONTENT));
    Manager().Hold(0, JOB_TYPE_CONTENT, item);

    // Read after Hold, so the window works on the item as listed while pair 0 has its job.
    ConfigItem own = Listed(item.guid);
    Manager().EvaluateDownload(own, 4, "", "", "the window's text", nullptr, 0);
    EXPECT_EQ(std::vector<int>{1}, Reports());
    EXPECT_TRUE(Manager().RunsJob(0)) << "the pair still runs its job";
    EXPECT_EQ(1u, Manager().GetActiveJobCount());
    EXPECT_TRUE(Parent().OfType(zvnEVT_JOBS_DONE).empty()) << "the pool is not idle";
    EXPECT_TRUE(HasFlags(Listed(item.guid).state, ITEM_STATE_CHECKING)) << "the pair still checks it";

    // The pair's result is still taken and finishes its job.
    auto outcome = std::make_unique<DownloadOutcome>();
    // The guid and index 0 match the job held above, which is still there to be finished after the
    // window's check.
    outcome->guid = item.guid;
    outcome->index = 0;
    outcome->result_code = 4;
    outcome->content = "the pool's text";
    Manager().OnDownloadResult(std::move(outcome), 0, 0);
    // The pair compares with its own copy, taken before the window's check.
    EXPECT_EQ((std::vector<int>{1, 1}), Reports()) << EventNames();
    EXPECT_FALSE(Manager().RunsJob(0));
    EXPECT_EQ(0u, Manager().GetActiveJobCount());
    EXPECT_EQ(1u, Parent().OfType(zvnEVT_JOBS_DONE).size());
    EXPECT_FALSE(HasFlags(Listed(item.guid).state, ITEM_STATE_CHECKING));
    EXPECT_EQ(2u, ContentRows(item.guid).size());
}

// One item is held by two pairs, pair 0 for its ping and pair 1 for its content, while the window
// pings it as well. The window's ping must end neither job, and the pair's later result must end
// its own.
TEST_F(OwnCheckEvaluationTest, AWindowPingLeavesThePairsPingAndCheck)
{
    ConfigItem item = MakeItem(130, CHECK_TYPE_CONTENT);
    item.ping = true;
    item = List(item);
    Manager().Hold(0, JOB_TYPE_PING, item);
    Manager().Hold(1, JOB_TYPE_CONTENT, item);

    ConfigItem own = Listed(item.guid);
    Manager().EvaluatePing(own, 4, 10, "127.0.0.1");
    EXPECT_EQ(std::vector<int>{101}, Reports());
    EXPECT_TRUE(Manager().RunsJob(0));
    EXPECT_TRUE(Manager().RunsJob(1));
    EXPECT_TRUE(HasFlags(Listed(item.guid).state, ITEM_STATE_CHECKING)) << "a pair still checks its content";

    auto outcome = std::make_unique<PingOutcome>();
    outcome->guid = item.guid;
    outcome->index = 0;
    // Unlike the window's code 4, this is a failed ping, so the reports 101 and 100 show which of
    // the two results each came from.
    outcome->result_code = 5;
    Manager().OnPingResult(std::move(outcome), 0, 2);
    EXPECT_EQ((std::vector<int>{101, 100}), Reports()) << EventNames();
    EXPECT_FALSE(Manager().RunsJob(0));
    EXPECT_EQ(2u, PingRows(item.guid).size());
}
