// Precompiled headers of the test programs that drive windows.
#pragma once
#include "pch_test.h"
#include <wx/wx.h>
