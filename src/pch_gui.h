// Precompiled headers of the window subsystems and the application: the base
// set and the toolkit's window classes.
#pragma once
#include "pch_base.h"
#include <wx/wx.h>
