// A writer killed at any moment, even while it creates the tables, leaves a
// sound file that holds every record it reported stored (all but at most the
// one being written).
#include <csignal>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "HistoryTestSupport.h"

extern char** environ;

namespace
{
pid_t StartWriter(const wxString& file, int& readFd)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string path(file.utf8_str());
    char* argv[] = {const_cast<char*>(ZVN_STATE_WRITER), path.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, ZVN_STATE_WRITER, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    readFd = fds[0];
    return pid;
}

// Reads lines until `rounds` were seen or the pipe ends; returns the count.
long ReadRounds(int fd, long rounds)
{
    long seen = 0;
    char ch;
    while (seen < rounds && ::read(fd, &ch, 1) == 1)
        if (ch == '\n')
            ++seen;
    return seen;
}
} // namespace

class StateDBKillTest : public HistoryTest
{
};

TEST_F(StateDBKillTest, KilledWriterLeavesASoundFile)
{
    std::mt19937 random(4711);
    long reported = 0; // records reported stored by all writers so far
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        SCOPED_TRACE(attempt);
        int fd = -1;
        const pid_t pid = StartWriter(DbPath(), fd);
        ASSERT_GT(pid, 0);
        long seen = 0;
        if (attempt % 3 == 0)
        {
            // Anywhere from start-up on, the first time inside the creation.
            ::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(random));
        }
        else
        {
            seen = ReadRounds(fd, 1 + attempt % 4);
            ASSERT_EQ(1 + attempt % 4, seen);
            ::usleep(std::uniform_int_distribution<unsigned>(0, 30000)(random));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        seen += ReadRounds(fd, 1L << 30);
        ::close(fd);
        reported += seen;

        if (!wxFileExists(DbPath()))
        {
            ASSERT_EQ(0, reported); // killed before it created the file
            continue;
        }
        ASSERT_EQ("ok", QueryFileValue(DbPath(), "pragma integrity_check"));
        const std::string tables = QueryFileValue(DbPath(), "select count(*) from sqlite_master where type = 'table'");
        // The tables are created all at once or not at all.
        ASSERT_TRUE(tables == "0" || tables == "4") << tables;
        if (tables == "0")
        {
            ASSERT_EQ(0, reported);
            continue;
        }
        ASSERT_EQ("4", QueryFileValue(DbPath(), "select version from zvn_version"));
        const long stored = std::stol(QueryFileValue(DbPath(), "select count(*) from zvn_stats")) +
                            std::stol(QueryFileValue(DbPath(), "select count(*) from zvn_ping"));
        // Each writer may have stored one more record than it could report.
        ASSERT_GE(stored, reported);
        ASSERT_LE(stored, reported + attempt + 1);
        reported = stored;
        // No record is torn.
        ASSERT_EQ("0", QueryFileValue(DbPath(), "select count(*) from zvn_stats where length(content) < 20000"));
    }
    EXPECT_GT(reported, 0);
}
