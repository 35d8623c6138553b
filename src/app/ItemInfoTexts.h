// The texts the main window hands to the item information dialog for one
// item: each field as shown, the command, sound and compare command the
// item's triggers select, and the tool command lines registered for them.
#pragma once

#include <wx/string.h>

class ConfigItem;

struct ItemInfoTexts
{
    wxString description, guid, address, last_update, last_check, next_check, interval, result, content,
        len_crc, header, state, ping;
    wxString command, command_tool;
    wxString sound;
    wxString compare_command, compare_tool;

    // Reads the settings (global command, sound, compare command, tools,
    // check interval) and the clock for the next check.
    static ItemInfoTexts Make(const ConfigItem& item);

    // "disabled", "analysing", "broken", "updated" as far as set, joined by
    // ", "; "no change" without any.
    static wxString StateWords(uint32_t state);
};
