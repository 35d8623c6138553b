#include "InstanceGuard.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "FileNames.h"

namespace
{
// The folder as the file system knows it, so that two paths to one folder
// (a link, "..", a trailing separator) give one lock; empty when it does not
// exist.
wxString RealFolder(const wxString& dir)
{
    if (dir.empty())
        return wxString();
    char* real = ::realpath(FileNames::Native(dir).c_str(), nullptr);
    if (real == nullptr)
        return wxString();
    wxString path = FileNames::FromNative(real);
    std::free(real);
    return wxFileName::DirExists(path) ? path : wxString();
}

enum class LockOutcome
{
    Yes,
    ByAnother,
    Failed
};

struct flock WholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Whether another start holds the lock on a file that this one may not
// open for writing (a folder it cannot write).
LockOutcome LookAtLock(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return LockOutcome::Failed;
    struct flock lock = WholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held ? LockOutcome::ByAnother : LockOutcome::Failed;
}

// The holder's process id, as an older version's checker reads it from the
// file; a lock whose text could not be written holds all the same.
bool WriteProcessId(int fd)
{
    char pid[24];
    const int length = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(::getpid()));
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid, static_cast<size_t>(length), 0) == length;
}

LockOutcome TakeLock(const std::string& path, int& fd)
{
    // A start that gives its lock back removes the file while it still
    // holds it; a start that opened that file just before must not count a
    // lock on a removed file, so it looks again. Each round means that
    // another start let go meanwhile.
    for (int round = 0; round < 100; ++round)
    {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return LookAtLock(path);
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
        {
            const int error = errno;
            ::close(fd);
            return error == EAGAIN || error == EACCES ? LockOutcome::ByAnother : LockOutcome::Failed;
        }
        struct stat opened = {};
        struct stat named = {};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        {
            WriteProcessId(fd);
            return LockOutcome::Yes;
        }
        ::close(fd);
    }
    fd = -1;
    return LockOutcome::Failed;
}
} // namespace

InstanceGuard::InstanceGuard() = default;

InstanceGuard::~InstanceGuard()
{
    Release();
}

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
    // One order for all starts: a start that took the first lock of two is
    // never refused by one that took the second first.
    std::vector<std::string> paths;
    for (const wxString& folder : folders)
        paths.push_back(FileNames::Native(wxFileName(folder, name).GetFullPath()));
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
    {
        int fd = -1;
        switch (TakeLock(path, fd))
        {
        case LockOutcome::Yes:
            m_locks.push_back({path, fd});
            break;
        case LockOutcome::ByAnother:
            Release();
            return false;
        case LockOutcome::Failed:
            break;
        }
    }
    return true;
}

void InstanceGuard::Release()
{
    // Removed while still held, so that no start can take a lock on a file
    // that is about to go.
    for (auto it = m_locks.rbegin(); it != m_locks.rend(); ++it)
    {
        ::unlink(it->path.c_str());
        ::close(it->fd);
    }
    m_locks.clear();
}
