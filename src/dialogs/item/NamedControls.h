// Creation of controls that carry their identifier's name as window name
// (tests and accessibility tools find them by it), with a tool tip and an
// initial enabled state in one call. Controls without an identifier of their
// own use wxID_ANY and the name "wxID_ANY".
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// The identifier and its name, as the arguments of the functions below.
#define ZVN_NAMED(id) id, #id

wxStaticText* NamedLabel(wxWindow* parent, long id, const char* name, const wxString& text,
                         const wxString& tip = wxString());
// A label without an identifier.
wxStaticText* PlainLabel(wxWindow* parent, const wxString& text);
wxCheckBox* NamedCheckBox(wxWindow* parent, long id, const char* name, const wxString& label, bool checked,
                          const wxString& tip, bool enabled = true);
wxTextCtrl* NamedText(wxWindow* parent, long id, const char* name, const wxString& value, long style,
                      const wxString& tip, bool enabled = true);
// The entries in order, the one at selection selected (none for -1).
wxChoice* NamedChoice(wxWindow* parent, long id, const char* name, const wxArrayString& entries,
                      int selection, const wxString& tip, bool enabled = true);
wxButton* NamedButton(wxWindow* parent, long id, const char* name, const wxString& label, const wxString& tip,
                      bool enabled = true, long style = 0);
// A page of a notebook, with tab traversal.
wxPanel* NamedPage(wxWindow* parent, long id, const char* name);
