// The parameters of one download: built from an item by the monitoring
// engine, copied by value into a download worker, and read by CurlManager to
// set up the transfer.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

struct DownloadRequest
{
    wxString user_agent;      // sent as the User-Agent of this transfer
    bool header_only = false; // ask for the response header alone
    bool fallback = false;    // header-only without date and size: repeat as a full download
    wxString guid;            // the item being checked
    wxString address;
    wxArrayString cookies; // "name=value" each
    wxArrayString headers; // extra request header lines
    wxString post_fields;  // empty for a GET request
    wxString proxy_server; // empty for no proxy
    long proxy_port = 0;
    long proxy_type = 0; // as the settings store keeps it (ProxyType.h)
    wxString proxy_user;
    wxString proxy_password; // never logged; empty: the transfer asks the keyring
};

// Overwrites the proxy password in place before emptying it, so that the
// secret does not stay behind in memory once a transfer no longer needs it.
inline void WipeProxyPassword(DownloadRequest& request)
{
    for (wxString::iterator it = request.proxy_password.begin(); it != request.proxy_password.end(); ++it)
        *it = wxT('\0');
    request.proxy_password.clear();
}
