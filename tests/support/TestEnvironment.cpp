#include "TestEnvironment.h"

#include <cstdlib>
#include <wx/filename.h>
#include <wx/utils.h>

#include "LogManager.h"
#include "LogSink.h"
#include "MemorySecretStore.h"
#include "ScriptedDesktop.h"
#include "StandardDirs.h"
#include "TestApp.h"
#include "TestLanguage.h"

namespace
{
class DroppingSink : public LogSink
{
public:
    void AppendLog(const wxString&, int, int) override {}
    void AppendCurlLog(const wxString&) override {}
};

void DeleteLogService()
{
    // Created if need be, so that lines waiting for a log service (from a
    // settings load before it) reach it now and not the next test's log.
    delete LogManager::Instance();
}

class CaseEnd : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Windows the test destroyed wait for an idle pass that may come
        // only in the next test, their handlers (bound to the test's own
        // objects, long gone) still called meanwhile. Their destructors may
        // log: the log service goes after them.
        if (auto* app = dynamic_cast<TestApp*>(wxTheApp))
            app->DeleteDestroyedObjects();
        DeleteLogService();
    }
};
} // namespace

::testing::TestEventListener* TestEnvironment::CaseEndListener()
{
    return new CaseEnd;
}

void TestEnvironment::RedirectFolders(const wxString& root)
{
    for (const char* sub : {"home", "exe", "home/.Zelvanor", "tmp"})
        wxFileName::Mkdir(root + "/" + sub, 0777, wxPATH_MKDIR_FULL);
    wxSetEnv("HOME", root + "/home");
    StandardDirs::SetExecutableDir(root + "/exe/");
    StandardDirs::SetUserLocalDataDir(root + "/home/.Zelvanor");
    StandardDirs::SetUserDataDir(root + "/home/.Zelvanor");
    StandardDirs::SetUserConfigDir(root + "/home");
    StandardDirs::SetTempDir(root + "/tmp");
}

TestEnvironment::TestEnvironment() = default;
TestEnvironment::~TestEnvironment() = default;

void TestEnvironment::SetUp()
{
    m_root = std::make_unique<TempDir>("zvn-run");
    RedirectFolders(m_root->Path());
    // Unless a test scripts the desktop itself, any file chooser, message
    // box, browser or program start fails the test instead of happening.
    m_desktop = std::make_unique<ScriptedDesktop>(true);
    // Code under test logs into nothing unless the test captures the log.
    LogManager::SetSinkFactory([]() -> LogSink* { return new DroppingSink; });
    // No test reaches the desktop's real keyring unless it asks for one.
    SecretStore::SetDefault(std::make_shared<MemorySecretStore>());
}

void TestEnvironment::TearDown()
{
    DeleteLogService();
    LogManager::SetSinkFactory(nullptr);
    m_desktop.reset();
    StandardDirs::ClearOverrides();
    m_root.reset();
}

void ZvnTest::SetUp()
{
    m_dir = std::make_unique<TempDir>();
    TestEnvironment::RedirectFolders(m_dir->Path());
    SecretStore::SetDefault(std::make_shared<MemorySecretStore>());
    SelectTestLanguage(ExeDir());
}

void ZvnTest::TearDown()
{
    // Each test starts with a fresh logging service (and duplicate filter).
    DeleteLogService();
    m_dir.reset();
}

wxString ZvnTest::HomeDir() const
{
    return m_dir->File("home");
}

wxString ZvnTest::ExeDir() const
{
    return m_dir->File("exe/");
}

wxString ZvnTest::DataDir() const
{
    return m_dir->File("home/.Zelvanor/");
}
