// The item list's drop target: a row dragged within the list (its GUID as
// plain text) is moved to the place of the row it is dropped on. Text from
// anywhere else changes nothing, even when it equals an item's GUID: only
// the window's own drag moves an item, and that drag rebuilds the rows.
#pragma once

#include <functional>

#include <wx/dnd.h>

class wxListCtrl;

class DnDGUID : public wxTextDropTarget
{
public:
    // The GUID a row carries; false for a row without one.
    using RowGuid = std::function<bool(long row, wxString& guid)>;

    // The GUID of the row the window itself is dragging; empty when none.
    using OwnDrag = std::function<wxString()>;

    DnDGUID(wxListCtrl* listCtrl, RowGuid rowGuid, OwnDrag ownDrag);

    // x, y in the list control's client coordinates; whether the drop was
    // taken (it was whenever it fell on a row with a GUID).
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    wxListCtrl* m_ListCtrl;
    RowGuid m_RowGuid;
    OwnDrag m_OwnDrag;
};
