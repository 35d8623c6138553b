// Pictures of the about box and of the clean-up question for review by eye.
// The program shows both as the desktop's message box; the toolkit's generic
// message box lays out the same text and buttons and can be shown without a
// modal loop.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/weakref.h>

#include "EventPump.h"
#include "ObsoleteFileCleanUp.h"
#include "Screenshot.h"
#include "TrayAvailability.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"
#include "ZelvanorFrameSettingsFixture.h"

namespace
{
class MessagePicture : public wxGenericMessageDialog
{
public:
    MessagePicture(wxWindow* parent, const wxString& text, const wxString& caption, long style)
        : wxGenericMessageDialog(parent, text, caption, style)
    {
        DoCreateMsgdialog();
    }
};

using ZelvanorFrameSettingsScreenshotTest = ZelvanorFrameSettingsFixture;
} // namespace

TEST_F(ZelvanorFrameSettingsScreenshotTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Open();

    auto* about = Own(new MessagePicture(m_frame, m_frame->GetAboutText(), ZelvanorFrame::GetAboutCaption(),
                                         wxOK | wxICON_INFORMATION));
    EXPECT_TRUE(SaveScreenshot(about, "about-box"));

    wxArrayString files;
    for (int i = 0; i < 60; ++i)
        files.Add(wxString::Format("%spages/%08X-00000001-DEADBEEF-12345678.old", DataDir(), i));
    auto* question = Own(new MessagePicture(m_frame, ObsoleteFilesQuestion(files), "Zelvanor Question",
                                            wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION));
    EXPECT_TRUE(SaveScreenshot(question, "clean-up-question"));
}
