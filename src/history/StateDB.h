// The history database: one SQLite file that records every finished content
// check and ping per item (schema version 4; files of versions 1 to 3 are
// upgraded in place). StateDB never logs: every operation returns whether it
// worked and leaves its reason in the last-error text for the caller to log.
//
// Two threads use it: the GUI thread (which creates, opens, writes and
// deletes it) and the state logger's writer thread (which reads history for
// the HTML logs). Every operation runs under one process-wide lock. A caller
// that reads the error text of a failed call holds a StateDB::Lock across the
// call and the read, so the text is its own; a thread other than the owner
// reaches the object only through a Lock, which also keeps the object from
// being deleted meanwhile:
//
//   StateDB::Lock db;
//   if (!db->GetGuids(guids))
//       LogManager::Instance()->AddLog(db->GetLastError(), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
//
// Deleting the object waits for the lock. A thread holding a Lock must never
// wait for the other thread, or both wait forever.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "StateEntry.h"
#include "singleton.h"

class wxDateTime;
class wxSQLite3Database;
class wxSQLite3Exception;
class wxSQLite3Statement;

class StateDB : public CSingleton<StateDB>
{
public:
    StateDB();
    virtual ~StateDB();

    // The process-wide object, created on first use; creation runs under the
    // lock, so it cannot race a deletion.
    static StateDB* Instance();

    // Holds the lock for its lifetime (recursive, so operations may be called
    // while holding it).
    class Lock
    {
    public:
        Lock();
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        // The object, created when there is none.
        StateDB* operator->() const { return StateDB::Instance(); }
        StateDB& operator*() const { return *StateDB::Instance(); }
        // The object, or null when there is none (a worker should not create
        // one after its owner deleted it).
        StateDB* Existing() const { return m_SingletonInstance; }

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    // Many records in one transaction, so that they cost one sync instead of
    // one each. Holds the lock for its lifetime; the records count only once
    // Commit() returned true (the destructor rolls back otherwise). A failed
    // record inside a batch may take the batch's earlier records with it.
    class Batch
    {
    public:
        explicit Batch(StateDB& db);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        bool IsActive() const { return m_active; }
        bool Commit();

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
        StateDB& m_db;
        bool m_active = false;
    };

    // Opening, creating and upgrading.
    bool Open(const wxString& path, bool checkTables);
    bool Initialise(const wxString& path);
    bool Close();
    bool IsAvailable();
    // Whether the file the last Open reached held nothing yet (it did not
    // exist, was empty, or held no table at all): a new history, not a
    // damaged one.
    bool IsNew() const { return m_new; }
    wxString GetLastError() const;
    int GetVersion();
    bool GetSQLiteVersion(wxString& version);

    // Writing history.
    bool AddOrUpdateItem(StateEntry entry);
    bool AddContentEntry(const StateEntry& entry);
    bool AddPingEntry(const StateEntry& entry);
    // Everything committed goes into the file and onto the disk now (a
    // checkpoint of the write-ahead log), as closing the database does: the
    // desktop's session is about to end.
    bool WriteToDisk();

    // Reading history; the lists are appended to.
    bool GetGuids(wxArrayString& guids);
    bool GetItemInfo(const wxString& guid, wxString& address, wxString& description);
    bool GetContentEntries(const wxString& guid, StateEntryList& entries);
    bool GetPingEntries(const wxString& guid, StateEntryList& entries);
    bool GetStatistics(wxString& text, bool multiLine);

    // Deleting history.
    bool DeleteEntriesUntil(const wxDateTime& until);
    bool DeleteItem(const wxString& guid);
    // The items' rows in one transaction (one sync instead of one per item);
    // should it fail, item by item. True when every item's rows went.
    bool DeleteItems(const std::vector<wxString>& guids);

private:
    friend class StateDBTestPeer;

    static std::recursive_mutex& Mutex();

    bool CheckTables(int version);
    bool UpgradeToVersion2();
    bool UpgradeToVersion3();
    bool UpgradeToVersion4();
    // Runs one script in one transaction; true when its last statement changed
    // a row. On failure the file is as before and the text holds the reason.
    bool RunScript(const char* script, const wxString& failureFormat);
    bool RunUpgrade(int fromVersion, const char* script, const wxString& failureFormat);
    // Settings of the connection that are not part of the file's content.
    void ConfigureConnection();
    // The write-ahead log and the indexes the history reads need. Neither is
    // essential, so a failure (a read-only file, say) leaves the file usable.
    void PrepareFile();
    void AddIndexes();
    // SQLite's quick check of every page; false (with the reason in the
    // error text) when the file is damaged.
    bool PagesAreSound();
    // Runs write in one transaction unless the caller's batch holds one, so
    // that an item's row never stands without the history row it came with.
    bool WriteTogether(const std::function<bool()>& write);
    class SyncingCommit
    {
    public:
        explicit SyncingCommit(StateDB& db);
        ~SyncingCommit();
        SyncingCommit(const SyncingCommit&) = delete;
        SyncingCommit& operator=(const SyncingCommit&) = delete;
        void Committed();

    private:
        StateDB& m_db;
        const std::chrono::steady_clock::time_point m_now;
        bool m_full = false;
    };
    struct Statements;
    wxSQLite3Statement& Kept(wxSQLite3Statement Statements::*slot, const char* sql);
    // Records the entry's item row and a history row with the kept statement
    // sql, whose first two values are the GUID and the time stamp; bindRest
    // binds the others.
    bool AddEntryWithItem(const StateEntry& entry, wxSQLite3Statement Statements::*slot, const char* sql,
                          const wxString& failure, const std::function<void(wxSQLite3Statement&)>& bindRest);
    void SetError(const wxString& format, const wxSQLite3Exception& e);
    void RollbackQuietly();
    template <typename RowReader>
    bool ReadEntries(const char* table, const char* columns, const wxString& guid,
                     const wxString& failureFormat, StateEntryList& entries, RowReader readRow);

    wxString m_path;
    wxSQLite3Database* m_db = nullptr;
    wxString m_lastError;
    bool m_available = false;
    bool m_new = false;
    // Applied after every open; tests use it to shorten waits or limit size.
    std::function<void(wxSQLite3Database&)> m_afterOpen;
    std::unique_ptr<Statements> m_statements;
    // Under the write-ahead log commits are synchronised at most once a
    // second; the last one that was.
    bool m_syncOnceASecond = false;
    std::chrono::steady_clock::time_point m_lastSync;
};
