// The key combination of a text window's find command, as the menu
// accelerators define it. Modifier flags: ALT 1, CTRL 2, SHIFT 4 (and META 8
// where a window compares key events). Unset: {false, -1, -1}, which leaves
// the window's own default shortcut.
#pragma once

struct AccelKey
{
    bool set = false;
    int flags = -1;
    int keycode = -1;
};
