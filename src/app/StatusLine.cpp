#include "StatusLine.h"

StatusLine::StatusLine(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxStatusBar(parent, id, 0, name)
{
}

void StatusLine::DoUpdateStatusText(int number)
{
    wxRect field;
    if (GetFieldRect(number, field))
        Refresh(true, &field);
}
