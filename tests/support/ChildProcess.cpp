#include "ChildProcess.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::~ChildProcess()
{
    Kill();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> copies;
    copies.push_back(program);
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_fd = fds[0];
    return m_pid > 0;
}

long ChildProcess::ReadLines(long lines)
{
    long seen = 0;
    char ch;
    while (seen < lines && ::read(m_fd, &ch, 1) == 1)
        if (ch == '\n')
            ++seen;
    return seen;
}

void ChildProcess::SetNonBlocking()
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

bool ChildProcess::ReadSomeLine()
{
    char buffer[64];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    return n > 0 && std::memchr(buffer, '\n', static_cast<size_t>(n)) != nullptr;
}

void ChildProcess::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}
