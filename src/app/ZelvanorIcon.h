// The application's 16 x 16 icon, built into the program.
#pragma once

#include <wx/icon.h>

wxIcon ZelvanorIcon();
// The same sign in orange: the tray's picture while items are updated.
wxIcon ZelvanorUpdatedIcon();
