// Entry point of every test program: starts the toolkit (a display is needed,
// which `make test` provides with Xvfb), then runs GoogleTest. Listing the
// tests needs no display, so building and discovery work anywhere.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <wx/init.h>

#include "TestApp.h"
#include "TestEnvironment.h"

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
    ::testing::InitGoogleTest(&argc, argv);

    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            listing = true;
    if (listing)
        return RUN_ALL_TESTS();

    // Keep GTK from starting an accessibility bus (and with it a session bus
    // through dbus-launch) in every test process.
    setenv("NO_AT_BRIDGE", "1", 0);
    wxApp::SetInstance(new TestApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr,
                     "The toolkit could not start; the tests need a display (run them under xvfb-run).\n");
        return 1;
    }
    ::testing::AddGlobalTestEnvironment(new TestEnvironment());
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
