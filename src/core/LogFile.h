// The log file: the second sink of the log window. Every message the window
// receives is numbered by a counter of its own and appended as one UTF-8
// line; the file is opened, written, flushed and closed for every line (or
// for every batch of lines the window takes at once, each line flushed), so
// it is never held open between them and other programs may read, move or
// delete it at any time. When a write finds the file above its size limit, or when the file is
// started (program start, logging switched on), the old content is moved to
// a time-stamped backup when backups are on; otherwise it is dropped.
//
// Runs on the GUI thread only (the window's appends); holds no lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include <wx/datetime.h>
#include <wx/string.h>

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
    // is flushed as before, and the limit is checked before each line.
    void BeginBatch();
    void EndBatch();

    // Starts the file anew (after a backup when backups are on). False when
    // the path is empty, names a folder, or the file cannot be created; the
    // caller decides what that means for the switch.
    bool Start();

    // The backup name for the file at the given time: folder, name, ".",
    // the time stamp with "-" for ":" and "_" for blanks, ".", extension.
    static wxString BackupFileName(const wxString& path, const wxDateTime& when);

private:
    void Backup();
    void Notice(const wxString& message);

    wxString m_path;
    bool m_enabled = false;
    bool m_backup = false;
    uint64_t m_sizeLimit = 5 * 1024000ULL;
    uint64_t m_lastFileSize = 0;
    uint32_t m_counter = 0;
    Clock m_clock;
    NoticeHandler m_notice;
    bool m_batch = false;
    // The batch's open file and its size (found at opening, plus the lines
    // written since).
    std::FILE* m_open = nullptr;
    uint64_t m_openSize = 0;
};
