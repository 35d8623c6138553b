// The item editor's content view: the start and stop tags that select the
// monitored part, its highlighting, and find in the view.
#include <initializer_list>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "ContentSearch.h"
#include "DesktopServices.h"
#include "ItemDlg.h"
#include "TagRange.h"

namespace
{

// Takes a snapshot of one tag's three controls. The text is read even when the tag is switched
// off, so callers must look at used or Active() where that matters.
TagSpec Tag(wxCheckBox* use, wxTextCtrl* text, wxCheckBox* regex)
{
    TagSpec tag;
    tag.used = use->GetValue();
    tag.text = text->GetValue();
    tag.regex = regex->GetValue();
    return tag;
}

// Update repaints at once instead of waiting for the event loop, so the new colour shows even if a
// search or a message box follows.
void Recolour(wxTextCtrl* field, const wxColour& colour)
{
    field->SetForegroundColour(colour);
    field->Refresh();
    field->Update();
}
} // namespace

// Recomputes everything that depends on the tags: the highlighting, monitoredContent and then the
// three filters. With no content it returns at once and leaves monitoredContent and the filter
// results as they were.
void ItemDlg::UpdateContentView()
{
    if (downloadedContent.IsEmpty())
        return;
    const long last = m_txtContentSource->GetLastPosition();
    // Both fields go back to the normal colour first, so an error mark from the previous run does
    // not outlive its cause.
    Recolour(m_txtTagStart, HighlightColours.text);
    Recolour(m_txtTagStop, HighlightColours.text);

    wxTextAttr normal = m_txtContentSource->GetDefaultStyle();
    wxTextAttr highlight = normal;
    normal.SetTextColour(HighlightColours.text);
    highlight.SetTextColour(HighlightColours.highlighted);
    // Clears the old highlight over the whole text; otherwise earlier ranges would stay coloured
    // beside the new one.
    m_txtContentSource->SetStyle(0, last, normal);

    const TagSpec startTag = Tag(m_chkUseTagStart, m_txtTagStart, m_chkTagStartRegEx);
    const TagSpec stopTag = Tag(m_chkUseTagStop, m_txtTagStop, m_chkTagStopRegEx);
    const TagRange range = TagRange::Find(downloadedContent, startTag, stopTag);
    // The colour marks each failure, but the box appears only if there is an error text and the
    // user is not typing.
    if (range.startFailed)
    {
        if (!range.startError.empty() && !m_typingTag)
            ShowError(range.startError);
        Recolour(m_txtTagStart, HighlightColours.error);
    }
    if (range.stopFailed)
    {
        if (!range.stopError.empty() && !m_typingTag)
            ShowError(range.stopError);
        Recolour(m_txtTagStop, HighlightColours.error);
    }
    if (range.Ok())
    {
        // With no tag at all the whole content is monitored, shown plain.
        if (startTag.Active() || stopTag.Active())
            m_txtContentSource->SetStyle(static_cast<long>(range.start), static_cast<long>(range.end),
                                         highlight);
        // The end is exclusive: with 100 characters, a range from 20 to 50 gives Mid(20, 30),
        // while 0 to 100 takes the content as it is. If a tag failed, the branch below monitors
        // the whole content rather than nothing.
        monitoredContent = range.start == 0 && range.end >= downloadedContent.length()
                               ? downloadedContent
                               : downloadedContent.Mid(range.start, range.end - range.start);
    }
    else
        monitoredContent = downloadedContent;

    // Run last, once monitoredContent has its new value.
    ApplyRegExFilter();
    ApplyXmlXPathFilter();
    ApplyJsonXPathFilter();
}

// Only enables the controls; whether the tag counts is read from m_chkUseTagStart by
// UpdateContentView. The box must therefore already have the state passed as on.
void ItemDlg::EnableStartTagControls(bool on)
{
    // The list type is spelled out because the pointers have different classes and the compiler
    // could not deduce a common one.
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_txtTagStart, m_chkTagStartRegEx,
                                                              m_btnGotoStartTag, m_btnUseSelectionStart})
        control->Enable(on);
    UpdateContentView();
}

void ItemDlg::EnableStopTagControls(bool on)
{
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_txtTagStop, m_chkTagStopRegEx,
                                                              m_btnGoToStopTag, m_btnUseSelectionStop})
        control->Enable(on);
    UpdateContentView();
}

void ItemDlg::OnChkUseTagStart(wxCommandEvent& event)
{
    EnableStartTagControls(event.IsChecked());
}

void ItemDlg::OnTxtTag(wxCommandEvent& /*event*/)
{
    // Half a tag is the normal state while typing: no box for it.
    m_typingTag = true;
    // Runs with the flag set, so a failing tag only colours its field. The flag must be cleared
    // afterwards, or later errors would show no box.
    UpdateContentView();
    m_typingTag = false;
}

void ItemDlg::OnChkTagStartRegEx(wxCommandEvent& /*event*/)
{
    UpdateContentView();
}

// Shows and selects a part of the content. Positions in the content serve as positions in the
// view, so both must hold the same text. The selection comes last because SetInsertionPoint would
// clear it: start 20 and length 5 select 20 to 25.
void ItemDlg::SelectInContent(size_t start, size_t length)
{
    const long from = static_cast<long>(start);
    m_txtContentSource->SetInsertionPoint(from);
    m_txtContentSource->ShowPosition(from);
    m_txtContentSource->SetSelection(from, from + static_cast<long>(length));
}

void ItemDlg::GoToTag(bool stopTag)
{
    if (downloadedContent.IsEmpty())
    {
        ShowError(_("No content downloaded / content is empty."));
        return;
    }
    // Read for the stop tag too, as its search depends on the start tag.
    const TagSpec startTag = Tag(m_chkUseTagStart, m_txtTagStart, m_chkTagStartRegEx);
    const TagSpec tag = stopTag ? Tag(m_chkUseTagStop, m_txtTagStop, m_chkTagStopRegEx) : startTag;
    if (tag.text.empty())
    {
        ShowError(_("You need to enter a tag to go to."));
        return;
    }
    // The stop tag is searched behind the start tag, as the tag step does;
    // the boxes come after the search, whose budget ends before their loops.
    wxString startError;
    const TagMatch match = FindTagToShow(downloadedContent, startTag, tag, stopTag, startError);
    if (!startError.empty())
        ShowError(startError);
    if (match.found)
        SelectInContent(match.start, match.length);
    else if (!tag.regex)
        ShowError(_("Tag could not be found."));
    else if (stopTag)
        ShowError(match.error);
    else
        ShowError(wxString::Format(_("Tag could not be found:\n%s"), match.error));
}

// Turns the selected text into a literal tag. RegEx is switched off before the text is set,
// because setting the text sends a change event and the tag should be read as plain text by then:
// "(EUR)" would be a group in an expression.
void ItemDlg::UseSelection(bool stopTag)
{
    const wxString selection = m_txtContentSource->GetStringSelection();
    if (selection.empty())
    {
        ShowError(_("No content selected to use."));
        return;
    }
    if (selection.Find('\n') != wxNOT_FOUND)
    {
        ShowError(_("Multi-line content is not supported.\nYou may want to try a regular expression (RegEx) "
                    "though."));
        return;
    }
    (stopTag ? m_chkTagStopRegEx : m_chkTagStartRegEx)->SetValue(false);
    (stopTag ? m_txtTagStop : m_txtTagStart)->SetValue(selection);
}

void ItemDlg::OnBtnGotoStartTag(wxCommandEvent& /*event*/)
{
    GoToTag(false);
}

void ItemDlg::OnBtnUseSelectionStart(wxCommandEvent& /*event*/)
{
    UseSelection(false);
}

void ItemDlg::OnChkUseTagStop(wxCommandEvent& event)
{
    EnableStopTagControls(event.IsChecked());
}

void ItemDlg::OnChkTagStopRegEx(wxCommandEvent& /*event*/)
{
    UpdateContentView();
}

void ItemDlg::OnBtnGoToStopTag(wxCommandEvent& /*event*/)
{
    GoToTag(true);
}

void ItemDlg::OnBtnUseSelectionStop(wxCommandEvent& /*event*/)
{
    UseSelection(true);
}

void ItemDlg::OnTxtFindEnter(wxCommandEvent& event)
{
    OnBtnFindNext(event);
}

void ItemDlg::OnBtnFindNext(wxCommandEvent& /*event*/)
{
    if (downloadedContent.IsEmpty())
    {
        ShowError(_("No content downloaded / content is empty."));
        return;
    }
    const wxString what = m_txtFind->GetValue();
    if (what.empty())
    {
        ShowError(_("You need to enter a tag to find."));
        return;
    }
    // Starts where the last hit ended. A new search text does not reset the position here; only a
    // miss does, so the next click begins at the top.
    const ContentMatch match =
        FindInContent(downloadedContent, what, static_cast<long>(m_findPosition), true, true, false);
    if (!match.Found())
    {
        m_findPosition = 0;
        ShowMessageBox(
            _("Content could not be found.\nHit \"Find next...\" again to try from the beginning."),
            _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    // A hit ending at 45 makes the next search start at 45, so the same hit is not found again.
    m_findPosition = static_cast<size_t>(match.end);
    SelectInContent(static_cast<size_t>(match.start), what.length());
}
