/*
 * Gathers written bytes in a buffer, passes them to a uniquely named file beside the target, and
 * puts that file in the target's place by a rename. An m_fd of 0 or more marks a writer in
 * progress; Commit and Discard both set it to -1, so the destructor's Discard does nothing after a
 * Commit. Failures go through Fail, and m_failed then stops further writes and makes Commit delete
 * the temporary file.
 */
#include "AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "FileNames.h"

namespace
{
// Writes are gathered into blocks of this size before they reach the file.
const size_t kBufferSize = 64 * 1024;

std::atomic<unsigned> g_tempCounter{0};

// "." + target name + ".tmp" + process id + "_" + counter.
wxString TempName(const wxFileName& target, long pid, unsigned counter)
{
    return "." + target.GetFullName() + wxString::Format(".tmp%ld_%u", pid, counter);
}

// The process id in a name of the pattern above, or -1.
long TempNamePid(const char* name)
{
    // For ".a.tmp.tmp12_3" the last ".tmp" is followed by 12, which is returned. A name with
    // nothing between the leading dot and ".tmp" is refused.
    if (name[0] != '.')
        return -1;
    const char* tmp = std::strstr(name + 1, ".tmp");
    // The last ".tmp" counts: the target's own name may hold one.
    for (const char* next = tmp; next != nullptr; next = std::strstr(next + 1, ".tmp"))
        tmp = next;
    if (tmp == nullptr || tmp == name + 1)
        return -1;
    const char* p = tmp + 4;
    long pid = 0;
    const char* digits = p;
    // At most ten digits are read; an eleventh would stand where '_' is required, so the name is
    // refused.
    while (*p >= '0' && *p <= '9' && p - digits < 10)
        pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '_' || pid <= 0)
        return -1;
    const char* counter = ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    return (p != counter && *p == '\0') ? pid : -1;
}

// Each folder is cleaned once per run: content folders hold many files, and
// a process that is running cannot leave a stale file behind.
void CleanFolderOnce(const wxString& folder)
{
    static std::mutex mutex;
    static std::set<wxString> cleaned;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
    AtomicFileWriter::RemoveStaleTemporaries(folder);
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // The system may take fewer bytes than asked, so the loop goes on with the rest; a call
        // interrupted by a signal is repeated.
        ssize_t n = ::write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

AtomicFileWriter::AtomicFileWriter(const wxString& path, int newFileMode)
{
    if (path.empty())
        return;
    const wxFileName target(path);
    CleanFolderOnce(target.GetPathWithSep());
    const wxString temp =
        target.GetPathWithSep() + TempName(target, static_cast<long>(::getpid()), g_tempCounter++);
    m_target = FileNames::Native(path);
    m_temp = FileNames::Native(temp);

    // O_EXCL makes the open fail when the name already exists, rather than write into another
    // file.
    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
    if (m_fd < 0)
    {
        m_errno = errno;
        return;
    }
    // Keep the permissions of the file being replaced.
    struct stat st;
    // fchmod is not subject to the umask: a 0666 target stays 0666 under umask 022.
    if (::stat(m_target.c_str(), &st) == 0)
        (void)::fchmod(m_fd, st.st_mode & 07777);
    m_buffer.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
}

bool AtomicFileWriter::FlushBuffer()
{
    if (!m_buffer.empty())
    {
        if (!m_failed && !WriteAll(m_fd, m_buffer.data(), m_buffer.size()))
            Fail();
        m_buffer.clear();
    }
    return !m_failed;
}

bool AtomicFileWriter::Write(const char* data, size_t size)
{
    if (m_fd < 0 || m_failed)
        return false;
    // With 65000 bytes held, 1000 more would pass 65536, so the held bytes go out first. That also
    // keeps the order when a large piece bypasses the buffer.
    if (m_buffer.size() + size > kBufferSize)
    {
        if (!FlushBuffer())
            return false;
        // A large piece goes straight to the file.
        if (size >= kBufferSize)
        {
            if (!WriteAll(m_fd, data, size))
                Fail();
            return !m_failed;
        }
    }
    m_buffer.append(data, size);
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return false;
    bool ok = FlushBuffer();
    // Synced before the rename, so that the target's name does not come to stand for data still
    // missing from the disk after a crash.
    if (ok && ::fsync(m_fd) != 0)
        Fail(), ok = false;
    // Closed even after a failure, to release the descriptor.
    if (::close(m_fd) != 0 && ok)
        Fail(), ok = false;
    m_fd = -1;
    if (ok && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        Fail(), ok = false;
    if (!ok)
        ::unlink(m_temp.c_str());
    m_temp.clear();
    return ok;
}

void AtomicFileWriter::Discard()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
    m_temp.clear();
    m_buffer.clear();
}

void AtomicFileWriter::Fail()
{
    // Reads errno, so it must directly follow the failing call; the first error is kept.
    if (!m_failed || m_errno == 0)
        m_errno = errno;
    m_failed = true;
}

wxString AtomicFileWriter::GetError() const
{
    return m_errno != 0 ? wxString::FromUTF8(std::strerror(m_errno)) : wxString();
}

int AtomicFileWriter::RemoveStaleTemporaries(const wxString& folder)
{
    const std::string dir(folder.empty() ? std::string(".") : FileNames::Native(folder));
    DIR* stream = ::opendir(dir.c_str());
    if (stream == nullptr)
        return 0;
    int removed = 0;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(stream))
    {
        // Signal 0 sends nothing and just tests for the process. A refusal such as EPERM means it
        // exists, hence the ESRCH test.
        const long pid = TempNamePid(entry->d_name);
        // Only a process that is gone: a running one may be writing.
        if (pid < 0 || pid == self || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = dir + (dir.back() == '/' ? "" : "/") + entry->d_name;
        struct stat st;
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(stream);
    return removed;
}
