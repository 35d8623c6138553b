// Shared pieces of the history tests: a fixture with a database path and a
// fresh StateDB, fixture copies, and a look at the file through SQLite alone
// (independent of StateDB) to see what really is stored.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "ScopedUnprivilegedFiles.h"
#include "StateDB.h"
#include "TestEnvironment.h"

class HistoryTest : public ZvnTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The database file of this test.
    wxString DbPath() const { return Dir().File("history.db"); }
    // Copies tests/data/history/<name> to the test's database path.
    void CopyFixture(const wxString& name) const;
    // Opens (with the table check) or else initialises the database.
    bool OpenOrInitialise(StateDB& db) const;

    StateDB& Db() { return *StateDB::Instance(); }
};

// A content entry with every stored field set.
StateEntry MakeContentEntry(const wxString& guid, const wxString& timestamp, const wxString& content);
StateEntry MakePingEntry(const wxString& guid, const wxString& timestamp, int result, unsigned resp,
                         const wxString& ip);

// Runs a query on the file with a connection of its own; each row's columns
// joined with "|" (NULL as "<null>"). An error becomes one row "error: ...".
std::vector<std::string> QueryFile(const wxString& path, const char* sql);
// One value of a query, or "" without a row.
std::string QueryFileValue(const wxString& path, const char* sql);
// Runs statements on the file with a connection of its own; false on error.
bool ExecFile(const wxString& path, const char* sql);
