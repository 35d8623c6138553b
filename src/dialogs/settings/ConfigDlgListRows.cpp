// Removing the selected rows of a list page together with their entries.
#include <vector>

#include <wx/listctrl.h>

#include "ConfigDlg.h"
#include "SettingsControls.h"

namespace
{
template <class Entry> void RemoveSelectedRows(wxListCtrl* list, std::vector<Entry>& entries)
{
    if (list == nullptr)
        return;
    const std::vector<long> rows = SettingsControls::SelectedRows(list);
    // From the highest row down, so that the lower indexes stay valid.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    {
        if (static_cast<size_t>(*row) < entries.size())
            entries.erase(entries.begin() + *row);
        list->DeleteItem(*row);
    }
}
} // namespace

void ConfigDlg::RemoveSelected(ListKind kind)
{
    switch (kind)
    {
    case LIST_KIND_TOOLS:
        RemoveSelectedRows(m_LstToolRegistry, m_Tools);
        break;
    case LIST_KIND_IGNORES:
        RemoveSelectedRows(m_LstIgnores, m_Ignores);
        break;
    case LIST_KIND_COOKIES:
        RemoveSelectedRows(m_LstCookies, m_Cookies);
        break;
    case LIST_KIND_IDENTIFIERS:
        RemoveSelectedRows(m_LstIdentifiers, m_Identifiers);
        break;
    default:
        break;
    }
}
