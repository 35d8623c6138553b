/*
 * Compares two sets of window conditions and works out from one set whether a menu entry's rule
 * holds.
 */
#include "MenuConditions.h"

#include <tuple>

namespace
{
// The tuple holds references, so nothing is copied. A new condition must be added here too, or a
// change in it compares as equal.
auto Fields(const MenuConditions& c)
{
    return std::tie(c.row, c.selected, c.items, c.queued, c.command, c.sound, c.downloadBusy, c.pingBusy,
                    c.checkAllActive, c.recent);
}
} // namespace

bool MenuConditions::operator==(const MenuConditions& other) const
{
    return Fields(*this) == Fields(other);
}

bool MenuConditions::Holds(Rule rule) const
{
    // Each rule includes this, so an empty list disables every entry even if row or selected still
    // hold old values.
    const bool has = items > 0;
    const bool any = selected > 0 && has;
    const bool one = row != -1 && selected == 1 && has;
    switch (rule)
    {
    case ONE:
        return one;
    case ANY:
        return any;
    case ONE_MANY:
        return one && items > 1;
    case HAS:
        return has;
    case ONE_IDLE:
        return one && !downloadBusy;
    case HAS_IDLE:
        return has && !downloadBusy;
    case ONE_PING_IDLE:
        return one && !pingBusy;
    case STOPPABLE:
        return has && (queued || checkAllActive || downloadBusy);
    case HAS_RECENT:
        return has && recent;
    case ANY_COMMAND:
        return any && command;
    case ANY_SOUND:
        return any && sound;
    }
    return false;
}
