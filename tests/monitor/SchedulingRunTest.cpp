// The schedule over many periods, on the engine's own road. The scheduling
// clock is the test's: whenever the job timer would fire, the clock moves to
// that moment and the pass runs; the jobs it queues are handed to the pool
// by the download timer and checked against a loopback server (or a port
// that refuses connections), and the engine evaluates and finishes their
// results. Nothing waits for time: the clock is moved, the effects are
// waited for.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/filefn.h>

#include "CheckScheduling.h"
#include "ConfigManager.h"
#include "EvaluationTestSupport.h"
#include "EventPump.h"
#include "LoopbackServer.h"
#include "TestLimits.h"
#include "TestText.h"

namespace
{
// One job the engine queued: the item, the kind, and when (seconds after
// the start of the run).
struct Started
{
    wxString guid;
    int type;
    double at;
};

class SchedulingRunTest : public EvaluationTest
{
protected:
    void SetUp() override
    {
        EvaluationTest::SetUp();
        m_start = wxDateTime(3, wxDateTime::Mar, 2025, 10, 0, 0);
        m_now = m_start;
        SetSchedulingClock([this] { return m_now; });
        Config()->Write("/Interval/EnableChecks", true);
        Config()->Write("/Interval/Days", 0L);
        Config()->Write("/Interval/Hours", 0L);
        Config()->Write("/Interval/Minutes", 2L);
        m_server.Script("/page", ScriptedResponse::Text("a page that stays as it is"));
    }

    // An item on the loopback page, checked last at `last` seconds from the
    // start, on its own interval of `minutes` (the global one for 0).
    ConfigItem Item(int n, long minutes, long last)
    {
        ConfigItem item = MakeItem(n);
        item.address = m_server.WxUrl("/page?n=" + std::to_string(n));
        item.interval = minutes > 0;
        item.days = 0;
        item.hours = 0;
        item.minutes = static_cast<int32_t>(minutes);
        item.last_check = m_start + wxTimeSpan::Seconds(last);
        item.ping_max_sequences = 1;
        item.ping_max_interval = 500;
        return item;
    }

    double Seconds(const wxDateTime& t) const { return (t - m_start).GetMilliseconds().ToDouble() / 1000.0; }

    // One scheduling pass at the clock's time; the checks it queues take
    // 300 ms.
    void PassNow()
    {
        Manager().Pass();
        if (Manager().GetQueuedJobCount() == 0)
            return;
        for (const MonitoringJob& job : Manager().m_jobQueue)
            m_started.push_back({job.guid, job.type, Seconds(m_now)});
        m_now += wxTimeSpan::Milliseconds(300);
        ASSERT_TRUE(PumpUntil(
            [this] { return Manager().GetQueuedJobCount() == 0 && Manager().GetActiveJobCount() == 0; },
            HangMs(3000)))
            << "the checks did not end";
    }

    // A pass at the clock's time, then every pass the job timer brings until
    // the clock would pass `end` seconds from the start.
    void RunUntil(double end)
    {
        PassNow();
        for (int passes = 0; passes < 10000; ++passes)
        {
            const wxDateTime fire = Manager().JobTimerFiresAt();
            ASSERT_TRUE(fire.IsValid());
            ASSERT_GE(fire, m_now) << "the job timer fires in the past";
            if (Seconds(fire) > end)
                return;
            m_now = fire;
            PassNow();
        }
        FAIL() << "the passes never reached " << end << " s";
    }

    // When the item's jobs of that type were queued.
    std::vector<double> Times(const wxString& guid, int type = JOB_TYPE_CONTENT) const
    {
        std::vector<double> times;
        for (const Started& s : m_started)
            if (s.guid == guid && s.type == type)
                times.push_back(s.at);
        return times;
    }

    // Each time within five seconds of the expected one, none missing or
    // extra.
    static void ExpectTimes(const std::vector<double>& expected, const std::vector<double>& actual,
                            const char* what)
    {
        std::string shown;
        for (double t : actual)
            shown += std::to_string(t) + " ";
        ASSERT_EQ(expected.size(), actual.size()) << what << ": checked at " << shown;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], 5.0)
                << what << ", check " << i + 1 << ": checked at " << shown;
    }

    static std::vector<double> Every(double first, double period, double end)
    {
        std::vector<double> times;
        for (double t = first; t <= end; t += period)
            times.push_back(t);
        return times;
    }

    wxDateTime m_start;
    wxDateTime m_now;
    LoopbackServer m_server;
    std::vector<Started> m_started;
};

// Sets the process's time zone while it lives.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};
} // namespace

// Every interval is kept to the second, whatever other items wake the
// passes in between and whenever the jobs are handed over: a check is due
// when its interval has passed, and the pass comes then.
TEST_F(SchedulingRunTest, EachItemIsCheckedWhenItsIntervalHasPassed)
{
    const ConfigItem minute = List(Item(1, 1, -2 * 86400));
    const ConfigItem fiveMinutes = List(Item(2, 5, -150));
    const ConfigItem global = List(Item(3, 0, -30)); // the global two minutes
    RunUntil(600);

    ExpectTimes(Every(0, 60, 600), Times(minute.guid), "1-minute item");
    ExpectTimes(Every(150, 300, 600), Times(fiveMinutes.guid), "5-minute item");
    ExpectTimes(Every(90, 120, 600), Times(global.guid), "item on the global 2 minutes");
    EXPECT_EQ(11u, ContentRows(minute.guid).size());
}

// Retries of a failing content check do not hold the item's pings back: the
// pings keep their own interval, the item's own and the global one alike.
TEST_F(SchedulingRunTest, PingsKeepTheirScheduleWhileTheContentCheckIsRetried)
{
    Config()->Write("/Interval/EnableRetry", true);
    Config()->Write("/Interval/RetryMinutes", 1L);
    Config()->Write("/Interval/EnableRetryLimit", false);
    Config()->Write("/Interval/Minutes", 3L);
    const wxString refused = wxString::Format("http://127.0.0.1:%d/", LoopbackServer::ClosedPort());
    std::vector<ConfigItem> items = {Item(1, 3, -2 * 86400), Item(2, 0, -2 * 86400)};
    for (ConfigItem& item : items)
    {
        item.address = refused;
        item.ping = true;
        List(item);
    }
    RunUntil(600);

    for (const ConfigItem& item : items)
    {
        SCOPED_TRACE(item.interval ? "the item's own 3 minutes" : "the global 3 minutes");
        ExpectTimes(Every(0, 60, 600), Times(item.guid), "content check, retried every minute");
        ExpectTimes(Every(0, 180, 600), Times(item.guid, JOB_TYPE_PING), "ping every 3 minutes");
        const int result = Listed(item.guid).result;
        EXPECT_TRUE(result == CHECK_RESULT_CONNECTION_ERROR || result == CHECK_RESULT_CURL_ERROR) << result;
        // Each ping is recorded at its own time.
        const StateEntryList pings = PingRows(item.guid);
        ASSERT_EQ(4u, pings.size());
        EXPECT_EQ("2025-03-03 10:09:00", pings.back().timestamp);
    }
}

// A last check ahead of the clock (a clock that ran ahead and was put right,
// or one set back while the program runs) makes the item due at once: it is
// checked at most once early, with one yellow line, and then on its
// interval again.
TEST_F(SchedulingRunTest, ALastCheckInTheFutureIsDueNow)
{
    const ConfigItem ahead = List(Item(1, 5, 16 * 86400));
    const ConfigItem regular = List(Item(2, 5, -2 * 86400));
    RunUntil(600);
    ExpectTimes({0, 300, 600}, Times(ahead.guid), "item checked last in the future");
    ExpectTimes({0, 300, 600}, Times(regular.guid), "item checked in the past");
    std::vector<wxString> lines;
    for (const CapturedLog& entry : Log().Entries())
        if (entry.text.Contains("lies in the future"))
        {
            lines.push_back(entry.text);
            EXPECT_EQ(LOG_LEVEL_YELLOW, entry.level);
        }
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(wxString::Format("The last check of Item 1 (GUID='%s', %s) lies in the future (2025-03-19 "
                               "10:00:00); it is checked now.",
                               ahead.guid, ahead.address),
              lines[0]);

    // The clock is set back by half an hour while the program runs: the
    // timer still fires after its time, and every item checked within that
    // half hour is checked at that pass rather than half an hour late.
    const wxDateTime fire = Manager().JobTimerFiresAt() - wxTimeSpan::Minutes(30);
    m_now = fire;
    m_started.clear();
    PassNow();
    EXPECT_EQ(1u, Times(ahead.guid).size());
    EXPECT_EQ(1u, Times(regular.guid).size());
}

// After a restart inside the repeated autumn hour, a check saved in summer
// time reads back in standard time, an hour ahead of the clock: the item is
// checked at once instead of an hour late.
TEST_F(SchedulingRunTest, ACheckTimeFromTheRepeatedHourIsNotAnHourAhead)
{
    ASSERT_TRUE(wxFileExists("/usr/share/zoneinfo/Europe/Berlin"))
        << "the test needs the time zone data of Europe/Berlin: scripts/install-deps installs tzdata";
    const ScopedTimeZone berlin("Europe/Berlin");
    // 2027-10-31 00:40 UTC is 02:40 summer time, the first of the two 02:40.
    const time_t lastCheck = 1824943200;
    ConfigItem item = Item(1, 5, 0);
    item.last_check = wxDateTime(static_cast<time_t>(lastCheck));
    List(item);
    const wxString path = Dir().File("items.config");
    ASSERT_TRUE(ConfigManager::Instance()->WriteConfig(path));
    ASSERT_NE(std::string::npos, ReadFileBytes(path).find("last_check_hour=\"2\" last_check_minute=\"40\""));
    ASSERT_TRUE(ConfigManager::Instance()->ReadConfig(path));

    // Restarted at 02:42 summer time: the item is due by 02:45.
    m_start = wxDateTime(static_cast<time_t>(lastCheck + 120));
    m_now = m_start;
    RunUntil(180);
    const std::vector<double> times = Times(item.guid);
    ASSERT_FALSE(times.empty()) << "not checked within five minutes of its last check";
    EXPECT_LE(times.front(), 180.0);
}
