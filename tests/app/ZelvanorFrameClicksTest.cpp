// Clicks on the main window's list made through the display, as a person's
// mouse makes them: a plain click or right-click selects the clicked row
// alone, also after CTRL with an arrow key moved the focus to another row
// than the selected one; CTRL keeps adding a row; a click anywhere on a
// row's line takes the row, not only on its name; and after a batch of
// checks, "Check all" or the schedule's, the commands of one item take the
// row a person sees selected, and SHIFT extends the selection from it.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/wfstream.h>

#include "CheckScheduling.h"
#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "ItemDlg.h"
#include "KeyboardDriver.h"
#include "LogCapture.h"
#include "ListPointer.h"
#include "LoopbackServer.h"
#include "ModalDialogDriver.h"
#include "MonitoringManager.h"
#include "TestLimits.h"
#include "WindowDriver.h"
#include "WindowTest.h"
#include "WxPrinters.h"
#include "ZelvanorFrame.h"

// Named: a unity build puts this beside the other tests of the window.
namespace clicks_test
{
const char* const kClickedListPages[] = {"alpha", "bravo", "charlie", "delta", "echo"};
constexpr long kClickedListRows = 5;

// Counts the mouse buttons let go in the program: once a click's release
// has been handled, so has its press.
class ButtonReleases : public wxEventFilter
{
public:
    ButtonReleases() { wxEvtHandler::AddFilter(this); }
    ~ButtonReleases() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_LEFT_UP || event.GetEventType() == wxEVT_RIGHT_UP)
            ++count;
        return Event_Skip;
    }
    // Whether a release reached the program in time.
    bool Arrived() const
    {
        return PumpUntil(
            [this]
            {
                SettleDisplay();
                return count > 0;
            },
            kEffectMs);
    }
    int count = 0;
};

// The commands a test presses on a selected row.
enum Command
{
    EDIT,
    INFO,
    INSERT_COPY,
    CHECK_NOW,
    MOVE_UP,
    SHIFT_CLICK_ON_ROW_3,
    SHIFT_DOWN
};

class ZelvanorFrameClicksTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ItemDlg::ResetStateChangeWarnings();
        wxConfigBase* config = settings->Config();
        // Only the commands of the test check, and the schedule where a test
        // switches it on; no notice covers the list.
        config->Write("/Interval/EnableChecks", false);
        config->Write("/Misc/ShowToolTips", false);
        config->Write("/Misc/VerifyAddress", false);
        // Every item is due a minute after its check, by the test's clock;
        // the schedule looks often, so that it sees the clock moved at once.
        config->Write("/Interval/Days", 0);
        config->Write("/Interval/Hours", 0);
        config->Write("/Interval/Minutes", 1);
        SetSchedulingClock([this] { return wxDateTime(static_cast<time_t>(m_now)); });
        MonitoringTimings fast;
        fast.first_pass_ms = 1;
        fast.immediate_pass_ms = 1;
        fast.pass_period_ms = 20;
        fast.download_tick_ms = 2;
        MonitoringManager::SetTimings(fast);
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (long row = 0; row < m_rows; ++row)
        {
            const std::string name = PageName(row);
            const std::string path = "/" + name;
            server.Script(path, ScriptedResponse::Text("page " + name));
            xml += wxString::Format("  <Page guid=\"00000000-00000000-00000000-%08lX\" description=\"%s\" "
                                    "state=\"0\">%s</Page>\n",
                                    row, name, server.WxUrl(path));
        }
        xml += "</ZelvanorConfig>\n";
        wxFFileOutputStream out(DataDir() + "Zelvanor.config");
        const wxScopedCharBuffer bytes = xml.utf8_str();
        out.WriteAll(bytes.data(), bytes.length());
        out.Close();
        log = std::make_unique<LogCapture>();
        m_frame = new ZelvanorFrame(CmdLineOptions());
        PumpPending();
        m_list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        ASSERT_NE(nullptr, m_list);
        ASSERT_EQ(m_rows, m_list->GetItemCount());
        ASSERT_TRUE(keys.Focus(m_list));
    }

    void TearDown() override
    {
        // The editor's preview worker ends before the transfer layer goes.
        WorkerThread::ExitHandle preview = ItemDlg::LastPreviewExit();
        EXPECT_TRUE(!preview || preview->Wait(5000));
        CloseAndWaitUntilGone(m_frame, true);
        MonitoringManager::SetTimings(MonitoringTimings());
        SetSchedulingClock(nullptr);
        log.reset();
        WindowTest::TearDown();
    }

    // A click of the button on the row, at x pixels from the list's left
    // edge (x < 0: that far from its right edge), with the keys held.
    // GTK's "gtk-double-click-distance" on a desktop that leaves it as it is.
    static constexpr int kDoubleClickDistance = 5;
    wxPoint m_lastClickAt{-1000, -1000};

    void Click(long row, wxMouseButton button, int modifiers = wxMOD_NONE, int x = 36)
    {
        wxRect rect;
        ASSERT_TRUE(m_list->GetItemRect(row, rect));
        const int across = x >= 0 ? x : m_list->GetClientSize().x + x;
        wxPoint at = m_list->ClientToScreen(wxPoint(across, rect.y + rect.height / 2));
        // Two clicks on one spot within the double-click time are a double
        // click, which opens the item in the browser: on a quick machine the
        // next case's first click comes that soon. The row is as wide as the
        // list, so a click a little aside still lands on it.
        if (std::abs(at.x - m_lastClickAt.x) <= kDoubleClickDistance &&
            std::abs(at.y - m_lastClickAt.y) <= kDoubleClickDistance)
            at.x += x >= 0 ? 3 * kDoubleClickDistance : -3 * kDoubleClickDistance;
        m_lastClickAt = at;
        ButtonReleases releases;
        {
            wxUIActionSimulator mouse;
            mouse.MouseMove(at);
            SettleDisplay();
            if (modifiers & wxMOD_CONTROL)
                mouse.KeyDown(WXK_CONTROL);
            if (modifiers & wxMOD_SHIFT)
                mouse.KeyDown(WXK_SHIFT);
            mouse.MouseClick(button);
            if (modifiers & wxMOD_SHIFT)
                mouse.KeyUp(WXK_SHIFT);
            if (modifiers & wxMOD_CONTROL)
                mouse.KeyUp(WXK_CONTROL);
        }
        EXPECT_TRUE(releases.Arrived()) << "the click did not reach the program";
        SettleDisplay();
        PumpPending();
    }

    // "Check all" pressed, and waited for until every page was checked.
    void CheckAll()
    {
        server.ClearRequests();
        keys.Press(WXK_F5, wxMOD_ALT);
        ASSERT_NO_FATAL_FAILURE(WaitUntilChecked(static_cast<size_t>(m_rows)));
    }

    // The schedule's batch: the clock passes the interval, and the engine's
    // pool checks every item.
    void ScheduledBatch()
    {
        server.ClearRequests();
        settings->Config()->Write("/Interval/EnableChecks", true);
        m_now += 120;
        ASSERT_NO_FATAL_FAILURE(WaitUntilChecked(static_cast<size_t>(m_rows)));
        settings->Config()->Write("/Interval/EnableChecks", false);
    }

    // That many pages were asked for, and no check is under way any more:
    // no item is marked as being checked, and the window's own download
    // thread is free again (the menus follow it in idle time).
    void WaitUntilChecked(size_t pages, const std::function<void()>& meanwhile = {})
    {
        ASSERT_TRUE(PumpUntil(
            [this, pages, &meanwhile]
            {
                if (meanwhile)
                    meanwhile();
                if (server.RequestCount() < pages)
                    return false;
                for (size_t i = 0; i < ConfigManager::Instance()->GetCount(); ++i)
                    if (ConfigManager::Instance()->GetItemAt(i).state & ITEM_STATE_CHECKING)
                        return false;
                wxTheApp->ProcessIdle();
                return m_frame->GetMenuBar()->IsEnabled(static_cast<int>(ZelvanorFrame::idMenuCheckNow));
            },
            HangMs(3000)))
            << server.RequestCount() << " pages asked for";
        PumpPending();
    }

    // What a command took, as a person learns it: the item the editor, the
    // information dialog or the question shows, the page checked, the item
    // moved; or the rows selected.
    std::string Taken(Command command);

    static std::string PageName(long row)
    {
        return row < kClickedListRows ? std::string(kClickedListPages[row])
                                      : std::string(wxString::Format("page%02ld", row).utf8_str());
    }

    std::string Text(long row) const { return std::string(m_list->GetItemText(row).utf8_str()); }
    std::string Rows() const
    {
        std::string rows;
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            rows += (row ? " " : "") + Text(row);
        return rows;
    }

    long Focused() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }
    std::vector<long> Selected() const { return SelectedRows(*m_list); }

    LoopbackServer server;
    std::unique_ptr<LogCapture> log;
    wxWeakRef<ZelvanorFrame> m_frame;
    wxListCtrl* m_list = nullptr;
    // The items in the list; set before SetUp.
    long m_rows = kClickedListRows;
    KeyboardDriver keys;
    // The scheduling clock, in seconds since the epoch.
    std::atomic<std::time_t> m_now{std::time_t(1767225600)}; // 2026-01-01
};

std::string ZelvanorFrameClicksTest::Taken(Command command)
{
    std::string taken = "(nothing)";
    const auto dialogField = [&taken](const char* field)
    {
        return [&taken, field](wxDialog& dialog)
        {
            taken = std::string(WindowDriver(dialog).Text(field).utf8_str());
            dialog.EndModal(wxID_CANCEL);
        };
    };
    switch (command)
    {
    case EDIT:
    {
        ModalDialogDriver editor(dialogField("ID_TXT_ITEM_DESCR"));
        keys.Press('E', wxMOD_CONTROL);
        break;
    }
    case INFO:
    {
        ModalDialogDriver info(dialogField("ID_TXT_DESCRIPTION"));
        keys.Press('I', wxMOD_CONTROL);
        break;
    }
    case INSERT_COPY:
    {
        const size_t asked = desktop->messages.size();
        desktop->MessageAnswer(wxNO);
        keys.Press('Y', wxMOD_CONTROL);
        if (desktop->messages.size() > asked)
            taken = std::string(desktop->messages.back().message.AfterLast('\n').utf8_str());
        break;
    }
    case CHECK_NOW:
        server.ClearRequests();
        keys.Press(WXK_F5, wxMOD_CONTROL);
        if (server.WaitForRequests(1, 20000))
            taken = server.LastRequest().path.substr(1);
        WaitUntilChecked(1);
        break;
    case MOVE_UP:
    {
        const wxArrayString before = wxSplit(Rows(), ' ');
        keys.Press(',', wxMOD_SHIFT); // '<' on a US keyboard
        const wxArrayString after = wxSplit(Rows(), ' ');
        for (size_t i = 0; i < before.size() && i < after.size(); ++i)
            if (before[i] != after[i])
            {
                taken = std::string(after[i].utf8_str()); // the item that went up
                break;
            }
        break;
    }
    case SHIFT_CLICK_ON_ROW_3:
        Click(3, wxMOUSE_BTN_LEFT, wxMOD_SHIFT);
        taken = testing::PrintToString(Selected());
        break;
    case SHIFT_DOWN:
        keys.Press(WXK_DOWN, wxMOD_SHIFT);
        taken = testing::PrintToString(Selected());
        break;
    }
    return taken;
}
} // namespace clicks_test

using namespace clicks_test;

TEST_F(ZelvanorFrameClicksTest, AClickSelectsTheClickedRowAloneAfterTheFocusMovedAway)
{
    const struct
    {
        const char* moved; // what moved the focus from the selected first row
        wxMouseButton button;
        int modifiers;
        long clicked;
        std::vector<long> selected;
    } cases[] = {
        {"check all", wxMOUSE_BTN_LEFT, wxMOD_NONE, 2, {2}},
        {"check all", wxMOUSE_BTN_RIGHT, wxMOD_NONE, 2, {2}},
        {"CTRL+Down twice", wxMOUSE_BTN_LEFT, wxMOD_NONE, 4, {4}},
        {"CTRL+Down twice", wxMOUSE_BTN_RIGHT, wxMOD_NONE, 4, {4}},
        // CTRL adds the row, as ever.
        {"check all", wxMOUSE_BTN_LEFT, wxMOD_CONTROL, 2, {0, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.moved << ", button " << c.button << " with " << c.modifiers
                                        << " on row " << c.clicked);
        m_frame->RefreshList(); // nothing selected or focused
        Click(0, wxMOUSE_BTN_LEFT);
        ASSERT_EQ(std::vector<long>{0}, Selected());
        if (std::string(c.moved) == "check all")
        {
            ASSERT_NO_FATAL_FAILURE(CheckAll());
            // The list followed each checked row; focus and selection stayed.
            ASSERT_EQ(0, Focused());
        }
        else
        {
            keys.Press(WXK_DOWN, wxMOD_CONTROL);
            keys.Press(WXK_DOWN, wxMOD_CONTROL);
            ASSERT_EQ(2, Focused());
        }
        ASSERT_EQ(std::vector<long>{0}, Selected());

        const size_t menus = desktop->menus.size();
        if (c.button == wxMOUSE_BTN_RIGHT)
            desktop->MenuAnswer(wxString());
        Click(c.clicked, c.button, c.modifiers);
        EXPECT_EQ(c.selected, Selected());
        EXPECT_EQ(c.clicked, Focused());
        if (c.button == wxMOUSE_BTN_RIGHT)
        {
            ASSERT_EQ(menus + 1, desktop->menus.size()) << "the pop-up menu opened";
            EXPECT_NE(wxNOT_FOUND, desktop->menus.back().Index("1 item selected."))
                << wxJoin(desktop->menus.back(), ',');
        }
    }
}

TEST_F(ZelvanorFrameClicksTest, AClickBesideTheNameSelectsTheRow)
{
    // The names are short; the list is much wider.
    ASSERT_GT(m_list->GetClientSize().x, 300);
    const struct
    {
        wxMouseButton button;
        long row;
    } cases[] = {{wxMOUSE_BTN_LEFT, 3}, {wxMOUSE_BTN_RIGHT, 1}, {wxMOUSE_BTN_LEFT, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " on row " << c.row);
        const size_t menus = desktop->menus.size();
        if (c.button == wxMOUSE_BTN_RIGHT)
            desktop->MenuAnswer(wxString());
        Click(c.row, c.button, wxMOD_NONE, -12);
        EXPECT_EQ(std::vector<long>{c.row}, Selected());
        EXPECT_EQ(c.row, Focused());
        if (c.button == wxMOUSE_BTN_RIGHT)
        {
            ASSERT_EQ(menus + 1, desktop->menus.size());
            EXPECT_NE(wxNOT_FOUND, desktop->menus.back().Index("1 item selected."))
                << wxJoin(desktop->menus.back(), ',');
        }
    }
}

namespace clicks_test
{
// The commands pressed on a selected row 1: the selected row's item for the
// commands of one item, the rows selected for SHIFT.
const struct RowCommand
{
    Command command;
    const char* what;
    const char* selected; // empty: the selected row's item
} kRowCommands[] = {
    {EDIT, "CTRL+E", ""},
    {INFO, "CTRL+I", ""},
    {INSERT_COPY, "CTRL+Y", ""},
    {CHECK_NOW, "CTRL+F5", ""},
    {MOVE_UP, "'<'", ""},
    {SHIFT_CLICK_ON_ROW_3, "SHIFT+click on row 3", "{ 1, 2, 3 }"},
    {SHIFT_DOWN, "SHIFT+Down", "{ 1, 2 }"},
};
} // namespace clicks_test

TEST_F(ZelvanorFrameClicksTest, AfterABatchTheCommandsTakeTheSelectedRowAndShiftExtendsFromIt)
{
    for (const bool follow : {true, false})
        for (const char* batch : {"check all", "scheduled"})
            for (const RowCommand& c : kRowCommands)
            {
                SCOPED_TRACE(testing::Message()
                             << c.what << " after the " << batch << " batch, "
                             << (follow ? "following" : "not following") << " the checked item");
                settings->Config()->Write("/Misc/ItemFocus", follow);
                ASSERT_TRUE(keys.Focus(m_list));
                m_frame->RefreshList(); // nothing selected or focused
                Click(1, wxMOUSE_BTN_LEFT);
                ASSERT_EQ(std::vector<long>{1}, Selected());
                const std::string selected = Text(1);
                if (std::string(batch) == "check all")
                    ASSERT_NO_FATAL_FAILURE(CheckAll());
                else
                    ASSERT_NO_FATAL_FAILURE(ScheduledBatch());
                ASSERT_EQ(std::vector<long>{1}, Selected()) << "the batch left the selection";
                EXPECT_EQ(*c.selected ? std::string(c.selected) : selected, Taken(c.command));
            }
}

TEST_F(ZelvanorFrameClicksTest, TheCommandsTakeTheSelectedRowWhereverCtrlMovedTheFocus)
{
    for (const RowCommand& c : kRowCommands)
    {
        if (*c.selected)
            continue; // SHIFT extends from the focus CTRL moved, as the toolkit's lists do
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(keys.Focus(m_list));
        m_frame->RefreshList();
        Click(1, wxMOUSE_BTN_LEFT);
        const std::string selected = Text(1);
        keys.Press(WXK_DOWN, wxMOD_CONTROL);
        ASSERT_EQ(2, Focused());
        ASSERT_EQ(std::vector<long>{1}, Selected());
        EXPECT_EQ(selected, Taken(c.command));
    }
}

TEST_F(ZelvanorFrameClicksTest, WithTwoRowsSelectedTheMoveKeysDoNothing)
{
    const struct
    {
        const char* what;
        int key; // with SHIFT on a US keyboard
        long entry;
    } keysPressed[] = {{"'<'", ',', ZelvanorFrame::idMenuMoveUp},
                       {"'>'", '.', ZelvanorFrame::idMenuMoveDown}};
    for (const auto& c : keysPressed)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(keys.Focus(m_list));
        m_frame->RefreshList();
        Click(1, wxMOUSE_BTN_LEFT);
        Click(3, wxMOUSE_BTN_LEFT, wxMOD_CONTROL);
        ASSERT_EQ((std::vector<long>{1, 3}), Selected());
        wxTheApp->ProcessIdle();
        EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(static_cast<int>(c.entry)));
        const std::string rows = Rows();
        keys.Press(c.key, wxMOD_SHIFT);
        EXPECT_EQ(rows, Rows()) << "an item moved";
        EXPECT_EQ((std::vector<long>{1, 3}), Selected());
    }
}

namespace clicks_test
{
// A list longer than the window shows, which follows the checked rows to
// where they are unless a person uses it; the list's rest after their use
// is measured by the test's clock.
class ZelvanorFrameFollowTest : public ZelvanorFrameClicksTest
{
protected:
    void SetUp() override
    {
        m_rows = 60;
        ASSERT_NO_FATAL_FAILURE(ZelvanorFrameClicksTest::SetUp());
        m_frame->SetClock([this] { return m_steady; });
        ASSERT_TRUE(PumpUntil([this] { return m_frame->IsShownOnScreen(); }));
        ASSERT_LT(m_list->GetCountPerPage(), m_rows / 2) << "the window shows too many rows";
        ASSERT_NO_FATAL_FAILURE(PointerAway());
        // Nobody has used the list for a while.
        Later(std::chrono::seconds(60));
        ToTop();
    }

    void Later(std::chrono::milliseconds time) { m_steady += time; }

    // The list at its first row (no scroll to a checked row still pending).
    void ToTop()
    {
        m_frame->SelectRow(0, false, true);
        ASSERT_EQ(0, m_list->GetTopItem());
    }

    // The pointer off the list, on the window's status line: without a
    // window manager the keyboard goes to the window under the pointer.
    void PointerAway()
    {
        const wxPoint away = OnStatusLine();
        ASSERT_FALSE(m_list->GetScreenRect().Contains(away));
        ASSERT_TRUE(MovePointerOff(m_list, away)) << "the list did not see the pointer leave";
    }

    wxPoint OnStatusLine() const
    {
        const wxRect status = m_frame->GetStatusBar()->GetScreenRect();
        return wxPoint(status.x + status.width / 2, status.y + status.height / 2);
    }

    // A point on the row, where a person would click it.
    wxPoint OnRow(long row) const
    {
        wxRect rect;
        m_list->GetItemRect(row, rect);
        return m_list->ClientToScreen(wxPoint(36, rect.y + rect.height / 2));
    }

    // A point on the list's scroll bar, at the list's right edge, half way
    // down.
    wxPoint OnScrollBar() const
    {
        const wxRect list = m_list->GetScreenRect();
        return wxPoint(list.GetRight() - 3, list.y + list.height / 2);
    }

    // A left click where the pointer rests, once the program had it.
    void ClickWhereThePointerIs()
    {
        ButtonReleases releases;
        wxUIActionSimulator().MouseClick();
        ASSERT_TRUE(releases.Arrived()) << "the click did not reach the program";
        PumpPending();
    }

    long RowUnderThePointer() const
    {
        int flags = 0;
        return m_list->HitTest(m_list->ScreenToClient(wxGetMousePosition()), flags);
    }

    // The schedule's batch, or "Check all": whether the list scrolled to the
    // checked rows meanwhile.
    bool BatchScrolled(bool checkAll)
    {
        const long top = m_list->GetTopItem();
        bool scrolled = false;
        const auto watch = [&] { scrolled = scrolled || m_list->GetTopItem() != top; };
        server.ClearRequests();
        if (checkAll)
        {
            keys.Press(WXK_F5, wxMOD_ALT);
        }
        else
        {
            settings->Config()->Write("/Interval/EnableChecks", true);
            m_now += 120;
        }
        WaitUntilChecked(static_cast<size_t>(m_rows), watch);
        settings->Config()->Write("/Interval/EnableChecks", false);
        // A scroll held back with the drawing comes when the hold ends.
        if (!scrolled)
            PumpUntil(
                [&]
                {
                    watch();
                    return scrolled;
                },
                300);
        return scrolled;
    }

    std::chrono::steady_clock::time_point m_steady = std::chrono::steady_clock::now();
};
} // namespace clicks_test

TEST_F(ZelvanorFrameFollowTest, APointerRestingOnTheListHoldsItStillAndAClickTakesTheRowUnderIt)
{
    using std::chrono::milliseconds;
    // Nobody uses the list: it follows the schedule's checks.
    EXPECT_TRUE(BatchScrolled(false)) << "the list did not follow the checked rows";
    ToTop();

    // The pointer rests on a row long after it moved there.
    ASSERT_TRUE(MovePointerOnto(m_list, OnRow(4)));
    ASSERT_EQ(4, RowUnderThePointer());
    Later(milliseconds(60000));
    EXPECT_FALSE(BatchScrolled(false)) << "the list scrolled under the resting pointer";
    EXPECT_EQ(0, m_list->GetTopItem());
    EXPECT_EQ(4, RowUnderThePointer());
    ASSERT_NO_FATAL_FAILURE(ClickWhereThePointerIs());
    EXPECT_EQ(std::vector<long>{4}, Selected());
    EXPECT_EQ(4, Focused());

    // The pointer left: the list rests for a moment, then follows again.
    ASSERT_NO_FATAL_FAILURE(PointerAway());
    Later(milliseconds(1900));
    EXPECT_FALSE(BatchScrolled(false)) << "the list scrolled right after the pointer left";
    Later(milliseconds(100));
    EXPECT_TRUE(BatchScrolled(false)) << "the list no longer follows the checked rows";
}

TEST_F(ZelvanorFrameFollowTest, TheListRestsTwoSecondsAfterAPersonsInputAndCheckAllEndsTheRest)
{
    using std::chrono::milliseconds;
    const struct
    {
        const char* input;
        bool checkAll; // started right after the input
    } cases[] = {
        {"Down", false},
        {"click", false},
        {"Down", true},
        {"click", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.input << (c.checkAll ? ", then Check all" : ", then the schedule"));
        m_frame->RefreshList();
        ToTop();
        ASSERT_TRUE(keys.Focus(m_list));
        ASSERT_NO_FATAL_FAILURE(PointerAway());
        Later(std::chrono::seconds(60));
        if (std::string(c.input) == "Down")
        {
            keys.Press(WXK_DOWN);
        }
        else
        {
            Click(2, wxMOUSE_BTN_LEFT);
            ASSERT_NO_FATAL_FAILURE(PointerAway()); // at the click's time, by the test's clock
        }
        ASSERT_EQ(0, m_list->GetTopItem());
        if (c.checkAll)
        {
            EXPECT_TRUE(BatchScrolled(true)) << "Check all was not followed";
            continue;
        }
        Later(milliseconds(1900));
        EXPECT_FALSE(BatchScrolled(false)) << "the list scrolled during its rest";
        Later(milliseconds(100));
        EXPECT_TRUE(BatchScrolled(false)) << "the list did not follow the checked rows after its rest";
    }
}

TEST_F(ZelvanorFrameFollowTest, APointerOnTheScrollBarHoldsTheListStillAsOneOnARowDoes)
{
    // The scroll bar lies over the rows' right edge: the rows see the
    // pointer leave when it goes there.
    const wxPoint onBar = OnScrollBar();
    for (const bool checkAll : {false, true})
    {
        SCOPED_TRACE(checkAll ? "Check all" : "the schedule");
        // Page Down twice, as a person looking further down (the first goes
        // to the page's last row): the checks start at the first row,
        // above, and end at the last one, below.
        m_frame->RefreshList();
        ToTop();
        ASSERT_TRUE(keys.Focus(m_list));
        keys.Press(WXK_PAGEDOWN);
        keys.Press(WXK_PAGEDOWN);
        const long top = m_list->GetTopItem();
        ASSERT_GT(top, 0) << "Page Down did not scroll the list";
        ASSERT_LT(top + m_list->GetCountPerPage(), m_rows) << "Page Down showed the last row";
        // The person sees the row they want (another one each time: two
        // clicks on one spot would be a double click).
        const long wanted = top + (checkAll ? 5 : 3);
        const wxPoint aimedAt = OnRow(wanted);
        // The pointer comes over the rows and rests on the scroll bar long
        // after the key and the move.
        ASSERT_TRUE(MovePointerOnto(m_list, OnRow(top + 1)));
        ASSERT_TRUE(MovePointerOff(m_list, onBar)) << "the rows did not see the pointer go to the scroll bar";
        Later(std::chrono::seconds(60));
        EXPECT_FALSE(BatchScrolled(checkAll)) << "the list scrolled under the pointer on its scroll bar";
        EXPECT_EQ(top, m_list->GetTopItem());
        // From the scroll bar to the row seen there, and a click.
        ASSERT_TRUE(MovePointerOnto(m_list, aimedAt));
        ASSERT_NO_FATAL_FAILURE(ClickWhereThePointerIs());
        EXPECT_EQ(std::vector<long>{wanted}, Selected());
        ASSERT_NO_FATAL_FAILURE(PointerAway());
        Later(std::chrono::seconds(60));
    }

    // Straight from the scroll bar off the list, where none of the list's
    // windows sees it go: the list rests for a moment, as after a row.
    m_frame->RefreshList();
    ToTop();
    ASSERT_TRUE(MovePointerOnto(m_list, OnRow(1)));
    ASSERT_TRUE(MovePointerOff(m_list, onBar));
    Later(std::chrono::seconds(60));
    EXPECT_FALSE(BatchScrolled(false)) << "the list scrolled under the pointer on its scroll bar";
    MovePointerOnDisplay(OnStatusLine().x, OnStatusLine().y);
    SettleDisplay();
    ASSERT_FALSE(m_list->GetScreenRect().Contains(wxGetMousePosition()));
    Later(std::chrono::milliseconds(1900));
    EXPECT_FALSE(BatchScrolled(false)) << "the list scrolled right after the pointer left its scroll bar";
    Later(std::chrono::milliseconds(100));
    EXPECT_TRUE(BatchScrolled(false)) << "the list no longer follows the checked rows";
}

TEST_F(ZelvanorFrameFollowTest, APointerLeavingTheListRightAfterAClickLetsItFollowTwoSecondsLater)
{
    using std::chrono::milliseconds;
    const wxPoint away = OnStatusLine();
    ASSERT_TRUE(MovePointerOnto(m_list, OnRow(2)));
    Later(std::chrono::seconds(60));
    {
        // Pressed, let go and moved on in one go, before the program saw
        // any of it: the toolkit tells the list no leave then.
        ButtonReleases releases;
        const wxPoint onRow = OnRow(2);
        ClickOnDisplay(onRow.x, onRow.y, 1);
        MovePointerOnDisplay(away.x, away.y);
        ASSERT_TRUE(releases.Arrived()) << "the click did not reach the program";
        SettleDisplay();
        PumpPending();
    }
    EXPECT_EQ(std::vector<long>{2}, Selected());
    ASSERT_FALSE(m_list->GetScreenRect().Contains(wxGetMousePosition()));
    ASSERT_EQ(0, m_list->GetTopItem());
    Later(milliseconds(1900));
    EXPECT_FALSE(BatchScrolled(false)) << "the list scrolled right after the click";
    Later(milliseconds(100));
    EXPECT_TRUE(BatchScrolled(false)) << "the list no longer follows the checked rows";
}

TEST_F(ZelvanorFrameFollowTest, ADragOfTheScrollBarHoldsTheListStillWhereverThePointerGoes)
{
    // The list at its top: so is the scroll bar's slider.
    const wxRect list = m_list->GetScreenRect();
    const wxPoint onSlider(OnScrollBar().x, list.y + 30);
    ASSERT_TRUE(MovePointerOnto(m_list, OnRow(1)));
    ASSERT_TRUE(MovePointerOff(m_list, onSlider)) << "the rows did not see the pointer go to the scroll bar";
    Later(std::chrono::seconds(60));
    // The slider dragged down, the hand straying off the bar over the rows
    // (where the list sees nothing while the bar holds the pointer).
    wxUIActionSimulator mouse;
    struct LetGo
    {
        wxUIActionSimulator& mouse;
        ~LetGo()
        {
            mouse.MouseUp();
            SettleDisplay();
        }
    } letGo{mouse};
    mouse.MouseDown();
    SettleDisplay();
    long top = m_list->GetTopItem();
    for (int step = 1; step <= 4; ++step)
    {
        mouse.MouseMove(onSlider + wxSize(-step * 80, step * 20));
        // Each move awaited: the toolkit merges moves it has not handled
        // yet, and takes the last one only with a later frame.
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                SettleDisplay();
                return m_list->GetTopItem() > top;
            },
            kEffectMs))
            << "the drag did not scroll the list at step " << step;
        top = m_list->GetTopItem();
    }
    EXPECT_FALSE(BatchScrolled(false)) << "the list scrolled away from the dragged scroll bar";
    EXPECT_EQ(top, m_list->GetTopItem());
}
