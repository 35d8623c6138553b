/*
 * Changes controls and sends the matching events from code, and reads their values back for a test
 * to compare. Nearly everything goes through Find(), which reports a failure unless exactly one
 * control has the name; callers then see null and return without a second report. What a control
 * can do is decided by dynamic_cast, and SelectionEventType() tells Select(), Text(), Selection()
 * and Value() which controls have entries. Where the toolkit's setter sends no event, the action
 * builds one and sends it after the value is set, so handlers read the new state.
 */
#include "WindowDriver.h"

#include <vector>

#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/tooltip.h>

namespace
{
// Windows of that name in the window's own tree; windows of their own
// (dialogs and frames that have it as parent) are not part of it.
void Collect(wxWindow* window, const wxString& name, std::vector<wxWindow*>& found)
{
    // The search goes on below a match, so a second control of that name nested inside the first
    // is found too.
    if (window->GetName() == name)
        found.push_back(window);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            Collect(child, name, found);
}

// The event a user's choice of an entry sends, for controls with entries.
wxEventType SelectionEventType(wxWindow* control)
{
    // Must come before wxChoice: in wxGTK wxComboBox derives from it, and a combo box would
    // otherwise send the wrong event.
    if (dynamic_cast<wxComboBox*>(control) != nullptr)
        return wxEVT_COMBOBOX;
    if (dynamic_cast<wxChoice*>(control) != nullptr)
        return wxEVT_CHOICE;
    if (dynamic_cast<wxListBox*>(control) != nullptr)
        return wxEVT_LISTBOX;
    if (dynamic_cast<wxRadioBox*>(control) != nullptr)
        return wxEVT_RADIOBOX;
    // Also the mark for a control without entries, which the callers test for.
    return wxEVT_NULL;
}

void Send(wxWindow* control, wxCommandEvent& event)
{
    // An event made by hand names no sender; handlers that ask for the event's object need it.
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}
} // namespace

wxWindow* WindowDriver::Find(const wxString& name) const
{
    if (m_window == nullptr)
    {
        ADD_FAILURE() << "no window to look for " << Utf8(name) << " in";
        return nullptr;
    }
    std::vector<wxWindow*> found;
    Collect(m_window, name, found);
    // Several matches count as a failure like none, so a test never acts on whichever control
    // happens to come first.
    if (found.size() == 1)
        return found.front();
    ADD_FAILURE() << (found.empty() ? "no control named " : "several controls named ") << Utf8(name)
                  << " in the window '" << Utf8(m_window->GetLabel()) << "'";
    return nullptr;
}

wxWindow* WindowDriver::FindById(int id) const
{
    // Without a parent the toolkit would search all top-level windows of the program, so a null
    // window is kept away from the call.
    wxWindow* control = m_window != nullptr ? wxWindow::FindWindowById(id, m_window) : nullptr;
    if (control == nullptr)
        ADD_FAILURE() << "no control with the identifier " << id;
    return control;
}

void WindowDriver::SetText(const wxString& name, const wxString& text) const
{
    wxWindow* control = Find(name);
    // wxTextEntry is a separate base beside wxWindow, so this cast covers text fields and combo
    // boxes alike; a null control stays null and is not reported again.
    auto* entry = dynamic_cast<wxTextEntry*>(control);
    if (control != nullptr && entry == nullptr)
        ADD_FAILURE() << Utf8(name) << " takes no text";
    if (entry != nullptr)
        entry->SetValue(text); // sends wxEVT_TEXT, as typing does
}

void WindowDriver::PressEnter(const wxString& name) const
{
    wxWindow* control = Find(name);
    if (control == nullptr)
        return;
    // Without this style the toolkit sends no Enter event, so sending one here would test
    // something a user cannot do.
    if (!control->HasFlag(wxTE_PROCESS_ENTER))
    {
        ADD_FAILURE() << Utf8(name) << " does not report the Enter key";
        return;
    }
    wxCommandEvent event(wxEVT_TEXT_ENTER, control->GetId());
    // The real event carries the control's text, so handlers may read it from there.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        event.SetString(entry->GetValue());
    Send(control, event);
}

void WindowDriver::SetCheck(const wxString& name, bool checked) const
{
    auto* check = Find<wxCheckBox>(name);
    // Comes before the check for a disabled box: asking such a box for the state it already has is
    // no failure.
    if (check == nullptr || check->GetValue() == checked)
        return;
    if (!check->IsEnabled())
    {
        ADD_FAILURE() << Utf8(name) << " is disabled";
        return;
    }
    // SetValue() changes the box silently, so the event is sent by hand below.
    check->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetInt(checked ? 1 : 0);
    Send(check, event);
}

void WindowDriver::Select(const wxString& name, int index) const
{
    wxWindow* control = Find(name);
    if (control == nullptr)
        return;
    if (!control->IsEnabled())
    {
        ADD_FAILURE() << Utf8(name) << " is disabled";
        return;
    }
    wxEventType type = SelectionEventType(control);
    wxString text;
    // An entry container of a kind without a known event does not stop here but is tried against
    // the kinds below.
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(control);
        items != nullptr && type != wxEVT_NULL)
    {
        // Sends nothing itself; the event at the end carries the index and this entry's text.
        items->SetSelection(index);
        text = items->GetStringSelection();
    }
    else if (auto* spin = dynamic_cast<wxSpinCtrl*>(control))
    {
        spin->SetValue(index);
        wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
        // Reports the value read back, not the index asked for: with a range of 0 to 10, selecting
        // 15 gives the handler 10. The spin control has an event class of its own, so it does not
        // share the sending at the end.
        event.SetPosition(spin->GetValue());
        event.SetEventObject(spin);
        spin->ProcessWindowEvent(event);
        return;
    }
    else if (auto* slider = dynamic_cast<wxSlider*>(control))
    {
        slider->SetValue(index);
        // Replaces the wxEVT_NULL found above, so the common event below goes out as the slider's,
        // with an empty text.
        type = wxEVT_SLIDER;
        index = slider->GetValue();
    }
    else if (auto* book = dynamic_cast<wxBookCtrlBase*>(control))
    {
        book->SetSelection(index); // sends the page events itself
        return;
    }
    else
    {
        ADD_FAILURE() << Utf8(name) << " has no entries to select";
        return;
    }
    wxCommandEvent event(type, control->GetId());
    event.SetInt(index);
    event.SetString(text);
    Send(control, event);
}

void WindowDriver::Click(const wxString& name) const
{
    wxWindow* control = Find(name);
    if (control == nullptr)
        return;
    // A link is no wxAnyButton and has its own event with the address. Sending it directly runs
    // the handlers without the control's own fallback of opening a browser.
    if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(control))
    {
        wxHyperlinkEvent event(link, link->GetId(), link->GetURL());
        link->ProcessWindowEvent(event);
        return;
    }
    Click(control->GetId());
}

void WindowDriver::Click(int id) const
{
    wxWindow* control = FindById(id);
    if (control == nullptr)
        return;
    if (dynamic_cast<wxAnyButton*>(control) == nullptr)
    {
        ADD_FAILURE() << "control " << Utf8(control->GetName()) << " is no button";
        return;
    }
    // Also refuses a button whose parent is disabled, as IsEnabled() takes the parents into
    // account.
    if (!control->IsEnabled())
    {
        ADD_FAILURE() << "button " << Utf8(control->GetLabel()) << " is disabled";
        return;
    }
    wxCommandEvent event(wxEVT_BUTTON, id);
    Send(control, event);
}

wxString WindowDriver::Text(const wxString& name) const
{
    wxWindow* control = Find(name);
    if (control == nullptr)
        return wxString();
    // Asked before the entries because a combo box is both: its text may have been typed and match
    // no entry.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        return entry->GetValue();
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(control);
        items != nullptr && SelectionEventType(control) != wxEVT_NULL)
        return items->GetStringSelection();
    return control->GetLabel();
}

bool WindowDriver::Checked(const wxString& name) const
{
    auto* check = Find<wxCheckBox>(name);
    // False also when the box was not found; the failure is then already reported.
    return check != nullptr && check->GetValue();
}

int WindowDriver::Selection(const wxString& name) const
{
    wxWindow* control = Find(name);
    // A null control fails each cast and ends at wxNOT_FOUND, without the second failure message.
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(control);
        items != nullptr && SelectionEventType(control) != wxEVT_NULL)
        return items->GetSelection();
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control))
        return spin->GetValue();
    if (auto* slider = dynamic_cast<wxSlider*>(control))
        return slider->GetValue();
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(control))
        return book->GetSelection();
    if (control != nullptr)
        ADD_FAILURE() << Utf8(name) << " has no selection";
    return wxNOT_FOUND;
}

bool WindowDriver::Enabled(const wxString& name) const
{
    wxWindow* control = Find(name);
    // The control's own state, whatever its parents': a control left enabled inside a disabled
    // panel still counts as enabled.
    return control != nullptr && control->IsThisEnabled();
}

bool WindowDriver::Shown(const wxString& name) const
{
    wxWindow* control = Find(name);
    // Likewise the control's own flag; it stays true on a notebook page that is not in front.
    return control != nullptr && control->IsShown();
}

wxString WindowDriver::ToolTip(const wxString& name) const
{
    wxWindow* control = Find(name);
    return control != nullptr ? control->GetToolTipText() : wxString();
}

wxString WindowDriver::Value(const wxString& name) const
{
    wxWindow* control = Find(name);
    if (control == nullptr)
        return wxString();
    if (auto* check = dynamic_cast<wxCheckBox*>(control))
        return check->GetValue() ? "1" : "0";
    // Combo boxes answer here with their text, so their position is to be had only from
    // Selection().
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        return entry->GetValue();
    // These are the kinds Selection() accepts, so the call cannot report a failure for the kind.
    // The third entry gives "2", no selection "-1".
    if (SelectionEventType(control) != wxEVT_NULL || dynamic_cast<wxSpinCtrl*>(control) != nullptr ||
        dynamic_cast<wxSlider*>(control) != nullptr || dynamic_cast<wxBookCtrlBase*>(control) != nullptr)
        return wxString::Format("%d", Selection(name));
    return control->GetLabel();
}

std::vector<long> SelectedRows(const wxListCtrl& list)
{
    std::vector<long> rows;
    // GetNextItem() looks after the row it is given, so -1 starts at row 0. With rows 1 and 3
    // selected the result is {1, 3}; with none it is empty.
    for (long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}
