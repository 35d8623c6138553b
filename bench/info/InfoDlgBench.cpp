// The item information window with an item of 100,000 history records per
// list: filling a history page from the database (the query, the rows and
// the list with its column widths) and re-sorting a list by a column click,
// for a text column and a number column. Run under a display:
//   xvfb-run -a build/bench/info/zvn_info_bench
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/listctrl.h>

#include "BenchFolder.h"
#include "GuiBenchMain.h"
#include "InfoDlg.h"
#include "StateDB.h"

namespace
{
const int kRecords = 100000;
const char* const kGuid = "0123ABCD-4567EF01-89ABCDEF-00000001";

[[noreturn]] void Fail(const wxString& what)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(what.utf8_str()));
    std::abort();
}

// One item's history, recorded in one transaction as a long-running
// program would have recorded it check by check.
void FillDatabase(const wxString& path)
{
    StateDB* db = StateDB::Instance();
    if (!db->Initialise(path))
        Fail(db->GetLastError());
    const wxDateTime start(1, wxDateTime::Jan, 2020, 0, 0, 0);
    StateDB::Batch batch(*db);
    for (int i = 0; i < kRecords; ++i)
    {
        StateEntry entry;
        entry.guid = kGuid;
        entry.address = "http://127.0.0.1/item";
        entry.description = "Item";
        entry.timestamp = (start + wxTimeSpan::Minutes(i)).Format("%Y-%m-%d %H:%M:%S");
        entry.result = i % 7 == 0 ? 2 : 0;
        entry.checksum = static_cast<std::uint32_t>(i * 2654435761u);
        entry.content = wxString::Format("Price: %d.%02d EUR - in stock", (i * 37) % 997, i % 100);
        entry.size = static_cast<std::uint32_t>(entry.content.length() + i % 13);
        entry.ping_result = i % 11 == 0 ? 0 : 1;
        entry.ping_resp = static_cast<std::uint32_t>(10000 + (i * 7919) % 90000);
        entry.ping_ip = "127.0.0.1";
        if (!db->AddContentEntry(entry) || !db->AddPingEntry(entry))
            Fail(db->GetLastError());
    }
    if (!batch.Commit())
        Fail(db->GetLastError());
}

struct Fixture
{
    BenchFolder folder;
    InfoDlg* dialog = nullptr;

    Fixture()
    {
        FillDatabase(folder.File("history.db"));
        dialog = new InfoDlg(nullptr);
        dialog->SetGUID(kGuid);
        dialog->Show();
    }
    ~Fixture()
    {
        dialog->Destroy();
        delete StateDB::Instance();
    }
};

// Made on first use, removed before the toolkit ends.
std::unique_ptr<Fixture> g_fixture;

Fixture& Shared()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

wxListCtrl* List(const char* name)
{
    return dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName(name, Shared().dialog));
}

void ClickColumn(wxListCtrl* list, int column)
{
    wxListEvent event(wxEVT_LIST_COL_CLICK, list->GetId());
    event.SetEventObject(list);
    event.m_col = column;
    list->GetEventHandler()->ProcessEvent(event);
}
} // namespace

static void BM_LoadContentHistory(benchmark::State& state)
{
    InfoDlg* dialog = Shared().dialog;
    for (auto _ : state)
    {
        dialog->LoadContentHistory();
        wxTheApp->Yield(); // the list draws its lines
    }
    if (List("ID_LST_CONTENT_HISTORY")->GetItemCount() != kRecords)
        state.SkipWithError("not every record was listed");
}
BENCHMARK(BM_LoadContentHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_LoadPingHistory(benchmark::State& state)
{
    InfoDlg* dialog = Shared().dialog;
    for (auto _ : state)
    {
        dialog->LoadPingHistory();
        wxTheApp->Yield();
    }
    if (List("ID_LST_PING_HISTORY")->GetItemCount() != kRecords)
        state.SkipWithError("not every record was listed");
}
BENCHMARK(BM_LoadPingHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

// Columns: 0 time stamp and 2 content (case-insensitive text), 3 checksum.
static void BM_SortContentColumn(benchmark::State& state)
{
    Shared().dialog->LoadContentHistory();
    wxListCtrl* list = List("ID_LST_CONTENT_HISTORY");
    for (auto _ : state)
    {
        ClickColumn(list, static_cast<int>(state.range(0)));
        wxTheApp->Yield();
    }
}
BENCHMARK(BM_SortContentColumn)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

// Columns: 1 ping result, 2 response time.
static void BM_SortPingColumn(benchmark::State& state)
{
    Shared().dialog->LoadPingHistory();
    wxListCtrl* list = List("ID_LST_PING_HISTORY");
    for (auto _ : state)
    {
        ClickColumn(list, static_cast<int>(state.range(0)));
        wxTheApp->Yield();
    }
}
BENCHMARK(BM_SortPingColumn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
