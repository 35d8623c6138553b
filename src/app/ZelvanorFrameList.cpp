// The item list view: state pictures, colours, rows, selection, sorting,
// moving and dragging. The rows and commands join with the list view.
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "ZelvanorIcon.h"
#include "ZelvanorFrame.h"

wxImageList* ZelvanorFrame::CreateStateImageList()
{
    // Sixteen pictures, one per combination of disabled, being checked and
    // result; until they are drawn, each shows the program's icon.
    wxImageList* images = new wxImageList(16, 16, true, 16);
    const wxIcon icon = ZelvanorIcon();
    for (int i = 0; i < 16; ++i)
        images->Add(icon);
    return images;
}

void ZelvanorFrame::ApplyColours() {}

long ZelvanorFrame::RefreshList()
{
    return 0;
}

void ZelvanorFrame::OnListContextMenu(wxContextMenuEvent&) {}

void ZelvanorFrame::OnListKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void ZelvanorFrame::OnListBeginDrag(wxListEvent&) {}

void ZelvanorFrame::OnListItemSelected(wxListEvent&) {}

void ZelvanorFrame::OnListItemActivated(wxListEvent&) {}

void ZelvanorFrame::OnSortAlphabetically(wxCommandEvent&) {}

void ZelvanorFrame::OnSortByState(wxCommandEvent&) {}

void ZelvanorFrame::OnSortByDomain(wxCommandEvent&) {}

void ZelvanorFrame::OnMoveUp(wxCommandEvent&) {}

void ZelvanorFrame::OnMoveDown(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectAll(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectUpdated(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectBroken(wxCommandEvent&) {}

void ZelvanorFrame::OnSelectDisabled(wxCommandEvent&) {}
