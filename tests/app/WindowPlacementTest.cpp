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
    bool announced = true;    // the window manager announces its frame
    bool hiddenFirst = false; // the program hid the window before this look
};

// A window's looks from its start: what each asked for, whether it was put
// at its stored geometry, and which geometry it last had on the screen.
struct Run
{
    const char* what;
    wxRect stored;
    std::vector<Look> looks;
    bool placed;
    bool onScreen; // a geometry the window had on the screen since it was placed
    wxRect last;
};

void ExpectRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.what);
        WindowPlacement placement(run.stored);
        for (size_t i = 0; i < run.looks.size(); ++i)
        {
            const Look& look = run.looks[i];
            if (look.hiddenFirst)
                placement.PlaceAgain();
            EXPECT_EQ(look.expected, placement.Observe(look.shown, look.outer, look.announced, look.reported))
                << "look " << i;
        }
        EXPECT_EQ(run.placed, placement.IsPlaced());
        wxRect last;
        EXPECT_EQ(run.onScreen, placement.LastOnScreen(last));
        if (run.onScreen)
        {
            EXPECT_EQ(run.last, last);
        }
    }
}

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
    ExpectRuns({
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
    });
}

// Hidden into the tray and shown again, the window is new to the window
// manager, which places it as it likes (a window that reaches past the
// screen's edge is pulled onto it): it is put back where it last was on the
// screen, as often as it is hidden.
TEST(WindowPlacementTest, AWindowShownAgainAfterItWasHiddenIsPutBackWhereItLastWasOnTheScreen)
{
    // Moved by the person over the screen's right edge.
    const wxRect moved(401, 320, 1000, 700);
    const wxRect pulledIn(280, 320, 1000, 700);
    const bool announced = true;
    const bool hidden = true;
    const wxRect notShown;
    ExpectRuns({
        {"hidden three times: shown again elsewhere, moved between, shown again where it was",
         kStored,
         {{true, kStored, false, kNone},
          {false, notShown, true, kNone, announced, hidden},
          {true, pulledIn, true, kPlace},
          {true, kStored, true, kNone},
          {true, moved, true, kNone},
          {false, notShown, true, kNone, announced, hidden},
          {true, pulledIn, true, kPlace},
          {true, moved, true, kNone},
          {false, notShown, true, kNone, announced, hidden},
          {true, moved, true, kNone}},
         true,
         true,
         moved},
        {"ended while shown again before the answer",
         kStored,
         {{true, moved, false, kPlace},
          {true, kStored, true, kNone},
          {true, moved, true, kNone},
          {false, notShown, true, kNone, announced, hidden},
          {true, pulledIn, true, kPlace}},
         false,
         true,
         moved}, // the place the person gave it, not the window manager's
        {"hidden before it was first shown: put at the stored geometry",
         kStored,
         {{false, notShown, true, kNone, announced, hidden},
          {true, pulledIn, true, kPlace},
          {true, kStored, true, kNone}},
         true,
         true,
         kStored},
        // A window manager that announces no frame (twm) puts the inside of
        // its frame, within a border of 2, where it is asked to: the
        // window's places count from there. Asked for the place the window
        // is at, it would change nothing and answer nothing, and the window
        // would count as never placed again.
        {"frame not announced: shown again where the window manager likes, then where it was",
         kStored,
         {{true, wxRect(82, 82, 1000, 719), true, kPlace, !announced},
          {true, wxRect(148, 118, 1000, 719), true, kNone, !announced},
          {true, wxRect(399, 318, 1000, 719), true, kNone, !announced}, // moved by the person
          {false, notShown, true, kNone, !announced, hidden},
          {true, wxRect(112, 112, 1000, 719), true, kPlace, !announced},
          {true, wxRect(399, 318, 1000, 719), true, kNone, !announced},
          {false, notShown, true, kNone, !announced, hidden},
          {true, wxRect(399, 318, 1000, 719), true, kNone, !announced}},
         true,
         true,
         wxRect(401, 320, 1000, 719)},
    });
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

// The desktop session ends and its window manager with it: the window it lets
// go shows without its frame, at the frame's corner or at its inside's place.
// Held from the session's question on, the window keeps the geometry it had
// then and asks for none (also one never placed yet); let go again (the end
// called off), what the screen shows counts again.
TEST(WindowPlacementTest, WhileTheSessionEndsWhatTheScreenShowsChangesNothing)
{
    const wxRect atTheCorner(150, 120, 998, 675);
    const wxRect atTheInside(151, 140, 998, 675);
    const wxRect moved(300, 200, 1000, 700);
    WindowPlacement placement(kStored);
    EXPECT_EQ(kNone, placement.Observe(true, kStored, true, false));
    placement.Hold(true);
    for (const wxRect& letGo : {atTheCorner, atTheInside})
        EXPECT_EQ(kNone, placement.Observe(true, letGo, true, true));
    wxRect last;
    ASSERT_TRUE(placement.LastOnScreen(last));
    EXPECT_EQ(kStored, last);
    placement.Hold(false);
    EXPECT_EQ(kNone, placement.Observe(true, moved, true, true));
    ASSERT_TRUE(placement.LastOnScreen(last));
    EXPECT_EQ(moved, last);

    WindowPlacement notPlaced(kStored);
    notPlaced.Hold(true);
    EXPECT_EQ(kNone, notPlaced.Observe(true, atTheCorner, true, true));
    EXPECT_FALSE(notPlaced.IsPlaced());
    EXPECT_FALSE(notPlaced.LastOnScreen(last));
}
