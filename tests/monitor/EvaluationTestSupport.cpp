/*
 * Sets up and takes down the engine, settings, history database and fixed clock that an evaluation
 * test runs on, and builds inputs for it. SetUp installs process-wide state (settings, clock,
 * timings, singletons) before it creates the EvaluationPeer, and TearDown undoes it starting with
 * the engine. In between, a test lists items through ConfigManager, drives the engine directly or
 * through its timer handlers, and reads the outcome back from the list, the history rows, the
 * content files and the recorded events. WithZeroCrc and PatternBytes stand apart and only compute
 * byte buffers.
 */
#include "EvaluationTestSupport.h"

#include <utility>

#include <wx/confbase.h>
#include <wx/filefn.h>
#include <wx/timer.h>

#include "AppConfigManager.h"
#include "CRC.h"
#include "CheckScheduling.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "EventPump.h"
#include "StateDB.h"
#include "StateLogger.h"
#include "TempDir.h"
#include "ZVNEventBase.h"

// ---------------------------------------------------------------------------

EvaluationPeer::EvaluationPeer()
{
    m_SingletonInstance = this;
}

void EvaluationPeer::Hold(long index, int type, const ConfigItem& item)
{
    // The slot and the pair's job type are set before the job joins the active list, and the item
    // is flagged last. FinishJob later undoes this, so a test can end a job that no worker ran.
    const ThreadPair pair = PairAt(static_cast<size_t>(index));
    m_itemSlots[pair] = item;
    m_pairJobs[pair] = type;
    {
        wxMutexLocker lock(m_queueMutex);
        m_activeJobs.emplace_back(type, item);
    }
    ConfigManager::Instance()->SetState(item.guid, ITEM_STATE_CHECKING);
}

void EvaluationPeer::Pass()
{
    // The local timer is never started and only serves as the event's source. The handler is
    // called directly, so the pass has finished when this returns and needs no event loop.
    wxTimer timer;
    wxTimerEvent event(timer);
    OnJobTimer(event);
}

void EvaluationPeer::Tick()
{
    wxTimer timer;
    wxTimerEvent event(timer);
    OnDownloadTimer(event);
}

void EvaluationTest::SetUp()
{
    ZvnTest::SetUp();
    m_settings = std::make_unique<LoadedSettings>();
    m_log = std::make_unique<LogCapture>();
    // Drops the item list of an earlier user, so that the test does not begin with items it did
    // not add.
    delete ConfigManager::Instance();
    Config()->Write("/Log/StateDB", Dir().File("history.db"));
    Config()->Write("/Log/StateDBEnabled", true);
    ASSERT_TRUE(StateLogger::Instance()->EnableStateDB(true));
    SetSchedulingClock([] { return Now(); });
    // No scheduling pass runs within a test; only what the test starts.
    MonitoringTimings timings;
    // Ten minutes, far longer than a test takes. The timings are set before the engine is
    // constructed below.
    timings.first_pass_ms = 600000;
    MonitoringManager::SetTimings(timings);
    m_manager = std::make_unique<EvaluationPeer>();
    m_manager->SetParent(&m_parent);
}

void EvaluationTest::TearDown()
{
    // The engine goes first, while the parent, settings and singletons it works with still exist.
    // Events already posted to the parent are then delivered before the rest is taken apart.
    m_manager.reset();
    PumpPending();
    if (StateLogger::HasInstance())
        delete StateLogger::Instance();
    delete CurlManager::Instance();
    delete ConfigManager::Instance();
    MonitoringManager::SetTimings(MonitoringTimings());
    SetSchedulingClock(nullptr);
    m_log.reset();
    m_settings.reset();
    ZvnTest::TearDown();
}

wxConfigBase* EvaluationTest::Config() const
{
    return m_settings->Config();
}

wxDateTime EvaluationTest::Now()
{
    return wxDateTime(14, wxDateTime::Jun, 2024, 9, 30, 15);
}

wxString EvaluationTest::NowText()
{
    return "2024-06-14 09:30:15";
}

wxString EvaluationTest::Guid(int n)
{
    // Eight upper-case hex digits hold n, so 300 ends the GUID in 0000012C and different numbers
    // give different items.
    return wxString::Format("0000ABCD-00000000-00000000-%08X", static_cast<unsigned>(n));
}

ConfigItem EvaluationTest::MakeItem(int n, int updateCheck)
{
    ConfigItem item;
    item.guid = Guid(n);
    item.description = wxString::Format("Item %d", n);
    item.address = wxString::Format("http://host%d.example/page", n);
    item.update_check = updateCheck;
    item.last_check = wxDateTime(1, wxDateTime::Jan, 2024, 8, 0, 0);
    item.last_update = "2024-01-01 08:00:00";
    item.result = CHECK_RESULT_OK;
    return item;
}

ConfigItem EvaluationTest::List(const ConfigItem& item)
{
    ConfigManager::Instance()->AddOrReplaceItem(item);
    return Listed(item.guid);
}

ConfigItem EvaluationTest::Listed(const wxString& guid) const
{
    return ConfigManager::Instance()->GetItem(guid);
}

StateEntryList EvaluationTest::ContentRows(const wxString& guid)
{
    StateEntryList rows;
    // A failed read marks the test as failed but does not stop it; the caller then gets whatever
    // rows were filled in.
    EXPECT_TRUE(StateDB::Instance()->GetContentEntries(guid, rows)) << StateDB::Instance()->GetLastError();
    return rows;
}

StateEntryList EvaluationTest::PingRows(const wxString& guid)
{
    StateEntryList rows;
    EXPECT_TRUE(StateDB::Instance()->GetPingEntries(guid, rows)) << StateDB::Instance()->GetLastError();
    return rows;
}

wxString EvaluationTest::PagesDir() const
{
    return AppConfigManager::Instance()->GetTempDir();
}

bool EvaluationTest::PageExists(const wxString& name) const
{
    return wxFileExists(PagesDir() + name);
}

std::string EvaluationTest::ReadPage(const wxString& name) const
{
    return ReadFileBytes(PagesDir() + name);
}

wxString EvaluationTest::EventNames()
{
    wxString names;
    for (const RecordedEvent& e : m_parent.Events())
        names += (names.empty() ? "" : " ") + EngineEventName(e.type);
    return names;
}

std::vector<unsigned char> WithZeroCrc(std::vector<unsigned char> data)
{
    const size_t at = data.size();
    data.resize(at + 4, 0);
    // Writes the tail over the last four bytes, lowest byte first, and returns the CRC of the
    // whole buffer. It changes data by reference, so each call replaces the tail of the one
    // before.
    auto crcWith = [&](uint32_t tail)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<unsigned char>(tail >> (8 * i));
        CRC crc;
        return crc.CalcBuffer(data.data(), data.size());
    };
    // crc(tail) = c0 ^ L(tail) with L linear: collect L of each bit, then
    // solve L(tail) = c0 by Gaussian elimination.
    const uint32_t c0 = crcWith(0);
    std::vector<std::pair<uint32_t, uint32_t>> rows; // (L value, tail that gives it)
    for (int bit = 0; bit < 32; ++bit)
        rows.emplace_back(crcWith(1u << bit) ^ c0, 1u << bit);
    // Throughout the elimination target equals c0 ^ L(tail), and each row keeps first ==
    // L(second). Once target is zero, tail is the answer.
    uint32_t target = c0;
    uint32_t tail = 0;
    for (int bit = 31; bit >= 0; --bit)
    {
        const uint32_t mask = 1u << bit;
        size_t pivot = rows.size();
        for (size_t r = 0; r < rows.size(); ++r)
            if ((rows[r].first & mask) != 0)
            {
                pivot = r;
                break;
            }
        if (pivot == rows.size())
            continue;
        const auto p = rows[pivot];
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pivot));
        // Clearing the bit from the remaining rows means that no later pivot can bring it back
        // into target, so bits settled from 31 downwards stay settled.
        for (auto& r : rows)
            if ((r.first & mask) != 0)
            {
                r.first ^= p.first;
                r.second ^= p.second;
            }
        if ((target & mask) != 0)
        {
            target ^= p.first;
            tail ^= p.second;
        }
    }
    // Called for its side effect: data still holds the tail of the last trial until the solved one
    // is written here.
    crcWith(tail);
    return data;
}

std::vector<unsigned char> PatternBytes(size_t n, unsigned seed)
{
    std::vector<unsigned char> bytes(n);
    // Arithmetic wraps modulo 2^32, so equal seeds repeat the same bytes. Seed 0 starts at x = 1
    // and gives 60 as its first byte. The top byte is taken because the low bits of such a
    // generator repeat after short periods.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i)
    {
        x = x * 1664525u + 1013904223u;
        bytes[i] = static_cast<unsigned char>(x >> 24);
    }
    return bytes;
}
