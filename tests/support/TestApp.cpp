#include "TestApp.h"

#include <atomic>
#include <gtest/gtest.h>
#include <wx/log.h>

namespace
{
std::atomic<int> g_assertCount{0};
std::atomic<int> g_expectAsserts{0};

void HandleAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ++g_assertCount;
    if (g_expectAsserts > 0)
        return;
    ADD_FAILURE_AT(static_cast<const char*>(file.utf8_str()), line)
        << "toolkit assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}
} // namespace

bool TestApp::OnInit()
{
    SetAppName("Zelvanor");
    wxSetAssertHandler(HandleAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr());
    return true;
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
