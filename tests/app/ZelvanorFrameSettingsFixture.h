// The main window built in the test process for the settings, about and
// clean-up tests: no tray, the first-start box answered, and closed (with
// the program's whole shut-down) at the end.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include "EventPump.h"
#include "TestLimits.h"
#include "TrayAvailability.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"

class ZelvanorFrameSettingsFixture : public WindowTest
{
protected:
    void TearDown() override
    {
        if (m_frame)
            CloseFrame(m_frame);
        SetTrayAvailablePredicate(nullptr);
        WindowTest::TearDown();
    }

    // A first start; the first-start box is answered and forgotten.
    ZelvanorFrame* Open()
    {
        m_frame = OpenFrame();
        desktop->messages.clear();
        return m_frame;
    }

    ZelvanorFrame* OpenFrame()
    {
        SetTrayAvailablePredicate([] { return false; });
        desktop->MessageAnswer(wxOK); // the first-start box
        auto* frame = new ZelvanorFrame(CmdLineOptions());
        PumpPending();
        return frame;
    }

    // Closes as the toolkit does and waits until the window is deleted.
    static bool CloseFrame(ZelvanorFrame* frame)
    {
        wxWeakRef<ZelvanorFrame> ref(frame);
        frame->Close(true);
        return PumpUntil(
            [&ref]
            {
                wxTheApp->ProcessIdle();
                return !ref;
            },
            kEffectMs);
    }

    wxWeakRef<ZelvanorFrame> m_frame;
};
