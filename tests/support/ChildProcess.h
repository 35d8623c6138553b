// A helper program started by a test with its standard output on a pipe, so
// the test can follow its progress line by line and kill it at any moment.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess(); // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `args`; false when it could not be started.
    bool Start(const std::string& program, const std::vector<std::string>& args);

    // Reads until `lines` lines arrived or the output ended; the count read.
    long ReadLines(long lines);
    // Makes ReadLines/ReadSome return at once when nothing is there.
    void SetNonBlocking();
    // Whether at least one new line arrived, without waiting.
    bool ReadSomeLine();

    // Kills the child (SIGKILL) and reaps it; the pipe stays readable.
    void Kill();

    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
};
