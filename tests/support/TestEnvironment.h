// Process-wide test set-up: the program's folders point into a temporary
// folder for the whole run, so a stray settings file beside a test binary or
// in the real home folder changes nothing.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "TempDir.h"

class ScriptedDesktop;

class TestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    // Points the executable, data, configuration and temporary folders and
    // HOME into root (used by the fixture for each test, and once at start).
    static void RedirectFolders(const wxString& root);

    // Hears of every test's end, whatever its fixture, and ends what the
    // test may have left: the windows it destroyed, which would otherwise be
    // deleted in the next test's first idle pass, and the logging service,
    // so that lines still waiting for a service (logged while none existed)
    // reach that one and not the next test's log. For the event listeners,
    // which own it.
    static ::testing::TestEventListener* CaseEndListener();

    TestEnvironment();
    ~TestEnvironment() override;

private:
    std::unique_ptr<TempDir> m_root;
    std::unique_ptr<ScriptedDesktop> m_desktop;
};

// Base fixture for tests that touch files: a fresh HOME, executable folder,
// data folder and temporary folder for each test.
class ZvnTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    const TempDir& Dir() const { return *m_dir; }
    wxString HomeDir() const;
    wxString ExeDir() const;  // with separator
    wxString DataDir() const; // with separator

private:
    std::unique_ptr<TempDir> m_dir;
};
