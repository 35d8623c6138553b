// Clicks on the main window's list made through the display, as a person's
// mouse makes them: a plain click or right-click selects the clicked row
// alone, also after a batch of checks or CTRL with an arrow key moved the
// focus to another row than the selected one; CTRL keeps adding a row; and
// a click anywhere on a row's line takes the row, not only on its name.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/wfstream.h>

#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "KeyboardDriver.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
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
    int count = 0;
};

class ZelvanorFrameClicksTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        wxConfigBase* config = settings->Config();
        // Only the commands of the test check; no notice covers the list.
        config->Write("/Interval/EnableChecks", false);
        config->Write("/Misc/ShowToolTips", false);
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (long row = 0; row < kClickedListRows; ++row)
        {
            const std::string path = std::string("/") + kClickedListPages[row];
            server.Script(path, ScriptedResponse::Text(std::string("page ") + kClickedListPages[row]));
            xml += wxString::Format("  <Page guid=\"00000000-00000000-00000000-%08lX\" description=\"%s\" "
                                    "state=\"0\">%s</Page>\n",
                                    row, kClickedListPages[row], server.WxUrl(path));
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
        ASSERT_EQ(kClickedListRows, m_list->GetItemCount());
        ASSERT_TRUE(keys.Focus(m_list));
    }

    void TearDown() override
    {
        CloseAndWaitUntilGone(m_frame, true);
        log.reset();
        WindowTest::TearDown();
    }

    // A click of the button on the row, at x pixels from the list's left
    // edge (x < 0: that far from its right edge), with the keys held.
    void Click(long row, wxMouseButton button, int modifiers = wxMOD_NONE, int x = 36)
    {
        wxRect rect;
        ASSERT_TRUE(m_list->GetItemRect(row, rect));
        const int across = x >= 0 ? x : m_list->GetClientSize().x + x;
        const wxPoint at = m_list->ClientToScreen(wxPoint(across, rect.y + rect.height / 2));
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
        EXPECT_TRUE(PumpUntil(
            [&releases]
            {
                SettleDisplay();
                return releases.count > 0;
            },
            kEffectMs))
            << "the click did not reach the program";
        SettleDisplay();
        PumpPending();
    }

    // "Check all" pressed, and waited for until every page was checked.
    void CheckAll()
    {
        log->Clear();
        keys.Press(WXK_F5, wxMOD_ALT);
        for (const char* page : kClickedListPages)
            ASSERT_TRUE(log->WaitFor("Download success for '" + server.WxUrl(std::string("/") + page) + "'",
                                     HangMs(2000)))
                << page;
        ASSERT_TRUE(PumpUntil(
            []
            {
                for (size_t i = 0; i < ConfigManager::Instance()->GetCount(); ++i)
                    if (ConfigManager::Instance()->GetItemAt(i).state & ITEM_STATE_CHECKING)
                        return false;
                return true;
            },
            kEffectMs));
        PumpPending();
    }

    long Focused() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }
    std::vector<long> Selected() const { return SelectedRows(*m_list); }

    LoopbackServer server;
    std::unique_ptr<LogCapture> log;
    wxWeakRef<ZelvanorFrame> m_frame;
    wxListCtrl* m_list = nullptr;
    KeyboardDriver keys;
};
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
            // Each checked row took the focus in turn; the selection stayed.
            ASSERT_EQ(kClickedListRows - 1, Focused());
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
