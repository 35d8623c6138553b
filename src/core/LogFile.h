// The log file: the second sink of the log window. Every message the window
// receives is numbered by a counter of its own and appended as one UTF-8
// line. The file is opened, written and closed for every line, or for every
// flush of the window's lines, which goes out in one write; it is never held
// open between them, so other programs may read, move or delete it at any
// time. When a write finds the file above its size limit, or when the file
// is started (program start, logging switched on), the old content is moved
// to a time-stamped backup when backups are on; otherwise it is dropped.
//
// Runs on the GUI thread only (the window's appends); holds no lock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <wx/datetime.h>
#include <wx/string.h>

#include "LogSink.h"

class LogFile
{
public:
    LogFile();
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The clock for backup names; tests set a fixed one. An empty function
    // restores the local time.
    using Clock = std::function<wxDateTime()>;
    void SetClock(Clock clock);

    // Receives the file's error notices (translated), which belong on the
    // window's page but not into the file.
    using NoticeHandler = std::function<void(const wxString& message)>;
    void SetNoticeHandler(NoticeHandler handler) { m_notice = std::move(handler); }

    const wxString& GetPath() const { return m_path; }
    void SetPath(const wxString& path) { m_path = path; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsBackupEnabled() const { return m_backup; }
    void SetBackupEnabled(bool backup) { m_backup = backup; }

    // The limit in units of 1,024,000 bytes; values below 1 count as 1.
    void SetSizeLimitUnits(long units);
    uint64_t GetSizeLimit() const { return m_sizeLimit; }

    // Size after the last successful write or start, else 0.
    uint64_t GetLastFileSize() const { return m_lastFileSize; }

    // Number of the last message handed over, written or not.
    uint32_t GetCounter() const { return m_counter; }
    void SetCounter(uint32_t counter) { m_counter = counter; }

    // Numbers one message ("%06lu: %s", beyond 999999 "%lu: %s") and writes
    // it. The number is taken whether or not file logging is on.
    void WriteMessage(const wxString& line);
    // "%06lu: %s" up to 999999, "%lu: %s" beyond.
    static wxString FormatNumberedLine(unsigned long number, const wxString& line);

    // Writes one finished line as it is (the window's unnumbered notices).
    void WriteLine(const wxString& line);

    // Between these the file stays open once a line opened it, so that a
    // batch of lines costs one open and close, not one per line. Each line
    // is written when handed over, and the limit is checked before each line.
    void BeginBatch();
    void EndBatch();

    // A notice that belongs after a line of a flush (1: the first line).
    struct LineNotice
    {
        size_t after = 0;
        wxString message;
    };
    // Numbers a flush's messages as WriteMessage does and writes them with
    // one write, one more before each rotation. The file gets exactly what
    // the messages one by one would give it: the limit is checked before
    // each line, and a write that fails ends file logging after the line it
    // failed in. The notices of the flush go to `notices`, not to the
    // handler, each with the line it follows.
    void WriteMessages(const std::deque<LogEntry>& entries, std::vector<LineNotice>& notices);

    // Test seam: what writes to the open file (::write when empty).
    using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;
    void SetWriteFunction(WriteFunction write) { m_write = std::move(write); }

    // Starts the file anew (after a backup when backups are on). False when
    // the path is empty, names a folder, or the file cannot be created; the
    // caller decides what that means for the switch.
    bool Start();

    // Whether lines can be appended to the file at the path: it is opened
    // for appending (and created when missing, as the next line would).
    static bool CanAppendTo(const wxString& path);

    // The backup name for the file at the given time: folder, name, ".",
    // the time stamp with "-" for ":" and "_" for blanks, ".", extension.
    static wxString BackupFileName(const wxString& path, const wxDateTime& when);

private:
    // Makes the file ready for the next line (line: its place in a flush,
    // 0 outside one): rotates a file above the limit and opens it. False
    // when file logging ended.
    bool PrepareLine(size_t line);
    bool Open(bool empty);
    // The size of the open file.
    bool OpenSize(uint64_t& size) const;
    // Closes the open file; false when closing reported an error.
    bool Release();
    void QueueLine(const wxString& line, size_t index);
    // Writes what is queued; on a failed write ends file logging with the
    // notice after the line the write stopped in.
    bool WriteQueued();
    void Backup(size_t line);
    // Inside a flush the notice is kept with its line; outside it goes to
    // the handler.
    void Notice(const wxString& message, size_t line);
    void NextNumber();

    wxString m_path;
    bool m_enabled = false;
    bool m_backup = false;
    uint64_t m_sizeLimit = 5 * 1024000ULL;
    uint64_t m_lastFileSize = 0;
    uint32_t m_counter = 0;
    Clock m_clock;
    NoticeHandler m_notice;
    WriteFunction m_write;
    bool m_batch = false;
    // The open file and its size (found at opening, plus the lines written
    // since).
    int m_fd = -1;
    uint64_t m_openSize = 0;
    // Bytes waiting for the write, with the end of each line in them and
    // the line's place in the flush.
    std::string m_queued;
    std::vector<std::pair<size_t, size_t>> m_queuedEnds;
    std::vector<LineNotice>* m_lineNotices = nullptr;
};
