// The end of the program when its connection to the display breaks: the
// display manager ends the display after the session (and a shut-down that
// ends every process of the session at once may end it before the program
// heard of the session's end), or the display server fails. The toolkit's
// own answer ends the process at once, with nothing saved; instead the
// program saves what an end saves, writes the log's last lines to the log
// file and ends, without touching the display or any window again.
#pragma once

#include <functional>

namespace DisplayLoss
{
// Takes over the display library's handling of a broken connection, once
// the toolkit has opened the display (GUI thread). On an X display only;
// elsewhere nothing changes. At a broken connection the end without windows
// runs, then `lastly` (what the program leaves last: the desktop's
// session), and the process ends with status 0: it ended in order, and a
// session that is gone has no use for the program started again.
void Install(std::function<void()> lastly);

// The main window, while it lives, keeps its last layout (what it last
// showed on the screen, with no look at the display) for the end; empty
// when it is gone.
void SetLayoutKeeper(std::function<void()> keep);

// The end without the display, up to the process's end: a line in the log,
// the window's layout kept, what an end saves (EndSave), the history writer
// stopped and the database closed, and the log's queued lines written to
// the log file. Also during the program's orderly end, with services
// already gone. GUI thread.
void EndWithoutWindows();
} // namespace DisplayLoss
