#include "StandardDirs.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>

namespace
{
struct Overrides
{
    wxString exeDir, localDataDir, dataDir, configDir, tempDir;
};

wxCriticalSection g_standardDirsLock;
Overrides g_overrides;

wxString WithSeparator(wxString dir)
{
    if (!dir.empty() && !wxFileName::IsPathSeparator(dir.Last()))
        dir += wxFileName::GetPathSeparator();
    return dir;
}

wxString Get(wxString Overrides::*member)
{
    wxCriticalSectionLocker lock(g_standardDirsLock);
    return (g_overrides.*member).Clone();
}

void Set(wxString Overrides::*member, const wxString& value)
{
    wxCriticalSectionLocker lock(g_standardDirsLock);
    g_overrides.*member = value.Clone();
}
} // namespace

wxString StandardDirs::GetExecutableDir()
{
    wxString dir = Get(&Overrides::exeDir);
    if (dir.empty())
        dir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    return WithSeparator(dir);
}

wxString StandardDirs::GetUserLocalDataDir()
{
    wxString dir = Get(&Overrides::localDataDir);
    return dir.empty() ? wxStandardPaths::Get().GetUserLocalDataDir() : dir;
}

wxString StandardDirs::GetUserDataDir()
{
    wxString dir = Get(&Overrides::dataDir);
    return dir.empty() ? wxStandardPaths::Get().GetUserDataDir() : dir;
}

wxString StandardDirs::GetUserConfigDir()
{
    wxString dir = Get(&Overrides::configDir);
    return dir.empty() ? wxStandardPaths::Get().GetUserConfigDir() : dir;
}

wxString StandardDirs::GetTempDir()
{
    wxString dir = Get(&Overrides::tempDir);
    return dir.empty() ? wxStandardPaths::Get().GetTempDir() : dir;
}

void StandardDirs::SetExecutableDir(const wxString& dir)
{
    Set(&Overrides::exeDir, dir);
}
void StandardDirs::SetUserLocalDataDir(const wxString& dir)
{
    Set(&Overrides::localDataDir, dir);
}
void StandardDirs::SetUserDataDir(const wxString& dir)
{
    Set(&Overrides::dataDir, dir);
}
void StandardDirs::SetUserConfigDir(const wxString& dir)
{
    Set(&Overrides::configDir, dir);
}
void StandardDirs::SetTempDir(const wxString& dir)
{
    Set(&Overrides::tempDir, dir);
}

void StandardDirs::ClearOverrides()
{
    wxCriticalSectionLocker lock(g_standardDirsLock);
    g_overrides = Overrides();
}
