#include "DnDGUID.h"

#include <utility>

#include <wx/listctrl.h>

#include "ConfigManager.h"

DnDGUID::DnDGUID(wxListCtrl* listCtrl, RowGuid rowGuid, OwnDrag ownDrag)
    : m_ListCtrl(listCtrl), m_RowGuid(std::move(rowGuid)), m_OwnDrag(std::move(ownDrag))
{
}

bool DnDGUID::OnDropText(wxCoord x, wxCoord y, const wxString& text)
{
    if (!m_ListCtrl)
        return false;
    int flags = 0;
    const long row = m_ListCtrl->HitTest(wxPoint(x, y), flags);
    wxString guid;
    if (row < 0 || !m_RowGuid || !m_RowGuid(row, guid) || guid.empty())
        return false;
    // Dragged downwards it lands after the drop row, upwards before it.
    // Text from elsewhere moves nothing: the rows would no longer show the
    // list, as only the window's own drag rebuilds them.
    const wxString dragged = m_OwnDrag ? m_OwnDrag() : wxString();
    if (!dragged.empty() && text == dragged)
        ConfigManager::Instance()->MoveItem(text, guid);
    return true;
}
