#include "LinkedLibraries.h"

#include <curl/curl.h>
#include <libxml/parser.h>

#include <wx/version.h>

#include "LibraryInfo.h"
#include "SqliteApi.h"

namespace
{
// libxml2 as the loaded library reports itself: "20914" stands for 2.9.14.
wxString Libxml2Version()
{
    long number = 0;
    const char* version = xmlParserVersion;
    if (version == nullptr || !wxString::FromUTF8(version).ToLong(&number) || number <= 0)
        return wxString();
    return wxString::Format("%ld.%ld.%ld", number / 10000, number / 100 % 100, number % 100);
}
} // namespace

std::vector<LinkedLibrary> GetLinkedLibraries()
{
    wxString regEx, tidy, pugixml, json, charsetDetector;
    GetLibraryVersions(regEx, tidy, pugixml, json, charsetDetector);
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    // pugixml's number 1130 stands for 1.13, 190 for 1.9.
    long number = 0;
    if (pugixml.ToLong(&number) && number >= 1000)
        pugixml = wxString::Format("%ld.%ld", number / 1000, (number % 1000) / 10);
    else if (number >= 100)
        pugixml = wxString::Format("%ld.%ld", number / 100, (number % 100) / 10);
    return {
        {"libcurl",
         curl != nullptr && curl->version != nullptr ? wxString::FromUTF8(curl->version) : wxString()},
        {"SQLite", wxString::FromUTF8(sqlite3_libversion())},
        // The toolkit's version as built against: its own report at run
        // time comes with its platform information, which names the
        // desktop, which the toolkit may ask the session manager for.
        {"wxWidgets", wxString::Format("%d.%d.%d", wxMAJOR_VERSION, wxMINOR_VERSION, wxRELEASE_NUMBER)},
        {"HTML Tidy", tidy},
        {"pugixml", pugixml},
        {"libxml2", Libxml2Version()},
        {GetJsonLibraryName(), json},
        {GetCharsetDetectorName(), charsetDetector},
    };
}

wxString LinkedLibrariesText()
{
    wxString text;
    for (const LinkedLibrary& library : GetLinkedLibraries())
    {
        if (!text.empty())
            text += ", ";
        text += library.name;
        if (!library.version.empty())
            text += " " + library.version;
    }
    return text;
}
