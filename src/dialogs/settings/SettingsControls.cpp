/*
 * Builds the controls of settings pages and puts stored values into them. The New functions create
 * a control under a given parent, which from then on owns and destroys it. The Load functions run
 * later on the finished controls; those that take a read flag return false and leave the control
 * as it is when the value was not read or does not fit. Nothing is kept here between calls, so the
 * controls hold the state.
 */
#include "SettingsControls.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "WholeTextField.h"

namespace SettingsControls
{
wxCheckBox* NewCheckBox(wxWindow* parent, long id, const char* name, const wxString& label, bool ticked)
{
    auto* box =
        new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    box->SetValue(ticked);
    return box;
}

wxStaticText* NewStaticText(wxWindow* parent, long id, const char* name, const wxString& label)
{
    return new wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, name);
}

wxStaticText* Label(wxWindow* parent, const wxString& label)
{
    return new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY");
}

wxStaticText* WrappedLabel(wxWindow* parent, const wxString& label)
{
    wxStaticText* text = Label(parent, label);
    // Wrap puts line breaks into the label itself, so a longer text set later would stay on one
    // line. FromDIP scales the 560 where the platform counts physical pixels: at 150 % it gives
    // 840.
    text->Wrap(parent->FromDIP(560));
    return text;
}

wxSlider* NewSlider(wxWindow* parent, long id, const char* name, int min, int max, int value)
{
    return new wxSlider(parent, id, value, min, max, wxDefaultPosition, wxDefaultSize,
                        wxSL_HORIZONTAL | wxSL_AUTOTICKS, wxDefaultValidator, name);
}

wxSpinCtrl* NewSpinCtrl(wxWindow* parent, long id, const char* name, int min, int max, int value)
{
    return new wxSpinCtrl(parent, id, wxString::Format("%d", value), wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, min, max, value, name);
}

wxChoice* NewChoice(wxWindow* parent, long id, const char* name, const wxArrayString& entries, int selection)
{
    auto* choice =
        new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, entries, 0, wxDefaultValidator, name);
    // Skipped without a selection, so the choice starts with none; WriteIndexChoice would store
    // that as -1 plus its offset.
    if (selection != wxNOT_FOUND)
        choice->SetSelection(selection);
    return choice;
}

wxTextCtrl* NewTextCtrl(wxWindow* parent, long id, const char* name, long style)
{
    return NewWholeTextCtrl(parent, id, style, name);
}

wxButton* NewButton(wxWindow* parent, long id, const char* name, const wxString& label)
{
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
}

wxButton* NewBrowseButton(wxWindow* parent, long id, const char* name)
{
    auto* button = new wxButton(parent, id, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                wxDefaultValidator, name);
    // Exact fit alone could make the button very narrow: a best width of 24 is raised to 30, one
    // of 42 stays. The -1 leaves the height to the toolkit.
    button->SetMinSize(wxSize(std::max(30, button->GetBestSize().x), -1));
    return button;
}

wxArrayString Entries(std::initializer_list<wxString> entries)
{
    wxArrayString array;
    for (const wxString& entry : entries)
        array.Add(entry);
    return array;
}

wxBoxSizer* Row(std::initializer_list<wxWindow*> windows)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* window : windows)
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    return row;
}

void StartIn(wxWindow* dialog, wxWindow* field)
{
    // The event comes when the dialog is about to be shown, after its constructor. Skip lets the
    // other handlers run too, among them the toolkit's own, which transfers data to the controls.
    // Only the pointer is captured, so the field must live as long as the dialog can be shown.
    dialog->Bind(wxEVT_INIT_DIALOG,
                 [field](wxInitDialogEvent& event)
                 {
                     field->SetFocus();
                     event.Skip();
                 });
}

std::vector<long> SelectedRows(const wxListCtrl* list)
{
    std::vector<long> rows;
    // Each search starts behind the row it is given, so -1 begins at row 0. With rows 1 and 4
    // selected the calls return 1, 4 and -1. Whoever deletes these rows must go from the last to
    // the first, as a deletion shifts the rows behind it.
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void LoadCheckBox(wxCheckBox* box, bool value)
{
    box->SetValue(value);
}

bool LoadSpinCtrl(wxSpinCtrl* spin, bool read, long value)
{
    // Compared while the value is still a long, so the cast below cannot cut it. With limits 1 to
    // 60, a stored 0 or 61 is refused.
    if (!read || value < spin->GetMin() || value > spin->GetMax())
        return false;
    spin->SetValue(static_cast<int>(value));
    return true;
}

void LoadSlider(wxSlider* slider, wxStaticText* valueLabel, long value)
{
    slider->SetValue(static_cast<int>(value));
    // The slider keeps a value outside its range at its nearest end; the
    // label shows what the slider holds, which is what OK stores.
    valueLabel->SetLabel(wxString::Format("%d", slider->GetValue()));
}

bool LoadIndexChoice(wxChoice* choice, bool read, long stored, long offset)
{
    // With offset 1 a stored 1 selects the first entry, while a stored 0 gives -1 and is refused.
    // WriteIndexChoice adds the offset back, so loading and writing a key need the same one.
    const long position = stored - offset;
    if (!read || position < 0 || position >= static_cast<long>(choice->GetCount()))
        return false;
    choice->SetSelection(static_cast<int>(position));
    return true;
}

bool LoadValueChoice(wxChoice* choice, bool read, long value, const SettingKeys::Long& key)
{
    if (!read || key.check != SettingKeys::Long::LIST)
        return false;
    // Entry i of the choice stands for values[i], so the entries must be in the table's order.
    // With values 10, 20 and 30 a stored 20 selects position 1. Both lengths bound the loop, so
    // neither side is read past its end.
    for (size_t i = 0; i < key.count && i < choice->GetCount(); ++i)
        if (key.values[i] == value)
        {
            choice->SetSelection(static_cast<int>(i));
            return true;
        }
    return false;
}

void LoadText(wxTextCtrl* text, const wxString& value, bool trimTrailing)
{
    // ChangeValue sends no text event, so loading does not look like typing to a handler. Trim
    // works in place, hence the copy.
    text->ChangeValue(trimTrailing ? wxString(value).Trim(true) : value);
}

void LoadPathRow(wxTextCtrl* text, wxCheckBox* portable, wxButton* browse, const wxString& path,
                 bool portableFlag, bool rowEnabled)
{
    text->ChangeValue(path);
    portable->SetValue(portableFlag);
    EnablePathRow(text, browse, portableFlag, rowEnabled);
}

void EnablePathRow(wxTextCtrl* text, wxButton* browse, bool portableTicked, bool rowEnabled)
{
    // The portable box is not touched here; a page that disables the row has to deal with the box
    // itself.
    const bool enable = rowEnabled && !portableTicked;
    if (text != nullptr)
        text->Enable(enable);
    if (browse != nullptr)
        browse->Enable(enable);
}
} // namespace SettingsControls
