// History database speed: recording checks, and reading one item's history
// and the whole content log from a file of 1,000,000 checks (100 items with
// 10,000 checks each, recorded in turns as the scheduler would).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/wxsqlite3.h>

#include "BenchFolder.h"
#include "StateDB.h"

namespace
{
const int kItems = 100;
const int kChecksPerItem = 10000;

// Between two iterations the C library would hand the freed heap back to the
// system and fault the same pages in again; on a virtual machine a fresh page
// can cost tens of microseconds, which would swamp the reads measured here. A
// long-running program keeps its heap, so the benchmark does too.
const bool kHeapKept = []
{
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    return true;
}();

BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

[[noreturn]] void Fail(StateDB& db)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(db.GetLastError().utf8_str()));
    std::abort();
}

wxString Guid(int item)
{
    return wxString::Format("{%08X-0000-4000-8000-%012d}", 0xABC00000 + item, item);
}

wxString Timestamp(int minutes)
{
    static const wxDateTime start(1, wxDateTime::Jan, 2020, 0, 0, 0);
    return (start + wxTimeSpan::Minutes(minutes)).Format("%Y-%m-%d %H:%M:%S");
}

// A typical filtered content: a line or two of text.
wxString Content(int check)
{
    return wxString::Format("Price: %d.%02d EUR - in stock - updated check %d; ", check % 997, check % 100,
                            check) +
           wxString('-', 60);
}

StateEntry Check(int item, int check)
{
    StateEntry entry;
    entry.guid = Guid(item);
    entry.address = wxString::Format("http://127.0.0.1/item/%d", item);
    entry.description = wxString::Format("Item %d", item);
    entry.timestamp = Timestamp(check);
    entry.result = check % 3;
    entry.checksum = static_cast<std::uint32_t>(check * 2654435761u);
    entry.content = Content(check);
    entry.size = static_cast<std::uint32_t>(entry.content.length());
    return entry;
}

// The file of a million checks, made once per run through a connection of
// its own (StateDB records one check at a time, which is not the point here),
// then opened by StateDB, which adds its indexes.
const wxString& BigDatabase()
{
    static const wxString path = []
    {
        const wxString file = Folder().File("million.db");
        {
            StateDB db;
            db.Open(file, true);
            if (!db.Initialise(file))
                Fail(db);
        }
        wxSQLite3Database connection;
        connection.Open(file);
        connection.Begin();
        wxSQLite3Statement items = connection.PrepareStatement("insert into zvn_items values (?, ?, ?);");
        for (int item = 0; item < kItems; ++item)
        {
            items.Bind(1, Guid(item));
            items.Bind(2, wxString::Format("http://127.0.0.1/item/%d", item));
            items.Bind(3, wxString::Format("Item %d", item));
            items.ExecuteUpdate();
            items.Reset();
        }
        wxSQLite3Statement stats =
            connection.PrepareStatement("insert into zvn_stats values (?, ?, ?, ?, ?, ?);");
        for (int check = 0; check < kChecksPerItem; ++check)
        {
            for (int item = 0; item < kItems; ++item)
            {
                const StateEntry entry = Check(item, check);
                stats.Bind(1, entry.guid);
                stats.Bind(2, entry.timestamp);
                stats.Bind(3, entry.result);
                stats.Bind(4, wxLongLong(entry.checksum));
                stats.Bind(5, wxLongLong(entry.size));
                stats.Bind(6, entry.content);
                stats.ExecuteUpdate();
                stats.Reset();
            }
        }
        connection.Commit();
        connection.Close();
        return file;
    }();
    return path;
}

StateDB& OpenBig()
{
    StateDB* db = StateDB::Instance();
    if (!db->IsAvailable() && !db->Open(BigDatabase(), true))
        Fail(*db);
    return *db;
}
} // namespace

// Checks recorded in batches of 1,000 (one transaction each).
static void BM_StateDBInsertBatch(benchmark::State& state)
{
    StateDB db;
    const wxString file = Folder().File("insert-batch.db");
    if (!db.Open(file, true) && !db.Initialise(file))
        Fail(db);
    // The records are made beforehand: only the recording is measured.
    std::vector<StateEntry> checks;
    for (int i = 0; i < 1000; ++i)
        checks.push_back(Check(i % kItems, i));
    for (auto _ : state)
    {
        StateDB::Batch batch(db);
        for (const StateEntry& entry : checks)
            db.AddContentEntry(entry);
        if (!batch.Commit())
            state.SkipWithError("batch failed");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StateDBInsertBatch)->Unit(benchmark::kMillisecond);

// Checks recorded one by one, each synchronised to the disk on its own, as the
// state logger records them after each check.
static void BM_StateDBInsertSingle(benchmark::State& state)
{
    StateDB db;
    const wxString file = Folder().File("insert-single.db");
    if (!db.Open(file, true) && !db.Initialise(file))
        Fail(db);
    std::vector<StateEntry> checks;
    for (int i = 0; i < 1000; ++i)
        checks.push_back(Check(i % kItems, i));
    size_t next = 0;
    for (auto _ : state)
        db.AddContentEntry(checks[next++ % checks.size()]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StateDBInsertSingle)->Unit(benchmark::kMicrosecond);

// One item's 10,000 checks (the item information dialog's content table).
static void BM_StateDBItemHistory(benchmark::State& state)
{
    StateDB& db = OpenBig();
    int item = 0;
    for (auto _ : state)
    {
        StateEntryList entries;
        if (!db.GetContentEntries(Guid(item++ % kItems), entries) || entries.size() != kChecksPerItem)
            state.SkipWithError("wrong history");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kChecksPerItem);
}
BENCHMARK(BM_StateDBItemHistory)->Unit(benchmark::kMillisecond);

// Everything the HTML content log reads: all items, each with its whole history.
static void BM_StateDBContentLog(benchmark::State& state)
{
    StateDB& db = OpenBig();
    for (auto _ : state)
    {
        wxArrayString guids;
        size_t rows = 0;
        if (!db.GetGuids(guids))
            state.SkipWithError("no items");
        for (const wxString& guid : guids)
        {
            StateEntryList entries;
            wxString address, description;
            db.GetContentEntries(guid, entries);
            db.GetItemInfo(guid, address, description);
            rows += entries.size();
        }
        if (rows != static_cast<size_t>(kItems) * kChecksPerItem)
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * kItems * kChecksPerItem);
}
BENCHMARK(BM_StateDBContentLog)->Unit(benchmark::kMillisecond);

// The statistics walk every time stamp of both history tables.
static void BM_StateDBStatistics(benchmark::State& state)
{
    StateDB& db = OpenBig();
    for (auto _ : state)
    {
        wxString text;
        if (!db.GetStatistics(text, true))
            state.SkipWithError("no statistics");
    }
}
BENCHMARK(BM_StateDBStatistics)->Unit(benchmark::kMillisecond);
