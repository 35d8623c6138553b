// The regular-expression functions of the checks over a run of 1 to 10
// million characters of what the expression begins with: each start of the
// run is a try, and without the expression's last character anywhere after
// the run the search must still end in time proportional to the length (a
// constant rate in characters per second across the lengths). Before, past
// 2,000,000 characters (where the engine stops looking for that character)
// the cost grew with the square of the length: hours at 3,000,000.
//
// The hostile page holds that character after the run: every try fails
// after scanning the rest of the run, and the search stops at the time limit
// of the check's expressions, whatever the length.
#include <benchmark/benchmark.h>

#include <string>

#include "RegExTimeLimit.h"
#include "TextFunctions.h"

namespace
{
const struct
{
    const char* pattern;
    char fill;
} kExpressions[] = {
    {"a+b", 'a'},
    {"[0-9]+ EUR", '7'},
    {"(x+)y", 'x'},
    {"[^<]+EUR", 'x'},
};

enum Matcher
{
    SELECT,
    REPLACE,
    FILTER_LINES
};
const char* const kMatcherNames[] = {"select", "replace", "filter line by line"};

// One run of the matcher over the content; false when it found something
// or was stopped.
bool RunOnce(Matcher matcher, const wxString& content, const char* pattern)
{
    const RegExOptions options;
    const RegExTimeLimit limit;
    switch (matcher)
    {
    case SELECT:
    {
        wxString result;
        wxString error;
        size_t start = 0;
        size_t length = 0;
        return !SelectByRegEx(content, pattern, result, start, length, error, options) && !limit.Reached();
    }
    case REPLACE:
    {
        wxString copy = content;
        return ReplaceByRegEx(copy, pattern, "-", options) == 0 && !limit.Reached();
    }
    case FILTER_LINES:
    {
        wxString copy = content;
        return FilterByRegEx(copy, pattern, true, true, options) == 0 && !limit.Reached();
    }
    }
    return false;
}
} // namespace

// Arguments: the expression, the matcher, the length in millions.
static void BM_RegExOverARun(benchmark::State& state)
{
    const auto& expression = kExpressions[state.range(0)];
    const Matcher matcher = static_cast<Matcher>(state.range(1));
    const size_t length = static_cast<size_t>(state.range(2)) * 1000000;
    const wxString content(std::string(length, expression.fill));
    for (auto _ : state)
    {
        if (!RunOnce(matcher, content, expression.pattern))
            state.SkipWithError("matched or stopped at the limit");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length));
    state.SetLabel(std::string(expression.pattern) + ", " + kMatcherNames[matcher]);
}
BENCHMARK(BM_RegExOverARun)
    ->ArgsProduct({{0, 1, 2, 3}, {SELECT, REPLACE, FILTER_LINES}, {1, 2, 3, 5, 10}})
    ->Unit(benchmark::kMillisecond);

// The hostile page: the required character after the run. Ends at the limit.
static void BM_RegExStoppedAtTheLimit(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0)) * 1000000;
    const wxString content(std::string(length, 'a') + "xb");
    bool stopped = true;
    for (auto _ : state)
    {
        const RegExTimeLimit limit;
        wxString result;
        wxString error;
        size_t start = 0;
        size_t selected = 0;
        SelectByRegEx(content, "a+b", result, start, selected, error, RegExOptions());
        stopped = stopped && limit.Reached();
    }
    if (!stopped)
        state.SkipWithError("the search was not stopped");
    state.SetLabel("a+b, select");
}
BENCHMARK(BM_RegExStoppedAtTheLimit)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
