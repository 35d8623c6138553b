// Import of an item CSV file of 100,000 rows, each item with a command of
// its own, through the review of those commands (the question answered
// yes), as File > Import runs it. Linear in the rows: a few seconds at most.
// The logging service needs the toolkit's timers, so a display:
//   xvfb-run -a build/bench/app/zvn_import_bench
#include <benchmark/benchmark.h>

#include "BenchFolder.h"
#include "ConfigManager.h"
#include "FileText.h"
#include "GuiBenchMain.h"
#include "ItemListTransfer.h"

namespace
{
const int kRows = 100000;

// The rows an export of a long list gives, with the GUIDs left out (a list
// put together by hand), so that every row becomes an item.
wxString CsvText(int rows)
{
    wxString text = "address;description;update_check;cmd_trigger;cmd;minutes;hours;days;interval;headers\n";
    for (int n = 0; n < rows; ++n)
        text += wxString::Format("https://www.example-site-%d.org/news/index.html?page=%d;Example site %d;"
                                 "%d;1;notify-send site-%d %%addr;%d;%d;%d;1;\"Accept: */*\tX-N: %d\"\n",
                                 n, n % 17, n, n % 2 == 0 ? 4 : 13, n, n % 60, n % 24, n % 31, n);
    return text;
}

struct Setup
{
    ~Setup() { delete ConfigManager::Instance(); }
    BenchFolder folder;
};
} // namespace

static void BM_ItemCsvImport100000(benchmark::State& state)
{
    Setup setup;
    const wxString path = setup.folder.File("Zelvanor.csv");
    FileText::WriteAtomicUtf8(path, CsvText(kRows));
    for (auto _ : state)
    {
        state.PauseTiming();
        delete ConfigManager::Instance(); // never given a file: saves nothing
        state.ResumeTiming();
        ConfigManager::CsvImportReport report;
        const bool ok = ItemListTransfer::Import(
            path, [](const wxArrayString&) { return true; }, report);
        if (!ok || report.invalidRows != 0 || ConfigManager::Instance()->GetCount() != kRows)
            state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ItemCsvImport100000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
