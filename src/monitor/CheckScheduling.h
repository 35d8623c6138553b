// When an item is due for its next check: the item's own interval or the
// global one from the settings, retries after failed content checks with
// their limit, the remaining time, and the texts on the next check and the
// interval that the main window and the items report show. The functions
// read the settings store themselves and the current time through a clock
// that tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include <wx/datetime.h>
#include <wx/string.h>

// The reason every due decision reports.
enum CheckDueReason
{
    CHECK_DUE_REASON_NONE = -1,         // set before a decision; never left by one
    CHECK_DUE_REASON_DISABLED = 0,      // "/Interval/EnableChecks" off
    CHECK_DUE_REASON_RETRY = 1,         // due: a retry; the retry count was raised
    CHECK_DUE_REASON_RETRY_PENDING = 2, // the last check failed, its retry is not due yet
    CHECK_DUE_REASON_INTERVAL = 3,      // due: the interval elapsed; the retry count was reset
    CHECK_DUE_REASON_NOT_YET = 4,       // the interval has not elapsed
    CHECK_DUE_REASON_NO_INTERVAL = 5,   // the global interval is not in the settings
    CHECK_DUE_REASON_FUTURE = 6         // due: the last check lies in the future (the clock was
                                        // set back); the retry count was reset
};

// The wait of a decision that time alone never ends.
constexpr int64_t kNeverDue = std::numeric_limits<int64_t>::max();

// Where the scheduling reads the current local time; the system clock unless
// replaced (an empty function restores it).
using SchedulingClock = std::function<wxDateTime()>;
void SetSchedulingClock(SchedulingClock clock);
// The current local time in whole seconds, as check times are kept.
wxDateTime SchedulingNow();
// The same to the millisecond: the timer of the next scheduling pass is
// armed from it.
wxDateTime SchedulingNowPrecise();

// While one lives, the due decisions on this thread read each interval
// setting once, on first need, and reuse it: a scheduling pass decides for
// thousands of items, and the settings cannot change in the middle of it.
class SchedulingSettingsScope
{
public:
    SchedulingSettingsScope();
    ~SchedulingSettingsScope();
    SchedulingSettingsScope(const SchedulingSettingsScope&) = delete;
    SchedulingSettingsScope& operator=(const SchedulingSettingsScope&) = delete;

private:
    bool m_owner = false; // false inside another scope, whose memo serves
};

// Due decision on the global interval: due once the interval (or the retry
// minutes after a failed check) has passed, or when the last check lies in
// the future. retryCount is raised by a due retry and reset when the
// interval elapsed; reason receives a CheckDueReason. untilDue, when given,
// receives for a decision that is not due the milliseconds from now (in
// whole seconds) until it will be: kNeverDue when time alone never makes it
// due (checks off, no global interval) or the span is not positive (a zero
// interval is due at every scheduling pass, not at once again).
bool IsCheckDue(const wxDateTime& lastCheck, bool allowRetry, bool lastFailed, uint32_t& retryCount,
                int& reason, int64_t* untilDue = nullptr);
// The same on an item's own interval (never reason 5).
bool IsCheckDueForInterval(const wxDateTime& lastCheck, bool allowRetry, bool lastFailed,
                           uint32_t& retryCount, long days, long hours, long minutes, int& reason,
                           int64_t* untilDue = nullptr);
// Whether the retry of a failed check is due at now (its minutes have
// passed). limitReached is set when the retry limit stops it (the regular
// interval decides then).
bool IsRetryDue(const wxDateTime& lastCheck, const wxDateTime& now, uint32_t retryCount, bool& limitReached);

// Milliseconds from now until the interval after lastCheck ends; 0 or less
// once it has elapsed.
void GetTimeUntilDue(const wxDateTime& lastCheck, const wxDateTime& now, int64_t& remaining, long days,
                     long hours, long minutes);
// The same with the global interval; false (remaining untouched) when the
// settings do not hold all of it.
bool GetTimeUntilGlobalDue(const wxDateTime& lastCheck, const wxDateTime& now, int64_t& remaining);

bool AreChecksEnabled();

// "in <span> (as of <now>) -> needed|future", in the program's language.
wxString GetNextCheckText(const wxDateTime& lastCheck);
wxString GetNextCheckTextForInterval(const wxDateTime& lastCheck, long days, long hours, long minutes);
// "<d> days, <h> hours, <m> minutes".
wxString GetIntervalText(long days, long hours, long minutes);
wxString GetGlobalIntervalText();
