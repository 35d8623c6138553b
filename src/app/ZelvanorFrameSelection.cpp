// Selection commands, the list's context menu and keys, sorting, moving
// and dragging items.
#include <wx/event.h>
#include <wx/listctrl.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnListContextMenu(wxContextMenuEvent&) {}

void ZelvanorFrame::OnListKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void ZelvanorFrame::OnListBeginDrag(wxListEvent&) {}

void ZelvanorFrame::OnListItemSelected(wxListEvent&) {}

void ZelvanorFrame::OnSortAlphabetically(wxCommandEvent&) {}

void ZelvanorFrame::OnSortByState(wxCommandEvent&) {}

void ZelvanorFrame::OnSortByDomain(wxCommandEvent&) {}

void ZelvanorFrame::OnMoveUp(wxCommandEvent&) {}

void ZelvanorFrame::OnMoveDown(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectAll(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectUpdated(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectBroken(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectDisabled(wxCommandEvent&) {}
