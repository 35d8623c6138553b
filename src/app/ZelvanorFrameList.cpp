// The item list view: state pictures, colours, rows and the GUID of each
// row.
#include <algorithm>

#include <wx/busyinfo.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "LogManager.h"
#include "ZelvanorIcon.h"
#include "ZelvanorFrame.h"

namespace
{
// The one rule for a row's picture: 8 x disabled + 4 x being checked +
// (0 neutral, 1 broken, 2 broken and updated, 3 updated).
template <typename HasState> int StatePicture(HasState has)
{
    const bool broken = has(ITEM_STATE_BROKEN);
    const bool updated = has(ITEM_STATE_UPDATED);
    const int result = broken ? (updated ? 2 : 1) : (updated ? 3 : 0);
    return 8 * has(ITEM_STATE_DISABLED) + 4 * has(ITEM_STATE_CHECKING) + result;
}

// Pictures 2 and 3 of each group of four carry the updated mark.
bool ShowsUpdated(int picture)
{
    return picture >= 0 && picture % 4 >= 2;
}

void Paint(wxImage& image, int x0, int y0, int size, const wxColour& colour)
{
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
        {
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            image.SetAlpha(x, y, 255);
        }
}

// The program's sign, red when broken, with a yellow mark when updated, a
// blue mark while being checked, and greyed out when disabled.
wxBitmap StateBitmap(int index)
{
    wxBitmap sign;
    sign.CopyFromIcon(ZelvanorIcon());
    wxImage image = sign.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    const int result = index % 4;
    if (result == 1 || result == 2)
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                // Green shades become red shades of the same brightness.
                const unsigned char red = image.GetRed(x, y), green = image.GetGreen(x, y);
                image.SetRGB(x, y, green, red, image.GetBlue(x, y));
            }
    if (result >= 2)
    {
        Paint(image, 10, 0, 6, wxColour(0x80, 0x60, 0x00));
        Paint(image, 11, 1, 4, wxColour(0xFF, 0xD0, 0x20));
    }
    if (index & 4)
    {
        Paint(image, 0, 10, 6, wxColour(0x10, 0x30, 0x80));
        Paint(image, 1, 11, 4, wxColour(0x40, 0x90, 0xFF));
    }
    if (index & 8)
        image = image.ConvertToDisabled();
    return wxBitmap(image);
}
} // namespace

wxImageList* ZelvanorFrame::CreateStateImageList()
{
    // Made once and kept for the life of the process: the tray takes its
    // pictures from the same list.
    static wxImageList* images = nullptr;
    if (images == nullptr)
    {
        images = new wxImageList(16, 16, true, 16);
        images->Add(ZelvanorIcon());
        for (int i = 1; i < 16; ++i)
            images->Add(StateBitmap(i));
    }
    return images;
}

void ZelvanorFrame::ApplyColours()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    auto colourOf = [settings](const char* name, wxColour& colour)
    { return settings->GetColour(name, colour) && colour.IsOk(); };
    wxColour colour;
    if (m_ListCtrl)
    {
        if (colourOf("wxListCtrl_background", colour))
            m_ListCtrl->SetBackgroundColour(colour);
        if (colourOf("wxListCtrl_foreground", colour))
            m_ListCtrl->SetForegroundColour(colour);
        // Kept, so that the rows of later rebuilds carry them too.
        if (colourOf("wxListCtrl_itembackground", colour))
            m_RowBackground = colour;
        if (colourOf("wxListCtrl_itemtext", colour))
            m_RowText = colour;
        for (long row = 0; row < m_ListCtrl->GetItemCount(); ++row)
        {
            if (m_RowBackground.IsOk())
                m_ListCtrl->SetItemBackgroundColour(row, m_RowBackground);
            if (m_RowText.IsOk())
                m_ListCtrl->SetItemTextColour(row, m_RowText);
        }
        if (colourOf("wxListCtrl_text", colour))
            m_ListCtrl->SetTextColour(colour);
        m_ListCtrl->Update();
    }
    if (m_StatusBar)
    {
        if (colourOf("wxStatusBar_background", colour))
            m_StatusBar->SetBackgroundColour(colour);
        if (colourOf("wxStatusBar_foreground", colour))
            m_StatusBar->SetForegroundColour(colour);
    }
}

long ZelvanorFrame::RefreshList()
{
    if (!m_ListCtrl)
        return 0;
    ConfigManager* items = ConfigManager::Instance();
    {
        // No window is disabled meanwhile: the rebuild runs no event loop
        // that could take input, and a disabled list loses the keyboard focus.
        wxBusyInfo busy(wxBusyInfoFlags().Parent(this).Text(_("Refreshing UI.\nPlease wait...")));
        m_ListCtrl->Freeze();
        if (m_ListCtrl->GetItemCount() > 0)
            m_ListCtrl->DeleteAllItems();
        m_RowGuids.clear();
        m_GuidRows.clear();
        const size_t count = items->GetCount();
        m_RowGuids.reserve(count);
        m_GuidRows.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            const ConfigItem* item = items->ItemAt(i);
            const int picture = StatePicture([item](uint32_t bit) { return (item->state & bit) ? 1 : 0; });
            const long row =
                m_ListCtrl->InsertItem(static_cast<long>(m_RowGuids.size()), item->description, picture);
            if (row < 0 || row != static_cast<long>(m_RowGuids.size()))
            {
                if (row >= 0)
                    m_ListCtrl->DeleteItem(row);
                ShowMessageBox(
                    wxString::Format(_("Inserting item '%s' failed."), QuoteInBox(item->description)),
                    _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
                continue;
            }
            if (m_RowBackground.IsOk())
                m_ListCtrl->SetItemBackgroundColour(row, m_RowBackground);
            if (m_RowText.IsOk())
                m_ListCtrl->SetItemTextColour(row, m_RowText);
            m_RowGuids.push_back(item->guid);
            m_GuidRows.emplace(item->guid, row);
        }
        if (m_ReportView && m_ListCtrl->GetItemCount() > 0)
        {
            m_ListCtrl->SetColumnWidth(0, wxLIST_AUTOSIZE);
            m_ItemTextWidth = m_ListCtrl->GetColumnWidth(0);
            FitItemColumn();
        }
        m_ListCtrl->Thaw();
        m_ConfigChanged = true;
    }
    ForgetStatusOfGoneItem();
    return static_cast<long>(items->GetUpdatedCount());
}

void ZelvanorFrame::FitItemColumn()
{
    if (!m_ListCtrl || !m_ReportView || m_ListCtrl->GetColumnCount() == 0)
        return;
    // The client width leaves out a shown scroll bar: no sideways scrolling
    // for rows that fit.
    const int width = std::max(m_ItemTextWidth, m_ListCtrl->GetClientSize().x);
    if (m_ListCtrl->GetColumnWidth(0) != width)
        m_ListCtrl->SetColumnWidth(0, width);
}

void ZelvanorFrame::OnListSize(wxSizeEvent& event)
{
    FitItemColumn();
    event.Skip();
}

void ZelvanorFrame::UpdateRow(long row, const wxString& guid)
{
    if (!m_ListCtrl || row < 0 || row >= m_ListCtrl->GetItemCount())
        return;
    ConfigManager* items = ConfigManager::Instance();
    // A GUID the list no longer holds shows as a default item would.
    const ConfigItem* item = guid.empty() ? nullptr : items->ItemAt(items->IndexOf(guid));
    const int picture = StatePicture([item](uint32_t bit) { return (item && (item->state & bit)) ? 1 : 0; });
    wxListItem shown;
    shown.SetId(row);
    shown.SetMask(wxLIST_MASK_IMAGE);
    const bool wasUpdated = m_ListCtrl->GetItem(shown) && ShowsUpdated(shown.GetImage());
    // Setting the text measures it (for the column's width), which costs more
    // than the rest of the update: it is set only when it changed.
    const wxString description = item ? item->description : wxString();
    if (m_ListCtrl->GetItemText(row) == description)
        m_ListCtrl->SetItemImage(row, picture);
    else
        m_ListCtrl->SetItem(row, 0, description, picture);
    m_ConfigChanged = true;
    // Counting the updated items walks the whole list: only a row whose
    // updated mark changed can change the tray's count.
    if (wasUpdated != ShowsUpdated(picture))
        UpdateTaskBarIcon(static_cast<long>(items->GetUpdatedCount()));
    // The list follows the item only as far as the eye goes: moving the
    // focus would make the commands of one item and SHIFT's range start from
    // the checked row while the person's row stays selected. A row update
    // never changes the selection either, nor does it scroll away from the
    // rows the person is busy with.
    if (AppConfigManager::Instance()->GetItemFocus() && !IsListInUse())
        ScrollToRow(row, false);
}

bool ZelvanorFrame::UpdateRowByGuid(const wxString& guid)
{
    long row = -1;
    if (!FindRowByGuid(guid, row))
        return false;
    UpdateRow(row, guid);
    return true;
}

bool ZelvanorFrame::FindRowByGuid(const wxString& guid, long& row)
{
    if (!m_ListCtrl)
        return false;
    const auto found = m_GuidRows.find(guid);
    if (found != m_GuidRows.end())
    {
        row = found->second;
        return true;
    }
    const wxString text = wxString::Format(_("Could not resolve the item's index by its GUID: '%s'"), guid);
    LogManager::Instance()->AddLog(text);
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
    return false;
}

bool ZelvanorFrame::GetGuidByRow(long row, wxString& guid)
{
    if (!m_ListCtrl)
        return false;
    if (row >= 0 && row < m_ListCtrl->GetItemCount() && static_cast<size_t>(row) < m_RowGuids.size())
    {
        guid = m_RowGuids[static_cast<size_t>(row)];
        return true;
    }
    const wxString text =
        wxString::Format(_("Could not resolve the item's GUID by its index: %d."), static_cast<int>(row));
    LogManager::Instance()->AddLog(text);
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
    return false;
}

bool ZelvanorFrame::GetSelectedGuid(wxString& guid, long row)
{
    guid.clear();
    if (!m_ListCtrl)
        return false;
    if (row == -1)
        row = GetCommandRow();
    if (row < 0 || static_cast<size_t>(row) >= m_RowGuids.size() || row >= m_ListCtrl->GetItemCount())
        return false;
    guid = m_RowGuids[static_cast<size_t>(row)];
    return !guid.empty();
}

long ZelvanorFrame::GetCommandRow() const
{
    if (!m_ListCtrl)
        return -1;
    // What a person sees selected, wherever the focus went (CTRL with an
    // arrow key moves it alone).
    if (m_ListCtrl->GetSelectedItemCount() == 1)
        return m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
}

void ZelvanorFrame::ScrollToRow(long row, bool now)
{
    // Following the checked item scrolls the list, and a scroll lays the
    // whole window out again: while the drawing is held, the list scrolls
    // once, when the hold ends.
    if (!now && m_PaintHold.IsHeld() && static_cast<size_t>(row) < m_RowGuids.size())
        m_HeldVisibleGuid = m_RowGuids[static_cast<size_t>(row)];
    else
    {
        m_HeldVisibleGuid.clear();
        m_ListCtrl->EnsureVisible(row);
    }
}

void ZelvanorFrame::SelectRow(long row, bool select, bool force)
{
    if (!m_ListCtrl || row < 0 || row >= m_ListCtrl->GetItemCount())
        return;
    AppConfigManager* settings = AppConfigManager::Instance();
    if (force || settings->GetItemFocus())
    {
        ScrollToRow(row, force);
        m_ListCtrl->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    }
    if (force || (select && settings->GetItemSelect()))
        m_ListCtrl->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void ZelvanorFrame::ShowHeldVisibleRow()
{
    const wxString guid = m_HeldVisibleGuid;
    m_HeldVisibleGuid.clear();
    if (guid.empty() || !m_ListCtrl)
        return;
    // The item may have gone or moved meanwhile.
    const auto found = m_GuidRows.find(guid);
    if (found != m_GuidRows.end() && found->second < m_ListCtrl->GetItemCount())
        m_ListCtrl->EnsureVisible(found->second);
}

void ZelvanorFrame::SelectByGuid(const wxString& guid, bool force)
{
    if (!m_ListCtrl)
        return;
    long row = -1;
    if (!FindRowByGuid(guid, row))
        return;
    for (long i = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = m_ListCtrl->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        m_ListCtrl->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    if (row < m_ListCtrl->GetItemCount())
        SelectRow(row, true, force);
}

void ZelvanorFrame::SetItemState(const wxString& guid, int state, bool updateRow)
{
    ConfigManager* items = ConfigManager::Instance();
    const wxString itemGuid = items->GetItem(guid).guid;
    items->ClearState(guid, ITEM_STATE_UPDATED);
    items->ClearState(guid, ITEM_STATE_BROKEN);
    if (state == 1)
        items->SetState(guid, ITEM_STATE_UPDATED);
    else if (state == 2)
        items->SetState(guid, ITEM_STATE_BROKEN);
    long row = -1;
    if (updateRow && FindRowByGuid(itemGuid, row))
        UpdateRow(row, itemGuid);
}
