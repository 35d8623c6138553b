// The key combination of a text window's find command, as the user set it for
// the "Search..." menu item; unset, the window falls back to CTRL+F.
#pragma once

#include <cstdint>

class wxKeyEvent;

struct AccelKey
{
    bool set = false;
    int32_t flags = -1;   // 1 ALT, 2 CTRL, 4 SHIFT
    int32_t keycode = -1; // the toolkit's key code
};

// Whether a key-down event should open the window's find dialog.
bool IsFindKey(const AccelKey& key, const wxKeyEvent& event);
