// The log file writer without a window: numbering of its own, the size limit
// and rotation with time-stamped backups (clock injected), no line lost or
// doubled across rotations, starting a file, and folders that cannot be
// written.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <deque>
#include <functional>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>
#include <wx/filename.h>

#include "LogFile.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace
{
const wxDateTime kNoon(1, wxDateTime::Apr, 2025, 12, 34, 56);

class LogFileTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        path = Dir().File("Zelvanor.log");
        file.SetPath(path);
        file.SetEnabled(true);
        file.SetClock([this] { return now; });
        file.SetNoticeHandler([this](const wxString& message) { notices.push_back(message); });
    }

    // Files in the test folder whose names start with "Zelvanor.".
    std::vector<wxString> LogFiles() const
    {
        wxArrayString found;
        wxDir::GetAllFiles(Dir().Path(), &found, "Zelvanor.*", wxDIR_FILES);
        std::vector<wxString> names;
        for (const wxString& name : found)
            names.push_back(wxFileName(name).GetFullName());
        std::sort(names.begin(), names.end());
        return names;
    }

    // No log files yet, numbering from the start, rotating past the
    // smallest limit, at noon.
    void StartRotatingRound()
    {
        for (const wxString& name : LogFiles())
            wxRemoveFile(Dir().File(name));
        file.SetCounter(0);
        file.SetEnabled(true);
        file.SetBackupEnabled(true);
        file.SetSizeLimitUnits(1);
        now = kNoon;
    }

    wxString path;
    LogFile file;
    wxDateTime now = kNoon;
    std::vector<wxString> notices;
};

wxString Read(const wxString& path)
{
    return wxString::FromUTF8(ReadFileBytes(path));
}
} // namespace

TEST_F(LogFileTest, LinesAreNumberedByTheirOwnCounterWhetherWrittenOrNot)
{
    file.WriteMessage("[2025-04-01 12:00:00]: first\n");
    file.SetEnabled(false);
    file.WriteMessage("[2025-04-01 12:00:01]: not written, still counted\n");
    file.SetEnabled(true);
    file.WriteLine("<Logger:> a notice takes no number\n");
    file.WriteMessage("[2025-04-01 12:00:02]: third\n");
    file.SetCounter(999998);
    file.WriteMessage(wxString::FromUTF8("[2025-04-01 12:00:03]: w\xc3\xa9rt\n"));
    file.WriteMessage("[2025-04-01 12:00:04]: beyond six digits\n");
    // After the largest number the count starts again at 0.
    file.SetCounter(4294967294u);
    file.WriteMessage("[2025-04-01 12:00:05]: wraps\n");
    file.WriteMessage("[2025-04-01 12:00:06]: again\n");

    EXPECT_EQ(wxString::FromUTF8("000001: [2025-04-01 12:00:00]: first\n"
                                 "<Logger:> a notice takes no number\n"
                                 "000003: [2025-04-01 12:00:02]: third\n"
                                 "999999: [2025-04-01 12:00:03]: w\xc3\xa9rt\n"
                                 "1000000: [2025-04-01 12:00:04]: beyond six digits\n"
                                 "000000: [2025-04-01 12:00:05]: wraps\n"
                                 "000001: [2025-04-01 12:00:06]: again\n"),
              Read(path));
    EXPECT_EQ(static_cast<uint64_t>(ReadFileBytes(path).size()), file.GetLastFileSize());
    EXPECT_TRUE(notices.empty());
}

TEST_F(LogFileTest, SizeLimitIsCheckedBeforeEachWrite)
{
    // Units of 1,000 times 1,024 bytes; below 1 counts as 1; no overflow.
    const std::pair<long, uint64_t> limits[] = {
        {5, 5120000u}, {1, 1024000u}, {0, 1024000u}, {-3, 1024000u}, {LONG_MAX, UINT64_MAX}};
    for (const auto& [units, bytes] : limits)
    {
        file.SetSizeLimitUnits(units);
        EXPECT_EQ(bytes, file.GetSizeLimit()) << units;
    }

    struct Row
    {
        bool backup;
        size_t existing;   // bytes in the file before the first write
        bool rotatesFirst; // the first write starts the file anew
    };
    // One unit is 1,024,000 bytes; a file of exactly the limit is appended to.
    const Row rows[] = {
        {false, 1024000, false}, {false, 1024001, true}, {true, 1024000, false}, {true, 1024001, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "backup " << row.backup << ", existing " << row.existing);
        for (const wxString& name : LogFiles())
            wxRemoveFile(Dir().File(name));
        file.SetBackupEnabled(row.backup);
        file.SetSizeLimitUnits(1);
        ASSERT_TRUE(WriteFileBytes(path, std::string(row.existing, 'x')));

        file.WriteLine("one\n");
        const std::string afterFirst = ReadFileBytes(path);
        if (row.rotatesFirst)
            EXPECT_EQ("one\n", afterFirst);
        else
            EXPECT_EQ(std::string(row.existing, 'x') + "one\n", afterFirst);

        // The line that passed the limit stays; the next write rotates.
        if (!row.rotatesFirst)
        {
            file.WriteLine("two\n");
            EXPECT_EQ("two\n", ReadFileBytes(path));
        }
        const std::vector<wxString> files = LogFiles();
        if (row.backup)
        {
            ASSERT_EQ(2u, files.size());
            EXPECT_EQ("Zelvanor.2025-04-01_12-34-56.log", files[0]);
            const std::string backup = ReadFileBytes(Dir().File(files[0]));
            EXPECT_EQ(row.rotatesFirst ? std::string(row.existing, 'x')
                                       : std::string(row.existing, 'x') + "one\n",
                      backup);
        }
        else
            EXPECT_EQ(std::vector<wxString>{"Zelvanor.log"}, files);
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(LogFileTest, NoLineIsLostOrDoubledAcrossRotations)
{
    file.SetBackupEnabled(true);
    file.SetSizeLimitUnits(1);
    // Lines of 100 kB: a rotation about every eleventh line; two of them fall
    // into the same second, which must not cost the first backup.
    const std::string padding(100 * 1000, 'p');
    const int kLines = 60;
    for (int i = 0; i < kLines; ++i)
    {
        if (i == 30)
            now += wxTimeSpan::Seconds(1);
        file.WriteMessage(wxString::Format("[t]: line %d %s\n", i, padding));
    }

    std::map<long, int> seen;
    for (const wxString& name : LogFiles())
    {
        const wxString text = Read(Dir().File(name));
        wxStringTokenizer lines(text, "\n");
        while (lines.HasMoreTokens())
        {
            long number = 0;
            ASSERT_TRUE(lines.GetNextToken().BeforeFirst(':').ToLong(&number));
            ++seen[number];
        }
    }
    ASSERT_EQ(static_cast<size_t>(kLines), seen.size());
    for (const auto& [number, count] : seen)
        EXPECT_EQ(1, count) << "line " << number;
    EXPECT_EQ(1, seen.begin()->first);
    EXPECT_EQ(kLines, seen.rbegin()->first);

    const std::vector<wxString> files = LogFiles();
    EXPECT_TRUE(std::find(files.begin(), files.end(), "Zelvanor.2025-04-01_12-34-56.log") != files.end());
    EXPECT_TRUE(std::find(files.begin(), files.end(), "Zelvanor.2025-04-01_12-34-56_2.log") != files.end());
    EXPECT_TRUE(std::find(files.begin(), files.end(), "Zelvanor.2025-04-01_12-34-57.log") != files.end());
    EXPECT_TRUE(notices.empty());
}

TEST_F(LogFileTest, BackupNamesCarryTheTimeStamp)
{
    EXPECT_EQ("/var/log/Zelvanor.2025-04-01_12-34-56.log",
              LogFile::BackupFileName("/var/log/Zelvanor.log", kNoon));
    // Without an extension the name ends in a dot.
    EXPECT_EQ("/var/log/journal.2025-04-01_12-34-56.", LogFile::BackupFileName("/var/log/journal", kNoon));
    EXPECT_EQ("/a/b.c/x.2025-04-01_12-34-56.txt", LogFile::BackupFileName("/a/b.c/x.txt", kNoon));
}

TEST_F(LogFileTest, StartingBeginsANewFile)
{
    ASSERT_TRUE(WriteFileBytes(path, "old run\n"));
    file.SetBackupEnabled(true);
    ASSERT_TRUE(file.Start());
    EXPECT_EQ("", ReadFileBytes(path));
    EXPECT_EQ("old run\n", ReadFileBytes(Dir().File("Zelvanor.2025-04-01_12-34-56.log")));
    EXPECT_EQ(0u, file.GetLastFileSize());

    // Without backups the previous content is dropped.
    ASSERT_TRUE(WriteFileBytes(path, "second run\n"));
    file.SetBackupEnabled(false);
    ASSERT_TRUE(file.Start());
    EXPECT_EQ("", ReadFileBytes(path));
    EXPECT_EQ(2u, LogFiles().size());

    // A deleted file is recreated by the next line.
    file.WriteMessage("[t]: before\n");
    ASSERT_TRUE(wxRemoveFile(path));
    file.WriteMessage("[t]: after\n");
    EXPECT_EQ("000002: [t]: after\n", ReadFileBytes(path));
    EXPECT_TRUE(notices.empty());
}

TEST_F(LogFileTest, PathsThatCannotBeStarted)
{
    ASSERT_TRUE(WriteFileBytes(Dir().File("plain.txt"), "a regular file"));
    const wxString rows[] = {
        "",                                   // no file
        Dir().Path() + "/",                   // names a folder by its separator
        Dir().SubDir("logs"),                 // an existing folder
        Dir().File("plain.txt/Zelvanor.log"), // under a regular file
        Dir().File("missing/Zelvanor.log"),   // in a folder that does not exist
    };
    for (const wxString& row : rows)
    {
        SCOPED_TRACE(row.utf8_str());
        file.SetPath(row);
        file.SetBackupEnabled(true);
        EXPECT_FALSE(file.Start());
        EXPECT_EQ(0u, file.GetLastFileSize());
    }
    EXPECT_EQ("a regular file", ReadFileBytes(Dir().File("plain.txt")));
    EXPECT_TRUE(notices.empty());
}

TEST_F(LogFileTest, ABatchWritesWhatLineByLineWritingDoes)
{
    // The window hands a batch of lines at once: the file stays open across
    // the batch, but each line is on disk when written, the limit is checked
    // before each line, and nothing holds the file once the batch ends.
    // The descriptors of this process that name the log file.
    const auto openDescriptors = [this]
    {
        int count = 0;
        DIR* fds = ::opendir("/proc/self/fd");
        while (fds != nullptr)
        {
            const dirent* entry = ::readdir(fds);
            if (entry == nullptr)
                break;
            char target[4096] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t length = ::readlink(link.c_str(), target, sizeof(target) - 1);
            count += length > 0 && wxString::FromUTF8(target, static_cast<size_t>(length)) == path ? 1 : 0;
        }
        if (fds != nullptr)
            ::closedir(fds);
        return count;
    };
    const std::string padding(100 * 1000, 'p');
    std::map<wxString, std::string> files[2];
    for (int batch = 0; batch < 2; ++batch)
    {
        SCOPED_TRACE(batch ? "batch" : "line by line");
        StartRotatingRound();
        // Lines of 100 kB: a rotation before every eleventh line, within a
        // batch.
        for (int round = 0; round < 3; ++round)
        {
            if (batch)
                file.BeginBatch();
            for (int i = 0; i < 10; ++i)
            {
                if (round == 2 && i == 0)
                    now += wxTimeSpan::Seconds(1);
                const wxString line = wxString::Format("[t]: line %d %s\n", 10 * round + i, padding);
                file.WriteMessage(line);
                EXPECT_TRUE(wxString::FromUTF8(ReadFileBytes(path)).EndsWith(line)) << round << "/" << i;
                EXPECT_EQ(static_cast<uint64_t>(ReadFileBytes(path).size()), file.GetLastFileSize());
            }
            if (batch)
                file.EndBatch();
            EXPECT_EQ(0, openDescriptors()) << "round " << round;
        }
        for (const wxString& name : LogFiles())
            files[batch][name] = ReadFileBytes(Dir().File(name));
    }
    EXPECT_EQ(3u, files[0].size());
    EXPECT_TRUE(files[0] == files[1]);

    // A file removed between batches is made anew by the next one.
    ASSERT_TRUE(wxRemoveFile(path));
    file.BeginBatch();
    file.WriteLine("after\n");
    file.EndBatch();
    EXPECT_EQ("after\n", ReadFileBytes(path));
    EXPECT_TRUE(notices.empty());
}

TEST_F(LogFileTest, AFullDiskInABatchStopsFileLoggingWithOneNotice)
{
    ASSERT_TRUE(wxFileName::Exists("/dev/full")) << "the test needs the full device /dev/full";
    file.SetPath("/dev/full");
    file.BeginBatch();
    file.WriteMessage("[t]: one\n");
    file.WriteMessage("[t]: two\n");
    file.EndBatch();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("Disabled file logging due to an error.", notices[0]);
    EXPECT_FALSE(file.IsEnabled());
    EXPECT_EQ(0u, file.GetLastFileSize());
}

TEST_F(LogFileTest, UnwritableFolderReportsOnceAndStops)
{
    ASSERT_TRUE(WriteFileBytes(Dir().File("plain.txt"), "a regular file"));
    file.SetPath(Dir().File("plain.txt/Zelvanor.log"));
    for (int i = 0; i < 5; ++i)
        file.WriteMessage(wxString::Format("[t]: line %d\n", i));

    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("Disabled file logging due to an error.", notices[0]);
    EXPECT_FALSE(file.IsEnabled());
    // Numbers are still taken, so switching on later continues the count.
    EXPECT_EQ(5u, file.GetCounter());
}

TEST_F(LogFileTest, FolderThatVanishesDuringTheRunReportsOnce)
{
    const wxString folder = Dir().SubDir("logs");
    file.SetPath(folder + "/Zelvanor.log");
    ASSERT_TRUE(file.Start());
    file.WriteMessage("[t]: kept\n");
    // The folder is replaced by a regular file of the same name.
    ASSERT_TRUE(wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE));
    ASSERT_TRUE(WriteFileBytes(folder, "now a file"));
    file.WriteMessage("[t]: lost\n");
    file.WriteMessage("[t]: lost too\n");
    EXPECT_EQ(1u, notices.size());
    EXPECT_FALSE(file.IsEnabled());
}

TEST_F(LogFileTest, FullDiskStopsFileLoggingWithANotice)
{
    ASSERT_TRUE(wxFileName::Exists("/dev/full")) << "the test needs the full device /dev/full";
    // Opening works, the data never reaches the disk: the flush fails.
    file.SetPath("/dev/full");
    file.WriteMessage("[t]: one\n");
    file.WriteMessage("[t]: two\n");
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("Disabled file logging due to an error.", notices[0]);
    EXPECT_FALSE(file.IsEnabled());
    EXPECT_EQ(0u, file.GetLastFileSize());
}

namespace
{
// A flush as the window hands it over.
std::deque<LogEntry> Flush(int first, int count, const std::string& padding = "")
{
    std::deque<LogEntry> entries;
    for (int i = first; i < first + count; ++i)
        entries.push_back(LogEntry{0, 0, wxString::Format("[t]: line %d %s\n", i, padding)});
    return entries;
}
} // namespace

TEST_F(LogFileTest, AFlushWritesWhatItsLinesOneByOneWouldAcrossRotations)
{
    // Lines of 100 kB in flushes of ten: the limit is passed inside flushes,
    // and each flush costs one write per file it writes to.
    const std::string padding(100 * 1000, 'p');
    std::map<wxString, std::string> files[2];
    std::vector<int> writesPerFlush;
    for (int flushed = 0; flushed < 2; ++flushed)
    {
        SCOPED_TRACE(flushed ? "flushes" : "line by line");
        StartRotatingRound();
        int writes = 0;
        file.SetWriteFunction(
            [&writes](int fd, const void* data, size_t size)
            {
                ++writes;
                return ::write(fd, data, size);
            });
        for (int round = 0; round < 3; ++round)
        {
            if (round == 2)
                now += wxTimeSpan::Seconds(1);
            const std::deque<LogEntry> entries = Flush(10 * round, 10, padding);
            writes = 0;
            if (flushed)
            {
                std::vector<LogFile::LineNotice> flushNotices;
                file.WriteMessages(entries, flushNotices);
                EXPECT_TRUE(flushNotices.empty());
                writesPerFlush.push_back(writes);
            }
            else
                for (const LogEntry& entry : entries)
                    file.WriteMessage(entry.line);
            EXPECT_EQ(static_cast<uint64_t>(ReadFileBytes(path).size()), file.GetLastFileSize());
        }
        for (const wxString& name : LogFiles())
            files[flushed][name] = ReadFileBytes(Dir().File(name));
    }
    // 000001 ... 000011 pass 1,024,000 bytes with the eleventh line: the
    // twelfth starts a new file, and so on.
    EXPECT_EQ(3u, files[0].size());
    EXPECT_TRUE(files[0] == files[1]);
    EXPECT_EQ((std::vector<int>{1, 2, 2}), writesPerFlush);
    EXPECT_TRUE(notices.empty());
}

TEST_F(LogFileTest, AWriteFailingInAFlushEndsFileLoggingAfterItsLine)
{
    const std::deque<LogEntry> entries = Flush(1, 4);
    std::string all;
    std::vector<size_t> ends; // where each line ends in the bytes
    for (size_t i = 0; i < entries.size(); ++i)
    {
        all += std::string(LogFile::FormatNumberedLine(i + 1, entries[i].line).utf8_str());
        ends.push_back(all.size());
    }
    struct Row
    {
        size_t accepted; // bytes the disk takes before it is full
        size_t chunk;    // most bytes one write takes
        size_t failedLine;
    };
    const Row rows[] = {
        {0, 1000, 1},           // nothing fits
        {ends[1], 1000, 3},     // two whole lines fit, the third fails
        {ends[1] + 5, 1000, 3}, // a part of the third fits
        {ends[1] + 5, 7, 3},    // the same in short writes
        {ends[3] - 1, 1000, 4}, // all but the last byte
        {all.size(), 7, 0},     // short writes, all fits
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "accepted " << row.accepted << ", chunk " << row.chunk);
        wxRemoveFile(path);
        notices.clear();
        file.SetEnabled(true);
        file.SetCounter(0);
        size_t taken = 0;
        file.SetWriteFunction(
            [&taken, &row](int fd, const void* data, size_t size) -> ssize_t
            {
                const size_t room = std::min(row.chunk, row.accepted - taken);
                if (room == 0)
                {
                    errno = ENOSPC;
                    return -1;
                }
                const ssize_t written = ::write(fd, data, std::min(size, room));
                taken += static_cast<size_t>(std::max<ssize_t>(written, 0));
                return written;
            });
        std::vector<LogFile::LineNotice> flushNotices;
        file.WriteMessages(entries, flushNotices);
        EXPECT_EQ(all.substr(0, row.accepted), ReadFileBytes(path));
        EXPECT_EQ(4u, file.GetCounter());
        if (row.failedLine == 0)
        {
            EXPECT_TRUE(flushNotices.empty());
            EXPECT_TRUE(file.IsEnabled());
            EXPECT_EQ(all.size(), file.GetLastFileSize());
            continue;
        }
        ASSERT_EQ(1u, flushNotices.size());
        EXPECT_EQ(row.failedLine, flushNotices[0].after);
        EXPECT_EQ("Disabled file logging due to an error.", flushNotices[0].message);
        EXPECT_FALSE(file.IsEnabled());
        EXPECT_EQ(0u, file.GetLastFileSize());
        // Nothing reaches the handler, and nothing more the file.
        file.WriteMessages(Flush(5, 2), flushNotices);
        EXPECT_EQ(all.substr(0, row.accepted), ReadFileBytes(path));
        EXPECT_EQ(1u, flushNotices.size());
        EXPECT_TRUE(notices.empty());
    }
}

TEST_F(LogFileTest, AFileGoneBetweenFlushesIsMadeAgainByTheNext)
{
    // Each flush finds the file by its path: what happened to it since the
    // last flush must not swallow lines.
    struct Row
    {
        const char* what;
        std::function<void(const wxString& path, const wxString& aside)> act;
        const char* expected; // the file at the path after the second flush
        const char* asideExpected;
    };
    const Row rows[] = {
        {"removed", [](const wxString& at, const wxString&) { wxRemoveFile(at); }, "000003: [t]: line 3 \n",
         nullptr},
        {"renamed", [](const wxString& at, const wxString& aside) { wxRenameFile(at, aside); },
         "000003: [t]: line 3 \n", "000001: [t]: line 1 \n000002: [t]: line 2 \n"},
        {"replaced",
         [](const wxString& at, const wxString& aside)
         {
             WriteFileBytes(aside, "another file\n");
             wxRenameFile(aside, at);
         },
         "another file\n000003: [t]: line 3 \n", nullptr},
        {"emptied", [](const wxString& at, const wxString&) { WriteFileBytes(at, ""); },
         "000003: [t]: line 3 \n", nullptr},
    };
    const wxString aside = Dir().File("aside.log");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        wxRemoveFile(aside);
        ASSERT_TRUE(file.Start());
        file.SetCounter(0);
        std::vector<LogFile::LineNotice> flushNotices;
        file.WriteMessages(Flush(1, 2), flushNotices);
        row.act(path, aside);
        file.WriteMessages(Flush(3, 1), flushNotices);
        EXPECT_EQ(row.expected, ReadFileBytes(path));
        EXPECT_EQ(static_cast<uint64_t>(ReadFileBytes(path).size()), file.GetLastFileSize());
        if (row.asideExpected != nullptr)
        {
            EXPECT_EQ(row.asideExpected, ReadFileBytes(aside));
        }
        EXPECT_TRUE(flushNotices.empty());
    }
    EXPECT_TRUE(notices.empty());
}
