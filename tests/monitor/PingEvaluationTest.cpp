// The evaluation of pings: the pool's ping results (alive, broken, unknown,
// missing or empty reports) with their log lines, the main window's ping-now,
// and a sequence of pings whose result changes.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "EvaluationTestSupport.h"
#include "PingOutcome.h"
#include "ZVNEventBase.h"

namespace
{
// The parts of a captured log entry that the tests compare.
struct Line
{
    wxString text;
    int level;
    int kind;
};

// The tests feed one ping result at a time, through OnPingResult for a pair's job or EvaluatePing
// for the window, and follow it into the log, the evaluation record, the listed item, the events
// and the history. A pair's job must be held before its result is handed over.
class PingEvaluationTest : public EvaluationTest
{
protected:
    // Ping is switched on before the item is listed, because the window's ping does nothing for an
    // item without it, as MainWindowPing shows.
    ConfigItem PingItem(int n)
    {
        ConfigItem item = MakeItem(n);
        item.ping = true;
        item.address = "http://127.0.0.1/";
        return List(item);
    }

    // The log lines from the first one of the ping evaluation on.
    std::vector<Line> PingLines()
    {
        // Contains is case-sensitive, and the lines spell the word both ways: "Ping result ..."
        // and "Monitoring ping result of ...".
        std::vector<Line> lines;
        for (const CapturedLog& e : Log().Entries())
            if (e.text.Contains("Ping") || e.text.Contains("ping"))
                lines.push_back({e.text, e.level, e.kind});
        return lines;
    }

    // The common end of the monitoring line and the verdict line, so that a verdict is its prefix,
    // such as "<Ping-OK>: ", followed by this text.
    wxString ItemText(const ConfigItem& item) const
    {
        return item.description + " (GUID='" + item.guid + "', " + item.address + ").";
    }
};
} // namespace

TEST_F(PingEvaluationTest, PoolResults)
{
    struct Case
    {
        const char* quirk;
        bool withOutcome;
        int code;
        const char* text;
        unsigned long sequence;
        unsigned long response;
        // Handed to OnPingResult beside the outcome, while the code travels inside it. Codes 5 and
        // 0 both come with kind 2 yet end as broken and unknown, so the ping result follows the
        // code and not the kind.
        int kind;               // 0 success, 1 warning, 2 error
        const char* resultLine; // empty: "Ping result is empty!"
        int resultLevel;
        int pingResult;
        const char* verdict;
        int verdictLevel;
    };
    const Case cases[] = {
        {"a host that answered its first request", true, 4, "Echo reply from 127.0.0.1: time=0.1 ms", 1, 123,
         0, "Ping result (after sequence 1): Success: Echo reply from 127.0.0.1: time=0.1 ms",
         LOG_LEVEL_GREEN, PING_RESULT_ALIVE, "<Ping-OK>: ", LOG_LEVEL_GREEN},
        {"a host that never answered three requests", true, 5, "Request timed out.", 4, 0, 2,
         "Ping result (after sequence 4): Error: Request timed out.", LOG_LEVEL_RED, PING_RESULT_BROKEN,
         "{Ping-Error}: ", LOG_LEVEL_RED},
        {"a failed probe without a message", true, 5, "", 0, 0, 2, "", LOG_LEVEL_RED, PING_RESULT_BROKEN,
         "{Ping-Error}: ", LOG_LEVEL_RED},
        {"a result code of no meaning", true, 0, "odd", 2, 0, 2, "Ping result (after sequence 2): Error: odd",
         LOG_LEVEL_RED, PING_RESULT_UNKNOWN, "[Ping-Unknown]: ", LOG_LEVEL_DEFAULT},
        {"only the low 32 bits of the response time", true, 4, "late", 1, 0x100000005ul, 0,
         "Ping result (after sequence 1): Success: late", LOG_LEVEL_GREEN, PING_RESULT_ALIVE,
         "<Ping-OK>: ", LOG_LEVEL_GREEN},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        Parent().Clear();
        Log().Clear();
        const ConfigItem item = PingItem(++n);
        // Gives pair 0 a job for this item, which the result below then ends.
        Manager().Hold(0, JOB_TYPE_PING, item);
        auto outcome = std::make_unique<PingOutcome>();
        outcome->guid = item.guid;
        outcome->index = 0;
        outcome->result_code = c.code;
        outcome->log_text = c.text;
        outcome->sequence = c.sequence;
        outcome->response_us = c.response;
        outcome->ip = "127.0.0.1";
        Manager().OnPingResult(std::move(outcome), 0, c.kind);

        const std::vector<Line> lines = PingLines();
        // The order is fixed: the result, the item being monitored, the verdict. The test stops
        // here on another count, because the lines are then read by index.
        ASSERT_EQ(3u, lines.size()) << c.quirk;
        EXPECT_EQ(*c.resultLine != '\0' ? wxString(c.resultLine) : wxString("Ping result is empty!"),
                  lines[0].text)
            << c.quirk;
        EXPECT_EQ(c.resultLevel, lines[0].level) << c.quirk;
        // The line for an empty result is logged without the details kind that the other result
        // lines carry.
        EXPECT_EQ(*c.resultLine != '\0' ? LOG_MSG_TYPE_RESULT_DETAILS : LOG_MSG_TYPE_NONE, lines[0].kind)
            << c.quirk;
        EXPECT_EQ("Monitoring ping result of " + ItemText(item), lines[1].text) << c.quirk;
        EXPECT_EQ(LOG_LEVEL_DEFAULT, lines[1].level) << c.quirk;
        EXPECT_EQ(LOG_MSG_TYPE_RESULT_DETAILS, lines[1].kind) << c.quirk;
        EXPECT_EQ(c.verdict + ItemText(item), lines[2].text) << c.quirk;
        EXPECT_EQ(c.verdictLevel, lines[2].level) << c.quirk;

        EXPECT_EQ(c.pingResult, Manager().m_poolEvaluation.ping_result) << c.quirk;
        // In the last case 0x100000005 is 4294967296 + 5, so 5 must be stored, both in the pool's
        // record and in the list.
        EXPECT_EQ(static_cast<uint32_t>(c.response), Manager().m_poolEvaluation.ping_resp) << c.quirk;
        const ConfigItem listed = Listed(item.guid);
        EXPECT_EQ(c.pingResult, listed.ping_result) << c.quirk;
        EXPECT_EQ(static_cast<uint32_t>(c.response), listed.ping_resp) << c.quirk;
        EXPECT_EQ("127.0.0.1", listed.ping_ip) << c.quirk;
        // The whole state is compared with 0, so a broken ping must not leave any other flag on
        // the item either.
        EXPECT_EQ(0u, listed.state) << c.quirk << ": no longer being checked";
        const std::vector<RecordedEvent> reports = Parent().OfType(zvnEVT_JOB_REPORT);
        ASSERT_EQ(1u, reports.size()) << c.quirk;
        // Only an alive host gives 101; broken and unknown both give 100.
        EXPECT_EQ(c.pingResult == PING_RESULT_ALIVE ? 101 : 100, reports[0].number) << c.quirk;
        EXPECT_EQ(JOB_TYPE_PING, reports[0].extraLong) << c.quirk;
        // A new item starts with an unknown ping result, so ending as unknown is no change and
        // sends no event, while alive and broken send one each.
        EXPECT_EQ(c.pingResult != PING_RESULT_UNKNOWN ? 1u : 0u, Parent().OfType(zvnEVT_STATE_CHANGED).size())
            << c.quirk;
        // Every result gets its history row, the unknown one included.
        ASSERT_EQ(1u, PingRows(item.guid).size()) << c.quirk;
        EXPECT_EQ(c.pingResult, PingRows(item.guid)[0].ping_result) << c.quirk;
    }
}

TEST_F(PingEvaluationTest, MissingReportStillEndsTheJob)
{
    const ConfigItem item = PingItem(10);
    Manager().Hold(0, JOB_TYPE_PING, item);
    // Without an outcome there is no guid, so the item named in the verdict has to come from the
    // job that pair 0 holds.
    Manager().OnPingResult(nullptr, 0, 2);

    EXPECT_TRUE(Log().Contains("Ping client data is empty!", LOG_LEVEL_RED));
    EXPECT_TRUE(Log().Contains("Ping result is empty!", LOG_LEVEL_RED));
    EXPECT_TRUE(Log().Contains("[Ping-Unknown]: " + ItemText(item), LOG_LEVEL_DEFAULT));
    EXPECT_FALSE(Manager().RunsJob(0));
    EXPECT_EQ(PING_RESULT_UNKNOWN, Listed(item.guid).ping_result);
    EXPECT_FALSE(ConfigManager::Instance()->HasState(item.guid, ITEM_STATE_CHECKING));
    ASSERT_EQ(1u, Parent().OfType(zvnEVT_JOB_REPORT).size());
    EXPECT_EQ(100, Parent().OfType(zvnEVT_JOB_REPORT)[0].number);
}

TEST_F(PingEvaluationTest, MainWindowPing)
{
    // Listed straight from MakeItem, without the ping switch that PingItem sets.
    ConfigItem notPinged = List(MakeItem(20));
    Manager().EvaluatePing(notPinged, 4, 99, "127.0.0.1");
    EXPECT_FALSE(Log().Contains(notPinged.guid)) << "an item that is not pinged: nothing at all";
    EXPECT_FALSE(Log().Contains("ping result"));
    EXPECT_TRUE(Parent().Events().empty());
    EXPECT_TRUE(PingRows(notPinged.guid).empty());
    EXPECT_EQ(PING_RESULT_UNKNOWN, Listed(notPinged.guid).ping_result);

    ConfigItem item = PingItem(21);
    Manager().m_ownEvaluation.result = CHECK_RESULT_CRC_INVALID; // left from an earlier check
    // Code 4 makes the item alive, and the 99 and the address must arrive in the list unchanged.
    Manager().EvaluatePing(item, 4, 99, "::1");
    EXPECT_EQ(CHECK_RESULT_UNKNOWN, Manager().m_ownEvaluation.result) << "the record starts afresh";
    EXPECT_EQ(PING_RESULT_ALIVE, item.ping_result) << "the main window's copy is changed in place";
    const ConfigItem listed = Listed(item.guid);
    EXPECT_EQ(PING_RESULT_ALIVE, listed.ping_result);
    EXPECT_EQ(99u, listed.ping_resp);
    EXPECT_EQ("::1", listed.ping_ip);
    EXPECT_EQ(CHECK_RESULT_OK, listed.result) << "a ping leaves the content result alone";
    ASSERT_EQ(1u, Parent().OfType(zvnEVT_JOB_REPORT).size());
    EXPECT_EQ(101, Parent().OfType(zvnEVT_JOB_REPORT)[0].number);
    EXPECT_EQ(1u, PingRows(item.guid).size());
}

// The state of a host over several pings: a change of the ping result is
// reported once, when it happens.
TEST_F(PingEvaluationTest, Sequence)
{
    // What one ping brings and what must follow; changed tells whether the result differs from
    // that of the step before.
    struct Step
    {
        int code;
        int pingResult;
        bool changed;
        int report;
    };
    // The item starts as unknown, so the first alive is a change and the second is not. Code 7
    // turns broken into unknown, which counts as a change here, and the last step turns it back to
    // alive: four events in six pings.
    const Step steps[] = {
        {4, PING_RESULT_ALIVE, true, 101},   {4, PING_RESULT_ALIVE, false, 101},
        {5, PING_RESULT_BROKEN, true, 100},  {5, PING_RESULT_BROKEN, false, 100},
        {7, PING_RESULT_UNKNOWN, true, 100}, {4, PING_RESULT_ALIVE, true, 101},
    };
    const ConfigItem item = PingItem(30);
    size_t step = 0;
    for (const Step& s : steps)
    {
        ++step;
        // Only the events are cleared, so each step counts its own, while the history rows add up
        // to the end.
        Parent().Clear();
        // Each ping runs on a copy of the item as listed when it was queued.
        Manager().Hold(0, JOB_TYPE_PING, Listed(item.guid));
        auto outcome = std::make_unique<PingOutcome>();
        outcome->guid = item.guid;
        outcome->result_code = s.code;
        outcome->log_text = "probe";
        // Gives 10, 20 and so on up to 60, so a value left from the step before would show.
        outcome->response_us = 10 * step;
        Manager().OnPingResult(std::move(outcome), 0, s.code == 4 ? 0 : 2);

        EXPECT_EQ(s.pingResult, Listed(item.guid).ping_result) << step;
        EXPECT_EQ(10 * step, Listed(item.guid).ping_resp) << step;
        const std::vector<RecordedEvent> changed = Parent().OfType(zvnEVT_STATE_CHANGED);
        // Stops the test on a wrong count, as the first event is read next.
        ASSERT_EQ(s.changed ? 1u : 0u, changed.size()) << step;
        if (s.changed)
        {
            // The event carries 2 in whichever direction the result turned.
            EXPECT_EQ(2, changed[0].number) << step;
        }
        ASSERT_EQ(1u, Parent().OfType(zvnEVT_JOB_REPORT).size()) << step;
        EXPECT_EQ(s.report, Parent().OfType(zvnEVT_JOB_REPORT)[0].number) << step;
    }
    const StateEntryList rows = PingRows(item.guid);
    // One row for each ping, also where the result stayed the same: six in all, in the order of
    // the steps. The count must hold before the loop indexes steps by row.
    ASSERT_EQ(std::size(steps), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(steps[i].pingResult, rows[i].ping_result) << i;
}
