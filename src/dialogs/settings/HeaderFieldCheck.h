// Texts that go into a request's header lines (the user agent, a cookie, a
// domain's user agent) cannot hold a line break, which would end the header
// line there and send the rest as a header line of its own: the editors
// refuse one where it is typed, naming the field.
#pragma once

#include <wx/string.h>

class wxWindow;

// The refusal for a field, by its label as shown ("Identify as:").
wxString LineBreakRefusal(const wxString& label);

// True when the text holds no line break; else shows the refusal in an
// error box and returns false.
bool NoLineBreakIn(wxWindow* parent, const wxString& text, const wxString& label);
