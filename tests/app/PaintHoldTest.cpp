// A paint hold: the top-level window of the windows it holds draws nothing
// for a short time after a change, then draws what changed; a key, a click,
// a pointer movement, a menu or a resize ends the hold at once; a window gone
// or hidden meanwhile is no trouble.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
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
    int firstPaints = 0;
    int secondPaints = 0;

    Shown()
    {
        Count(first, firstPaints);
        Count(second, secondPaints);
        frame->SetClientSize(120, 120);
        frame->Show();
        PumpUntil([this] { return frame->IsShownOnScreen() && firstPaints > 0 && secondPaints > 0; });
    }
    ~Shown()
    {
        if (frame)
            frame->Destroy();
        PumpPending();
    }
    static void Count(wxWindow* window, int& paints)
    {
        window->Bind(wxEVT_PAINT,
                     [&paints](wxPaintEvent& event)
                     {
                         ++paints;
                         event.Skip();
                     });
    }
    // Asks for the window to be drawn now: drawn at once unless held.
    static void DrawNow(wxWindow* window)
    {
        window->Refresh();
        window->Update();
    }
};
} // namespace

TEST(PaintHold, NothingInTheWindowIsDrawnUntilTheHoldEnds)
{
    Shown shown;
    ASSERT_GT(shown.firstPaints, 0);
    // Not held, a change is drawn at once.
    int before = shown.secondPaints;
    Shown::DrawNow(shown.second);
    ASSERT_GT(shown.secondPaints, before);

    PaintHold hold(100);
    hold.SetWindows({shown.first});
    hold.Hold();
    EXPECT_TRUE(hold.IsHeld());
    // A second change within the hold joins it.
    hold.Hold();
    const int firstBefore = shown.firstPaints;
    const int secondBefore = shown.secondPaints;
    Shown::DrawNow(shown.first);
    // The rest of the window waits too: the toolkit would draw a frame of
    // the whole window for it.
    Shown::DrawNow(shown.second);
    PumpPending();
    EXPECT_EQ(shown.firstPaints, firstBefore);
    EXPECT_EQ(shown.secondPaints, secondBefore);
    ASSERT_TRUE(PumpUntil([&] { return !hold.IsHeld(); }));
    EXPECT_TRUE(
        PumpUntil([&] { return shown.firstPaints > firstBefore && shown.secondPaints > secondBefore; }));
    // Drawing goes on as before once the hold ended.
    before = shown.secondPaints;
    Shown::DrawNow(shown.second);
    EXPECT_GT(shown.secondPaints, before);
}

TEST(PaintHold, WhatAPersonDoesEndsTheHoldAtOnce)
{
    Shown shown;
    PaintHold hold(60 * 1000);
    hold.SetWindows({shown.first});
    const wxEventType types[] = {wxEVT_KEY_DOWN, wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MOUSEWHEEL,
                                 wxEVT_MOTION,   wxEVT_MENU_OPEN, wxEVT_SIZE};
    for (const wxEventType type : types)
    {
        hold.Hold();
        ASSERT_TRUE(hold.IsHeld());
        if (type == wxEVT_KEY_DOWN)
        {
            wxKeyEvent key(type);
            shown.second->GetEventHandler()->ProcessEvent(key);
        }
        else if (type == wxEVT_MENU_OPEN)
        {
            wxMenuEvent menu(type);
            shown.frame->GetEventHandler()->ProcessEvent(menu);
        }
        else if (type == wxEVT_SIZE)
        {
            wxSizeEvent size(wxSize(200, 200));
            shown.frame->GetEventHandler()->ProcessEvent(size);
        }
        else
        {
            wxMouseEvent mouse(type);
            shown.second->GetEventHandler()->ProcessEvent(mouse);
        }
        EXPECT_FALSE(hold.IsHeld()) << type;
        const int before = shown.firstPaints;
        Shown::DrawNow(shown.first);
        EXPECT_GT(shown.firstPaints, before) << type;
    }
    // Other events leave it.
    hold.Hold();
    wxCommandEvent other(wxEVT_BUTTON);
    shown.second->GetEventHandler()->ProcessEvent(other);
    EXPECT_TRUE(hold.IsHeld());
    hold.Release();
    EXPECT_FALSE(hold.IsHeld());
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
        int before = shown.firstPaints;
        Shown::DrawNow(shown.first);
        EXPECT_GT(shown.firstPaints, before);

        // A hidden window is not drawn anyway: nothing to hold.
        shown.first->Hide();
        hold.Hold();
        EXPECT_FALSE(hold.IsHeld());
        shown.first->Show();

        // Ending the hold's life ends the hold.
        hold.Hold();
        EXPECT_TRUE(hold.IsHeld());
    }
    const int before = shown.firstPaints;
    Shown::DrawNow(shown.first);
    EXPECT_GT(shown.firstPaints, before);

    // A top-level window destroyed during a hold.
    Shown other;
    PaintHold hold(60 * 1000);
    hold.SetWindows({other.first});
    hold.Hold();
    ASSERT_TRUE(hold.IsHeld());
    other.frame->Destroy();
    PumpPending();
    other.frame = nullptr;
    hold.Release();
    EXPECT_FALSE(hold.IsHeld());
}
