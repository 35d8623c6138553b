// File names as the system holds them: read as UTF-8 whatever the locale,
// bytes that are not UTF-8 kept, so that every name goes back to the bytes
// it came from; the program's own file code and the toolkit's take the same
// way.
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "DesktopServices.h"
#include "FileNames.h"
#include "FileText.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "TestText.h"

TEST(FileNames, EveryNameGoesBackToItsBytes)
{
    struct Row
    {
        const char* bytes;
        const char* text; // as read, where the bytes are UTF-8
        const char* quirk;
    };
    const Row rows[] = {
        {"/home/Jürgen Größe", "/home/Jürgen Größe", "UTF-8 letters read as letters"},
        {"/home/J\374rgen Gr\366\337e", nullptr, "Latin-1 bytes, which are not UTF-8"},
        {"a\xC3", nullptr, "a lead byte at the end"},
        {"\xC3(x", nullptr, "a lead byte before ASCII"},
        {"\xED\xA0\x80", nullptr, "an encoded surrogate"},
        {"\xC0\xAF", nullptr, "an overlong slash"},
        {"\xF4\x80\x81\x81", nullptr, "the private characters that stand for kept bytes, written out"},
        {"東京/😀", "東京/😀", "beyond Latin, beyond the first plane"},
        {"plain/ascii", "plain/ascii", "ASCII"},
    };
    for (const Row& row : rows)
    {
        const wxString name = FileNames::FromNative(row.bytes);
        EXPECT_EQ(row.bytes, FileNames::Native(name)) << row.quirk;
        if (row.text != nullptr)
            EXPECT_EQ(U(row.text), name) << row.quirk;
        else
            EXPECT_FALSE(name.empty()) << row.quirk;
    }
    EXPECT_EQ("", FileNames::Native(""));
    EXPECT_EQ("", FileNames::FromNative(nullptr));
}

class FileNamesTest : public ZvnTest
{
};

// A folder named in bytes that are not UTF-8: what the program's own file
// code writes there, the toolkit reads there, and the other way round.
TEST_F(FileNamesTest, TheProgramsFileCodeAndTheToolkitsFindTheSameFiles)
{
    const std::string folder = FileNames::Native(Dir().Path()) + "/J\374rgen";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const wxString dir = FileNames::FromNative(folder);

    ASSERT_TRUE(FileText::WriteAtomic(dir + "/own.txt", "written by the program"));
    struct stat st;
    EXPECT_EQ(0, stat((folder + "/own.txt").c_str(), &st)) << "in the folder itself";
    wxString read;
    EXPECT_TRUE(wxFFile(dir + "/own.txt").ReadAll(&read));
    EXPECT_EQ("written by the program", read);

    ASSERT_TRUE(wxFFile(dir + "/toolkit.txt", "wb").Write(wxString("written by the toolkit")));
    std::string bytes;
    EXPECT_TRUE(FileText::ReadBytes(dir + "/toolkit.txt", bytes));
    EXPECT_EQ("written by the toolkit", bytes);

    wxArrayString found;
    wxDir::GetAllFiles(dir, &found);
    found.Sort();
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(folder + "/own.txt", FileNames::Native(found[0]));
    EXPECT_EQ(folder + "/toolkit.txt", FileNames::Native(found[1]));
}

// A program the program starts (an editor on a content file, a command on
// update) gets each argument's bytes as a file name has them: a path in a
// folder named in Latin-1 bytes reaches it as those bytes.
TEST_F(FileNamesTest, AStartedProgramGetsEachArgumentsBytes)
{
    const wxString runs = Dir().SubDir("runs");
    const std::vector<std::string> given = {"/home/J\374rgen/Zelvanor/page.new", "/home/Jürgen/page.new",
                                            "Prix été", "plain"};
    wxArrayString argv;
    argv.Add(TestDataPath("actions/argv_recorder"));
    argv.Add(runs);
    for (const std::string& argument : given)
        argv.Add(FileNames::FromNative(argument));
    // The program's own launcher, not the test's scripted desktop.
    DesktopServices* scripted = DesktopServices::Set(nullptr);
    const long started = DesktopServices::Get().Execute(argv, wxEXEC_ASYNC);
    DesktopServices::Set(scripted);
    ASSERT_GT(started, 0);

    // The program runs on its own; its record appears whole when it is done.
    wxArrayString records;
    wxStopWatch watch;
    while (wxDir::GetAllFiles(runs, &records, "run.*", wxDIR_FILES) == 0 && watch.Time() < 20000)
        wxMilliSleep(10);
    ASSERT_EQ(1u, records.size()) << "the program did not run";
    std::string bytes;
    ASSERT_TRUE(FileText::ReadBytes(records[0], bytes));
    std::vector<std::string> received;
    for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        received.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(given, received);
}
