// The window manager of a desktop of the test's own, paused as one that does
// not answer for a while: it stops, and the display stays open to every
// other program, also where the window manager held the whole display for a
// moment of its work just as it was to stop (stopped so, it would keep the
// program under test and the test's own connections off the display).
#include <string>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "ScreenOfItsOwn.h"
#include "TempDir.h"
#include "TestLimits.h"

TEST(ScreenOfItsOwnTest, AWindowManagerHoldingTheDisplayIsPausedOnlyOnceItLetsGoOfIt)
{
    for (const char* tool : {"openbox", "xprop"})
        ASSERT_FALSE(FindProgram(tool).empty()) << tool << " is not installed (scripts/install-deps)";
    const TempDir dir;
    const wxString mark = dir.File("hold");
    ScreenOfItsOwn screen("640x480x24");
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    // The probe goes into the window manager alone, which starts with it.
    wxString preload;
    const bool hadPreload = wxGetEnv("LD_PRELOAD", &preload);
    wxSetEnv("LD_PRELOAD", ZVN_GRAB_PROBE);
    wxSetEnv("ZVN_GRAB_PROBE_MARK", mark);
    const bool started = screen.StartWindowManager();
    if (hadPreload)
        wxSetEnv("LD_PRELOAD", preload);
    else
        wxUnsetEnv("LD_PRELOAD");
    wxUnsetEnv("ZVN_GRAB_PROBE_MARK");
    ASSERT_TRUE(started) << "openbox did not start";

    wxFFile(mark, "wb").Close();
    const std::string held = std::string(mark.utf8_str()) + ".held";
    ASSERT_TRUE(PollUntil([&] { return !ReadWholeFile(held).empty(); }, kHelperStartMs))
        << "the window manager did not take the display";
    const pid_t manager = std::stoi(ReadWholeFile(held));

    ASSERT_TRUE(screen.PauseWindowManager(true));
    EXPECT_EQ('T', ProcessState(manager)) << "the window manager goes on";
    EXPECT_TRUE(screen.Answers(kHelperStartMs)) << "the stopped window manager holds the display";
    ASSERT_TRUE(screen.PauseWindowManager(false));
    EXPECT_TRUE(PollUntil([&] { return ProcessState(manager) != 'T'; }, kEffectMs))
        << "the window manager stays stopped";
}
