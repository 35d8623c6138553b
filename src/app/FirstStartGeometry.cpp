/*
 * Caps the preferred size at the work area, then raises it to the minimum, which wins.
 */
#include "FirstStartGeometry.h"

#include <algorithm>

wxRect FirstStartRect(const wxRect& workArea, const wxSize& minimum)
{
    static const wxSize kPreferred(800, 600);
    const int width = std::max(std::min(kPreferred.x, workArea.width), minimum.x);
    const int height = std::max(std::min(kPreferred.y, workArea.height), minimum.y);
    // A minimum 750 wide in an area 700 wide shifts x by -25, overhanging both sides equally.
    return wxRect(workArea.x + (workArea.width - width) / 2, workArea.y + (workArea.height - height) / 2,
                  width, height);
}
