// The folders the program looks in (executable, per-user data, configuration,
// temporary). Tests replace them, so that nothing beside a test binary or in
// the real home folder changes what the program does.
#pragma once

#include <wx/string.h>

class StandardDirs
{
public:
    // Each folder ends with the path separator, except the temporary folder,
    // which is returned as the toolkit reports it.
    static wxString GetExecutableDir();
    static wxString GetUserLocalDataDir();
    static wxString GetUserDataDir();
    static wxString GetUserConfigDir();
    static wxString GetTempDir();

    // An empty text removes an override.
    static void SetExecutableDir(const wxString& dir);
    static void SetUserLocalDataDir(const wxString& dir);
    static void SetUserDataDir(const wxString& dir);
    static void SetUserConfigDir(const wxString& dir);
    static void SetTempDir(const wxString& dir);
    static void ClearOverrides();
};
