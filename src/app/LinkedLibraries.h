// The libraries the program links, with the versions they report: asked of
// the libraries themselves at run time where they can say (libcurl, SQLite,
// HTML Tidy, libxml2), else the version of the headers built against
// (wxWidgets among them: nothing here asks the toolkit's platform
// information).
#pragma once

#include <vector>

#include <wx/string.h>

struct LinkedLibrary
{
    wxString name;
    wxString version;
};

// libcurl, SQLite, wxWidgets, HTML Tidy, pugixml, libxml2, the JSON library
// and the charset detector, in this order.
std::vector<LinkedLibrary> GetLinkedLibraries();

// "name version, name version, ..."
wxString LinkedLibrariesText();
