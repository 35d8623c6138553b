// HTML log speed: writing the content log of a history of 1,000 items with
// 100 checks each (100,000 rows, all written: no row limit, no change
// filter), and the ping log of the same size.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/wxsqlite3.h>

#include "BenchFolder.h"
#include "StateDB.h"
#include "StateLogger.h"

namespace
{
const int kLoggedItems = 1000;
// Both tables get 1,000 x 100 = 100,000 rows, and the items-per-second figure in WriteLog relies
// on the same two constants.
const int kLoggedChecks = 100;

[[noreturn]] void Fail(const wxString& text)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    std::abort();
}

// The number appears in hexadecimal at the front and in decimal at the end: item 10 gives
// {DEF0000A-0000-4000-8000-000000000010}.
wxString LoggedGuid(int item)
{
    return wxString::Format("{%08X-0000-4000-8000-%012d}", 0xDEF00000 + item, item);
}

// The history file, made once per run through a connection of its own, then
// opened by StateDB (which adds its indexes).
struct History
{
    BenchFolder folder;
    wxString path;

    History()
    {
        // Constructed before the History object is complete, so at exit it is destroyed after it
        // and the toolkit outlives the folder and path.
        static wxInitializer toolkit;
        path = folder.File("history.db");
        {
            // The block ends this StateDB before the second connection opens the same file.
            StateDB db;
            db.Open(path, true);
            if (!db.Initialise(path))
                Fail(db.GetLastError());
        }
        const wxDateTime start(1, wxDateTime::Jan, 2024, 0, 0, 0);
        wxSQLite3Database connection;
        connection.Open(path);
        // One transaction spans all 201,000 inserts; without it SQLite would commit each row on
        // its own.
        connection.Begin();
        wxSQLite3Statement items = connection.PrepareStatement("insert into zvn_items values (?, ?, ?);");
        wxSQLite3Statement stats =
            connection.PrepareStatement("insert into zvn_stats values (?, ?, ?, ?, ?, ?);");
        wxSQLite3Statement pings =
            connection.PrepareStatement("insert into zvn_ping values (?, ?, ?, ?, ?);");
        for (int item = 0; item < kLoggedItems; ++item)
        {
            items.Bind(1, LoggedGuid(item));
            items.Bind(2, wxString::Format("http://127.0.0.1/shop/item?id=%d&view=full", item));
            // The address, description and content carry characters with a meaning in HTML, such
            // as &, < and quotes.
            items.Bind(3, wxString::Format("Item %d: price & stock <main>", item));
            items.ExecuteUpdate();
            items.Reset();
            for (int check = 0; check < kLoggedChecks; ++check)
            {
                // Checks lie 15 minutes apart and restart for each item: check 99 is 1,485 minutes
                // on, 2024-01-02 00:45:00.
                const wxString stamp = (start + wxTimeSpan::Minutes(15 * check)).Format("%Y-%m-%d %H:%M:%S");
                // A typical filtered content: a line or two of text.
                const wxString content =
                    wxString::Format("Price: %d.%02d EUR - in stock - \"updated\" check %d; ", check % 97,
                                     check % 100, check) +
                    wxString('-', 60);
                stats.Bind(1, LoggedGuid(item));
                stats.Bind(2, stamp);
                stats.Bind(3, check % 3);
                // The product wraps as unsigned 32-bit. Since 131 exceeds the highest check number
                // and the multiplier is odd, all 100,000 checksums differ. Values can pass the
                // signed 32-bit range (item 0, check 1 gives 2654435761), hence wxLongLong.
                stats.Bind(4, wxLongLong(static_cast<std::uint32_t>((item * 131 + check) * 2654435761u)));
                stats.Bind(5, wxLongLong(static_cast<long>(content.length())));
                stats.Bind(6, content);
                stats.ExecuteUpdate();
                stats.Reset();
                pings.Bind(1, LoggedGuid(item));
                pings.Bind(2, stamp);
                pings.Bind(3, check % 2);
                pings.Bind(4, wxLongLong(1000 + check * 7));
                pings.Bind(5, "127.0.0.1");
                pings.ExecuteUpdate();
                pings.Reset();
            }
        }
        connection.Commit();
        connection.Close();
    }
};

// Built on the first call and shared by both benchmarks, outside their timed loops.
History& TheHistory()
{
    static History history;
    return history;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// each call opens the database itself and deletes both singletons at the end.
void WriteLog(benchmark::State& state, int kind, const char* name)
{
    History& history = TheHistory();
    // The process-wide database, on this history for this benchmark only.
    StateDB* db = StateDB::Instance();
    if (!db->Open(history.path, true))
        Fail(db->GetLastError());
    StateLogger* logger = StateLogger::Instance();
    HtmlLogRequest request;
    request.kind = kind;
    request.path = history.folder.File(name);
    for (auto _ : state)
    {
        if (!logger->WriteHtmlLog(request))
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * kLoggedItems * kLoggedChecks);
    // Measured once after the loop, so reading the size adds nothing to the time.
    wxFileName file(request.path);
    state.counters["file_MB"] = static_cast<double>(file.GetSize().ToDouble()) / (1024.0 * 1024.0);
    // The logger goes first, while the database is still there.
    delete logger;
    delete StateDB::Instance();
}
} // namespace

static void BM_StateLoggerContentLog(benchmark::State& state)
{
    WriteLog(state, HTML_LOG_CONTENT, "Zelvanor.content.html");
}
// The time reported is for one whole log of 100,000 rows, not for one row.
BENCHMARK(BM_StateLoggerContentLog)->Unit(benchmark::kMillisecond);

static void BM_StateLoggerPingLog(benchmark::State& state)
{
    WriteLog(state, HTML_LOG_PING, "Zelvanor.ping.html");
}
BENCHMARK(BM_StateLoggerPingLog)->Unit(benchmark::kMillisecond);
