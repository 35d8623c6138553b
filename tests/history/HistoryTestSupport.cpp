/*
 * Supports the history tests with a clean StateDB around each test, ready-made entries and direct
 * access to the database file. QueryFile, QueryFileValue and ExecFile open their own SQLite
 * connection for each call, so a test can check or change the file without going through StateDB.
 */
#include "HistoryTestSupport.h"

#include <wx/filefn.h>

#include "SqliteApi.h"

void HistoryTest::SetUp()
{
    ZvnTest::SetUp();
    // An object left by earlier code would carry its open database into this test.
    if (StateDB::Lock().Existing() != nullptr)
        delete StateDB::Instance();
}

void HistoryTest::TearDown()
{
    if (StateDB::Lock().Existing() != nullptr)
        delete StateDB::Instance();
    ZvnTest::TearDown();
}

void HistoryTest::CopyFixture(const wxString& name) const
{
    // A failed copy ends only this helper; the test itself continues.
    ASSERT_TRUE(wxCopyFile(TestDataPath("history/" + name), DbPath())) << name;
}

bool HistoryTest::OpenOrInitialise(StateDB& db) const
{
    // Initialise runs only if opening fails, so a database that can be opened is used as it is.
    return db.Open(DbPath(), true) || db.Initialise(DbPath());
}

StateEntry MakeContentEntry(const wxString& guid, const wxString& timestamp, const wxString& content)
{
    StateEntry entry;
    entry.guid = guid;
    entry.address = "http://127.0.0.1/" + guid;
    entry.alt_address = "http://[::1]/" + guid;
    entry.description = "Item " + guid;
    entry.timestamp = timestamp;
    entry.result = 0;
    // A fixed value, not computed from the content.
    entry.checksum = 0xCAFEBABE;
    // Counts the characters of the wxString, not the bytes of its UTF-8 form.
    entry.size = static_cast<std::uint32_t>(content.length());
    entry.content = content;
    return entry;
}

StateEntry MakePingEntry(const wxString& guid, const wxString& timestamp, int result, unsigned resp,
                         const wxString& ip)
{
    // Fields of a content check, such as alt_address and checksum, keep the defaults of
    // StateEntry.
    StateEntry entry;
    entry.guid = guid;
    entry.address = "http://127.0.0.1/" + guid;
    entry.description = "Item " + guid;
    entry.timestamp = timestamp;
    entry.ping_result = result;
    entry.ping_resp = resp;
    entry.ping_ip = ip;
    return entry;
}

std::vector<std::string> QueryFile(const wxString& path, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        // Errors are returned as a row, so a comparison in a test fails with SQLite's message in
        // its output. The handle has to be closed even after a failed open.
        rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
    {
        rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
        sqlite3_close(db);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        {
            // Columns are joined with a bar: the values a and 1 give "a|1".
            if (i > 0)
                row += "|";
            const unsigned char* text = sqlite3_column_text(stmt, i);
            // NULL gets its own mark, so it differs from an empty text.
            row += text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        rows.push_back(row);
    }
    // Rows read before the failure stay in the result, with the error as the last one.
    if (rc != SQLITE_DONE)
        rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

std::string QueryFileValue(const wxString& path, const char* sql)
{
    const std::vector<std::string> rows = QueryFile(path, sql);
    // No row and an empty first value both give an empty string.
    return rows.empty() ? std::string() : rows.front();
}

bool ExecFile(const wxString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.utf8_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    // Skipped if the open failed; the close below runs either way.
    ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
