#include "AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

namespace
{
// Writes are gathered into blocks of this size before they reach the file.
const size_t kBufferSize = 64 * 1024;

std::atomic<unsigned> g_tempCounter{0};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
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
    const wxString temp = target.GetPathWithSep() + "." + target.GetFullName() +
                          wxString::Format(".tmp%ld_%u", static_cast<long>(::getpid()), g_tempCounter++);
    m_target = std::string(path.utf8_str());
    m_temp = std::string(temp.utf8_str());

    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
    if (m_fd < 0)
        return;
    // Keep the permissions of the file being replaced.
    struct stat st;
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
            m_failed = true;
        m_buffer.clear();
    }
    return !m_failed;
}

bool AtomicFileWriter::Write(const char* data, size_t size)
{
    if (m_fd < 0 || m_failed)
        return false;
    if (m_buffer.size() + size > kBufferSize)
    {
        if (!FlushBuffer())
            return false;
        // A large piece goes straight to the file.
        if (size >= kBufferSize)
        {
            if (!WriteAll(m_fd, data, size))
                m_failed = true;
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
    ok = (::fsync(m_fd) == 0) && ok;
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    if (ok)
        ok = ::rename(m_temp.c_str(), m_target.c_str()) == 0;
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
