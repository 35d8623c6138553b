// The main window's check now, check all and ping now on its own threads,
// and its queued checks and stop commands with the engine's pool: real
// transfers against the loopback server, pings of 127.0.0.1, commands sent
// as the menu sends them, boxes answered through the prompt seam.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "EventPosting.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "MonitoringManager.h"
#include "PingOutcome.h"
#include "RecordingSoundPlayer.h"
#include "StateDB.h"
#include "TempDir.h"
#include "TestLimits.h"
#include "TrayAvailability.h"
#include "WindowTest.h"
#include "WxPrinters.h"
#include "ZVNEventBase.h"
#include "ZelvanorFrame.h"

namespace
{
// The rows of the list, in file order.
enum Row
{
    // The values count from 0 and serve both as the row in the window's list and as the index into
    // kListedItems, so the two orders must stay the same.
    kPageOne,
    kDisabled,
    kPingOnly,
    kMissing,
    kPageFive,
    // Stays last, so that its value is the number of rows. It sizes the table and ends the loops
    // over all items.
    kRows
};

// One item as it is written to the list file. The path is completed with the loopback server's
// address when the file is written, as that address is known only at run time.
struct ListedItem
{
    const char* guid;
    const char* description;
    const char* path;
    int updateCheck;
    bool ping;
    unsigned state;
};

// Each row is there for a different choice the commands make: a plain page, a disabled one that is
// also pinged, one with a ping but no content check, a page the server has no script for, and one
// that combines date, size and content checks. A new row also changes the row patterns such as
// "10011" in the queue test.
const ListedItem kListedItems[kRows] = {
    {"00000000-00000000-00000000-0000C001", "Page one", "/one", CHECK_TYPE_CONTENT, false, 0},
    {"00000000-00000000-00000000-0000C002", "Disabled page", "/two", CHECK_TYPE_CONTENT, true,
     ITEM_STATE_DISABLED},
    {"00000000-00000000-00000000-0000C003", "Pinged host", "/ping-only", CHECK_TYPE_NO_CONTENT, true, 0},
    {"00000000-00000000-00000000-0000C004", "Missing page", "/missing", CHECK_TYPE_CONTENT, false, 0},
    {"00000000-00000000-00000000-0000C005", "Page five", "/five",
     CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE | CHECK_TYPE_CONTENT, false, 0},
};

wxString Guid(Row row)
{
    return kListedItems[row].guid;
}

// Runs the real frame, engine and history database against a server in the test process. Commands
// return while the transfer is still running, so a test first checks the state in between and then
// waits for a log line, a history row or the status before it checks results.
class ZelvanorFrameCheckNowTest : public WindowTest
{
protected:
    // The order matters: settings, timings, server scripts and the list file have to be in place
    // before the frame is created, because the frame reads them as it starts.
    void SetUp() override
    {
        WindowTest::SetUp();
        wxConfigBase* config = settings->Config();
        // Only the commands under test start checks.
        config->Write("/Interval/EnableChecks", false);
        config->Write("/Log/StateDBEnabled", true);
        // Two pairs for the engine. The test that stops all jobs relies on this number: with three
        // jobs, two run and one waits.
        config->Write("/Interval/Threads", 2);
        // Takes tool number 1, so tools added by a test start at 2.
        settings->Store()->SetTool(1, "item-tool", "/bin/true %guid");
        // The start-up and the first passes take milliseconds, so queued jobs begin at once. The
        // regular period is 600000 ms, ten minutes, so no further regular pass falls into a test.
        MonitoringTimings fast;
        fast.startup_minute_ms = 10;
        fast.first_pass_ms = 1;
        fast.immediate_pass_ms = 1;
        fast.pass_period_ms = 600000;
        fast.download_tick_ms = 5;
        MonitoringManager::SetTimings(fast);

        // "/missing" is left without a script, and its download is the one that fails. A test that
        // needs other content replaces the script of a path later on.
        server.Script("/one", ScriptedResponse::Text("one"));
        server.Script("/two", ScriptedResponse::Text("two"));
        server.Script("/five",
                      ScriptedResponse::Text("five, first").LastModified("Mon, 01 Jan 2024 10:00:00 GMT"));
        WriteList();
        log = std::make_unique<LogCapture>();
        SetTrayAvailablePredicate([] { return true; });
        m_frame = new ZelvanorFrame(CmdLineOptions());
        PumpPending();
        m_list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        ASSERT_NE(nullptr, m_list);
        // The other checks address items by row, so a list that was not loaded in full has to stop
        // the test here.
        ASSERT_EQ(kRows, m_list->GetItemCount());
    }

    // The window goes first, while the log, the timings and the tray predicate it runs with are
    // still in place. The last two are then set back, since they are shared by the whole process
    // and would reach the next test.
    void TearDown() override
    {
        CloseAndWaitUntilGone(m_frame, true);
        SetTrayAvailablePredicate(nullptr);
        MonitoringManager::SetTimings(MonitoringTimings());
        log.reset();
        WindowTest::TearDown();
    }

    // Writes the list in the program's own file format, so the items pass through the normal
    // loading and not through calls made by the test.
    void WriteList()
    {
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (const ListedItem& item : kListedItems)
            xml += wxString::Format("  <Page guid=\"%s\" description=\"%s\" update_check=\"%d\" ping=\"%d\" "
                                    "state=\"%u\">%s</Page>\n",
                                    item.guid, item.description, item.updateCheck, item.ping ? 1 : 0,
                                    item.state, server.WxUrl(item.path));
        xml += "</ZelvanorConfig>\n";
        wxFFileOutputStream out(DataDir() + "Zelvanor.config");
        // Keeps the converted text in a variable so that the pointer stays valid during the write,
        // and takes the length in bytes, not in characters.
        const wxScopedCharBuffer bytes = xml.utf8_str();
        out.WriteAll(bytes.data(), bytes.length());
    }

    // Does not pump afterwards. The caller can therefore look at the window after the command has
    // returned and before any result event has been handled, for example at "Checking 'Page
    // one'...".
    void Command(long id)
    {
        wxCommandEvent event(wxEVT_MENU, static_cast<int>(id));
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    // Rows selected in this order; the last one has the focus.
    void Select(std::initializer_list<Row> rows)
    {
        // Clears both the selection and the focus from every row, so nothing is left over from an
        // earlier call.
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        for (Row row : rows)
            m_frame->SelectRow(row, true, true);
    }

    // Counts the requests for exactly this path since the last ClearRequests, which shows whether
    // an item was left alone or checked twice.
    size_t Requests(const std::string& path) const
    {
        size_t count = 0;
        for (const RecordedRequest& request : server.Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Returns a copy. A test that changes it has to hand it back through AddOrReplaceItem to have
    // any effect.
    static ConfigItem Item(Row row) { return ConfigManager::Instance()->GetItem(Guid(row)); }
    static bool Has(Row row, unsigned bit) { return ConfigManager::Instance()->HasState(Guid(row), bit); }

    // The number of content checks the history database holds for the item. Each finished check
    // adds one row, failed ones included, so the tests also use it to tell when a check is over.
    static size_t ContentRows(Row row)
    {
        StateEntryList rows;
        EXPECT_TRUE(StateDB::Instance()->GetContentEntries(Guid(row), rows));
        return rows.size();
    }
    static size_t PingRows(Row row)
    {
        StateEntryList rows;
        EXPECT_TRUE(StateDB::Instance()->GetPingEntries(Guid(row), rows));
        return rows.size();
    }

    wxString Status() const { return m_frame->GetStatusBar()->GetStatusText(0); }

    // The window's own result for the item has been handled.
    bool WaitForResult(const char* kindText, Row row)
    {
        // The log line shows that the result has come, and the pump then handles what is still
        // pending. The comma expression turns the pump into true, and it is not reached when the
        // wait has timed out.
        return log->WaitFor(wxString::Format("%s for '%s'", kindText, server.WxUrl(kListedItems[row].path)),
                            HangMs(1500)) &&
               (PumpPending(), true);
    }

    // A command (a registered tool that records each of its runs in a
    // folder of its own) and a sound for the item's actions on update. Tools
    // are numbered from 1 without a gap (1 is the set-up's).
    struct RecordedActions
    {
        wxString runs;  // the folder of the command's records
        wxString sound; // the sound file
    };
    // Registers the recorder as a tool, makes a sound file and puts both on the item with the same
    // trigger. The recorder gets its own folder, the GUID and the check's result, which makes four
    // elements with the program itself; CommandRuns recognises the runs by this shape.
    RecordedActions SetRecordedActions(Row row, int trigger, int toolId)
    {
        const wxString name = wxString::Format("tool%d", toolId);
        const wxString recorder = TestDataPath("actions/argv_recorder");
        EXPECT_TRUE(wxFileName::IsFileExecutable(recorder));
        const RecordedActions actions{Dir().SubDir(name), Dir().File(name + ".wav")};
        EXPECT_TRUE(settings->Store()->SetTool(toolId, name, recorder + " " + actions.runs + " %guid %res"));
        // Four bytes are enough for the file to exist. The tests compare the path given to the
        // recording player, not the sound.
        EXPECT_TRUE(WriteFileBytes(actions.sound, "RIFF"));
        ConfigItem item = Item(row);
        item.cmd_trigger = item.snd_trigger = trigger;
        item.cmd = name;
        item.snd = actions.sound;
        // The item was changed in a copy, so it has to be stored again before the next check can
        // use the new actions.
        ConfigManager::Instance()->AddOrReplaceItem(item);
        return actions;
    }
    // The item's command runs started so far, with the result each was given.
    std::vector<wxString> CommandRuns(const RecordedActions& actions, Row row) const
    {
        // Filters by the recorder's folder and the GUID, so runs of another item's command are not
        // counted. The result texts come back in the order the runs were started.
        std::vector<wxString> results;
        for (const wxArrayString& argv : desktop->executed)
            if (argv.size() == 4 && argv[1] == actions.runs && argv[2] == Guid(row))
                results.push_back(argv[3]);
        return results;
    }
    static size_t RecordsIn(const wxString& folder)
    {
        // Counts the files in this one folder without going into others. Each run leaves one
        // "run." file, so the number equals the runs that really took place.
        wxArrayString files;
        return wxDir::GetAllFiles(folder, &files, "run.*", wxDIR_FILES);
    }

    // Page one with the command and sound "on update", page five with those
    // "only once", both real commands that record each run; five checks of
    // both in a row through the road: the first, the change, a failure (the
    // stored values still show the change), the same page, and after the
    // person cleared the updated flag (by opening the pages or resetting
    // their state) the same page again.
    enum class Road
    {
        Pool,     // Check all queued: the engine's pairs
        CheckAll, // the window's own threads
    };
    // The checks have to come in this order, as each compares with what the one before it stored.
    // The totals for "on update" run 0, 1, 2, 3, 3, since it fires after each check while the item
    // is marked updated. Those for "only once" run 0, 1, 1, 1, 1, since it fires for the change
    // alone.
    void CheckUpdatedItemsInARow(Road road)
    {
        desktop->StartProgramsForReal();
        RecordingSoundPlayer player;
        const RecordedActions everyActions =
            SetRecordedActions(kPageOne, ACTION_TRIGGER_ITEM_EVERY_UPDATE, 2);
        const RecordedActions onceActions = SetRecordedActions(kPageFive, ACTION_TRIGGER_ITEM_ONCE, 3);
        ASSERT_FALSE(HasFatalFailure());
        // Only the two pages are checked.
        ConfigManager::Instance()->SetState(Guid(kMissing), ITEM_STATE_DISABLED);

        // Changes the text of both pages, and for page five the date too, since that page is also
        // checked by its header. The same answers serve twice: as the change, and as the unchanged
        // page after the failure.
        const auto serveChanged = [this]
        {
            server.Script("/one", ScriptedResponse::Text("one, changed"));
            server.Script(
                "/five",
                ScriptedResponse::Text("five, changed").LastModified("Tue, 02 Jan 2024 10:00:00 GMT"));
        };
        const auto count = [](const std::vector<wxString>& list, const wxString& value)
        { return static_cast<size_t>(std::count(list.begin(), list.end(), value)); };
        // The expected numbers are totals since the start and not per check, so an action that
        // fires late or twice also shows up in the rows after it.
        const struct
        {
            const char* check;
            size_t every, once; // runs so far
        } checks[] = {{"first", 0, 0},
                      {"changed", 1, 1},
                      {"server error", 2, 1},
                      {"same page", 3, 1},
                      {"after clearing", 3, 1}};
        // Counts from 1, so that n is also the number of history rows each page must have after
        // check n.
        for (size_t n = 1; n <= std::size(checks); ++n)
        {
            const auto& check = checks[n - 1];
            // Check 2 brings the change. Check 4 puts the same page back after the server error,
            // so nothing is new compared with the values stored at check 2.
            if (n == 2 || n == 4)
                serveChanged();
            if (n == 3)
                for (const char* path : {"/one", "/five"})
                    server.Script(path, ScriptedResponse::Status(500, "down"));
            if (n == 5)
            {
                // Clears the mark in a different way on each road: the pool road resets the state
                // and confirms the question, the other opens both pages in the browser. Afterwards
                // the unchanged page must not bring the mark or the actions back.
                Select({kPageOne, kPageFive});
                if (road == Road::Pool)
                {
                    desktop->MessageAnswer(wxYES);
                    Command(ZelvanorFrame::idMenuSetStateDefault);
                }
                else
                {
                    desktop->BrowserAnswer(true);
                    desktop->BrowserAnswer(true);
                    Command(ZelvanorFrame::idMenuOpenAllSelected);
                }
                ASSERT_FALSE(Has(kPageOne, ITEM_STATE_UPDATED));
            }
            if (road == Road::Pool)
            {
                Command(ZelvanorFrame::idMenuCheckAllQueued);
            }
            else
            {
                // The window's own chain shows a box for each failed download and goes on after
                // OK, so two pages need two answers. The pool shows none.
                if (n == 3) // each failed download shows its box
                    for (int box = 0; box < 2; ++box)
                        desktop->MessageAnswer(wxOK);
                Command(ZelvanorFrame::idMenuCheckAll);
            }
            // Waits for both pages, as they can finish in either order. The row count is reached
            // only when the result of this very check has been stored.
            ASSERT_TRUE(PumpUntil([&] { return ContentRows(kPageOne) == n && ContentRows(kPageFive) == n; },
                                  HangMs(3000)))
                << check.check;
            PumpPending();
            // The mark appears with the change at check 2, outlives the failure at 3 and the same
            // page at 4, and is gone at 5 after the clearing.
            EXPECT_EQ(n >= 2 && n <= 4, Has(kPageOne, ITEM_STATE_UPDATED)) << check.check;
            // The counts are taken from the started command lines, which are recorded at once; the
            // programs may still be running at this point.
            const size_t every = CommandRuns(everyActions, kPageOne).size();
            const size_t once = CommandRuns(onceActions, kPageFive).size();
            EXPECT_EQ(check.every, every) << check.check;
            EXPECT_EQ(check.once, once) << check.check;
            EXPECT_EQ(check.every, count(player.played, everyActions.sound)) << check.check;
            EXPECT_EQ(check.once, count(player.played, onceActions.sound)) << check.check;
            // The two counts must make up all the programs started, so a run for another item or
            // with other arguments would be noticed here.
            EXPECT_EQ(check.every + check.once, desktop->executed.size()) << check.check;
        }
        // On the pool road the one box is the question before the reset. On the other road there
        // are two, one for each page at the server error.
        EXPECT_EQ(road == Road::Pool ? 1u : 2u, desktop->messages.size())
            << "the reset's question, or the boxes of the failed downloads";
        // The programs themselves ran: one record per start.
        EXPECT_TRUE(
            PumpUntil([&] { return RecordsIn(everyActions.runs) == 3 && RecordsIn(onceActions.runs) == 1; },
                      HangMs(6000)))
            << RecordsIn(everyActions.runs) << " and " << RecordsIn(onceActions.runs) << " runs recorded";
    }

    // Page five with its command and sound "only once" and a start tag; five
    // checks in a row through the road: the first, the change, a page whose
    // header brings a new date while its start tag is missing (the check
    // fails, and the stored values still show the change before it), the
    // page with that date and its tag back (the second change), and the same
    // page again.
    void CheckAFailedCheckWithANewDateInARow(Road road)
    {
        // Guards the case where a failed check has already read a newer header. The new date must
        // not use up the "only once" action or trigger it early: the command runs at checks 2 and
        // 4, and at neither the failure nor the repeat.
        desktop->StartProgramsForReal();
        RecordingSoundPlayer player;
        // Leaves page five as the only item to check. The disabled page is out already, and the
        // pinged host has no content check.
        for (Row other : {kPageOne, kMissing})
            ConfigManager::Instance()->SetState(Guid(other), ITEM_STATE_DISABLED);
        const RecordedActions once = SetRecordedActions(kPageFive, ACTION_TRIGGER_ITEM_ONCE, 2);
        ConfigItem five = Item(kPageFive);
        // The page counts as checked only if this tag is found in it. Leaving the tag out of a
        // body makes the check fail although the download itself succeeds.
        five.tag_start = "<b>";
        ConfigManager::Instance()->AddOrReplaceItem(five);
        ASSERT_FALSE(HasFatalFailure());
        // The third and fourth rows share one date. The third lacks the tag, so the change is
        // recognised only in the fourth, and the list of runs grows from one "OK" to two there.
        const struct
        {
            const char* check;
            const char* body;
            const char* date;
            int result;
            std::vector<wxString> runs; // the command's runs so far, by the result each was given
        } checks[] = {
            {"first", "five <b>first", "Mon, 01 Jan 2024 10:00:00 GMT", CHECK_RESULT_OK, {}},
            {"changed", "five <b>changed", "Tue, 02 Jan 2024 10:00:00 GMT", CHECK_RESULT_OK, {"OK"}},
            {"a new date, the start tag missing",
             "five, changed",
             "Wed, 03 Jan 2024 10:00:00 GMT",
             CHECK_RESULT_START_TAG_NOT_FOUND,
             {"OK"}},
            {"the new date with the tag",
             "five <b>changed",
             "Wed, 03 Jan 2024 10:00:00 GMT",
             CHECK_RESULT_OK,
             {"OK", "OK"}},
            {"same page", "five <b>changed", "Wed, 03 Jan 2024 10:00:00 GMT", CHECK_RESULT_OK, {"OK", "OK"}},
        };
        for (size_t n = 1; n <= std::size(checks); ++n)
        {
            const auto& check = checks[n - 1];
            // The new page has to be in place before the command, because the download may begin
            // as soon as the command runs.
            server.Script("/five", ScriptedResponse::Text(check.body).LastModified(check.date));
            Command(road == Road::Pool ? ZelvanorFrame::idMenuCheckAllQueued : ZelvanorFrame::idMenuCheckAll);
            ASSERT_TRUE(PumpUntil([&] { return ContentRows(kPageFive) == n; }, HangMs(3000))) << check.check;
            PumpPending();
            EXPECT_EQ(check.result, Item(kPageFive).result) << check.check;
            // Set by the change at check 2 and not cleared by the failed check after it.
            EXPECT_EQ(n >= 2, Has(kPageFive, ITEM_STATE_UPDATED)) << check.check;
            // Compares the result texts and not just their number, so a run started with the
            // failed check's result would be found out.
            EXPECT_EQ(check.runs, CommandRuns(once, kPageFive)) << check.check;
            EXPECT_EQ(check.runs.size(),
                      static_cast<size_t>(std::count(player.played.begin(), player.played.end(), once.sound)))
                << check.check;
        }
        EXPECT_EQ(2u, desktop->executed.size());
        // A missing start tag brings no box on either road, which is why no answers were queued.
        EXPECT_TRUE(desktop->messages.empty());
        EXPECT_TRUE(PumpUntil([&] { return RecordsIn(once.runs) == 2; }, HangMs(6000)))
            << RecordsIn(once.runs) << " runs recorded";
    }

    LoopbackServer server;
    std::unique_ptr<LogCapture> log;
    // A weak reference turns null when the window is destroyed, so it cannot be left pointing at a
    // window that is gone.
    wxWeakRef<ZelvanorFrame> m_frame;
    // Belongs to the frame and is valid only as long as the frame lives.
    wxListCtrl* m_list = nullptr;
};
} // namespace

// The engine's pairs and the window's own threads are two separate ways to a result. Both have to
// treat the triggers alike, so the same sequence runs once through each, in a fresh window.
TEST_F(ZelvanorFrameCheckNowTest, OnUpdateRunsAfterEveryCheckOfTheUpdatedItemOnlyOnceOnceThroughThePool)
{
    CheckUpdatedItemsInARow(Road::Pool);
}

TEST_F(ZelvanorFrameCheckNowTest, OnUpdateRunsAfterEveryCheckOfTheUpdatedItemOnlyOnceOnceThroughCheckAll)
{
    CheckUpdatedItemsInARow(Road::CheckAll);
}

// Uses the same two ways for the sequence with the missing start tag, where the header and the
// content of one check disagree.
TEST_F(ZelvanorFrameCheckNowTest, AFailedCheckWhoseHeaderBringsANewDateRunsNoOnlyOnceActionThroughThePool)
{
    CheckAFailedCheckWithANewDateInARow(Road::Pool);
}

TEST_F(ZelvanorFrameCheckNowTest, AFailedCheckWhoseHeaderBringsANewDateRunsNoOnlyOnceActionThroughCheckAll)
{
    CheckAFailedCheckWithANewDateInARow(Road::CheckAll);
}

// Check all takes one item after another in list order, and each result starts the next. Items
// that are disabled or have no content check are stepped over without a request.
TEST_F(ZelvanorFrameCheckNowTest, CheckAllWalksTheListPastWhatItCannotCheck)
{
    // The failed page stops the chain with a box: Cancel ends it there, OK
    // goes on with the next item it can check.
    const struct
    {
        // The answer to the failed download's box, and the number of requests page five then gets.
        // Page five comes after the missing page, so it shows whether the chain went on.
        int answer;
        size_t fiveChecks;
    } cases[] = {{wxCANCEL, 0}, {wxOK, 1}};
    for (const auto& c : cases)
    {
        server.ClearRequests();
        desktop->messages.clear();
        Command(ZelvanorFrame::idMenuCheckAll);
        EXPECT_EQ("Checking 'Page one'...", Status());
        // A second check all while the first item downloads is refused and
        // leaves the running chain alone.
        desktop->MessageAnswer(wxOK);
        // This answer is used up by the refusal, so the one queued after it goes to the failed
        // download.
        Command(ZelvanorFrame::idMenuCheckAll);
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ("A check is already running. Please try again later.", desktop->messages[0].message);
        desktop->MessageAnswer(c.answer);
        // After OK the last item's success marks the end of the chain. After Cancel no more
        // results follow, so the appearance of the second box is what there is to wait for.
        if (c.answer == wxOK)
            ASSERT_TRUE(WaitForResult("Download success", kPageFive));
        else
            ASSERT_TRUE(PumpUntil([this] { return desktop->messages.size() == 2; }, HangMs(1500)));
        PumpPending();

        EXPECT_EQ(1u, Requests("/one"));
        EXPECT_EQ(0u, Requests("/two")) << "disabled";
        EXPECT_EQ(0u, Requests("/ping-only")) << "no content check";
        EXPECT_EQ(1u, Requests("/missing"));
        EXPECT_EQ(c.fiveChecks, Requests("/five"));
        // One box is the refused second command, the other the failed download.
        ASSERT_EQ(2u, desktop->messages.size()) << "only the failed download has a box";
        const ScriptedDesktop::Message& box = desktop->messages[1];
        EXPECT_EQ("Download error", box.caption);
        EXPECT_EQ(wxICON_ERROR, box.icon);
        EXPECT_EQ(wxOK | wxCANCEL, box.buttons);
        EXPECT_TRUE(box.message.Contains(server.WxUrl("/missing")));
        EXPECT_TRUE(box.message.Contains(Guid(kMissing)));
        EXPECT_TRUE(box.message.EndsWith("\n\nPress Cancel to abort.")) << box.message;
        EXPECT_TRUE(Has(kMissing, ITEM_STATE_BROKEN));
        EXPECT_FALSE(Has(kPageOne, ITEM_STATE_BROKEN));
        // A mark left on any item would mean that the chain had ended without finishing that item,
        // which matters most after Cancel.
        for (int row = 0; row < kRows; ++row)
            EXPECT_FALSE(Has(static_cast<Row>(row), ITEM_STATE_CHECKING)) << row;
    }
    // The chain is over: a single check now is not refused.
    Select({kPageOne});
    // Would be refused with "A check is already running" if the chain had left its running state
    // behind.
    Command(ZelvanorFrame::idMenuCheckNow);
    EXPECT_EQ("Checking 'Page one'...", Status());
    ASSERT_TRUE(WaitForResult("Download success", kPageOne));
}

// The chain has to notice that no item is left to check and end by itself, without a request, a
// box or a change of the status.
TEST_F(ZelvanorFrameCheckNowTest, CheckAllOfDisabledItemsStartsNothing)
{
    for (int row = 0; row < kRows; ++row)
        ConfigManager::Instance()->SetState(Guid(static_cast<Row>(row)), ITEM_STATE_DISABLED);
    // Taken beforehand, so the test does not depend on what the window shows after its start.
    const wxString status = Status();
    Command(ZelvanorFrame::idMenuCheckAll);
    PumpPending();
    EXPECT_EQ(status, Status());
    EXPECT_EQ(0u, server.RequestCount());
    EXPECT_TRUE(desktop->messages.empty());
    // The chain is idle: a check now of a disabled item is the user's choice.
    Select({kPageOne});
    Command(ZelvanorFrame::idMenuCheckNow);
    ASSERT_TRUE(WaitForResult("Download success", kPageOne));
}

// The first round stores the values to compare with, the second brings a change. Page five is
// checked by date, size and content together, and the three must still make one request, one
// history row and one command run per check.
TEST_F(ZelvanorFrameCheckNowTest, CheckNowChecksTheFocusedRowOnceAndRunsItsCommandOnce)
{
    ConfigItem five = Item(kPageFive);
    five.cmd = "item-tool";
    five.cmd_trigger = ACTION_TRIGGER_ITEM_EVERY_UPDATE;
    ConfigManager::Instance()->AddOrReplaceItem(five);
    // One answer for two rounds: the first check has nothing to compare with, so the command is
    // started in the second round alone.
    desktop->ExecuteAnswer(4242);

    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
            server.Script(
                "/five",
                ScriptedResponse::Text("five, changed").LastModified("Tue, 02 Jan 2024 10:00:00 GMT"));
        log->Clear();
        // Three rows are selected but the last one has the focus, and check now goes by the focus.
        Select({kPageOne, kMissing, kPageFive});
        if (round == 1) // a Ctrl-click deselected it: it keeps the focus
            m_list->SetItemState(kPageFive, 0, wxLIST_STATE_SELECTED);
        Command(ZelvanorFrame::idMenuCheckNow);
        EXPECT_EQ("Checking 'Page five'...", Status());
        EXPECT_TRUE(Has(kPageFive, ITEM_STATE_CHECKING));
        // A second check while this one runs is refused.
        desktop->MessageAnswer(wxOK);
        // Uses another command id than the check above, so the refusal covers both ways to start a
        // check.
        Command(ZelvanorFrame::idToolCheckNow);
        // Boxes are not cleared between the rounds, so the refusal brings the number to 1 in the
        // first round and to 2 in the second.
        ASSERT_EQ(static_cast<size_t>(round + 1), desktop->messages.size());
        EXPECT_EQ("A check is already running. Please try again later.", desktop->messages.back().message);
        EXPECT_EQ("Zelvanor Information", desktop->messages.back().caption);
        EXPECT_EQ(wxICON_INFORMATION, desktop->messages.back().icon);
        ASSERT_TRUE(WaitForResult("Download success", kPageFive));
        EXPECT_TRUE(log->Contains("Operating issued 'Page five' (GUID='" + Guid(kPageFive) + "', " +
                                  server.WxUrl("/five") +
                                  "): header/date: yes, header/size: yes, content: yes "
                                  "(fall-back: no)."));
    }
    EXPECT_EQ(2u, Requests("/five"));
    EXPECT_EQ(2u, server.RequestCount()) << "only the focused row";
    EXPECT_EQ(2u, ContentRows(kPageFive)) << "one history row per check, not one per part";
    ASSERT_EQ(1u, desktop->executed.size()) << "the command runs once for the one update";
    EXPECT_EQ(Guid(kPageFive), desktop->executed[0].Last());
    EXPECT_TRUE(Has(kPageFive, ITEM_STATE_UPDATED));
    EXPECT_FALSE(Has(kPageFive, ITEM_STATE_CHECKING));
    // Compared without regard to letter case, so the test does not depend on the case in which the
    // date is stored.
    EXPECT_TRUE(Item(kPageFive).header_date.IsSameAs("Tue, 02 Jan 2024 10:00:00 GMT", false));
    EXPECT_TRUE(Status().StartsWith("Jobs completed: 5 items, 1 updated")) << Status();
}

// The refusal has to come before the item is marked as being checked, or the mark would stay with
// no result to clear it.
TEST_F(ZelvanorFrameCheckNowTest, CheckNowOfAnItemWithoutContentCheckIsRefused)
{
    desktop->MessageAnswer(wxOK);
    Select({kPingOnly});
    Command(ZelvanorFrame::idPopupCheckNow);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Error running update check: There is no type of content check setup for the item.",
              desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_WARNING, desktop->messages[0].icon);
    EXPECT_TRUE(log->Contains("There is no type of content check setup for the item.", LOG_LEVEL_RED));
    EXPECT_FALSE(Has(kPingOnly, ITEM_STATE_CHECKING));
    // Nothing waits: the next check starts at once.
    Select({kPageOne});
    // Shows that the refused command did not leave the window waiting for a result that would not
    // come.
    Command(ZelvanorFrame::idMenuCheckNow);
    ASSERT_TRUE(WaitForResult("Download success", kPageOne));
    EXPECT_EQ(0u, Requests("/ping-only"));
}

// An item can be in the hands of an engine pair when check now is chosen. The window then starts
// no transfer of its own and leaves the mark and the result to the pair.
TEST_F(ZelvanorFrameCheckNowTest, CheckNowOfAnItemAPairChecksKeepsThePairsResult)
{
    // Holds the transfer after its beginning until ReleaseStalled, which keeps the pair busy for
    // as long as the test needs.
    server.Script("/one", ScriptedResponse::Text("one, slowly").StallAfter(3));
    Select({kPageOne});
    Command(ZelvanorFrame::idPopupCheckQueued);
    MonitoringManager* engine = MonitoringManager::Instance();
    ASSERT_TRUE(PumpUntil([&] { return engine->IsActive(JOB_TYPE_CONTENT, Guid(kPageOne)); }, kEffectMs));
    // Waits for the request as well as the active job, so the command below surely meets a
    // transfer that is under way.
    ASSERT_TRUE(server.WaitForRequests(1));

    Command(ZelvanorFrame::idMenuCheckNow);
    EXPECT_EQ("'Page one' is being checked already; its result follows when that check ends.", Status());
    EXPECT_TRUE(Has(kPageOne, ITEM_STATE_CHECKING));
    server.ReleaseStalled();
    ASSERT_TRUE(PumpUntil([&] { return engine->GetActiveJobCount() == 0; }, kEffectMs));
    PumpPending();
    // A second request or a second history row would mean that both the window and the pair had
    // checked the item.
    EXPECT_EQ(1u, Requests("/one")) << "the window did not check it a second time";
    EXPECT_EQ(1u, ContentRows(kPageOne)) << "the pair's result was taken";
    EXPECT_EQ(CHECK_RESULT_OK, Item(kPageOne).result);
    EXPECT_FALSE(Has(kPageOne, ITEM_STATE_CHECKING));
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameCheckNowTest, QueueCommandsTakeWhatTheItemsAskFor)
{
    MonitoringManager* engine = MonitoringManager::Instance();
    // Gives one digit per row, 1 for queued, in the order of the list. "10011" means rows 0, 3 and
    // 4, which are page one, the missing page and page five.
    auto queued = [engine](int type)
    {
        std::string rows;
        for (int row = 0; row < kRows; ++row)
            rows += engine->IsQueued(type, Guid(static_cast<Row>(row))) ? '1' : '0';
        return rows;
    };
    // Without the event loop nothing leaves the queue.
    Command(ZelvanorFrame::idMenuCheckAllQueued);
    EXPECT_EQ("10011", queued(JOB_TYPE_CONTENT)) << "enabled items with a content check";
    Command(ZelvanorFrame::idMenuPingAllQueued);
    EXPECT_EQ("00100", queued(JOB_TYPE_PING)) << "enabled items that are pinged";
    // Empties the queue so that the next patterns show just what the selection adds.
    Command(ZelvanorFrame::idMenuStopAll);
    EXPECT_TRUE(log->Contains("Stopping all (un-/queued) jobs."));
    EXPECT_EQ(0u, engine->GetQueuedJobCount());

    // The selection: a disabled item is queued for a check, not for a ping.
    Select({kDisabled, kPingOnly});
    Command(ZelvanorFrame::idMenuPingQueued);
    EXPECT_EQ("00100", queued(JOB_TYPE_PING));
    Select({kPageOne, kDisabled});
    Command(ZelvanorFrame::idMenuCheckQueued);
    // Both selected rows are queued although the second is disabled: choosing an item by hand
    // overrides that for a check, while the ping above left it out.
    EXPECT_EQ("11000", queued(JOB_TYPE_CONTENT));
    EXPECT_FALSE(log->Contains("Selected job(s) were rejected"));
    // The same selection again: both jobs are still waiting, so they are turned down and the log
    // says why.
    Command(ZelvanorFrame::idMenuCheckQueued);
    EXPECT_TRUE(log->Contains("Selected job(s) were rejected due to being in the queue already."));
    // The jobs queued by hand have to go before the full run, or the disabled page would be
    // requested too and the count of three would not hold.
    Command(ZelvanorFrame::idMenuStopAll);

    // All queued, through the pool: every job ends.
    server.ClearRequests();
    Command(ZelvanorFrame::idMenuCheckAllQueued);
    // This is the first point at which the event loop runs, so the jobs leave the queue only now.
    ASSERT_TRUE(PumpUntil([&] { return Status().StartsWith("Jobs completed:"); }, HangMs(2000))) << Status();
    EXPECT_EQ(0u, engine->GetActiveJobCount());
    EXPECT_EQ(0u, engine->GetQueuedJobCount());
    EXPECT_EQ(1u, Requests("/one"));
    EXPECT_EQ(1u, Requests("/missing"));
    EXPECT_EQ(1u, Requests("/five"));
    EXPECT_EQ(3u, server.RequestCount());
    EXPECT_TRUE(Has(kMissing, ITEM_STATE_BROKEN));
    EXPECT_TRUE(desktop->messages.empty()) << "the pool's results show no box";
}

// Stopping empties the queue but does not break off a transfer. Jobs that have started finish
// normally and their results are stored; a waiting one leaves no request and no history row.
TEST_F(ZelvanorFrameCheckNowTest, StopAllLeavesRunningJobsToFinish)
{
    // All three pages are held back, so no pair becomes free before the command is sent.
    for (const char* path : {"/one", "/missing", "/five"})
        server.Script(path, ScriptedResponse::Text("held back").StallAfter(2));
    MonitoringManager* engine = MonitoringManager::Instance();
    Command(ZelvanorFrame::idMenuCheckAllQueued);
    // Both pairs hold a stalled transfer; the third job waits.
    ASSERT_TRUE(
        PumpUntil([&] { return engine->GetActiveJobCount() == 2 && server.RequestCount() == 2; }, kEffectMs));
    // Three jobs for two pairs: one is left waiting. It belongs to page five, the last in the
    // list, as the missing requests further down confirm.
    EXPECT_EQ(1u, engine->GetQueuedJobCount());
    Command(ZelvanorFrame::idMenuStopAll);
    EXPECT_EQ(0u, engine->GetQueuedJobCount());
    EXPECT_EQ(2u, engine->GetActiveJobCount());

    server.ReleaseStalled();
    ASSERT_TRUE(PumpUntil([&] { return Status().StartsWith("Jobs completed:"); }, HangMs(1500))) << Status();
    EXPECT_EQ(0u, engine->GetActiveJobCount());
    // Still the two from before. With both pairs free again, a job left in the queue would have
    // been requested by now.
    EXPECT_EQ(2u, server.RequestCount()) << "the waiting job is gone";
    EXPECT_EQ(0u, Requests("/five"));
    EXPECT_EQ(1u, ContentRows(kPageOne));
    EXPECT_EQ(1u, ContentRows(kMissing));
    EXPECT_EQ(0u, ContentRows(kPageFive));
}

// Besides stopping the jobs, this command turns the regular checks off for good, so the setting
// has to reach the file and not just the memory.
TEST_F(ZelvanorFrameCheckNowTest, StopEntirelySwitchesIntervalChecksOffInTheFile)
{
    settings->Config()->Write("/Interval/EnableChecks", true);
    // Puts the true value into the file first. Otherwise the false read back below might not come
    // from the command.
    ASSERT_TRUE(AppConfigManager::Instance()->Flush());
    Command(ZelvanorFrame::idMenuStopEntirely);
    EXPECT_FALSE(AppConfigManager::Instance()->GetIntervalEnableChecks());
    EXPECT_TRUE(log->Contains("Stopping all (un-/queued) jobs."));
    wxString path;
    AppConfigManager::Instance()->FindConfigFile(path);
    wxFileInputStream in(path);
    ASSERT_TRUE(in.IsOk());
    // Reads the file anew into a separate object, so a value held by the running settings cannot
    // pass for one that was written.
    wxFileConfig onDisk(in);
    // Starts as true, so a key that could not be read does not look like a switched-off setting.
    bool enabled = true;
    EXPECT_TRUE(onDisk.Read("/Interval/EnableChecks", &enabled));
    EXPECT_FALSE(enabled) << "written through at once";
    // Checks by hand still work.
    Select({kPageOne});
    Command(ZelvanorFrame::idMenuCheckNow);
    ASSERT_TRUE(WaitForResult("Download success", kPageOne));
}

// Ping now goes by the focused row, like check now, and works for items that are not set to be
// pinged. For those the outcome goes to the log, while the item's stored result and its history
// stay untouched.
TEST_F(ZelvanorFrameCheckNowTest, PingNowPingsTheFocusedItemsHost)
{
    // Pinged: the result is stored and reported; not pinged: only logged.
    const struct
    {
        Row row;
        size_t history;
    } cases[] = {{kPingOnly, 1}, {kPageOne, 0}};
    for (const auto& c : cases)
    {
        // The disabled row is selected first and the wanted one last, so that the wanted one has
        // the focus. The disabled item is set to be pinged, and its empty history shows that the
        // selection alone starts nothing.
        Select({kDisabled, c.row});
        Command(ZelvanorFrame::idPopupPingNow);
        EXPECT_EQ(wxString::Format("Pinging '%s'...", kListedItems[c.row].description), Status());
        EXPECT_FALSE(Has(c.row, ITEM_STATE_CHECKING)) << "a ping now is not a check";
        desktop->MessageAnswer(wxOK);
        // Sent while the first ping has not been handled yet, so it has to be refused with the
        // text for pings.
        Command(ZelvanorFrame::idMenuPingNow);
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ("A ping is already running. Please try again later.", desktop->messages[0].message);
        desktop->messages.clear();

        // Waits for the item's GUID in the log and leaves the result open, so a failed ping
        // reaches the clearer check below instead of running into the time limit.
        ASSERT_TRUE(log->WaitFor(wxString::Format("(GUID='%s'): ", Guid(c.row)), HangMs(1500)));
        PumpPending();
        EXPECT_TRUE(log->Contains("Ping success for '", LOG_LEVEL_GREEN)) << "ICMP to 127.0.0.1 answers";
        EXPECT_TRUE(desktop->messages.empty());
        EXPECT_EQ(c.history, PingRows(c.row)) << kListedItems[c.row].description;
        // The pinged item is stored as alive. Page one stays unknown although its host answered.
        EXPECT_EQ(c.history == 1 ? PING_RESULT_ALIVE : PING_RESULT_UNKNOWN, Item(c.row).ping_result);
        if (c.history == 0)
        {
            EXPECT_EQ("Pinging 'Page one'...", Status());
        }
        EXPECT_EQ(0u, PingRows(kDisabled));
        // Without this, the success line of the first case would satisfy the check of the second.
        log->Clear();
    }
}

TEST_F(ZelvanorFrameCheckNowTest, FailedPingShowsItsBox)
{
    auto outcome = std::make_unique<PingOutcome>();
    outcome->guid = Guid(kPingOnly);
    outcome->host = "127.0.0.1";
    outcome->result_code = 5;
    outcome->result_text = "Host is broken.";
    desktop->MessageAnswer(wxOK);
    // The event takes over the outcome, so it must not be used after this line; the expected texts
    // below are therefore written out.
    QueueZvnEvent(m_frame->GetEventHandler(), zvnEVT_PING_ERROR, "ZelvanorFrame", 5, 10, std::move(outcome));
    PumpPending();
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Host is broken.\nAddress:\n127.0.0.1\n(GUID='" + Guid(kPingOnly) + "')",
              desktop->messages[0].message);
    EXPECT_EQ("Ping error", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_ERROR, desktop->messages[0].icon);
    // Only OK, unlike the box of a failed download in check all: a single ping has no chain that
    // could be aborted.
    EXPECT_EQ(wxOK, desktop->messages[0].buttons);
    EXPECT_TRUE(log->Contains("Ping error for '127.0.0.1' (GUID='" + Guid(kPingOnly) + "'): Host is broken.",
                              LOG_LEVEL_RED));
    EXPECT_EQ(PING_RESULT_BROKEN, Item(kPingOnly).ping_result);
    EXPECT_EQ(1u, PingRows(kPingOnly));
}

// A result event can arrive without its record. The window then has no GUID to look up: it logs
// each missing piece, still shows the box with blank details, and writes nothing to any item.
TEST_F(ZelvanorFrameCheckNowTest, ResultsWithoutARecordChangeNoItem)
{
    const struct
    {
        wxEventType type;
        const char* kindText;
        const char* prefix;
    } cases[] = {{zvnEVT_DOWNLOAD_ERROR, "Download error", "Download"},
                 {zvnEVT_PING_ERROR, "Ping error", "Ping"}};
    for (const auto& c : cases)
    {
        desktop->messages.clear();
        log->Clear();
        desktop->MessageAnswer(wxOK);
        // No record is passed here, which is the whole difference from the failed ping above.
        QueueZvnEvent(m_frame->GetEventHandler(), c.type, "ZelvanorFrame", 3, 10);
        PumpPending();
        // All three lines are expected for one event, since the handler goes on through its checks
        // instead of stopping at the first.
        for (const char* line : {"%s client data is empty!", "%s client data for item converts to empty!",
                                 "%s client data with empty GUID!"})
            EXPECT_TRUE(log->Contains(wxString::Format(line, c.prefix), LOG_LEVEL_RED)) << line;
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ("Unknown.\nAddress:\n\n(GUID='')", desktop->messages[0].message);
        EXPECT_EQ(c.kindText, desktop->messages[0].caption);
    }
    // The sum of both histories must be 0 for every row, which covers the download and the ping
    // event together.
    for (int row = 0; row < kRows; ++row)
        EXPECT_EQ(0u, ContentRows(static_cast<Row>(row)) + PingRows(static_cast<Row>(row))) << row;
}
