// Where a dialog's frame goes: the stored place and size where they fit the
// work area of their display, else shrunk to it and moved in; centred where
// no stored place lies on a display; on the display the place belongs to
// where there are several.
#include <vector>

#include <gtest/gtest.h>

#include "DialogPlacement.h"
#include "WxPrinters.h"

namespace
{
// A screen of 1280 x 800 with a panel of 44 along its bottom, as a desktop
// shows it.
const DisplayArea kLaptop{wxRect(0, 0, 1280, 800), wxRect(0, 0, 1280, 756)};
// The smallest frame a dialog's layout allows.
const wxSize kMinimum(500, 300);

struct Row
{
    const char* why;
    wxRect stored;
    wxRect expected;
};

void ExpectPlaces(const std::vector<Row>& rows, const std::vector<DisplayArea>& displays,
                  const wxRect& parent = wxRect(40, 96, 800, 600), const wxSize& minimum = kMinimum)
{
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(row.expected,
                  DialogPlacement::Place(row.stored, wxSize(700, 600), minimum, displays, parent));
    }
}
} // namespace

TEST(DialogPlacementTest, AStoredFrameIsKeptWhereItFitsAndBroughtInsideTheWorkAreaWhereItDoesNot)
{
    ExpectPlaces(
        {
            {"inside: to the pixel", wxRect(368, 0, 782, 756), wxRect(368, 0, 782, 756)},
            {"inside, touching the right edge", wxRect(498, 100, 782, 600), wxRect(498, 100, 782, 600)},
            {"past the right edge: moved left", wxRect(900, 100, 782, 600), wxRect(498, 100, 782, 600)},
            {"past the bottom, onto the panel: moved up", wxRect(368, 40, 782, 756),
             wxRect(368, 0, 782, 756)},
            {"past the right and the bottom", wxRect(1000, 700, 782, 300), wxRect(498, 456, 782, 300)},
            {"taller than the work area: shrunk to it", wxRect(368, 0, 782, 800), wxRect(368, 0, 782, 756)},
            {"taller and lower: shrunk, then moved up", wxRect(368, 300, 782, 790), wxRect(368, 0, 782, 756)},
            {"wider than the work area: shrunk to it", wxRect(100, 50, 1400, 600), wxRect(0, 50, 1280, 600)},
            {"smaller than the layout allows: grown to the minimum", wxRect(368, 0, 400, 250),
             wxRect(368, 0, 500, 300)},
            {"no stored size: the current one", wxRect(100, 50, -1, -1), wxRect(100, 50, 700, 600)},
        },
        {kLaptop});
    // Panels along the left and the top edge.
    ExpectPlaces(
        {
            {"past the left edge, under the panel: moved right", wxRect(10, 100, 782, 600),
             wxRect(48, 100, 782, 600)},
            {"past the top edge, under the panel: moved down", wxRect(368, 5, 782, 600),
             wxRect(368, 30, 782, 600)},
            {"past both", wxRect(0, 0, 782, 600), wxRect(48, 30, 782, 600)},
            {"wider and taller: shrunk to the area, at its corner", wxRect(20, 10, 1279, 800),
             wxRect(48, 30, 1232, 770)},
        },
        {{wxRect(0, 0, 1280, 800), wxRect(48, 30, 1232, 770)}});
}

TEST(DialogPlacementTest, ADialogLargerThanItsMinimumAllowsKeepsItsTitleBarOnTheWorkArea)
{
    // A layout that needs more than the work area gives: the frame keeps its
    // minimum and its top-left corner (with the title bar) on the area.
    ExpectPlaces(
        {{"taller than the area at its smallest", wxRect(368, 200, 782, 500), wxRect(368, 0, 782, 780)},
         {"narrower than its smallest as well", wxRect(300, 300, 500, 500), wxRect(300, 0, 619, 780)}},
        {kLaptop}, wxRect(40, 96, 800, 600), wxSize(619, 780));
    ExpectPlaces({{"wider and taller than the area at its smallest", wxRect(300, 300, 500, 500),
                   wxRect(0, 0, 1300, 780)}},
                 {kLaptop}, wxRect(40, 96, 800, 600), wxSize(1300, 780));
}

TEST(DialogPlacementTest, ADialogWithoutAPlaceOnADisplayIsCentredOnItsParentOrTheWorkArea)
{
    ExpectPlaces(
        {
            {"no stored place: on the parent", wxRect(-1, -1, 600, 400), wxRect(140, 196, 600, 400)},
            {"half a place: on the parent", wxRect(300, -1, 600, 400), wxRect(140, 196, 600, 400)},
            {"a place on no display: on the parent", wxRect(1279, 900, 600, 400), wxRect(140, 196, 600, 400)},
            {"on a parent near the bottom: within the work area", wxRect(-1, -1, 782, 756),
             wxRect(49, 0, 782, 756)},
        },
        {kLaptop});
    ExpectPlaces({{"no parent: on the work area", wxRect(-1, -1, 600, 400), wxRect(340, 178, 600, 400)}},
                 {kLaptop}, wxRect());
    ExpectPlaces(
        {{"a parent on no display: on the work area", wxRect(-1, -1, 600, 400), wxRect(340, 178, 600, 400)}},
        {kLaptop}, wxRect(3000, 3000, 800, 600));
}

// Two displays side by side, the right one smaller, with a panel along its
// top: the screen's bounding box holds corners that no display shows.
TEST(DialogPlacementTest, OnSeveralDisplaysADialogStaysWithinTheWorkAreaOfTheDisplayItsPlaceIsOn)
{
    const std::vector<DisplayArea> displays = {kLaptop,
                                               {wxRect(1280, 0, 1024, 768), wxRect(1280, 30, 1024, 738)}};
    ExpectPlaces(
        {
            {"inside the second", wxRect(1400, 100, 782, 600), wxRect(1400, 100, 782, 600)},
            {"under the second's panel: moved down", wxRect(1400, 10, 782, 600), wxRect(1400, 30, 782, 600)},
            {"past the second's right edge: moved left", wxRect(1800, 100, 782, 600),
             wxRect(1522, 100, 782, 600)},
            {"past the second's bottom", wxRect(1400, 500, 782, 600), wxRect(1400, 168, 782, 600)},
            {"reaching from the first into the second: kept on the first", wxRect(1000, 100, 782, 600),
             wxRect(498, 100, 782, 600)},
            {"taller than the second's work area", wxRect(1400, 50, 782, 760), wxRect(1400, 30, 782, 738)},
            {"below the smaller display, in the screen's box: centred on the parent",
             wxRect(1500, 780, 600, 400), wxRect(140, 196, 600, 400)},
        },
        displays);
    // A parent on the second display centres the dialog there, within its
    // work area.
    ExpectPlaces({{"on a parent on the second", wxRect(-1, -1, 600, 700), wxRect(1480, 30, 600, 700)}},
                 displays, wxRect(1380, 0, 800, 500));
}
