// The clean-up command's file steps over prepared folders: what each step
// offers, that only names the program makes are ever offered, the bounded
// question, and what Yes and No remove.
#include <gtest/gtest.h>

#include <set>

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "AppConfigManager.h"
#include "LogCapture.h"
#include "ObsoleteFileCleanUp.h"
#include "WindowTest.h"

namespace
{
// Both have the accepted form: four groups of eight upper-case hexadecimal digits joined by
// hyphens.
const char* const kCleanUpGuidA = "0A1B2C3D-00000001-DEADBEEF-12345678";
const char* const kCleanUpGuidB = "FFFFFFFF-00000002-00000003-00000004";

// Drops the folders and the order, so expectations need not know how a search lists its files. A
// set also hides duplicates: where these matter, the array's size has to be checked as well.
std::set<wxString> Names(const wxArrayString& paths)
{
    std::set<wxString> names;
    for (const wxString& path : paths)
        names.insert(wxFileName(path).GetFullName());
    return names;
}

class ObsoleteFileCleanUpTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The trailing separator lets tests append a file name directly, and matches the paths
        // that the steps build and show.
        m_folder = Dir().SubDir("pages") + wxFILE_SEP_PATH;
    }

    // A failed write ends only this helper, not the calling test, which goes on with the failure
    // recorded.
    void Make(const std::vector<wxString>& names)
    {
        for (const wxString& name : names)
            ASSERT_TRUE(WriteFileBytes(m_folder + name, "x")) << name;
    }

    wxString m_folder;
};
} // namespace

TEST_F(ObsoleteFileCleanUpTest, OnlyNamesTheProgramMakesCountAsItsOwn)
{
    const struct
    {
        OwnFileKind kind;
        const char* name;
        bool own;
    } cases[] = {
        {OwnFileKind::ContentFile, "0A1B2C3D-00000001-DEADBEEF-12345678.old", true},
        {OwnFileKind::ContentFile, "0A1B2C3D-00000001-DEADBEEF-12345678.new", true},
        // the wildcard mask matches any character; these are the user's files
        {OwnFileKind::ContentFile, "my photos-holidays-from2023-summerXX.old", false},
        {OwnFileKind::ContentFile, "0a1b2c3d-00000001-deadbeef-12345678.old", false}, // lower case
        {OwnFileKind::ContentFile, "0A1B2C3D-00000001-DEADBEEF-12345678.older", false},
        {OwnFileKind::ContentLogCopy,
         "0A1B2C3D-00000001-DEADBEEF-12345678.2026-01-31_23-59-58.4294967295.log", true},
        {OwnFileKind::ContentLogCopy, "0A1B2C3D-00000001-DEADBEEF-12345678.notes.txt.log", false},
        {OwnFileKind::DumpFile, "0A1B2C3D-00000001-DEADBEEF-12345678.tag_error.dump", true},
        {OwnFileKind::DumpFile, "Zelvanor.encoding_error.dump", true}, // no item was known
        {OwnFileKind::DumpFile, "core.dump", false},
        {OwnFileKind::DumpFile, "database.backup.dump", false},
        {OwnFileKind::DumpFile, "Zelvanor.a b.dump", false},
        {OwnFileKind::LogBackup, "Zelvanor.2026-12-01_10-00-00.log", true},
        {OwnFileKind::LogBackup, "Zelvanor.2026-12-01_10-00-00_2.log", true}, // second backup in one second
        {OwnFileKind::LogBackup, "Zelvanor.old.log", false},
        {OwnFileKind::LogBackup, "ZelvanorX2026-12-01_10-00-00.log", false}, // the dot is not a wildcard
        {OwnFileKind::ListBackup, "Zelvanor.config.2026.11.30", true},
        {OwnFileKind::ListBackup, "Zelvanor.2026.11.30.config", true},
        {OwnFileKind::ListBackup, "Zelvanor.config.abcd.ef.gh", false},
    };
    for (const auto& c : cases)
    {
        // Only the two backup kinds are matched against a base name and an extension, here
        // Zelvanor with log or config. The other kinds get empty strings, yet
        // Zelvanor.encoding_error.dump is still accepted, so a dump's prefix does not depend on
        // these arguments.
        const bool log = c.kind == OwnFileKind::LogBackup;
        const bool list = c.kind == OwnFileKind::ListBackup;
        EXPECT_EQ(c.own, IsOwnFileName(c.kind, c.name, log || list ? "Zelvanor" : "",
                                       log ? "log" : (list ? "config" : "")))
            << c.name;
    }
}

TEST_F(ObsoleteFileCleanUpTest, EachStepOffersExactlyTheObsoleteFilesOfItsKind)
{
    const wxString a = kCleanUpGuidA, b = kCleanUpGuidB;
    // One folder holds the files of all kinds together with near misses, so each search also has
    // to leave alone what belongs to the other steps.
    Make({a + ".old", a + ".new", b + ".old", b + ".new", "notes-for-my-own-use-not-a-guid-here.old",
          a + ".2026-01-02_03-04-05.17.log", b + ".tag_error.dump", "Zelvanor.json_error.dump", "core.dump",
          "Zelvanor.log", "Zelvanor.2025-05-05_05-05-05.log", "Zelvanor.config", "Zelvanor.config.2026.12.01",
          "Zelvanor.2026.11.30.config", "Zelvanor.config.2025.12.24", "Zelvanor.config.2026.1.1",
          "README.txt"});
    ASSERT_TRUE(wxMkdir(m_folder + "sub"));
    // This name would be offered in the folder itself. It is missing from the expected set below,
    // which shows that the search does not go into subfolders.
    ASSERT_TRUE(WriteFileBytes(m_folder + "sub" + wxFILE_SEP_PATH + b + ".old", "x"));
    ASSERT_TRUE(WriteFileBytes(m_folder + "." + b + ".new", "x")); // hidden

    // Only the first GUID is listed as current, so its .old and .new files must stay while the
    // second one's are offered.
    wxArrayString current;
    current.Add(a); // b's item no longer exists
    EXPECT_EQ((std::set<wxString>{b + ".old", b + ".new"}), Names(FindObsoleteGuidFiles(m_folder, current)));

    // The log in use, Zelvanor.log, is not among its own backups.
    EXPECT_EQ((std::set<wxString>{"Zelvanor.2025-05-05_05-05-05.log"}),
              Names(FindBackupLogFiles(m_folder + "Zelvanor.log")));

    // A GUID dump matches two masks and is offered once; log copies and
    // dumps of current items go too.
    const wxArrayString dumps = FindLogDumpFiles(m_folder);
    // The count is taken from the array because the set compared next would hide a path listed
    // twice.
    EXPECT_EQ(3u, dumps.size());
    EXPECT_EQ((std::set<wxString>{a + ".2026-01-02_03-04-05.17.log", b + ".tag_error.dump",
                                  "Zelvanor.json_error.dump"}),
              Names(dumps));

    // The date is passed in, so the result does not depend on the day of the run. Seen from 15
    // December 2026, the backup of 1 December stays and the one of 30 November goes. That of 24
    // December 2025 goes too, so the year counts. The name ending in 2026.1.1 is old by its date
    // but is not offered, as its month and day have one digit.
    const wxDateTime december(15, wxDateTime::Dec, 2026);
    EXPECT_EQ((std::set<wxString>{"Zelvanor.2026.11.30.config", "Zelvanor.config.2025.12.24"}),
              Names(FindOldConfigBackups(m_folder + "Zelvanor.config", december)));
    // The folder is full of Zelvanor backups, but none carries this base name.
    EXPECT_TRUE(FindOldConfigBackups(m_folder + "Missing.config", december).empty());
}

TEST_F(ObsoleteFileCleanUpTest, QuestionListsABoundedNumberOfPaths)
{
    wxArrayString files;
    for (int i = 0; i < 3; ++i)
        files.Add(wxString::Format("/tmp/f%d", i));
    // Three paths are below the limit, so no line about further files is added.
    EXPECT_EQ("The following files are obsolete:\n\n/tmp/f0\n/tmp/f1\n/tmp/f2\n\nOK to remove permanently?",
              ObsoleteFilesQuestion(files));
    for (int i = 3; i < 500; ++i)
        files.Add(wxString::Format("/tmp/f%d", i));
    const wxString text = ObsoleteFilesQuestion(files);
    // Twenty paths are listed, f0 to f19, and 500 - 20 leaves 480 for the closing line.
    EXPECT_TRUE(text.Contains("\n/tmp/f19\n... and 480 more files.\n\nOK to remove permanently?")) << text;
    EXPECT_FALSE(text.Contains("/tmp/f20\n"));
    // The second argument sets the limit: one of two paths is listed and one is left, which also
    // checks the singular "file". The temporary vector lives until the end of the full expression,
    // long enough for the array to copy its strings.
    EXPECT_EQ(
        "The following files are obsolete:\n\n/tmp/f0\n... and 1 more file.\n\nOK to remove permanently?",
        ObsoleteFilesQuestion(wxArrayString(2, std::vector<wxString>{"/tmp/f0", "/tmp/f1"}.data()), 1));
}

TEST_F(ObsoleteFileCleanUpTest, YesRemovesAndLogsNoKeepsEverything)
{
    LogCapture log;
    Make({wxString(kCleanUpGuidB) + ".old", wxString(kCleanUpGuidB) + ".new"});
    wxArrayString files;
    files.Add(m_folder + kCleanUpGuidB + ".old");
    files.Add(m_folder + kCleanUpGuidB + ".new");

    // The answer is set before the call, because the question is asked and answered inside it.
    desktop->MessageAnswer(wxNO);
    RemoveObsoleteFiles(nullptr, files);
    EXPECT_TRUE(wxFileExists(files[0]) && wxFileExists(files[1]));
    EXPECT_FALSE(log.Contains("Removed"));
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Question", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages[0].icon);
    // With No as the default button, a hasty Enter removes nothing.
    EXPECT_TRUE(desktop->messages[0].style & wxNO_DEFAULT);

    // One of three is gone already: a single warning, the rest removed.
    files.Add(m_folder + kCleanUpGuidA + ".old");
    // Two answers are prepared, in the order of the messages: Yes for the question, then OK for
    // the warning.
    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    RemoveObsoleteFiles(nullptr, files);
    EXPECT_FALSE(wxFileExists(files[0]) || wxFileExists(files[1]));
    // The recorded messages add up over the test: one from the first call, then a question and a
    // warning, so the warning is at index 2.
    ASSERT_EQ(3u, desktop->messages.size());
    EXPECT_EQ("Some files could not be removed.", desktop->messages[2].message);
    EXPECT_EQ("Zelvanor Warning", desktop->messages[2].caption);
    EXPECT_TRUE(log.Contains("Removed 2/3 obsolete files."));
}

TEST_F(ObsoleteFileCleanUpTest, StepsReadTheirFoldersFromTheSettingsAndSayWhenNothingIsFound)
{
    LogCapture log;
    settings->Config()->Write("/Folders/TempDir", m_folder);
    // Checks that the store returns the folder unchanged, separator included. The steps take no
    // folder argument, so without this they could search somewhere else and the later expectations
    // would mean nothing.
    ASSERT_EQ(m_folder, settings->Store()->GetTempDir());
    // The only file is a dump. Although its name starts with a GUID, the GUID step looks for .old
    // and .new files and finds nothing, while the dump step has one file to ask about.
    Make({wxString(kCleanUpGuidA) + ".regex_error.dump"});

    // With nothing to remove, the step shows a plain information message, so OK is the answer here
    // and not Yes or No.
    desktop->MessageAnswer(wxOK);
    CleanUpGuidFiles(nullptr);
    desktop->MessageAnswer(wxYES);
    CleanUpLogDumpFiles(nullptr);
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("No GUID file(s) found to clean up in:\n" + m_folder, desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
    EXPECT_TRUE(desktop->messages[1].message.Contains(m_folder + kCleanUpGuidA + ".regex_error.dump"));
    EXPECT_FALSE(wxFileExists(m_folder + kCleanUpGuidA + ".regex_error.dump"));
    EXPECT_TRUE(log.Contains("Removed 1/1 obsolete files."));
}
