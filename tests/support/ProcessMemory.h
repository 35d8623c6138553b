// The resident memory of a process and its peak, as Linux reports them in
// /proc: for the tests and benchmarks that hold a page's work to the memory
// it may take.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/types.h>

// A figure of /proc/<pid>/status in KiB (VmRSS, VmHWM; the process's own
// where pid is 0); -1 when it cannot be read.
inline long ProcessStatusKiB(const char* field, pid_t pid = 0)
{
    std::ifstream status(pid == 0 ? std::string("/proc/self/status")
                                  : "/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Sets the process's peak of resident memory (VmHWM) to what it holds now:
// writing 5 to its clear_refs. False where that cannot be done.
inline bool ResetPeakMemory(pid_t pid = 0)
{
    std::FILE* file = std::fopen(
        pid == 0 ? "/proc/self/clear_refs" : ("/proc/" + std::to_string(pid) + "/clear_refs").c_str(), "w");
    if (file == nullptr)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}
