// The application's 16 x 16 icon, built into the program.
#pragma once

#include <wx/icon.h>

wxIcon ZelvanorIcon();
