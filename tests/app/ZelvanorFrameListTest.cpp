// The main window's item list built from a real item list file: state
// pictures, GUID look-ups both ways, row updates, row colours across a
// rebuild, the unreadable list file, the automatic save, and the rows and
// status texts that the monitoring engine's events produce.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "ListPointer.h"
#include "LogCapture.h"
#include "TrayAvailability.h"
#include "WindowDriver.h"
#include "WindowTest.h"
#include "ZVNEventBase.h"
#include "WxPrinters.h"
#include "ZelvanorFrame.h"

namespace
{
// One item as the tests expect it to be stored and shown. WriteList writes the entries in table
// order and the rows are compared by index, so the entry at index n describes row n.
struct StateRow
{
    const char* guid;
    const char* description;
    unsigned state; // ItemState bits as stored
    // Neither, broken, broken and updated, and updated give 0, 1, 2 and 3; disabled adds eight, so
    // a disabled broken page is 1 + 8 = 9. Pictures 4 to 7 and 12 to 15 come up while an item is
    // being checked.
    int picture;    // the row's state picture
};

// Every stored combination; "being checked" never survives a load.
const StateRow kListItems[] = {
    {"00000000-00000000-00000000-00000000", "Neutral page", 0, 0},
    {"ABCDEF00-00000000-00000000-00000001", "Broken page", ITEM_STATE_BROKEN, 1},
    {"00000000-00000000-00000000-00000002", "Broken and updated page", ITEM_STATE_BROKEN | ITEM_STATE_UPDATED,
     2},
    {"00000000-00000000-00000000-00000003", "Updated page", ITEM_STATE_UPDATED, 3},
    {"00000000-00000000-00000000-00000004", "Disabled page", ITEM_STATE_DISABLED, 8},
    {"00000000-00000000-00000000-00000005", "Disabled broken page", ITEM_STATE_DISABLED | ITEM_STATE_BROKEN,
     9},
    {"00000000-00000000-00000000-00000006", "Disabled broken and updated page",
     ITEM_STATE_DISABLED | ITEM_STATE_BROKEN | ITEM_STATE_UPDATED, 10},
    {"00000000-00000000-00000000-00000007", "Disabled updated page", ITEM_STATE_DISABLED | ITEM_STATE_UPDATED,
     11},
};

// Latin-1 turns each byte into one character, so no byte sequence can make the read fail. A file
// that can't be opened gives an empty string, which then differs from the expected content.
wxString ReadBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString bytes;
    if (file.IsOpened())
        file.ReadAll(&bytes, wxConvISO8859_1);
    return bytes;
}

// Replaces what the file held; the binary mode keeps the line ends as given, so a later comparison
// byte by byte holds on each platform.
void WriteBytes(const wxString& path, const char* bytes)
{
    wxFFile file(path, "wb");
    file.Write(wxString(bytes), wxConvISO8859_1);
}

// The settings and the list file have to be in place before Open, which builds the window that
// loads them. After that a test acts on the frame, by direct calls, by menu events or by engine
// events through Send, and reads the result from the list, the status bar, the log and the
// recorded message boxes.
class ZelvanorFrameListTest : public WindowTest
{
protected:
    void TearDown() override
    {
        // The window goes first, because its shut-down may still log and use what the base class
        // holds. A test that closed the window itself arrives here with a null m_frame, so the
        // helper has to accept null.
        CloseAndWaitUntilGone(m_frame, true);
        log.reset();
        WindowTest::TearDown();
    }

    // Top-level windows are deleted at idle time; the shut-down runs then.
    bool WaitUntilGone() { return ::WaitUntilGone(m_frame); }

    // For a table of starts in one test: the window of a round closed, and
    // a new settings store.
    void StartOver()
    {
        // Close(true) can't be vetoed, but it doesn't delete the window at once; the wait below is
        // what makes it safe to take the log and the settings away.
        m_frame->Close(true);
        ASSERT_TRUE(WaitUntilGone());
        log.reset();
        // The old store is destroyed before its file is deleted, so nothing it may write on its
        // way out is left for the new one to read.
        settings.reset();
        wxRemoveFile(DataDir() + "Zelvanor.ini");
        settings = std::make_unique<LoadedSettings>();
    }

    // The path is joined without a separator, so DataDir() has to end with one. It must name the
    // file that the window loads at its start.
    wxString ListFile() const { return DataDir() + "Zelvanor.config"; }

    // Writes one Page element for each table entry. The texts go in unescaped, so an entry with a
    // quote, an ampersand or an angle bracket would break the XML. Call it before Open, since the
    // file is read while the window starts.
    void WriteList()
    {
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (const StateRow& item : kListItems)
            xml += wxString::Format("  <Page guid=\"%s\" description=\"%s\" state=\"%u\">http://127.0.0.1:9/"
                                    "</Page>\n",
                                    item.guid, item.description, item.state);
        xml += "</ZelvanorConfig>\n";
        WriteBytes(ListFile(), xml.utf8_str());
    }

    ZelvanorFrame* Open()
    {
        // The capture starts before the frame is built, so what the frame logs while loading the
        // list is in it.
        log = std::make_unique<LogCapture>();
        m_frame = new ZelvanorFrame(CmdLineOptions());
        // Events posted during the construction are handled here, before a test looks at the
        // window.
        PumpPending();
        // Found by window name; the result is null if there is no such window or if it isn't a
        // wxListCtrl.
        m_list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        return m_frame;
    }

    // Asks the control for the image field alone; the mask says which fields GetItem fills in.
    int PictureOf(long row) const
    {
        wxListItem info;
        info.SetId(row);
        info.SetMask(wxLIST_MASK_IMAGE);
        m_list->GetItem(info);
        return info.GetImage();
    }

    bool Selected(long row) const { return m_list->GetItemState(row, wxLIST_STATE_SELECTED) != 0; }

    // Calls the timer's handler directly, so that a whole save period passes without waiting. The
    // local timer is never started; it is there because the event needs one to refer to.
    void Tick(int times)
    {
        wxTimer timer;
        wxTimerEvent tick(timer);
        for (int i = 0; i < times; ++i)
            m_frame->OnAutoSaveTimer(tick);
    }

    // Posts an engine event as the engine does and lets it be handled.
    void Send(wxEventType type, const wxString& text, int number, long extraLong)
    {
        wxCommandEvent event(type);
        event.SetString(text);
        event.SetInt(number);
        event.SetExtraLong(extraLong);
        // The queue takes a clone of the event, so the local one may go out of scope. The handler
        // runs inside PumpPending, and its effects can be checked as soon as Send returns.
        m_frame->GetEventHandler()->AddPendingEvent(event);
        PumpPending();
    }

    wxString Status() const { return m_frame->GetStatusBar()->GetStatusText(0); }

    // Null until Open, and again after StartOver.
    std::unique_ptr<LogCapture> log;
    // The window deletes itself after a close; the weak reference then turns null, which shows
    // that it has gone.
    wxWeakRef<ZelvanorFrame> m_frame;
    // Owned by the frame and not reset when the frame goes, so it may be used only between Open
    // and the closing of that window.
    wxListCtrl* m_list = nullptr;
};
} // namespace

// Compares the loaded rows with the table, then changes items in the ConfigManager and checks that
// the rows follow on UpdateRowByGuid.
TEST_F(ZelvanorFrameListTest, RowsShowEveryItemWithItsStatePictureAndGuid)
{
    WriteList();
    ZelvanorFrame* frame = Open();
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_TRUE(log->Contains("Config file '" + ListFile() + "' loaded."));
    ASSERT_NE(nullptr, m_list);
    ASSERT_EQ(static_cast<int>(std::size(kListItems)), m_list->GetItemCount());
    for (long row = 0; row < m_list->GetItemCount(); ++row)
    {
        const StateRow& item = kListItems[row];
        EXPECT_EQ(item.description, m_list->GetItemText(row)) << row;
        EXPECT_EQ(item.picture, PictureOf(row)) << item.guid;
        wxString guid;
        EXPECT_TRUE(frame->GetGuidByRow(row, guid));
        EXPECT_EQ(wxString(item.guid), guid);
        long found = -1;
        EXPECT_TRUE(frame->FindRowByGuid(item.guid, found));
        EXPECT_EQ(row, found);
        EXPECT_FALSE(Selected(row)) << "a rebuild selects nothing";
    }

    // Being checked adds four to each picture, row by row.
    ConfigManager* items = ConfigManager::Instance();
    for (const StateRow& item : kListItems)
    {
        // The flag is added to the stored ones, so the eight states stay apart: the disabled
        // updated page goes from 11 to 15, not to one common picture.
        items->SetState(item.guid, ITEM_STATE_CHECKING);
        EXPECT_TRUE(frame->UpdateRowByGuid(item.guid));
    }
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        EXPECT_EQ(kListItems[row].picture + 4, PictureOf(row)) << kListItems[row].guid;

    // A new description shows with the row's next update, the picture with it;
    // a row whose text stays keeps it.
    ConfigItem renamed = items->GetItem(kListItems[1].guid);
    // The ampersand has to reach the row as it is, although wxWidgets reads a single one in menu
    // and control labels as a mnemonic mark.
    renamed.description = "Renamed & new";
    // The copy was taken while the item was being checked, so the flag is cleared after the
    // replacement; clearing it first could let the copy bring it back.
    items->AddOrReplaceItem(renamed);
    items->ClearState(kListItems[1].guid, ITEM_STATE_CHECKING);
    items->ClearState(kListItems[2].guid, ITEM_STATE_CHECKING);
    EXPECT_TRUE(frame->UpdateRowByGuid(kListItems[1].guid));
    EXPECT_TRUE(frame->UpdateRowByGuid(kListItems[2].guid));
    EXPECT_EQ("Renamed & new", m_list->GetItemText(1));
    EXPECT_EQ(kListItems[1].picture, PictureOf(1));
    EXPECT_EQ(kListItems[2].description, m_list->GetItemText(2));
    EXPECT_EQ(kListItems[2].picture, PictureOf(2));
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameListTest, UnknownGuidsAndRowsAreReportedAndChangeNothing)
{
    WriteList();
    ZelvanorFrame* frame = Open();
    // One answer for each of the three failing calls below, queued beforehand because the message
    // box opens inside the call.
    desktop->MessageAnswer(wxOK);
    desktop->MessageAnswer(wxOK);
    desktop->MessageAnswer(wxOK);
    // An arbitrary number that no row has, to show that a failed look-up leaves the output
    // argument alone.
    long row = 42;
    EXPECT_FALSE(frame->FindRowByGuid("abcdef00-00000000-00000000-00000001", row)) << "GUIDs compare exactly";
    EXPECT_EQ(42, row);
    EXPECT_FALSE(frame->UpdateRowByGuid("00000000-00000000-00000000-00000009"));
    wxString guid = "kept";
    // The eight items occupy rows 0 to 7, so 8 is the first index past the end.
    EXPECT_FALSE(frame->GetGuidByRow(static_cast<long>(std::size(kListItems)), guid));
    ASSERT_EQ(3u, desktop->messages.size());
    EXPECT_EQ("Could not resolve the item's index by its GUID: 'abcdef00-00000000-00000000-00000001'",
              desktop->messages[0].message);
    EXPECT_EQ("Could not resolve the item's GUID by its index: 8.", desktop->messages[2].message);
    for (const auto& message : desktop->messages)
    {
        EXPECT_EQ("Zelvanor Error", message.caption);
        EXPECT_EQ(wxICON_EXCLAMATION, message.icon);
        EXPECT_TRUE(log->Contains(message.message)) << message.message;
    }
    // The focused row's GUID without a message; none while nothing has focus.
    EXPECT_FALSE(frame->GetSelectedGuid(guid));
    // Without a focused row the text comes back empty, so a caller can't go on with the GUID of an
    // earlier call.
    EXPECT_TRUE(guid.empty());
    frame->SelectRow(3, false, true);
    EXPECT_TRUE(frame->GetSelectedGuid(guid));
    EXPECT_EQ("00000000-00000000-00000000-00000003", guid);
}

TEST_F(ZelvanorFrameListTest, SettingAStateUpdatesTheRowAndKeepsItsSelection)
{
    WriteList();
    ZelvanorFrame* frame = Open();
    frame->SelectByGuid("00000000-00000000-00000000-00000000", true);
    frame->SelectRow(4, true, true);
    // The order matters: updated (picture 3) is followed by broken, which gives 1 and not 2, the
    // picture for both. The new state thus replaces the old one instead of being added to it.
    const struct
    {
        int state;
        int picture;
    } cases[] = {{1, 3}, {2, 1}, {0, 0}};
    for (const auto& c : cases)
    {
        frame->SetItemState("00000000-00000000-00000000-00000000", c.state, true);
        EXPECT_EQ(c.picture, PictureOf(0)) << c.state;
        EXPECT_TRUE(Selected(0));
        EXPECT_TRUE(Selected(4)) << "a row update deselects nothing";
    }
    // The disabled bit is not the state's to change.
    frame->SetItemState("00000000-00000000-00000000-00000006", 1, true);
    // The row started at 10, disabled, broken and updated. The new state drops broken and keeps
    // disabled: 3 + 8 = 11.
    EXPECT_EQ(11, PictureOf(6));
    // Selecting by GUID leaves that row alone selected.
    frame->SelectByGuid("00000000-00000000-00000000-00000003", false);
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        EXPECT_EQ(row == 3, Selected(row)) << row;
}

TEST_F(ZelvanorFrameListTest, RowColoursSurviveARebuild)
{
    WriteList();
    AppConfigManager* config = AppConfigManager::Instance();
    // Set before Open, so the colours are known to the window before it has a row.
    config->SetColour("wxListCtrl_itembackground", wxColour(10, 20, 30));
    config->SetColour("wxListCtrl_itemtext", wxColour(200, 210, 220));
    ZelvanorFrame* frame = Open();
    // Applied before the first rows existed, yet the rows carry them.
    for (int round = 0; round < 2; ++round)
    {
        for (long row = 0; row < m_list->GetItemCount(); ++row)
        {
            EXPECT_EQ(wxColour(10, 20, 30), m_list->GetItemBackgroundColour(row)) << row;
            EXPECT_EQ(wxColour(200, 210, 220), m_list->GetItemTextColour(row)) << row;
        }
        // The rebuild at the end of the first round is what the second round checks.
        frame->RefreshList();
    }
}

TEST_F(ZelvanorFrameListTest, AutoSaveWritesAChangedListOnceAtItsThreshold)
{
    // With no stored value the save comes at the sixth tick. A stored 10 gives 20 ticks, two for
    // each unit, while 121 gives the same six ticks as no value, so it isn't taken as 242.
    const struct
    {
        long configSave; // -1: not stored
        int ticks;
    } cases[] = {{-1, 6}, {10, 20}, {121, 6}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.configSave);
        // Written before the window opens; for -1 the key stays absent, which is a different case
        // from a stored number.
        if (c.configSave >= 0)
            settings->Config()->Write("/Misc/ConfigSave", c.configSave);
        WriteList();
        ZelvanorFrame* frame = Open();
        // Loading rebuilt the rows, which counts as a change.
        ASSERT_TRUE(wxRemoveFile(ListFile()));
        // One tick short of the threshold. The list file was deleted after loading, so its return
        // shows that a save took place, and at which tick.
        Tick(c.ticks - 1);
        EXPECT_FALSE(wxFileExists(ListFile()));
        Tick(1);
        EXPECT_TRUE(wxFileExists(ListFile()));
        EXPECT_TRUE(log->Contains("Config saved."));
        // Nothing changed since: a whole period writes nothing.
        ASSERT_TRUE(wxRemoveFile(ListFile()));
        Tick(c.ticks);
        EXPECT_FALSE(wxFileExists(ListFile()));
        // A row update is a change again.
        frame->SetItemState("00000000-00000000-00000000-00000000", 1, true);
        Tick(c.ticks);
        EXPECT_TRUE(wxFileExists(ListFile()));
        EXPECT_TRUE(desktop->messages.empty());
        // The new settings store keeps one round's ConfigSave from reaching the next. The list
        // file is written afresh by the next WriteList, whatever the closing window did to it.
        StartOver();
    }
}

TEST_F(ZelvanorFrameListTest, UnreadableListFileIsKeptAndNeverSavedOver)
{
    // The text stops in the middle of an attribute, so it can't be parsed as XML.
    const char* const broken = "<?xml version=\"1.0\"?>\n<ZelvanorConfig version=\"1.4\"><Page guid=";
    WriteBytes(ListFile(), broken);
    // Queued before Open, because the failed load reports itself while the window starts.
    desktop->MessageAnswer(wxOK);
    ZelvanorFrame* frame = Open();
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_NE(wxNOT_FOUND, desktop->messages[0].message.Find("'" + ListFile() + "'"));
    EXPECT_TRUE(frame->IsSavingBlocked());

    // A copy with a time stamp beside it, byte for byte.
    wxArrayString kept;
    // The pattern needs the .kept ending and so passes over the list file itself. The paths come
    // back complete and can be read directly.
    wxDir::GetAllFiles(DataDir(), &kept, "Zelvanor.config.*.kept", wxDIR_FILES);
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(broken, ReadBytes(kept[0]));

    // Neither the auto-save nor Save writes to it; Save says why.
    ConfigItem item;
    item.guid = "00000000-00000000-00000000-00000008";
    item.description = "Added after the failed load";
    // The added item and the rebuild give the auto-save something to write; with an unchanged
    // list, six quiet ticks would prove nothing.
    ConfigManager::Instance()->AddOrReplaceItem(item);
    frame->RefreshList();
    Tick(6);
    desktop->MessageAnswer(wxOK);
    wxCommandEvent save(wxEVT_MENU, ZelvanorFrame::idMenuSave);
    frame->ProcessWindowEvent(save);
    // One message from the load and one from Save: the blocked auto-save adds none.
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[1].caption);
    EXPECT_EQ(broken, ReadBytes(ListFile()));

    // Save As under a new name turns saving back on, to that file.
    const wxString other = DataDir() + "Other.config";
    // Save As asks for a file first and then reports its success, so both answers are needed.
    desktop->ChooseFileAnswer(other);
    desktop->MessageAnswer(wxOK);
    wxCommandEvent saveAs(wxEVT_MENU, ZelvanorFrame::idMenuSaveAs);
    frame->ProcessWindowEvent(saveAs);
    EXPECT_FALSE(frame->IsSavingBlocked());
    EXPECT_NE(wxNOT_FOUND, ReadBytes(other).Find("00000000-00000000-00000000-00000008"));
    EXPECT_EQ("Configuration file saved successfully.", desktop->messages.back().message);
    EXPECT_EQ(broken, ReadBytes(ListFile()));
}

TEST_F(ZelvanorFrameListTest, UnreadableListFileSurvivesAStartAndAQuit)
{
    const char* const broken = "not an item list at all \x01\xff";
    WriteBytes(ListFile(), broken);
    desktop->MessageAnswer(wxOK);
    Open()->Quit();
    // The shut-down runs while waiting here, so the file is read afterwards, when a save on
    // quitting would already have happened.
    ASSERT_TRUE(WaitUntilGone());
    EXPECT_EQ(broken, ReadBytes(ListFile()));
}

// Tries a broken file first and a good one second, both through the Load menu event. The first
// must leave the list, its path and the saving as they were.
TEST_F(ZelvanorFrameListTest, LoadReplacesTheRowsAndAFailedLoadNeverSavesOverItsFile)
{
    const char* const broken = "<ZelvanorConfig version=\"1.4\"><Page";
    const wxString brokenFile = DataDir() + "Broken.config";
    WriteBytes(brokenFile, broken);
    WriteList();
    ZelvanorFrame* frame = Open();
    wxCommandEvent load(wxEVT_MENU, ZelvanorFrame::idMenuLoad);

    desktop->ChooseFileAnswer(brokenFile);
    desktop->MessageAnswer(wxOK);
    frame->ProcessWindowEvent(load);
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_EQ("Load Zelvanor configuration file", desktop->fileRequests[0].title);
    EXPECT_EQ("Zelvanor.config", desktop->fileRequests[0].defaultFile);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Unable to load configuration file.", desktop->messages[0].message);
    // The list in place and its file stay as they were.
    EXPECT_EQ(static_cast<int>(std::size(kListItems)), m_list->GetItemCount());
    EXPECT_FALSE(frame->IsSavingBlocked());
    wxString current;
    EXPECT_TRUE(ConfigManager::Instance()->GetConfigPath(current));
    EXPECT_EQ(ListFile(), current);
    // Six ticks reach the default threshold, and the rows built at the start count as a change, so
    // a save is due here. It must not go to the file that failed to load.
    Tick(6);
    EXPECT_EQ(broken, ReadBytes(brokenFile));

    // A list that loads turns saving on again; the chooser remembers it.
    desktop->ChooseFileAnswer(ListFile());
    // No answer is queued for a message box this time; the message count at the end stays at the
    // one from the failed load.
    frame->ProcessWindowEvent(load);
    EXPECT_EQ(static_cast<int>(std::size(kListItems)), m_list->GetItemCount());
    EXPECT_FALSE(frame->IsSavingBlocked());
    EXPECT_EQ("Zelvanor.config",
              AppConfigManager::Instance()->GetFileDialogPath("ZelvanorFrame_LoadConfig").file);
    EXPECT_EQ(1u, desktop->messages.size());
}

TEST_F(ZelvanorFrameListTest, JobEventsRefreshTheRowAndShowTheOutcome)
{
    WriteList();
    Open();
    const wxString guid = kListItems[0].guid;
    ConfigManager* items = ConfigManager::Instance();
    // No engine runs here, so the test sets the flag itself; the event then makes the row show it,
    // 0 + 4 = 4.
    items->SetState(guid, ITEM_STATE_CHECKING);
    // The number is the thread shown in the text and the long is the job type: 2 is a ping, 1 a
    // check.
    Send(zvnEVT_JOB_STARTED, guid, 3, 2);
    EXPECT_EQ("Pinging 'Neutral page' on thread #3...", Status());
    EXPECT_EQ(4, PictureOf(0));

    // The code is read together with the job type. An unknown code (7) leaves the status alone but
    // still refreshes the row; job type 0 does neither.
    const struct
    {
        int code;
        long jobType;
        const char* status; // null: the status stays
    } cases[] = {
        {0, 1, "Check failed."},
        {1, 1, "Check succeeded."},
        {2, 1, "Check failed (updated item)."},
        {3, 1, "Check succeeded (updated item)."},
        {4, 1, "Check failed (item updated now)."},
        {5, 1, "Check succeeded (item updated now)."},
        {100, 2, "Ping failed."},
        {101, 2, "Ping succeeded."},
        {7, 1, nullptr},
        {1, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        m_frame->SetStatusText("before");
        // Leaves the row out of date on purpose: it is drawn as being checked (4) and the flag is
        // then cleared in the item alone. Picture 0 after the report therefore shows that the
        // report refreshed the row.
        items->SetState(guid, ITEM_STATE_CHECKING);
        m_frame->UpdateRowByGuid(guid);
        items->ClearState(guid, ITEM_STATE_CHECKING);
        Send(zvnEVT_JOB_REPORT, guid, c.code, c.jobType);
        EXPECT_EQ(c.status ? c.status : "before", Status()) << c.code;
        EXPECT_EQ(c.jobType == 0 ? 4 : 0, PictureOf(0)) << "the row follows a valid report only";
    }
    // An event without a GUID does nothing.
    m_frame->SetStatusText("before");
    // Code and type would be valid here, so it is the empty GUID alone that stops this report.
    Send(zvnEVT_JOB_REPORT, "", 1, 1);
    Send(zvnEVT_CRC_INVALID, "", 0, 0);
    EXPECT_EQ("before", Status());

    Send(zvnEVT_JOBS_DONE, "Jobs completed: 8 items, 4 updated, 4 broken.", 0, 0);
    EXPECT_EQ("Jobs completed: 8 items, 4 updated, 4 broken.", Status());
    Send(zvnEVT_EMPTY_HEADER_DATE, kListItems[3].guid, 0, 0);
    EXPECT_EQ("Empty header date for 'Updated page'.", Status());
    Send(zvnEVT_FILE_IO_ERROR, "/x/y.txt", 0, 12);
    EXPECT_EQ("Cannot create content file for\n/x/y.txt\n(12 bytes).", Status());
    Send(zvnEVT_DOWNLOAD_PROGRESS, "", 0, 2048);
    EXPECT_EQ("Downloading... (2048 bytes read)", Status());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameListTest, TheCheckedItemIsScrolledToOnceTheHeldDrawingResumes)
{
    // More rows than the window shows.
    wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
    // The GUID ends in the row number in hexadecimal: row 110 is 0000006E and row 105 is 00000069.
    for (int n = 0; n < 120; ++n)
        xml += wxString::Format("  <Page guid=\"00000000-00000000-00000000-%08X\" description=\"page %03d\">"
                                "http://127.0.0.1:9/%d</Page>\n",
                                n, n, n);
    WriteBytes(ListFile(), xml + "</ZelvanorConfig>\n");
    Open();
    // The visible rows are measured below, which needs a window that is really on the screen.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    ASSERT_EQ(120, m_list->GetItemCount());
    ASSERT_EQ(0, m_list->GetTopItem());
    // True from the top row up to, but not including, top row plus rows per page: with top 0 and
    // 20 rows a page, rows 0 to 19.
    const auto shows = [&](long row)
    { return row >= m_list->GetTopItem() && row < m_list->GetTopItem() + m_list->GetCountPerPage(); };
    ASSERT_FALSE(shows(110));
    // Nobody uses the list: the pointer is off it (on the status line), and
    // has been for a while.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // The frame reads the time from the test's variable, so a minute can pass without waiting. The
    // time moves on after the pointer has left the list; the other way round, the pointer's move
    // would count as recent.
    m_frame->SetClock([&now] { return now; });
    const wxRect status = m_frame->GetStatusBar()->GetScreenRect();
    ASSERT_TRUE(MovePointerOff(m_list, wxPoint(status.x + status.width / 2, status.y + status.height / 2)));
    now += std::chrono::minutes(1);

    // The engine's result holds the drawing: the scroll (which lays the
    // whole window out again) waits for the hold's end. The focus and the
    // selection stay with the person's row.
    m_list->SetItemState(2, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                         wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    Send(zvnEVT_JOB_STARTED, "00000000-00000000-00000000-0000006E", 1, 1);
    // Send has already pumped the pending events, and the list still hasn't moved.
    EXPECT_EQ(0, m_list->GetTopItem());
    Send(zvnEVT_JOB_STARTED, "00000000-00000000-00000000-00000069", 1, 1);
    EXPECT_TRUE(PumpUntil([&] { return shows(105); }));
    EXPECT_EQ(2, m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    EXPECT_EQ(std::vector<long>{2}, SelectedRows(*m_list));

    // Not held (a person's action), it scrolls at once.
    m_frame->SelectRow(3, true, true);
    // Checked without pumping: row 3 lies far above row 105, so the scroll back has to be done by
    // the time SelectRow returns.
    EXPECT_TRUE(shows(3));
}

TEST_F(ZelvanorFrameListTest, SizeWarningsFollowTheirSettingsAndStrictThresholds)
{
    WriteList();
    wxConfigBase* config = settings->Config();
    config->Write("/Interval/SizeChangedWarning", true);
    config->Write("/Interval/SizeChangedWarningAmount", 25L);
    config->Write("/Interval/SizeWarning", true);
    config->Write("/Interval/SizeWarningBytes", 16L);
    Open();
    const wxString guid = kListItems[0].guid;
    // Type 0 warns about growth, 1 about shrinking and 2 about both. The amount must be exceeded:
    // 26 and -26 warn where the type covers them, 25 and -25 don't. The log isn't emptied between
    // cases, so a percentage expected not to warn must not be one that warned earlier.
    const struct
    {
        long type;
        int percent;
        bool warns;
    } changes[] = {{0, 25, false}, {0, 26, true}, {0, -80, false}, {1, -26, true},
                   {1, 80, false}, {2, 26, true}, {2, -26, true},  {2, -25, false}};
    for (const auto& c : changes)
    {
        // Changed while the window is open, so the setting has to take effect with the next event,
        // without a restart.
        config->Write("/Interval/SizeChangedWarningType", c.type);
        m_frame->SetStatusText("before");
        Send(zvnEVT_SIZE_CHANGED, guid, c.percent, 500);
        const wxString warning = wxString::Format(
            "Content size (500) changed by %d%% which is more than the threshold (25%%) for 'Neutral page'.",
            c.percent);
        EXPECT_EQ(c.warns ? warning : wxString("before"), Status()) << c.type << " " << c.percent;
        EXPECT_EQ(c.warns, log->Contains(warning, LOG_LEVEL_RED)) << c.type << " " << c.percent;
    }

    // The limit itself, 16, gives no warning and 15 does. The log line about the size appears for
    // both.
    for (const long size : {16L, 15L})
    {
        m_frame->SetStatusText("before");
        Send(zvnEVT_CONTENT_SIZE, guid, 0, size);
        EXPECT_TRUE(
            log->Contains(wxString::Format("Content size for Neutral page (GUID='%s', http://127.0.0.1:9/) "
                                           "is %ld bytes.",
                                           guid, size)));
        EXPECT_EQ(size < 16,
                  Status() == "Content size (15 bytes) is below threshold of 16 bytes for 'Neutral page'.")
            << size;
    }
}

// A row update counts the updated items again only when the row's updated
// mark changes; the tray's count follows every such change all the same.
TEST_F(ZelvanorFrameListTest, RowUpdatesKeepTheTrayCountOfUpdatedItems)
{
    // Set before Open, so that the tray lines come on a desktop without a tray as well.
    SetTrayAvailablePredicate([] { return true; });
    // The predicate outlives the test, so it is reset in a destructor, which also runs when a
    // failed ASSERT leaves the test early.
    struct Restore
    {
        ~Restore() { SetTrayAvailablePredicate(nullptr); }
    } restore;
    WriteList();
    ZelvanorFrame* frame = Open();
    ConfigManager* items = ConfigManager::Instance();
    auto trayLines = [this]()
    {
        std::vector<wxString> lines;
        for (const wxString& text : log->Texts())
            if (text.StartsWith("Setting taskbar icon to "))
                lines.push_back(text);
        return lines;
    };
    // Starting the window may already have logged tray lines; the steps are counted from here.
    const size_t before = trayLines().size();

    // The list starts with four updated items, rows 2, 3, 6 and 7. Marking row 0 gives 5, clearing
    // row 3 gives 4 and clearing row 6 gives 3. The steps build on each other, so their order
    // can't be changed freely.
    const struct
    {
        const char* guid;
        uint32_t set;
        uint32_t clear;
        const char* shown; // the new tray line, or nullptr for none
    } steps[] = {
        {kListItems[0].guid, ITEM_STATE_UPDATED, 0, "Setting taskbar icon to 5 entries"},
        {kListItems[3].guid, ITEM_STATE_CHECKING, 0, nullptr},                 // stays updated
        {kListItems[1].guid, ITEM_STATE_CHECKING, ITEM_STATE_BROKEN, nullptr}, // never updated
        {kListItems[3].guid, 0, ITEM_STATE_UPDATED | ITEM_STATE_CHECKING,
         "Setting taskbar icon to 4 entries"},
        {kListItems[6].guid, 0, ITEM_STATE_UPDATED, "Setting taskbar icon to 3 entries"},
    };
    size_t expected = before;
    for (const auto& step : steps)
    {
        if (step.set)
            items->SetState(step.guid, step.set);
        if (step.clear)
            items->ClearState(step.guid, step.clear);
        EXPECT_TRUE(frame->UpdateRowByGuid(step.guid));
        const std::vector<wxString> lines = trayLines();
        if (step.shown)
        {
            // Exactly one new line for each change. As an ASSERT it also makes sure that the list
            // isn't empty before its last line is read.
            ASSERT_EQ(++expected, lines.size()) << step.guid;
            EXPECT_EQ(step.shown, lines.back());
        }
        else
            EXPECT_EQ(expected, lines.size()) << step.guid;
    }
}
