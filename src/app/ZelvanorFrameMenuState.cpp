// Menu state updates and the tools submenu.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnUpdateUI(wxUpdateUIEvent&) {}
