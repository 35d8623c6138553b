// A request's header lines carry texts from the settings and the item list
// file, which a person may edit by hand or paste into: a line break (CR or
// LF) in the user agent, a cookie or an extra header line would end the
// header line there and send the rest as a header line of its own. A
// request goes out without them.
#pragma once

#include <vector>

#include <wx/string.h>

struct DownloadRequest;

// Takes every CR and LF out of the request's user agent, cookies and extra
// header lines. For each text that held one, a line for the log that names
// it: the user agent with its line breaks written as "\r" and "\n"; a cookie
// or a header line by its name alone (the text before its "=" or ":"),
// since its value may be a secret. Empty when the request held none.
std::vector<wxString> DropHeaderLineBreaks(DownloadRequest& request);

// Whether DropHeaderLineBreaks would change the request.
bool HasHeaderLineBreaks(const DownloadRequest& request);

// Whether the text holds a CR or an LF.
bool HoldsLineBreak(const wxString& text);

// The text with each CR and LF written as "\r" and "\n", as a settings
// file writes them: a log line that names the text stays one line.
wxString WithLineBreaksShown(const wxString& text);

// The text without its CRs and LFs, as a request sends it.
wxString WithoutLineBreaks(const wxString& text);
