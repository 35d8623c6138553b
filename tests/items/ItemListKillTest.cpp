// A save of the item list interrupted by a killed process leaves the old or
// the new file, whole, never a truncated one that would load nothing.
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <chrono>
#include <unistd.h>

#include "ConfigManager.h"
#include "ItemFixtures.h"

extern char** environ;

namespace
{
// Starts the writer and returns its pid and the read end of its stdout.
pid_t StartWriter(const wxString& folder, const wxString& file, int& readFd)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string dir(folder.utf8_str());
    std::string path(file.utf8_str());
    char* argv[] = {const_cast<char*>(ZVN_ITEMS_WRITER), dir.data(), path.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, ZVN_ITEMS_WRITER, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    readFd = fds[0];
    return pid;
}

// The size of the file, -1 when there is none.
long long SizeOf(const wxString& file)
{
    struct stat st;
    return ::stat(file.utf8_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Reads the writer's output until it reports `rounds` rounds.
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

class ItemListKillTest : public ItemListTest
{
};

// Each attempt watches the file through one more round of saves and kills
// the writer the moment the file looks shorter than a whole one, which
// catches a writer that truncates and rewrites in place; otherwise it kills
// at a random point of the round after. An atomic save never shows a partial
// file at all.
TEST_F(ItemListKillTest, KilledWriterLeavesAFileThatLoads)
{
    const wxString folder = Dir().SubDir("writer");
    const wxString file = folder + "/items.config";
    std::mt19937 random(4711);
    int partialSeen = 0;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        int fd = -1;
        const pid_t pid = StartWriter(folder, file, fd);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForRounds(fd, 1));
        const long long whole = SizeOf(file);
        ASSERT_GT(whole, 1000000);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        using Clock = std::chrono::steady_clock;
        const auto delay = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 250)(random));
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        Clock::time_point killAt = Clock::time_point::max();
        while (Clock::now() < killAt && Clock::now() < giveUp)
        {
            if (SizeOf(file) < whole * 9 / 10)
            {
                ++partialSeen;
                break;
            }
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0 && std::memchr(buffer, '\n', static_cast<size_t>(n)) != nullptr &&
                killAt == Clock::time_point::max())
                killAt = Clock::now() + delay; // a round was watched whole
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fd);

        std::unique_ptr<ConfigManager> list = MakeList();
        ASSERT_TRUE(list->LoadConfig(file)) << "attempt " << attempt;
        EXPECT_TRUE(list->IsConfigCrcValid()) << "attempt " << attempt;
        ASSERT_EQ(40u, list->GetCount()) << "attempt " << attempt;
        // Every item from the same round, whole.
        const ConfigItem first = list->GetItemAt(0);
        for (size_t n = 0; n < list->GetCount(); ++n)
        {
            const ConfigItem item = list->GetItemAt(n);
            ASSERT_EQ(first.description, item.description) << "attempt " << attempt;
            ASSERT_EQ(wxString::Format("%d-", item.minutes) + wxString('x', 50000), item.content)
                << "attempt " << attempt;
        }
    }
    EXPECT_EQ(0, partialSeen) << "the file was seen partly written";
}
