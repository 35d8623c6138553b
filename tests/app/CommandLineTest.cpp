// The option table and its parsing into CmdLineOptions, the help text and
// the single-instance lock's name and folder.
#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "CommandLine.h"
#include "TestEnvironment.h"
#include "TestLanguage.h"
#include "WxPrinters.h"

namespace
{
wxArrayString Args(std::initializer_list<const char*> list)
{
    wxArrayString args;
    args.Add("zelvanor");
    for (const char* arg : list)
        args.Add(wxString::FromUTF8(arg));
    return args;
}

CommandLineResult Parse(const wxArrayString& args, CmdLineOptions& options, bool& multi)
{
    wxCmdLineParser parser;
    SetupCommandLineParser(parser);
    return ParseCommandLineArgs(parser, args, options, multi);
}

struct OptionCase
{
    const char* shortName;
    const char* longName;
    wxString CmdLineOptions::*field;
};

const OptionCase kOptions[] = {
    {"a", "appcfgfile", &CmdLineOptions::appcfgfile}, {"c", "cfgfile", &CmdLineOptions::cfgfile},
    {"e", "tempdir", &CmdLineOptions::tempdir},       {"l", "logfile", &CmdLineOptions::logfile},
    {"s", "statedb", &CmdLineOptions::statedb},       {"o", "contenthtml", &CmdLineOptions::contenthtml},
    {"p", "pinghtml", &CmdLineOptions::pinghtml},     {"n", "menuaccel", &CmdLineOptions::menuaccel},
    {"i", "cainfo", &CmdLineOptions::cainfo},
};
} // namespace

TEST(CommandLineTest, EveryPathOptionFillsItsOwnFieldInShortAndLongForm)
{
    for (const OptionCase& c : kOptions)
    {
        const std::string shortForm = std::string("-") + c.shortName;
        const std::string longForm = std::string("--") + c.longName + "=/x/y z.ini";
        for (const wxArrayString& args : {Args({shortForm.c_str(), "/x/y z.ini"}), Args({longForm.c_str()})})
        {
            CmdLineOptions options;
            bool multi = true;
            ASSERT_EQ(COMMAND_LINE_OK, Parse(args, options, multi)) << c.longName;
            EXPECT_EQ("/x/y z.ini", options.*(c.field)) << c.longName;
            EXPECT_FALSE(multi);
            EXPECT_FALSE(options.translate);
            // Every other path stays empty.
            for (const OptionCase& other : kOptions)
                if (other.field != c.field)
                    EXPECT_TRUE((options.*(other.field)).empty()) << c.longName << " set " << other.longName;
        }
    }
}

TEST(CommandLineTest, SwitchesAndTheJoinedCommandLine)
{
    CmdLineOptions options;
    bool multi = false;
    ASSERT_EQ(COMMAND_LINE_OK, Parse(Args({"-t", "--multi", "-c", "my list.config"}), options, multi));
    EXPECT_TRUE(options.translate);
    EXPECT_TRUE(multi);
    // Joined by one blank, inner blanks kept, nothing quoted.
    EXPECT_EQ("zelvanor -t --multi -c my list.config", options.command_line);
    wxArrayString padded;
    padded.Add(" a");
    padded.Add("b ");
    EXPECT_EQ("a b", JoinCommandLine(padded)) << "trimmed at both ends";
}

TEST(CommandLineTest, HelpAndSyntaxErrorsEndTheStart)
{
    const struct
    {
        std::vector<const char*> args;
        CommandLineResult expected;
        const char* why;
    } cases[] = {
        {{"-h"}, COMMAND_LINE_HELP, "short help"},
        {{"-?"}, COMMAND_LINE_HELP, "question mark"},
        {{"--help"}, COMMAND_LINE_HELP, "long help"},
        {{"-a"}, COMMAND_LINE_SYNTAX_ERROR, "an option without its value"},
        {{"--appcfgfile"}, COMMAND_LINE_SYNTAX_ERROR, "a long option without its value"},
        {{"-x"}, COMMAND_LINE_SYNTAX_ERROR, "an unknown switch"},
        {{"--bogus=1"}, COMMAND_LINE_SYNTAX_ERROR, "an unknown long option"},
        {{"list.config"}, COMMAND_LINE_SYNTAX_ERROR, "no positional parameters"},
        {{"-m", "-h"}, COMMAND_LINE_HELP, "help wins over other switches"},
    };
    for (const auto& c : cases)
    {
        wxArrayString args;
        args.Add("zelvanor");
        for (const char* arg : c.args)
            args.Add(arg);
        CmdLineOptions options;
        bool multi = false;
        EXPECT_EQ(c.expected, Parse(args, options, multi)) << c.why;
    }
}

TEST(CommandLineTest, HelpTextNamesTheOptionsTheCommandLineAndTheWorkingFolder)
{
    wxCmdLineParser parser;
    SetupCommandLineParser(parser);
    const wxString text = BuildCommandLineHelp(parser, wxEmptyString);
    EXPECT_TRUE(text.StartsWith("Command line options:\n\n")) << text;
    for (const char* part :
         {"--appcfgfile", "--cainfo", "Allow multiple instances of the application running in parallel",
          "\nCurrent command line used:\n[no command line options]", "\n\nCurrent working directory:\n"})
        EXPECT_TRUE(text.Contains(part)) << part;
    EXPECT_TRUE(text.EndsWith(wxGetCwd())) << text;
    EXPECT_TRUE(BuildCommandLineHelp(parser, "zelvanor -h").Contains("used:\nzelvanor -h\n")) << text;
}

TEST(CommandLineTest, WhatComesBeforeHelpIsTaken)
{
    // "-t -h" shows the help in the system's language, "-a x -h" in the
    // language of that settings file.
    CmdLineOptions options;
    bool multi = false;
    ASSERT_EQ(COMMAND_LINE_HELP, Parse(Args({"-t", "-a", "x.ini", "-m", "-h"}), options, multi));
    EXPECT_TRUE(options.translate);
    EXPECT_EQ("x.ini", options.appcfgfile);
    EXPECT_TRUE(multi);
    EXPECT_EQ("zelvanor -t -a x.ini -m -h", options.command_line);
}

TEST(CommandLineTest, HelpTextInTheLanguageSelectedWhenTheParserIsSetUp)
{
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    wxCmdLineParser parser;
    SetupCommandLineParser(parser);
    const wxString text = BuildCommandLineHelp(parser, wxEmptyString);
    for (const char* part :
         {"Befehlszeilenoptionen", "--appcfgfile", "Die Einstellungsdatei (INI) der Anwendung angeben",
          "Mehrere gleichzeitig laufende Instanzen der Anwendung erlauben",
          "Diese Befehlszeilenhilfe anzeigen"})
        EXPECT_TRUE(text.Contains(wxString::FromUTF8(part))) << part << "\n" << text;
    EXPECT_FALSE(text.Contains("Specify")) << text;
}

class SingleInstanceLockTest : public ZvnTest
{
};

TEST_F(SingleInstanceLockTest, NamedAfterProgramAndUserInAFolderOfTheUser)
{
    EXPECT_EQ("Zelvanor_alice_SingleInstanceGuard", SingleInstanceLockName("Zelvanor", "alice"));

    wxString runtime;
    const bool hadRuntime = wxGetEnv("XDG_RUNTIME_DIR", &runtime);
    wxSetEnv("XDG_RUNTIME_DIR", Dir().Path());
    EXPECT_EQ(Dir().Path(), SingleInstanceLockDir());
    // Never the shared temporary folder, which every user can write.
    wxUnsetEnv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(wxFileName::DirName(DataDir()).SameAs(wxFileName::DirName(SingleInstanceLockDir())))
        << SingleInstanceLockDir();
    EXPECT_TRUE(wxDirExists(DataDir()));
    if (hadRuntime)
        wxSetEnv("XDG_RUNTIME_DIR", runtime);
}
