// Entry point of every test program: starts the toolkit (a display is needed,
// which `make test` provides with Xvfb), then runs GoogleTest. Listing the
// tests needs no display, so building and discovery work anywhere.
//
// A program whose toolkit cannot start on the display starts itself once
// more and, failing again, ends with its own exit status (75), so that this
// one condition is never mistaken for a test failure nor hidden by reruns of
// failed tests. What made it happen was the virtual display resetting itself
// whenever its last client left (a connection arriving meanwhile is refused);
// the test runner starts Xvfb with -noreset for that reason.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/init.h>

#include "CaseTimeLimit.h"
#include "FileNames.h"
#include "SkipGuard.h"
#include "TestApp.h"
#include "TestEnvironment.h"
#include "ToolkitMessages.h"

namespace
{
constexpr int kToolkitStartFailed = 75; // EX_TEMPFAIL
constexpr const char* kRetriedMark = "ZVN_TOOLKIT_START_RETRIED";
} // namespace

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer sees no synchronisation inside the system libraries that
// are not built with it (the toolkit, GLib, fontconfig): their calls of the
// intercepted functions are not checked, and reports whose stacks lie wholly
// outside the project are suppressed (tsan.supp). The same holds when a test
// program is started by hand; TSAN_OPTIONS can add to it.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1:suppressions=" ZVN_SOURCE_DIR "/tests/support/tsan.supp";
}
#endif

int main(int argc, char** argv)
{
    // The arguments as given, for the second start (GoogleTest and the
    // toolkit take theirs out of argv).
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);

    ::testing::InitGoogleTest(&argc, argv);

    // GoogleTest has taken its own arguments out of argv by now: its flag
    // tells whether the tests are only listed.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // Keep GTK from starting an accessibility bus (and with it a session bus
    // through dbus-launch) in every test process.
    setenv("NO_AT_BRIDGE", "1", 0);
    // Nor a session bus of the desktop's (or one autolaunched, which would
    // start activatable services such as a notification daemon): the
    // program's notices must not reach a real desktop. Tests that need a
    // bus start their own (PrivateKeyring, NotificationDaemon).
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zvn-tests-have-no-session-bus", 1);
    // GTK's own dialogs (its file chooser) keep their state through
    // GSettings: in memory, never in the user's settings store, and without
    // the settings service a test display lacks.
    setenv("GSETTINGS_BACKEND", "memory", 0);
    ToolkitMessages::Install();
    wxApp::SetInstance(new TestApp());
    // File names as the program takes them, whatever the test's locale.
    FileNames::BeforeToolkitStart();
    const bool started = wxEntryStart(argc, argv);
    FileNames::AfterToolkitStart();
    if (!started || !wxTheApp->CallOnInit())
    {
        const char* display = std::getenv("DISPLAY");
        if (std::getenv(kRetriedMark) == nullptr)
        {
            std::fprintf(stderr, "The toolkit could not start on the display '%s'; starting once more.\n",
                         display != nullptr ? display : "");
            setenv(kRetriedMark, "1", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            execv("/proc/self/exe", arguments.data());
        }
        std::fprintf(stderr,
                     "The toolkit could not start on the display '%s'; the tests need a display (run them "
                     "under xvfb-run).\n",
                     display != nullptr ? display : "");
        return kToolkitStartFailed;
    }
    unsetenv(kRetriedMark);
    ::testing::AddGlobalTestEnvironment(new TestEnvironment());
    // Listeners hear of a test's end in reverse order: the log service left
    // by the test ends first, then a skip is judged, then the toolkit's
    // messages (what that end caused among them), then the case's time limit
    // ends (what comes before may hang too), and the printer shows the
    // result last.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(CaseTimeLimit::Listener());
    listeners.Append(ToolkitMessages::Listener());
    listeners.Append(SkipGuard::Listener());
    listeners.Append(TestEnvironment::CaseEndListener());
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    // What the toolkit said while no test ran (its start, the set-up of the
    // whole run, its end) fails the program as it would fail a test.
    const std::vector<std::string> complaints = ToolkitMessages::OutsideTests();
    for (const std::string& message : complaints)
        std::printf("The toolkit complained while no test ran (as the test program set up or ended): %s\n",
                    message.c_str());
    std::fflush(stdout);
    if (!complaints.empty() && result == 0)
        result = 1;
    return result;
}
