// The Sort submenu's sorts over item lists of 1,000 and 10,000 items in a
// mixed order, against a bubble sort that swaps one adjacent pair at a time
// through ConfigManager (the reference, at 1,000 items only: it is quadratic
// in swaps and rebuilds the GUID index after each). For example:
//   zvn_bench --benchmark_filter=ItemOrder
#include <benchmark/benchmark.h>
#include <wx/init.h>

#include "ConfigManager.h"
#include "ItemOrder.h"

namespace
{
// Items whose descriptions, hosts and states are spread over the list, in
// the same order for every run; their GUIDs in that order.
std::vector<wxString> FillOrdered(ConfigManager& list, int count)
{
    static wxInitializer init;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const uint32_t states[] = {0, ITEM_STATE_UPDATED, ITEM_STATE_BROKEN, ITEM_STATE_DISABLED, 0, 0};
    std::vector<wxString> filled;
    for (int n = 0; n < count; ++n)
    {
        ConfigItem item;
        item.guid = wxString::Format("%08X-00000000-00000000-%08X", next(), static_cast<unsigned>(n));
        item.description = wxString::Format("Page %u of the list", next() % 100000);
        item.address = wxString::Format("https://www%u.host%u.example/path/%u?q=1", next() % 3, next() % 500,
                                        next() % 1000);
        item.state = states[next() % 6];
        list.AddOrReplaceItem(item);
        filled.push_back(item.guid);
    }
    return filled;
}

// The list back in the order it was filled in.
void Unsort(ConfigManager& list, const std::vector<wxString>& filled)
{
    std::vector<size_t> order(filled.size());
    for (size_t i = 0; i < filled.size(); ++i)
        order[i] = list.IndexOf(filled[i]);
    list.Reorder(order);
}

void BM_ItemOrderSort(benchmark::State& state)
{
    ConfigManager list;
    const std::vector<wxString> filled = FillOrdered(list, static_cast<int>(state.range(0)));
    const auto kind = static_cast<ItemOrder::SortKind>(state.range(1));
    for (auto _ : state)
    {
        state.PauseTiming();
        Unsort(list, filled);
        state.ResumeTiming();
        ItemOrder::Sort(list, kind);
    }
}
BENCHMARK(BM_ItemOrderSort)
    ->ArgsProduct({{1000, 10000},
                   {ItemOrder::SORT_BY_STATE, ItemOrder::SORT_ALPHABETICALLY, ItemOrder::SORT_BY_DOMAIN}})
    ->Unit(benchmark::kMillisecond);

// Adjacent swaps by GUID with fresh copies of both items per comparison.
void BM_ItemOrderBubbleReference(benchmark::State& state)
{
    ConfigManager list;
    const std::vector<wxString> filled = FillOrdered(list, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        Unsort(list, filled);
        state.ResumeTiming();
        for (bool swapped = true; swapped;)
        {
            swapped = false;
            for (size_t i = 0; i + 1 < list.GetCount(); ++i)
            {
                const ConfigItem a = list.GetItemAt(i), b = list.GetItemAt(i + 1);
                if (ItemOrder::Before(b, a, ItemOrder::SORT_ALPHABETICALLY))
                {
                    list.SwapItems(a.guid, b.guid);
                    swapped = true;
                }
            }
        }
    }
}
BENCHMARK(BM_ItemOrderBubbleReference)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
