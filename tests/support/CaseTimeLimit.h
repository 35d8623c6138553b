// A time limit of each test case of its own. A case that hangs is named as
// soon as its limit is past, in the run of all cases in one process (whose
// own time-out is that of the whole run) as in its own entry, and a case run
// again in a process of its own ends before the case that started it, so
// that this one can print what it printed (CTest's time-out would cut both
// short, saying nothing of why). The program then prints the case and the
// modal dialogs open, and ends with a failure. The limit comes from the
// environment (ZVN_CASE_SECONDS, which CTest sets for each suite); a program
// started by hand or in a debugger has none.
#pragma once

#include <string>

namespace testing
{
class TestEventListener;
}

class CaseTimeLimit
{
public:
    // For the event listeners, which own it; it watches only when there is
    // a limit.
    static ::testing::TestEventListener* Listener();

    // The limit for the cases of this program that the running case runs
    // again in a process of their own: what is left of its own, less the
    // time it needs to report on them; empty when there is no limit.
    static std::string ForCasesItRuns();
};
