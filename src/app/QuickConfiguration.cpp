/*
 * Maps one option to a change of at most one item field, which a small helper edits through a
 * reference; the helper's result passes straight back as the answer to whether the item needs
 * storing.
 */
#include "QuickConfiguration.h"

#include "ConfigItem.h"

namespace
{
// A check switched on is a check that runs: the ping-only bit, which turns
// every check off, goes with it.
bool AddCheck(int32_t& checks, int32_t bit)
{
    // A bit already set counts as done only without the ping-only bit; with both set, the code
    // goes on, clears ping-only and returns true.
    if ((checks & bit) != 0 && (checks & CHECK_TYPE_NO_CONTENT) == 0)
        return false;
    checks = (checks | bit) & ~CHECK_TYPE_NO_CONTENT;
    return true;
}

bool SwitchOn(bool& flag)
{
    if (flag)
        return false;
    flag = true;
    return true;
}

// Returns true even if the trigger already held value, unlike the other helpers.
bool SetTrigger(int32_t& trigger, int32_t value)
{
    trigger = value;
    return true;
}

// Resets whatever trigger was set, not just the global one.
bool SwitchOffTrigger(int32_t& trigger)
{
    if (trigger == ACTION_TRIGGER_NONE)
        return false;
    trigger = ACTION_TRIGGER_NONE;
    return true;
}
} // namespace

bool QuickConfiguration::Apply(Option option, ConfigItem& item) const
{
    switch (option)
    {
    case ENABLE_CONTENT_CHECK:
        return AddCheck(item.update_check, CHECK_TYPE_CONTENT);
    case ENABLE_HEADER_DATE:
        return AddCheck(item.update_check, CHECK_TYPE_HEADER_DATE);
    case ENABLE_HEADER_SIZE:
        return AddCheck(item.update_check, CHECK_TYPE_HEADER_SIZE);
    case ENABLE_PING:
        return SwitchOn(item.ping);
    case ENABLE_COOKIES:
        return SwitchOn(item.cookies);
    case ENABLE_STRIP_WHITESPACE:
        return SwitchOn(item.whitespace);
    case ENABLE_IGNORES:
        return SwitchOn(item.ignores);
    case ENABLE_COMMAND:
        // Without a global command the && stops here: the trigger keeps its value and the result
        // is false.
        return m_hasGlobalCommand && SetTrigger(item.cmd_trigger, ACTION_TRIGGER_GLOBAL_EVERY_UPDATE);
    case DISABLE_COMMAND:
        return SwitchOffTrigger(item.cmd_trigger);
    case ENABLE_SOUND:
        return m_hasGlobalSound && SetTrigger(item.snd_trigger, ACTION_TRIGGER_GLOBAL_EVERY_UPDATE);
    case DISABLE_SOUND:
        return SwitchOffTrigger(item.snd_trigger);
    case ENABLE_ITEM:
    case DISABLE_ITEM:
        break;
    }
    return false;
}
