#include "TestApp.h"

#include "DesktopServices.h"
#include "IdleUpdates.h"
#include "ModalDialogDriver.h"
#include "ScriptedDesktop.h"

#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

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

// The modal dialogs driven now, for a report of a case that hangs (read
// from another thread).
std::mutex g_openMutex;
std::vector<std::pair<const wxDialog*, std::string>> g_open;

// The dialog as a failure names it: its title, and a message box's text.
std::string Named(wxDialog* dialog)
{
    wxString name = "\"" + dialog->GetTitle() + "\"";
    if (const auto* box = dynamic_cast<const wxMessageDialogBase*>(dialog))
        name += ": " + box->GetMessage();
    return std::string(name.utf8_str());
}

// No real modal dialog ever waits in a test: it would wait for a user. Code
// under test reaches modal windows through DesktopServices, which tests
// script, or a test drives the dialog (ModalDialogDriver); anything else
// fails the test and is cancelled. The toolkit's message box is driven only
// while a test has put the toolkit's boxes in place of its script: a box
// that comes past a script would meet a driver meant for another dialog
// (a chooser), which cannot end it.
class RefuseModalDialogs : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxMessageDialogBase*>(dialog) != nullptr &&
            dynamic_cast<ScriptedDesktop*>(&DesktopServices::Get()) != nullptr)
        {
            ADD_FAILURE() << "a message box came past the scripted prompts: " << Named(dialog);
            return wxID_CANCEL;
        }
        if (ModalDialogDriver::Drive(dialog))
        {
            std::lock_guard<std::mutex> lock(g_openMutex);
            g_open.emplace_back(dialog, Named(dialog));
            return wxID_NONE;
        }
        ADD_FAILURE() << "a modal dialog was opened: " << Named(dialog);
        return wxID_CANCEL;
    }

    void Exit(wxDialog* dialog) override
    {
        std::lock_guard<std::mutex> lock(g_openMutex);
        for (auto it = g_open.rbegin(); it != g_open.rend(); ++it)
            if (it->first == dialog)
            {
                g_open.erase(std::next(it).base());
                break;
            }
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

std::vector<std::string> OpenModalDialogs()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    std::vector<std::string> names;
    for (const auto& open : g_open)
        names.push_back(open.second);
    return names;
}

ScopedExpectAsserts::ScopedExpectAsserts()
{
    ++g_expectAsserts;
}

ScopedExpectAsserts::~ScopedExpectAsserts()
{
    --g_expectAsserts;
}
