#include "ZelvanorIcon.h"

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
} // namespace

wxIcon ZelvanorIcon()
{
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(kIcon));
    return icon;
}
