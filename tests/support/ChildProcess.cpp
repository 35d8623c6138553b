/*
 * Starts a program with its output on a pipe and lets a test read its lines, write to it, signal
 * it and wait for its end. Start sets m_pid and the descriptors that the other methods use.
 * ReadLine and WaitForLine keep surplus output in m_pending, while ReadLines and ReadSomeLine read
 * the pipe directly and do not see what is held there. Kill and WaitForExit reap the child and set
 * m_pid to -1, after which signals are no longer sent.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::~ChildProcess()
{
    Kill();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_input >= 0)
        ::close(m_input);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, bool withInput)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    // A socket, so that a write to a child that is gone fails rather than
    // ends the test with SIGPIPE.
    int input[2] = {-1, -1};
    // Close-on-exec keeps both socket ends out of the child except for the copy that adddup2 makes
    // as its standard input.
    if (withInput && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
    {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (withInput)
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    if (!m_errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<std::string> copies;
    copies.push_back(program);
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once copies is complete, since a growing vector moves its strings.
    // posix_spawn wants the list to end with a null pointer.
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number rather than -1, and takes the program as a path without
    // searching PATH.
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    // The parent must also close its write end of the pipe, or reads would not reach end of file
    // when the child is gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_fd = fds[0];
    if (withInput)
    {
        ::close(input[0]);
        m_input = input[1];
    }
    return m_pid > 0;
}

bool ChildProcess::Write(const std::string& text)
{
    if (m_input < 0)
        return false;
    size_t written = 0;
    while (written < text.size())
    {
        // send may take only part of the text, so the loop goes on from what was written.
        const ssize_t n = ::send(m_input, text.data() + written, text.size() - written, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Reads byte by byte so that nothing after the last counted newline is consumed. A result below
// lines means end of file or a failed read.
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

// Discards up to 64 bytes and tells whether a newline was among them. After SetNonBlocking an
// empty pipe gives false at once.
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
    // Waiting after the kill leaves no zombie and makes the process number free for reuse, so
    // m_pid is cleared.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

bool ChildProcess::ReadLine(std::string& line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Looks at held output before the clock, so a complete line is returned even with a
        // time-out of 0. If "ab\ncd" was read, this call gives "ab" and "cd" stays for the next.
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos)
        {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{m_fd, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[512];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // At end of file a last line without its newline is not returned but stays in m_pending.
        if (n <= 0)
            return false;
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

bool ChildProcess::WaitForLine(const std::string& text, int timeoutMs, std::vector<std::string>* seen)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;)
    {
        // One deadline covers all the lines: each ReadLine gets only the time still left.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadLine(line, static_cast<int>(left.count())))
            return false;
        if (seen != nullptr)
            seen->push_back(line);
        if (line.find(text) != std::string::npos)
            return true;
    }
}

// Gives -1 for a time-out, an end by signal or no child. m_endSignal is set only when the child is
// reaped, to 0 after a normal exit; after a time-out the child can be waited for again.
int ChildProcess::WaitForExit(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;)
    {
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
        {
            m_pid = -1;
            m_endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        // Polling the child's end: waitpid has no time-out of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ChildProcess::Signal(int signal)
{
    if (m_pid > 0)
        ::kill(m_pid, signal);
}
