// The program's file choosers. Each shows an open-file chooser with its own
// filter list, puts the chosen path into a text control and remembers the
// folder and the file name per chooser name ("/<name>/Dir", "/<name>/File").
#pragma once

#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

// All arguments alike: the parent window, the text control that receives the
// path (or none), the translated title and the chooser's name. True when the
// user chose a file; on cancel nothing changes.
bool BrowseFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name,
                const wxString& prefix);
bool BrowseWavFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name);
bool BrowseDbFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name);
bool BrowseAccelFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name);
bool BrowseHtmlFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name);
bool BrowseCertFile(wxWindow* parent, wxTextCtrl* text, const wxString& title, const wxString& name);

// A chooser of CSV files (style wxFD_OPEN or wxFD_SAVE with their flags)
// that starts at the folder and file remembered under name, or at
// defaultFile, and remembers the choice on OK. The chosen path, or an empty
// text after cancel.
wxString ChooseCsvFile(wxWindow* parent, const wxString& title, const wxString& name,
                       const wxString& defaultFile, long style);
