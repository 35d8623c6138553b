/*
 * Turns the argument list into a CmdLineOptions record and a result code, and builds the texts
 * around it. One parser object carries the state: SetupCommandLineParser must give it the option
 * table before ParseCommandLineArgs looks options up or BuildCommandLineHelp asks for the usage
 * text. Nothing here shows a box or ends the program; the caller acts on the result.
 */
#include "CommandLine.h"

#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace
{
// The descriptions are translated when the parser takes the table: the help
// is built by a parser set up once the language is selected.
const wxCmdLineEntryDesc kOptionTable[] = {
    {wxCMD_LINE_SWITCH, "?", "help", wxTRANSLATE("Show this command line help"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("Show this command line help"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "t", "translate",
     wxTRANSLATE("Translate application to system locale (if translation is available)"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "m", "multi",
     wxTRANSLATE("Allow multiple instances of the application running in parallel"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "a", "appcfgfile", wxTRANSLATE("Specify application config (INI) file"),
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "c", "cfgfile", wxTRANSLATE("Specify config (XML) file"), wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "e", "tempdir",
     wxTRANSLATE("Specify the folder for temporary files (downloaded pages)"), wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "l", "logfile", wxTRANSLATE("Specify log file"), wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "s", "statedb", wxTRANSLATE("Specify the state database file"), wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "o", "contenthtml", wxTRANSLATE("Specify HTML content log file"),
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "p", "pinghtml", wxTRANSLATE("Specify HTML ping log file"), wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "n", "menuaccel", wxTRANSLATE("Specify menu accelerator file"), wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "i", "cainfo", wxTRANSLATE("Specify CA info file"), wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};
} // namespace

void SetupCommandLineParser(wxCmdLineParser& parser)
{
    parser.SetDesc(kOptionTable);
}

// Each argument is added with a blank before it, and the trim then drops the leading one: "prog"
// and "-t" become " prog -t" and then "prog -t".
wxString JoinCommandLine(const wxArrayString& args)
{
    wxString text;
    for (const wxString& arg : args)
        text += " " + arg;
    text.Trim(true).Trim(false);
    return text;
}

CommandLineResult ParseCommandLineArgs(wxCmdLineParser& parser, const wxArrayString& args,
                                       CmdLineOptions& options, bool& multi)
{
    // Set before parsing, so that the command line is known even after a syntax error.
    options.command_line = JoinCommandLine(args);

    // The parser wants an array of writable wide strings in the style of main, so the arguments
    // are copied into buffers that live until this function returns.
    std::vector<std::wstring> copies;
    for (const wxString& arg : args)
        copies.push_back(arg.ToStdWstring());
    // Pointers are taken only once all copies are in place: a growing vector moves its strings,
    // and pointers taken earlier could dangle.
    std::vector<wchar_t*> argv;
    for (std::wstring& arg : copies)
        argv.push_back(arg.data());
    // The closing null is not part of the count passed on, as with main's own argv.
    argv.push_back(nullptr);
    parser.SetCmdLine(static_cast<int>(copies.size()), argv.data());

    // Help stops the parser at its switch: what came before it is taken, so
    // that "-t -h" shows the help translated.
    const int result = parser.Parse(false);
    // Parse returns 0 for success, -1 for help and a positive number for errors. On an error the
    // function leaves here, with multi and all options but command_line as the caller had them.
    if (result != 0 && result != -1)
        return COMMAND_LINE_SYNTAX_ERROR;

    options.translate = parser.Found("translate");
    multi = parser.Found("multi");
    // Pairs each option's long name with the member it fills. A new option with a text value needs
    // a row here as well as in kOptionTable; asking the parser for a name its table does not have
    // is a programming error.
    const struct
    {
        const char* name;
        wxString CmdLineOptions::*field;
    } paths[] = {{"appcfgfile", &CmdLineOptions::appcfgfile}, {"cfgfile", &CmdLineOptions::cfgfile},
                 {"tempdir", &CmdLineOptions::tempdir},       {"logfile", &CmdLineOptions::logfile},
                 {"statedb", &CmdLineOptions::statedb},       {"contenthtml", &CmdLineOptions::contenthtml},
                 {"pinghtml", &CmdLineOptions::pinghtml},     {"menuaccel", &CmdLineOptions::menuaccel},
                 {"cainfo", &CmdLineOptions::cainfo}};
    for (const auto& path : paths)
    {
        // A member is written only when its option was given, so a value the caller put there
        // earlier stays otherwise.
        wxString value;
        if (parser.Found(path.name, &value))
            options.*(path.field) = value;
    }
    return result == -1 ? COMMAND_LINE_HELP : COMMAND_LINE_OK;
}

// The parser must already have its table, as the usage text is made from it. The working directory
// is shown because relative paths in the options are usually read against it.
wxString BuildCommandLineHelp(wxCmdLineParser& parser, const wxString& commandLine)
{
    wxString text = _("Command line options:\n\n");
    text += parser.GetUsageString();
    text += _("\nCurrent command line used:\n");
    text += commandLine.empty() ? _("[no command line options]") : commandLine;
    text += _("\n\nCurrent working directory:\n");
    text += wxGetCwd();
    return text;
}

// The login name is part of the lock's name, so different users get different locks: "App" and
// "user1" give "App_user1_SingleInstanceGuard".
wxString SingleInstanceLockName(const wxString& appName, const wxString& user)
{
    return wxString::Format("%s_%s_SingleInstanceGuard", appName, user);
}
