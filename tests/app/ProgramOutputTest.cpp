// What the real program writes to its standard error is read by its tests:
// a warning or critical of GLib or GTK there fails the test that started the
// program, as one in the test's own process does, on both roads by which the
// tests start it (the program fixture's, and the whole program on a desktop
// of its own). Shown with the program made to complain through GTK (a probe
// preloaded into it), and the lines that count as such a complaint with a
// table of GLib's own formats.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "BatchOnScreen.h"
#include "ChildProcess.h"
#include "ProgramTestSupport.h"
#include "SystemLocale.h"
#include "ToolkitMessages.h"

using namespace program_test;

namespace
{
class ProgramOutputTest : public ProgramFixture
{
};

// The programs started while it lives have the probe preloaded: their GTK
// complains once it has started.
class PlantedComplaint
{
public:
    PlantedComplaint()
        : m_preload("LD_PRELOAD", ZVN_COMPLAINT_PROBE), m_sanitizer("ASAN_OPTIONS", Order().c_str())
    {
    }

private:
    // A sanitizer's library wants to come first; the probe has none.
    static std::string Order()
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    }

    ScopedEnv m_preload;
    ScopedEnv m_sanitizer;
};
} // namespace

TEST(ProgramOutputLines, TheToolkitsComplaintsAreTakenFromAProgramsStandardError)
{
    const struct
    {
        const char* what;
        const char* line;
        bool complaint;
    } cases[] = {
        {"a critical of GTK",
         "(zelvanor:1234): Gtk-CRITICAL **: 13:31:47.545: gtk_distribute_natural_allocation: assertion "
         "'extra_space >= 0' failed",
         true},
        {"a warning of GTK", "(zelvanor:1234): Gtk-WARNING **: 13:31:47.545: Negative content width -5",
         true},
        {"a domain with a dash", "(zelvanor:1234): GLib-GObject-WARNING **: 13:31:47.545: invalid cast",
         true},
        {"an error",
         "(zelvanor:1234): Gdk-ERROR **: 13:31:47.545: The program received an X Window System error", true},
        {"a warning without a domain",
         "** (zelvanor:1234): WARNING **: 13:31:47.545: Could not load a pixbuf", true},
        {"a program without a name", "** (process:77): CRITICAL **: 13:31:47.545: early", true},
        {"without a time (older GLib)", "(zelvanor:1234): Gtk-CRITICAL **: gtk_widget_show: assertion", true},
        {"the toolkit's own line",
         "(zelvanor:1234): Gtk-CRITICAL **: 13:31:47.545: gtk_notebook_get_tab_label: assertion 'list != "
         "NULL' "
         "failed",
         false},
        {"a message, no complaint", "(zelvanor:1234): Gtk-Message: 13:31:47.545: Failed to load module",
         false},
        {"a debug line", "(zelvanor:1234): Gtk-DEBUG: 13:31:47.545: connecting", false},
        {"the program's own line",
         "The settings file 'a.ini' is not as this version saves it (its checksum marker is missing)", false},
        {"a complaint quoted in a line", "Zelvanor: said (zelvanor:1): Gtk-CRITICAL **: x", false},
        {"an empty line", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string output = std::string("before\n") + c.line + "\nafter\n";
        EXPECT_EQ(c.complaint ? std::vector<std::string>{c.line} : std::vector<std::string>{},
                  ToolkitMessages::ComplaintsIn(output));
    }
}

// GTK, made to complain in the real program once it has started, fails the
// test that started the program: here that failure is caught and checked.
// The program started unchanged right after passes.
TEST_F(ProgramOutputTest, ACriticalOfGtkInTheProgramFailsItsTest)
{
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n");
    for (const bool planted : {true, false})
    {
        SCOPED_TRACE(planted ? "a critical planted" : "the program as it is");
        ChildProcess program;
        if (planted)
        {
            const PlantedComplaint probe;
            ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile())}));
        }
        else
            ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile())}));
        ASSERT_TRUE(program.WaitForLine(kProgramShown, kProgramStartMs));
        ASSERT_EQ(0, EndByKillFile(program));
        if (planted)
            EXPECT_NONFATAL_FAILURE(ToolkitMessages::JudgeProgramErrors(), "Gtk-CRITICAL **: ");
        else
            ToolkitMessages::JudgeProgramErrors();
    }
}

// The same on the road of the tests that watch the whole program on a
// desktop of its own (BatchOnScreen: the session, regular-expression,
// drawing and notice tests).
TEST_F(ProgramOutputTest, ACriticalOfGtkInTheProgramOnADesktopOfItsOwnFailsItsTest)
{
    for (const bool planted : {true, false})
    {
        SCOPED_TRACE(planted ? "a critical planted" : "the program as it is");
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
        ASSERT_EQ("", batch.StartScreen());
        if (planted)
        {
            const PlantedComplaint probe;
            ASSERT_EQ("", batch.StartProgram(1));
        }
        else
            ASSERT_EQ("", batch.StartProgram(1));
        ASSERT_EQ(0, batch.End());
        if (planted)
            EXPECT_NONFATAL_FAILURE(ToolkitMessages::JudgeProgramErrors(), "Gtk-CRITICAL **: ");
        else
            ToolkitMessages::JudgeProgramErrors();
    }
}
