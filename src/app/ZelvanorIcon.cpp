/*
 * Builds the program's icon and its tray variant from one XPM picture held in memory: the pixel
 * rows are shared, and only the three colour lines differ.
 */
#include "ZelvanorIcon.h"

#include <algorithm>
#include <iterator>

#include <wx/bitmap.h>

namespace
{
// A green shell with a lighter rim: the program's sign.
const char* const kIcon[] = {"16 16 4 1",        "  c None",         ". c #1E5E2A",      "+ c #3FA34D",
                             "@ c #A8E0A0",      "                ", "     ......     ", "   ..@@@@@@..   ",
                             "  .@@++++++@@.  ", "  .@+..++..+@.  ", " .@++.++++.++@. ", " .@+++.++.+++@. ",
                             " .@+++....+++@. ", " .@+++.++.+++@. ", " .@++.++++.++@. ", "  .@+..++..+@.  ",
                             "  .@@++++++@@.  ", "   ..@@@@@@..   ", "     ......     ", "    ..    ..    ",
                             "                "};

wxIcon IconOf(const char* const* xpm)
{
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(xpm));
    return icon;
}
} // namespace

wxIcon ZelvanorIcon()
{
    return IconOf(kIcon);
}

wxIcon ZelvanorUpdatedIcon()
{
    // The sign's rows with the orange palette.
    const char* xpm[std::size(kIcon)];
    // Copies the pointers, not the texts, so kIcon itself stays green. Index 0 is the size line
    // and 1 the transparent colour; 2 to 4 hold the colours replaced below, and the 16 pixel rows
    // follow.
    std::copy(std::begin(kIcon), std::end(kIcon), xpm);
    xpm[2] = ". c #8A4B08";
    xpm[3] = "+ c #F0932B";
    xpm[4] = "@ c #FFD8A8";
    return IconOf(xpm);
}
