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
    // The home folder: $HOME as given, whatever bytes it holds, read as
    // file names are (FileNames.h; the toolkit reads it through the C
    // library's converter, which under the program's C locale gives up on
    // any letter beyond ASCII and takes the account's home folder instead);
    // the toolkit's answer when $HOME is unset or empty. The per-user
    // folders above lie in it.
    static wxString GetHomeDir();
    // The path with a leading "~" (alone or before a separator) replaced by
    // the home folder; any other path as it is.
    static wxString ExpandHome(const wxString& path);

    // An empty text removes an override.
    static void SetExecutableDir(const wxString& dir);
    static void SetUserLocalDataDir(const wxString& dir);
    static void SetUserDataDir(const wxString& dir);
    static void SetUserConfigDir(const wxString& dir);
    static void SetTempDir(const wxString& dir);
    static void ClearOverrides();
};
