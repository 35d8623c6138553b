// Texts from items and downloaded content on their way into the HTML logs.
// Every such text is escaped, so that a description or content holding markup
// shows as text and cannot end an attribute or start an element.
#pragma once

#include <string>

#include <wx/string.h>

// Appends the text as UTF-8 with "&", "<", ">" and '"' written as character
// references. Characters an HTML document cannot hold (control characters
// other than tab, line feed and carriage return; unpaired surrogates) are
// written as U+FFFD, as a browser would show them.
void AppendHtmlEscaped(std::string& out, const wxString& text);

// Whether a browser would run the address as script when the link is
// followed ("javascript:", "vbscript:", "data:" in any case, with the blanks,
// tabs and line breaks a browser ignores around and inside the scheme).
bool IsScriptAddress(const wxString& address);
