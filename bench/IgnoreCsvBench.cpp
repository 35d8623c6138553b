// Import and export of an ignore rules CSV file of 10,000 rules (the import
// must stay well under a second):
//   zvn_bench --benchmark_filter=IgnoreCsv
#include <benchmark/benchmark.h>
#include <vector>
#include <wx/init.h>

#include "BenchFolder.h"
#include "IgnoreCsv.h"
#include "LogManager.h"
#include "DropLogSink.h"

namespace
{
// Rules of every kind with groups, as a list grows over the years.
std::vector<IgnoreDefinition> Rules(int count)
{
    std::vector<IgnoreDefinition> rules(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n)
    {
        IgnoreDefinition& rule = rules[static_cast<size_t>(n)];
        // The four types take turns, so 10,000 rules hold 2,500 of each. Fields that a case leaves
        // alone keep the defaults of IgnoreDefinition.
        rule.type = n % 4;
        switch (rule.type)
        {
        case 0:
            // The quotation marks inside the value are characters that CSV uses itself, so they
            // exercise the quoting on export and its reversal on import.
            rule.from_search = wxString::Format("<span class=\"counter-%d\">", n);
            rule.to_replace = "</span>";
            rule.keep = 1;
            break;
        case 1:
            rule.from_search = wxString::Format("Visitors today; site %d:", n);
            rule.to_replace = "Visitors:";
            break;
        case 2:
            rule.reg_ex = wxString::Format("[0-9]+ (views|hits) on page %d", n);
            rule.reg_ex_replace = "\\1";
            break;
        default:
            rule.reg_ex_filter = "^Price: .*$";
            rule.line_by_line = true;
            break;
        }
        // There are 50 site groups besides the shared one: rule 57 gets "site7|news", and 10,000
        // rules put 200 in each site group.
        rule.groups = wxString::Format("site%d|news", n % 50);
    }
    return rules;
}

// The destructor body runs before the members are destroyed, so the log manager is gone before the
// folder is removed.
struct Setup
{
    Setup()
    {
        // Static, because each run of a benchmark function makes a new Setup while the toolkit is
        // started once and stays up until the process ends.
        static wxInitializer init;
        LogManager::SetSinkFactory([] { return new DropLogSink; });
    }
    ~Setup() { delete LogManager::Instance(); }
    BenchFolder folder;
};
} // namespace

static void BM_IgnoreCsvImport10000(benchmark::State& state)
{
    Setup setup;
    const wxString path = setup.folder.File("Ignore.csv");
    // Written before the timed loop; the check of ok and of the rule count below also catches a
    // file that was not written in full.
    WriteIgnoreCsv(path, Rules(10000));
    for (auto _ : state)
    {
        const IgnoreCsvImport result = ReadIgnoreCsv(path);
        if (!result.ok || result.rules.size() != 10000)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(result.rules.data());
    }
}
BENCHMARK(BM_IgnoreCsvImport10000)->Unit(benchmark::kMillisecond);

static void BM_IgnoreCsvExport10000(benchmark::State& state)
{
    Setup setup;
    const wxString path = setup.folder.File("Ignore.csv");
    // Built once in advance, so the loop times only the writing to the same path.
    const std::vector<IgnoreDefinition> rules = Rules(10000);
    for (auto _ : state)
        if (!WriteIgnoreCsv(path, rules))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_IgnoreCsvExport10000)->Unit(benchmark::kMillisecond);
