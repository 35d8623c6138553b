// A settings save interrupted by a killed process leaves the old or the new
// file, whole and with a matching marker, never a truncated one.
#include <gtest/gtest.h>
#include <random>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/fileconf.h>

#include "AppConfigManager.h"
#include "CrcMarker.h"
#include "TestEnvironment.h"

extern char** environ;

namespace
{
// Starts the writer and returns its pid and the read end of its stdout.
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
    char* argv[] = {const_cast<char*>(ZVN_SETTINGS_WRITER), path.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, ZVN_SETTINGS_WRITER, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    readFd = fds[0];
    return pid;
}

// Reads the writer's output until it reports `rounds` saves.
bool WaitForRounds(int fd, int rounds)
{
    int seen = 0;
    char ch;
    while (seen < rounds && ::read(fd, &ch, 1) == 1)
        if (ch == '\n')
            ++seen;
    return seen == rounds;
}
} // namespace

class SettingsKillTest : public ZvnTest
{
};

TEST_F(SettingsKillTest, KilledWriterLeavesAWholeFile)
{
    const wxString file = Dir().File("settings.ini");
    {
        AppConfigManager store;
        store.Load(file);
    }
    std::mt19937 random(12345);
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        int fd = -1;
        const pid_t pid = StartWriter(file, fd);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForRounds(fd, 1 + attempt % 3));
        // Kill at a random moment within the next saves.
        ::usleep(std::uniform_int_distribution<unsigned>(0, 90000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fd);

        bool crcOk = false;
        ASSERT_TRUE(VerifyCrcMarker(file, CRC_MARKER_INI, crcOk)) << "attempt " << attempt;
        ASSERT_TRUE(crcOk) << "attempt " << attempt;

        wxFileConfig saved(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        const long round = saved.ReadLong("/Data/Round", -1);
        ASSERT_GE(round, 0) << "attempt " << attempt;
        for (int key = 0; key < 8; ++key)
        {
            const wxString value = saved.Read(wxString::Format("/Data/Key%d", key), "");
            ASSERT_EQ(wxString::Format("%ld-%s", round, wxString('x', 100000 + key)), value)
                << "attempt " << attempt << " key " << key;
        }
    }
}
