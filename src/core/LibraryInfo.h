// What the about box says about the libraries the program works with, and
// the address schemes downloads support.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// "- utilising cURL version <version>\n" (the libcurl headers built against).
wxString GetCurlVersionText();

// Fills the texts, replacing what they held: the regular-expression engine,
// HTML Tidy's library version, pugixml's version number, the JSON library's
// and the charset detector's versions.
void GetLibraryVersions(wxString& regEx, wxString& tidy, wxString& pugixml, wxString& json,
                        wxString& charsetDetector);

// The names of the libraries behind the last two texts.
wxString GetJsonLibraryName();
wxString GetCharsetDetectorName();

// The supported schemes separated by blanks. Nothing fills it, so the item
// editor's scheme check stays off.
wxString GetSupportedProtocolsText();
// The schemes in text order; empty when the text is.
wxArrayString GetSupportedProtocols();
// A scheme text cut at blanks (runs count as one), tokens trimmed, empty
// ones dropped, text order kept.
wxArrayString SplitProtocolsText(const wxString& text);
