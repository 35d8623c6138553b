// When the main window is put at its stored place and size, and which of its
// geometries are the ones the window had on the screen: looks at the window
// as the window manager frames it early, late, in steps or not as asked.
#include <gtest/gtest.h>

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
};

constexpr WindowPlacement::Step kNone = WindowPlacement::Step::None;
constexpr WindowPlacement::Step kPlace = WindowPlacement::Step::Place;
} // namespace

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
            EXPECT_EQ(look.expected, placement.Observe(look.shown, look.outer, look.reported))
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
    EXPECT_EQ(kNone, placement.Observe(true, kGrown, false));
    EXPECT_TRUE(placement.LastOnScreen(last));
    EXPECT_EQ(kGrown, last);
}
