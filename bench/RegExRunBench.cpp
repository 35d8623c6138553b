// The regular-expression functions of the checks over large pages, and the
// work budget that ends an expression that cannot finish (RegExWorkLimit).
//
// Ordinary rules: the ignore and replace rules people write for a JSON price
// list, and a line filter, start and stop tags and a replace rule over an
// HTML table, over 1, 10 and 50 million characters. Their cost grows with
// the length alone: the time and the work per character stay the same across
// the lengths, and the work per character is a small part of the allowance
// each character brings ("headroom": how many times over), so they always
// finish, on a busy machine too (the work is counted, not timed).
//
// Hostile expressions: their cost grows faster than the length (a repeat
// tried from every position of a run, nested repeats, a back reference); the
// budget stops each of them. Reported: the time until it stopped and the
// work counted, over 1 and 10 million characters.
//
// The run of what an expression begins with, without the character it ends
// with anywhere after the run: no match at once, at any length (before, past
// 2,000,000 characters the cost grew with the square of the length).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "JsonPath.h"
#include "PricePages.h"
#include "RegExWorkLimit.h"
#include "TextFunctions.h"

namespace
{
enum Page
{
    JSON_LIST,
    HTML_TABLE
};

// A JSON price list or an HTML table of prices of at least millions
// million characters; made once for each size.
const wxString& PageOf(Page kind, int millions)
{
    static std::map<std::pair<int, int>, wxString> pages;
    wxString& page = pages[{kind, millions}];
    if (page.empty())
    {
        const size_t length = static_cast<size_t>(millions) * 1000000;
        page = kind == JSON_LIST ? JsonPriceList(length) : HtmlPriceTable(length);
    }
    return page;
}

enum Matcher
{
    SELECT,
    REPLACE,
    FILTER_LINES
};

struct Expression
{
    Page page;
    Matcher matcher;
    const char* pattern;
    const char* replacement;
};

const Expression kOrdinary[] = {
    {JSON_LIST, REPLACE, "\"updated\":\"[^\"]*\"", ""},
    {JSON_LIST, REPLACE, "\"session\":\"[0-9a-f]{32}\"", ""},
    {JSON_LIST, REPLACE, "\\bS([0-9]{6})\\b", "\\1"},
    {JSON_LIST, REPLACE, "(?i)sku", "id"},
    {JSON_LIST, REPLACE, "EUR", "Euro"},
    {JSON_LIST, REPLACE, "\"stock\":[0-9]+, ", ""},
    {JSON_LIST, REPLACE, "<[^>]+>", ""},
    {JSON_LIST, REPLACE, "\\$[0-9]+(\\.[0-9]{2})?", "$"},
    {JSON_LIST, REPLACE, "(?i)(in|out of) stock", "\\1"},
    {JSON_LIST, REPLACE, "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]+Z", "DATE"},
    {JSON_LIST, REPLACE, ",\\s*}", "}"},
    {JSON_LIST, REPLACE, "\\s+", " "},
    {JSON_LIST, REPLACE, "[0-9]+\\.[0-9]{2} EUR", "PRICE"},
    {JSON_LIST, FILTER_LINES, "\"price\"", ""},
    {HTML_TABLE, FILTER_LINES, "EUR", ""},
    {HTML_TABLE, FILTER_LINES, "^<tr>", ""},
    {HTML_TABLE, SELECT, "<ta[a-z]+>", ""},
    {HTML_TABLE, SELECT, "</ta[a-z]+>", ""},
    {HTML_TABLE, REPLACE, "<a href=\"[^\"]*\">", "<a>"},
    // A match of nothing at every character: the most searches a text can take.
    {HTML_TABLE, REPLACE, "x*", "-"},
};

// One run of the matcher over a copy of the page (not timed), within a
// budget of its own; the work it counted.
uint64_t RunOnce(benchmark::State& state, const Expression& e, const wxString& page, bool& stopped)
{
    state.PauseTiming();
    wxString copy = page;
    state.ResumeTiming();
    const RegExOptions options;
    const RegExWorkLimit limit;
    switch (e.matcher)
    {
    case SELECT:
    {
        wxString result;
        wxString error;
        size_t start = 0;
        size_t length = 0;
        SelectByRegEx(copy, e.pattern, result, start, length, error, options);
        break;
    }
    case REPLACE:
        ReplaceByRegEx(copy, e.pattern, e.replacement, options);
        break;
    case FILTER_LINES:
        FilterByRegEx(copy, e.pattern, true, true, options);
        break;
    }
    stopped = limit.Reached();
    const uint64_t work = limit.Spent();
    state.PauseTiming();
    copy.clear();
    copy.shrink_to_fit();
    state.ResumeTiming();
    return work;
}

// Runs of an expression that must finish; the work of the last.
uint64_t RunsToTheEnd(benchmark::State& state, const Expression& e, const wxString& page)
{
    uint64_t work = 0;
    for (auto _ : state)
    {
        bool stopped = false;
        work = RunOnce(state, e, page, stopped);
        if (stopped)
            state.SkipWithError("stopped at the work limit");
    }
    return work;
}

void ReportPerCharacter(benchmark::State& state, size_t length, uint64_t work)
{
    // Seconds per character, shown with its prefix ("1.5n": 1.5 ns).
    state.counters["time/char"] =
        benchmark::Counter(static_cast<double>(length),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double perCharacter = static_cast<double>(work) / static_cast<double>(length);
    state.counters["work/char"] = perCharacter;
    state.counters["headroom"] = static_cast<double>(RegExWorkLimit::kBudget.perCharacter) / perCharacter;
}
} // namespace

// Arguments: the expression, the length in millions.
static void BM_RegExOrdinaryRule(benchmark::State& state)
{
    const Expression& e = kOrdinary[state.range(0)];
    const wxString& page = PageOf(e.page, static_cast<int>(state.range(1)));
    ReportPerCharacter(state, page.length(), RunsToTheEnd(state, e, page));
    static const char* const kMatcherNames[] = {"select", "replace", "filter line by line"};
    state.SetLabel(std::string(e.pattern) + ", " + kMatcherNames[e.matcher]);
}
BENCHMARK(BM_RegExOrdinaryRule)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kOrdinary) - 1, 1), {1, 10, 50}})
    ->Unit(benchmark::kMillisecond);

namespace
{
// Expressions whose cost grows faster than the text, each over a page that
// makes it try every way: the run of what it begins with, then a character
// it needs (so the engine cannot rule the page out) and no match.
struct Hostile
{
    Matcher matcher;
    const char* pattern;
    const char* unit; // repeated to the length
    const char* tail;
};

const Hostile kHostile[] = {
    {SELECT, "a+b", "a", "</body>"},
    {SELECT, "(a|aa)+$", "a", "b"},
    {SELECT, "(a*)*b", "a", "</body>"},
    {SELECT, "(?:a|b)*d", "ab", "c</div>"},
    {SELECT, "(.*?,){11}P", "a,", "bP"},
    {SELECT, "(a+)\\1b", "a", "xb"},
    {SELECT, "(?<=a)a*?b", "a", "xb"},
    {REPLACE, "[^<]+EUR", "x", "EUx R<"},
    {FILTER_LINES, "[0-9]+ EUR", "7", " EUX R"},
};
} // namespace

// Arguments: the expression, the length in millions.
static void BM_RegExHostileStops(benchmark::State& state)
{
    const Hostile& h = kHostile[state.range(0)];
    const size_t length = static_cast<size_t>(state.range(1)) * 1000000;
    std::string text;
    text.reserve(length + 16);
    while (text.size() < length)
        text += h.unit;
    text += h.tail;
    const wxString page(text);
    const Expression e{JSON_LIST, h.matcher, h.pattern, "-"};
    uint64_t work = 0;
    bool stopped = true;
    for (auto _ : state)
    {
        bool once = false;
        work = RunOnce(state, e, page, once);
        stopped = stopped && once;
    }
    if (!stopped)
        state.SkipWithError("the search was not stopped");
    state.counters["work"] = static_cast<double>(work);
    state.counters["budget"] = static_cast<double>(
        RegExWorkLimit::kBudget.base + RegExWorkLimit::kBudget.perCharacter * (page.length() + 1));
    state.SetLabel(h.pattern);
}
BENCHMARK(BM_RegExHostileStops)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kHostile) - 1, 1), {1, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace
{
const struct
{
    const char* pattern;
    char fill;
} kRuns[] = {
    {"a+b", 'a'},
    {"[0-9]+ EUR", '7'},
    {"(x+)y", 'x'},
    {"[^<]+EUR", 'x'},
};
} // namespace

// Arguments: the expression, the matcher, the length in millions.
static void BM_RegExOverARun(benchmark::State& state)
{
    const auto& run = kRuns[state.range(0)];
    const Expression e{JSON_LIST, static_cast<Matcher>(state.range(1)), run.pattern, "-"};
    const size_t length = static_cast<size_t>(state.range(2)) * 1000000;
    const wxString content(std::string(length, run.fill));
    ReportPerCharacter(state, length, RunsToTheEnd(state, e, content));
    state.SetLabel(run.pattern);
}
BENCHMARK(BM_RegExOverARun)
    ->ArgsProduct({{0, 1, 2, 3}, {SELECT, REPLACE, FILTER_LINES}, {1, 3, 10}})
    ->Unit(benchmark::kMillisecond);

// JSONPath's search() over a string of a million characters, with a pattern
// of some (argument) states: the work counted for each live state and
// character against the time it takes, with a budget that does not stop it.
static void BM_RegExJsonPathSearchWork(benchmark::State& state)
{
    const std::string states = std::to_string(state.range(0));
    const size_t length = 1000000;
    const nlohmann::json doc = nlohmann::json::array({std::string(length, 'a'), "a0"});
    const std::string query = "$[?search(@, '[a-z]{1," + states + "}0')]";
    const RegExWorkLimit::TestBudget plenty({uint64_t(1) << 50, 0});
    uint64_t work = 0;
    for (auto _ : state)
    {
        const RegExWorkLimit limit;
        // The long string has no digit: only "a0" is selected.
        if (JsonPathQuery(doc, query).values.size() != 1)
            state.SkipWithError("not the short string alone");
        work = limit.Spent();
    }
    ReportPerCharacter(state, length, work);
    state.counters["time/work"] =
        benchmark::Counter(static_cast<double>(work),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("[a-z]{1," + states + "}0");
}
BENCHMARK(BM_RegExJsonPathSearchWork)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
