#include "CheckScheduling.h"

#include <limits>
#include <optional>

#include <wx/intl.h>

#include "AppConfigManager.h"
#include "CurrentTime.h"
#include "LogManager.h"

namespace K = SettingKeys;

namespace
{
SchedulingClock& Clock()
{
    static SchedulingClock clock;
    return clock;
}

// The settings the decisions read, each filled on its first read inside a
// SchedulingSettingsScope.
struct SettingsMemo
{
    std::optional<bool> enable_checks;
    std::optional<bool> enable_retry;
    std::optional<bool> enable_retry_limit;
    std::optional<long> retry_minutes;
    std::optional<long> retry_amount;
    struct Interval
    {
        bool read = false;
        long days = 0;
        long hours = 0;
        long minutes = 0;
    };
    std::optional<Interval> interval;
};

thread_local SettingsMemo* t_memo = nullptr;

// The memo's value, read through read() when there is no memo or it has none yet.
template <class T, class Read> T Remembered(std::optional<T> SettingsMemo::*slot, Read read)
{
    if (t_memo == nullptr)
        return read();
    std::optional<T>& value = t_memo->*slot;
    if (!value)
        value = read();
    return *value;
}

bool EnableChecks()
{
    return Remembered(&SettingsMemo::enable_checks,
                      [] { return AppConfigManager::Instance()->GetIntervalEnableChecks(); });
}

// a + b and a * b held at the ends of the 64-bit range: an absurd interval
// in the settings means "far away", never a wrapped-around negative span.
int64_t SaturatedAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

int64_t SaturatedMul(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return product;
}

// The retry rule; untilRetry receives the milliseconds until the retry
// minutes have passed (0 or less once they have).
bool RetryDue(const wxDateTime& lastCheck, const wxDateTime& now, uint32_t retryCount, bool& limitReached,
              int64_t& untilRetry)
{
    limitReached = false;
    AppConfigManager* settings = AppConfigManager::Instance();

    // A missing or unreadable key takes the key's default: without it a
    // failed item would wait for a retry that never comes and never be
    // checked again.
    const long minutes = Remembered(&SettingsMemo::retry_minutes,
                                    [settings]
                                    {
                                        long value = K::IntervalRetryMinutes.def;
                                        settings->GetIntervalRetryMinutes(value);
                                        return value;
                                    });

    GetTimeUntilDue(lastCheck, now, untilRetry, 0, 0, minutes);
    if (untilRetry > 0)
        return false;

    if (!Remembered(&SettingsMemo::enable_retry_limit,
                    [settings] { return settings->GetIntervalEnableRetryLimit(); }))
        return true;

    const long amount = Remembered(&SettingsMemo::retry_amount,
                                   [settings]
                                   {
                                       long value = K::IntervalRetryAmount.def;
                                       settings->GetIntervalRetryAmount(value);
                                       return value;
                                   });
    if (static_cast<unsigned long>(retryCount) < static_cast<unsigned long>(amount))
        return true;
    limitReached = true;
    return false;
}

// The common due decision; remainingTime answers false when the interval
// cannot be known. wait receives the milliseconds until a decision that is
// not due will be (kNeverDue when time alone does not make it due).
template <class Remaining>
bool DecideDue(const wxDateTime& lastCheck, bool allowRetry, bool lastFailed, uint32_t& retryCount,
               int& reason, int64_t& wait, Remaining remainingTime)
{
    reason = CHECK_DUE_REASON_NONE;
    wait = kNeverDue;
    if (!EnableChecks())
    {
        reason = CHECK_DUE_REASON_DISABLED;
        return false;
    }
    const wxDateTime now = SchedulingNow();

    // A check time ahead of the clock (a clock set back, a list file from a
    // machine whose clock ran ahead, a local hour read back in the other
    // offset of a repeated hour) would hold the item back for that long:
    // it is checked now, at worst once early.
    if (lastCheck.IsValid() && now.IsValid() && lastCheck > now)
    {
        retryCount = 0;
        reason = CHECK_DUE_REASON_FUTURE;
        return true;
    }

    if (allowRetry && lastFailed &&
        Remembered(&SettingsMemo::enable_retry,
                   [] { return AppConfigManager::Instance()->GetIntervalEnableRetry(); }))
    {
        bool limitReached = false;
        int64_t untilRetry = kNeverDue;
        if (RetryDue(lastCheck, now, retryCount, limitReached, untilRetry))
        {
            ++retryCount;
            reason = CHECK_DUE_REASON_RETRY;
            return true;
        }
        if (!limitReached)
        {
            reason = CHECK_DUE_REASON_RETRY_PENDING;
            wait = untilRetry;
            return false;
        }
    }

    int64_t remaining = 0;
    if (!remainingTime(now, remaining))
    {
        reason = CHECK_DUE_REASON_NO_INTERVAL;
        return false;
    }
    // Due once the interval has passed: the pass that wakes at the due
    // second finds it due.
    if (remaining > 0)
    {
        reason = CHECK_DUE_REASON_NOT_YET;
        wait = remaining;
        return false;
    }
    retryCount = 0;
    reason = CHECK_DUE_REASON_INTERVAL;
    return true;
}

// Hands a decision's wait to a caller that asked for it.
bool WithWait(bool due, int64_t wait, int64_t* untilDue)
{
    if (untilDue != nullptr)
        *untilDue = due ? 0 : wait;
    return due;
}

// A check time ahead of the clock makes the item due now, as the decision
// says.
wxString NextCheckText(const wxDateTime& lastCheck, int64_t remaining, const wxDateTime& now)
{
    if (lastCheck.IsValid() && now.IsValid() && lastCheck > now)
        remaining = 0;
    // TRANSLATORS: the time left until the next check, the time of asking,
    // and whether the check is due ("needed") or still ahead ("future").
    return wxString::Format(_("in %s (as of %s) -> %s"),
                            wxTimeSpan::Milliseconds(wxLongLong(remaining)).Format(),
                            DateTimeToString(now, ' '), remaining <= 0 ? _("needed") : _("future"));
}
} // namespace

SchedulingSettingsScope::SchedulingSettingsScope()
{
    if (t_memo == nullptr)
    {
        t_memo = new SettingsMemo();
        m_owner = true;
    }
}

SchedulingSettingsScope::~SchedulingSettingsScope()
{
    if (!m_owner)
        return;
    delete t_memo;
    t_memo = nullptr;
}

void SetSchedulingClock(SchedulingClock clock)
{
    Clock() = std::move(clock);
}

wxDateTime SchedulingNowPrecise()
{
    return Clock() ? Clock()() : wxDateTime::UNow();
}

wxDateTime SchedulingNow()
{
    wxDateTime now = Clock() ? Clock()() : CurrentTime();
    if (now.IsValid())
        now.SetMillisecond(0);
    return now;
}

bool IsCheckDue(const wxDateTime& lastCheck, bool allowRetry, bool lastFailed, uint32_t& retryCount,
                int& reason, int64_t* untilDue)
{
    int64_t wait = kNeverDue;
    const bool due = DecideDue(lastCheck, allowRetry, lastFailed, retryCount, reason, wait,
                               [&lastCheck](const wxDateTime& now, int64_t& remaining)
                               { return GetTimeUntilGlobalDue(lastCheck, now, remaining); });
    return WithWait(due, wait, untilDue);
}

bool IsCheckDueForInterval(const wxDateTime& lastCheck, bool allowRetry, bool lastFailed,
                           uint32_t& retryCount, long days, long hours, long minutes, int& reason,
                           int64_t* untilDue)
{
    int64_t wait = kNeverDue;
    const bool due = DecideDue(lastCheck, allowRetry, lastFailed, retryCount, reason, wait,
                               [&](const wxDateTime& now, int64_t& remaining)
                               {
                                   GetTimeUntilDue(lastCheck, now, remaining, days, hours, minutes);
                                   return true;
                               });
    return WithWait(due, wait, untilDue);
}

bool IsRetryDue(const wxDateTime& lastCheck, const wxDateTime& now, uint32_t retryCount, bool& limitReached)
{
    int64_t untilRetry = 0;
    return RetryDue(lastCheck, now, retryCount, limitReached, untilRetry);
}

void GetTimeUntilDue(const wxDateTime& lastCheck, const wxDateTime& now, int64_t& remaining, long days,
                     long hours, long minutes)
{
    // An item without a valid check time has never been checked.
    if (!lastCheck.IsValid() || !now.IsValid())
    {
        remaining = -1;
        return;
    }
    const int64_t totalHours = SaturatedAdd(SaturatedMul(24, days), hours);
    const int64_t interval = SaturatedAdd(SaturatedMul(totalHours, 3600000), SaturatedMul(minutes, 60000));
    const int64_t elapsed = (now.GetValue() - lastCheck.GetValue()).GetValue();
    remaining = SaturatedAdd(interval, -elapsed);
}

bool GetTimeUntilGlobalDue(const wxDateTime& lastCheck, const wxDateTime& now, int64_t& remaining)
{
    const SettingsMemo::Interval interval =
        Remembered(&SettingsMemo::interval,
                   []
                   {
                       SettingsMemo::Interval read;
                       read.days = K::IntervalDays.def;
                       read.hours = K::IntervalHours.def;
                       read.minutes = K::IntervalMinutes.def;
                       read.read = AppConfigManager::Instance()->GetIntervalDaysHoursMinutes(
                           read.days, read.hours, read.minutes);
                       return read;
                   });
    if (!interval.read)
    {
        LogManager::Instance()->AddLog(
            _("Unable to read timer interval from settings. NOT doing any checks."), LOG_LEVEL_YELLOW,
            LOG_MSG_TYPE_NONE);
        return false;
    }
    GetTimeUntilDue(lastCheck, now, remaining, interval.days, interval.hours, interval.minutes);
    return true;
}

bool AreChecksEnabled()
{
    return AppConfigManager::Instance()->GetIntervalEnableChecks();
}

wxString GetNextCheckText(const wxDateTime& lastCheck)
{
    if (!AreChecksEnabled())
        return _("Checks are disabled.");
    const wxDateTime now = SchedulingNow();
    int64_t remaining = 0;
    if (!GetTimeUntilGlobalDue(lastCheck, now, remaining))
        return _("Unable to read interval from settings.");
    return NextCheckText(lastCheck, remaining, now);
}

wxString GetNextCheckTextForInterval(const wxDateTime& lastCheck, long days, long hours, long minutes)
{
    if (!AreChecksEnabled())
        return _("Checks are disabled.");
    const wxDateTime now = SchedulingNow();
    int64_t remaining = 0;
    GetTimeUntilDue(lastCheck, now, remaining, days, hours, minutes);
    return NextCheckText(lastCheck, remaining, now);
}

wxString GetIntervalText(long days, long hours, long minutes)
{
    if (!AreChecksEnabled())
        return _("Checks are disabled.");
    return wxString::Format(wxPLURAL("%ld day", "%ld days", static_cast<unsigned>(days)), days) + ", " +
           wxString::Format(wxPLURAL("%ld hour", "%ld hours", static_cast<unsigned>(hours)), hours) + ", " +
           wxString::Format(wxPLURAL("%ld minute", "%ld minutes", static_cast<unsigned>(minutes)), minutes);
}

wxString GetGlobalIntervalText()
{
    if (!AreChecksEnabled())
        return _("Checks are disabled.");
    long days = K::IntervalDays.def;
    long hours = K::IntervalHours.def;
    long minutes = K::IntervalMinutes.def;
    if (!AppConfigManager::Instance()->GetIntervalDaysHoursMinutes(days, hours, minutes))
        return _("Unable to read timer interval from settings.");
    return GetIntervalText(days, hours, minutes);
}
