#include "OwnCase.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CaseTimeLimit.h"
#include "DaemonProcess.h"
#include "TempDir.h"

bool RunOwnCases(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& variables,
                 const std::vector<std::string>& dropped, std::string& printed)
{
    printed.clear();
    char program[4096] = {};
    if (::readlink("/proc/self/exe", program, sizeof program - 1) <= 0)
        return false;
    const TempDir outputs;
    const std::string output = std::string(outputs.File("output").utf8_str());
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    // Its cases end by their own limit before this case's is past, so that
    // this one still prints what they printed (unless the caller set one).
    std::vector<std::pair<std::string, std::string>> environment = variables;
    const std::string limit = CaseTimeLimit::ForCasesItRuns();
    const auto given = [&variables]
    {
        for (const auto& variable : variables)
            if (variable.first == "ZVN_CASE_SECONDS")
                return true;
        return false;
    };
    if (!limit.empty() && !given())
        environment.emplace_back("ZVN_CASE_SECONDS", limit);
    std::string why;
    const pid_t child = SpawnDaemon({program, "--gtest_filter=" + filter},
                                    EnvironmentWith(environment, dropped), -1, out, out, why);
    ::close(out);
    if (child <= 0)
    {
        printed = why;
        return false;
    }
    int status = -1;
    // A hang ends with the cases' own limit; nothing here waits on a clock.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        ;
    printed = ReadWholeFile(output);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunOwnCaseInAFreshProcess(const std::string& test, std::string& printed)
{
    return RunOwnCases(test, {}, {}, printed) && printed.find("[  PASSED  ] 1 test.") != std::string::npos;
}
