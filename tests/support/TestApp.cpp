#include "TestApp.h"

#include "IdleUpdates.h"
#include "ModalDialogDriver.h"

#include <atomic>
#include <memory>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>

namespace
{
std::atomic<int> g_assertCount{0};
std::atomic<int> g_expectAsserts{0};

void HandleAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ++g_assertCount;
    if (g_expectAsserts > 0)
        return;
    ADD_FAILURE_AT(static_cast<const char*>(file.utf8_str()), line)
        << "toolkit assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

// No real modal dialog ever waits in a test: it would wait for a user. Code
// under test reaches modal windows through DesktopServices, which tests
// script, or a test drives the dialog (ModalDialogDriver); anything else
// fails the test and is cancelled.
class RefuseModalDialogs : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (ModalDialogDriver::Drive(dialog))
            return wxID_NONE;
        ADD_FAILURE() << "a modal dialog was opened: " << dialog->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
};

std::unique_ptr<RefuseModalDialogs> g_refuseModal;
} // namespace

bool TestApp::OnInit()
{
    SetAppName("Zelvanor");
    wxSetAssertHandler(HandleAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr());
    g_refuseModal = std::make_unique<RefuseModalDialogs>();
    g_refuseModal->Register();
    // Windows are asked for their state at idle time as in the program.
    IdleUpdates::AskMarkedWindowsOnly();
    // The toolkit keeps per-thread state (untranslated strings, logging) in a
    // list behind a lock that it makes on first use. Made here, before any
    // test starts a thread, so that a ThreadSanitizer build sees it made
    // before the threads that lock it.
    wxGetTranslation(wxString());
    return true;
}

int TestApp::OnExit()
{
    g_refuseModal.reset();
    return wxApp::OnExit();
}

int TestAssertCount()
{
    return g_assertCount;
}

ScopedExpectAsserts::ScopedExpectAsserts()
{
    ++g_expectAsserts;
}

ScopedExpectAsserts::~ScopedExpectAsserts()
{
    --g_expectAsserts;
}
