// The expressions people write (tests/data/regex/ordinary.tsv) over pages of
// 1 and 10 million characters of four kinds (a shop listing, a log, a JSON
// list, a German page): the program's matcher against the toolkit's matcher
// without a bound, the engine that wxRegEx runs (PCRE2's interpreter over the
// toolkit's pattern), each through the same selection, replace and line
// filter. Each benchmark runs both on the same page and reports the
// processor time of each (the thread's, which a busy machine does not
// lengthen much) and their ratio, new/old: the matcher costs no more where
// the ratio stays at or below 1. The label names the engine that can run
// the expression, and the expressions for which the toolkit's matcher does
// work that grows faster than the page (hours over these pages): those are
// timed on the program's matcher alone.
//
// The same for repeats whose body can match nothing, written by mistake (a
// lazy "anything" repeated, the pieces of a line repeated) and neighbours of
// them, over the German page and the log (RegExNothingRepeats).
//
// Run: build/bench/zvn_bench --benchmark_filter=RegExCorpus
// or --benchmark_filter=RegExNothingRepeats
// (ZVN_CORPUS_ITERATIONS=n runs each n times, for a profile of one line)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <wx/log.h>
#include <wx/regex.h>

#include "OrdinaryPages.h"
#include "RegExCorpus.h"
#include "RegExScanner.h"
#include "RegExWorkLimit.h"
#include "TextFunctions.h"
#include "ToolkitRegExSyntax.h"

namespace regex_corpus_bench
{
const wxString& PageOf(OrdinaryPage kind, int millions)
{
    static std::map<std::pair<int, int>, wxString> pages;
    wxString& page = pages[{static_cast<int>(kind), millions}];
    if (page.empty())
        page = MakeOrdinaryPage(kind, static_cast<size_t>(millions) * 1000000);
    return page;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The toolkit's matcher without a bound: its pattern and options, compiled
// for PCRE2's interpreter, searched from an offset as the toolkit does.
class ToolkitMatcher
{
public:
    explicit ToolkitMatcher(const wxString& pattern)
    {
        // The toolkit's verdict on the pattern and its count of groups.
        const wxLogNull quiet;
        wxRegEx toolkit(pattern, wxRE_EXTENDED);
        benchmark::DoNotOptimize(toolkit.GetMatchCount());
        const ToolkitEnginePattern engine = ToolkitEngineSyntax(pattern, wxRE_EXTENDED);
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engine.pattern.wx_str()), engine.pattern.length(),
                               engine.options, &error, &offset, nullptr);
        if (m_code != nullptr)
            m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~ToolkitMatcher()
    {
        if (m_data != nullptr)
            pcre2_match_data_free(m_data);
        if (m_code != nullptr)
            pcre2_code_free(m_code);
    }
    ToolkitMatcher(const ToolkitMatcher&) = delete;
    ToolkitMatcher& operator=(const ToolkitMatcher&) = delete;

    // The match's whole and groups from from, or false.
    bool Find(const wchar_t* text, size_t length, size_t from, std::vector<RegExSpan>& parts)
    {
        // The text is checked once, at its first search.
        const uint32_t options = text == m_checked ? PCRE2_NO_UTF_CHECK : 0;
        m_checked = text;
        const int found =
            pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text), length, from, options, m_data, nullptr);
        if (found <= 0)
            return false;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_data);
        parts.assign(static_cast<size_t>(found), RegExSpan());
        for (int i = 0; i < found; ++i)
            if (ovector[2 * i] != PCRE2_UNSET)
                parts[i] = RegExSpan{ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]};
        return true;
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
    const wchar_t* m_checked = nullptr;
};

// The old matcher's work, as the three content functions do it.
void RunToolkit(const CorpusExpression& e, const wxString& page)
{
    ToolkitMatcher matcher(wxString::FromUTF8(e.expression));
    std::vector<RegExSpan> parts;
    const wchar_t* text = page.wx_str();
    const size_t length = page.length();
    if (e.use == "select" || e.use == "tag")
    {
        if (matcher.Find(text, length, 0, parts))
            benchmark::DoNotOptimize(page.Mid(parts.back().start, parts.back().length));
    }
    else if (e.use == "replace")
    {
        wxString out;
        out.reserve(length);
        size_t copied = 0;
        size_t from = 0;
        while (from <= length && matcher.Find(text, length, from, parts))
        {
            out.append(page, copied, parts[0].start - copied);
            out += "-";
            const size_t end = parts[0].start + parts[0].length;
            copied = end;
            from = parts[0].length == 0 ? end + 1 : end;
        }
        out.append(page, copied, wxString::npos);
        benchmark::DoNotOptimize(out);
    }
    else
    {
        wxString out;
        out.reserve(length + 1);
        for (size_t pos = 0; pos < length;)
        {
            size_t end = page.find_first_of("\r\n", pos);
            if (end == wxString::npos)
                end = length;
            if (end > pos && matcher.Find(text + pos, end - pos, 0, parts))
            {
                out.append(page, pos, end - pos);
                out += '\n';
            }
            pos = end + 1;
        }
        benchmark::DoNotOptimize(out);
    }
}

// The program's matcher over the page, or over a copy of it for the
// functions that change it in place (made before the time taken starts);
// false when it was stopped.
bool RunProgram(const CorpusExpression& e, const wxString& page, wxString& copy, double& seconds)
{
    const RegExWorkLimit limit;
    const RegExOptions options;
    const wxString expression = wxString::FromUTF8(e.expression);
    const double start = ThreadSeconds();
    if (e.use == "select" || e.use == "tag")
    {
        wxString result;
        wxString error;
        size_t first = 0;
        size_t length = 0;
        SelectByRegEx(page, expression, result, first, length, error, options);
    }
    else if (e.use == "replace")
        ReplaceByRegEx(copy, expression, "-", options);
    else
        FilterByRegEx(copy, expression, true, true, options);
    seconds = ThreadSeconds() - start;
    return !limit.Reached();
}

const std::vector<CorpusExpression>& Corpus()
{
    static const std::vector<CorpusExpression> corpus = ReadRegExCorpus(ZVN_REGEX_CORPUS);
    return corpus;
}

// Whether the toolkit's matcher without a bound does work that grows faster
// than the page for this expression over this kind of page (the time over
// twice the text more than three times as long): over a page of millions of
// characters it runs for hours, and is not timed there.
bool ToolkitGrowsFaster(const CorpusExpression& e, OrdinaryPage kind)
{
    const auto seconds = [&](size_t length)
    {
        const wxString page = MakeOrdinaryPage(kind, length);
        const double start = ThreadSeconds();
        RunToolkit(e, page);
        return ThreadSeconds() - start;
    };
    const double shorter = seconds(20000);
    const double longer = seconds(40000);
    return longer > 0.01 && longer > 3 * shorter;
}

void Compare(benchmark::State& state, const CorpusExpression& e, OrdinaryPage kind, int millions)
{
    const wxString& page = PageOf(kind, millions);
    const bool toolkitTimed = !ToolkitGrowsFaster(e, kind);
    double oldSeconds = 0;
    double newSeconds = 0;
    for (auto _ : state)
    {
        if (toolkitTimed)
        {
            const double start = ThreadSeconds();
            RunToolkit(e, page);
            oldSeconds += ThreadSeconds() - start;
        }
        wxString copy = page;
        double seconds = 0;
        if (!RunProgram(e, page, copy, seconds))
            state.SkipWithError("stopped at the limit");
        newSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["new_ms"] = newSeconds / runs * 1000;
    if (toolkitTimed)
    {
        state.counters["old_ms"] = oldSeconds / runs * 1000;
        state.counters["new/old"] = newSeconds / oldSeconds;
    }
    RegExScanner scanner(wxString::FromUTF8(e.expression), wxRE_EXTENDED, 0);
    state.SetLabel(e.use + " " + e.expression + (scanner.RunsOnRe2() ? " [RE2]" : " [PCRE2]") +
                   (toolkitTimed ? "" : " [toolkit: grows faster than the page, not timed]"));
}

// Runs of each benchmark: ZVN_CORPUS_ITERATIONS, for a profile of one line.
int Iterations(int millions)
{
    const char* wanted = std::getenv("ZVN_CORPUS_ITERATIONS");
    return wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : millions == 1 ? 3 : 1;
}

// One benchmark for each line of the corpus, page kind and length.
const bool kRegistered = []
{
    for (size_t i = 0; i < Corpus().size(); ++i)
        for (OrdinaryPage kind :
             {OrdinaryPage::SHOP, OrdinaryPage::LOG, OrdinaryPage::JSON, OrdinaryPage::GERMAN})
            for (int millions : {1, 10})
            {
                const std::string name = "RegExCorpus/" + std::to_string(i) + "/" + OrdinaryPageName(kind) +
                                         "/" + std::to_string(millions) + "M";
                benchmark::RegisterBenchmark(name.c_str(), [i, kind, millions](benchmark::State& state)
                                             { Compare(state, Corpus()[i], kind, millions); })
                    ->UseManualTime()
                    ->Iterations(Iterations(millions))
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

// Repeats whose body can match nothing, and the page each runs over.
const struct
{
    CorpusExpression expression;
    OrdinaryPage page;
} kNothingRepeats[] = {
    {{"select", "(?s)<main>(.*?)*</main>", ""}, OrdinaryPage::GERMAN},
    {{"select", "(?s)<main>(.*?)+</main>", ""}, OrdinaryPage::GERMAN},
    {{"select", "(?s)<main>((?:\\s*.*?\\s*)*)</main>", ""}, OrdinaryPage::GERMAN},
    {{"select", "(?s)<main>(.*)*</main>", ""}, OrdinaryPage::GERMAN},
    {{"select", "(?s)<main>((?:\\b|.)*)</main>", ""}, OrdinaryPage::GERMAN},
    {{"replace", "(?s)<main>(.*?)*</main>", ""}, OrdinaryPage::GERMAN},
    {{"replace", "(\\S*\\s*)*failed", ""}, OrdinaryPage::LOG},
    {{"replace", "([^,]*,?)*ms", ""}, OrdinaryPage::LOG},
    {{"replace", "(?:.*){20}x", ""}, OrdinaryPage::LOG},
    {{"replace", "(\\w*\\W*)*?worker-3", ""}, OrdinaryPage::LOG},
    {{"filter", "^(\\S*\\s?)*$", ""}, OrdinaryPage::LOG},
};

const bool kNothingRepeatsRegistered = []
{
    for (size_t i = 0; i < std::size(kNothingRepeats); ++i)
        for (int millions : {1, 10})
        {
            const std::string name = "RegExNothingRepeats/" + std::to_string(i) + "/" +
                                     OrdinaryPageName(kNothingRepeats[i].page) + "/" +
                                     std::to_string(millions) + "M";
            benchmark::RegisterBenchmark(
                name.c_str(), [i, millions](benchmark::State& state)
                { Compare(state, kNothingRepeats[i].expression, kNothingRepeats[i].page, millions); })
                ->UseManualTime()
                ->Iterations(Iterations(millions))
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();
} // namespace regex_corpus_bench
