// The due decision of the scheduling: global and per-item intervals, retries
// after failed checks with and without their limit, missing settings, the
// remaining time and the texts on the next check and the interval. Time is
// moved through the scheduling clock; nothing waits.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <wx/config.h>

#include "CheckScheduling.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "TestLanguage.h"
#include "TestText.h"

namespace
{
// WriteOrRemove turns this value into a deleted key. It has to lie outside the values the cases
// really store: 0 and -1 are written as they are, so neither could stand for a missing entry.
const long kAbsent = std::numeric_limits<long>::min();

// 2024-03-05 12:00:00 local time plus seconds.
wxDateTime At(long seconds)
{
    // Built from local calendar fields, because the expected texts print local time. Negative
    // offsets are allowed: At(-1800) is 11:30:00, At(3600) is 13:00:00.
    return wxDateTime(5, wxDateTime::Mar, 2024, 12, 0, 0) + wxTimeSpan::Seconds(seconds);
}

// The result is in seconds, to be passed to At. Where a wait is expected the tables multiply by
// 1000, since waits are in milliseconds: Minutes(5) is 300 and becomes 300000.
long Minutes(long m)
{
    return m * 60;
}

// The interval settings of one case; kAbsent leaves a key out of the file.
struct IntervalSettings
{
    // Left unchanged, the fields describe an hourly check without retries. The cases copy such a
    // set and alter only the fields they are about, so a new default here shifts the expected
    // results of many rows.
    bool checks = true;
    long days = 0;
    long hours = 1;
    long minutes = 0;
    bool retry = false;
    long retryMinutes = 15;
    bool limit = false;
    long amount = 3;
};

class CheckSchedulingTest : public ZvnTest
{
protected:
    // The clock is set through a free function and not held by the fixture, so a fixed time would
    // reach the next test if it were not taken away here.
    void TearDown() override
    {
        SetSchedulingClock(nullptr);
        ZvnTest::TearDown();
    }

    // All eight keys are written or removed on each call, so nothing a former case stored can leak
    // into the next one. Only the numeric keys can be left out; the three switches are always
    // written.
    void Apply(const IntervalSettings& s)
    {
        wxConfigBase* config = m_settings->Config();
        config->Write("/Interval/EnableChecks", s.checks);
        WriteOrRemove("/Interval/Days", s.days);
        WriteOrRemove("/Interval/Hours", s.hours);
        WriteOrRemove("/Interval/Minutes", s.minutes);
        config->Write("/Interval/EnableRetry", s.retry);
        WriteOrRemove("/Interval/RetryMinutes", s.retryMinutes);
        config->Write("/Interval/EnableRetryLimit", s.limit);
        WriteOrRemove("/Interval/RetryAmount", s.amount);
    }

    void WriteOrRemove(const char* key, long value)
    {
        // The key must really be gone, since a missing entry and a stored number take different
        // paths in the code under test. The result of DeleteEntry is not looked at, as the key may
        // already be absent.
        if (value == kAbsent)
            m_settings->Config()->DeleteEntry(key);
        else
            m_settings->Config()->Write(key, value);
    }

    void SetNow(const wxDateTime& now)
    {
        // The time is captured by value, so the clock stays valid after this method returns. It
        // stands still until the next SetNow.
        SetSchedulingClock([now] { return now; });
    }

    // The initializer runs while the fixture is constructed, so the settings exist before SetUp
    // and are released only after TearDown.
    std::unique_ptr<LoadedSettings> m_settings = std::make_unique<LoadedSettings>();
};
} // namespace

TEST_F(CheckSchedulingTest, ClockGivesWholeSeconds)
{
    // With 999 milliseconds, rounding to the nearest second would give At(31). Only cutting the
    // fraction off gives At(30).
    SetSchedulingClock([] { return At(30) + wxTimeSpan::Milliseconds(999); });
    EXPECT_EQ(At(30), SchedulingNow());
    SetSchedulingClock(nullptr);
    // Without a test clock the moment is not known in advance, so only its validity and the
    // missing fraction can be checked.
    const wxDateTime now = SchedulingNow();
    EXPECT_TRUE(now.IsValid());
    EXPECT_EQ(0, now.GetMillisecond());
}

TEST_F(CheckSchedulingTest, RemainingTime)
{
    struct Case
    {
        const char* quirk;
        wxDateTime last;
        long nowSeconds;
        long days, hours, minutes;
        // In milliseconds: positive before the check is due, 0 at that very moment, negative once
        // it is overdue.
        int64_t remaining;
    };
    const int64_t kMax = std::numeric_limits<int64_t>::max();
    // The rest is last check plus interval minus now. One hour at second 3601 leaves 3600 - 3601 =
    // -1 second, thus -1000. One day, 2 hours and 3 minutes are 1563 minutes, thus 93780000. One
    // day with -23 hours leaves one hour. The 100000000 days are 2400000000 hours, more than a
    // signed 32-bit number holds.
    const Case cases[] = {
        {"exactly at the end of one hour", At(0), 3600, 0, 1, 0, 0},
        {"one second past the hour", At(0), 3601, 0, 1, 0, -1000},
        {"one second before the hour", At(0), 3599, 0, 1, 0, 1000},
        {"days, hours and minutes add up", At(0), 0, 1, 2, 3, (26 * 60 + 3) * 60000LL},
        {"a zero interval is over at once", At(0), 1, 0, 0, 0, -1000},
        {"a zero interval at the check time itself", At(0), 0, 0, 0, 0, 0},
        {"negative hours shorten the span", At(0), 0, 1, -23, 0, 3600000},
        {"last check in the future", At(7200), 0, 0, 0, 0, 7200000},
        {"an absurd interval stays far away instead of wrapping", At(0), 0, std::numeric_limits<long>::max(),
         0, 0, kMax},
        {"32-bit hours would wrap here", At(0), 0, 100000000, 0, 0, 100000000LL * 24 * 3600000},
        {"an invalid check time counts as never checked", wxDateTime(), 0, 0, 1, 0, -1},
    };
    for (const Case& c : cases)
    {
        // No row expects 12345, so a call that never sets its output fails.
        int64_t remaining = 12345;
        GetTimeUntilDue(c.last, At(c.nowSeconds), remaining, c.days, c.hours, c.minutes);
        EXPECT_EQ(c.remaining, remaining) << c.quirk;
    }
}

TEST_F(CheckSchedulingTest, GlobalRemainingTimeNeedsAllThreeKeys)
{
    LogCapture log;
    IntervalSettings s;
    s.days = 1;
    s.hours = 2;
    s.minutes = 3;
    Apply(s);
    int64_t remaining = 7;
    // The interval is 1563 minutes and one of them has passed, which leaves 26 * 60 + 2 = 1562
    // minutes.
    EXPECT_TRUE(GetTimeUntilGlobalDue(At(0), At(60), remaining));
    EXPECT_EQ((26 * 60 + 2) * 60000LL, remaining);

    for (const char* key : {"/Interval/Days", "/Interval/Hours", "/Interval/Minutes"})
    {
        // Puts back the key removed in the round before, so that exactly one of the three is
        // missing each time.
        Apply(s);
        m_settings->Config()->DeleteEntry(key);
        LogManager::Instance()->AddLog("another line"); // an equal line in a row is dropped
        // Throws away the filler and whatever came before it, so the warning searched for below
        // can only stem from the next call.
        log.Clear();
        remaining = 7;
        EXPECT_FALSE(GetTimeUntilGlobalDue(At(0), At(60), remaining)) << key;
        EXPECT_EQ(7, remaining) << "left as it was without " << key;
        EXPECT_TRUE(log.Contains("Unable to read timer interval from settings. NOT doing any checks.",
                                 LOG_LEVEL_YELLOW))
            << key;
    }
}

TEST_F(CheckSchedulingTest, DueDecisions)
{
    struct Case
    {
        const char* quirk;
        IntervalSettings settings;
        bool ownInterval; // the item's interval below, else the global one
        long days, hours, minutes;
        bool allowRetry;
        bool lastFailed;
        uint32_t countIn;
        long nowSeconds; // the last check was at At(0)
        bool due;
        // As the rows show: 0 checks are off, 1 a retry is due, 2 a retry is still waiting, 3 the
        // interval is over, 4 it is not over yet, 5 the global interval cannot be read.
        int reason;
        // A due retry adds one to the count and a check due by its interval sets it to 0. A
        // decision that is not due must leave it alone, or merely asking would use up retries.
        uint32_t countOut;
    };
    IntervalSettings hourly; // 0 days 1 hour 0 minutes, no retries
    IntervalSettings disabled = hourly;
    disabled.checks = false;
    IntervalSettings noGlobal = hourly;
    noGlobal.hours = kAbsent;
    IntervalSettings retries = hourly; // 15 minutes, limit 3
    // A regular interval of one day keeps the two rules apart: around minute 15 only the retry
    // rule can make a check due.
    retries.days = 1;
    retries.hours = 0;
    retries.retry = true;
    retries.limit = true;
    IntervalSettings unlimited = retries;
    unlimited.limit = false;
    IntervalSettings noRetryMinutes = retries;
    noRetryMinutes.retryMinutes = kAbsent;
    IntervalSettings noAmount = retries;
    noAmount.amount = kAbsent;
    // One missing key of the three is enough to make the global interval unreadable, although days
    // and hours are still there.
    IntervalSettings retriesNoGlobal = retries;
    retriesNoGlobal.minutes = kAbsent;
    // Read as an unsigned number, -1 becomes the largest value there is, so a count of 1000 is
    // still below the limit.
    IntervalSettings negativeAmount = retries;
    negativeAmount.amount = -1;

    // With 2 retries done, minute 16 is past the 15 and 2 is below 3: due, reason 1, count 3. With
    // 3 done the same minute falls through to the interval, where 16 minutes are less than a day:
    // reason 4, count still 3. At minute 10 the retry wait comes first, even with the limit
    // reached: reason 2.
    const Case cases[] = {
        // The interval rule.
        {"global: not yet at 12:59:59", hourly, false, 0, 0, 0, true, false, 4, 3599, false, 4, 4},
        {"global: due at 13:00:00, when the hour has passed; count reset", hourly, false, 0, 0, 0, true,
         false, 4, 3600, true, 3, 0},
        {"global: due at 13:00:01", hourly, false, 0, 0, 0, true, false, 4, 3601, true, 3, 0},
        {"own interval decides, not the global one", hourly, true, 0, 0, 30, true, false, 0, Minutes(31),
         true, 3, 0},
        {"own interval not yet over", hourly, true, 0, 2, 0, true, false, 0, 3601, false, 4, 0},
        {"own interval of zero: due once time moved on", hourly, true, 0, 0, 0, true, false, 0, 1, true, 3,
         0},
        {"own interval of zero: due at the check time itself", hourly, true, 0, 0, 0, true, false, 0, 0, true,
         3, 0},
        {"own interval needs no global interval", noGlobal, true, 0, 1, 0, true, false, 0, 3601, true, 3, 0},
        {"global interval unreadable", noGlobal, false, 0, 0, 0, true, false, 2, 999999, false, 5, 2},
        {"checks disabled: global", disabled, false, 0, 0, 0, true, true, 1, 999999, false, 0, 1},
        {"checks disabled: own interval", disabled, true, 0, 0, 0, true, true, 1, 999999, false, 0, 1},
        // Retries (15 minutes, at most 3 in a row, regular interval one day).
        {"retry pending at 12:10", retries, false, 0, 0, 0, true, true, 0, Minutes(10), false, 2, 0},
        {"retry not yet at 12:14:59", retries, false, 0, 0, 0, true, true, 0, Minutes(15) - 1, false, 2, 0},
        {"first retry at 12:15:00, when its minutes have passed", retries, false, 0, 0, 0, true, true, 0,
         Minutes(15), true, 1, 1},
        {"third retry in a row", retries, false, 0, 0, 0, true, true, 2, Minutes(16), true, 1, 3},
        {"limit reached: the interval decides", retries, false, 0, 0, 0, true, true, 3, Minutes(16), false, 4,
         3},
        {"limit reached, interval over: count back to 0", retries, false, 0, 0, 0, true, true, 3, 86401, true,
         3, 0},
        {"limit reached: still pending until the retry minutes passed", retries, false, 0, 0, 0, true, true,
         3, Minutes(10), false, 2, 3},
        {"limit reached on the own interval", retries, true, 0, 0, 20, true, true, 3, Minutes(21), true, 3,
         0},
        {"no limit: the 100th retry", unlimited, false, 0, 0, 0, true, true, 99, Minutes(16), true, 1, 100},
        {"a shorter own interval still waits for the retry", retries, true, 0, 0, 5, true, true, 0,
         Minutes(10), false, 2, 0},
        {"retries off: a failed check waits for the interval", hourly, false, 0, 0, 0, true, true, 0,
         Minutes(16), false, 4, 0},
        {"retries only after a failed check", retries, false, 0, 0, 0, true, false, 0, Minutes(16), false, 4,
         0},
        {"pings never retry", retries, false, 0, 0, 0, false, true, 0, Minutes(16), false, 4, 0},
        {"pings never retry, own interval", retries, true, 0, 0, 10, false, true, 0, Minutes(16), true, 3, 0},
        {"retries go on without a global interval", retriesNoGlobal, false, 0, 0, 0, true, true, 0,
         Minutes(16), true, 1, 1},
        {"limit reached without a global interval", retriesNoGlobal, false, 0, 0, 0, true, true, 3,
         Minutes(16), false, 5, 3},
        {"negative amount reads as no limit (unsigned)", negativeAmount, false, 0, 0, 0, true, true, 1000,
         Minutes(16), true, 1, 1001},
        // Missing retry settings take the defaults (15 minutes, 3 retries).
        {"missing retry minutes: retry after 15 minutes", noRetryMinutes, false, 0, 0, 0, true, true, 0,
         Minutes(15), true, 1, 1},
        {"missing retry minutes: pending before", noRetryMinutes, false, 0, 0, 0, true, true, 0, Minutes(14),
         false, 2, 0},
        {"missing retry amount: third retry", noAmount, false, 0, 0, 0, true, true, 2, Minutes(16), true, 1,
         3},
        {"missing retry amount: limit 3 reached", noAmount, false, 0, 0, 0, true, true, 3, Minutes(16), false,
         4, 3},
        {"missing retry amount, interval over", noAmount, false, 0, 0, 0, true, true, 3, 86401, true, 3, 0},
    };
    for (const Case& c : cases)
    {
        Apply(c.settings);
        SetNow(At(c.nowSeconds));
        uint32_t count = c.countIn;
        // Not one of the reasons, so a decision that forgets to set it is noticed.
        int reason = 99;
        const bool due = c.ownInterval ? IsCheckDueForInterval(At(0), c.allowRetry, c.lastFailed, count,
                                                               c.days, c.hours, c.minutes, reason)
                                       : IsCheckDue(At(0), c.allowRetry, c.lastFailed, count, reason);
        EXPECT_EQ(c.due, due) << c.quirk;
        EXPECT_EQ(c.reason, reason) << c.quirk;
        EXPECT_EQ(c.countOut, count) << c.quirk;
    }
}

// A check time ahead of the clock makes the item due now, whatever holds it
// back otherwise; the wait of a decision that is not due tells the pass when
// to come back.
TEST_F(CheckSchedulingTest, FutureCheckTimesAndWaits)
{
    IntervalSettings hourly; // 0 days 1 hour 0 minutes, no retries
    // Keeps the hourly interval, so a waiting retry (15 minutes) and the regular check (60
    // minutes) give different rests.
    IntervalSettings retries = hourly;
    retries.retry = true;
    retries.limit = true;
    IntervalSettings disabled = hourly;
    disabled.checks = false;
    IntervalSettings noGlobal = hourly;
    noGlobal.hours = kAbsent;
    struct Case
    {
        const char* quirk;
        IntervalSettings settings;
        bool ownInterval;
        long minutes; // the own interval
        bool lastFailed;
        uint32_t countIn;
        // Here the clock stays at At(0) and the last check moves: a positive value lies ahead of
        // the clock, a negative one is in the past.
        long lastSeconds; // the last check; now is At(0)
        bool due;
        int reason;
        // Milliseconds until the item becomes due: 0 if it is due now, kNeverDue if only a change
        // of the settings can help.
        int64_t wait;
    };
    // A last check 20 minutes ago with an hourly interval leaves 40 minutes, thus 2400000. Ten
    // minutes after a failed check the retry still needs 5, thus 300000. With the limit reached
    // the 15 minutes no longer count and the rest is again that of the interval. Disabled checks
    // win over a last check that lies ahead.
    const Case cases[] = {
        {"a last check a second ahead", hourly, false, 0, false, 2, 1, true, 6, 0},
        {"a last check an hour ahead, own interval", hourly, true, 5, false, 0, 3600, true, 6, 0},
        {"ahead while a retry is pending", retries, false, 0, true, 1, Minutes(5), true, 6, 0},
        {"ahead without a global interval", noGlobal, false, 0, false, 0, 60, true, 6, 0},
        {"ahead, but checks are off", disabled, false, 0, false, 0, 60, false, 0, kNeverDue},
        {"the interval's rest", hourly, false, 0, false, 0, -Minutes(20), false, 4, Minutes(40) * 1000},
        {"the own interval's rest", hourly, true, 5, false, 0, -Minutes(1), false, 4, Minutes(4) * 1000},
        {"the retry's rest", retries, false, 0, true, 0, -Minutes(10), false, 2, Minutes(5) * 1000},
        {"the limit reached: the interval's rest", retries, false, 0, true, 3, -Minutes(20), false, 4,
         Minutes(40) * 1000},
        {"no global interval: time alone does not help", noGlobal, false, 0, false, 0, -60, false, 5,
         kNeverDue},
        {"due now", hourly, false, 0, false, 0, -3600, true, 3, 0},
    };
    for (const Case& c : cases)
    {
        Apply(c.settings);
        SetNow(At(0));
        uint32_t count = c.countIn;
        int reason = 99;
        // A negative start value, which no row expects, shows whether the wait is set in each
        // outcome, including the due ones.
        int64_t wait = -12345;
        const wxDateTime last = At(c.lastSeconds);
        const bool due = c.ownInterval ? IsCheckDueForInterval(last, true, c.lastFailed, count, 0, 0,
                                                               c.minutes, reason, &wait)
                                       : IsCheckDue(last, true, c.lastFailed, count, reason, &wait);
        EXPECT_EQ(c.due, due) << c.quirk;
        EXPECT_EQ(c.reason, reason) << c.quirk;
        EXPECT_EQ(c.wait, wait) << c.quirk;
        // Rows that start with a count of 1 or 2 prove the reset; the others start at 0 anyway.
        if (c.reason == CHECK_DUE_REASON_FUTURE)
            EXPECT_EQ(0u, count) << c.quirk << ": a new series";
    }
}

TEST_F(CheckSchedulingTest, RetryUnreadableSettingsTakeDefaults)
{
    LogCapture log;
    IntervalSettings s;
    s.days = 1;
    s.hours = 0;
    s.retry = true;
    s.limit = true;
    Apply(s);
    // These entries exist but hold no number, unlike the deleted keys in DueDecisions. They must
    // be written after Apply, which would replace them with 15 and 3.
    m_settings->Config()->Write("/Interval/RetryMinutes", "soon");
    m_settings->Config()->Write("/Interval/RetryAmount", "many");

    // Starts as true, so the first check of the flag proves that the call clears it.
    bool limit = true;
    EXPECT_FALSE(IsRetryDue(At(0), At(Minutes(15) - 1), 0, limit));
    EXPECT_FALSE(limit);
    EXPECT_TRUE(IsRetryDue(At(0), At(Minutes(15)), 2, limit));
    EXPECT_FALSE(limit);
    // The 15 minutes have passed, so the answer is false only because 3 retries are used up. The
    // flag tells this apart from a retry that is still waiting, where the answer is false as well.
    EXPECT_FALSE(IsRetryDue(At(0), At(Minutes(15)), 3, limit));
    EXPECT_TRUE(limit);
    EXPECT_FALSE(log.Contains("NOT doing retry-checks"));

    // An item that keeps failing gets its retries and, after the limit, its
    // regular check; then a new series begins: it is never stuck.
    uint32_t count = 0;
    wxDateTime last = At(0);
    std::vector<std::pair<long, int>> checks;
    // Two days in steps of one minute, 2880 in all. The count and the last check time are carried
    // from step to step, as they would be for a real item.
    for (long minute = 1; minute <= 2 * 24 * 60; ++minute)
    {
        SetNow(At(Minutes(minute)));
        int reason = -1;
        if (IsCheckDue(last, true, true, count, reason))
        {
            checks.emplace_back(minute, reason);
            last = At(Minutes(minute)); // checked and failed again
        }
    }
    // Retries at 15, 30 and 45 use up the limit of 3. The regular check follows one day after the
    // last one, 45 + 1440 = 1485, and resets the count, so three more retries come. The next
    // regular check would be at 1530 + 1440 = 2970, beyond the loop.
    const std::vector<std::pair<long, int>> expected = {{15, 1},   {30, 1},   {45, 1},  {1485, 3},
                                                        {1500, 1}, {1515, 1}, {1530, 1}};
    EXPECT_EQ(expected, checks);
}

TEST_F(CheckSchedulingTest, Texts)
{
    IntervalSettings hourly;
    IntervalSettings disabled;
    disabled.checks = false;
    IntervalSettings noGlobal;
    noGlobal.minutes = kAbsent;

    struct Case
    {
        const char* quirk;
        IntervalSettings settings;
        long nowSeconds;
        bool ownInterval;
        long days, hours, minutes;
        const char* text;
    };
    // Two days, 1 hour and 5 minutes read 49:05:00, as the hours are not split into days. With the
    // last check 30 minutes ahead, plain arithmetic would give 01:30:00, but the text shows zero
    // and needed, in line with the due decision.
    const Case cases[] = {
        {"future", hourly, Minutes(30), false, 0, 0, 0, "in 00:30:00 (as of 2024-03-05 12:30:00) -> future"},
        {"overdue: a minus sign and needed", hourly, Minutes(90), false, 0, 0, 0,
         "in -00:30:00 (as of 2024-03-05 13:30:00) -> needed"},
        {"exactly due is needed", hourly, 3600, false, 0, 0, 0,
         "in 00:00:00 (as of 2024-03-05 13:00:00) -> needed"},
        {"a last check ahead of the clock is needed now", hourly, -Minutes(30), false, 0, 0, 0,
         "in 00:00:00 (as of 2024-03-05 11:30:00) -> needed"},
        {"hours run past a day", hourly, 0, true, 2, 1, 5,
         "in 49:05:00 (as of 2024-03-05 12:00:00) -> future"},
        {"own interval overdue", hourly, 3601, true, 0, 1, 0,
         "in -00:00:01 (as of 2024-03-05 13:00:01) -> needed"},
        {"own interval ignores a missing global one", noGlobal, 60, true, 0, 0, 2,
         "in 00:01:00 (as of 2024-03-05 12:01:00) -> future"},
        {"global interval missing", noGlobal, 0, false, 0, 0, 0, "Unable to read interval from settings."},
        {"disabled", disabled, 0, false, 0, 0, 0, "Checks are disabled."},
        {"disabled, own interval", disabled, 0, true, 0, 1, 0, "Checks are disabled."},
    };
    for (const Case& c : cases)
    {
        Apply(c.settings);
        // The extra 400 milliseconds must vanish. If they counted, the row that is exactly due
        // would already be overdue by a fraction of a second.
        SetNow(At(c.nowSeconds) + wxTimeSpan::Milliseconds(400));
        const wxString text = c.ownInterval ? GetNextCheckTextForInterval(At(0), c.days, c.hours, c.minutes)
                                            : GetNextCheckText(At(0));
        EXPECT_EQ(std::string(c.text), Utf8(text)) << c.quirk;
    }

    // The last case of the loop switched checks off, which would replace each interval text below.
    Apply(hourly);
    EXPECT_EQ("1 day, 2 hours, 3 minutes", Utf8(GetIntervalText(1, 2, 3)))
        << "the count's own form of each word";
    EXPECT_EQ("2 days, 1 hour, 1 minute", Utf8(GetIntervalText(2, 1, 1)));
    EXPECT_EQ("0 days, 1 hour, 0 minutes", Utf8(GetGlobalIntervalText()));
    Apply(noGlobal);
    EXPECT_EQ("Unable to read timer interval from settings.", Utf8(GetGlobalIntervalText()));
    EXPECT_EQ("0 days, 0 hours, 7 minutes", Utf8(GetIntervalText(0, 0, 7)));
    Apply(disabled);
    // The switch is looked at even when the interval is handed in and no global value is needed.
    EXPECT_EQ("Checks are disabled.", Utf8(GetIntervalText(1, 2, 3)));
    EXPECT_EQ("Checks are disabled.", Utf8(GetGlobalIntervalText()));
    EXPECT_FALSE(AreChecksEnabled());
    Apply(hourly);
    EXPECT_TRUE(AreChecksEnabled());
    m_settings->Config()->DeleteEntry("/Interval/EnableChecks");
    EXPECT_TRUE(AreChecksEnabled()) << "on when the key is absent";
}

TEST_F(CheckSchedulingTest, TheNextCheckInTheProgramsLanguage)
{
    Apply(IntervalSettings());
    // Must live as long as the texts are compared, since the language is tied to this object's
    // scope.
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    SetNow(At(Minutes(30)));
    EXPECT_EQ("in 00:30:00 (Stand 2024-03-05 12:30:00) -> ausstehend", Utf8(GetNextCheckText(At(0))));
    SetNow(At(Minutes(90)));
    // The interval is 89 minutes and 90 have passed, so the text is one minute over. The expected
    // text goes through wxString so that both sides are compared as UTF-8 bytes.
    EXPECT_EQ(wxString::FromUTF8("in -00:01:00 (Stand 2024-03-05 13:30:00) -> fällig").utf8_string(),
              Utf8(GetNextCheckTextForInterval(At(0), 0, 1, 29)));
    IntervalSettings noGlobal;
    noGlobal.minutes = kAbsent;
    Apply(noGlobal);
    EXPECT_EQ("Das Intervall kann nicht aus den Einstellungen gelesen werden.",
              Utf8(GetNextCheckText(At(0))));
    Apply(noGlobal); // a failed read leaves the default in the store
    EXPECT_EQ("Das Zeitintervall kann nicht aus den Einstellungen gelesen werden.",
              Utf8(GetGlobalIntervalText()));
    IntervalSettings disabled;
    disabled.checks = false;
    Apply(disabled);
    EXPECT_EQ(wxString::FromUTF8("Prüfungen sind ausgeschaltet.").utf8_string(),
              Utf8(GetNextCheckText(At(0))));
}
