#include "Screenshot.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "DisplaySettle.h"
#include "EventPump.h"
#include "TestLimits.h"

wxString ScreenshotDir()
{
    wxString dir;
    wxGetEnv("ZVN_SCREENSHOT_DIR", &dir);
    return dir;
}

bool SaveScreenshot(wxWindow* window, const wxString& name)
{
    const wxString dir = ScreenshotDir();
    if (window == nullptr || dir.empty())
        return false;
    wxToolTip::Enable(false);
    // GTK shows a control's tool tip all the same when the pointer rests on
    // it (a black box in the picture): the pointer goes to a screen corner.
    window->Show();
    window->Raise();
    // Mapped and exposed first; GTK then paints on its frame clock, which
    // takes a few of its cycles on a loaded machine.
    PumpUntil([window] { return window->IsShownOnScreen(); }, kEffectMs);
    const wxSize screen = wxGetDisplaySize();
    MovePointerOnDisplay(screen.x - 1, screen.y - 1);
    window->Update();
    PumpUntil([] { return false; }, 600);

    const wxSize size = window->GetSize();
    wxBitmap picture(size);
    {
        // From the window itself: after a copy from the whole screen, GTK
        // paints no window of the process any more.
        wxWindowDC source(window);
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    wxToolTip::Enable(true);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler());
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return picture.SaveFile(wxFileName(dir, name + ".png").GetFullPath(), wxBITMAP_TYPE_PNG);
}
