// The parsed command line, handed from the application object to the main
// window as one record. An empty text means the option was not given.
#pragma once

#include <wx/string.h>

struct CmdLineOptions
{
    wxString command_line; // the whole command line as one line
    bool translate = false;
    wxString appcfgfile;
    wxString cfgfile;
    wxString tempdir;
    wxString logfile;
    wxString statedb;
    wxString contenthtml;
    wxString pinghtml;
    wxString menuaccel;
    wxString cainfo;
};
