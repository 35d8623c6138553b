// Waiting for the display and for windows to go, for tests of top-level
// windows that are shown, hidden and closed.
#pragma once

#include <functional>

#include <wx/weakref.h>

class wxTopLevelWindow;

// Waits until the display has answered every request made so far and the
// toolkit has handled its answers, the map of a window just shown among
// them (the toolkit shows a window again when a late map arrives after it
// was hidden).
void SettleDisplay();

// Whether a window of any program on the display is shown at the screen
// point (a top-level window mapped there, the desktop's own not counted).
bool WindowShownAt(int x, int y);

// Moves the pointer to the screen point through XTest, and clicks the button
// there (1 left, 3 right): the toolkit's simulator asks the active window of
// this process for its scale, and complains when there is none (a window of
// another process, a notification pop-up that takes no focus).
void MovePointerOnDisplay(int x, int y);
void ClickOnDisplay(int x, int y, int button);

// Closes the window as the toolkit does (forced or not) and runs the event
// loop until it is destroyed; top-level windows are deleted at idle time.
// False when it is still there after the limit for an effect (TestLimits.h;
// a vetoed close).
bool CloseAndWaitUntilGone(wxTopLevelWindow* window, bool force);

// Runs the event loop, idle time included (top-level windows are deleted
// then), until gone() holds; false when it still does not after the limit
// for an effect.
bool PumpUntilGone(const std::function<bool()>& gone);

// Until the window the reference names is destroyed.
template <class Window> bool WaitUntilGone(const wxWeakRef<Window>& ref)
{
    return PumpUntilGone([&ref] { return !ref; });
}
