/*
 * Checks an address's scheme by text alone and builds file addresses.
 */
#include "BrowserAddress.h"

#include "AsciiCase.h"

bool IsBrowsableAddress(const wxString& address)
{
    const wxString scheme = AsciiLower(address.BeforeFirst(':'));
    // Without a colon BeforeFirst returns the whole address, hence the length test; "mailto:x"
    // fails for want of "://".
    if (scheme.length() == address.length() || !address.Mid(scheme.length()).StartsWith("://"))
        return false;
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file";
}

wxString FileAddressOf(const wxString& path)
{
    wxString slashed = path;
    slashed.Replace("\\", "/");
    while (slashed.StartsWith("/"))
        slashed.Remove(0, 1);
    return "file:///" + slashed;
}
