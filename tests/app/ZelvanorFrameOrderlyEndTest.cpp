// The orderly ends of the program (kill file, end of the session, quit from
// the tray) while a modal window, the list's pop-up menu or a row drag is
// open: it is ended first, as if cancelled, the handler that opened it
// returns into a window that is still there, and only then does the main
// window close and the program shut down.
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/file.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "DesktopServices.h"
#include "ItemCommandsFixture.h"
#include "ModalDialogDriver.h"
#include "StepWhen.h"
#include "TaskBarIcon.h"
#include "TestLimits.h"
#include "TrayHost.h"
#include "WindowDriver.h"
#include "WxPrinters.h"

namespace
{
// Answers a GTK message box with Yes after a while, as a user would who
// finds it still on screen: only a question the program left open gets
// this answer.
class LateYes : public wxTimer
{
public:
    static constexpr int kAfterMs = kEffectMs;

    void Arm(wxDialog& question)
    {
        m_question = &question;
        StartOnce(kAfterMs);
    }
    bool Answered() const { return m_answered; }

    void Notify() override
    {
        using Response = void (*)(void*, int);
        const auto response = reinterpret_cast<Response>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
        constexpr int kGtkResponseYes = -8;
        if (m_question && m_question->GetHandle() != nullptr && response != nullptr)
        {
            m_answered = true;
            response(m_question->GetHandle(), kGtkResponseYes);
        }
    }

private:
    wxWeakRef<wxDialog> m_question;
    bool m_answered = false;
};

// The prompts stay scripted, but the pop-up menu and the drag are the
// toolkit's own, with their loops; what they did is recorded.
class ToolkitLoops : public ScriptedDesktop
{
public:
    struct Loop
    {
        bool entered = false;
        bool returned = false;
        bool windowAliveOnReturn = false;
        int result = -1;

        bool Running() const { return entered && !returned; }
    };

    void ShowPopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& pos) override
    {
        wxWeakRef<wxWindow> alive(window);
        menuLoop.entered = true;
        DesktopServices::ShowPopupMenu(window, menu, pos);
        menuLoop.returned = true;
        menuLoop.windowAliveOnReturn = alive;
    }

    int DragAndDrop(wxWindow* window, wxDataObject& data, int flags) override
    {
        wxWeakRef<wxWindow> alive(window);
        dragLoop.entered = true;
        dragLoop.result = DesktopServices::DragAndDrop(window, data, flags);
        dragLoop.returned = true;
        dragLoop.windowAliveOnReturn = alive;
        return dragLoop.result;
    }

    Loop menuLoop, dragLoop;
};

class ZelvanorFrameOrderlyEndTest : public ItemCommandsFixture
{
protected:
    wxString SavedItemList() const { return ReadAll(DataDir() + "Zelvanor.config"); }

    // The centre of the row on the screen.
    wxPoint RowOnScreen(long row) const
    {
        wxRect rect;
        list->GetItemRect(row, rect);
        return list->ClientToScreen(rect.GetPosition() + wxSize(rect.width / 3, rect.height / 2));
    }

    // The program saved its list with every item in the original order.
    void ExpectListSavedUnchanged() const
    {
        const wxString saved = SavedItemList();
        size_t last = 0;
        for (const Listed& item : kItems)
        {
            const size_t at = saved.find(item.guid);
            ASSERT_NE(wxString::npos, at) << item.guid;
            EXPECT_LT(last, at) << item.guid << " keeps its place";
            last = at;
        }
    }

    static void KillFileTick(ZelvanorFrame& frame)
    {
        wxTimer timer;
        wxTimerEvent tick(timer);
        frame.OnKillFileTimer(tick);
    }

    static wxString ReadAll(const wxString& path)
    {
        wxString text;
        wxFile file(path);
        if (file.IsOpened())
            file.ReadAll(&text, wxConvUTF8);
        return text;
    }
};
} // namespace

TEST_F(ZelvanorFrameOrderlyEndTest, TheKillFileEndsAnOpenQuestionFirstAndRemovesNothing)
{
    Open();
    settings->Config()->Write("/Misc/KillFileEnabled", true);
    ASSERT_TRUE(wxFile().Create(DataDir() + "Zelvanor.kill"));
    wxWeakRef<ZelvanorFrame> frame(Frame());
    Choose({1});
    // The question is the toolkit's own message box, as on a desktop; the
    // kill file is found while it waits for an answer.
    DesktopServices* scripted = DesktopServices::Set(nullptr);
    LateYes lateYes;
    ModalDialogDriver driver(
        [&](wxDialog& question)
        {
            lateYes.Arm(question);
            wxTimerEvent tick;
            frame->OnKillFileTimer(tick);
        });
    Command(ZelvanorFrame::idPopupRemove);
    DesktopServices::Set(scripted);
    EXPECT_EQ(1, driver.Count());
    EXPECT_FALSE(lateYes.Answered()) << "the question stayed open";
    ASSERT_TRUE(WaitUntilGone(frame));
    EXPECT_FALSE(wxFileExists(DataDir() + "Zelvanor.kill"));
    // The program ended in order and saved the list with every item.
    const wxString saved = SavedItemList();
    for (const Listed& item : kItems)
        EXPECT_TRUE(saved.Contains(item.guid)) << item.guid;
}

TEST_F(ZelvanorFrameOrderlyEndTest, QuitFromTheTrayEndsTheOpenEditorFirstAndKeepsTheItem)
{
    Open();
    wxWeakRef<ZelvanorFrame> frame(Frame());
    Choose({0});
    bool editorEnded = false;
    ModalDialogDriver driver(
        [&](wxDialog& editor)
        {
            WindowDriver(editor).SetText("ID_TXT_ITEM_DESCR", "Changed");
            frame->DoTaskBarCommand(TBC_QUIT, -1);
            editorEnded = !editor.IsModal();
        });
    Command(ZelvanorFrame::idMenuEdit);
    EXPECT_EQ(1, driver.Count());
    EXPECT_TRUE(editorEnded);
    ASSERT_TRUE(WaitUntilGone(frame));
    const wxString saved = SavedItemList();
    EXPECT_TRUE(saved.Contains(kItems[0].description));
    EXPECT_FALSE(saved.Contains("Changed"));
}

TEST_F(ZelvanorFrameOrderlyEndTest, TheKillFileClosesTheOpenListMenuFirst)
{
    Open();
    settings->Config()->Write("/Misc/KillFileEnabled", true);
    ASSERT_TRUE(wxFile().Create(DataDir() + "Zelvanor.kill"));
    wxWeakRef<ZelvanorFrame> frame(Frame());
    SettleDisplay();
    ToolkitLoops loops;
    // The kill file is found while the menu waits for a choice.
    bool menuShown = false;
    StepWhen kill([&] { return loops.menuLoop.Running() && TrayHost::MenuShown(); },
                  [&]
                  {
                      menuShown = true;
                      KillFileTick(*frame);
                  });
    // A right click on a row, as a person opens the menu.
    const wxPoint row = RowOnScreen(1);
    wxUIActionSimulator mouse;
    mouse.MouseMove(row);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntilGone(frame));
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(loops.menuLoop.returned);
    EXPECT_TRUE(loops.menuLoop.windowAliveOnReturn) << "the menu closed before the window";
    EXPECT_FALSE(TrayHost::MenuShown());
    EXPECT_FALSE(wxFileExists(DataDir() + "Zelvanor.kill"));
    ExpectListSavedUnchanged();
}

TEST_F(ZelvanorFrameOrderlyEndTest, TheEndOfTheSessionGivesUpARowDragFirst)
{
    Open();
    wxWeakRef<ZelvanorFrame> frame(Frame());
    SettleDisplay();
    ToolkitLoops loops;
    // The session ends while a row is dragged over the list.
    StepWhen end([&] { return loops.dragLoop.Running(); },
                 [&]
                 {
                     frame->SetCloseReason(3);
                     frame->CloseInOrder(true);
                 });
    const wxPoint from = RowOnScreen(0);
    wxUIActionSimulator mouse;
    mouse.MouseMove(from);
    mouse.MouseDown();
    SettleDisplay();
    // The list starts a drag after a few moves with the button down.
    for (int step = 1; step <= 8 && !loops.dragLoop.entered; ++step)
    {
        mouse.MouseMove(from + wxSize(0, step * 4));
        SettleDisplay();
    }
    const bool gone = WaitUntilGone(frame);
    mouse.MouseUp();
    SettleDisplay();
    ASSERT_TRUE(gone);
    EXPECT_TRUE(loops.dragLoop.entered) << "a drag was started";
    EXPECT_TRUE(loops.dragLoop.returned);
    EXPECT_TRUE(loops.dragLoop.windowAliveOnReturn) << "the drag ended before the window";
    EXPECT_NE(wxDragMove, loops.dragLoop.result) << "nothing was dropped";
    ExpectListSavedUnchanged();
}
