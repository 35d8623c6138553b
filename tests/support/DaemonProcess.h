// Helper programs and daemons that a test starts for itself: found in PATH,
// started without a shell with an environment of the test's choosing, killed
// with the test process should it crash, and stopped again by the test.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The full path of a program found in PATH (a name with a "/" is a path of
// its own), or empty.
std::string FindProgram(const std::string& name);

// Starts a program (args[0] is looked up as FindProgram does) with the given stdin and
// stdout/stderr descriptors (-1 keeps the test's own). -1, with the reason,
// when it cannot start.
pid_t SpawnDaemon(const std::vector<std::string>& args, const std::vector<std::string>& env, int in, int out,
                  int err, std::string& why);

// Whether the child has ended (reaping it).
bool DaemonExited(pid_t pid);

// The state of a process as the kernel tells it ('T' stopped by a signal,
// 'S' waiting, 'R' running, ...); 0 when there is no such process.
char ProcessState(pid_t pid);

// Asks the child to end, kills it when it does not within a few seconds,
// reaps it and sets pid to -1. Nothing when pid is not positive.
void TerminateDaemon(pid_t& pid);

// The test process's environment with these variables replaced or added and
// the dropped ones left out.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& overrides,
                                         const std::vector<std::string>& dropped = {});

// Polls what a helper program or a started program does (a file it writes,
// a request it sends) until the condition holds; false when it did not
// within timeoutMs. Their progress is real time, no seam can move it.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs);

// A whole file (a daemon's log), empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
