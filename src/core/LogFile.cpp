#include "LogFile.h"

#include <cstdio>
#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "FileText.h"

namespace
{
const uint64_t kSizeUnit = 1024000; // 1,000 times 1,024 bytes

std::string NativeLogPath(const wxString& path)
{
    return std::string(path.utf8_str());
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
    if (m_open != nullptr)
        ::fclose(m_open);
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

void LogFile::Notice(const wxString& message)
{
    if (m_notice)
        m_notice(message);
}

void LogFile::WriteMessage(const wxString& line)
{
    if (m_counter == UINT32_MAX)
        m_counter = 0;
    else if (++m_counter == UINT32_MAX)
        m_counter = 0;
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

    // The size is compared before the line is written, so the file may pass
    // the limit by its last line.
    if (m_open != nullptr && m_openSize > m_sizeLimit)
    {
        ::fclose(m_open);
        m_open = nullptr;
    }
    if (m_open == nullptr)
    {
        uint64_t size = 0;
        const char* mode = "ae";
        if (FileSize(m_path, size) && size > m_sizeLimit)
        {
            Backup();
            mode = "we";
            size = 0;
        }
        m_open = ::fopen(NativeLogPath(m_path).c_str(), mode);
        if (m_open == nullptr)
        {
            // No further attempt, so the notice comes once.
            m_enabled = false;
            Notice(_("Disabled file logging due to an error."));
            return;
        }
        m_openSize = size;
    }
    const wxScopedCharBuffer utf8 = line.utf8_str();
    if (::fwrite(utf8.data(), 1, utf8.length(), m_open) != utf8.length())
    {
        // The next message tries again.
        ::fclose(m_open);
        m_open = nullptr;
        return;
    }
    const bool flushed = ::fflush(m_open) == 0;
    bool closed = true;
    if (!m_batch || !flushed)
    {
        closed = ::fclose(m_open) == 0;
        m_open = nullptr;
    }
    if (flushed && closed)
    {
        m_openSize += utf8.length();
        if (m_batch)
            m_lastFileSize = m_openSize;
        else
            FileSize(m_path, m_lastFileSize);
        return;
    }
    // A full disk shows up here; stop, and say so, rather than lose lines
    // without a word.
    m_enabled = false;
    Notice(_("Disabled file logging due to an error."));
}

void LogFile::BeginBatch()
{
    m_batch = true;
}

void LogFile::EndBatch()
{
    m_batch = false;
    if (m_open == nullptr)
        return;
    const bool closed = ::fclose(m_open) == 0;
    m_open = nullptr;
    if (!closed && m_enabled)
    {
        m_lastFileSize = 0;
        m_enabled = false;
        Notice(_("Disabled file logging due to an error."));
    }
}

void LogFile::Backup()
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
        Notice(_("Unable to create backup of old log file due to an error."));
}

bool LogFile::Start()
{
    m_lastFileSize = 0;
    if (m_open != nullptr)
    {
        ::fclose(m_open);
        m_open = nullptr;
    }
    if (m_path.empty())
        return false;
    wxString folder, name, ext;
    wxFileName::SplitPath(m_path, &folder, &name, &ext);
    if (name.empty() && ext.empty())
        return false; // the path names a folder
    m_path = wxFileName(m_path).GetFullPath();

    Backup();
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
