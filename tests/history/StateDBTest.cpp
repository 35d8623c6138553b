// The history database's own file handling (opening, creating, status) and
// its records and queries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/datetime.h>
#include <wx/filefn.h>

#include "FileNames.h"
#include "HistoryTestSupport.h"
#include "StateDB.h"

namespace
{
// Items are keyed by these ids; the two differ from the first character on, so a record filed
// under the wrong item shows up in a plain query.
const wxString kGuidA = "{AAAAAAAA-0000-0000-0000-000000000001}";
const wxString kGuidB = "{BBBBBBBB-0000-0000-0000-000000000002}";
} // namespace

// The tests drive the one shared StateDB through Db() and check the outcome mostly through
// QueryFile, whose connection is separate, so a mistake in reading through StateDB cannot hide one
// in writing. Error texts are compared as well, which makes their wording part of what is tested.
class StateDBTest : public HistoryTest
{
protected:
    // A fresh file of the current version, available.
    void CreateDatabase()
    {
        // Open is expected to fail here because the file has no tables yet; Initialise then makes
        // them. A failed ASSERT in this helper leaves the helper but not the calling test, which
        // goes on with its next line.
        ASSERT_FALSE(Db().Open(DbPath(), true));
        ASSERT_TRUE(Db().Initialise(DbPath())) << Db().GetLastError();
        ASSERT_TRUE(Db().IsAvailable());
    }
};

TEST_F(StateDBTest, NewFileIsCreatedWithTheCurrentSchema)
{
    // The table check fails on a file that did not exist, yet the call leaves a file behind, as
    // the check for its existence below shows. IsNew is what tells this case from a file with
    // wrong tables, since the error text is the same for both.
    EXPECT_FALSE(Db().Open(DbPath(), true));
    EXPECT_EQ("State database is incomplete or contains invalid tables.", Db().GetLastError());
    EXPECT_TRUE(Db().IsNew()) << "a history yet to be made, not a damaged one";
    EXPECT_FALSE(Db().IsAvailable());
    ASSERT_TRUE(wxFileExists(DbPath()));

    ASSERT_TRUE(Db().Initialise(DbPath())) << Db().GetLastError();
    EXPECT_TRUE(Db().IsAvailable());
    EXPECT_EQ(4, Db().GetVersion());
    EXPECT_EQ(std::vector<std::string>{"4"}, QueryFile(DbPath(), "select version from zvn_version"));

    // Other programs read this file: the tables are exactly those of version 4.
    const std::vector<std::string> expected = {
        "table|zvn_items|CREATE TABLE zvn_items   (guid TEXT PRIMARY KEY, address TEXT, description TEXT)",
        "table|zvn_ping|CREATE TABLE zvn_ping    (guid TEXT, timestamp TEXT, ping_result INTEGER, ping_resp "
        "INTEGER, "
        "ping_ip TEXT)",
        "table|zvn_stats|CREATE TABLE zvn_stats   (guid TEXT, timestamp TEXT, result INTEGER, checksum "
        "INTEGER, size "
        "INTEGER, content TEXT)",
        "table|zvn_version|CREATE TABLE zvn_version (version  INTEGER)",
        "trigger|delete_related|CREATE TRIGGER delete_related after delete on zvn_items\nbegin\n  delete "
        "from "
        "zvn_stats where guid = old.guid;\n  delete from zvn_ping  where guid = old.guid;\nend",
    };
    // SQLite keeps the text of a CREATE statement, so spacing counts too: changing a blank in
    // StateDB's statements fails here even if the columns stay the same. Ordering by type and name
    // puts the four tables before the trigger.
    EXPECT_EQ(expected,
              QueryFile(DbPath(), "select type,name,sql from sqlite_master where type in ('table','trigger') "
                                  "order by type,name"));
    // Reading an item's history uses an index; a crash cannot corrupt the file.
    EXPECT_EQ(
        (std::vector<std::string>{"zvn_ping_guid_timestamp", "zvn_stats_guid_timestamp"}),
        QueryFile(DbPath(),
                  "select name from sqlite_master where type='index' and name like 'zvn%' order by name"));
    // Write-ahead logging is recorded in the file itself, which is why this separate connection
    // sees the mode that StateDB set.
    EXPECT_EQ("wal", QueryFileValue(DbPath(), "pragma journal_mode"));

    // The next start finds a valid file at once.
    ASSERT_TRUE(Db().Close());
    EXPECT_TRUE(Db().Open(DbPath(), true));
    EXPECT_TRUE(Db().IsAvailable());
    EXPECT_FALSE(Db().IsNew());
    // Close leaves a text although it succeeds, and the successful Open after it does not clear
    // it. GetLastError therefore says nothing about whether the last call worked; look at the
    // return value first.
    EXPECT_EQ("State database is closed.", Db().GetLastError());
}

// A home folder named in Latin-1 bytes (which are not UTF-8) holds the
// history as any other: the file lies in that very folder, with its journal
// beside it, and is found again. Marks and "%" in the name stay as they are.
TEST_F(StateDBTest, AFolderNamedInBytesThatAreNotUtf8HoldsTheFile)
{
    // The octal escapes are single Latin-1 bytes, invalid as UTF-8 in this place. They end after
    // three digits, so the "e" after \337 stays a letter, where a hex escape would have swallowed
    // it. In an SQLite URI, "%", "#" and "?" have meanings of their own, so a path passed on as a
    // URI without escaping would name another file.
    const std::string folder = FileNames::Native(Dir().Path()) + "/J\374rgen Gr\366\337e 100% #1?";
    // The folder is made from the raw bytes with the system call, so no text conversion has a part
    // in its name.
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    // FromNative gives the wxString that stands for these bytes; StateDB has to get the same bytes
    // back from it when it opens the file.
    const wxString path = FileNames::FromNative(folder + "/history.db");
    EXPECT_FALSE(Db().Open(path, true));
    ASSERT_TRUE(Db().Initialise(path)) << Db().GetLastError();
    StateEntry entry;
    entry.guid = kGuidA;
    entry.timestamp = "2025-06-01 10:00:00";
    ASSERT_TRUE(Db().AddContentEntry(entry)) << Db().GetLastError();
    ASSERT_TRUE(Db().Close());

    struct stat st;
    // Looking with the raw bytes again catches a file that was created under a converted name.
    // Reopening through StateDB alone would not notice, as it would convert the name the same way
    // twice.
    EXPECT_EQ(0, stat((folder + "/history.db").c_str(), &st)) << "in the folder itself";
    EXPECT_TRUE(Db().Open(path, true)) << Db().GetLastError();
    StateEntryList entries;
    ASSERT_TRUE(Db().GetContentEntries(kGuidA, entries));
    EXPECT_EQ(1u, entries.size());
}

TEST_F(StateDBTest, FilesThatCannotBeMadeCurrentStayUnavailable)
{
    // One file that Initialise must refuse, and the state expected afterwards. A null sql means
    // that the file is built by StateDB itself through CreateDatabase.
    struct Case
    {
        const char* name;
        const char* sql; // builds the file
        // Compared as a prefix, because the rest of the message depends on what went wrong.
        const char* lastError;
        // What GetVersion reports after the refusal: the number found in the file, or 0 if there
        // is no version row or no version table.
        int version;
        // The table names in alphabetical order, joined with commas; they show that the refused
        // call neither added nor dropped a table.
        const char* tablesAfter;
    };
    const Case cases[] = {
        // A newer program's file is left alone.
        {"version 5",
         "create table zvn_version (version INTEGER); insert into zvn_version values (5);"
         "create table zvn_items (guid TEXT PRIMARY KEY, address TEXT, description TEXT);"
         "create table zvn_stats (guid TEXT); create table zvn_ping (guid TEXT);",
         "Error initialising tables of the state database: 1: ", 5,
         "zvn_items,zvn_ping,zvn_stats,zvn_version"},
        // Without a version row every table check fails.
        {"empty version table",
         "create table zvn_version (version INTEGER);"
         "create table zvn_items (guid TEXT PRIMARY KEY, address TEXT, description TEXT);"
         "create table zvn_stats (guid TEXT); create table zvn_ping (guid TEXT);",
         "Error initialising tables of the state database: 1: ", 0,
         "zvn_items,zvn_ping,zvn_stats,zvn_version"},
        // The tables are created all at once or not at all: a foreign table of
        // the same name stops the creation without leaving the others behind.
        {"foreign stats table", "create table zvn_stats (x INTEGER);",
         "Error initialising tables of the state database: 1: ", 0, "zvn_stats"},
        // A current file is only ever opened, never initialised again.
        {"version 4", nullptr, "Error initialising tables of the state database: 1: ", 4,
         "zvn_items,zvn_ping,zvn_stats,zvn_version"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the file of the case before has to go first, or its tables
        // would clash with the ones created next.
        if (wxFileExists(DbPath()))
            wxRemoveFile(DbPath());
        if (c.sql)
        {
            ASSERT_TRUE(ExecFile(DbPath(), c.sql));
            EXPECT_FALSE(Db().Open(DbPath(), true));
            EXPECT_EQ("State database is incomplete or contains invalid tables.", Db().GetLastError());
            EXPECT_FALSE(Db().IsNew()) << "it holds tables";
        }
        else
        {
            CreateDatabase();
        }
        // For the version 4 case the database was available just before, and the refused
        // Initialise takes that away: IsAvailable is false below even though the tables are in
        // order. GetVersion still reads 4, so the version can be asked for while the database is
        // unavailable.
        EXPECT_FALSE(Db().Initialise(DbPath()));
        EXPECT_TRUE(Db().GetLastError().StartsWith(c.lastError)) << Db().GetLastError();
        EXPECT_FALSE(Db().IsAvailable());
        EXPECT_EQ(c.version, Db().GetVersion());
        EXPECT_EQ(c.tablesAfter,
                  QueryFileValue(DbPath(), "select group_concat(name) from (select name from sqlite_master "
                                           "where type = 'table' order by name)"));
        // Closed before the next turn removes the file, so that it is not deleted under an open
        // connection.
        Db().Close();
    }
}

TEST_F(StateDBTest, StatusOperations)
{
    // Nothing open yet.
    EXPECT_EQ(0, Db().GetVersion());
    EXPECT_EQ("Error accessing version from version table: 232: WXSQLITE_ERROR[1000]: No Database opened",
              Db().GetLastError());
    wxString version = "unchanged";
    // A failing call leaves its output argument as it was, so the caller's earlier value survives.
    EXPECT_FALSE(Db().GetSQLiteVersion(version));
    EXPECT_EQ("unchanged", version);
    EXPECT_EQ("State database is not available (error during initialisation).", Db().GetLastError());
    // Closing with nothing open counts as success and still sets the text.
    EXPECT_TRUE(Db().Close());
    EXPECT_EQ("State database is closed.", Db().GetLastError());

    EXPECT_FALSE(Db().Open("", true));
    EXPECT_EQ("Error opening the state database ''.", Db().GetLastError());
    EXPECT_FALSE(Db().Initialise(""));
    EXPECT_EQ("Error opening the state database '' for initialisation.", Db().GetLastError());

    // Opening without the table check keeps a foreign file open but unusable.
    ASSERT_TRUE(ExecFile(DbPath(), "create table other (x INTEGER);"));
    // Without the table check Open returns true for this file, so its result alone does not mean
    // that the history can be used; IsAvailable has to be asked as well.
    EXPECT_TRUE(Db().Open(DbPath(), false));
    EXPECT_FALSE(Db().IsAvailable());
    EXPECT_EQ("State database is not available (error during initialisation).", Db().GetLastError());

    // The foreign table has a name that StateDB does not use, so the tables can be created beside
    // it. In the "foreign stats table" case above, the clash of names makes the same call fail.
    ASSERT_TRUE(Db().Initialise(DbPath()));
    ASSERT_TRUE(Db().GetSQLiteVersion(version));
    EXPECT_TRUE(version.StartsWith("3.")) << version;
    EXPECT_TRUE(version.Contains("(wxSQLite3 ")) << version;
}

TEST_F(StateDBTest, EveryOperationFailsWhileNotAvailable)
{
    StateEntry entry = MakeContentEntry(kGuidA, "2024-01-01 00:00:00", "x");
    wxArrayString guids;
    wxString address = "a", description = "d", text = "t";
    StateEntryList list(1);
    // The operations capture the locals by reference and so share the outputs that are checked
    // after the loop. A new StateDB operation is covered by this test once it has a line here.
    const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
        {"AddOrUpdateItem", [&] { return Db().AddOrUpdateItem(entry); }},
        {"AddContentEntry", [&] { return Db().AddContentEntry(entry); }},
        {"AddPingEntry", [&] { return Db().AddPingEntry(entry); }},
        {"GetGuids", [&] { return Db().GetGuids(guids); }},
        {"GetItemInfo", [&] { return Db().GetItemInfo(kGuidA, address, description); }},
        {"GetContentEntries", [&] { return Db().GetContentEntries(kGuidA, list); }},
        {"GetPingEntries", [&] { return Db().GetPingEntries(kGuidA, list); }},
        {"GetStatistics", [&] { return Db().GetStatistics(text, true); }},
        {"DeleteEntriesUntil", [&] { return Db().DeleteEntriesUntil(wxDateTime::Now()); }},
        {"DeleteItem", [&] { return Db().DeleteItem(kGuidA); }},
        {"DeleteItems",
         [&] {
             return Db().DeleteItems({kGuidA, kGuidB});
         }},
    };
    ASSERT_TRUE(ExecFile(DbPath(), "create table other (x INTEGER);"));
    ASSERT_TRUE(Db().Open(DbPath(), false));
    for (const auto& [name, operation] : operations)
    {
        SCOPED_TRACE(name);
        // Close sets the text "State database is closed.", so the text expected below must come
        // from the operation of this turn and cannot be left over from the one before.
        Db().Close();
        EXPECT_FALSE(operation());
        EXPECT_EQ("State database is not available (error during initialisation).", Db().GetLastError());
    }
    // The values set before the loop are still there: a refused read neither clears nor fills its
    // outputs.
    EXPECT_EQ("a", address);
    EXPECT_EQ("t", text);
    EXPECT_EQ(1u, list.size());
}

TEST_F(StateDBTest, ContentEntriesRoundTrip)
{
    CreateDatabase();
    // The quotes and the SQL fragment would end the string and drop a table if the content were
    // pasted into a statement. It must come back unchanged, including the character outside
    // Latin-1.
    StateEntry first =
        MakeContentEntry(kGuidA, "2024-01-02 08:00:00", "it's \"quoted\" ☃ '); drop table zvn_items; --");
    first.description = "O'Brien's page";
    // The largest 32-bit unsigned value, 2^32 - 1. Stored through a signed 32-bit type it would
    // turn into -1; the query on the raw file below expects 4294967295. The size is one less, so
    // that swapped columns are noticed.
    first.checksum = 4294967295u;
    first.size = 4294967294u;
    first.result = 3;
    // Written second but dated a day earlier, which separates the order of writing from the order
    // of time. The item takes its description from the later write ("Renamed"), while the entries
    // are read back by time stamp, with "older" in front.
    StateEntry second = MakeContentEntry(kGuidA, "2024-01-01 08:00:00", "older");
    second.description = "Renamed";
    ASSERT_TRUE(Db().AddContentEntry(first)) << Db().GetLastError();
    ASSERT_TRUE(Db().AddContentEntry(second)) << Db().GetLastError();
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidB, "2024-01-01 09:00:00", "b")));

    // One item row with the latest description; the alternative address is never stored.
    EXPECT_EQ("2", QueryFileValue(DbPath(), "select count(*) from zvn_items"));
    wxString address, description;
    ASSERT_TRUE(Db().GetItemInfo(kGuidA, address, description));
    EXPECT_EQ("http://127.0.0.1/" + kGuidA, address);
    EXPECT_EQ("Renamed", description);

    // Oldest first, appended behind what the list held.
    StateEntryList entries(1);
    entries[0].content = "kept";
    // The list is extended, not replaced: 1 entry held before plus 2 read makes 3, with the oldest
    // record at index 1. A caller that reuses a list has to clear it first.
    ASSERT_TRUE(Db().GetContentEntries(kGuidA, entries));
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("kept", entries[0].content);
    EXPECT_EQ("2024-01-01 08:00:00", entries[1].timestamp);
    EXPECT_EQ("older", entries[1].content);
    const StateEntry& read = entries[2];
    EXPECT_EQ("2024-01-02 08:00:00", read.timestamp);
    EXPECT_EQ(first.content, read.content);
    EXPECT_EQ(3, read.result);
    EXPECT_EQ(4294967295u, read.checksum);
    EXPECT_EQ(4294967294u, read.size);
    EXPECT_EQ("4294967295", QueryFileValue(DbPath(), "select checksum from zvn_stats where result = 3"));
    // Only the read columns are filled.
    EXPECT_TRUE(read.guid.empty());
    EXPECT_TRUE(read.address.empty());
    EXPECT_EQ(-1, read.ping_result);

    // Nothing for an unknown item: true, the outputs as they were.
    StateEntryList none(2);
    // Finding nothing is a success, so the return value does not tell an unknown item from a known
    // one; unchanged outputs do.
    EXPECT_TRUE(Db().GetContentEntries("{unknown}", none));
    EXPECT_EQ(2u, none.size());
    address = "a";
    description = "d";
    EXPECT_TRUE(Db().GetItemInfo("{unknown}", address, description));
    EXPECT_EQ("a", address);
    EXPECT_EQ("d", description);

    wxArrayString guids;
    guids.Add("first");
    ASSERT_TRUE(Db().GetGuids(guids));
    EXPECT_EQ((std::vector<wxString>{"first", kGuidA, kGuidB}),
              std::vector<wxString>(guids.begin(), guids.end()));
}

TEST_F(StateDBTest, PingEntriesRoundTrip)
{
    CreateDatabase();
    // The ping result is left unset here and is stored as -1, the value that stands for no result,
    // not as NULL.
    StateEntry unknown;
    unknown.guid = kGuidA;
    unknown.timestamp = "2024-03-01 10:00:00";
    ASSERT_TRUE(Db().AddPingEntry(unknown)) << Db().GetLastError();
    ASSERT_TRUE(Db().AddPingEntry(MakePingEntry(kGuidA, "2024-03-01 11:00:00", 1, 4294967295u, "::1")));
    EXPECT_EQ("-1", QueryFileValue(DbPath(), "select ping_result from zvn_ping order by timestamp"));
    EXPECT_EQ("0", QueryFileValue(DbPath(), "select count(*) from zvn_stats"));

    StateEntryList entries;
    ASSERT_TRUE(Db().GetPingEntries(kGuidA, entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(-1, entries[0].ping_result);
    // The table zvn_ping has no result column, so this 14 does not come from the file.
    EXPECT_EQ(14, entries[0].result);
    EXPECT_TRUE(entries[0].guid.empty());
    EXPECT_EQ("2024-03-01 11:00:00", entries[1].timestamp);
    EXPECT_EQ(1, entries[1].ping_result);
    EXPECT_EQ(4294967295u, entries[1].ping_resp);
    EXPECT_EQ("::1", entries[1].ping_ip);
}

TEST_F(StateDBTest, Statistics)
{
    CreateDatabase();
    wxString text;
    ASSERT_TRUE(Db().GetStatistics(text, true));
    EXPECT_EQ("Total amount of items/checks/pings: 0/0/0.\n", text);
    // The flag chooses what ends each sentence, a line break or a blank, including the last one.
    // Unlike the entry lists, the text is replaced on each call, or the first result would still
    // stand in front.
    ASSERT_TRUE(Db().GetStatistics(text, false));
    EXPECT_EQ("Total amount of items/checks/pings: 0/0/0. ", text);

    // The younger record is written first, so taking the first and last rows for oldest and
    // youngest would give the wrong order.
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidA, "2024-01-05 00:00:00", "x")));
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidB, "2024-01-01 00:00:00", "x")));
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidB, "", "no time")));
    ASSERT_TRUE(Db().GetStatistics(text, true));
    // Two items and three checks give 2/3/0. The "no time" record is counted but does not become
    // the oldest, and with no pings stored their sentence is left out.
    EXPECT_EQ("Total amount of items/checks/pings: 2/3/0.\n"
              "Oldest/youngest time stamp checks: 2024-01-01 00:00:00/2024-01-05 00:00:00.\n",
              text);

    ASSERT_TRUE(Db().AddPingEntry(MakePingEntry(kGuidA, "2024-02-01 00:00:00", 1, 5, "127.0.0.1")));
    ASSERT_TRUE(Db().GetStatistics(text, false));
    EXPECT_EQ("Total amount of items/checks/pings: 2/3/1. "
              "Oldest/youngest time stamp checks: 2024-01-01 00:00:00/2024-01-05 00:00:00. "
              "Oldest/youngest time stamp pings: 2024-02-01 00:00:00/2024-02-01 00:00:00. ",
              text);
}

TEST_F(StateDBTest, DeleteEntriesUntilIncludesTheGivenSecond)
{
    CreateDatabase();
    // One second before the limit, the limit itself and one second after it. Checks go to one item
    // and pings to the other, so both tables must be trimmed by the same rule.
    for (const char* stamp : {"2024-01-31 11:59:59", "2024-01-31 12:00:00", "2024-01-31 12:00:01"})
    {
        ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidA, stamp, stamp)));
        ASSERT_TRUE(Db().AddPingEntry(MakePingEntry(kGuidB, stamp, 1, 1, "::1")));
    }
    // An invalid date is refused and deletes nothing, so a date that failed to parse cannot empty
    // the history.
    EXPECT_FALSE(Db().DeleteEntriesUntil(wxDateTime()));
    EXPECT_EQ("3", QueryFileValue(DbPath(), "select count(*) from zvn_stats"));

    // The limit is inclusive: 11:59:59 and 12:00:00 go, 12:00:01 stays in both tables.
    ASSERT_TRUE(Db().DeleteEntriesUntil(wxDateTime(31, wxDateTime::Jan, 2024, 12, 0, 0)))
        << Db().GetLastError();
    EXPECT_EQ(std::vector<std::string>{"2024-01-31 12:00:01"},
              QueryFile(DbPath(), "select timestamp from zvn_stats"));
    EXPECT_EQ(std::vector<std::string>{"2024-01-31 12:00:01"},
              QueryFile(DbPath(), "select timestamp from zvn_ping"));
    EXPECT_EQ("2", QueryFileValue(DbPath(), "select count(*) from zvn_items"));
    wxString text;
    EXPECT_TRUE(Db().GetStatistics(text, true));
}

TEST_F(StateDBTest, DeleteItemTakesItsHistoryWithIt)
{
    CreateDatabase();
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidA, "2024-01-01 00:00:00", "a")));
    ASSERT_TRUE(Db().AddPingEntry(MakePingEntry(kGuidA, "2024-01-01 00:00:00", 1, 1, "::1")));
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidB, "2024-01-01 00:00:00", "b")));
    ASSERT_TRUE(Db().DeleteItem(kGuidA));
    // Deleting an id that is not stored still succeeds; the return value does not say whether a
    // row was removed.
    EXPECT_TRUE(Db().DeleteItem("{no such item}"));
    EXPECT_EQ(std::vector<std::string>{std::string(kGuidB.utf8_str())},
              QueryFile(DbPath(), "select guid from zvn_items"));
    EXPECT_EQ(std::vector<std::string>{std::string(kGuidB.utf8_str())},
              QueryFile(DbPath(), "select guid from zvn_stats"));
    EXPECT_EQ("0", QueryFileValue(DbPath(), "select count(*) from zvn_ping"));
    wxString text;
    // The same outcome seen through StateDB's own connection: one item with one check and no ping.
    ASSERT_TRUE(Db().GetStatistics(text, false));
    EXPECT_TRUE(text.StartsWith("Total amount of items/checks/pings: 1/1/0.")) << text;
}

TEST_F(StateDBTest, DeleteItemsTakesTheirHistoryAndLeavesTheOthers)
{
    CreateDatabase();
    const wxString guidC = "{CCCCCCCC-0000-0000-0000-000000000003}";
    for (const wxString& guid : {kGuidA, kGuidB, guidC})
    {
        ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(guid, "2024-01-01 00:00:00", "x")));
        ASSERT_TRUE(Db().AddPingEntry(MakePingEntry(guid, "2024-01-01 00:00:00", 1, 1, "::1")));
    }
    // The unknown id stands between two stored ones, so a deletion that stopped there would leave
    // the third item behind.
    ASSERT_TRUE(Db().DeleteItems({kGuidA, "{no such item}", guidC})) << Db().GetLastError();
    for (const char* query :
         {"select guid from zvn_items", "select guid from zvn_stats", "select guid from zvn_ping"})
        EXPECT_EQ(std::vector<std::string>{std::string(kGuidB.utf8_str())}, QueryFile(DbPath(), query))
            << query;
    EXPECT_TRUE(Db().DeleteItems({}));
    // Nothing of the batch is left open: a batch of its own starts.
    StateDB::Batch after(Db());
    EXPECT_TRUE(after.IsActive());
}

TEST_F(StateDBTest, BatchWritesAllOrNothing)
{
    CreateDatabase();
    {
        StateDB::Batch batch(Db());
        ASSERT_TRUE(batch.IsActive());
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidA, "2024-01-01 00:00:00", "x")));
        // Inside a batch, success from AddContentEntry is not final; the 50 records are kept
        // because this Commit succeeds.
        EXPECT_TRUE(batch.Commit()) << Db().GetLastError();
    }
    {
        // Never committed: gone with the batch.
        StateDB::Batch batch(Db());
        // These adds succeed as well, but the batch ends without Commit and takes them back.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kGuidB, "2024-01-01 00:00:00", "x")));
    }
    EXPECT_EQ("50", QueryFileValue(DbPath(), "select count(*) from zvn_stats"));
    // One item, not two: the item row made for the second id is undone together with its records.
    EXPECT_EQ("1", QueryFileValue(DbPath(), "select count(*) from zvn_items"));

    Db().Close();
    // A batch on a closed database can be constructed but is not active, and its Commit reports
    // false. Callers have to check one of the two to learn that nothing is grouped.
    StateDB::Batch batch(Db());
    EXPECT_FALSE(batch.IsActive());
    EXPECT_FALSE(batch.Commit());
}

TEST_F(StateDBTest, TextThatCannotBeUtf8IsStoredEmpty)
{
    CreateDatabase();
    // 0xD800 is half of a surrogate pair and has no UTF-8 form on its own. The "x" behind it is
    // valid but is lost too, since the content is stored empty as a whole.
    StateEntry entry = MakeContentEntry(kGuidA, "2024-01-01 00:00:00", wxString(wchar_t(0xD800)) + "x");
    ASSERT_TRUE(Db().AddContentEntry(entry)) << Db().GetLastError();
    EXPECT_EQ("", QueryFileValue(DbPath(), "select content from zvn_stats"));
    // QueryFileValue also returns an empty string if there is no row, so the time stamp is what
    // proves that the record was stored.
    EXPECT_EQ("2024-01-01 00:00:00", QueryFileValue(DbPath(), "select timestamp from zvn_stats"));
}
