#include "CommandLine.h"

#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace
{
const wxCmdLineEntryDesc kOptionTable[] = {
    {wxCMD_LINE_SWITCH, "?", "help", "Show this command line help", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "h", "help", "Show this command line help", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "t", "translate",
     "Translate application to system locale (if translation is available)", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "m", "multi", "Allow multiple instances of the application running in parallel",
     wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "a", "appcfgfile", "Specify application config (INI) file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "c", "cfgfile", "Specify config (XML) file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "e", "tempdir", "Specify the folder for temporary files (downloaded pages)",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "l", "logfile", "Specify log file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "s", "statedb", "Specify the state database file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "o", "contenthtml", "Specify HTML content log file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "p", "pinghtml", "Specify HTML ping log file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "n", "menuaccel", "Specify menu accelerator file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_OPTION, "i", "cainfo", "Specify CA info file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_NEEDS_SEPARATOR},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};
} // namespace

void SetupCommandLineParser(wxCmdLineParser& parser)
{
    parser.SetDesc(kOptionTable);
}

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
    options.command_line = JoinCommandLine(args);

    std::vector<std::wstring> copies;
    for (const wxString& arg : args)
        copies.push_back(arg.ToStdWstring());
    std::vector<wchar_t*> argv;
    for (std::wstring& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    parser.SetCmdLine(static_cast<int>(copies.size()), argv.data());

    const int result = parser.Parse(false);
    if (result == -1)
        return COMMAND_LINE_HELP;
    if (result != 0)
        return COMMAND_LINE_SYNTAX_ERROR;

    options.translate = parser.Found("translate");
    multi = parser.Found("multi");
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
        wxString value;
        if (parser.Found(path.name, &value))
            options.*(path.field) = value;
    }
    return COMMAND_LINE_OK;
}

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

wxString SingleInstanceLockName(const wxString& appName, const wxString& user)
{
    return wxString::Format("%s_%s_SingleInstanceGuard", appName, user);
}
