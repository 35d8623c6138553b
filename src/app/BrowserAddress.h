// Which addresses the main window hands to the browser: only web, FTP and
// file addresses, so that an address from a downloaded item list can never
// make the desktop start a program or open another kind of handler.
#pragma once

#include <wx/string.h>

// True for an address with the scheme http, https, ftp or file (any letter
// case) followed by "://"; false for everything else, a leading "-" among it.
bool IsBrowsableAddress(const wxString& address);

// The "file://" address of a local file: backslashes become slashes and the
// path follows "file://" with exactly one slash before it.
wxString FileAddressOf(const wxString& path);
