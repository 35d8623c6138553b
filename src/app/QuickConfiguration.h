// The quick configuration of the list's pop-up menu: one option switched on
// or off on an item. Options only add: no check bit or switch is cleared
// that the option does not name, except that enabling a check clears the
// ping-only bit, which would keep every check off.
#pragma once

class ConfigItem;

class QuickConfiguration
{
public:
    enum Option
    {
        ENABLE_CONTENT_CHECK,
        ENABLE_HEADER_DATE,
        ENABLE_HEADER_SIZE,
        ENABLE_PING,
        ENABLE_COOKIES,
        ENABLE_STRIP_WHITESPACE,
        ENABLE_IGNORES,
        ENABLE_COMMAND,
        DISABLE_COMMAND,
        ENABLE_SOUND,
        DISABLE_SOUND,
        ENABLE_ITEM, // state bits: the caller changes them in the list
        DISABLE_ITEM
    };

    // Whether the global command and sound file are set (after trailing
    // blanks are removed): "Enable (default) command/sound" needs them.
    QuickConfiguration(bool hasGlobalCommand, bool hasGlobalSound)
        : m_hasGlobalCommand(hasGlobalCommand), m_hasGlobalSound(hasGlobalSound)
    {
    }

    // Changes the item for the option; true when it is to be stored.
    // ENABLE_ITEM and DISABLE_ITEM change nothing here.
    bool Apply(Option option, ConfigItem& item) const;

private:
    bool m_hasGlobalCommand;
    bool m_hasGlobalSound;
};
