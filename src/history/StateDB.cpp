#include "StateDB.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/wxsqlite3.h>

#include "AsciiCase.h"
#include "FileNames.h"

namespace
{
// SQLite takes a file name as UTF-8 text, which cannot carry a name whose
// bytes are not UTF-8; a URI can, each byte but the plainest escaped.
wxString DatabaseUri(const wxString& path)
{
    const std::string bytes = FileNames::Native(path);
    std::string uri = !bytes.empty() && bytes[0] == '/' ? "file://" : "file:";
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            (byte != 0 && std::strchr("/-._~", byte) != nullptr))
        {
            uri += c;
            continue;
        }
        uri += '%';
        uri += kHex[byte >> 4];
        uri += kHex[byte & 0x0F];
    }
    return wxString::FromAscii(uri.c_str());
}

// Schema version 4, the only one the program writes.
const char* const kCreateTables =
    "create table zvn_version (version  INTEGER);\n"
    "insert into  zvn_version (version) values (4);\n"
    "create table zvn_items   (guid TEXT PRIMARY KEY, address TEXT, description TEXT);\n"
    "create table zvn_stats   (guid TEXT, timestamp TEXT, result INTEGER, checksum INTEGER, size INTEGER, "
    "content TEXT);\n"
    "create table zvn_ping    (guid TEXT, timestamp TEXT, ping_result INTEGER, ping_resp INTEGER, ping_ip "
    "TEXT);\n"
    "create trigger delete_related after delete on zvn_items\n"
    "begin\n"
    "  delete from zvn_stats where guid = old.guid;\n"
    "  delete from zvn_ping  where guid = old.guid;\n"
    "end;";

const char* const kUpgradeToVersion2 =
    "create table zvn_ping (guid TEXT, timestamp TEXT, ping_result INTEGER, ping_resp INTEGER);\n"
    "drop   trigger delete_related;\n"
    "create trigger delete_related after delete on zvn_items\n"
    "begin\n"
    "  delete from zvn_stats where guid = old.guid;\n"
    "  delete from zvn_ping  where guid = old.guid;\n"
    "end;"
    "update zvn_version set version = 2;";

const char* const kUpgradeToVersion3 = "alter table zvn_ping add column ping_ip TEXT;\n"
                                       "update zvn_version set version = 3;";

const char* const kUpgradeToVersion4 = "alter table zvn_stats add column content TEXT;\n"
                                       "update zvn_version set version = 4;";

// Reading one item's history and deleting an item's rows would otherwise scan
// the whole history table. Other programs reading the file do not rely on
// them, so they are added to files of any origin.
const char* const kCreateIndexes =
    "create index if not exists zvn_stats_guid_timestamp on zvn_stats (guid, timestamp);\n"
    "create index if not exists zvn_ping_guid_timestamp on zvn_ping (guid, timestamp);";

const int kBusyTimeoutMs = 60000;

// StateDB objects alive; the library is shut down only with the last one, as
// shutting it down under an open connection is not allowed. Guarded by the
// lock.
int g_liveObjects = 0;

// The UTF-8 form of a text for SQLite's formatted print; a text that cannot be
// converted is written as an empty text.
wxCharBuffer Utf8(const wxString& text)
{
    // The toolkit writes a lone surrogate as bytes that are not UTF-8 at all;
    // such a text has no UTF-8 form.
    const wchar_t* wide = text.wc_str();
    const size_t length = text.length();
    bool ascii = true;
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = static_cast<std::uint32_t>(wide[i]);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return wxCharBuffer("");
        ascii = ascii && c < 0x80;
    }
    if (ascii)
    {
        // Plain ASCII is its own UTF-8 form.
        wxCharBuffer buffer(length);
        std::copy(wide, wide + length, buffer.data());
        return buffer;
    }
    wxCharBuffer buffer = text.utf8_str();
    if (buffer.data() == nullptr)
        return wxCharBuffer("");
    return buffer;
}

// Reads text columns into fields. History texts are mostly plain ASCII,
// which widens without the cost of decoding UTF-8; the widening goes through
// one buffer kept for all rows, and the value is swapped in, as the toolkit's
// strings have no move assignment.
class TextReader
{
public:
    // The column's text (NULL as empty) into the field.
    void Take(wxSQLite3ResultSet& rows, int column, wxString& field)
    {
        int length = 0;
        const unsigned char* bytes = rows.GetBlob(column, length);
        wxString value;
        if (bytes != nullptr && length > 0)
        {
            const size_t size = static_cast<size_t>(length);
            m_wide.resize(size);
            unsigned char high = 0;
            for (size_t i = 0; i < size; ++i)
            {
                high |= bytes[i];
                m_wide[i] = bytes[i];
            }
            if ((high & 0x80) == 0)
                value = wxString(m_wide.data(), size);
            else
                value = wxString::FromUTF8(reinterpret_cast<const char*>(bytes), size);
        }
        field.swap(value);
    }

private:
    std::vector<wchar_t> m_wide;
};

// Leaves a kept statement reset when the scope ends however it ends, so that
// it holds no read of the file between checks (which would stop checkpoints).
class ResetOnExit
{
public:
    explicit ResetOnExit(wxSQLite3Statement& statement) : m_statement(statement) {}
    ~ResetOnExit()
    {
        try
        {
            if (m_statement.IsOk())
                m_statement.Reset();
        }
        catch (const wxSQLite3Exception&)
        {
            // The failure of its last run; the caller has reported it.
        }
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    wxSQLite3Statement& m_statement;
};

// The tables of the table check's versions.
bool TablesOfVersionExist(wxSQLite3Database& db, int version)
{
    if (version < 1 || version > 4)
        return false;
    if (!db.TableExists("zvn_version") || !db.TableExists("zvn_items") || !db.TableExists("zvn_stats"))
        return false;
    return version == 1 || db.TableExists("zvn_ping");
}
} // namespace

// The statements each recorded check runs, prepared on first use and kept
// until the connection closes: preparing them costs more than running them.
struct StateDB::Statements
{
    wxSQLite3Statement selectItem;
    wxSQLite3Statement insertItem;
    wxSQLite3Statement updateItem;
    wxSQLite3Statement insertCheck;
    wxSQLite3Statement insertPing;
};

wxSQLite3Statement& StateDB::Kept(wxSQLite3Statement Statements::*slot, const char* sql)
{
    if (!m_statements)
        m_statements.reset(new Statements);
    wxSQLite3Statement& statement = (*m_statements).*slot;
    if (!statement.IsOk())
        statement = m_db->PrepareStatement(sql);
    return statement;
}

std::recursive_mutex& StateDB::Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

StateDB* StateDB::Instance()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    return CSingleton<StateDB>::Instance();
}

StateDB::Lock::Lock() : m_lock(Mutex()) {}

StateDB::Lock::~Lock() = default;

StateDB::StateDB()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    ++g_liveObjects;
    try
    {
        wxSQLite3Database::InitializeSQLite();
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error initialising state database: %d: %s"), e);
    }
    try
    {
        m_db = new wxSQLite3Database;
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error creating handle for state database: %d: %s"), e);
        m_db = nullptr;
    }
}

StateDB::~StateDB()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    // From here on no Lock hands out this object; a thread that waited for the
    // lock finds no object rather than a dying one.
    if (m_SingletonInstance == this)
        m_SingletonInstance = nullptr;
    Close();
    delete m_db;
    m_db = nullptr;
    if (--g_liveObjects == 0)
    {
        try
        {
            wxSQLite3Database::ShutdownSQLite();
        }
        catch (const wxSQLite3Exception& e)
        {
            SetError(_("Error shutting down state database: %d: %s"), e);
            m_available = false;
        }
    }
}

void StateDB::SetError(const wxString& format, const wxSQLite3Exception& e)
{
    m_lastError = wxString::Format(format, e.GetErrorCode(), e.GetMessage());
}

void StateDB::RollbackQuietly()
{
    if (m_db == nullptr || !m_db->IsOpen())
        return;
    try
    {
        if (!m_db->GetAutoCommit())
            m_db->Rollback();
    }
    catch (const wxSQLite3Exception&)
    {
        // Closing the connection ends the transaction anyway.
    }
}

bool StateDB::Close()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    // Kept statements belong to the connection and go before it.
    m_statements.reset();
    if (m_db != nullptr && m_db->IsOpen())
    {
        RollbackQuietly();
        try
        {
            m_db->Close();
        }
        catch (const wxSQLite3Exception&)
        {
            // The connection is gone either way; the text below says so.
        }
    }
    m_lastError = _("State database is closed.");
    m_available = false;
    return true;
}

bool StateDB::IsAvailable()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (m_db == nullptr)
        return false;
    if (m_available)
        return true;
    m_lastError = _("State database is not available (error during initialisation).");
    return false;
}

bool StateDB::WriteToDisk()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    try
    {
        // Passive: a reader of the HTML logs is not waited for, and what it
        // still reads stays in the log, which is on the disk as well.
        wxSQLite3ResultSet result = m_db->ExecuteQuery("PRAGMA wal_checkpoint(PASSIVE);");
        result.Finalize();
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error writing the state database to the disk: %d: %s"), e);
        return false;
    }
    return true;
}

wxString StateDB::GetLastError() const
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    return m_lastError;
}

void StateDB::ConfigureConnection()
{
    m_db->SetBusyTimeout(kBusyTimeoutMs);
    if (m_afterOpen)
        m_afterOpen(*m_db);
}

void StateDB::PrepareFile()
{
    // With the write-ahead log a crash never corrupts the file, and every
    // committed check is in the log as soon as the commit returns, so a killed
    // program loses at most the check being written. The log reaches the disk
    // at each checkpoint and at most once a second (SyncingCommit) rather than
    // at every check, which only a power failure can tell apart. Without the
    // log each commit must reach the disk by itself.
    m_syncOnceASecond = false;
    try
    {
        // The wrapper's own call misreads the mode SQLite answers with.
        wxSQLite3ResultSet mode = m_db->ExecuteQuery("PRAGMA journal_mode = WAL;");
        const bool wal = mode.NextRow() && AsciiLower(mode.GetAsString(0)) == "wal";
        mode.Finalize();
        m_db->ExecuteUpdate(wal ? "PRAGMA synchronous = NORMAL;" : "PRAGMA synchronous = FULL;");
        m_syncOnceASecond = wal;
    }
    catch (const wxSQLite3Exception&)
    {
        // A read-only file keeps the mode it has.
    }
}

void StateDB::AddIndexes()
{
    try
    {
        m_db->ExecuteUpdate(kCreateIndexes);
    }
    catch (const wxSQLite3Exception&)
    {
        // Reads are slower without them, nothing else.
    }
}

bool StateDB::PagesAreSound()
{
    wxString problems;
    try
    {
        wxSQLite3ResultSet rows = m_db->ExecuteQuery("PRAGMA quick_check;");
        while (rows.NextRow())
        {
            const wxString row = rows.GetAsString(0);
            if (row == "ok")
                continue;
            if (!problems.empty())
                problems += "; ";
            problems += row;
        }
    }
    catch (const wxSQLite3Exception& e)
    {
        // A page too damaged for the check itself; anything else (a file
        // that is no database at all) reaches Open.
        if ((e.GetErrorCode() & 0xFF) != 11) // SQLITE_CORRUPT
            throw;
        problems = e.GetMessage();
    }
    if (problems.empty())
        return true;
    m_lastError =
        wxString::Format(_("The state database '%s' is damaged (%s); the history is off and the file is kept "
                           "as it is."),
                         m_path, problems.Left(500));
    return false;
}

bool StateDB::WriteTogether(const std::function<bool()>& write)
{
    if (!m_db->GetAutoCommit())
        return write();
    SyncingCommit sync(*this);
    try
    {
        // Deferred: the statements themselves meet a lock or a read-only
        // file and report it as they would alone.
        m_db->Begin(WXSQLITE_TRANSACTION_DEFERRED);
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error starting a batch of the state database: %d: %s"), e);
        return false;
    }
    if (!write())
    {
        RollbackQuietly();
        return false;
    }
    try
    {
        m_db->Commit();
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error committing a batch of the state database: %d: %s"), e);
        RollbackQuietly();
        return false;
    }
    sync.Committed();
    return true;
}

// A commit that comes a second or more after the last one that reached the
// disk goes there too, and takes every commit before it along: a power failure
// then loses the checks of at most about one second.
StateDB::SyncingCommit::SyncingCommit(StateDB& db) : m_db(db), m_now(std::chrono::steady_clock::now())
{
    if (!m_db.m_syncOnceASecond || m_now - m_db.m_lastSync < std::chrono::seconds(1))
        return;
    try
    {
        m_db.m_db->ExecuteUpdate("PRAGMA synchronous = FULL;");
        m_full = true;
    }
    catch (const wxSQLite3Exception&)
    {
        // The next commit tries again.
    }
}

StateDB::SyncingCommit::~SyncingCommit()
{
    if (!m_full)
        return;
    try
    {
        m_db.m_db->ExecuteUpdate("PRAGMA synchronous = NORMAL;");
    }
    catch (const wxSQLite3Exception&)
    {
        // Every commit is synchronised then, which is only slower.
    }
}

void StateDB::SyncingCommit::Committed()
{
    if (m_full)
        m_db.m_lastSync = m_now;
}

bool StateDB::Open(const wxString& path, bool checkTables)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (m_db == nullptr)
        return false;
    Close();
    m_new = false;
    if (path.empty())
    {
        m_lastError = wxString::Format(_("Error opening the state database '%s'."), path);
        return false;
    }
    wxFileName name(path);
    m_path = name.GetFullPath();
    try
    {
        m_db->Open(DatabaseUri(m_path), wxEmptyString,
                   WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE | WXSQLITE_OPEN_URI);
        ConfigureConnection();
        // A damaged page would only show at the first query that reads it;
        // such a file is not touched at all.
        if (!PagesAreSound())
        {
            m_available = false;
            m_db->Close();
            return false;
        }
        m_new = m_db->ExecuteScalar("select count(*) from sqlite_master;") == 0;
        const bool valid = CheckTables(4);
        if (valid)
        {
            // Only a file that proved to be a history database is switched
            // to the log (which changes its header).
            PrepareFile();
            AddIndexes();
            m_available = true;
            return true;
        }
        m_available = false;
        return !checkTables;
    }
    catch (const wxSQLite3Exception& e)
    {
        m_lastError = wxString::Format(_("Error opening the state database '%s': %d: %s"), m_path,
                                       e.GetErrorCode(), e.GetMessage());
        m_available = false;
        // Release the file (and any lock on it); nothing was written to it.
        try
        {
            if (m_db->IsOpen())
                m_db->Close();
        }
        catch (const wxSQLite3Exception&)
        {
        }
        return false;
    }
}

bool StateDB::CheckTables(int version)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (m_db == nullptr)
        return false;
    // An error of the wrapper reaches the caller, which reports it as its own.
    if (TablesOfVersionExist(*m_db, version) && GetVersion() == version)
        return true;
    m_lastError = _("State database is incomplete or contains invalid tables.");
    return false;
}

int StateDB::GetVersion()
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (m_db == nullptr)
        return -1;
    try
    {
        // A result set rather than a whole table: the wrapper's table query
        // leaks SQLite's error text when the table is missing.
        wxSQLite3ResultSet rows = m_db->ExecuteQuery("select version from zvn_version;");
        return rows.NextRow() ? rows.GetInt(0, 0) : 0;
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error accessing version from version table: %d: %s"), e);
        return 0;
    }
}

bool StateDB::RunScript(const char* script, const wxString& failureFormat)
{
    m_available = false;
    try
    {
        // One transaction: a failure leaves the file exactly as it was.
        m_db->Begin(WXSQLITE_TRANSACTION_IMMEDIATE);
        if (m_db->ExecuteUpdate(script) < 1)
        {
            RollbackQuietly();
            return false;
        }
        m_db->Commit();
        m_available = true;
    }
    catch (const wxSQLite3Exception& e)
    {
        RollbackQuietly();
        SetError(failureFormat, e);
        m_available = false;
    }
    return m_available;
}

bool StateDB::RunUpgrade(int fromVersion, const char* script, const wxString& failureFormat)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (m_db == nullptr)
        return false;
    try
    {
        if (!CheckTables(fromVersion))
            return false;
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(failureFormat, e);
        m_available = false;
        return false;
    }
    return RunScript(script, failureFormat);
}

bool StateDB::UpgradeToVersion2()
{
    return RunUpgrade(1, kUpgradeToVersion2,
                      _("Error updating tables of the state database from V1 to V2: %d: %s"));
}

bool StateDB::UpgradeToVersion3()
{
    return RunUpgrade(2, kUpgradeToVersion3,
                      _("Error updating tables of the state database from V2 to V3: %d: %s"));
}

bool StateDB::UpgradeToVersion4()
{
    return RunUpgrade(3, kUpgradeToVersion4,
                      _("Error updating tables of the state database from V3 to V4: %d: %s"));
}

bool StateDB::Initialise(const wxString& path)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (m_db == nullptr)
        return false;
    if (!Open(path, false))
    {
        m_lastError = wxString::Format(_("Error opening the state database '%s' for initialisation."), path);
        return false;
    }
    const wxString createFailure = _("Error initialising tables of the state database: %d: %s");
    try
    {
        for (int from = 1; from <= 3; ++from)
        {
            if (!CheckTables(from))
                continue;
            // A file of an older version goes up one version per step. When a
            // step fails, the file stays at the version before it and keeps
            // that step's reason: creating the tables cannot succeed on it.
            if (from <= 1 && !UpgradeToVersion2())
                return false;
            if (from <= 2 && !UpgradeToVersion3())
                return false;
            if (!UpgradeToVersion4())
                return false;
            PrepareFile();
            AddIndexes();
            return true;
        }
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(createFailure, e);
        m_available = false;
        return false;
    }
    if (RunScript(kCreateTables, createFailure))
    {
        PrepareFile();
        AddIndexes();
    }
    return m_available;
}

bool StateDB::GetSQLiteVersion(wxString& version)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    version =
        wxString::Format("%s (%s)", wxSQLite3Database::GetVersion(), wxSQLite3Database::GetWrapperVersion());
    return true;
}

bool StateDB::AddOrUpdateItem(StateEntry entry)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    const wxCharBuffer guid = Utf8(entry.guid);
    const wxCharBuffer address = Utf8(entry.address);
    const wxCharBuffer description = Utf8(entry.description);
    bool exists = false;
    try
    {
        wxSQLite3Statement& select =
            Kept(&Statements::selectItem, "select guid,address,description from zvn_items where guid = ?;");
        ResetOnExit reset(select);
        select.Bind(1, guid.data());
        wxSQLite3ResultSet rows = select.ExecuteQuery();
        exists = rows.NextRow();
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error accessing GUIDs in the item table: %d: %s"), e);
        return false;
    }
    if (!exists)
    {
        try
        {
            wxSQLite3Statement& insert = Kept(
                &Statements::insertItem, "insert into zvn_items (guid,address,description) values (?,?,?);");
            ResetOnExit reset(insert);
            insert.Bind(1, guid.data());
            insert.Bind(2, address.data());
            insert.Bind(3, description.data());
            insert.ExecuteUpdate();
        }
        catch (const wxSQLite3Exception& e)
        {
            SetError(_("Error inserting item into the item table: %d: %s"), e);
            return false;
        }
        return true;
    }
    try
    {
        wxSQLite3Statement& update = Kept(
            &Statements::updateItem, "update zvn_items set address = ?, description = ? where guid = ?;");
        ResetOnExit reset(update);
        update.Bind(1, address.data());
        update.Bind(2, description.data());
        update.Bind(3, guid.data());
        update.ExecuteUpdate();
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error updating item in the item table: %d: %s"), e);
        return false;
    }
    return true;
}

bool StateDB::AddContentEntry(const StateEntry& entry)
{
    const wxCharBuffer content = Utf8(entry.content);
    return AddEntryWithItem(entry, &Statements::insertCheck,
                            "insert into zvn_stats (guid,timestamp,result,checksum,size,content) "
                            "values (?,?,?,?,?,?);",
                            _("Error inserting state into the stats table: %d: %s"),
                            [&](wxSQLite3Statement& insert)
                            {
                                insert.Bind(3, entry.result);
                                insert.Bind(4, wxLongLong(static_cast<wxInt64>(entry.checksum)));
                                insert.Bind(5, wxLongLong(static_cast<wxInt64>(entry.size)));
                                insert.Bind(6, content.data());
                            });
}

bool StateDB::AddPingEntry(const StateEntry& entry)
{
    const wxCharBuffer address = Utf8(entry.ping_ip);
    return AddEntryWithItem(entry, &Statements::insertPing,
                            "insert into zvn_ping (guid,timestamp,ping_result,ping_resp,ping_ip) "
                            "values (?,?,?,?,?);",
                            _("Error inserting state into the ping table: %d: %s"),
                            [&](wxSQLite3Statement& insert)
                            {
                                insert.Bind(3, entry.ping_result);
                                insert.Bind(4, wxLongLong(static_cast<wxInt64>(entry.ping_resp)));
                                insert.Bind(5, address.data());
                            });
}

// The item's row and its history row go in together: a kill between them must
// not leave an item without the row that recorded it.
bool StateDB::AddEntryWithItem(const StateEntry& entry, wxSQLite3Statement Statements::*slot, const char* sql,
                               const wxString& failure,
                               const std::function<void(wxSQLite3Statement&)>& bindRest)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (m_db == nullptr || !IsAvailable())
        return false;
    return WriteTogether(
        [&]
        {
            if (!AddOrUpdateItem(entry))
                return false;
            try
            {
                wxSQLite3Statement& insert = Kept(slot, sql);
                ResetOnExit reset(insert);
                const wxCharBuffer guid = Utf8(entry.guid);
                const wxCharBuffer timestamp = Utf8(entry.timestamp);
                insert.Bind(1, guid.data());
                insert.Bind(2, timestamp.data());
                bindRest(insert);
                insert.ExecuteUpdate();
            }
            catch (const wxSQLite3Exception& e)
            {
                SetError(failure, e);
                return false;
            }
            return true;
        });
}

bool StateDB::GetGuids(wxArrayString& guids)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    try
    {
        wxSQLite3ResultSet rows = m_db->ExecuteQuery("select guid from zvn_items order by guid;");
        while (rows.NextRow())
            guids.Add(rows.GetString(0, wxEmptyString));
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error accessing GUIDs in the item table: %d: %s"), e);
        guids.Clear();
        return false;
    }
    return true;
}

bool StateDB::GetItemInfo(const wxString& guid, wxString& address, wxString& description)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    try
    {
        wxSQLite3StatementBuffer sql;
        sql.Format("select address,description from zvn_items where guid = %Q;", Utf8(guid).data());
        wxSQLite3ResultSet rows = m_db->ExecuteQuery(sql);
        if (rows.NextRow())
        {
            address = rows.GetString(0, wxEmptyString);
            description = rows.GetString(1, wxEmptyString);
        }
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error accessing address and description from items table: %d: %s"), e);
        address.clear();
        description.clear();
        return false;
    }
    return true;
}

// Reads the rows of one item from `table`, oldest first, appending one entry
// per row; `readRow` fills an entry from the selected `columns`.
template <typename RowReader>
bool StateDB::ReadEntries(const char* table, const char* columns, const wxString& guid,
                          const wxString& failureFormat, StateEntryList& entries, RowReader readRow)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    try
    {
        const wxCharBuffer key = Utf8(guid);
        wxSQLite3StatementBuffer sql;
        // The entries cannot be moved, only copied: room for all at once
        // saves copying them over and over while the list grows.
        sql.Format("select count(*) from %s where guid = %Q;", table, key.data());
        entries.reserve(entries.size() + static_cast<size_t>(m_db->ExecuteScalar(sql)));
        sql.Format("select %s from %s where guid = %Q order by timestamp;", columns, table, key.data());
        wxSQLite3ResultSet rows = m_db->ExecuteQuery(sql);
        TextReader text;
        while (rows.NextRow())
        {
            entries.emplace_back();
            readRow(rows, text, entries.back());
        }
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(failureFormat, e);
        entries.clear();
        return false;
    }
    return true;
}

bool StateDB::GetContentEntries(const wxString& guid, StateEntryList& entries)
{
    return ReadEntries("zvn_stats", "timestamp,result,checksum,size,content", guid,
                       _("Error accessing states from stats table: %d: %s"), entries,
                       [](wxSQLite3ResultSet& rows, TextReader& text, StateEntry& entry)
                       {
                           text.Take(rows, 0, entry.timestamp);
                           entry.result = rows.GetInt(1, 0);
                           // Stored below 2^32; the low 32 bits give the value back.
                           entry.checksum = static_cast<std::uint32_t>(rows.GetInt(2, 0));
                           entry.size = static_cast<std::uint32_t>(rows.GetInt(3, 0));
                           text.Take(rows, 4, entry.content);
                       });
}

bool StateDB::GetPingEntries(const wxString& guid, StateEntryList& entries)
{
    return ReadEntries("zvn_ping", "timestamp,ping_result,ping_resp,ping_ip", guid,
                       _("Error accessing states from ping table: %d: %s"), entries,
                       [](wxSQLite3ResultSet& rows, TextReader& text, StateEntry& entry)
                       {
                           text.Take(rows, 0, entry.timestamp);
                           entry.ping_result = rows.GetInt(1, 0);
                           entry.ping_resp = static_cast<std::uint32_t>(rows.GetInt(2, 0));
                           text.Take(rows, 3, entry.ping_ip);
                       });
}

namespace
{
int CountRows(wxSQLite3Database& db, const char* sql)
{
    wxSQLite3ResultSet rows = db.ExecuteQuery(sql);
    return rows.NextRow() ? rows.GetInt(0, 0) : 0;
}

// The first non-empty and the last time stamp of a query ordered by time.
void OldestAndYoungest(wxSQLite3Database& db, const char* sql, wxString& oldest, wxString& youngest)
{
    wxSQLite3ResultSet rows = db.ExecuteQuery(sql);
    while (rows.NextRow())
    {
        youngest = rows.GetString(0, wxEmptyString);
        if (oldest.empty())
            oldest = youngest;
    }
}
} // namespace

bool StateDB::GetStatistics(wxString& text, bool multiLine)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    int items = 0, checks = 0, pings = 0;
    wxString oldestCheck, youngestCheck, oldestPing, youngestPing;
    wxString failure;
    try
    {
        failure = _("Error counting items from items table: %d: %s");
        items = CountRows(*m_db, "select count(*) from zvn_items;");
        failure = _("Error counting items from stats table: %d: %s");
        checks = CountRows(*m_db, "select count(*) from zvn_stats;");
        failure = _("Error filtering items from stats table: %d: %s");
        OldestAndYoungest(*m_db, "select timestamp from zvn_stats order by timestamp;", oldestCheck,
                          youngestCheck);
        failure = _("Error counting items from ping table: %d: %s");
        pings = CountRows(*m_db, "select count(*) from zvn_ping;");
        failure = _("Error filtering items from ping table: %d: %s");
        OldestAndYoungest(*m_db, "select timestamp from zvn_ping order by timestamp;", oldestPing,
                          youngestPing);
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(failure, e);
        return false;
    }
    text = wxString::Format(_("Total amount of items/checks/pings: %d/%d/%d.\n"), items, checks, pings);
    oldestCheck.Trim(true);
    youngestCheck.Trim(true);
    if (!oldestCheck.empty() && !youngestCheck.empty())
        text +=
            wxString::Format(_("Oldest/youngest time stamp checks: %s/%s.\n"), oldestCheck, youngestCheck);
    oldestPing.Trim(true);
    youngestPing.Trim(true);
    if (!oldestPing.empty() && !youngestPing.empty())
        text += wxString::Format(_("Oldest/youngest time stamp pings: %s/%s.\n"), oldestPing, youngestPing);
    if (!multiLine)
        text.Replace("\n", " ");
    return true;
}

bool StateDB::DeleteEntriesUntil(const wxDateTime& until)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    if (!until.IsValid())
        return false;
    const wxCharBuffer limit = Utf8(until.Format("%Y-%m-%d %H:%M:%S"));
    wxSQLite3StatementBuffer sql;
    try
    {
        sql.Format("delete from zvn_stats where timestamp between '1900-01-01 00:00:00' and %Q",
                   limit.data());
        m_db->ExecuteUpdate(sql);
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error cleaning items from stats table: %d: %s"), e);
        return false;
    }
    try
    {
        sql.Format("delete from zvn_ping where timestamp between '1900-01-01 00:00:00' and %Q", limit.data());
        m_db->ExecuteUpdate(sql);
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error cleaning items from ping table: %d: %s"), e);
        return false;
    }
    return true;
}

bool StateDB::DeleteItem(const wxString& guid)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    try
    {
        wxSQLite3StatementBuffer sql;
        sql.Format("delete from zvn_items where guid = %Q;", Utf8(guid).data());
        m_db->ExecuteUpdate(sql);
    }
    catch (const wxSQLite3Exception& e)
    {
        SetError(_("Error deleting item from item table: %d: %s"), e);
        return false;
    }
    return true;
}

bool StateDB::DeleteItems(const std::vector<wxString>& guids)
{
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    if (!IsAvailable())
        return false;
    {
        Batch batch(*this);
        bool all = batch.IsActive();
        for (size_t i = 0; all && i < guids.size(); ++i)
            all = DeleteItem(guids[i]);
        if (all && batch.Commit())
            return true;
    }
    // A failed record rolls the batch back: the others go on their own.
    bool all = true;
    for (const wxString& guid : guids)
        all = DeleteItem(guid) && all;
    return all;
}

StateDB::Batch::Batch(StateDB& db) : m_lock(Mutex()), m_db(db)
{
    if (!m_db.IsAvailable())
        return;
    try
    {
        m_db.m_db->Begin(WXSQLITE_TRANSACTION_IMMEDIATE);
        m_active = true;
    }
    catch (const wxSQLite3Exception& e)
    {
        m_db.SetError(_("Error starting a batch of the state database: %d: %s"), e);
    }
}

StateDB::Batch::~Batch()
{
    if (m_active)
        m_db.RollbackQuietly();
}

bool StateDB::Batch::Commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (m_db.m_db == nullptr || !m_db.m_db->IsOpen() || m_db.m_db->GetAutoCommit())
    {
        // SQLite ended the transaction itself after a failed record.
        m_db.m_lastError = _("A batch of the state database was rolled back after an error.");
        return false;
    }
    try
    {
        m_db.m_db->Commit();
    }
    catch (const wxSQLite3Exception& e)
    {
        m_db.SetError(_("Error committing a batch of the state database: %d: %s"), e);
        m_db.RollbackQuietly();
        return false;
    }
    return true;
}
