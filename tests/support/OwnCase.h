// One case of this test program run again in a fresh process of its own, on
// the same display and with the same environment: for a case that needs what
// this process may have used up already (its one session connection).
#pragma once

#include <string>

// Whether the case ran alone and passed; printed gets what it printed.
bool RunOwnCaseInAFreshProcess(const std::string& test, std::string& printed);
