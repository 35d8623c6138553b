// The settings dialog over 5,000 stored ignore rules: opening it (loading
// every page, the ignores list drawn on screen) and storing it on OK must
// each stay under a second. Run under a display:
//   xvfb-run -a build/bench/settings/zvn_settings_bench
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/listctrl.h>

#include "AppConfigManager.h"
#include "BenchFolder.h"
#include "BenchIgnoreRules.h"
#include "GuiBenchMain.h"
#include "ConfigDlg.h"
#include "ListColumnWidths.h"

namespace
{
constexpr long kRules = 5000;

struct Store
{
    Store()
    {
        AppConfigManager* store = AppConfigManager::Instance();
        store->Load(folder.File("Zelvanor.ini"));
        StoreBenchIgnoreRules(*store, kRules);
    }
    ~Store() { delete AppConfigManager::Instance(); }
    BenchFolder folder;
};

ConfigDlg* OpenShown(ListColumnWidths& widths)
{
    auto* dialog = new ConfigDlg(nullptr, &widths, true);
    dialog->Show();
    wxTheApp->Yield(); // the list draws its lines
    return dialog;
}
} // namespace

static void BM_OpenWith5000IgnoreRules(benchmark::State& state)
{
    Store store;
    long rows = 0;
    for (auto _ : state)
    {
        ListColumnWidths widths; // a first opening in the run: columns fitted
        ConfigDlg* dialog = OpenShown(widths);
        state.PauseTiming();
        auto* list = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName("ID_LST_IGNORES", dialog));
        rows = list != nullptr ? list->GetItemCount() : 0;
        dialog->Destroy();
        wxTheApp->Yield();
        state.ResumeTiming();
    }
    if (rows != kRules)
        state.SkipWithError("not every rule was listed");
}
BENCHMARK(BM_OpenWith5000IgnoreRules)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_StoreWith5000IgnoreRules(benchmark::State& state)
{
    Store store;
    ListColumnWidths widths;
    ConfigDlg* dialog = OpenShown(widths);
    for (auto _ : state)
        if (!dialog->StoreSettings())
            state.SkipWithError("store failed");
    dialog->Destroy();
    wxTheApp->Yield();
}
BENCHMARK(BM_StoreWith5000IgnoreRules)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
