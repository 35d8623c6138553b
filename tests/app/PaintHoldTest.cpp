// A paint hold: the top-level window of the windows it holds draws nothing
// for a short time after a change, then draws what changed; no new hold
// starts before that frame was drawn; a key, a click, a wheel or a menu ends
// the hold at once and keeps it off for a quiet time, a pointer movement or
// a resize ends it too; a window gone or hidden meanwhile is no trouble.
#include <chrono>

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

constexpr int kQuietMs = 2000;

// The time the hold measures its quiet time by, moved by the test.
struct TestClock
{
    std::chrono::steady_clock::time_point now{};

    PaintHold::Clock Function()
    {
        return [this] { return now; };
    }
    void Advance(int ms) { now += std::chrono::milliseconds(ms); }
};

// A hold may start again: the quiet time has passed and the frame after
// the last hold was drawn.
bool ReadyToHold(PaintHold& hold, TestClock& clock)
{
    clock.Advance(kQuietMs);
    return PumpUntil([&] { return !hold.AwaitsFrame(); });
}
} // namespace

TEST(PaintHold, NothingInTheWindowIsDrawnUntilTheHoldEnds)
{
    Shown shown;
    ASSERT_GT(shown.firstPaints, 0);
    // Not held, a change is drawn at once.
    int before = shown.secondPaints;
    Shown::DrawNow(shown.second);
    ASSERT_GT(shown.secondPaints, before);

    PaintHold hold(100, kQuietMs);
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

TEST(PaintHold, NoHoldStartsBeforeTheFrameThatFollowsTheLastOne)
{
    Shown shown;
    TestClock clock;
    PaintHold hold(60 * 1000, kQuietMs);
    hold.SetClock(clock.Function());
    hold.SetWindows({shown.first});
    hold.Hold();
    ASSERT_TRUE(hold.IsHeld());
    const int before = shown.firstPaints;
    shown.first->Refresh();
    hold.Release();
    // The next result comes before the window drew what the hold kept: it
    // must not freeze the window again (that frame would never come).
    hold.Hold();
    EXPECT_FALSE(hold.IsHeld());
    EXPECT_TRUE(hold.AwaitsFrame());
    EXPECT_TRUE(PumpUntil([&] { return shown.firstPaints > before; })) << "the held change was drawn";
    // Once that frame was drawn, results are held again.
    ASSERT_TRUE(PumpUntil([&] { return !hold.AwaitsFrame(); }));
    hold.Hold();
    EXPECT_TRUE(hold.IsHeld());
    hold.Release();
}

TEST(PaintHold, WhatAPersonDoesEndsTheHoldAtOnceAndKeepsItOffForAWhile)
{
    Shown shown;
    TestClock clock;
    PaintHold hold(60 * 1000, kQuietMs);
    hold.SetClock(clock.Function());
    hold.SetWindows({shown.first});
    const struct
    {
        wxEventType type;
        bool quiet; // a person's input: no hold for the quiet time after it
    } cases[] = {{wxEVT_KEY_DOWN, true},    {wxEVT_LEFT_DOWN, true},  {wxEVT_RIGHT_DOWN, true},
                 {wxEVT_MIDDLE_DOWN, true}, {wxEVT_MOUSEWHEEL, true}, {wxEVT_LEFT_DCLICK, true},
                 {wxEVT_MENU_OPEN, true},   {wxEVT_MOTION, false},    {wxEVT_SIZE, false}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(ReadyToHold(hold, clock)) << c.type;
        hold.Hold();
        ASSERT_TRUE(hold.IsHeld()) << c.type;
        if (c.type == wxEVT_KEY_DOWN)
        {
            wxKeyEvent key(c.type);
            shown.second->GetEventHandler()->ProcessEvent(key);
        }
        else if (c.type == wxEVT_MENU_OPEN)
        {
            wxMenuEvent menu(c.type);
            shown.frame->GetEventHandler()->ProcessEvent(menu);
        }
        else if (c.type == wxEVT_SIZE)
        {
            wxSizeEvent size(wxSize(200, 200));
            shown.frame->GetEventHandler()->ProcessEvent(size);
        }
        else
        {
            wxMouseEvent mouse(c.type);
            shown.second->GetEventHandler()->ProcessEvent(mouse);
        }
        EXPECT_FALSE(hold.IsHeld()) << c.type;
        int before = shown.firstPaints;
        Shown::DrawNow(shown.first);
        EXPECT_GT(shown.firstPaints, before) << c.type;

        // Results during the quiet time are drawn at once.
        ASSERT_TRUE(PumpUntil([&] { return !hold.AwaitsFrame(); })) << c.type;
        clock.Advance(kQuietMs - 1);
        hold.Hold();
        EXPECT_EQ(!c.quiet, hold.IsHeld()) << c.type;
        before = shown.firstPaints;
        Shown::DrawNow(shown.first);
        EXPECT_EQ(c.quiet, shown.firstPaints > before) << c.type;
        hold.Release();
        // After it they are held again.
        ASSERT_TRUE(PumpUntil([&] { return !hold.AwaitsFrame(); })) << c.type;
        clock.Advance(1);
        hold.Hold();
        EXPECT_TRUE(hold.IsHeld()) << c.type;
        hold.Release();
    }
    // Other events leave a hold.
    ASSERT_TRUE(ReadyToHold(hold, clock));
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
    TestClock clock;
    {
        PaintHold hold(60 * 1000, kQuietMs);
        hold.SetClock(clock.Function());
        hold.SetWindows({shown.first, shown.second});
        hold.Hold();
        delete shown.second;
        shown.second = nullptr;
        hold.Release();
        int before = shown.firstPaints;
        Shown::DrawNow(shown.first);
        EXPECT_GT(shown.firstPaints, before);

        // A hidden window is not drawn anyway: nothing to hold.
        ASSERT_TRUE(ReadyToHold(hold, clock));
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

    // A top-level window destroyed during a hold, or before the frame
    // after it: a hold of the windows left starts as before.
    Shown other;
    PaintHold hold(60 * 1000, kQuietMs);
    hold.SetWindows({other.first, shown.first});
    hold.Hold();
    ASSERT_TRUE(hold.IsHeld());
    other.frame->Destroy();
    PumpPending();
    other.frame = nullptr;
    hold.Release();
    EXPECT_FALSE(hold.IsHeld());
    ASSERT_TRUE(PumpUntil([&] { return !hold.AwaitsFrame(); }));
    hold.Hold();
    ASSERT_TRUE(hold.IsHeld());
    hold.Release();

    // A top-level window hidden during a hold, or after it before its frame,
    // draws no frame until it is shown again: a hold of the windows left
    // starts once theirs was drawn. (Destroy() hides a top-level window at
    // once, and only a later idle pass deletes it.)
    for (const bool hiddenDuringTheHold : {true, false})
    {
        Shown hidden;
        hold.SetWindows({hidden.first, shown.first});
        hold.Hold();
        ASSERT_TRUE(hold.IsHeld()) << hiddenDuringTheHold;
        if (hiddenDuringTheHold)
            hidden.frame->Hide();
        hold.Release();
        if (!hiddenDuringTheHold)
            hidden.frame->Hide();
        ASSERT_TRUE(PumpUntil([&] { return !hold.AwaitsFrame(); })) << hiddenDuringTheHold;
        hold.Hold();
        EXPECT_TRUE(hold.IsHeld()) << hiddenDuringTheHold;
        hold.Release();
    }

    Shown last;
    hold.SetWindows({last.first});
    hold.Hold();
    ASSERT_TRUE(hold.IsHeld());
    hold.Release();
    ASSERT_TRUE(hold.AwaitsFrame());
    // Gone at once, before its frame could be drawn.
    delete last.frame;
    last.frame = nullptr;
    EXPECT_FALSE(hold.AwaitsFrame()) << "no frame is awaited from a window gone";
}
