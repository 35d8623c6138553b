/*
 * Checks the settings store by the files it finds, reads and leaves behind: which of several
 * places wins, what a save adds, and how a damaged or missing file is told. Tests of loading
 * usually put files in the fixture's folders, load a store, and look at the bytes on disk once
 * that store is gone. Destroying a loaded store saves it, so the inner blocks and the calls of
 * reset() are part of the tests: without them the file would be read too early. The last tests
 * cover the version comparison, the time format and the single shared instance.
 */
#include <gtest/gtest.h>
#include <memory>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "CrcMarker.h"
#include "StandardDirs.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace
{
bool Contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}
} // namespace

// Names the three places where a settings file may lie: the data folder, beside the executable,
// and the home folder, from which an older file is moved. The folders come from ZvnTest, so tests
// must build their paths through these methods.
class AppConfigTest : public ZvnTest
{
protected:
    // With an empty path the store picks its file itself; otherwise it uses the one given. A
    // failed load is reported with EXPECT, as ASSERT cannot be used in a function that returns a
    // value. The caller owns the store, and letting go of it writes the file.
    std::unique_ptr<AppConfigManager> LoadStore(const wxString& path = wxEmptyString)
    {
        auto store = std::make_unique<AppConfigManager>();
        EXPECT_TRUE(store->Load(path));
        return store;
    }
    wxString StandardFile() const { return DataDir() + "Zelvanor.ini"; }
    wxString PortableFile() const { return ExeDir() + "Zelvanor.ini"; }
    wxString LegacyFile() const { return HomeDir() + "/Zelvanor.ini"; }
};

TEST_F(AppConfigTest, StandardFileIsCreatedAtFirstSaveWithItsMarker)
{
    {
        auto store = LoadStore();
        EXPECT_FALSE(store->IsPortable());
        wxString path;
        // False because nothing has been saved yet, but the path is still filled in with the place
        // where the file will be made.
        EXPECT_FALSE(store->FindConfigFile(path));
        EXPECT_EQ(StandardFile(), path);
        store->GetConfig()->Write("/Test/Value", "one");
    }
    const std::string first = ReadFileBytes(StandardFile());
    EXPECT_TRUE(Contains(first, "Value=one"));
    // Marked from the first save on, so that a file that lost its end shows.
    EXPECT_TRUE(Contains(first, "[CRC]\nCRC="));

    {
        auto store = LoadStore();
        EXPECT_TRUE(store->IsConfigCrcValid());
        EXPECT_EQ("one", store->GetConfig()->Read("/Test/Value", ""));
    }
    // This file was saved by a store that had itself loaded a marked file, so the marker must have
    // been counted anew and not lost.
    const std::string second = ReadFileBytes(StandardFile());
    EXPECT_TRUE(Contains(second, "[CRC]\nCRC="));
    bool ok = false;
    EXPECT_TRUE(VerifyCrcMarker(StandardFile(), CRC_MARKER_INI, ok));
    EXPECT_TRUE(ok);

    // The marker group is read as "CRC" and dropped: never visible, never doubled.
    {
        auto store = LoadStore();
        EXPECT_FALSE(store->GetConfig()->HasGroup("/CRC"));
    }
    const std::string third = ReadFileBytes(StandardFile());
    // The first and the last place found are the same, which rules out a second marker.
    EXPECT_EQ(third.find("[CRC]"), third.rfind("[CRC]"));
}

TEST_F(AppConfigTest, VersionKeysAreWrittenOnSave)
{
    LoadStore().reset();
    // Read with the plain wxWidgets class, so that what is on disk is checked without the store's
    // own handling. Only the local file is named and used.
    wxFileConfig saved(wxEmptyString, wxEmptyString, StandardFile(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ("3", saved.Read("/Version/Major", ""));
    EXPECT_EQ("01", saved.Read("/Version/Minor", ""));
    // The form of 2026-12-13_18:05:00; the time itself differs from run to run, so only its
    // pattern can be checked.
    EXPECT_TRUE(wxRegEx("^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}:[0-9]{2}:[0-9]{2}$")
                    .Matches(saved.Read("/Version/TimeStamp", "")));

    auto store = LoadStore();
    wxString major, minor;
    EXPECT_EQ(0, store->CompareConfigVersion(major, minor));
    EXPECT_EQ("3", major);
    EXPECT_EQ("01", minor);
}

TEST_F(AppConfigTest, EverySaveWritesTheVersionAndReadingItRecordsNothing)
{
    // A file of an older version: reading its version leaves it as it is.
    WriteFileBytes(StandardFile(), "[Other]\nA=1\n[Version]\nMajor=1\nMinor=90\n");
    {
        auto store = LoadStore();
        wxString major, minor;
        // -1 says that the file is older than the program: 1.90 against 3.01, where the major
        // number already decides.
        EXPECT_EQ(-1, store->CompareConfigVersion(major, minor));
        EXPECT_EQ("1", major);
        EXPECT_EQ("90", minor);
        // A save in the middle of the run (settings dialog, Stop entirely,
        // migration) is as much the current version's as the last one.
        ASSERT_TRUE(store->Flush());
        wxFileConfig saved(wxEmptyString, wxEmptyString, StandardFile(), wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        EXPECT_EQ("3", saved.Read("/Version/Major", ""));
        EXPECT_EQ("01", saved.Read("/Version/Minor", ""));
        EXPECT_FALSE(saved.Read("/Version/TimeStamp", "").empty());
        // The settings in memory must carry the new version too, not just the file: the same store
        // that answered -1 above now answers 0.
        EXPECT_EQ(0, store->CompareConfigVersion(major, minor));
    }

    // Without the keys: -2, and no empty key is recorded that a save could
    // write before the version is.
    WriteFileBytes(StandardFile(), "[Other]\nA=1\n");
    {
        auto store = LoadStore();
        // Filled beforehand, so that the checks below show the call emptying both and not merely
        // leaving them alone.
        wxString major = "x", minor = "y";
        EXPECT_EQ(-2, store->CompareConfigVersion(major, minor));
        EXPECT_TRUE(major.empty());
        EXPECT_TRUE(minor.empty());
        EXPECT_FALSE(store->GetConfig()->HasEntry("/Version/Major"));
        EXPECT_FALSE(store->GetConfig()->HasEntry("/Version/Minor"));
    }
    AppConfigManager unloaded;
    wxString major, minor;
    EXPECT_EQ(-2, unloaded.CompareConfigVersion(major, minor));
}

TEST_F(AppConfigTest, PortableFileBesideTheExecutableWins)
{
    // Both files exist and differ in one value, so the value read tells which of them was loaded.
    WriteFileBytes(PortableFile(), "[Test]\nWhere=exe\n");
    WriteFileBytes(StandardFile(), "[Test]\nWhere=data\n");
    auto store = LoadStore();
    EXPECT_TRUE(store->IsPortable());
    EXPECT_TRUE(store->GetConfig()->GetStyle() & wxCONFIG_USE_RELATIVE_PATH);
    EXPECT_EQ("exe", store->GetConfig()->Read("/Test/Where", ""));

    // Given on the command line, the portable file also means portable mode.
    auto given = LoadStore(PortableFile());
    EXPECT_TRUE(given->IsPortable());
}

TEST_F(AppConfigTest, LegacyFileMovesToTheDataFolder)
{
    WriteFileBytes(LegacyFile(), "[Test]\nWhere=legacy\n");
    {
        auto store = LoadStore();
        // Checked while the store is still alive: the move belongs to loading and does not wait
        // for the save at the end.
        EXPECT_FALSE(wxFileExists(LegacyFile()));
        EXPECT_TRUE(wxFileExists(StandardFile()));
        EXPECT_EQ("legacy", store->GetConfig()->Read("/Test/Where", ""));
    }
}

TEST_F(AppConfigTest, LegacyFileIsUsedInPlaceWhenItCannotMove)
{
    WriteFileBytes(LegacyFile(), "[Test]\nWhere=legacy\n");
    wxMkdir(StandardFile()); // a folder in the way makes the copy fail
    auto store = LoadStore();
    EXPECT_TRUE(wxFileExists(LegacyFile()));
    wxString path;
    // The folder that bears the standard file's name must not be taken for a settings file, so the
    // search goes on to the old place.
    EXPECT_TRUE(store->FindConfigFile(path));
    EXPECT_EQ(LegacyFile(), path);
}

TEST_F(AppConfigTest, GivenFileThatDoesNotExistIsCreatedWithoutMigration)
{
    // A bait: had the load migrated this file, the read below would give "legacy" instead of its
    // default, and the file would be gone from the home folder.
    WriteFileBytes(LegacyFile(), "[Test]\nWhere=legacy\n");
    const wxString given = Dir().File("given.ini");
    {
        auto store = LoadStore(given);
        EXPECT_FALSE(store->IsPortable());
        EXPECT_EQ("none", store->GetConfig()->Read("/Test/Where", "none"));
    }
    EXPECT_TRUE(wxFileExists(given));
    EXPECT_TRUE(wxFileExists(LegacyFile()));
    EXPECT_FALSE(wxFileExists(StandardFile()));
}

TEST_F(AppConfigTest, EachLoadLeavesAnExactOldCopy)
{
    // The é takes two bytes in UTF-8, so a copy that went through a text conversion could show a
    // difference.
    const std::string original = "[Test]\nValue=caf\xC3\xA9\n";
    WriteFileBytes(StandardFile(), original);
    // Loading makes the copy, and the save at destruction then adds the version keys and the
    // marker. The next load must therefore replace the copy with the changed file, not keep the
    // first one.
    LoadStore().reset();
    EXPECT_EQ(original, ReadFileBytes(StandardFile() + ".old"));
    const std::string saved = ReadFileBytes(StandardFile());
    LoadStore().reset();
    EXPECT_EQ(saved, ReadFileBytes(StandardFile() + ".old"));
}

TEST_F(AppConfigTest, MarkerCheckOutcomes)
{
    LoadStore().reset();
    LoadStore().reset(); // now the file carries a marker
    EXPECT_TRUE(LoadStore()->IsConfigCrcValid());

    std::string bytes = ReadFileBytes(StandardFile());
    // Put in at the front, the text leaves the marker whole at the end, so it is the checksum that
    // no longer fits.
    bytes.insert(0, "[Edited]\nBy=hand\n");
    WriteFileBytes(StandardFile(), bytes);
    EXPECT_FALSE(LoadStore()->IsConfigCrcValid());

    WriteFileBytes(StandardFile(), "[Test]\nA=1\n"); // no marker
    // A file without a marker counts as valid, since there is nothing to compare with; only a
    // marker that disagrees makes the check fail.
    EXPECT_TRUE(LoadStore()->IsConfigCrcValid());
}

TEST_F(AppConfigTest, MissingKeysRecordTheirDefault)
{
    {
        auto store = LoadStore();
        // The read itself records the default as an entry, which the save at the end of the block
        // then writes out.
        EXPECT_EQ("dflt", store->GetConfig()->Read("/Test/Missing", "dflt"));
    }
    EXPECT_TRUE(Contains(ReadFileBytes(StandardFile()), "Missing=dflt"));
}

TEST_F(AppConfigTest, StringsExpandEnvironmentVariables)
{
    wxSetEnv("ZVN_TEST_FOLDER", "/srv/pages");
    wxUnsetEnv("ZVN_TEST_UNSET");
    // Two levels of escaping meet in the third entry: the C++ literal puts two backslashes in the
    // file, the settings file format reads them as one, and that one keeps the dollar sign from
    // being expanded.
    WriteFileBytes(StandardFile(), "[Test]\nPlain=$ZVN_TEST_FOLDER/a\nBraced=${ZVN_TEST_FOLDER}/b\n"
                                   "Escaped=\\\\$ZVN_TEST_FOLDER\nUnset=$ZVN_TEST_UNSET/c\n");
    auto store = LoadStore();
    wxConfigBase* config = store->GetConfig();
    EXPECT_EQ("/srv/pages/a", config->Read("/Test/Plain", ""));
    EXPECT_EQ("/srv/pages/b", config->Read("/Test/Braced", ""));
    EXPECT_EQ("$ZVN_TEST_FOLDER", config->Read("/Test/Escaped", ""));
    // An unknown variable stays as it was written instead of becoming empty, which would turn the
    // value into "/c".
    EXPECT_EQ("$ZVN_TEST_UNSET/c", config->Read("/Test/Unset", ""));
}

TEST_F(AppConfigTest, FindDataFile)
{
    AppConfigManager store;
    wxString path;
    // An empty path asks for the standard name with the given extension. Nothing is found, yet the
    // path names where the file would go.
    EXPECT_FALSE(store.FindDataFile(path, "db", false));
    EXPECT_EQ(DataDir() + "Zelvanor.db", path);

    WriteFileBytes(ExeDir() + "Zelvanor.db", "x");
    // Cleared because a path that is not empty is taken as the wanted file, as the next cases
    // show.
    path.clear();
    EXPECT_TRUE(store.FindDataFile(path, "db", false));
    EXPECT_EQ(ExeDir() + "Zelvanor.db", path);

    path = Dir().File("sub/../missing.crt");
    EXPECT_FALSE(store.FindDataFile(path, "crt", false));
    EXPECT_EQ(Dir().File("missing.crt"), path); // absolute, dots resolved
    path = Dir().File("missing.crt");
    // With true as the last argument, a given file that is missing is replaced by the standard
    // place; with false, above, the given path is kept.
    EXPECT_FALSE(store.FindDataFile(path, "crt", true));
    EXPECT_EQ(DataDir() + "Zelvanor.crt", path);

    // Set so that the tilde's meaning is known; only the resulting path matters here, not whether
    // the file exists.
    wxSetEnv("HOME", HomeDir());
    path = "~/x.db";
    store.FindDataFile(path, "db", false);
    EXPECT_EQ(HomeDir() + "/x.db", path);
}

TEST_F(AppConfigTest, DataFolderFallsBack)
{
    // A folder cannot be made below a plain file, whatever the user's rights, so this fails even
    // for root.
    WriteFileBytes(Dir().File("blocker"), "a file, not a folder");
    StandardDirs::SetUserLocalDataDir(Dir().File("blocker/local"));
    {
        AppConfigManager store;
        EXPECT_EQ(DataDir(), store.GetUserDataDir());
    }
    // Now both folders are blocked, and the store has to settle for the temporary folder. A new
    // store is made after each change of folders.
    StandardDirs::SetUserDataDir(Dir().File("blocker/data"));
    {
        AppConfigManager store;
        EXPECT_EQ(Dir().File("tmp/"), store.GetUserDataDir());
    }
}

TEST_F(AppConfigTest, UnloadedStoreStoresNothing)
{
    AppConfigManager store;
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_EQ(nullptr, store.GetConfig());
    EXPECT_FALSE(store.Flush());
    wxString path = "unchanged";
    EXPECT_FALSE(store.FindConfigFile(path));
    EXPECT_EQ("unchanged", path);
}

TEST(CompareVersion, Table)
{
    const struct
    {
        const char *major, *minor, *otherMajor, *otherMinor;
        // Seen from the first version: 1 when the other is newer, -1 when it is older, 0 when both
        // are spelled alike. -2 means that they cannot be ranked, as with "x", an empty part, or
        // "01" against "1". A negative number is still a number, so -1.5 is simply older.
        int expected;
    } cases[] = {
        {"3", "01", "3", "01", 0},  {"3", "01", "3", "1", -2}, // equal in number, spelled differently
        {"3", "01", "4", "00", 1},  {"3", "01", "2", "99", -1}, {"3", "01", "3", "02", 1},
        {"3", "01", "3", "00", -1}, {"3", "01", "x", "01", -2}, {"3", "01", "3", "", -2},
        {"3", "01", "-1", "5", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CompareVersion(c.major, c.minor, c.otherMajor, c.otherMinor))
            << c.otherMajor << "." << c.otherMinor;
}

TEST(DateTimeToString, LocalDateSeparatorTime)
{
    // The arguments run day, month, year, hour, minute, second. The minute 5 and the second 0 show
    // that single digits are padded.
    const wxDateTime moment(13, wxDateTime::Dec, 2026, 18, 5, 0);
    EXPECT_EQ("2026-12-13_18:05:00", DateTimeToString(moment, '_'));
    EXPECT_EQ("2026-12-13 18:05:00", DateTimeToString(moment, ' '));
}

TEST_F(AppConfigTest, DeletingTheSingletonResetsIt)
{
    AppConfigManager* first = AppConfigManager::Instance();
    EXPECT_EQ(first, AppConfigManager::Instance());
    first->Load(wxEmptyString);
    // Deleting must also clear the shared pointer, or the next Instance() would hand out a
    // destroyed object.
    delete first;
    AppConfigManager* second = AppConfigManager::Instance();
    EXPECT_FALSE(second->IsLoaded()); // a fresh, unloaded store
    // Leaves no shared store behind for tests that run later in the same process.
    delete second;
}
