// Cases of this test program run again in a fresh process of their own, on
// the same display: for a case that needs what this process may have used
// up already (its one session connection), or a display or a language of
// its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

// This test program with the filter, its environment changed by the
// variables set and those dropped: whether it ended with status 0; printed
// gets what it printed.
bool RunOwnCases(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& variables,
                 const std::vector<std::string>& dropped, std::string& printed);
// Whether the case ran alone, in the same environment, and passed.
bool RunOwnCaseInAFreshProcess(const std::string& test, std::string& printed);
