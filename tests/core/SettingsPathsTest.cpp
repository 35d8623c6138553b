// Settings keys with logic: effective paths with their "Portable"
// companions, the temporary folder, the main window's layout against an
// injected screen size, the kill file and the user agent's migration.
#include <clocale>
#include <string>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/frame.h>

#include "EventPump.h"
#include "SettingsFixture.h"
#include "StandardDirs.h"
#include "SystemLocale.h"

namespace
{
using A = AppConfigManager;

// Pointers to members let one test body drive every accessor group in the table, called as
// (store.*c.get)().
struct PathCase
{
    const char* key;
    const char* portableKey;
    const char* ext;
    wxString (A::*get)();
    bool (A::*getPortable)();
    // The bool becomes the companion's value. A null pointer marks a setting that has no such
    // setter, so the test must check it before calling.
    bool (A::*set)(const wxString&, bool);
    // With no file anywhere: the one beside the executable (CA bundle) or the
    // one in the data folder.
    bool missingGoesToExe;
};

// The file looked for is "Zelvanor." plus ext, so the ping log row means Zelvanor.ping.html. No
// two rows share an extension, which keeps one row's files from being found by another.
const PathCase kPaths[] = {
    {"/Log/StateDB", "/Log/StateDBPortable", "db", &A::GetLogStateDBPath, &A::GetLogStateDBPortable,
     &A::SetLogStateDBPath, false},
    {"/Log/HTMLContentLog", "/Log/HTMLContentLogPortable", "content.html", &A::GetHTMLContentLogPath,
     &A::GetHTMLContentLogPortable, &A::SetHTMLContentLogPath, false},
    {"/Log/HTMLPingLog", "/Log/HTMLPingLogPortable", "ping.html", &A::GetHTMLPingLogPath,
     &A::GetHTMLPingLogPortable, &A::SetHTMLPingLogPath, false},
    {"/Commands/Sound", "/Commands/SoundPortable", "wav", &A::GetSoundPath, &A::GetSoundPortable,
     &A::SetSoundPath, false},
    {"/CURL/CAInfo", "/CURL/CAInfoPortable", "crt", &A::GetCurlCAInfoPath, &A::GetCurlCAInfoPortable,
     &A::SetCurlCAInfoPath, true},
    {"/Files/AccelFile", "/Files/AccelFilePortable", "accel", &A::GetAccelFilePath, &A::GetAccelFilePortable,
     &A::SetAccelFilePath, false},
    {"/Log/LogFile", "/Log/LogFilePortable", "log", &A::GetLogFilePath, &A::GetLogFilePortable, nullptr,
     false},
};
} // namespace

class SettingsPathsTest : public SettingsTest
{
};

TEST_F(SettingsPathsTest, EffectivePathsFollowCompanionStoredPathAndDataFile)
{
    AppConfigManager& store = Open();
    // The rows share one store and the same two folders, so a row has to remove the files it makes
    // before the next one starts.
    for (const PathCase& c : kPaths)
    {
        SCOPED_TRACE(c.key);
        const wxString name = wxString("Zelvanor.") + c.ext;
        // Guards the table itself: a mistyped companion key would otherwise show up as a wrong
        // path further down. As an ASSERT it ends the whole test, not just this row.
        ASSERT_EQ(c.portableKey, wxString(c.key) + "Portable");

        // Nothing stored, no file anywhere.
        EXPECT_EQ(c.missingGoesToExe ? ExeDir() + name : DataDir() + name, (store.*c.get)());
        // Raw gives "<missing>" for an absent key, so the empty string means that the key exists
        // once the getter has run.
        EXPECT_EQ("", Raw(c.key)) << "the path key is read with an empty default";
        EXPECT_EQ("0", Raw(c.portableKey));

        // A file in the data folder, then one beside the executable.
        WriteFileBytes(DataDir() + name, "x");
        // For the CA bundle this also shows that an existing file in the data folder beats the
        // default beside the executable.
        EXPECT_EQ(DataDir() + name, (store.*c.get)());
        WriteFileBytes(ExeDir() + name, "x");
        // Both files exist at this point, so the result shows which folder has precedence.
        EXPECT_EQ(ExeDir() + name, (store.*c.get)());
        // Both files go again because the blank-path check below expects the result for no file
        // anywhere.
        wxRemoveFile(ExeDir() + name);
        wxRemoveFile(DataDir() + name);

        // A stored path loses trailing white space only; blanks alone count
        // as nothing stored.
        Put(c.key, "  /srv/zvn/my file  \t");
        EXPECT_EQ("  /srv/zvn/my file", (store.*c.get)());
        Put(c.key, "   ");
        EXPECT_EQ(c.missingGoesToExe ? ExeDir() + name : DataDir() + name, (store.*c.get)());

        // The companion wins over anything stored; the file need not exist.
        Put(c.key, "/srv/zvn/other");
        Put(c.portableKey, 1L);
        EXPECT_TRUE((store.*c.getPortable)());
        // The file beside the executable was removed above and a different path is stored, so only
        // the companion can lead to this result.
        EXPECT_EQ(ExeDir() + name, (store.*c.get)());
        // With 0 stored again, the "1" read after the setter call below can only have been written
        // by the setter.
        Put(c.portableKey, 0L);

        if (c.set != nullptr)
        {
            EXPECT_TRUE((store.*c.set)(" /a/b.x ", true));
            EXPECT_EQ(" /a/b.x ", Raw(c.key)) << "the setter writes the path unchanged";
            EXPECT_EQ("1", Raw(c.portableKey));
            EXPECT_TRUE((store.*c.set)("/a/c.x", false));
            // This also proves that passing false cleared the companion; had it stayed at 1, the
            // getter would give the file beside the executable instead of /a/c.x.
            EXPECT_EQ("/a/c.x", (store.*c.get)());
        }
    }
}

TEST_F(SettingsPathsTest, PathsWithoutSettingsFileResolveTheDefaultDataFile)
{
    // The store is used without a settings file being opened. The three getters below cover three
    // outcomes: a file found beside the executable, none found with the data folder as default,
    // and none found with the executable's folder as default.
    AppConfigManager store;
    WriteFileBytes(ExeDir() + "Zelvanor.db", "x");
    EXPECT_EQ(ExeDir() + "Zelvanor.db", store.GetLogStateDBPath());
    EXPECT_EQ(store.GetUserDataDir() + "Zelvanor.wav", store.GetSoundPath());
    EXPECT_EQ(ExeDir() + "Zelvanor.crt", store.GetCurlCAInfoPath());
    // With no settings file to write to, the setter reports failure.
    EXPECT_FALSE(store.SetSoundPath("/x.wav", false));
}

TEST_F(SettingsPathsTest, CABundleCacheIsHeldInMemoryOnly)
{
    AppConfigManager& store = Open();
    // With nothing cached, the cached getter gives the same answer as the ordinary one.
    EXPECT_EQ(store.GetCurlCAInfoPath(), store.GetCurlCAInfoCached());
    store.SetCurlCAInfoCache("/etc/ssl/certs/ca-certificates.crt");
    EXPECT_EQ("/etc/ssl/certs/ca-certificates.crt", store.GetCurlCAInfoCached());
    EXPECT_EQ("", Raw("/CURL/CAInfo"));
    // An empty path clears the cache, so the getter goes back to the effective path and does not
    // return an empty one.
    store.SetCurlCAInfoCache("");
    EXPECT_EQ(store.GetCurlCAInfoPath(), store.GetCurlCAInfoCached());
}

TEST_F(SettingsPathsTest, TempDirFallsBackToPagesInTheDataFolder)
{
    AppConfigManager& store = Open();
    const wxString pages = DataDir() + "pages/";

    EXPECT_TRUE(store.TempDirExists()) << "a missing key";
    // The getter has a side effect: it creates the pages folder it falls back to.
    EXPECT_EQ(pages, store.GetTempDir());
    EXPECT_TRUE(wxDirExists(pages));
    Put("/Folders/TempDir", "");
    EXPECT_TRUE(store.TempDirExists()) << "an empty key";

    const wxString missing = Dir().File("not-there");
    Put("/Folders/TempDir", missing);
    EXPECT_FALSE(store.TempDirExists());
    EXPECT_EQ(pages, store.GetTempDir());
    EXPECT_FALSE(wxDirExists(missing)) << "a user-defined folder is never created here";

    const wxString own = Dir().SubDir("own");
    // Blanks are dropped at both ends here, while the file paths in the first test keep their
    // leading ones. The getter also adds the closing slash.
    Put("/Folders/TempDir", "  " + own + "  ");
    EXPECT_EQ(own + "/", store.GetTempDir());
    Put("/Folders/TempDir", own);
    EXPECT_TRUE(store.TempDirExists());

    // The companion wins although the stored folder exists and is usable, and the pages folder
    // beside the executable is created on request.
    Put("/Folders/TempDirPortable", 1L);
    EXPECT_EQ(ExeDir() + "pages/", store.GetTempDir());
    EXPECT_TRUE(wxDirExists(ExeDir() + "pages/"));
}

TEST_F(SettingsPathsTest, SetTempDirStoresAUsableFolderOrTheDataFolder)
{
    AppConfigManager& store = Open();
    // Neither "made" nor "here" exists yet, so the setter has to create both levels.
    const wxString created = Dir().File("made/here");
    EXPECT_TRUE(store.SetTempDir("  " + created + "  ", true));
    // What gets stored is the cleaned form, without the outer blanks and with a closing slash, not
    // the text passed in.
    EXPECT_EQ(std::string((created + "/").utf8_str()), Raw("/Folders/TempDir"));
    EXPECT_TRUE(wxDirExists(created));
    EXPECT_EQ("1", Raw("/Folders/TempDirPortable"));

    // An empty path stores the data folder itself, not its pages subfolder.
    EXPECT_TRUE(store.SetTempDir("", false));
    EXPECT_EQ(std::string(DataDir().utf8_str()), Raw("/Folders/TempDir"));
    EXPECT_EQ("0", Raw("/Folders/TempDirPortable"));

    // A folder below a plain file can be neither found nor created.
    WriteFileBytes(Dir().File("plain"), "x");
    // Falling back to the data folder still counts as success, so the return value does not tell
    // whether the requested folder was taken.
    EXPECT_TRUE(store.SetTempDir(Dir().File("plain/sub"), false));
    EXPECT_EQ(std::string(DataDir().utf8_str()), Raw("/Folders/TempDir"));
    EXPECT_EQ(DataDir(), store.GetUserDataDir()) << "the data folder does not follow the temporary folder";
}

TEST_F(SettingsPathsTest, SaveLayoutKeepsOnlyValuesThatFitTheScreen)
{
    AppConfigManager& store = Open();
    store.SetScreenSizeSource(
        [](int& w, int& h)
        {
            w = 1920;
            h = 1080;
        });
    // Values are judged one by one: x at -1920 and a width of 0 are left out, while y and the
    // height from the same call are written.
    store.SetLayout(-1920, 100, 0, 700);
    store.SaveLayout();
    EXPECT_EQ("<missing>", Raw("/Layout/X"));
    EXPECT_EQ("100", Raw("/Layout/Y"));
    EXPECT_EQ("<missing>", Raw("/Layout/Width"));
    EXPECT_EQ("700", Raw("/Layout/Height"));

    // The largest values still written: a position must lie strictly between minus and plus the
    // screen size, whereas a width or height may equal it.
    store.SetLayout(1919, -1079, 1920, 1080);
    store.SaveLayout();
    EXPECT_EQ("1919", Raw("/Layout/X"));
    EXPECT_EQ("-1079", Raw("/Layout/Y"));
    EXPECT_EQ("1920", Raw("/Layout/Width"));
    EXPECT_EQ("1080", Raw("/Layout/Height"));

    // One step too far in all four values. The entries from the previous save stay in place; they
    // are neither overwritten nor removed.
    store.SetLayout(1920, 1080, 1921, 1081);
    store.SaveLayout();
    EXPECT_EQ("1919", Raw("/Layout/X")) << "the bounds themselves are not written";
    EXPECT_EQ("1920", Raw("/Layout/Width"));
}

TEST_F(SettingsPathsTest, LoadLayoutChecksSizeAndPositionAgainstTheScreen)
{
    // Each row gives the stored layout, the window's current size and the layout wanted after
    // loading. Loading accepts a position equal to the screen size, which saving does not write.
    const struct
    {
        long storedW, storedH, storedX, storedY;
        int curW, curH;
        int wantW, wantH, wantX, wantY;
    } cases[] = {
        {600, 500, 10, 20, 800, 600, 800, 600, 10, 20},  // smaller than the window: current size stays
        {2000, 700, 10, 20, 800, 600, 800, 700, 10, 20}, // wider than the screen
        {1200, 900, 1920, -1080, 800, 600, 1200, 900, 1920, -1080}, // the bounds are accepted
        {1200, 900, 1921, 5, 800, 600, 1200, 900, 50, 5},           // x beyond the screen keeps the current x
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "stored " << c.storedW << "x" << c.storedH << "+" << c.storedX << "+" << c.storedY);
        AppConfigManager& store = Open(
            std::string("[Layout]\nX=") + std::to_string(c.storedX) + "\nY=" + std::to_string(c.storedY) +
            "\nWidth=" + std::to_string(c.storedW) + "\nHeight=" + std::to_string(c.storedH) + "\n");
        store.SetScreenSizeSource(
            [](int& w, int& h)
            {
                w = 1920;
                h = 1080;
            });
        // The current layout is both the fallback and, for the size, the minimum. In the second
        // row the stored width 2000 exceeds 1920, so 800 stays, while the height 700 lies between
        // 600 and 1080 and is taken.
        store.SetLayout(50, 60, c.curW, c.curH);
        store.LoadLayout();
        int x, y, w, h;
        store.GetLayout(x, y, w, h);
        EXPECT_EQ(c.wantW, w);
        EXPECT_EQ(c.wantH, h);
        EXPECT_EQ(c.wantX, x);
        EXPECT_EQ(c.wantY, y);
    }
}

TEST_F(SettingsPathsTest, LoadLayoutNeedsBothKeysOfAPair)
{
    AppConfigManager& store = Open("[Layout]\nWidth=1200\nX=30\nY=40\n");
    store.SetScreenSizeSource(
        [](int& w, int& h)
        {
            w = 1000; // narrower than the test display, so the seam shows
            h = 800;
        });
    // Starting at -1, -1 makes sure that the 30 and 40 expected below come from the file.
    store.SetLayout(-1, -1, 800, 600);
    store.LoadLayout();
    int x, y, w, h;
    store.GetLayout(x, y, w, h);
    EXPECT_EQ(800, w) << "without a height the stored width is not applied";
    EXPECT_EQ(600, h);
    EXPECT_EQ(30, x);
    EXPECT_EQ(40, y);
    EXPECT_EQ("600", Raw("/Layout/Height")) << "the height read records the current height";

    // 1500 exceeds the injected width of 1000, so x keeps the 30 from the first load.
    Put("/Layout/X", 1500L);
    store.LoadLayout();
    store.GetLayout(x, y, w, h);
    EXPECT_EQ(30, x) << "beyond the injected screen width";
}

TEST_F(SettingsPathsTest, ApplyLayoutShowsOrHidesTheWindow)
{
    AppConfigManager& store = Open();
    store.ApplyLayout(nullptr, true); // nothing happens

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "layout");
    store.SetLayout(20, 30, 400, 300);
    // Hiding takes three things together: this key, a tray icon (the second argument) and
    // HideOnMinimise not switched off. The calls below take away the tray icon first and
    // HideOnMinimise last.
    Put("/Misc/MinimiseHideOnStartup", 1L);
    store.ApplyLayout(frame, false);
    EXPECT_TRUE(frame->IsShown()) << "without a tray icon the window is shown";
    EXPECT_EQ(wxSize(400, 300), frame->GetSize());

    store.ApplyLayout(frame, true);
    EXPECT_FALSE(frame->IsShown()) << "hidden in the tray";

    Put("/Misc/HideOnMinimise", 0L);
    store.ApplyLayout(frame, true);
    EXPECT_TRUE(frame->IsShown()) << "minimised, but in the task bar";
    // Destroy() only schedules a top-level window for deletion, so pending events are run before
    // the test ends.
    frame->Destroy();
    PumpPending();
}

TEST_F(SettingsPathsTest, KillFileIsLookedForOnlyWhenEnabled)
{
    AppConfigManager& store = Open();
    const wxString killFile = DataDir() + "Zelvanor.kill";
    WriteFileBytes(killFile, "");
    // While the key is off, the file is neither reported nor removed.
    EXPECT_FALSE(store.CheckKillFile());
    EXPECT_TRUE(wxFileExists(killFile));

    Put("/Misc/KillFileEnabled", 1L);
    // Only the per-user data folder counts, not the settings file's folder
    // nor the working folder.
    const wxString besideSettings = Dir().File("Zelvanor.kill");
    const wxString inWorkingDir = wxGetCwd() + "/Zelvanor.kill";
    WriteFileBytes(besideSettings, "");
    WriteFileBytes(inWorkingDir, "");
    EXPECT_TRUE(store.CheckKillFile());
    EXPECT_TRUE(wxFileExists(besideSettings));
    EXPECT_TRUE(wxFileExists(inWorkingDir));
    // The check leaves this copy alone, so the test removes it from the working folder itself.
    wxRemoveFile(inWorkingDir);
    EXPECT_FALSE(wxFileExists(killFile));
    // A successful check deletes the file, so the same file is not reported twice.
    EXPECT_FALSE(store.CheckKillFile());

    // A settings file beside the executable makes a store loaded with an empty name portable; its
    // data folder is then the executable's.
    WriteFileBytes(ExeDir() + "Zelvanor.ini", "[Misc]\nKillFileEnabled=1\n");
    AppConfigManager portable;
    portable.Load(wxString());
    ASSERT_TRUE(portable.IsPortable());
    // The kill file in the per-user folder is already gone, so a positive answer can only come
    // from this one.
    WriteFileBytes(ExeDir() + "Zelvanor.kill", "");
    EXPECT_TRUE(portable.CheckKillFile());
    EXPECT_FALSE(wxFileExists(ExeDir() + "Zelvanor.kill"));
}

TEST_F(SettingsPathsTest, UserAgentMovesFromItsOlderKeyOnce)
{
    AppConfigManager& legacy = Open("[Identity]\nUserAgent=Old Agent/1.0 \n");
    // The getter performs the move: it trims the old value, writes it under the new key and drops
    // the old group.
    EXPECT_EQ("Old Agent/1.0", legacy.GetCurlUserAgent());
    EXPECT_EQ("Old Agent/1.0", Raw("/CURL/UserAgent"));
    EXPECT_FALSE(Cfg().HasGroup("/Identity"));

    // With both keys present nothing is copied. The new value keeps its trailing blank, unlike a
    // moved one, and the old group still goes.
    AppConfigManager& both = Open("[Identity]\nUserAgent=Old\n[CURL]\nUserAgent=New \n");
    EXPECT_EQ("New ", both.GetCurlUserAgent()) << "the newer key wins, as stored";
    EXPECT_FALSE(Cfg().HasGroup("/Identity"));

    AppConfigManager& none = Open("[Misc]\nX=1\n");
    EXPECT_EQ("Zelvanor", none.GetCurlUserAgent());
    EXPECT_EQ("<missing>", Raw("/CURL/UserAgent")) << "nothing is recorded";
    EXPECT_FALSE(Cfg().HasGroup("/Identity"));
}

// A HOME with letters beyond ASCII, which is not the account's home folder,
// is the home folder all the same, under the C locale the program runs in:
// the per-user folders, the settings file found there and a path given with
// "~" all lie in it.
TEST_F(SettingsPathsTest, TheHomeFolderIsHomeAsGivenWhateverLettersItHolds)
{
    const wxString home = Dir().SubDir(wxString::FromUTF8("Hôme-Jürgen-家"));
    // Under the C locale, with the folders as the program finds them (not
    // the test's), until the end of the test.
    struct Restore
    {
        // A copy is needed because the buffer setlocale returns may be overwritten by the next
        // call.
        std::string locale = std::setlocale(LC_ALL, nullptr);
        wxString root;
        // A destructor does the restoring so that it also happens when the ASSERT below leaves the
        // test early. Locals declared after this object, the HOME override and the store among
        // them, are destroyed before it runs.
        ~Restore()
        {
            std::setlocale(LC_ALL, locale.c_str());
            TestEnvironment::RedirectFolders(root);
        }
    } restore{std::setlocale(LC_ALL, nullptr), Dir().Path()};
    std::setlocale(LC_ALL, "C");
    ScopedEnv homeEnv("HOME", home.utf8_str());
    // Without this, the lookups would give the test's redirected folders and not consult HOME. It
    // has to come before the table below, whose initialisers already make the calls.
    StandardDirs::ClearOverrides();

    // A tilde is expanded only when it stands alone or directly before a slash at the start;
    // "~other/x" and "/a/~/x" come back unchanged.
    const struct
    {
        const char* what;
        wxString found;
        wxString expected;
    } rows[] = {
        {"home folder", StandardDirs::GetHomeDir(), home},
        {"data folder", StandardDirs::GetUserDataDir(), home + "/.Zelvanor"},
        {"local data folder", StandardDirs::GetUserLocalDataDir(), home + "/.Zelvanor"},
        {"configuration folder", StandardDirs::GetUserConfigDir(), home},
        {"~ alone", StandardDirs::ExpandHome("~"), home},
        {"~/ and a file", StandardDirs::ExpandHome("~/list.config"), home + "/list.config"},
        {"another user's ~", StandardDirs::ExpandHome("~other/x"), "~other/x"},
        {"~ inside a path", StandardDirs::ExpandHome("/a/~/x"), "/a/~/x"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, row.found) << row.what;

    // The store makes its data folder: never in the account's real home.
    ASSERT_EQ(home + "/.Zelvanor", StandardDirs::GetUserLocalDataDir());
    AppConfigManager store;
    EXPECT_EQ(home + "/.Zelvanor/", store.GetUserDataDir());
    EXPECT_TRUE(wxDirExists(home + "/.Zelvanor")) << "made where the home is";
    // An empty name means the default settings file in the data folder, while a name starting with
    // "~/" is resolved against the home folder.
    EXPECT_EQ(home + "/.Zelvanor/Zelvanor.ini", store.SettingsFileFor(wxEmptyString));
    EXPECT_EQ(home + "/other.ini", store.SettingsFileFor("~/other.ini"));
}
