// The controls of the settings dialog's pages: creation with the identifier's
// name as window name, and the one loading rule per kind of control, so that
// no page repeats them. ZVN_ID(ID_CHK_X) passes an identifier with its name.
#pragma once

#include <initializer_list>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "SettingKeys.h"

class wxButton;
class wxSizer;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxPanel;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxBoxSizer;
class wxWindow;

#define ZVN_ID(id) id, #id

namespace SettingsControls
{
wxCheckBox* NewCheckBox(wxWindow* parent, long id, const char* name, const wxString& label,
                        bool ticked = false);
// A static text with its own identifier; label texts without one use Label().
wxStaticText* NewStaticText(wxWindow* parent, long id, const char* name, const wxString& label);
wxStaticText* Label(wxWindow* parent, const wxString& label);
// A label of a sentence or more, in lines short enough not to widen its page
// (the dialog fits a 1024 pixels wide screen in every language).
wxStaticText* WrappedLabel(wxWindow* parent, const wxString& label);
wxSlider* NewSlider(wxWindow* parent, long id, const char* name, int min, int max, int value);
wxSpinCtrl* NewSpinCtrl(wxWindow* parent, long id, const char* name, int min, int max, int value);
wxChoice* NewChoice(wxWindow* parent, long id, const char* name, const wxArrayString& entries = {},
                    int selection = wxNOT_FOUND);
wxTextCtrl* NewTextCtrl(wxWindow* parent, long id, const char* name, long style = 0);
wxButton* NewButton(wxWindow* parent, long id, const char* name, const wxString& label);
// A "..." button, at least 30 pixels wide.
wxButton* NewBrowseButton(wxWindow* parent, long id, const char* name);

// The selected rows of a list in ascending order. (The toolkit's own count
// of selected rows can be stale after rows were deleted.)
std::vector<long> SelectedRows(const wxListCtrl* list);

// The entries of a choice.
wxArrayString Entries(std::initializer_list<wxString> entries);
// A horizontal row of controls, centred vertically, 5 pixels apart.
wxBoxSizer* Row(std::initializer_list<wxWindow*> windows);
// Gives the field the focus when the dialog opens, so that what the user
// types first lands there and not on the OK button.
void StartIn(wxWindow* dialog, wxWindow* field);

// Check box: the getter's value.
void LoadCheckBox(wxCheckBox* box, bool value);
// Spin control: the value only when it was read and lies within the spin's
// own limits; otherwise the constructor's value stays (no clamping).
bool LoadSpinCtrl(wxSpinCtrl* spin, bool read, long value);
// Slider: the value without a range check of its own; the label beside it
// shows the slider's position.
void LoadSlider(wxSlider* slider, wxStaticText* valueLabel, long value);
// Index choice: the position (stored value minus offset) when it was read
// and names an entry; otherwise the selection stays.
bool LoadIndexChoice(wxChoice* choice, bool read, long stored, long offset = 0);
// Value-table choice: the entry whose value in the key's table equals the
// stored value; a value that no entry has leaves the selection.
bool LoadValueChoice(wxChoice* choice, bool read, long value, const SettingKeys::Long& key);
// Text: the getter's text, trailing blanks removed where the page says so.
void LoadText(wxTextCtrl* text, const wxString& value, bool trimTrailing = false);
// Path row: the effective path, the portable flag; text and button enabled
// only while the row is enabled and the portable box is clear.
void LoadPathRow(wxTextCtrl* text, wxCheckBox* portable, wxButton* browse, const wxString& path,
                 bool portableFlag, bool rowEnabled = true);
// Text and button of a path row after its portable box or its row changed.
void EnablePathRow(wxTextCtrl* text, wxButton* browse, bool portableTicked, bool rowEnabled = true);
} // namespace SettingsControls
