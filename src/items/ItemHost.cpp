#include "ItemHost.h"

#include <wx/uri.h>

wxString ItemHost::Escaped(const wxString& address)
{
    wxURI uri;
    if (!uri.Create(address) || !uri.HasServer())
        return wxString();
    return uri.GetServer();
}

wxString ItemHost::Of(const wxString& address)
{
    const wxString escaped = Escaped(address);
    // The parser's escapes are ASCII; an escape that is no UTF-8 stays.
    const wxString written = wxURI::Unescape(escaped);
    return written.empty() ? escaped : written;
}
