// The option table and its parsing into CmdLineOptions, the help text and
// the single-instance lock's name and folders.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "CommandLine.h"
#include "InstanceGuard.h"
#include "TestEnvironment.h"
#include "TestLanguage.h"
#include "WxPrinters.h"

namespace
{
// Builds an argument array in the shape a program start delivers: the program's name first, then
// each entry decoded from UTF-8. Args({"-h"}) gives two elements, "zelvanor" and "-h".
wxArrayString Args(std::initializer_list<const char*> list)
{
    wxArrayString args;
    // Element zero shows up in the joined command line but is not refused as a positional
    // parameter, as a bare word after it is.
    args.Add("zelvanor");
    for (const char* arg : list)
        args.Add(wxString::FromUTF8(arg));
    return args;
}

// The option table must be in the parser before the arguments are read. Each call makes its own
// parser, so nothing found in one case carries over to the next; options and multi are the
// caller's and receive the outcome.
CommandLineResult Parse(const wxArrayString& args, CmdLineOptions& options, bool& multi)
{
    wxCmdLineParser parser;
    SetupCommandLineParser(parser);
    return ParseCommandLineArgs(parser, args, options, multi);
}

// Ties both spellings of an option to a pointer to member, so that one loop can read whichever
// field the row names with options.*(c.field).
struct OptionCase
{
    const char* shortName;
    const char* longName;
    wxString CmdLineOptions::*field;
};

// Each row is used twice: as the option under test, and as one of the fields that must stay empty
// while another is set. A path option without a row gets neither check.
const OptionCase kOptions[] = {
    {"a", "appcfgfile", &CmdLineOptions::appcfgfile}, {"c", "cfgfile", &CmdLineOptions::cfgfile},
    {"e", "tempdir", &CmdLineOptions::tempdir},       {"l", "logfile", &CmdLineOptions::logfile},
    {"s", "statedb", &CmdLineOptions::statedb},       {"o", "contenthtml", &CmdLineOptions::contenthtml},
    {"p", "pinghtml", &CmdLineOptions::pinghtml},     {"n", "menuaccel", &CmdLineOptions::menuaccel},
    {"i", "cainfo", &CmdLineOptions::cainfo},
};
} // namespace

// Nine rows in two forms make 18 parses. For the first row they are "-a" followed by "/x/y z.ini"
// as two elements, and the single element "--appcfgfile=/x/y z.ini".
TEST(CommandLineTest, EveryPathOptionFillsItsOwnFieldInShortAndLongForm)
{
    for (const OptionCase& c : kOptions)
    {
        // Both forms are kept in named strings because Args takes bare pointers, which must stay
        // valid until it has copied the text.
        const std::string shortForm = std::string("-") + c.shortName;
        // The blank inside the value shows that an element is taken whole and not split into
        // words.
        const std::string longForm = std::string("--") + c.longName + "=/x/y z.ini";
        for (const wxArrayString& args : {Args({shortForm.c_str(), "/x/y z.ini"}), Args({longForm.c_str()})})
        {
            CmdLineOptions options;
            // Starts as true, so that the check for false proves that parsing writes the flag even
            // when the switch is absent.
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
    // Joining gives " a b " before trimming; the outer blanks go and the one between the words
    // stays.
    wxArrayString padded;
    padded.Add(" a");
    padded.Add("b ");
    EXPECT_EQ("a b", JoinCommandLine(padded)) << "trimmed at both ends";
}

// A start goes on only with COMMAND_LINE_OK; these cases pin which of the two other results each
// input gives, since asking for help is not an error.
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
        // Put in by hand because Args takes an initializer list and the cases hold vectors.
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
    // With an empty command line the text shows a placeholder in its place; the last check of this
    // test passes a real one and finds that instead.
    const wxString text = BuildCommandLineHelp(parser, wxEmptyString);
    EXPECT_TRUE(text.StartsWith("Command line options:\n\n")) << text;
    for (const char* part :
         {"--appcfgfile", "--cainfo", "Allow multiple instances of the application running in parallel",
          "\nCurrent command line used:\n[no command line options]", "\n\nCurrent working directory:\n"})
        EXPECT_TRUE(text.Contains(part)) << part;
    // The folder is the very end of the text, with no line break after it.
    EXPECT_TRUE(text.EndsWith(wxGetCwd())) << text;
    EXPECT_TRUE(BuildCommandLineHelp(parser, "zelvanor -h").Contains("used:\nzelvanor -h\n")) << text;
}

// The result is COMMAND_LINE_HELP, yet the fields are filled all the same, so a caller may use
// them to choose how the help is shown.
TEST(CommandLineTest, WhatComesBeforeHelpIsTaken)
{
    // "-t -h" shows the help in the system's language, "-a x -h" in the
    // language of that settings file.
    CmdLineOptions options;
    // Starts as false, so the true found below can only come from "-m", the short form of
    // "--multi".
    bool multi = false;
    ASSERT_EQ(COMMAND_LINE_HELP, Parse(Args({"-t", "-a", "x.ini", "-m", "-h"}), options, multi));
    EXPECT_TRUE(options.translate);
    EXPECT_EQ("x.ini", options.appcfgfile);
    EXPECT_TRUE(multi);
    EXPECT_EQ("zelvanor -t -a x.ini -m -h", options.command_line);
}

TEST(CommandLineTest, HelpTextInTheLanguageSelectedWhenTheParserIsSetUp)
{
    // Must come before the parser is set up: the option descriptions are translated at that point,
    // and a language chosen later would not reach them.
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
    // Catches a description that stayed in English among the translated ones.
    EXPECT_FALSE(text.Contains("Specify")) << text;
}

class SingleInstanceLockTest : public ZvnTest
{
protected:
    // Gives a folder the form that Folders returns, without a separator at its end. It follows no
    // link, so the expected folder is always given as the link's target.
    static wxString Real(const wxString& dir) { return wxFileName::DirName(dir).GetPath(); }
};

// The lock lies where the guarded files are, not where the environment
// points: the settings file's folder (through a link too) and the data
// folder, each once. (Two processes see each other: ProgramTest.)
TEST_F(SingleInstanceLockTest, NamedAfterProgramAndUserInTheFoldersOfTheFilesItGuards)
{
    EXPECT_EQ("Zelvanor_alice_SingleInstanceGuard", SingleInstanceLockName("Zelvanor", "alice"));
    // The data folder has to be there first, since a folder that does not exist is left out of the
    // result.
    ASSERT_TRUE(wxFileName::Mkdir(DataDir(), 0700, wxPATH_MKDIR_FULL));
    const wxString elsewhere = Dir().SubDir("elsewhere");
    ASSERT_EQ(0, ::symlink(elsewhere.utf8_str(), Dir().File("link").utf8_str()));

    const wxString variables[] = {"XDG_RUNTIME_DIR", "TMPDIR"};
    wxString values[2];
    // Kept apart from the values, because a variable set to an empty text is not the same as one
    // that is unset.
    bool had[2];
    for (int i = 0; i < 2; ++i)
        had[i] = wxGetEnv(variables[i], &values[i]);
    // The same expectations run with the variables set and unset, which shows that they have no
    // influence on the result.
    for (const bool set : {true, false})
    {
        SCOPED_TRACE(set ? "runtime and temporary folders set" : "unset");
        for (const wxString& variable : variables)
            if (set)
                wxSetEnv(variable, Dir().SubDir(variable));
            else
                wxUnsetEnv(variable);
        // The settings file lies in the data folder here, so both arguments lead to one folder and
        // it is listed once.
        const wxArrayString one = InstanceGuard::Folders(DataDir() + "Zelvanor.ini", DataDir());
        ASSERT_EQ(1u, one.size());
        EXPECT_EQ(Real(DataDir()), one[0]);
        // The settings file's folder comes first, then the data folder. The link is replaced by
        // its target, and the "/./" spelling comes out as the plain path.
        const wxArrayString both = InstanceGuard::Folders(Dir().File("link/other.ini"), DataDir() + "/./");
        ASSERT_EQ(2u, both.size());
        EXPECT_EQ(Real(elsewhere), both[0]);
        EXPECT_EQ(Real(DataDir()), both[1]);
        // A folder that is not there holds no lock (the settings file is made later).
        EXPECT_EQ(1u, InstanceGuard::Folders(Dir().File("none/other.ini"), DataDir()).size());
    }
    for (int i = 0; i < 2; ++i)
        if (had[i])
            wxSetEnv(variables[i], values[i]);
        else
            wxUnsetEnv(variables[i]);

    // The lock file lies in each folder while it is held.
    const wxString name = SingleInstanceLockName("Zelvanor", "alice");
    {
        // The inner block ends the guard's life, and with it the lock: both files must be gone
        // right after it.
        InstanceGuard guard;
        EXPECT_TRUE(guard.Acquire(InstanceGuard::Folders(elsewhere + "/x.ini", DataDir()), name));
        EXPECT_TRUE(wxFileExists(elsewhere + "/" + name));
        EXPECT_TRUE(wxFileExists(DataDir() + name));
    }
    EXPECT_FALSE(wxFileExists(elsewhere + "/" + name));
    EXPECT_FALSE(wxFileExists(DataDir() + name));
}
