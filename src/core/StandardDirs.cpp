/*
 * Works out the program's folders from an optional override or, failing that, the toolkit's
 * standard paths. The overrides share one global record and one lock, reached through Get and Set,
 * which take the field as a member pointer; an empty field means no override. Toolkit paths for
 * per-user data and configuration also pass through InHome, so they follow $HOME, while overrides
 * are not moved.
 */
#include "StandardDirs.h"

#include <cstdlib>

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>

#include "FileNames.h"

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
    // An empty folder stays empty, since a lone separator would name the root folder.
    if (!dir.empty() && !wxFileName::IsPathSeparator(dir.Last()))
        dir += wxFileName::GetPathSeparator();
    return dir;
}

wxString Get(wxString Overrides::*member)
{
    wxCriticalSectionLocker lock(g_standardDirsLock);
    // Clone gives the caller a separate buffer, so nothing of the shared record is used once the
    // lock is released.
    return (g_overrides.*member).Clone();
}

void Set(wxString Overrides::*member, const wxString& value)
{
    wxCriticalSectionLocker lock(g_standardDirsLock);
    g_overrides.*member = value.Clone();
}

// A folder the toolkit placed in the home folder as it found it, moved to
// the home folder as $HOME names it.
wxString InHome(const wxString& dir)
{
    const wxString home = StandardDirs::GetHomeDir();
    const wxString toolkitHome = wxFileName::GetHomeDir();
    wxString rest;
    // With a toolkit home of /home/u and $HOME at /data/u, /home/u/.config leaves "/.config" and
    // becomes /data/u/.config. /home/u2/x leaves "2/x", which has no leading separator, so it is a
    // different folder and stays as it is.
    if (home == toolkitHome || !dir.StartsWith(toolkitHome, &rest) ||
        (!rest.empty() && !wxFileName::IsPathSeparator(rest[0])))
        return dir;
    return home + rest;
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
    return dir.empty() ? InHome(wxStandardPaths::Get().GetUserLocalDataDir()) : dir;
}

wxString StandardDirs::GetUserDataDir()
{
    wxString dir = Get(&Overrides::dataDir);
    return dir.empty() ? InHome(wxStandardPaths::Get().GetUserDataDir()) : dir;
}

wxString StandardDirs::GetUserConfigDir()
{
    wxString dir = Get(&Overrides::configDir);
    return dir.empty() ? InHome(wxStandardPaths::Get().GetUserConfigDir()) : dir;
}

wxString StandardDirs::GetTempDir()
{
    wxString dir = Get(&Overrides::tempDir);
    return dir.empty() ? wxStandardPaths::Get().GetTempDir() : dir;
}

wxString StandardDirs::GetHomeDir()
{
    // The environment's bytes themselves, as file names are read: the
    // toolkit's own reading goes through the C library's converter.
    const char* home = std::getenv("HOME");
    wxString dir = FileNames::FromNative(home);
    // Callers append a rest that starts with a separator, so /data/u/ is cut to /data/u; the
    // length check keeps a bare "/" from becoming empty.
    while (dir.length() > 1 && wxFileName::IsPathSeparator(dir.Last()))
        dir.RemoveLast();
    return dir.empty() ? wxFileName::GetHomeDir() : dir;
}

wxString StandardDirs::ExpandHome(const wxString& path)
{
    if (path.empty() || path[0] != '~' || (path.length() > 1 && !wxFileName::IsPathSeparator(path[1])))
        return path;
    return GetHomeDir() + path.Mid(1);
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
    // One hold of the lock clears all fields, so no other thread sees some overrides gone and
    // others still set.
    wxCriticalSectionLocker lock(g_standardDirsLock);
    g_overrides = Overrides();
}
