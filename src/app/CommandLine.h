// The option table, its parsing into CmdLineOptions, the help text and the
// name of the single-instance lock: plain functions, so that the
// application object stays thin and the rules can be checked without it.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "CmdLineOptions.h"

class wxCmdLineParser;

// What parsing found.
enum CommandLineResult
{
    COMMAND_LINE_OK = 0,
    COMMAND_LINE_HELP = 1,
    COMMAND_LINE_SYNTAX_ERROR = 2
};

// Gives the parser the program's option table, its descriptions in the
// language selected at the time.
void SetupCommandLineParser(wxCmdLineParser& parser);

// The arguments (the program's own name first) joined by one blank each,
// trimmed at both ends; arguments with blanks are not quoted.
wxString JoinCommandLine(const wxArrayString& args);

// Parses args (program name first) with a parser set up by
// SetupCommandLineParser, without letting the parser print anything. On
// success, and with what came before a help switch, fills options
// (command_line always) and multi.
CommandLineResult ParseCommandLineArgs(wxCmdLineParser& parser, const wxArrayString& args,
                                       CmdLineOptions& options, bool& multi);

// The text of the help box.
wxString BuildCommandLineHelp(wxCmdLineParser& parser, const wxString& commandLine);

// "%s_%s_SingleInstanceGuard" from the application name and the login name.
wxString SingleInstanceLockName(const wxString& appName, const wxString& user);
