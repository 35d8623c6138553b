#include "LogFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <wx/filename.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "FileNames.h"
#include "FileText.h"

namespace
{
const uint64_t kSizeUnit = 1024000; // 1,000 times 1,024 bytes

std::string NativeLogPath(const wxString& path)
{
    return FileNames::Native(path);
}

bool FileSize(const wxString& path, uint64_t& size)
{
    struct stat st;
    if (::stat(NativeLogPath(path).c_str(), &st) != 0)
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Anything by that name, also a folder or a dangling link.
bool NameTaken(const wxString& path)
{
    struct stat st;
    return ::lstat(NativeLogPath(path).c_str(), &st) == 0;
}

wxString BackupName(const wxString& path, const wxDateTime& when, const wxString& suffix)
{
    wxString folder, name, ext;
    wxFileName::SplitPath(path, &folder, &name, &ext);
    wxString stamp = DateTimeToString(when, '_');
    stamp.Replace(":", "-");
    stamp.Replace(" ", "_");
    if (!folder.empty() && !folder.EndsWith(wxFILE_SEP_PATH))
        folder += wxFILE_SEP_PATH;
    return folder + name + "." + stamp + suffix + "." + ext;
}
} // namespace

LogFile::LogFile() = default;

LogFile::~LogFile()
{
    Release();
}

void LogFile::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

void LogFile::SetSizeLimitUnits(long units)
{
    // Below 1 only comes from a hand-edited settings file; the smallest limit
    // the window offers keeps the disk safe.
    const uint64_t count = units < 1 ? 1 : static_cast<uint64_t>(units);
    m_sizeLimit = count > UINT64_MAX / kSizeUnit ? UINT64_MAX : count * kSizeUnit;
}

wxString LogFile::FormatNumberedLine(unsigned long number, const wxString& line)
{
    // Every line is numbered twice (window and file): the toolkit's
    // formatter parsed its format and converted the line on each call.
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, number <= 999999 ? "%06lu: " : "%lu: ", number);
    wxString numbered = wxString::FromAscii(digits, static_cast<size_t>(length));
    numbered.reserve(numbered.length() + line.length());
    numbered += line;
    return numbered;
}

wxString LogFile::BackupFileName(const wxString& path, const wxDateTime& when)
{
    return BackupName(path, when, wxEmptyString);
}

void LogFile::Notice(const wxString& message, size_t line)
{
    if (m_lineNotices != nullptr)
        m_lineNotices->push_back(LineNotice{line, message});
    else if (m_notice)
        m_notice(message);
}

void LogFile::NextNumber()
{
    if (m_counter == UINT32_MAX)
        m_counter = 0;
    else if (++m_counter == UINT32_MAX)
        m_counter = 0;
}

void LogFile::WriteMessage(const wxString& line)
{
    NextNumber();
    if (!m_enabled || m_path.empty())
    {
        m_lastFileSize = 0;
        return;
    }
    WriteLine(FormatNumberedLine(m_counter, line));
}

void LogFile::WriteLine(const wxString& line)
{
    m_lastFileSize = 0;
    if (!m_enabled || m_path.empty())
        return;
    if (!PrepareLine(0))
        return;
    QueueLine(line, 0);
    if (!WriteQueued())
        return;
    if (!m_batch && !Release())
    {
        // A full disk may only show when the file is closed.
        m_enabled = false;
        Notice(_("Disabled file logging due to an error."), 0);
        return;
    }
    m_lastFileSize = m_openSize;
}

void LogFile::WriteMessages(const std::deque<LogEntry>& entries, std::vector<LineNotice>& notices)
{
    m_lineNotices = &notices;
    bool lastQueued = false;
    size_t index = 0;
    for (const LogEntry& entry : entries)
    {
        ++index;
        NextNumber();
        lastQueued = m_enabled && !m_path.empty() && PrepareLine(index);
        if (lastQueued)
            QueueLine(FormatNumberedLine(m_counter, entry.line), index);
    }
    m_lastFileSize = WriteQueued() && lastQueued ? m_openSize : 0;
    // Closed after every flush: some file systems report a failed write
    // only then, and a file held open would keep its disk busy.
    if (!Release() && m_enabled)
    {
        m_lastFileSize = 0;
        m_enabled = false;
        Notice(_("Disabled file logging due to an error."), index);
    }
    m_lineNotices = nullptr;
}

bool LogFile::PrepareLine(size_t line)
{
    // The size is compared before the line is written, so the file may pass
    // the limit by its last line.
    if (m_fd >= 0 && m_openSize + m_queued.size() > m_sizeLimit)
    {
        if (!WriteQueued())
            return false;
        Release();
    }
    if (m_fd >= 0)
        return true;
    // The size is read from the file opened, not looked up by its name
    // first: one look-up of the path per flush instead of two.
    uint64_t size = 0;
    bool opened = Open(false);
    if (opened && OpenSize(size) && size > m_sizeLimit)
    {
        Release();
        Backup(line);
        size = 0;
        opened = Open(true);
    }
    if (!opened)
    {
        // No further attempt, so the notice comes once.
        m_enabled = false;
        Notice(_("Disabled file logging due to an error."), line);
        return false;
    }
    m_openSize = size;
    return true;
}

bool LogFile::OpenSize(uint64_t& size) const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool LogFile::Open(bool empty)
{
    // Always appending: lines written by others stay whole.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (empty ? O_TRUNC : 0);
    m_fd = ::open(NativeLogPath(m_path).c_str(), flags, 0666);
    return m_fd >= 0;
}

bool LogFile::Release()
{
    if (m_fd < 0)
        return true;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return closed;
}

void LogFile::QueueLine(const wxString& line, size_t index)
{
    const wxScopedCharBuffer utf8 = line.utf8_str();
    m_queued.append(utf8.data(), utf8.length());
    m_queuedEnds.emplace_back(m_queued.size(), index);
}

bool LogFile::WriteQueued()
{
    size_t done = 0;
    while (done < m_queued.size())
    {
        const char* data = m_queued.data() + done;
        const size_t size = m_queued.size() - done;
        const ssize_t written = m_write ? m_write(m_fd, data, size) : ::write(m_fd, data, size);
        if (written > 0)
            done += static_cast<size_t>(written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    m_openSize += done;
    if (done == m_queued.size())
    {
        m_queued.clear();
        m_queuedEnds.clear();
        return true;
    }
    // A full disk shows up here; stop, and say so after the line that was
    // not written whole, rather than lose lines without a word.
    const auto failed =
        std::partition_point(m_queuedEnds.begin(), m_queuedEnds.end(),
                             [done](const std::pair<size_t, size_t>& end) { return end.first <= done; });
    const size_t line = failed != m_queuedEnds.end() ? failed->second : 0;
    m_queued.clear();
    m_queuedEnds.clear();
    Release();
    m_enabled = false;
    Notice(_("Disabled file logging due to an error."), line);
    return false;
}

void LogFile::BeginBatch()
{
    m_batch = true;
}

void LogFile::EndBatch()
{
    m_batch = false;
    if (m_fd < 0)
        return;
    if (!Release() && m_enabled)
    {
        m_lastFileSize = 0;
        m_enabled = false;
        Notice(_("Disabled file logging due to an error."), 0);
    }
}

void LogFile::Backup(size_t line)
{
    if (!m_backup || !FileText::Exists(m_path))
        return;
    const wxDateTime now = m_clock ? m_clock() : wxDateTime::Now();
    // A second rotation within the same second gets a name of its own
    // instead of replacing the first backup and its lines.
    wxString target = BackupName(m_path, now, wxEmptyString);
    for (int n = 2; NameTaken(target); ++n)
        target = BackupName(m_path, now, wxString::Format("_%d", n));
    // Moving the file leaves nothing to copy twice: every line ends up in
    // exactly one of the two files.
    if (::rename(NativeLogPath(m_path).c_str(), NativeLogPath(target).c_str()) != 0)
        Notice(_("Unable to create backup of old log file due to an error."), line);
}

bool LogFile::CanAppendTo(const wxString& path)
{
    if (path.empty())
        return false;
    const int fd = ::open(NativeLogPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool LogFile::Start()
{
    m_lastFileSize = 0;
    Release();
    if (m_path.empty())
        return false;
    wxString folder, name, ext;
    wxFileName::SplitPath(m_path, &folder, &name, &ext);
    if (name.empty() && ext.empty())
        return false; // the path names a folder
    m_path = wxFileName(m_path).GetFullPath();

    Backup(0);
    FILE* file = ::fopen(NativeLogPath(m_path).c_str(), "we");
    if (file == nullptr)
        return false;
    const bool flushed = ::fflush(file) == 0;
    const bool closed = ::fclose(file) == 0;
    if (!flushed || !closed)
        return false;
    FileSize(m_path, m_lastFileSize);
    return true;
}
