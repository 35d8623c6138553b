// The real program ends when asked, also while it waits for the user in a
// pop-up menu of its item list, and the next start is allowed.
#include <csignal>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/uiaction.h>

#include "ChildProcess.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "ProgramTestSupport.h"
#include "WxPrinters.h"

using namespace program_test;

namespace
{
const char* const kMenuShown = "Zelvanor: pop-up menu shown";
// The window where the settings place it, and a point of its item list.
const char* const kPlacedWindow = "[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                                  "[Layout]\nX=40\nY=40\nWidth=640\nHeight=480\n";
const wxPoint kInTheList(40 + 320, 40 + 300);

using ProgramEndTest = ProgramFixture;
} // namespace

TEST_F(ProgramEndTest, AnOpenListMenuEndsWithTheProgram)
{
    WriteSettings(kPlacedWindow);
    const struct
    {
        const char* end;
        bool bySignal;
    } cases[] = {{"kill file", false}, {"SIGTERM", true}};
    for (const auto& c : cases)
    {
        // Started again after the end before: the lock was released.
        ChildProcess program;
        ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile())}));
        ASSERT_TRUE(program.WaitForLine(kProgramShown, kProgramStartMs)) << c.end;
        ASSERT_TRUE(PumpUntil([] { return WindowShownAt(kInTheList.x, kInTheList.y); }, kProgramStartMs));
        // A right click in the item list, as a person opens its menu.
        wxUIActionSimulator mouse;
        mouse.MouseMove(kInTheList);
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(program.WaitForLine(kMenuShown, kProgramStartMs)) << c.end;
        if (c.bySignal)
            program.Signal(SIGTERM);
        else
            wxFFile(DataDir() + "Zelvanor.kill", "wb").Close();
        EXPECT_EQ(0, program.WaitForExit(kProgramEndMs)) << c.end;
        ExpectCleanEnd(LogFile());
    }
    ChildProcess next;
    ASSERT_TRUE(Start(next, {"-l", Utf8(LogFile())}));
    EXPECT_TRUE(next.WaitForLine(kProgramShown, kProgramStartMs)) << "the next start is allowed";
    EXPECT_EQ(0, EndByKillFile(next));
}
