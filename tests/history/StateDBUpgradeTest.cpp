// Files of older schema versions are upgraded in place with their history
// intact; files that cannot be used (not a database, read-only, locked, disk
// full) fail with a reason and keep everything already stored.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/wxsqlite3.h>

#include "HistoryTestSupport.h"
#include "StateDB.h"
#include "StateDBTestPeer.h"

namespace
{
const wxString kOldGuidA = "{11111111-1111-1111-1111-111111111111}";
const wxString kOldGuidB = "{22222222-2222-2222-2222-222222222222}";

// What the fixtures of every older version hold, as read back through StateDB.
void ExpectFixtureHistory(StateDB& db, int fixtureVersion)
{
    wxString address, description;
    ASSERT_TRUE(db.GetItemInfo(kOldGuidA, address, description)) << db.GetLastError();
    EXPECT_EQ("http://127.0.0.1/a", address);
    EXPECT_EQ("Item 'A'", description);
    ASSERT_TRUE(db.GetItemInfo(kOldGuidB, address, description));
    EXPECT_EQ(wxString::FromUTF8("Änderung ☃"), description);

    StateEntryList checks;
    ASSERT_TRUE(db.GetContentEntries(kOldGuidA, checks));
    ASSERT_EQ(2u, checks.size());
    EXPECT_EQ("2019-05-01 10:00:00", checks[0].timestamp);
    EXPECT_EQ(0, checks[0].result);
    EXPECT_EQ(4294967295u, checks[0].checksum);
    EXPECT_EQ(1024u, checks[0].size);
    EXPECT_TRUE(checks[0].content.empty()); // the column came with the upgrade
    EXPECT_EQ("2019-05-02 10:00:00", checks[1].timestamp);
    EXPECT_EQ(305419896u, checks[1].checksum);

    StateEntryList pings;
    ASSERT_TRUE(db.GetPingEntries(kOldGuidA, pings));
    if (fixtureVersion == 1)
    {
        EXPECT_TRUE(pings.empty());
        return;
    }
    ASSERT_EQ(1u, pings.size());
    EXPECT_EQ("2019-05-01 10:00:05", pings[0].timestamp);
    EXPECT_EQ(1, pings[0].ping_result);
    EXPECT_EQ(23456u, pings[0].ping_resp);
    EXPECT_EQ(fixtureVersion == 3 ? "127.0.0.1" : "", pings[0].ping_ip);
}

std::string IntegrityOf(const wxString& path)
{
    return QueryFileValue(path, "pragma integrity_check");
}

// Another connection (as another program would have) holding a lock.
class ForeignConnection
{
public:
    ForeignConnection(const wxString& path, const char* sql)
    {
        try
        {
            m_db.Open(path);
            m_db.ExecuteUpdate(sql);
            m_ok = true;
        }
        catch (const wxSQLite3Exception&)
        {
        }
    }
    ~ForeignConnection()
    {
        try
        {
            if (!m_db.GetAutoCommit())
                m_db.Rollback();
            m_db.Close();
        }
        catch (const wxSQLite3Exception&)
        {
        }
    }
    bool Ok() const { return m_ok; }

private:
    wxSQLite3Database m_db;
    bool m_ok = false;
};

void ShortBusyTimeout(StateDB& db)
{
    StateDBTestPeer::SetAfterOpen(db, [](wxSQLite3Database& connection) { connection.SetBusyTimeout(20); });
}
} // namespace

class StateDBUpgradeTest : public HistoryTest
{
};

TEST_F(StateDBUpgradeTest, EveryOlderVersionReachesVersion4WithItsHistory)
{
    for (int version = 1; version <= 3; ++version)
    {
        SCOPED_TRACE(version);
        Db().Close();
        CopyFixture(wxString::Format("v%d.db", version));

        EXPECT_FALSE(Db().Open(DbPath(), true));
        EXPECT_EQ("State database is incomplete or contains invalid tables.", Db().GetLastError());
        EXPECT_EQ(version, Db().GetVersion());
        ASSERT_TRUE(Db().Initialise(DbPath())) << Db().GetLastError();
        EXPECT_TRUE(Db().IsAvailable());
        EXPECT_EQ(4, Db().GetVersion());
        EXPECT_EQ(std::vector<std::string>{"4"}, QueryFile(DbPath(), "select version from zvn_version"));
        ExpectFixtureHistory(Db(), version);

        // The new columns take values, and the trigger now covers pings too.
        StateEntry check = MakeContentEntry(kOldGuidA, "2024-01-01 00:00:00", "new content");
        ASSERT_TRUE(Db().AddContentEntry(check)) << Db().GetLastError();
        ASSERT_TRUE(Db().AddPingEntry(MakePingEntry(kOldGuidA, "2024-01-01 00:00:01", 1, 7, "::1")));
        StateEntryList pings;
        ASSERT_TRUE(Db().GetPingEntries(kOldGuidA, pings));
        EXPECT_EQ("::1", pings.back().ping_ip);
        ASSERT_TRUE(Db().DeleteItem(kOldGuidA));
        EXPECT_EQ("0", QueryFileValue(DbPath(), "select count(*) from zvn_ping where guid like '{1111%'"));
        EXPECT_EQ("0", QueryFileValue(DbPath(), "select count(*) from zvn_stats where guid like '{1111%'"));
        EXPECT_EQ("1", QueryFileValue(DbPath(), "select count(*) from zvn_stats"));

        // Next start: a current file.
        ASSERT_TRUE(Db().Open(DbPath(), true));
        EXPECT_EQ("ok", IntegrityOf(DbPath()));
    }
}

TEST_F(StateDBUpgradeTest, FailedUpgradeStepLeavesTheVersionBeforeIt)
{
    struct Case
    {
        const char* fixture;
        const char* damage; // what makes one step fail
        const char* message;
        int versionAfter;
    };
    const Case cases[] = {
        // The first step fails at its second statement (no trigger to drop):
        // the ping table it created first is gone again.
        {"v1.db", "drop trigger delete_related;",
         "Error updating tables of the state database from V1 to V2: 1: ", 1},
        // Steps 2 and 3 are done; step 4 finds its column already there.
        {"v1.db", "alter table zvn_stats add column content TEXT;",
         "Error updating tables of the state database from V3 to V4: 1: ", 3},
        {"v2.db", "alter table zvn_ping add column ping_ip TEXT;",
         "Error updating tables of the state database from V2 to V3: 1: ", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        Db().Close();
        CopyFixture(c.fixture);
        ASSERT_TRUE(ExecFile(DbPath(), c.damage));
        const std::vector<std::string> pingTables =
            QueryFile(DbPath(), "select name from sqlite_master where name = 'zvn_ping'");

        EXPECT_FALSE(Db().Initialise(DbPath()));
        const wxString first = Db().GetLastError();
        EXPECT_TRUE(first.StartsWith(c.message)) << first;
        EXPECT_FALSE(Db().IsAvailable());
        EXPECT_EQ(c.versionAfter, Db().GetVersion());
        EXPECT_EQ("ok", IntegrityOf(DbPath()));
        EXPECT_EQ("3", QueryFileValue(DbPath(), "select count(*) from zvn_stats"));
        if (c.versionAfter == 1)
        {
            EXPECT_EQ(pingTables,
                      QueryFile(DbPath(), "select name from sqlite_master where name = 'zvn_ping'"));
        }

        // Nothing half done: a second attempt fails the same way, not on a
        // statement the first attempt left behind.
        EXPECT_FALSE(Db().Initialise(DbPath()));
        EXPECT_EQ(first, Db().GetLastError());
    }
}

TEST_F(StateDBUpgradeTest, FileThatIsNoDatabaseIsLeftAlone)
{
    std::string bytes;
    while (bytes.size() < 4096)
        bytes += "This is a text file, not a history database.\n";
    ASSERT_TRUE(WriteFileBytes(DbPath(), bytes));

    EXPECT_FALSE(Db().Open(DbPath(), true));
    EXPECT_TRUE(Db().GetLastError().StartsWith("Error opening the state database '" + DbPath() + "': 26: "))
        << Db().GetLastError();
    EXPECT_TRUE(Db().GetLastError().Contains("file is not a database")) << Db().GetLastError();
    EXPECT_FALSE(Db().Open(DbPath(), false));
    EXPECT_FALSE(Db().Initialise(DbPath()));
    EXPECT_EQ("Error opening the state database '" + DbPath() + "' for initialisation.", Db().GetLastError());
    EXPECT_FALSE(Db().IsAvailable());
    EXPECT_FALSE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-01 00:00:00", "x")));
    EXPECT_EQ(bytes, ReadFileBytes(DbPath()));
}

TEST_F(StateDBUpgradeTest, ReadOnlyFileKeepsItsHistory)
{
    // A current file with history, and an older one.
    ASSERT_FALSE(Db().Open(DbPath(), true));
    ASSERT_TRUE(Db().Initialise(DbPath()));
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-01 00:00:00", "stored")));
    Db().Close();
    const wxString older = Dir().File("older.db");
    ASSERT_TRUE(wxCopyFile(TestDataPath("history/v3.db"), older));
    // The folder stays open to others, so that SQLite may keep its shared
    // memory file beside a read-only database.
    ASSERT_EQ(0, ::chmod(Dir().Path().utf8_str(), 0777));
    ASSERT_EQ(0, ::chmod(DbPath().utf8_str(), 0444));
    ASSERT_EQ(0, ::chmod(older.utf8_str(), 0444));
    const std::string currentBytes = ReadFileBytes(DbPath());
    const std::string olderBytes = ReadFileBytes(older);
    {
        ScopedUnprivilegedFiles unprivileged;
        // Reading works, writing fails with the reason.
        ASSERT_TRUE(Db().Open(DbPath(), true)) << Db().GetLastError();
        StateDB::Lock lock;
        EXPECT_FALSE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-02 00:00:00", "lost")));
        EXPECT_TRUE(Db().GetLastError().StartsWith("Error updating item in the item table: 8: "))
            << Db().GetLastError();
        EXPECT_TRUE(Db().GetLastError().Contains("readonly")) << Db().GetLastError();
        StateEntryList entries;
        ASSERT_TRUE(Db().GetContentEntries(kOldGuidA, entries));
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ("stored", entries[0].content);
        Db().Close();

        // An older file cannot be upgraded and stays as it is.
        EXPECT_FALSE(Db().Open(older, true));
        EXPECT_FALSE(Db().Initialise(older));
        EXPECT_TRUE(
            Db().GetLastError().StartsWith("Error updating tables of the state database from V3 to V4: 8: "))
            << Db().GetLastError();
        Db().Close();
    }
    EXPECT_EQ(currentBytes, ReadFileBytes(DbPath()));
    EXPECT_EQ(olderBytes, ReadFileBytes(older));
    EXPECT_EQ("3", QueryFileValue(older, "select version from zvn_version"));
}

TEST_F(StateDBUpgradeTest, LockedFileFailsWithoutWaitingLongAndLosesNothing)
{
    ShortBusyTimeout(Db());
    // Another program holds an exclusive lock on an older file: it cannot even
    // be read, so neither opening nor upgrading gets anywhere.
    CopyFixture("v2.db");
    {
        ForeignConnection other(DbPath(), "begin exclusive; insert into zvn_items values ('{x}', 'a', 'd');");
        ASSERT_TRUE(other.Ok());
        EXPECT_FALSE(Db().Open(DbPath(), true));
        EXPECT_TRUE(
            Db().GetLastError().StartsWith("Error opening the state database '" + DbPath() + "': 5: "))
            << Db().GetLastError();
        EXPECT_TRUE(Db().GetLastError().Contains("locked")) << Db().GetLastError();
        EXPECT_FALSE(Db().Initialise(DbPath()));
        EXPECT_FALSE(Db().IsAvailable());
    }
    ASSERT_FALSE(Db().Open(DbPath(), true));
    ASSERT_TRUE(Db().Initialise(DbPath())) << Db().GetLastError();
    ExpectFixtureHistory(Db(), 2);

    // Another writer holds the write lock of the current file: reads go on,
    // a record fails with the reason, and the history is complete afterwards.
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-01 00:00:00", "before")));
    {
        ForeignConnection other(DbPath(), "begin immediate; insert into zvn_items values ('{y}', 'a', 'd');");
        ASSERT_TRUE(other.Ok());
        StateDB::Lock lock;
        EXPECT_FALSE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-02 00:00:00", "during")));
        EXPECT_TRUE(Db().GetLastError().EndsWith("database is locked")) << Db().GetLastError();
        StateEntryList entries;
        EXPECT_TRUE(Db().GetContentEntries(kOldGuidA, entries)) << Db().GetLastError();
        EXPECT_EQ(3u, entries.size());
    }
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-03 00:00:00", "after")));
    StateEntryList entries;
    ASSERT_TRUE(Db().GetContentEntries(kOldGuidA, entries));
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("before", entries[2].content);
    EXPECT_EQ("after", entries[3].content);
    EXPECT_EQ("ok", IntegrityOf(DbPath()));
}

TEST_F(StateDBUpgradeTest, FullDiskFailsTheRecordAndKeepsTheHistory)
{
    ASSERT_FALSE(Db().Open(DbPath(), true));
    ASSERT_TRUE(Db().Initialise(DbPath()));
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-01 00:00:00", "first")));
    // The file may not grow beyond its present size.
    StateDBTestPeer::Run(Db(), [](wxSQLite3Database& c) { c.ExecuteUpdate("PRAGMA max_page_count = 1;"); });

    int stored = 1;
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i)
    {
        StateDB::Lock lock;
        if (Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-02 00:00:00", wxString('x', 3000))))
        {
            ++stored;
            continue;
        }
        failed = true;
        EXPECT_TRUE(Db().GetLastError().StartsWith("Error inserting state into the stats table: 13: "))
            << Db().GetLastError();
        EXPECT_TRUE(Db().GetLastError().Contains("full")) << Db().GetLastError();
    }
    ASSERT_TRUE(failed);
    // Still usable, with everything stored before.
    EXPECT_TRUE(Db().IsAvailable());
    StateEntryList entries;
    ASSERT_TRUE(Db().GetContentEntries(kOldGuidA, entries));
    EXPECT_EQ(static_cast<size_t>(stored), entries.size());
    EXPECT_EQ("first", entries[0].content);
    wxString text;
    EXPECT_TRUE(Db().GetStatistics(text, true));
    Db().Close();
    EXPECT_EQ("ok", IntegrityOf(DbPath()));
    EXPECT_EQ(std::to_string(stored), QueryFileValue(DbPath(), "select count(*) from zvn_stats"));
}

TEST_F(StateDBUpgradeTest, FullDiskDuringUpgradeLeavesTheOldVersion)
{
    CopyFixture("v1.db");
    StateDBTestPeer::SetAfterOpen(Db(), [](wxSQLite3Database& c)
                                  { c.ExecuteUpdate("PRAGMA max_page_count = 1;"); });
    EXPECT_FALSE(Db().Initialise(DbPath()));
    EXPECT_TRUE(
        Db().GetLastError().StartsWith("Error updating tables of the state database from V1 to V2: 13: "))
        << Db().GetLastError();
    Db().Close();
    EXPECT_EQ("1", QueryFileValue(DbPath(), "select version from zvn_version"));
    EXPECT_EQ("ok", IntegrityOf(DbPath()));

    // With room again the same file upgrades.
    StateDBTestPeer::SetAfterOpen(Db(), nullptr);
    ASSERT_TRUE(Db().Initialise(DbPath())) << Db().GetLastError();
    ExpectFixtureHistory(Db(), 1);
}

TEST_F(StateDBUpgradeTest, DamagedPageTurnsTheHistoryOffAndKeepsTheFile)
{
    ASSERT_FALSE(Db().Open(DbPath(), true));
    ASSERT_TRUE(Db().Initialise(DbPath()));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(
            Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-01 00:00:00", wxString('x', 1000))));
    Db().Close(); // the log is folded into the file
    std::string bytes = ReadFileBytes(DbPath());
    const size_t pageSize = 4096;
    ASSERT_GE(bytes.size(), 6 * pageSize);
    // The last page (a page of history rows) overwritten, as by a bad sector.
    bytes.replace(bytes.size() - pageSize, pageSize, std::string(pageSize, '\x5A'));
    ASSERT_TRUE(WriteFileBytes(DbPath(), bytes));

    EXPECT_FALSE(Db().Open(DbPath(), true));
    EXPECT_TRUE(Db().GetLastError().Contains("is damaged")) << Db().GetLastError();
    EXPECT_TRUE(Db().GetLastError().Contains(DbPath())) << Db().GetLastError();
    EXPECT_FALSE(Db().Initialise(DbPath()));
    EXPECT_FALSE(Db().IsAvailable());
    EXPECT_FALSE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-02 00:00:00", "y")));
    Db().Close();
    EXPECT_EQ(bytes, ReadFileBytes(DbPath()));
}

TEST_F(StateDBUpgradeTest, ForeignDatabaseIsNotSwitchedToTheLog)
{
    // A database of some other program: its header (journal mode) stays as it is.
    ASSERT_TRUE(ExecFile(DbPath(), "create table notes (text TEXT); insert into notes values ('mine');"));
    const std::string before = ReadFileBytes(DbPath());
    EXPECT_FALSE(Db().Open(DbPath(), true));
    Db().Close();
    EXPECT_EQ(before, ReadFileBytes(DbPath()));
    EXPECT_EQ("delete", QueryFileValue(DbPath(), "PRAGMA journal_mode"));
}

TEST_F(StateDBUpgradeTest, AnItemRowIsNeverStoredWithoutItsHistoryRow)
{
    ASSERT_FALSE(Db().Open(DbPath(), true));
    ASSERT_TRUE(Db().Initialise(DbPath()));
    // The history row fails after the item row went in.
    StateDBTestPeer::Run(Db(),
                         [](wxSQLite3Database& c)
                         {
                             c.ExecuteUpdate("create temp trigger refuse before insert on zvn_stats "
                                             "begin select raise(abort, 'refused'); end;");
                             c.ExecuteUpdate("create temp trigger refuse_ping before insert on zvn_ping "
                                             "begin select raise(abort, 'refused'); end;");
                         });
    EXPECT_FALSE(Db().AddContentEntry(MakeContentEntry(kOldGuidA, "2024-01-01 00:00:00", "first")));
    EXPECT_TRUE(Db().GetLastError().StartsWith("Error inserting state into the stats table: "))
        << Db().GetLastError();
    EXPECT_FALSE(Db().AddPingEntry(MakePingEntry(kOldGuidB, "2024-01-01 00:00:00", 0, 5, "127.0.0.1")));
    EXPECT_TRUE(Db().IsAvailable());
    Db().Close();
    EXPECT_EQ("0", QueryFileValue(DbPath(), "select count(*) from zvn_items"));
}
