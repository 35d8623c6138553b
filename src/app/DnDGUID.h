// The item list's drop target: a row dragged within the list (its GUID as
// plain text) is moved to the place of the row it is dropped on. Text from
// anywhere else that is no GUID of the list changes nothing.
#pragma once

#include <functional>

#include <wx/dnd.h>

class wxListCtrl;

class DnDGUID : public wxTextDropTarget
{
public:
    // The GUID a row carries; false for a row without one.
    using RowGuid = std::function<bool(long row, wxString& guid)>;

    DnDGUID(wxListCtrl* listCtrl, RowGuid rowGuid);

    // x, y in the list control's client coordinates; whether the drop was
    // taken (it was whenever it fell on a row with a GUID).
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    wxListCtrl* m_ListCtrl;
    RowGuid m_RowGuid;
};
