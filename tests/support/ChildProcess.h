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
    // withInput: its standard input is a pipe the test writes to (Write);
    // else it has the test's own.
    bool Start(const std::string& program, const std::vector<std::string>& args, bool withInput = false);
    // The standard error of the children started from now on goes to the
    // end of this file instead of the test's own; empty: the test's own.
    void SetErrorFile(const std::string& path) { m_errorFile = path; }
    // Writes to the child's input; false when it was not started with one
    // or does not read it any more.
    bool Write(const std::string& text);

    // Reads until `lines` lines arrived or the output ended; the count read.
    long ReadLines(long lines);
    // Makes ReadLines/ReadSome return at once when nothing is there.
    void SetNonBlocking();
    // Whether at least one new line arrived, without waiting.
    bool ReadSomeLine();

    // Reads one line (without its line end) within timeoutMs; false when
    // none came in time or the output ended.
    bool ReadLine(std::string& line, int timeoutMs);
    // Reads lines until one contains `text` within timeoutMs; the lines read
    // on the way are appended to `seen` when given.
    bool WaitForLine(const std::string& text, int timeoutMs, std::vector<std::string>* seen = nullptr);
    // Waits for the child to end within timeoutMs and reaps it; its exit
    // status (WEXITSTATUS), or -1 when it did not end in time or was killed
    // by a signal.
    int WaitForExit(int timeoutMs);
    // The signal that ended the reaped child; 0 when it exited or runs.
    int EndSignal() const { return m_endSignal; }
    // Sends a signal to the running child.
    void Signal(int signal);

    // Kills the child (SIGKILL) and reaps it; the pipe stays readable.
    void Kill();

    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_input = -1;
    int m_endSignal = 0;
    std::string m_pending; // read past the last line handed out
    std::string m_errorFile;
};
