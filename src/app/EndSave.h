// What the program's end saves, saved before the end and without any
// window: when the desktop's session asks (a log-out, a checkpoint) and when
// the display is gone, where nothing may touch a window any more.
#pragma once

namespace EndSave
{
// Saves the item list as the end writes it (one that cannot be written is
// kept elsewhere, nobody is asked), the settings with the window's layout
// that was kept in them, the accelerator file when an accelerator changed,
// and the history written through to the disk. A service that is already
// gone (an end under way) is skipped and none is created. GUI thread.
// False when the item list or the settings could not be saved.
bool SaveNow();
} // namespace EndSave
