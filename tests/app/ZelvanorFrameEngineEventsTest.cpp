// The main window and the engine's events that run an item's update command,
// and the transfer events it logs: each case posts the events as the engine
// and the workers do and checks the programs started and the lines logged.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/ffile.h>

#include <memory>
#include <vector>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DownloadOutcome.h"
#include "EventPosting.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "LogCapture.h"
#include "TaskBarTipManager.h"
#include "ThreadStateInfo.h"
#include "TrayAvailability.h"
#include "WindowTest.h"
#include "WxPrinters.h"
#include "ZVNEventBase.h"
#include "ZelvanorFrame.h"

namespace
{
const char* const kEngineGuid = "00000000-00000000-00000000-0000000B";

class ZelvanorFrameEngineEventsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        wxFFile file(DataDir() + "Zelvanor.config", "wb");
        file.Write(wxString::Format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig "
                                    "version=\"1.4\">\n  <Page guid=\"%s\" description=\"Watched page\" "
                                    "state=\"8\">http://127.0.0.1:9/</Page>\n</ZelvanorConfig>\n",
                                    kEngineGuid));
        file.Close();
        settings->Store()->SetTool(1, "item-tool", "/bin/true %guid");
        log = std::make_unique<LogCapture>();
        SetTrayAvailablePredicate([] { return true; });
        m_frame = new ZelvanorFrame(CmdLineOptions());
        PumpPending();
    }

    void TearDown() override
    {
        CloseAndWaitUntilGone(m_frame, true);
        SetTrayAvailablePredicate(nullptr);
        log.reset();
        WindowTest::TearDown();
    }

    // The listed item with these check and command settings.
    void SetItem(int updateCheck, int cmdTrigger)
    {
        ConfigItem item = ConfigManager::Instance()->GetItem(kEngineGuid);
        item.update_check = updateCheck;
        item.cmd_trigger = cmdTrigger;
        item.cmd = "item-tool";
        item.snd_trigger = ACTION_TRIGGER_NONE;
        ConfigManager::Instance()->AddOrReplaceItem(item);
    }

    void Send(wxEventType type, const wxString& text, int number, long extraLong)
    {
        QueueZvnEvent(m_frame->GetEventHandler(), type, text, number, extraLong);
        PumpPending();
    }

    template <class T>
    void SendRecord(wxEventType type, const wxString& text, int number, std::unique_ptr<T> record)
    {
        QueueZvnEvent(m_frame->GetEventHandler(), type, text, number, 0, std::move(record));
        PumpPending();
    }

    std::unique_ptr<LogCapture> log;
    wxWeakRef<ZelvanorFrame> m_frame;
};

// One engine event: 'S' job started, 'C' result changed, 'R' job report.
struct EngineStep
{
    char kind;
    int number; // thread, change kind or outcome code
    long jobType;
};
} // namespace

TEST_F(ZelvanorFrameEngineEventsTest, TheUpdateCommandRunsAtMostOncePerCheck)
{
    const int content = CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT;
    const struct
    {
        const char* quirk;
        bool stateWarning;
        int updateCheck;
        int trigger;
        std::vector<EngineStep> steps;
        size_t runs;
    } cases[] = {
        {"a check that updates the item", false, content, 1, {{'S', 0, 1}, {'R', 5, 1}}, 1},
        {"header and content report the same update",
         false,
         content,
         1,
         {{'S', 0, 1}, {'R', 5, 1}, {'R', 5, 1}},
         1},
        {"the warning and the report of one result",
         true,
         content,
         1,
         {{'S', 0, 1}, {'C', 1, 0}, {'R', 4, 1}},
         1},
        // The item is flagged updated: "on update" runs after every check.
        {"a check of an item updated before", false, content, 1, {{'S', 0, 1}, {'R', 1, 1}}, 1},
        {"a result change, warning on", true, content, 7, {{'S', 0, 1}, {'C', 1, 0}, {'R', 0, 1}}, 1},
        {"a result change, warning off", false, content, 7, {{'S', 0, 1}, {'C', 1, 0}, {'R', 0, 1}}, 0},
        {"a ping report of an item with a content check",
         true,
         content,
         1,
         {{'S', 0, 2}, {'C', 2, 0}, {'R', 101, 2}},
         0},
        {"a ping report of a ping-only item",
         true,
         CHECK_TYPE_NO_CONTENT,
         1,
         {{'S', 0, 2}, {'C', 2, 0}, {'R', 101, 2}},
         1},
        {"two checks, two updates",
         false,
         content,
         1,
         {{'S', 0, 1}, {'R', 5, 1}, {'S', 0, 1}, {'R', 3, 1}},
         2},
    };
    for (const auto& c : cases)
    {
        settings->Config()->Write("/Interval/StateChangedWarning", c.stateWarning);
        SetItem(c.updateCheck, c.trigger);
        desktop->executed.clear();
        for (size_t i = 0; i < c.runs; ++i)
            desktop->ExecuteAnswer(4242);
        for (const EngineStep& step : c.steps)
        {
            if (step.kind == 'S')
                Send(zvnEVT_JOB_STARTED, kEngineGuid, 0, step.jobType);
            else if (step.kind == 'C')
                Send(zvnEVT_STATE_CHANGED, kEngineGuid, step.number, 0);
            else
                Send(zvnEVT_JOB_REPORT, kEngineGuid, step.number, step.jobType);
        }
        ASSERT_EQ(c.runs, desktop->executed.size()) << c.quirk;
        for (const wxArrayString& argv : desktop->executed)
            EXPECT_EQ(wxString(kEngineGuid), argv.Last()) << c.quirk;
    }
}

TEST_F(ZelvanorFrameEngineEventsTest, TransferEventsAreLoggedAndTheirRecordsTaken)
{
    auto outcome = []
    {
        auto record = std::make_unique<DownloadOutcome>();
        record->guid = kEngineGuid;
        record->address = "http://127.0.0.1:9/";
        record->user_agent = "Agent/1";
        return record;
    };
    auto state = []
    {
        auto record = std::make_unique<ThreadStateInfo>();
        record->thread_name = "ZelvanorFrame";
        record->index = 10;
        record->state = 2;
        record->state_name = "Started";
        return record;
    };
    const wxString known =
        wxString("for address: http://127.0.0.1:9/ (GUID='") + kEngineGuid + "', identifier='Agent/1')\n";

    log->Clear();
    SendRecord(zvnEVT_DOWNLOAD_HEADER, "HTTP/1.1 200 OK\r\nServer:\t\tx\r\n\r\n\r\n", 30, outcome());
    SendRecord(zvnEVT_DOWNLOAD_HEADER, "A: b", 4, std::unique_ptr<DownloadOutcome>());
    SendRecord(zvnEVT_DOWNLOAD_COOKIES, "ZelvanorFrame", 0, outcome());
    SendRecord(zvnEVT_DOWNLOAD_COOKIES, "c=1", 3, outcome());
    SendRecord(zvnEVT_DOWNLOAD_THREAD_STATE, "Started", 2, state());
    SendRecord(zvnEVT_PING_THREAD_STATE, "Started", 2, state());
    Send(zvnEVT_PING_THREAD_STATE, "Started", 2, 0);
    Send(zvnEVT_DOWNLOAD_STATS, "Total time: 0.5 s", 17, 0);
    Send(zvnEVT_DOWNLOAD_STATS, "Total time: 0.5 s", 17, 0);
    Send(zvnEVT_DOWNLOAD_CONV, "UTF-8 detected.", 12, 0);
    Send(zvnEVT_DOWNLOAD_CONV, "", 4, 0);
    Send(zvnEVT_DOWNLOAD_DEBUG, "* Connected to 127.0.0.1\n", 0, 0);

    const struct
    {
        wxString text;
        int kind;
    } expected[] = {
        {"Header " + known + "HTTP/1.1 200 OK\nServer: x", LOG_MSG_TYPE_HEADER},
        {"Header for unknown address/guid:\nA: b", LOG_MSG_TYPE_HEADER},
        {"Cookies " + known + "c=1", LOG_MSG_TYPE_COOKIES},
        {"Download thread state: Parent: 'ZelvanorFrame' (index 10), state = 2 (Started).",
         LOG_MSG_TYPE_NONE},
        {"Ping thread state: Parent: 'ZelvanorFrame' (index 10), state = 2 (Started).", LOG_MSG_TYPE_NONE},
        {"Total time: 0.5 s", LOG_MSG_TYPE_STATS},
        {"Conversion result: 12 (binary: yes). UTF-8 detected.", LOG_MSG_TYPE_CONVERSION},
        {"Conversion result: 4 (binary: no). ", LOG_MSG_TYPE_CONVERSION},
    };
    const std::vector<CapturedLog>& lines = log->Entries();
    ASSERT_EQ(std::size(expected), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(expected[i].text, lines[i].text) << i;
        EXPECT_EQ(expected[i].kind, lines[i].kind) << i;
    }
    const std::vector<wxString>& curl = log->CurlTexts();
    ASSERT_EQ(1u, curl.size());
    EXPECT_EQ("* Connected to 127.0.0.1\n", curl[0]);
}

// The status line, the notices and the log name an item by its address,
// without the password the address may carry.
TEST_F(ZelvanorFrameEngineEventsTest, AnAddressPasswordStaysOutOfTheStatusLineAndTheNotices)
{
    settings->Config()->Write("/Interval/StateChangedWarning", true);
    settings->Config()->Write("/Misc/ToolTipsType", 0L);
    settings->Config()->Write("/Misc/ToolTipsFilter", 0L);
    // With its scheme and without; a description shaped like a user part
    // reads as written.
    const struct
    {
        const char* address;
        const char* shown;
    } cases[] = {{"http://alice:s3cret@127.0.0.1:9/", "http://alice:***@127.0.0.1:9/"},
                 {"alice:s3cret@127.0.0.1:9/", "alice:***@127.0.0.1:9/"}};
    for (const auto& c : cases)
    {
        ConfigItem item = ConfigManager::Instance()->GetItem(kEngineGuid);
        item.address = c.address;
        item.description = "Concert 20:00@Arena";
        ConfigManager::Instance()->AddOrReplaceItem(item);
        log->Clear();
        Send(zvnEVT_STATE_CHANGED, kEngineGuid, 1, 0);

        const wxString expected = wxString::Format(
            "Item download state changed for 'Concert 20:00@Arena' (GUID='%s', %s).", kEngineGuid, c.shown);
        EXPECT_EQ(expected, m_frame->GetStatusBar()->GetStatusText(0));
        const auto& notices = TaskBarTipManager::Instance()->NormalNotices();
        const auto notice = notices.find(kEngineGuid);
        ASSERT_NE(notices.end(), notice);
        EXPECT_EQ(expected, notice->second.message);
        ASSERT_FALSE(log->Entries().empty());
        EXPECT_TRUE(log->Contains(expected)) << c.address;
        for (const CapturedLog& entry : log->Entries())
            EXPECT_FALSE(entry.line.Contains("s3cret")) << entry.line;
        TaskBarTipManager::Instance()->CloseAll();
        PumpPending();
    }
}

TEST_F(ZelvanorFrameEngineEventsTest, TheTrayPictureFollowsTheCountOfUpdatedItems)
{
    ASSERT_TRUE(m_frame->IsTrayUsable());
    log->Clear();
    for (int count : {3, 3, 4, 0, 0, 3})
        Send(zvnEVT_UPDATES, "Items are updated.", count, 0);
    std::vector<wxString> lines;
    for (const CapturedLog& entry : log->Entries())
        lines.push_back(entry.text);
    const std::vector<wxString> expected = {"Setting taskbar icon to 3 entries",
                                            "Setting taskbar icon to 4 entries",
                                            "Setting taskbar icon to 3 entries"};
    EXPECT_EQ(expected, lines) << "a repeated count sets nothing; 0 brings the default picture back";

    // With the icon switched off in the settings nothing changes.
    settings->Config()->Write("/Misc/ShowTaskbarIcon", false);
    log->Clear();
    Send(zvnEVT_UPDATES, "Items are updated.", 7, 0);
    EXPECT_TRUE(log->Entries().empty());
}
