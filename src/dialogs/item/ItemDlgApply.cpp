// The item editor's apply and load: the fields of `item` shown in the
// controls and written back from them, with the checks before writing.
#include <wx/utils.h>

#include "ItemDlg.h"

void ItemDlg::LoadItem() {}

bool ItemDlg::ApplyToItem(bool /*keepGuid*/, bool /*verifyAddress*/)
{
    // Refuses until the checks and the writing are in place, so that OK
    // never ends the dialog with an item that was not written.
    return false;
}

void ItemDlg::OnOK(wxCommandEvent& /*event*/)
{
    if (ApplyToItem(false, !wxGetKeyState(WXK_SHIFT)))
        EndModal(wxID_OK);
}

void ItemDlg::OnOKKeepGUID(wxCommandEvent& /*event*/)
{
    if (ApplyToItem(true, !wxGetKeyState(WXK_SHIFT)))
        EndModal(wxID_OK);
}
