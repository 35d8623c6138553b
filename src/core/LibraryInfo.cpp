/*
 * Builds the library names and versions for display, and the list of address schemes. The cURL,
 * pugixml and JSON versions come from header macros, fixed when this code is compiled, while
 * Tidy's is asked of the library at run time. The scheme list is the scheme text passed through
 * SplitProtocolsText.
 */
#include "LibraryInfo.h"

#include <curl/curlver.h>
#include <nlohmann/json_fwd.hpp>
#include <pugixml.hpp>
#include <tidy/tidy.h>

#include <wx/intl.h>
#include <wx/tokenzr.h>

#ifndef ZVN_UCHARDET_VERSION
#define ZVN_UCHARDET_VERSION ""
#endif

namespace
{
const wxString& ProtocolsText()
{
    static const wxString text;
    return text;
}
} // namespace

wxString GetCurlVersionText()
{
    return _("- utilising cURL version ") + wxString(LIBCURL_VERSION) + "\n";
}

void GetLibraryVersions(wxString& regEx, wxString& tidy, wxString& pugixml, wxString& json,
                        wxString& charsetDetector)
{
    regEx = "wxWidgets version";
    const char* tidyVersion = tidyLibraryVersion();
    tidy = tidyVersion != nullptr ? wxString::FromUTF8(tidyVersion) : wxString();
    pugixml = wxString::Format("%d", PUGIXML_VERSION);
    json = wxString::Format("%d.%d.%d", NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR,
                            NLOHMANN_JSON_VERSION_PATCH);
    charsetDetector = wxString(ZVN_UCHARDET_VERSION);
}

wxString GetJsonLibraryName()
{
    return "nlohmann-json";
}

wxString GetCharsetDetectorName()
{
    return "uchardet";
}

wxString GetSupportedProtocolsText()
{
    return ProtocolsText().Clone();
}

wxArrayString GetSupportedProtocols()
{
    return SplitProtocolsText(GetSupportedProtocolsText());
}

wxArrayString SplitProtocolsText(const wxString& text)
{
    wxArrayString list;
    wxStringTokenizer tokens(text, " ", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
    {
        wxString token = tokens.GetNextToken();
        // Only a blank separates tokens, so other whitespace can arrive as a token: "a \t b" gives
        // "a", a tab and "b"; trimming empties the tab, and the check below drops it.
        token.Trim(true).Trim(false);
        if (!token.empty())
            list.Add(token);
    }
    return list;
}
