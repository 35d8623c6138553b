// Single-line text fields that never cut a text. The toolkit's single-line
// field (GTK's entry) holds at most 65,534 bytes of UTF-8 text, or the
// field's own maximum length, and cuts anything longer without a word:
// a stored value shown in it, a paste, a drop, a choice of a combo box. A
// whole-text field keeps a text too long for it whole, whether the program
// set it or the user pasted it: it shows the text's beginning, read-only,
// with a tool tip that says so, and GetValue() gives the whole text back;
// Delete empties the field for a new text.
#pragma once

#include <cstddef>

#include <wx/string.h>

class wxComboBox;
class wxTextCtrl;
class wxWindow;

// What a single-line field holds at most, in bytes of UTF-8.
constexpr size_t kFieldBytes = 65534;

// The longest beginning of value that fits into maxBytes bytes of UTF-8
// and, when maxChars is not 0, into maxChars characters.
wxString FittingPrefix(const wxString& value, size_t maxChars, size_t maxBytes = kFieldBytes);

// A single-line text field (style without wxTE_MULTILINE) that keeps every
// value whole; a multi-line one, which holds any text, is the toolkit's own.
// Created empty: its value is set afterwards, as the program sets any value.
wxTextCtrl* NewWholeTextCtrl(wxWindow* parent, long id, long style, const wxString& name);
// An editable combo box whose text field keeps every value whole.
wxComboBox* NewWholeComboBox(wxWindow* parent, long id, long style, const wxString& name);
