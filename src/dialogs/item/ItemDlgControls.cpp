// The item editor's dependent controls and small actions: the controls that
// a switch or a choice enables, the slider value labels, the address
// buttons, the sound chooser, the ignore groups and the wrap mode.
#include <initializer_list>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "FileChoosers.h"
#include "IgnoreRuleChecks.h"
#include "ItemDlg.h"
#include "ItemDlgChoices.h"
#include "TextHelpers.h"

namespace
{
// Each state-change warning is shown once per run of the program, whatever
// the number of item dialogs opened.
bool g_cmdStateChangeWarned = false;
// Kept apart from the command's flag, so that a warning given for a command trigger does not
// suppress the one for a sound trigger.
bool g_sndStateChangeWarned = false;

// The caller passes its own flag by reference. The flag is set only after the message was shown,
// so a selection made while the configuration getter returns true leaves it false and a later
// selection can still warn.
void WarnStateChangeTrigger(int trigger, bool& warned, wxWindow* parent)
{
    if (trigger != ACTION_TRIGGER_ITEM_STATE_CHANGE && trigger != ACTION_TRIGGER_GLOBAL_STATE_CHANGE)
        return;
    if (warned || AppConfigManager::Instance()->GetIntervalStateChangedWarning())
        return;
    ShowMessageBox(_("Triggers on state changes must be enabled in the application configuration."),
                   _("Zelvanor Warning"), wxOK | wxICON_WARNING, parent);
    warned = true;
}

void ClipboardError(wxWindow* parent, const wxString& text)
{
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
}
} // namespace

void ItemDlg::ResetStateChangeWarnings()
{
    g_cmdStateChangeWarned = false;
    g_sndStateChangeWarned = false;
}

// Takes the three states as arguments instead of reading the controls, because each handler has
// one fresh value in its event and reads the other two. With (true, false, true) the updates
// switch and the data type are enabled, while the condition, the specific value choice, the
// compare value and the try button stay disabled.
void ItemDlg::EnableInterpreterControls(bool interpreterOn, bool useForUpdates, bool specificValue)
{
    const bool compare = interpreterOn && useForUpdates;
    m_chkInterpreterUpdates->Enable(interpreterOn);
    m_choInterpreterDataType->Enable(interpreterOn);
    m_choInterpreterCondition->Enable(compare);
    m_choInterpreterSpecificValue->Enable(compare);
    m_txtInterpreterValueCmp->Enable(compare && specificValue);
    m_btnTry->Enable(compare && specificValue);
}

void ItemDlg::OnBtnFromClipboard(wxCommandEvent& /*event*/)
{
    wxClipboard* clipboard = wxTheClipboard;
    // An open clipboard is held against other programs. Past this point each path closes it before
    // a message box appears, so that it is not blocked while the box waits for the user.
    if (!clipboard->Open())
        return;
    if (!clipboard->IsSupported(wxDF_UNICODETEXT) && !clipboard->IsSupported(wxDF_TEXT))
    {
        clipboard->Close();
        ClipboardError(this, _("Not a valid object (text) in clipboard."));
        return;
    }
    wxTextDataObject data;
    // The result is kept rather than tested at once, so that Close() runs for success and failure
    // alike.
    const bool read = clipboard->GetData(data);
    clipboard->Close();
    if (!read)
    {
        ClipboardError(this, _("Could not obtain object (text) from clipboard."));
        return;
    }
    const wxString text = data.GetText();
    // The text is tested as it is, without trimming: an address copied with a trailing line feed
    // or space is refused, not shortened. An empty text has none of these characters and would
    // clear the address field.
    if (text.find_first_of("\t \r\n") != wxString::npos)
    {
        ClipboardError(this, _("Clipboard text contains unsupported characters."));
        return;
    }
    m_txtItemAddr->SetValue(text);
}

void ItemDlg::OnBtnOpen(wxCommandEvent& /*event*/)
{
    if (!OpenInBrowser(m_txtItemAddr->GetValue()))
        ShowMessageBox(_("Unable to launch the item in the web-browser."), _("Zelvanor Warning"),
                       wxOK | wxICON_WARNING, this);
}

void ItemDlg::OnChoUpdateCheck(wxCommandEvent& event)
{
    const int selection = event.GetSelection();
    // Selection 0 enables the header settings alone, 1 the content settings alone, 2 and 3 both,
    // and 4 neither. OnNbItemDlgPageChanging relies on the same numbering when it refuses the
    // preview for 0 and 4.
    const bool header = selection == 0 || selection == 2 || selection == 3;
    const bool content = selection != 0 && selection != 4;
    m_choUpdateCheckHeader->Enable(header);
    m_chkWhitespace->Enable(content);
    m_chkIgnores->Enable(content);
    // Disabling a checkbox keeps its tick, so the button needs both conditions here and comes back
    // by itself when a content check is chosen again.
    m_btnSelectIgnores->Enable(content && m_chkIgnores->IsChecked());
}

void ItemDlg::OnChkIgnores(wxCommandEvent& event)
{
    // The content condition need not be tested again: the user can click the checkbox only while
    // OnChoUpdateCheck has left it enabled.
    m_btnSelectIgnores->Enable(event.IsChecked());
}

void ItemDlg::OnBtnSelectIgnores(wxCommandEvent& /*event*/)
{
    const wxArrayString groups = AppConfigManager::Instance()->GetIgnoreGroups();
    if (groups.empty())
    {
        ShowMessageBox(_("Currently, no ignore groups are setup that can be applied to this item.\n"
                         "Ignore groups need to be setup in the global ignore options first."),
                       _("Zelvanor Warning"), wxOK | wxICON_WARNING, this);
        return;
    }
    wxMultiChoiceDialog chooser(this,
                                _("Select specific groups of ignores to apply.\n(No selection means all "
                                  "groups applied.)"),
                                _("Zelvanor Select"), groups, wxCHOICEDLG_STYLE);
    // Turns the stored names into indexes for the preselection. A stored name that matches no
    // current group is skipped, and two names that lead to the same index are added once.
    wxArrayInt selected;
    for (const wxString& part : SplitString(ignoreGroups, "|", true))
    {
        // Group names differ in letter case only as the user typed them.
        const int index = FindIgnoreGroup(groups, part);
        if (index != wxNOT_FOUND && selected.Index(index) == wxNOT_FOUND)
            selected.Add(index);
    }
    chooser.SetSelections(selected);
    // Cancelling leaves ignoreGroups untouched, including names that matched no group. Confirming
    // replaces the whole list, so such names are lost then.
    if (chooser.ShowModal() == wxID_CANCEL)
        return;
    selected = chooser.GetSelections();
    // Sorting puts the names in the order of the group list: indexes 2 and 0 are stored as group
    // 0, then group 2. The subtraction cannot overflow, as the indexes are not negative.
    selected.Sort([](int* a, int* b) { return *a - *b; });
    wxArrayString chosen;
    for (int index : selected)
        chosen.Add(groups[static_cast<size_t>(index)]);
    ignoreGroups = JoinStrings(chosen, "|", true);
}

void ItemDlg::OnChkPing(wxCommandEvent& event)
{
    m_choPingSequences->Enable(event.IsChecked());
    m_choInterval->Enable(event.IsChecked());
}

void ItemDlg::OnChkPost(wxCommandEvent& event)
{
    m_txtPostFields->Enable(event.IsChecked());
}

void ItemDlg::OnChkInterval(wxCommandEvent& event)
{
    for (wxSlider* slider : {m_sldMinutes, m_sldHours, m_sldDays})
        slider->Enable(event.IsChecked());
}

void ItemDlg::OnSldMinutes(wxScrollEvent& /*event*/)
{
    m_lblMinutesValue->SetLabel(wxString::Format("%d", m_sldMinutes->GetValue()));
}

void ItemDlg::OnSldHours(wxScrollEvent& /*event*/)
{
    m_lblHoursValue->SetLabel(wxString::Format("%d", m_sldHours->GetValue()));
}

void ItemDlg::OnSldDays(wxScrollEvent& /*event*/)
{
    m_lblDaysValue->SetLabel(wxString::Format("%d", m_sldDays->GetValue()));
}

void ItemDlg::OnChoCmdTrigger(wxCommandEvent& event)
{
    // The selected index is compared directly with the ACTION_TRIGGER_ values, so the order of the
    // labels from CmdTrigger() must match those constants.
    const int trigger = event.GetSelection();
    m_choCmd->Enable(ItemDlgChoices::IsItemTrigger(trigger));
    WarnStateChangeTrigger(trigger, g_cmdStateChangeWarned, this);
    // The content condition is available for a wider set of triggers than the command choice:
    // whatever differs from ACTION_TRIGGER_NONE enables it, whereas m_choCmd depends on
    // IsItemTrigger().
    const bool any = trigger != ACTION_TRIGGER_NONE;
    m_chkContentContains->Enable(any);
    m_txtContentContains->Enable(any && m_chkContentContains->IsChecked());
}

void ItemDlg::OnChkContentContains(wxCommandEvent& event)
{
    m_txtContentContains->Enable(event.IsChecked());
}

void ItemDlg::OnChoSndTrigger(wxCommandEvent& event)
{
    const int trigger = event.GetSelection();
    m_txtSnd->Enable(ItemDlgChoices::IsItemTrigger(trigger));
    m_btnSnd->Enable(ItemDlgChoices::IsItemTrigger(trigger));
    WarnStateChangeTrigger(trigger, g_sndStateChangeWarned, this);
}

void ItemDlg::OnBtnSnd(wxCommandEvent& /*event*/)
{
    BrowseWavFile(this, m_txtSnd, _("Select Wave file to play on update"), "ItemDlg_Snd");
}

void ItemDlg::OnChoCompCmdTrigger(wxCommandEvent& event)
{
    // Index 1 is the one entry that uses a specific compare command; other selections leave the
    // command choice disabled.
    m_choCompCmd->Enable(event.GetSelection() == 1);
}

void ItemDlg::OnChkInterpreter(wxCommandEvent& event)
{
    // The switch that changed is read from the event and the other two states from their controls.
    // Index 1 of the specific value choice means that a value is to be entered.
    EnableInterpreterControls(event.IsChecked(), m_chkInterpreterUpdates->IsChecked(),
                              m_choInterpreterSpecificValue->GetSelection() == 1);
}

void ItemDlg::OnChkInterpreterUpdates(wxCommandEvent& event)
{
    EnableInterpreterControls(m_chkInterpreter->IsChecked(), event.IsChecked(),
                              m_choInterpreterSpecificValue->GetSelection() == 1);
}

void ItemDlg::OnChoInterpreterSpecificValue(wxCommandEvent& event)
{
    EnableInterpreterControls(m_chkInterpreter->IsChecked(), m_chkInterpreterUpdates->IsChecked(),
                              event.GetSelection() == 1);
}

void ItemDlg::OnChoWrapMode(wxCommandEvent& /*event*/)
{
    // The rebuild gets the new mode first, so that the view update after it works on the rebuilt
    // source.
    RebuildContentSource(m_choWrapMode->GetSelection());
    UpdateContentView();
}

void ItemDlg::OnHypLink(wxHyperlinkEvent& event)
{
    OpenLinkInBrowser(event.GetURL());
}
