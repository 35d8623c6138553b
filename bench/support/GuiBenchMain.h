// The main function of a benchmark program that needs the toolkit started
// on a display: starts the toolkit, drops every log line (no log window is
// built) unless the program's own log window is asked for, runs the
// benchmarks given on the command line, then calls `cleanUp` (windows and
// services the benchmarks left, while the toolkit still runs) and ends the
// logging service and the toolkit.
#pragma once

#include <functional>

enum class GuiBenchLog
{
    Drop,
    Window
};

int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {},
                     GuiBenchLog log = GuiBenchLog::Drop);
