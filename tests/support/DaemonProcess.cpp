/*
 * Runs helper programs as direct children of the test process: fork and execve start them, waitpid
 * and /proc tell how they are doing, and signals end them. The environment is built first and
 * handed to the spawn, and the pid that comes back feeds the exit check, the state check and the
 * termination. No state is kept here, so the pid belongs to the caller. An ended child stays a
 * zombie until a waitpid collects it.
 */
#include "DaemonProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

std::string FindProgram(const std::string& name)
{
    // A path is taken as it is, as the shell takes it.
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        // With "/bin::/opt" the pieces are [0,4), [5,5) and [6,10). The empty one is skipped
        // below, though a shell would read it as the current directory. Without a further colon,
        // min turns npos into the end of the string.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

pid_t SpawnDaemon(const std::vector<std::string>& args, const std::vector<std::string>& env, int in, int out,
                  int err, std::string& why)
{
    const std::string program = FindProgram(args[0]);
    if (program.empty())
    {
        why = args[0] + " is not installed";
        return -1;
    }
    // Both pointer arrays are built before the fork, because growing a vector allocates and the
    // child may not do that. They borrow the characters of args and env.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        why = std::string("fork failed: ") + std::strerror(errno);
        return -1;
    }
    if (pid == 0)
    {
        // Only async-signal-safe calls from here on.
        if ((in >= 0 && ::dup2(in, 0) < 0) || (out >= 0 && ::dup2(out, 1) < 0) ||
            (err >= 0 && ::dup2(err, 2) < 0))
            ::_exit(127);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Had the parent died before prctl took effect, no death signal would ever come. A changed
        // parent pid shows that case.
        if (::getppid() != parent)
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

bool DaemonExited(pid_t pid)
{
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, for instance because an earlier call
    // reaped it, so asking again still gives true.
    return r == pid || (r < 0 && errno == ECHILD);
}

char ProcessState(pid_t pid)
{
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The state follows the name, which stands in parentheses and may hold
    // any character.
    const size_t name = stat.rfind(')');
    // In "42 (a b) S 1" the last parenthesis is at 7 and the state at 9.
    return name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : '\0';
}

void TerminateDaemon(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!DaemonExited(pid))
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A second call with the same variable now returns at once and cannot signal a reused pid.
    pid = -1;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& overrides,
                                         const std::vector<std::string>& dropped)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = std::find(dropped.begin(), dropped.end(), name) != dropped.end();
        for (const auto& o : overrides)
            replaced = replaced || o.first == name;
        if (!replaced)
            env.push_back(entry);
    }
    // Added last and without a look at the dropped names, so a variable in both lists ends up set.
    for (const auto& o : overrides)
        env.push_back(o.first + "=" + o.second);
    return env;
}

bool PollUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        // The condition is tested before the clock, so it runs at least once even with a timeout
        // of 0.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
