// The main window's list handled as a user would: the sorts, Move up and
// Move down from the menu and the '<' key, drag and drop of a row onto
// another (through the prompt seam's drag), the Select commands, the status
// text of a selected row, the pop-up menu with its entries enabled by the
// selection, and the keys that add, edit and remove items. Each order change
// is checked in the rows and in the item list file saved afterwards.
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/dnd.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "LogCapture.h"
#include "WindowDriver.h"
#include "WindowTest.h"
#include "WxPrinters.h"
#include "ZelvanorFrame.h"

namespace
{
struct Listed
{
    const char* description;
    const char* address;
    unsigned state; // ItemState bits as stored
};

constexpr unsigned kDisabled = ITEM_STATE_DISABLED, kBroken = ITEM_STATE_BROKEN,
                   kUpdated = ITEM_STATE_UPDATED;

// Five items in a known order; each GUID ends in its position.
const Listed kFive[] = {
    {"alpha", "http://127.0.0.1:9/alpha", 0},
    {"bravo", "http://127.0.0.1:9/bravo", kUpdated},
    {"charlie", "http://127.0.0.1:9/charlie", kBroken},
    {"delta", "http://127.0.0.1:9/delta", kDisabled},
    {"echo", "http://127.0.0.1:9/echo", kUpdated | kDisabled},
};

wxString GuidOf(size_t position)
{
    return wxString::Format("00000000-00000000-00000000-%08X", static_cast<unsigned>(position));
}

wxString Escaped(const char* text)
{
    wxString escaped = wxString::FromUTF8(text);
    escaped.Replace("&", "&amp;");
    return escaped;
}

// Every menu command that reaches the window, in order; the window's own
// handlers run afterwards as usual, except for the consumed commands (whose
// dialogs are the subject of other tests).
class CommandRecorder : public wxEvtHandler
{
public:
    std::vector<long> ids;
    std::set<long> consumed;

private:
    bool TryBefore(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MENU)
            return false;
        ids.push_back(event.GetId());
        return consumed.count(event.GetId()) > 0;
    }
};

class ZelvanorFrameSelectionTest : public WindowTest
{
protected:
    void TearDown() override
    {
        if (m_frame)
            m_frame->RemoveEventHandler(&commands);
        CloseAndWaitUntilGone(m_frame, true);
        log.reset();
        WindowTest::TearDown();
    }

    wxString ListFile() const { return DataDir() + "Zelvanor.config"; }

    ZelvanorFrame* Open(const Listed* items, size_t count)
    {
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (size_t i = 0; i < count; ++i)
            xml +=
                wxString::Format("  <Page guid=\"%s\" description=\"%s\" state=\"%u\">%s</Page>\n", GuidOf(i),
                                 Escaped(items[i].description), items[i].state, Escaped(items[i].address));
        xml += "</ZelvanorConfig>\n";
        wxFFile file(ListFile(), "wb");
        file.Write(xml);
        file.Close();
        log = std::make_unique<LogCapture>();
        m_frame = new ZelvanorFrame(CmdLineOptions());
        PumpPending();
        m_list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        m_frame->PushEventHandler(&commands);
        return m_frame;
    }
    template <size_t N> ZelvanorFrame* Open(const Listed (&items)[N]) { return Open(items, N); }

    // The rows' descriptions, top to bottom.
    std::string Rows() const
    {
        std::string rows;
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            rows += (row ? " " : "") + std::string(m_list->GetItemText(row).utf8_str());
        return rows;
    }

    // The descriptions in the order the item list file holds them.
    std::string SavedOrder() const
    {
        ConfigManager saved;
        EXPECT_TRUE(saved.ReadConfig(ListFile()));
        std::string order;
        for (size_t i = 0; i < saved.GetCount(); ++i)
            order += (i ? " " : "") + std::string(saved.GetItemAt(i).description.utf8_str());
        return order;
    }

    // The list file as the automatic save writes it after a change.
    std::string AutoSavedOrder()
    {
        wxRemoveFile(ListFile());
        wxTimer timer;
        wxTimerEvent tick(timer);
        for (int i = 0; i < 6; ++i)
            m_frame->OnAutoSaveTimer(tick);
        EXPECT_TRUE(wxFileExists(ListFile())) << "an order change counts as a change of the list";
        return SavedOrder();
    }

    void Menu(long id)
    {
        wxCommandEvent event(wxEVT_MENU, static_cast<int>(id));
        m_frame->ProcessWindowEvent(event);
    }

    // A key pressed in the list; whether the list's own handling still runs.
    bool Key(int code, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        key.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        key.SetAltDown((modifiers & wxMOD_ALT) != 0);
        key.SetEventObject(m_list);
        return !m_list->GetEventHandler()->ProcessEvent(key);
    }

    // A character typed in the list (the list hands its characters to the
    // window first); whether the list's own handling still runs.
    bool Typed(wxChar character, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = character;
        key.m_uniChar = character;
        key.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        key.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        key.SetAltDown((modifiers & wxMOD_ALT) != 0);
        key.SetEventObject(m_list);
        return !m_list->GetEventHandler()->ProcessEvent(key);
    }

    // The items back in the order of their GUIDs, as the list file gave them.
    void RestoreOrder()
    {
        ConfigManager* items = ConfigManager::Instance();
        std::vector<size_t> order(items->GetCount());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = items->IndexOf(GuidOf(i));
        ASSERT_TRUE(items->Reorder(order));
        m_frame->RefreshList();
    }

    void Focus(long row) { m_frame->SelectRow(row, true, true); }

    long Focused() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }

    std::vector<long> SelectedRows() const { return ::SelectedRows(*m_list); }

    wxPoint RowCentre(long row) const
    {
        wxRect rect;
        EXPECT_TRUE(m_list->GetItemRect(row, rect));
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    // A drag of the row, started as the list starts it.
    void Drag(long row)
    {
        wxListEvent begin(wxEVT_LIST_BEGIN_DRAG, static_cast<int>(ZelvanorFrame::ID_LST_ITEMS));
        begin.m_pointDrag = RowCentre(row);
        begin.m_itemIndex = row;
        begin.SetEventObject(m_list);
        m_list->GetEventHandler()->ProcessEvent(begin);
    }

    size_t Count(long id) const
    {
        return static_cast<size_t>(std::count(commands.ids.begin(), commands.ids.end(), id));
    }

    std::unique_ptr<LogCapture> log;
    wxWeakRef<ZelvanorFrame> m_frame;
    wxListCtrl* m_list = nullptr;
    CommandRecorder commands;
};
} // namespace

TEST_F(ZelvanorFrameSelectionTest, SortsAskFirstStopTheJobsAndKeepTheOrderOfEqualItems)
{
    const Listed mixed[] = {
        {"alpha", "http://www.zulu.example/", 0},           {"bravo", "https://b.example/2", kUpdated},
        {"charlie", "http://a.example/", kBroken},          {"delta", "http://b.example/1", kDisabled},
        {"echo", "ftp://b.example/", kUpdated | kDisabled}, {"foxtrot", "b.example/0", 0},
        {"Alpha", "http://mail.zulu.example/", 0},
    };
    const struct
    {
        const long& id;
        const char* question;
        const char* sorted;
    } cases[] = {
        {ZelvanorFrame::idMenuSortByState, "Are you sure you want to sort all items in the list by state?",
         "bravo echo charlie alpha foxtrot Alpha delta"},
        {ZelvanorFrame::idMenuSortAlphabetically,
         "Are you sure you want to sort all items in the list alphabetically?",
         "alpha Alpha bravo charlie delta echo foxtrot"},
        // Scheme ignored; the whole host, then the path; no server: the path.
        {ZelvanorFrame::idMenuSortByDomain,
         "Are you sure you want to sort all items in the list by their domain names?",
         "charlie echo foxtrot delta bravo Alpha alpha"},
    };
    Open(mixed);
    const char* const given = "alpha bravo charlie delta echo foxtrot Alpha";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.question);
        RestoreOrder();
        ASSERT_EQ(given, Rows());
        desktop->messages.clear();
        commands.ids.clear();
        Focus(2);
        // No: nothing stops, nothing moves.
        desktop->MessageAnswer(wxNO);
        Menu(c.id);
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(c.question, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Question", desktop->messages[0].caption);
        EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages[0].icon);
        EXPECT_EQ(wxYES_NO, desktop->messages[0].buttons);
        EXPECT_TRUE(desktop->messages[0].style & wxNO_DEFAULT);
        EXPECT_EQ(given, Rows());
        EXPECT_EQ(2, Focused());
        EXPECT_EQ(0u, Count(ZelvanorFrame::idMenuStopAll));

        desktop->MessageAnswer(wxYES);
        Menu(c.id);
        EXPECT_EQ(c.sorted, Rows());
        EXPECT_EQ(1u, Count(ZelvanorFrame::idMenuStopAll)) << "the waiting jobs are dropped first";
        EXPECT_TRUE(SelectedRows().empty());
        EXPECT_EQ(c.sorted, AutoSavedOrder());
        EXPECT_EQ(2u, desktop->messages.size());
        EXPECT_TRUE(m_frame->IsEnabled()) << "the windows are enabled again";
    }
}

TEST_F(ZelvanorFrameSelectionTest, SortingASingleItemAsksNothing)
{
    Open(kFive, 1);
    for (const long id : {ZelvanorFrame::idMenuSortByState, ZelvanorFrame::idMenuSortAlphabetically,
                          ZelvanorFrame::idMenuSortByDomain})
        Menu(id);
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(0u, Count(ZelvanorFrame::idMenuStopAll));
    EXPECT_EQ("alpha", Rows());
}

TEST_F(ZelvanorFrameSelectionTest, MoveUpAndDownFromTheMenuAndTheKeySelectTheMovedRow)
{
    const struct
    {
        long row;
        const char* how; // menu up / menu down / key up / key down
        const char* rows;
        long focused; // -1: nothing moved, the focus stays
    } cases[] = {
        {2, "menu up", "alpha charlie bravo delta echo", 1},
        {2, "menu down", "alpha bravo delta charlie echo", 3},
        {1, "key up", "bravo alpha charlie delta echo", 0},
        {3, "key down", "alpha bravo charlie echo delta", 4},
        {0, "menu up", "alpha bravo charlie delta echo", -1},
        {0, "key up", "alpha bravo charlie delta echo", -1},
        {4, "menu down", "alpha bravo charlie delta echo", -1},
        {4, "key down", "alpha bravo charlie delta echo", -1},
    };
    Open(kFive);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.how) + " from row " + std::to_string(c.row));
        RestoreOrder();
        Focus(c.row);
        const wxString how = c.how;
        if (how == "menu up")
            Menu(ZelvanorFrame::idMenuMoveUp);
        else if (how == "menu down")
            Menu(ZelvanorFrame::idMenuMoveDown);
        else
            EXPECT_FALSE(Typed(how == "key down" ? '>' : '<'))
                << "consumed: the menus' own key must not move the item again";
        EXPECT_EQ(c.rows, Rows());
        EXPECT_EQ(c.focused >= 0 ? c.focused : c.row, Focused());
        EXPECT_EQ(std::vector<long>{c.focused >= 0 ? c.focused : c.row}, SelectedRows());
    }
    // '<' and '>' with CTRL or ALT move nothing.
    Focus(2);
    const std::string before = Rows();
    for (const int modifiers : {int{wxMOD_CONTROL}, int{wxMOD_ALT}, wxMOD_SHIFT | wxMOD_CONTROL})
        for (const wxChar typed : {'<', '>'})
            Typed(typed, modifiers);
    EXPECT_EQ(before, Rows());
    // The saved list holds the order of the last move.
    Focus(4);
    Menu(ZelvanorFrame::idMenuMoveUp);
    EXPECT_EQ(Rows(), AutoSavedOrder());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameSelectionTest, MovingASingleItemDoesNothing)
{
    Open(kFive, 1);
    Focus(0);
    Menu(ZelvanorFrame::idMenuMoveUp);
    Menu(ZelvanorFrame::idMenuMoveDown);
    Typed('<');
    Typed('>');
    EXPECT_EQ("alpha", Rows());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameSelectionTest, DraggingARowOntoAnotherMovesItThere)
{
    const struct
    {
        long from, onto;
        const char* rows;
    } cases[] = {
        {2, 0, "charlie alpha bravo delta echo"}, // upwards: before the drop row
        {0, 2, "bravo charlie alpha delta echo"}, // downwards: after it
        {4, 1, "alpha echo bravo charlie delta"},
        {1, 1, "alpha bravo charlie delta echo"}, // onto itself
    };
    Open(kFive);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " onto " + std::to_string(c.onto));
        RestoreOrder();
        const wxString guid = ConfigManager::Instance()->GetItemAt(static_cast<size_t>(c.from)).guid;
        Focus(3);
        desktop->DropAnswer(m_list, RowCentre(c.onto));
        Drag(c.from);
        ASSERT_FALSE(desktop->dragged.empty());
        EXPECT_EQ(guid, desktop->dragged.back()) << "the row's GUID as text";
        EXPECT_EQ(c.rows, Rows());
        long row = -1;
        ASSERT_TRUE(m_frame->FindRowByGuid(guid, row));
        EXPECT_EQ(row, Focused());
        EXPECT_EQ(std::vector<long>{row}, SelectedRows());
    }
    EXPECT_EQ(Rows(), AutoSavedOrder());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameSelectionTest, DropsThatHitNoRowOrNoGuidChangeNothing)
{
    Open(kFive);
    const std::string given = "alpha bravo charlie delta echo";
    Focus(3);
    // Given up, and dropped below the last row.
    desktop->DropAnswer(nullptr, wxPoint());
    Drag(0);
    wxRect last;
    m_list->GetItemRect(4, last);
    desktop->DropAnswer(m_list, wxPoint(last.x + 5, last.GetBottom() + 40));
    Drag(0);
    EXPECT_EQ(given, Rows());
    EXPECT_EQ(3, Focused()) << "nothing was rebuilt";
    // Text from another program: taken by the row, moves nothing.
    auto* target = dynamic_cast<wxTextDropTarget*>(m_list->GetDropTarget());
    ASSERT_NE(nullptr, target);
    for (const char* text : {"some words", "", "00000000-00000000-00000000-000000FF"})
        EXPECT_TRUE(target->OnDropText(RowCentre(1).x, RowCentre(1).y, text)) << text;
    EXPECT_FALSE(target->OnDropText(last.x + 5, last.GetBottom() + 40, GuidOf(0)));
    EXPECT_EQ(given, Rows());
    EXPECT_EQ(0u, ConfigManager::Instance()->IndexOf(GuidOf(0)));
}

TEST_F(ZelvanorFrameSelectionTest, OutsideTextThatEqualsAnItemsGuidMovesNothing)
{
    // Only the window's own drag rebuilds the rows after a drop; a move by
    // any other text would leave rows that show other items than the list.
    Open(kFive);
    auto* target = dynamic_cast<wxTextDropTarget*>(m_list->GetDropTarget());
    ASSERT_NE(nullptr, target);
    for (const long onto : {2L, 4L})
        EXPECT_TRUE(target->OnDropText(RowCentre(onto).x, RowCentre(onto).y, GuidOf(0)));
    EXPECT_EQ("alpha bravo charlie delta echo", Rows());
    for (long row = 0; row < m_list->GetItemCount(); ++row)
    {
        wxString guid;
        ASSERT_TRUE(m_frame->GetGuidByRow(row, guid));
        EXPECT_EQ(ConfigManager::Instance()->GetItemAt(static_cast<size_t>(row)).guid, guid) << "row " << row;
    }
    EXPECT_FALSE(m_frame->IsPromptSavePending()) << "nothing changed";
}

TEST_F(ZelvanorFrameSelectionTest, ADropTakenAsACopyStillShowsTheMovedItem)
{
    // The drop target has moved the item once the drop is taken, whatever
    // the user chose; the rows must follow the list.
    Open(kFive);
    desktop->DropAnswer(m_list, RowCentre(0), true);
    Drag(3);
    EXPECT_EQ("delta alpha bravo charlie echo", Rows());
    wxString guid;
    ASSERT_TRUE(m_frame->GetGuidByRow(0, guid));
    EXPECT_EQ(GuidOf(3), guid);
    EXPECT_EQ(std::vector<long>{0}, SelectedRows());
}

TEST_F(ZelvanorFrameSelectionTest, SelectCommandsSelectExactlyTheRowsWithTheStateAndKeepTheFocus)
{
    const struct
    {
        const long& id;
        std::vector<long> rows;
    } cases[] = {
        {ZelvanorFrame::idMenuSelectUpdated, {1, 4}},
        {ZelvanorFrame::idMenuSelectBroken, {2}},
        {ZelvanorFrame::idMenuSelectDisabled, {3, 4}},
        {ZelvanorFrame::idMenuSelectAll, {0, 1, 2, 3, 4}},
    };
    Open(kFive);
    Focus(0);
    for (const auto& c : cases)
    {
        Menu(c.id);
        EXPECT_EQ(c.rows, SelectedRows()) << c.id;
        EXPECT_EQ(0, Focused());
    }
    // From all rows selected back to the updated ones alone.
    Menu(ZelvanorFrame::idMenuSelectUpdated);
    EXPECT_EQ((std::vector<long>{1, 4}), SelectedRows());
}

TEST_F(ZelvanorFrameSelectionTest, ASelectedRowShowsItsAddress)
{
    Open(kFive);
    m_list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, static_cast<int>(ZelvanorFrame::ID_LST_ITEMS));
    selected.m_itemIndex = 2;
    selected.SetEventObject(m_list);
    m_list->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ("http://127.0.0.1:9/charlie", m_frame->GetStatusBar()->GetStatusText(0));

    // A password in the address shows as "***"; the list keeps it.
    ConfigItem item = ConfigManager::Instance()->GetItemAt(2);
    item.address = "http://alice:s3cret@127.0.0.1:9/charlie";
    ConfigManager::Instance()->UpdateItem(item.guid, item, 0);
    m_list->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ("http://alice:***@127.0.0.1:9/charlie", m_frame->GetStatusBar()->GetStatusText(0));
    EXPECT_EQ(item.address, ConfigManager::Instance()->GetItemAt(2).address);
}

TEST_F(ZelvanorFrameSelectionTest, PopupMenuEntriesFollowTheSelection)
{
    Open(kFive);
    wxMenu* popup = m_frame->GetPopupMenu();
    auto on = [popup](long id) { return popup->FindItem(static_cast<int>(id))->IsEnabled(); };
    const long oneIds[] = {ZelvanorFrame::idPopupInfo,        ZelvanorFrame::idPopupCheckNow,
                           ZelvanorFrame::idPopupPingNow,     ZelvanorFrame::idPopupCompare,
                           ZelvanorFrame::idPopupItemContent, ZelvanorFrame::idPopupEdit,
                           ZelvanorFrame::idPopupInsertCopy};
    const long someIds[] = {ZelvanorFrame::idPopupCheckQueued,
                            ZelvanorFrame::idPopupSetStateDefault,
                            ZelvanorFrame::idPopupSetStateUpdated,
                            ZelvanorFrame::idPopupSetStateBroken,
                            ZelvanorFrame::idPopupRemove,
                            ZelvanorFrame::idQuickEnableContentCheck,
                            ZelvanorFrame::idQuickEnableHeaderDate,
                            ZelvanorFrame::idQuickEnableHeaderSize,
                            ZelvanorFrame::idQuickEnablePing,
                            ZelvanorFrame::idQuickEnableCookies,
                            ZelvanorFrame::idQuickEnableStripWhitespace,
                            ZelvanorFrame::idQuickEnableIgnores,
                            ZelvanorFrame::idQuickDisableCommand,
                            ZelvanorFrame::idQuickDisableSound,
                            ZelvanorFrame::idQuickEnableItem,
                            ZelvanorFrame::idQuickDisableItem};
    const struct
    {
        long focus; // -1: no row has the focus
        std::vector<long> selected;
        bool command; // the global command is set
        bool one, some, pair;
    } cases[] = {
        {2, {2}, false, true, true, true},
        {2, {1, 2}, true, false, true, false},
        {-1, {1, 2}, true, false, false, false},
        {2, {}, true, false, false, false},
        {0, {0, 1, 2, 3, 4}, false, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << ", " << c.selected.size() << " selected");
        settings->Config()->Write("/Commands/Command", c.command ? "/bin/true  " : " \t");
        m_frame->RefreshList();
        if (c.focus >= 0)
            Focus(c.focus);
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (const long row : c.selected)
            m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        desktop->MenuAnswer(wxString());
        wxContextMenuEvent menuKey(wxEVT_CONTEXT_MENU, m_list->GetId(), wxDefaultPosition);
        menuKey.SetEventObject(m_list);
        m_list->GetEventHandler()->ProcessEvent(menuKey);
        ASSERT_FALSE(desktop->menuPositions.empty());
        const wxSize size = m_frame->GetSize();
        EXPECT_EQ(wxPoint(size.GetWidth() / 2, size.GetHeight() / 2), desktop->menuPositions.back());
        for (const long id : oneIds)
            EXPECT_EQ(c.one, on(id)) << popup->GetLabelText(static_cast<int>(id));
        for (const long id : someIds)
            EXPECT_EQ(c.some, on(id)) << popup->GetLabelText(static_cast<int>(id));
        EXPECT_EQ(c.some && c.command, on(ZelvanorFrame::idQuickEnableCommand));
        // Without a sound of its own the effective path names the default
        // sound file, so the entry follows the selection alone.
        EXPECT_EQ(c.some, on(ZelvanorFrame::idQuickEnableSound));
        EXPECT_EQ(c.pair, on(ZelvanorFrame::idPopupCopySettings));
        EXPECT_TRUE(on(ZelvanorFrame::idPopupAdd)) << "left alone";
        EXPECT_EQ(c.selected.size() == 1
                      ? wxString("1 item selected.")
                      : wxString::Format("%d items selected.", static_cast<int>(c.selected.size())),
                  popup->GetLabelText(static_cast<int>(ZelvanorFrame::idPopupSelectionCount)));
    }
    // With the mouse: at the pointer, in the window's coordinates; a chosen
    // entry reaches the window as its command.
    m_frame->RefreshList();
    Focus(1);
    const wxPoint screen = m_list->ClientToScreen(RowCentre(1));
    desktop->MenuAnswer("Edit...");
    commands.consumed = {ZelvanorFrame::idPopupEdit};
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, m_list->GetId(), screen);
    click.SetEventObject(m_list);
    m_list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(m_frame->ScreenToClient(screen), desktop->menuPositions.back());
    EXPECT_EQ(1u, Count(ZelvanorFrame::idPopupEdit));
}

TEST_F(ZelvanorFrameSelectionTest, KeysAddEditAndRemoveOnlyWithAFocusedRow)
{
    Open(kFive);
    const struct
    {
        int code;
        int modifiers;
        long command; // 0: none
    } cases[] = {
        {WXK_INSERT, wxMOD_NONE, ZelvanorFrame::idMenuAdd},
        {WXK_INSERT, wxMOD_SHIFT, ZelvanorFrame::idMenuEdit},
        {WXK_DELETE, wxMOD_NONE, ZelvanorFrame::idMenuRemove},
        {WXK_INSERT, wxMOD_CONTROL, 0},
        {WXK_INSERT, wxMOD_SHIFT | wxMOD_ALT, 0},
        {WXK_DELETE, wxMOD_SHIFT, 0},
        {'A', wxMOD_NONE, 0},
    };
    commands.consumed = {ZelvanorFrame::idMenuAdd, ZelvanorFrame::idMenuEdit, ZelvanorFrame::idMenuRemove};
    for (const bool focused : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << c.code << " with " << c.modifiers << (focused ? " focused" : ""));
            if (focused)
                Focus(2);
            commands.ids.clear();
            const std::vector<long> expected =
                focused && c.command ? std::vector<long>{c.command} : std::vector<long>{};
            // A key that ran its command is consumed, or it would run again
            // on its way up; any other key goes on to the list.
            EXPECT_EQ(expected.empty(), Key(c.code, c.modifiers)) << "passed on to the list";
            EXPECT_EQ(expected, commands.ids);
        }
    EXPECT_EQ("alpha bravo charlie delta echo", Rows());
}

TEST_F(ZelvanorFrameSelectionTest, ArrowKeysReachAListWithoutAFocusedRow)
{
    Open(kFive);
    // The key as the rows receive it from the keyboard: the list hands it to
    // the window's handler first, then navigates itself unless consumed.
    ASSERT_FALSE(m_list->GetChildren().empty());
    wxWindow* rows = m_list->GetChildren().front();
    auto press = [rows](int code, int modifiers = wxMOD_NONE)
    {
        // A key down that someone handled makes no character.
        for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR})
        {
            wxKeyEvent key(type);
            key.m_keyCode = code;
            key.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
            key.SetEventObject(rows);
            if (rows->GetEventHandler()->ProcessEvent(key))
                break;
        }
    };
    const struct
    {
        int code;
        int modifiers;
        long focused; // afterwards; -1: none
    } cases[] = {
        {WXK_DOWN, wxMOD_NONE, 0},     {WXK_UP, wxMOD_NONE, 0},  {WXK_HOME, wxMOD_NONE, 0},
        {WXK_PAGEDOWN, wxMOD_NONE, 0}, {WXK_END, wxMOD_NONE, 4}, {WXK_NUMPAD_DOWN, wxMOD_NONE, 0},
        {WXK_DOWN, wxMOD_CONTROL, -1}, {'<', wxMOD_NONE, -1},    {WXK_INSERT, wxMOD_NONE, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " with " << c.modifiers);
        // Rows selected by a Select command, none focused.
        m_frame->RefreshList();
        Menu(ZelvanorFrame::idMenuSelectUpdated);
        ASSERT_EQ(-1, Focused());
        press(c.code, c.modifiers);
        EXPECT_EQ(c.focused, Focused());
        if (c.focused >= 0)
            EXPECT_EQ(std::vector<long>{c.focused}, SelectedRows()) << "as a click selects";
    }
    EXPECT_EQ(std::vector<long>(std::size(cases), ZelvanorFrame::idMenuSelectUpdated), commands.ids)
        << "no key ran a command";
    // From there the list's own navigation moves on.
    press(WXK_DOWN);
    ASSERT_EQ(0, Focused());
    press(WXK_DOWN);
    EXPECT_EQ(1, Focused());
    EXPECT_EQ("alpha bravo charlie delta echo", Rows());
}

TEST_F(ZelvanorFrameSelectionTest, OnlyYesGoesOnAtQuestionsBeforeStepsThatCannotBeUndone)
{
    // Escape and the close box answer a Yes/No box with Cancel.
    const struct
    {
        const long& id;
        std::vector<long> selected;
    } cases[] = {
        {ZelvanorFrame::idMenuSortByState, {1}},       {ZelvanorFrame::idMenuSortAlphabetically, {1}},
        {ZelvanorFrame::idMenuSortByDomain, {1}},      {ZelvanorFrame::idMenuRemove, {1, 2}},
        {ZelvanorFrame::idMenuSetStateBroken, {0, 1}},
    };
    const Listed unsorted[] = {
        {"echo", "http://e.example/", 0},
        {"delta", "http://d.example/", kUpdated},
        {"charlie", "http://c.example/", 0},
    };
    Open(unsorted);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        desktop->messages.clear();
        commands.ids.clear();
        Focus(c.selected.front());
        for (const long row : c.selected)
            m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        for (const int answer : {wxCANCEL, wxNO})
        {
            desktop->MessageAnswer(answer);
            Menu(c.id);
        }
        EXPECT_EQ(2u, desktop->messages.size());
        EXPECT_EQ("echo delta charlie", Rows());
        EXPECT_EQ(0u, Count(ZelvanorFrame::idMenuStopAll));
        const ConfigManager* items = ConfigManager::Instance();
        EXPECT_EQ(3u, items->GetCount());
        EXPECT_FALSE(items->HasState(GuidOf(0), kBroken));
        EXPECT_TRUE(items->HasState(GuidOf(1), kUpdated));
    }
}
