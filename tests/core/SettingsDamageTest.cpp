// Damaged settings files: what loads from them, what the log says, and that
// the damaged bytes are kept aside before the first save replaces them.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/fileconf.h>

#include "AppConfigManager.h"
#include "CrcMarker.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace
{
// A file as the program saves it, with its version group and marker.
std::string Saved(const std::string& body, const std::string& minor = "01")
{
    const wxString text = AppendCrcMarker(
        wxString::FromUTF8(body + "[Version]\nMajor=3\nMinor=" + minor + "\n"), CRC_MARKER_INI);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// A literal that holds NUL bytes.
template <size_t N> std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

struct DamageCase
{
    const char* name;
    std::string bytes;
    const char* key;      // read after loading
    wxString expected;    // its value
    int level;            // of the complaint; LOG_LEVEL_DEFAULT: none
    const char* fragment; // in the complaint
};
} // namespace

class SettingsDamageTest : public ZvnTest
{
protected:
    wxString File() const { return DataDir() + "Zelvanor.ini"; }
    wxArrayString KeptCopies() const
    {
        wxArrayString found;
        wxDir::GetAllFiles(DataDir(), &found, "Zelvanor.ini.damaged-*", wxDIR_FILES);
        return found;
    }
};

TEST_F(SettingsDamageTest, DamagedFilesAreReportedAndKeptAside)
{
    const std::string good = Saved("[Interval]\nThreads=7\n[Misc]\nName=Gr\xC3\xBC\xC3\x9F"
                                   "e\n");
    const std::string truncated = good.substr(0, good.find("Minor="));
    std::string edited = good;
    edited.replace(edited.find("Threads=7"), 9, "Threads=8");
    // Read whole, not in pieces that could split a character.
    std::string longValue;
    for (int i = 0; i < 3000; ++i)
        longValue += "\xC3\xBC";
    const DamageCase cases[] = {
        {"as saved", good, "/Interval/Threads", "7", LOG_LEVEL_DEFAULT, ""},
        {"long line", Saved("[Misc]\nLong=" + longValue + "\n"), "/Misc/Long", wxString::FromUTF8(longValue),
         LOG_LEVEL_DEFAULT, ""},
        // This program always writes both the version group and the marker:
        // a file with neither was cut short before its version group (or made
        // by hand, which cannot be told apart), so it is kept and reported.
        {"hand-made", "[Interval]\nThreads=5\n", "/Interval/Threads", "5", LOG_LEVEL_YELLOW, "cut short"},
        {"cut before the version group", good.substr(0, good.find("[Version]")), "/Interval/Threads", "7",
         LOG_LEVEL_YELLOW, "cut short"},
        {"blank", "\n \n", "/Interval/Threads", "", LOG_LEVEL_DEFAULT, ""},
        // Older versions wrote the version group but no marker: an upgrade.
        {"older version", "[Interval]\nThreads=7\n[Version]\nMajor=2\nMinor=05\n", "/Interval/Threads", "7",
         LOG_LEVEL_DEFAULT, ""},
        {"older version 1.xx", "[Version]\nMajor=1\nMinor=90\n[Interval]\nThreads=6\n", "/Interval/Threads",
         "6", LOG_LEVEL_DEFAULT, ""},
        {"end cut off", truncated, "/Interval/Threads", "7", LOG_LEVEL_RED, "marker is missing"},
        // "Minor=0" is what is left of this version's "01", not an older version.
        {"cut right after Minor=0", good.substr(0, good.find("Minor=") + 7), "/Interval/Threads", "7",
         LOG_LEVEL_RED, "marker is missing"},
        {"cut right after Minor=0 and its line end", good.substr(0, good.find("Minor=") + 7) + "\n",
         "/Interval/Threads", "7", LOG_LEVEL_RED, "marker is missing"},
        {"this version without marker", "[Interval]\nThreads=7\n[Version]\nMajor=3\nMinor=01\n",
         "/Interval/Threads", "7", LOG_LEVEL_RED, "marker is missing"},
        {"edited by hand", edited, "/Interval/Threads", "8", LOG_LEVEL_YELLOW, "does not match"},
        {"newer version", Saved("[Interval]\nThreads=7\n", "02"), "/Interval/Threads", "7", LOG_LEVEL_YELLOW,
         "newer version 3.02"},
        {"marker unreadable", "[Interval]\nThreads=7\n[Version]\nMajor=3\n[CRC]\nCRC=12ab\n",
         "/Interval/Threads", "7", LOG_LEVEL_RED, "unreadable"},
        // The NUL must not glue "[Misc]" onto the value and move Name out of its group.
        {"NUL in a line", Bytes("[Interval]\nThreads=7\0junk\n[Misc]\nName=x\n"), "/Misc/Name", "x",
         LOG_LEVEL_RED, "NUL bytes"},
        // One bad byte: every other character stays as it was, the bad one is U+FFFD.
        {"invalid UTF-8",
         "[Misc]\nName=Gr\xC3\xBC\xFF\xC3\x9F"
         "e\n",
         "/Misc/Name",
         wxString::FromUTF8("Gr\xC3\xBC\xEF\xBF\xBD\xC3\x9F"
                            "e"),
         LOG_LEVEL_RED, "not UTF-8"},
        {"binary garbage", Bytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE"), "/Interval/Threads", "",
         LOG_LEVEL_RED, "NUL bytes"},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const wxString& kept : KeptCopies())
            wxRemoveFile(kept);
        ASSERT_TRUE(WriteFileBytes(File(), c.bytes));
        LogCapture log;
        {
            AppConfigManager store;
            ASSERT_TRUE(store.Load(wxEmptyString));
            EXPECT_EQ(c.expected, store.GetConfig()->Read(c.key, ""));
        } // saved here
        const wxArrayString kept = KeptCopies();
        if (c.level == LOG_LEVEL_DEFAULT)
        {
            EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED) + log.CountLevel(LOG_LEVEL_YELLOW));
            EXPECT_TRUE(kept.empty());
            continue;
        }
        ASSERT_EQ(1u, kept.size());
        EXPECT_EQ(c.bytes, ReadFileBytes(kept[0])) << "the copy holds the file as it was";
        EXPECT_TRUE(log.Contains(c.fragment, c.level)) << log.Texts().back();
        EXPECT_TRUE(log.Contains(kept[0], c.level));

        // The saved file is sound: the next start has nothing to say.
        log.Clear();
        AppConfigManager().Load(wxEmptyString);
        EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED) + log.CountLevel(LOG_LEVEL_YELLOW));
        EXPECT_EQ(1u, KeptCopies().size());
    }
}

TEST_F(SettingsDamageTest, LinesOfALoadBeforeTheLogExistsWaitForIt)
{
    ASSERT_TRUE(WriteFileBytes(File(), "[Misc]\nName=\xFF\n"));
    AppConfigManager store;
    store.Load(wxEmptyString);
    LogCapture log;
    EXPECT_TRUE(log.Contains("not UTF-8", LOG_LEVEL_RED));
}

TEST_F(SettingsDamageTest, AFailedSaveIsLoggedInRed)
{
    const wxString folder = Dir().File("gone");
    ASSERT_TRUE(wxMkdir(folder));
    LogCapture log;
    {
        AppConfigManager store;
        store.Load(folder + "/Zelvanor.ini");
        ASSERT_TRUE(wxRmdir(folder)); // the save has nowhere to go
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_TRUE(log.Contains("could not be saved: No such file or directory", LOG_LEVEL_RED));
    EXPECT_TRUE(log.Contains(folder + "/Zelvanor.ini", LOG_LEVEL_RED));
}

// Values may hold the marker's text: such a file is as sound as any other,
// start after start, and its checksum still finds a change by hand.
TEST_F(SettingsDamageTest, ValuesHoldingTheMarkerTextLoadAsSavedStartAfterStart)
{
    LogCapture log;
    {
        AppConfigManager store;
        ASSERT_TRUE(store.Load(wxEmptyString));
        ASSERT_TRUE(store.SetTool(1, "[CRC]", "echo [CRC] %addr"));
        ASSERT_TRUE(store.SetLogStateDBPath("/srv/[CRC]/history.db", false));
        store.GetConfig()->Write("/Ignores/Rule", "[CRC]");
    }
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        AppConfigManager store;
        ASSERT_TRUE(store.Load(wxEmptyString));
        EXPECT_TRUE(store.IsConfigCrcValid());
        wxString id, command;
        ASSERT_TRUE(store.GetTool(1, id, command));
        EXPECT_EQ("[CRC]", id);
        EXPECT_EQ("echo [CRC] %addr", command);
        EXPECT_EQ("/srv/[CRC]/history.db", store.GetLogStateDBPath());
        EXPECT_EQ("[CRC]", store.GetConfig()->Read("/Ignores/Rule", ""));
        EXPECT_FALSE(store.GetConfig()->HasGroup("/CRC"));
    }
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED) + log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(KeptCopies().empty());
    const std::string saved = ReadFileBytes(File());
    EXPECT_EQ(saved.find("\n[CRC]\n"), saved.rfind("[CRC]") - 1) << "one marker, at the end";

    std::string edited = saved;
    edited.replace(edited.find("echo"), 4, "ECHO");
    ASSERT_TRUE(WriteFileBytes(File(), edited));
    AppConfigManager store;
    ASSERT_TRUE(store.Load(wxEmptyString));
    EXPECT_FALSE(store.IsConfigCrcValid());
    EXPECT_TRUE(log.Contains("does not match", LOG_LEVEL_YELLOW));
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED));
}

// An editor that adds the UTF-8 mark to a file holding one writes it twice
// (and again at the next edit): the file reads as with one, its checksum
// holds, and the saves that follow keep one group of each name with the
// file's values, start after start.
TEST_F(SettingsDamageTest, AFileThatBeginsWithTheMarkTwiceReadsAsWithOne)
{
    const std::string body = Saved("[Misc]\nKillFileEnabled=1\nProxy=proxy.local\nShowTaskbarIcon=0\n"
                                   "[Interval]\nThreads=7\n");
    for (int marks = 1; marks <= 3; ++marks)
    {
        SCOPED_TRACE(testing::Message() << marks << " marks");
        std::string bytes;
        for (int n = 0; n < marks; ++n)
            bytes += "\xEF\xBB\xBF";
        ASSERT_TRUE(WriteFileBytes(File(), bytes + body));
        LogCapture log;
        for (int start = 1; start <= 3; ++start)
        {
            SCOPED_TRACE(testing::Message() << "start " << start);
            AppConfigManager store;
            ASSERT_TRUE(store.Load(wxEmptyString));
            EXPECT_TRUE(store.IsConfigCrcValid());
            EXPECT_TRUE(store.GetKillFileEnabled());
            EXPECT_EQ("proxy.local", store.GetProxy());
            EXPECT_FALSE(store.GetShowTaskbarIcon());
            EXPECT_EQ(7, store.GetConfig()->ReadLong("/Interval/Threads", 0));
        } // saved here
        const std::string saved = ReadFileBytes(File());
        ASSERT_NE(std::string::npos, saved.find("[Misc]"));
        EXPECT_EQ(saved.find("[Misc]"), saved.rfind("[Misc]")) << saved;
        EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED) + log.CountLevel(LOG_LEVEL_YELLOW))
            << (log.Texts().empty() ? wxString() : log.Texts().back());
        EXPECT_TRUE(KeptCopies().empty());
    }
}

// The copy made at every load has nowhere to go (as on a full disk): the
// settings load all the same, and the log says that the copy is missing.
TEST_F(SettingsDamageTest, ACopyThatCannotBeWrittenIsLoggedInYellow)
{
    ASSERT_TRUE(WriteFileBytes(File(), Saved("[Interval]\nThreads=7\n")));
    ASSERT_TRUE(wxMkdir(File() + ".old"));
    LogCapture log;
    AppConfigManager store;
    ASSERT_TRUE(store.Load(wxEmptyString));
    EXPECT_EQ(7, store.GetConfig()->ReadLong("/Interval/Threads", 0));
    EXPECT_TRUE(log.Contains("The copy '" + File() + ".old' of the settings file could not be written",
                             LOG_LEVEL_YELLOW));
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_RED));
}
