#include "InstanceGuard.h"

#include <climits>
#include <cstdlib>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/snglinst.h>

namespace
{
// The folder as the file system knows it, so that two paths to one folder
// (a link, "..", a trailing separator) give one lock; empty when it does not
// exist.
wxString RealFolder(const wxString& dir)
{
    if (dir.empty())
        return wxString();
    char* real = ::realpath(dir.utf8_str(), nullptr);
    if (real == nullptr)
        return wxString();
    wxString path = wxString::FromUTF8(real);
    std::free(real);
    return wxFileName::DirExists(path) ? path : wxString();
}
} // namespace

InstanceGuard::InstanceGuard() = default;
InstanceGuard::~InstanceGuard() = default;

wxArrayString InstanceGuard::Folders(const wxString& settingsFile, const wxString& userDataDir)
{
    wxArrayString folders;
    for (const wxString& dir : {wxFileName(settingsFile).GetPath(), userDataDir})
    {
        const wxString real = RealFolder(dir);
        if (!real.empty() && folders.Index(real) == wxNOT_FOUND)
            folders.Add(real);
    }
    return folders;
}

bool InstanceGuard::Acquire(const wxArrayString& folders, const wxString& name)
{
    // The toolkit reports a lock file it cannot use in a box of its own.
    wxLogNull silence;
    bool another = false;
    for (const wxString& folder : folders)
    {
        auto checker = std::make_unique<wxSingleInstanceChecker>();
        if (!checker->Create(name, folder))
            continue;
        another = another || checker->IsAnotherRunning();
        m_checkers.push_back(std::move(checker));
    }
    return !another;
}
