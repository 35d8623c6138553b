// When the main window is put at its stored place and size, and which of its
// geometries are the ones the window had on the screen: looks at the window
// as the window manager frames it early, late, in steps, not as asked, or
// without announcing its frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "WindowPlacement.h"
#include "WxPrinters.h"

namespace
{
const wxRect kStored(150, 120, 1000, 700);
// The stored inside with the window manager's frame (2 wide, 25 high)
// around it: what a window framed late shows.
const wxRect kGrown(150, 120, 1002, 725);
const wxRect kNotFramed(0, 0, 1000, 700);

struct Look
{
    bool shown; // framed and shown by the window manager
    wxRect outer;
    bool reported; // a geometry came from the X server since the last request
    WindowPlacement::Step expected;
    bool announced = true; // the window manager announces its frame
};

constexpr WindowPlacement::Step kNone = WindowPlacement::Step::None;
constexpr WindowPlacement::Step kPlace = WindowPlacement::Step::Place;
} // namespace

// Named where GoogleTest looks for it: beside the step's class.
void PrintTo(WindowPlacement::Step step, std::ostream* os)
{
    *os << (step == WindowPlacement::Step::Place ? "Place" : "None");
}

TEST(WindowPlacementTest, TheWindowIsPutAtItsStoredGeometryOnceFramedAndOnlyGeometriesShownAfterThatCount)
{
    const struct
    {
        const char* what;
        wxRect stored;
        std::vector<Look> looks;
        bool placed;
        bool onScreen; // a geometry the window had on the screen since it was placed
        wxRect last;
    } cases[] = {
        {"framed at once where stored", kStored, {{true, kStored, false, kNone}}, true, true, kStored},
        {"never framed",
         kStored,
         {{false, kNotFramed, true, kNone}, {false, kNotFramed, true, kNone}},
         false,
         false,
         wxRect()},
        {"framed late, grown by the frame",
         kStored,
         {{false, kNotFramed, true, kNone},
          {true, kGrown, true, kPlace},
          {true, kGrown, false, kNone}, // nothing reported since the request
          {true, kStored, true, kNone},
          {true, wxRect(300, 200, 900, 600), true, kNone}}, // then moved by the person
         true,
         true,
         wxRect(300, 200, 900, 600)},
        {"ended before the answer",
         kStored,
         {{true, kGrown, true, kPlace}, {true, kGrown, false, kNone}},
         false,
         false,
         wxRect()},
        {"answered in steps",
         kStored,
         {{true, wxRect(1, 20, 400, 259), false, kPlace},
          {true, wxRect(1, 20, 1000, 700), true, kPlace},
          {true, kStored, true, kNone}},
         true,
         true,
         kStored},
        {"minimised, then shown and hidden",
         kStored,
         {{false, wxRect(1, 20, 400, 259), true, kNone},
          {true, wxRect(625, 1154, 1002, 725), true, kPlace},
          {true, wxRect(350, 556, 1000, 700), true, kPlace},
          {true, kStored, true, kNone},
          {false, wxRect(0, 0, 1000, 700), true, kNone}},
         true,
         true,
         kStored},
        {"kept elsewhere by the window manager",
         kStored,
         {{true, kGrown, false, kPlace},
          {true, kGrown, true, kPlace},
          {true, kGrown, true, kPlace},
          {true, kGrown, true, kPlace},
          {true, kGrown, true, kNone}},
         true,
         true,
         kGrown},
        {"no stored place",
         wxRect(-1, -1, 1000, 700),
         {{true, wxRect(40, 30, 1000, 700), false, kNone}},
         true,
         true,
         wxRect(40, 30, 1000, 700)},
        // A window manager that announces no frame (twm) and puts the
        // inside of its frame, within a border of 2, where it is asked to.
        {"frame not announced: placed by the window manager elsewhere, then asked once",
         kStored,
         {{true, wxRect(82, 82, 1000, 719), true, kPlace, false},
          {true, wxRect(82, 82, 1000, 719), false, kNone, false}, // nothing reported since the request
          // Its answer: asked again, it would change nothing.
          {true, wxRect(148, 118, 1000, 719), true, kNone, false},
          {true, wxRect(598, 398, 1000, 719), true, kNone, false}}, // then moved by the person
         true,
         true,
         wxRect(600, 400, 1000, 719)}, // asked for, it puts the window there
        {"frame not announced: framed at once where stored",
         kStored,
         {{true, kStored, true, kNone, false}, {true, wxRect(600, 400, 1000, 700), true, kNone, false}},
         true,
         true,
         wxRect(600, 400, 1000, 700)},
        {"frame not announced: the answer counts however it came",
         kStored,
         {{true, wxRect(82, 82, 1000, 719), true, kPlace, false}, {true, kStored, true, kNone, false}},
         true,
         true,
         kStored},
        {"frame announced once the window was asked for its place",
         kStored,
         {{true, wxRect(150, 145, 1000, 700), true, kPlace, false},
          {true, kGrown, true, kPlace}, // the frame added: asked again
          {true, kStored, true, kNone}},
         true,
         true,
         kStored},
        {"no stored size",
         wxRect(150, 120, 0, 0),
         {{true, wxRect(150, 120, 800, 600), false, kNone}},
         true,
         true,
         wxRect(150, 120, 800, 600)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WindowPlacement placement(c.stored);
        for (size_t i = 0; i < c.looks.size(); ++i)
        {
            const Look& look = c.looks[i];
            EXPECT_EQ(look.expected, placement.Observe(look.shown, look.outer, look.announced, look.reported))
                << "look " << i;
        }
        EXPECT_EQ(c.placed, placement.IsPlaced());
        wxRect last;
        EXPECT_EQ(c.onScreen, placement.LastOnScreen(last));
        if (c.onScreen)
        {
            EXPECT_EQ(c.last, last);
        }
    }
}

TEST(WindowPlacementTest, AWindowWhoseFrameCannotBeSeenCountsAsPlacedAsItIs)
{
    WindowPlacement placement(kStored);
    placement.Settle();
    wxRect last;
    EXPECT_FALSE(placement.LastOnScreen(last)) << "not yet looked at";
    EXPECT_EQ(kNone, placement.Observe(true, kGrown, true, false));
    EXPECT_TRUE(placement.LastOnScreen(last));
    EXPECT_EQ(kGrown, last);
}

// Under a window manager that announces no frame, reads the place asked for
// as the inside of its frame (within a border) and puts a new window where it
// likes: a window the person moved opens where it was left at every start
// after, moved again or not, never a frame's width further.
TEST(WindowPlacementTest, AWindowWhoseFrameIsNotAnnouncedOpensWhereItWasLeftAtEveryStart)
{
    const wxPoint border(2, 2);
    const wxSize frameSize(1000, 719);
    // Where the person moves the frame's inside, or nowhere.
    const std::vector<wxPoint> moves = {{600, 400}, {}, {420, 267}, {}, {}};
    wxRect stored = kStored;
    wxPoint left(150, 120); // the frame's inside where the run before left it
    for (size_t start = 0; start < moves.size(); ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        WindowPlacement placement(stored);
        // Where the window manager likes: the place has to be asked for.
        ASSERT_EQ(kPlace, placement.Observe(true, wxRect(wxPoint(82, 82) - border, frameSize), false, true));
        const wxPoint opened = placement.Asked();
        EXPECT_EQ(left, opened) << "the frame's inside where the run before left it";
        EXPECT_EQ(kNone, placement.Observe(true, wxRect(opened - border, frameSize), false, true));
        if (moves[start] != wxPoint())
        {
            EXPECT_EQ(kNone, placement.Observe(true, wxRect(moves[start] - border, frameSize), false, true))
                << "a person's move is never undone";
            left = moves[start];
        }
        ASSERT_TRUE(placement.LastOnScreen(stored));
        EXPECT_EQ(frameSize, stored.GetSize());
    }
}
