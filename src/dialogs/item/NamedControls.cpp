/*
 * Creates labels, check boxes, text fields, choices, buttons and notebook pages in one call each,
 * with the given window name. Most functions set the initial value and then pass the control
 * through Finish, which adds the tool tip and disables it if asked. The parent window owns and
 * deletes what is created, so callers must not delete the returned pointers.
 */
#include "NamedControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "WholeTextField.h"

namespace
{
// Returns the pointer with its own type, so a caller can hand on the finished control without a
// cast. An empty tip sets no tool tip.
template <class W> W* Finish(W* control, const wxString& tip, bool enabled)
{
    if (!tip.empty())
        control->SetToolTip(tip);
    if (!enabled)
        control->Disable();
    return control;
}
} // namespace

wxStaticText* NamedLabel(wxWindow* parent, long id, const char* name, const wxString& text,
                         const wxString& tip)
{
    auto* label = new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, name);
    return Finish(label, tip, true);
}

wxStaticText* PlainLabel(wxWindow* parent, const wxString& text)
{
    return NamedLabel(parent, wxID_ANY, "wxID_ANY", text);
}

wxCheckBox* NamedCheckBox(wxWindow* parent, long id, const char* name, const wxString& label, bool checked,
                          const wxString& tip, bool enabled)
{
    auto* check =
        new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    check->SetValue(checked);
    return Finish(check, tip, enabled);
}

wxTextCtrl* NamedText(wxWindow* parent, long id, const char* name, const wxString& value, long style,
                      const wxString& tip, bool enabled)
{
    wxTextCtrl* text = NewWholeTextCtrl(parent, id, style, name);
    // ChangeValue sends no text event, so filling in the initial value doesn't look like typing to
    // a handler.
    if (!value.empty())
        text->ChangeValue(value);
    return Finish(text, tip, enabled);
}

wxChoice* NamedChoice(wxWindow* parent, long id, const char* name, const wxArrayString& entries,
                      int selection, const wxString& tip, bool enabled)
{
    auto* choice =
        new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, entries, 0, wxDefaultValidator, name);
    // An index out of range leaves the choice without a selection: with three entries 0 to 2 are
    // taken, while -1 and 3 are ignored.
    if (selection >= 0 && selection < static_cast<int>(entries.size()))
        choice->SetSelection(selection);
    return Finish(choice, tip, enabled);
}

wxButton* NamedButton(wxWindow* parent, long id, const char* name, const wxString& label, const wxString& tip,
                      bool enabled, long style)
{
    auto* button =
        new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, name);
    return Finish(button, tip, enabled);
}

wxPanel* NamedPage(wxWindow* parent, long id, const char* name)
{
    return new wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
}
