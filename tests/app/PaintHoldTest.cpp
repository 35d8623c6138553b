// A paint hold: the windows it holds keep their drawing for a short time
// after a change, then draw it; a key or a click ends the hold at once; a
// window gone or hidden meanwhile is no trouble.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "EventPump.h"
#include "PaintHold.h"
#include "TestEnvironment.h"

namespace
{
struct Shown
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "paint hold");
    wxPanel* first = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(100, 50));
    wxPanel* second = new wxPanel(frame, wxID_ANY, wxPoint(0, 60), wxSize(100, 50));
    int paints = 0;

    Shown()
    {
        first->Bind(wxEVT_PAINT,
                    [this](wxPaintEvent& event)
                    {
                        ++paints;
                        event.Skip();
                    });
        frame->SetClientSize(120, 120);
        frame->Show();
        PumpUntil([this] { return frame->IsShownOnScreen() && paints > 0; });
    }
    ~Shown()
    {
        frame->Destroy();
        PumpPending();
    }
};
} // namespace

TEST(PaintHold, ChangesAreDrawnWhenTheHoldEnds)
{
    Shown shown;
    ASSERT_GT(shown.paints, 0);
    PaintHold hold(100);
    hold.SetWindows({shown.first, shown.second});
    hold.Hold();
    EXPECT_TRUE(hold.IsHeld());
    EXPECT_TRUE(shown.first->IsFrozen());
    EXPECT_TRUE(shown.second->IsFrozen());
    // A second change within the hold joins it.
    hold.Hold();
    const int before = shown.paints;
    shown.first->Refresh();
    ASSERT_TRUE(PumpUntil([&] { return !hold.IsHeld(); }));
    EXPECT_FALSE(shown.first->IsFrozen());
    EXPECT_FALSE(shown.second->IsFrozen());
    EXPECT_TRUE(PumpUntil([&] { return shown.paints > before; }));
}

TEST(PaintHold, AKeyOrAClickEndsTheHoldAtOnce)
{
    Shown shown;
    PaintHold hold(60 * 1000);
    hold.SetWindows({shown.first});
    const wxEventType types[] = {wxEVT_KEY_DOWN, wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MOUSEWHEEL};
    for (const wxEventType type : types)
    {
        hold.Hold();
        ASSERT_TRUE(shown.first->IsFrozen());
        if (type == wxEVT_KEY_DOWN)
        {
            wxKeyEvent key(type);
            shown.second->GetEventHandler()->ProcessEvent(key);
        }
        else
        {
            wxMouseEvent mouse(type);
            shown.second->GetEventHandler()->ProcessEvent(mouse);
        }
        EXPECT_FALSE(hold.IsHeld()) << type;
        EXPECT_FALSE(shown.first->IsFrozen()) << type;
    }
    // Other events leave it.
    hold.Hold();
    wxCommandEvent other(wxEVT_BUTTON);
    shown.second->GetEventHandler()->ProcessEvent(other);
    EXPECT_TRUE(hold.IsHeld());
    hold.Release();
    EXPECT_FALSE(shown.first->IsFrozen());
}

TEST(PaintHold, WindowsGoneOrHiddenAreLeftAlone)
{
    Shown shown;
    {
        PaintHold hold(60 * 1000);
        hold.SetWindows({shown.first, shown.second});
        hold.Hold();
        delete shown.second;
        shown.second = nullptr;
        hold.Release();
        EXPECT_FALSE(shown.first->IsFrozen());

        // A hidden window is not drawn anyway: nothing to hold.
        shown.first->Hide();
        hold.Hold();
        EXPECT_FALSE(hold.IsHeld());
        EXPECT_FALSE(shown.first->IsFrozen());
        shown.first->Show();

        // Ending the hold's life ends the hold.
        hold.Hold();
        EXPECT_TRUE(shown.first->IsFrozen());
    }
    EXPECT_FALSE(shown.first->IsFrozen());
}
