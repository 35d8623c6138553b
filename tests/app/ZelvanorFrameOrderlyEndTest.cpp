// The orderly ends of the program (kill file, quit from the tray) while a
// modal window is open: the window is ended first, as if cancelled, the
// handler that opened it returns into a window that is still there, and
// only then does the main window close and the program shut down.
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/file.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "DesktopServices.h"
#include "ItemCommandsFixture.h"
#include "ModalDialogDriver.h"
#include "TaskBarIcon.h"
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
    static constexpr int kAfterMs = 5000;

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

class ZelvanorFrameOrderlyEndTest : public ItemCommandsFixture
{
protected:
    wxString SavedItemList() const { return ReadAll(DataDir() + "Zelvanor.config"); }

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
