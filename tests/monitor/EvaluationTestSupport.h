// Shared pieces of the evaluation tests: a fixture with the engine, its
// recording parent, the item list and the history switched on; a view into
// the engine that lets a test hand a pair a job without a worker running it;
// byte buffers with a chosen CRC-32; and readable names of the engine's
// notification events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/string.h>

#include "ConfigItem.h"
#include "EventRecorder.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "MonitoringManager.h"
#include "StateEntry.h"
#include "TestEnvironment.h"

class wxConfigBase;

// The engine's inside, opened to the tests; stands in as the process's
// engine while it lives.
class EvaluationPeer : public MonitoringManager
{
public:
    EvaluationPeer();

    using MonitoringManager::ItemSlotAt;
    using MonitoringManager::m_activeJobs;
    using MonitoringManager::m_hostErrors;
    using MonitoringManager::m_jobQueue;
    using MonitoringManager::m_ownEvaluation;
    using MonitoringManager::m_poolEvaluation;
    using MonitoringManager::OnDownloadConv;
    using MonitoringManager::OnDownloadCookies;
    using MonitoringManager::OnDownloadHeader;
    using MonitoringManager::OnDownloadResult;
    using MonitoringManager::OnDownloadStats;
    using MonitoringManager::OnPingResult;

    // Pair index's job is now this one, as if the pair had been given it:
    // the item in the pair's slot, the job among the active ones, the item
    // flagged being checked. No worker is asked to do anything.
    void Hold(long index, int type, const ConfigItem& item);
    bool RunsJob(long index) const { return RunningJobType(static_cast<size_t>(index)) != JOB_TYPE_NONE; }

    // The scheduling pass and one tick of the hand-over, as their timers run
    // them.
    void Pass();
    void Tick();
    // When the job timer fires next (scheduling clock).
    wxDateTime JobTimerFiresAt() const { return m_jobTimerFiresAt; }
};

class EvaluationTest : public ZvnTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    wxConfigBase* Config() const;
    EvaluationPeer& Manager() { return *m_manager; }
    EventRecorder& Parent() { return m_parent; }
    LogCapture& Log() { return *m_log; }

    // The fixed time every check of a test ends at, and its text as the item
    // keeps it in last_update.
    static wxDateTime Now();
    static wxString NowText();

    // A well-formed GUID numbered n.
    static wxString Guid(int n);
    // An item for the list: content check on, checked before, result OK.
    static ConfigItem MakeItem(int n, int updateCheck = CHECK_TYPE_CONTENT);
    // Adds the item to the list and returns it as listed.
    ConfigItem List(const ConfigItem& item);
    ConfigItem Listed(const wxString& guid) const;

    // The history of an item.
    StateEntryList ContentRows(const wxString& guid);
    StateEntryList PingRows(const wxString& guid);

    // The folder of the content files, with separator.
    wxString PagesDir() const;
    bool PageExists(const wxString& name) const;
    std::string ReadPage(const wxString& name) const;

    // Event names in arrival order, for readable failures.
    wxString EventNames();

private:
    std::unique_ptr<LoadedSettings> m_settings;
    std::unique_ptr<LogCapture> m_log;
    EventRecorder m_parent;
    std::unique_ptr<EvaluationPeer> m_manager;
};

// Bytes whose CRC-32 is zero: data followed by four bytes solved for it
// (CRC-32 is affine over GF(2), so the four bytes follow from a small linear
// system).
std::vector<unsigned char> WithZeroCrc(std::vector<unsigned char> data);

// n bytes of a pattern that depends on seed.
std::vector<unsigned char> PatternBytes(size_t n, unsigned seed);
