#include "TestEnvironment.h"

#include <cstdlib>
#include <wx/filename.h>
#include <wx/utils.h>

#include "MemorySecretStore.h"
#include "StandardDirs.h"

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

void TestEnvironment::SetUp()
{
    m_root = std::make_unique<TempDir>("zvn-run");
    RedirectFolders(m_root->Path());
    // No test reaches the desktop's real keyring unless it asks for one.
    SecretStore::SetDefault(std::make_shared<MemorySecretStore>());
}

void TestEnvironment::TearDown()
{
    StandardDirs::ClearOverrides();
    m_root.reset();
}

void ZvnTest::SetUp()
{
    m_dir = std::make_unique<TempDir>();
    TestEnvironment::RedirectFolders(m_dir->Path());
    SecretStore::SetDefault(std::make_shared<MemorySecretStore>());
}

void ZvnTest::TearDown()
{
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
