// The regular-expression functions of the checks over large pages, and the
// bound that ends a backtracking expression that cannot finish.
//
// Ordinary rules: the ignore and replace rules people write for a JSON price
// list, and a line filter, start and stop tags and a replace rule over an
// HTML table, over 1, 10 and 50 million characters. Their cost grows with
// the length alone: the time per character stays the same across the
// lengths. The label says which engine ran them; RE2's searches count no
// work, the backtracking ones count theirs, and for those "headroom" is how
// many times over the allowance of each character (which follows the
// expression's size) covers what they spend.
//
// Hostile expressions: their cost grows faster than the length on a
// backtracking engine (a repeat tried from every position of a run, nested
// repeats, a back reference, a lookbehind). Those that a finite automaton
// can run finish with their true result: reported, the time they take over
// 1 and 10 million characters. The others stop at the budget: reported, the
// time until they stopped and the work counted (about a second on a page of
// 10 million characters).
//
// The run of what an expression begins with, without the character it ends
// with anywhere after the run: no match at once, at any length.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <wx/regex.h>

#include "JsonPath.h"
#include "PricePages.h"
#include "RegExScanner.h"
#include "RegExWorkLimit.h"
#include "TextFunctions.h"
#include "ToolkitRegExSyntax.h"

namespace regex_run_bench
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
    // Backtracking alone runs these.
    {JSON_LIST, REPLACE, "(?<=\"price\":\")[0-9.]+", "P"},
    {JSON_LIST, REPLACE, "\\b(\\w+) \\1\\b", "\\1"},
    {HTML_TABLE, REPLACE, "[0-9]+(?=\\.[0-9]{2} EUR)", "N"},
    {HTML_TABLE, FILTER_LINES, "^(?!.*sold out).*$", ""},
};

// The items of the toolkit's engine for a pattern: the allowance of each
// character follows their number.
size_t Items(const char* pattern)
{
    const ToolkitEnginePattern engine = ToolkitEngineSyntax(pattern, wxRE_EXTENDED);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engine.pattern.wx_str()), engine.pattern.length(),
                      engine.options | PCRE2_AUTO_CALLOUT, &error, &offset, nullptr);
    size_t items = 0;
    if (code != nullptr)
    {
        pcre2_callout_enumerate(
            code, [](pcre2_callout_enumerate_block*, void* data) { return ++*static_cast<size_t*>(data), 0; },
            &items);
        pcre2_code_free(code);
    }
    return items;
}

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

std::string EngineLabel(const char* pattern)
{
    RegExScanner scanner(pattern, wxRE_EXTENDED, 0);
    return scanner.RunsOnRe2() ? " [RE2]" : " [PCRE2]";
}

void ReportPerCharacter(benchmark::State& state, size_t length, uint64_t work, const char* pattern)
{
    // Seconds per character, shown with its prefix ("1.5n": 1.5 ns).
    state.counters["time/char"] =
        benchmark::Counter(static_cast<double>(length),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (work == 0)
        return;
    const double perCharacter = static_cast<double>(work) / static_cast<double>(length);
    state.counters["work/char"] = perCharacter;
    state.counters["headroom"] =
        static_cast<double>(RegExWorkLimit::kBudget.perItem * Items(pattern)) / perCharacter;
}
} // namespace regex_run_bench

using namespace regex_run_bench;

// Arguments: the expression, the length in millions.
static void BM_RegExOrdinaryRule(benchmark::State& state)
{
    const Expression& e = kOrdinary[state.range(0)];
    const wxString& page = PageOf(e.page, static_cast<int>(state.range(1)));
    ReportPerCharacter(state, page.length(), RunsToTheEnd(state, e, page), e.pattern);
    static const char* const kMatcherNames[] = {"select", "replace", "filter line by line"};
    state.SetLabel(std::string(e.pattern) + ", " + kMatcherNames[e.matcher] + EngineLabel(e.pattern));
}
BENCHMARK(BM_RegExOrdinaryRule)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kOrdinary) - 1, 1), {1, 10, 50}})
    ->Unit(benchmark::kMillisecond);

namespace regex_run_bench
{
// Expressions whose cost grows faster than the text on a backtracking
// engine, each over a page that makes it try every way: the run of what it
// begins with, then a character it needs (so the engine cannot rule the
// page out) and no match.
struct Hostile
{
    Matcher matcher;
    const char* pattern;
    const char* unit; // repeated to the length
    const char* tail;
};

const Hostile kHostile[] = {
    // A finite automaton runs these: they finish.
    {SELECT, "a+b", "a", "</body>"},
    {SELECT, "(a|aa)+$", "a", "b"},
    {SELECT, "(a*)*b", "a", "</body>"},
    {SELECT, "(?:a|b)*d", "ab", "c</div>"},
    {SELECT, "(.*?,){11}P", "a,", "bP"},
    {REPLACE, "[^<]+EUR", "x", "EUx R<"},
    {FILTER_LINES, "[0-9]+ EUR", "7", " EUX R"},
    // Backtracking alone runs these: they stop.
    {SELECT, "(a+)\\1b", "a", "xb"},
    {SELECT, "(?<=a)a*?b", "a", "xb"},
    {SELECT, "(a|aa)+(?=b)", "a", "x"},
    {REPLACE, "(?:a|b)*(?=d)", "ab", "c"},
    {FILTER_LINES, "[0-9]+(?= EUR)", "7", " EUX R"},
};
} // namespace regex_run_bench

// Arguments: the expression, the length in millions.
static void BM_RegExHostile(benchmark::State& state)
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
    RegExScanner scanner(h.pattern, wxRE_EXTENDED, 0);
    const bool finishes = scanner.RunsOnRe2();
    uint64_t work = 0;
    bool stopped = !finishes;
    for (auto _ : state)
    {
        bool once = false;
        work = RunOnce(state, e, page, once);
        stopped = finishes ? stopped || once : stopped && once;
    }
    if (finishes && stopped)
        state.SkipWithError("stopped, where RE2 runs it");
    if (!finishes && !stopped)
        state.SkipWithError("the search was not stopped");
    if (!finishes)
    {
        state.counters["work"] = static_cast<double>(work);
        state.counters["budget"] =
            static_cast<double>(RegExWorkLimit::kBudget.base +
                                RegExWorkLimit::kBudget.perItem * Items(h.pattern) * (page.length() + 1));
    }
    state.SetLabel(std::string(h.pattern) + (finishes ? " [RE2, finishes]" : " [PCRE2, stops]"));
}
BENCHMARK(BM_RegExHostile)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kHostile) - 1, 1), {1, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace regex_run_bench
{
const struct
{
    const char* pattern;
    char fill;
} kRuns[] = {
    {"a+b", 'a'}, {"[0-9]+ EUR", '7'}, {"(x+)y", 'x'}, {"[^<]+EUR", 'x'}, {"(?<=x)x+y", 'x'},
};
} // namespace regex_run_bench

// Arguments: the expression, the matcher, the length in millions.
static void BM_RegExOverARun(benchmark::State& state)
{
    const auto& run = kRuns[state.range(0)];
    const Expression e{JSON_LIST, static_cast<Matcher>(state.range(1)), run.pattern, "-"};
    const size_t length = static_cast<size_t>(state.range(2)) * 1000000;
    const wxString content(std::string(length, run.fill));
    ReportPerCharacter(state, length, RunsToTheEnd(state, e, content), run.pattern);
    state.SetLabel(run.pattern + EngineLabel(run.pattern));
}
BENCHMARK(BM_RegExOverARun)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {SELECT, REPLACE, FILTER_LINES}, {1, 3, 10}})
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
    state.counters["time/char"] =
        benchmark::Counter(static_cast<double>(length),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["work/char"] = static_cast<double>(work) / static_cast<double>(length);
    state.counters["time/work"] =
        benchmark::Counter(static_cast<double>(work),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("[a-z]{1," + states + "}0");
}
BENCHMARK(BM_RegExJsonPathSearchWork)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
