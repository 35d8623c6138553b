// The single-instance lock. It belongs to the files it guards, not to the
// environment a start runs in: one lock in the folder of the settings file
// and one in the per-user data folder (where the list, history and kill
// file live by default), so that any two starts on the same files see each
// other, whatever their runtime or temporary folders are.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxSingleInstanceChecker;

class InstanceGuard
{
public:
    InstanceGuard();
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // The folders a run on this settings file locks: each once, in its real
    // form (links resolved), only those that exist.
    static wxArrayString Folders(const wxString& settingsFile, const wxString& userDataDir);

    // Takes the lock named name in every folder; false when another running
    // instance holds one of them. A lock that cannot be made does not keep
    // the program from starting.
    bool Acquire(const wxArrayString& folders, const wxString& name);

private:
    std::vector<std::unique_ptr<wxSingleInstanceChecker>> m_checkers;
};
