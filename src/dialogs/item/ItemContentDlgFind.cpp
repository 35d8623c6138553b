// The search of the item content window: the find dialog, its steps over the
// current content and the find key.
#include <wx/fdrepdlg.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "ContentSearch.h"
#include "DesktopServices.h"
#include "IdleUpdates.h"
#include "ItemContentDlg.h"

// Key events do not travel up from a child to its parent, so the find key works in a control only
// if that control is bound itself. Children added later have to be bound separately, as
// OnChoWrapMode does.
void ItemContentDlg::BindKeyDown(wxWindow* window)
{
    if (window == nullptr)
        return;
    window->Bind(wxEVT_KEY_DOWN, &ItemContentDlg::OnKeyDown, this);
    for (wxWindow* child : window->GetChildren())
        BindKeyDown(child);
}

void ItemContentDlg::OnKeyDown(wxKeyEvent& event)
{
    if (IsFindKey(m_findKey, event))
        ShowFindDialog();
    // Passed on in every case, so that typing, copying and navigation still work in the control.
    event.Skip();
}

void ItemContentDlg::OnBtnFind(wxCommandEvent& /*event*/)
{
    ShowFindDialog();
}

void ItemContentDlg::ShowFindDialog()
{
    // One dialog at a time: a second request only brings the open one to the front. It works on
    // m_findData through a plain pointer, so the data must outlive it.
    if (m_findDialog == nullptr)
    {
        m_findDialog = new wxFindReplaceDialog(this, m_findData.get(), _("Find string in content"));
        IdleUpdates::MarkFindButtons(*m_findDialog);
    }
    m_findDialog->Show();
    m_findDialog->Raise();
}

void ItemContentDlg::OnFind(wxFindDialogEvent& event)
{
    if (m_txtContent == nullptr || m_content.empty())
        return;
    // A changed search text starts afresh.
    if (event.GetEventType() == wxEVT_FIND)
        m_findStart = m_findEnd = -1;
    const wxString what = event.GetFindString();
    if (what.empty())
    {
        ShowMessageBox(_("You need to enter a string to find."), _("Zelvanor Error"), wxOK | wxICON_ERROR,
                       this);
        return;
    }
    const int flags = event.GetFlags();
    const bool forward = (flags & wxFR_DOWN) != 0;
    // Going on from the end of the last hit, or backward from its start, keeps hits from
    // overlapping. In "aaaa" a forward search for "aa" finds 0 to 2, then 2 to 4; turning back
    // from there finds 0 to 2 again.
    const ContentMatch match = FindInContent(m_content, what, forward ? m_findEnd : m_findStart, forward,
                                             (flags & wxFR_MATCHCASE) != 0, (flags & wxFR_WHOLEWORD) != 0);
    if (!match.Found())
    {
        // Forgetting the hit lets the next step wrap around to the far end of the text.
        m_findStart = m_findEnd = -1;
        ShowMessageBox(_("String could not be found in content.\nTry \"Find\" again to start search from the "
                         "beginning."),
                       _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    m_findStart = match.start;
    m_findEnd = match.end;
    m_txtContent->SetInsertionPoint(match.start);
    m_txtContent->SetSelection(match.start, match.end);
    m_txtContent->SetFocus();
}

void ItemContentDlg::OnFindClose(wxFindDialogEvent& /*event*/)
{
    // The find data, and with it the last search text, remain.
    if (m_findDialog != nullptr)
    {
        m_findDialog->Destroy();
        // Cleared so that ShowFindDialog builds a new dialog next time.
        m_findDialog = nullptr;
    }
}
