// The test support fails a test during which GLib or GTK complained, and a
// test program when they complained while no test ran: each kind of
// complaint, and the one line of the toolkit's own that is let through.
#include <memory>
#include <string>

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "SystemLocale.h"
#include "TestLimits.h"
#include "ToolkitMessages.h"

// Drives a listener of its own by hand: start, one planted message, end. The failure that the end
// reports is caught and compared with what the case expects.
TEST(ToolkitMessagesTest, ATestFailsOnEachWarningOrCriticalButTheToolkitsOwnLine)
{
    struct Case
    {
        const char* what;
        const char* domain;
        GLogLevelFlags level;
        const char* text;
        bool fails;
    };
    // The exemption needs both the domain and the whole text to match: the same line from GLib
    // fails, and so does one with "; and more" behind it. A plain message is below the level that
    // counts.
    const Case cases[] = {
        {"a critical of GTK", "Gtk", G_LOG_LEVEL_CRITICAL,
         "gtk_widget_show: assertion 'GTK_IS_WIDGET (widget)' failed", true},
        {"a warning of GLib", "GLib-GObject", G_LOG_LEVEL_WARNING,
         "invalid cast from 'GtkLabel' to 'GtkEntry'", true},
        {"a warning without a domain", nullptr, G_LOG_LEVEL_WARNING,
         "Could not load a pixbuf from icon theme.", true},
        {"a critical without a domain", nullptr, G_LOG_LEVEL_CRITICAL, "planted critical", true},
        {"the toolkit's own line", "Gtk", G_LOG_LEVEL_CRITICAL,
         "gtk_notebook_get_tab_label: assertion 'list != NULL' failed", false},
        {"the toolkit's line from another domain", "GLib", G_LOG_LEVEL_CRITICAL,
         "gtk_notebook_get_tab_label: assertion 'list != NULL' failed", true},
        {"a longer line that starts as the toolkit's", "Gtk", G_LOG_LEVEL_CRITICAL,
         "gtk_notebook_get_tab_label: assertion 'list != NULL' failed; and more", true},
        {"a message", "Gtk", G_LOG_LEVEL_MESSAGE, "Failed to load module \"canberra-gtk-module\"", false},
    };
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken before anything is logged, so that Forget() below can be given the count from
        // before the planted message.
        const size_t before = ToolkitMessages::Count();
        std::unique_ptr<testing::TestEventListener> listener(ToolkitMessages::Listener());
        listener->OnTestStart(test);
        // The text goes through "%s", so a percent sign in a case could not be read as a format.
        g_log(c.domain, c.level, "%s", c.text);
        testing::TestPartResultArray failures;
        {
            // The inner block ends the interception before the checks below. Were the reporter
            // still in place, their own failures would land in the array instead of failing this
            // test.
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            listener->OnTestEnd(test);
        }
        // Made on purpose: not this test's fault.
        ToolkitMessages::Forget(before);
        // An assertion that returns, because the message of result 0 is read next and an empty
        // array has none.
        ASSERT_EQ(c.fails ? 1 : 0, failures.size());
        if (c.fails)
        {
            EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr(c.text));
        }
    }
}

// A message while no test runs (the toolkit's start, the set-up of the whole
// run, its end) fails the test program, whose tests all passed, with the
// message in its output; the toolkit's own line does not.
TEST(ToolkitMessagesTest, AMessageAsTheProgramSetsUpOrEndsFailsTheProgram)
{
    struct Case
    {
        const char* at;
        const char* domain;
        const char* level;
        const char* text;
        bool fails;
    };
    // Covers both moments, with and without a domain, and the exempt line at each moment.
    const Case cases[] = {
        {"", "", "", "", false}, // nothing planted
        {"setup", "GLib-GObject", "warning", "invalid cast from 'GtkLabel' to 'GtkEntry'", true},
        {"setup", "", "critical", "planted critical without a domain", true},
        {"exit", "Gtk", "critical", "gtk_widget_destroy: assertion 'GTK_IS_WIDGET (widget)' failed", true},
        {"setup", "Gtk", "critical", "gtk_notebook_get_tab_label: assertion 'list != NULL' failed", false},
        {"exit", "Gtk", "critical", "gtk_notebook_get_tab_label: assertion 'list != NULL' failed", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.at) + " " + c.text);
        // The probe reads these four variables from its environment, so they are set before it
        // starts and stay set until this round of the loop ends.
        const ScopedEnv at("ZVN_PLANT_AT", c.at);
        const ScopedEnv domain("ZVN_PLANT_DOMAIN", c.domain);
        const ScopedEnv level("ZVN_PLANT_LEVEL", c.level);
        const ScopedEnv text("ZVN_PLANT_TEXT", c.text);
        ChildProcess probe;
        ASSERT_TRUE(probe.Start(ZVN_TOOLKIT_MESSAGE_PROBE, {}));
        std::string output, line;
        // Collects the output up to the end before asking for the exit status, so the checks below
        // see all that was read. The limit is given to each ReadLine call, not to the loop as a
        // whole.
        while (probe.ReadLine(line, kProgramStartMs))
            output += line + "\n";
        const int status = probe.WaitForExit(kProgramStartMs);
        // Expected in the failing cases as well: the probe's one test passes, so a failing status
        // can only come from outside it.
        EXPECT_THAT(output, testing::HasSubstr("[  PASSED  ] 1 test."));
        if (c.fails)
        {
            EXPECT_NE(0, status) << output;
            // The domain and a colon stand before the text only if there is a domain, as in
            // "ended): Gtk: gtk_widget_destroy: ...".
            EXPECT_THAT(output,
                        testing::HasSubstr(std::string("while no test ran (as the test program set up or "
                                                       "ended): ") +
                                           (*c.domain != '\0' ? std::string(c.domain) + ": " : "") + c.text));
        }
        else
        {
            EXPECT_EQ(0, status) << output;
        }
    }
}
