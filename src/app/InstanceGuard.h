// The single-instance lock. It belongs to the files it guards, not to the
// environment a start runs in: one lock in the folder of the settings file
// and one in the per-user data folder (where the list, history and kill
// file live by default), so that any two starts on the same files see each
// other, whatever their runtime or temporary folders are.
//
// Each lock is a kernel lock on a file of that name (an open file
// description lock, which also meets the record lock of an older version's
// checker): it is held or not, with no moment in which a half-written file
// must be read, and it ends with the process, however that ends. Of two
// starts at the same moment exactly one runs.
#pragma once

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class InstanceGuard
{
public:
    InstanceGuard();
    // Gives back every lock held.
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // The folders a run on this settings file locks: each once, in its real
    // form (links resolved), only those that exist.
    static wxArrayString Folders(const wxString& settingsFile, const wxString& userDataDir);

    // Takes the lock named name in every folder, one after the other in an
    // order that is the same for every start (whatever order the folders
    // come in), and stops at the first one another start holds, giving back
    // those taken: false then. A lock that cannot be made (a folder the user
    // cannot write, a file system without locks) does not keep the program
    // from starting.
    bool Acquire(const wxArrayString& folders, const wxString& name);

private:
    void Release();

    struct Lock
    {
        std::string path;
        int fd;
    };
    // In the order taken.
    std::vector<Lock> m_locks;
};
