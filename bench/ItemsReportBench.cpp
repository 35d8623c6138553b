// The items report with 10,000 items: building the rows (every column's text,
// the next-check texts included) and sorting them by a column with the
// report's comparison, as the list's sort calls it. Goals: a fill well under
// 1 s, a re-sort under 200 ms.
//   zvn_bench --benchmark_filter=ItemsReport
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "AppConfigManager.h"
#include "BenchFolder.h"
#include "CheckScheduling.h"
#include "ConfigItem.h"
#include "ItemsReportRow.h"
#include "StandardDirs.h"

namespace
{
const int kReportItems = 10000;

// Settings of the benchmark's own folder, with a global interval.
class ReportSettings
{
public:
    ReportSettings()
    {
        static wxInitializer init;
        const wxString dir = m_folder.File("");
        StandardDirs::SetExecutableDir(dir);
        StandardDirs::SetUserLocalDataDir(dir);
        StandardDirs::SetUserDataDir(dir);
        StandardDirs::SetUserConfigDir(dir);
        StandardDirs::SetTempDir(dir);
        AppConfigManager::Instance()->Load(m_folder.File("Zelvanor.ini"));
        wxConfigBase* config = AppConfigManager::Instance()->GetConfig();
        config->Write("/Interval/Days", 0L);
        config->Write("/Interval/Hours", 2L);
        config->Write("/Interval/Minutes", 30L);
    }
    ~ReportSettings()
    {
        delete AppConfigManager::Instance();
        StandardDirs::ClearOverrides();
    }

private:
    BenchFolder m_folder;
};

// Items as a real list has them: a mix of results, sizes, response times,
// own intervals and disabled ones.
std::vector<ConfigItem> MakeItems()
{
    std::vector<ConfigItem> items(kReportItems);
    const wxDateTime base(3, wxDateTime::Mar, 2025, 10, 0, 0);
    for (int i = 0; i < kReportItems; ++i)
    {
        ConfigItem& item = items[i];
        item.guid = wxString::Format("%08X-89ABCDEF-01234567-FEDCBA98", i * 7919 % kReportItems);
        item.address = wxString::Format("https://shop%d.example/products/item?id=%d", i % 97, i);
        item.description =
            wxString::Format(i % 2 ? "Item %d" : "item %d of the shop", (i * 31) % kReportItems);
        item.result = i % 15;
        item.last_size = static_cast<uint32_t>((i * 104729u) % 5000000u);
        item.ping_result = i % 3 - 1;
        item.ping_resp = static_cast<uint32_t>((i * 7727u) % 2000000u);
        item.ping_ip = wxString::Format("192.0.2.%d", i % 250);
        item.last_update = "2025-03-02 08:00:00";
        item.last_check = base - wxTimeSpan::Minutes(i % 300);
        item.interval = i % 4 == 0;
        item.days = 0;
        item.hours = 1;
        item.minutes = i % 60;
        item.state = i % 10 == 0 ? ITEM_STATE_DISABLED : 0;
    }
    return items;
}

void BM_ItemsReportBuildRows(benchmark::State& state)
{
    ReportSettings settings;
    const std::vector<ConfigItem> items = MakeItems();
    std::vector<ItemsReportRow> rows(items.size());
    for (auto _ : state)
    {
        SchedulingSettingsScope once;
        for (size_t i = 0; i < items.size(); ++i)
            rows[i].Fill(items[i], HasFlags(items[i].state, ITEM_STATE_DISABLED));
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kReportItems);
}
BENCHMARK(BM_ItemsReportBuildRows)->Unit(benchmark::kMillisecond);

// A column click on a table in list order.
void BM_ItemsReportSort(benchmark::State& state)
{
    ReportSettings settings;
    const std::vector<ConfigItem> items = MakeItems();
    std::vector<ItemsReportRow> rows(items.size());
    {
        SchedulingSettingsScope once;
        for (size_t i = 0; i < items.size(); ++i)
            rows[i].Fill(items[i], false);
    }
    const int column = static_cast<int>(state.range(0));
    std::vector<const ItemsReportRow*> order;
    for (auto _ : state)
    {
        state.PauseTiming();
        order.clear();
        for (const ItemsReportRow& row : rows)
            order.push_back(&row);
        state.ResumeTiming();
        std::sort(order.begin(), order.end(),
                  [column](const ItemsReportRow* a, const ItemsReportRow* b)
                  { return ItemsReportRow::Compare(*a, *b, column, 1) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_ItemsReportSort)
    ->Arg(REPORT_COL_DESCRIPTION)
    ->Arg(REPORT_COL_SIZE)
    ->Arg(REPORT_COL_RESPONSE)
    ->Arg(REPORT_COL_NEXT_CHECK)
    ->Arg(REPORT_COL_GUID)
    ->Unit(benchmark::kMillisecond);
} // namespace
