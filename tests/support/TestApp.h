// The application object of the test programs: no window, toolkit asserts
// become test failures and toolkit log output goes to stderr, so a test never
// stops on a modal box.
#pragma once

#include <string>
#include <vector>

#include <wx/app.h>

class TestApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

    // Deletes now what waits for the next idle pass to be deleted (windows
    // ended with Destroy()), as that pass would.
    void DeleteDestroyedObjects() { DeletePendingObjects(); }
};

// Number of toolkit asserts seen so far (tests that expect one read it).
int TestAssertCount();

// The modal dialogs open right now, innermost last, each named by its title
// (and a message box's text). Any thread.
std::vector<std::string> OpenModalDialogs();

// While alive, toolkit asserts are counted but do not fail the test.
class ScopedExpectAsserts
{
public:
    ScopedExpectAsserts();
    ~ScopedExpectAsserts();
};
