// Pictures of windows for review by eye, taken by scripts/screenshots: each
// window's test suite has a case named "Screenshot" (or starting so) that
// skips itself unless the script asks for pictures through ZVN_SCREENSHOT_DIR.
//
//   TEST_F(SomeDlgTest, Screenshot)
//   {
//       ZVN_SKIP_UNLESS_SCREENSHOTS();
//       ... build and fill the window ...
//       EXPECT_TRUE(SaveScreenshot(window, "some-dialog"));
//   }
#pragma once

#include <wx/string.h>

class wxWindow;

// The folder the pictures go into; empty when none are wanted.
wxString ScreenshotDir();

// Shows the window, lets it lay out and paint, and saves what the display
// shows of it as <folder>/<name>.png. Tool tips are off meanwhile (the
// virtual display's pointer may rest on a control). True when saved.
bool SaveScreenshot(wxWindow* window, const wxString& name);

// The skip of a screenshot maker, which the test main allows (SkipGuard.h).
inline const char* const kScreenshotSkip = "pictures are taken by scripts/screenshots (ZVN_SCREENSHOT_DIR)";

#define ZVN_SKIP_UNLESS_SCREENSHOTS()                                                                        \
    if (ScreenshotDir().empty())                                                                             \
    GTEST_SKIP() << kScreenshotSkip
