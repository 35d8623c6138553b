// The whole program under a locale whose charset is not UTF-8 (ISO-8859-1),
// with a home folder named with umlauts, in UTF-8 bytes as installers write
// them and in Latin-1 bytes: on a desktop of its own, looked at as a person
// sees it. It finds its settings and item list there (no first start),
// shows its items, checks them without a message box, keeps its history,
// content files and settings in that very folder (no second folder beside
// it) and ends by the kill file it finds there.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include <wx/filename.h>

#include "BatchOnScreen.h"
#include "ConfigManager.h"
#include "DisplayUser.h"
#include "FileNames.h"
#include "FileText.h"
#include "LoopbackServer.h"
#include "ProgramTestSupport.h"
#include "SystemLocale.h"
#include "TestLimits.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace file_names_test
{
constexpr int kHomeItems = 8;

// The names in a folder, as bytes.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* stream = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(stream))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(stream);
    }
    return names;
}

// The lines of the list's strip that show selected rows once the drawing
// has settled (the same figure three times over); 0 when none show.
int SettledSelectedLines(const BatchOnScreen& batch)
{
    int lines = -1, same = 0;
    WaitFor(
        [&]
        {
            const int now = batch.SelectedLines();
            same = now == lines ? same + 1 : 0;
            lines = now;
            return same >= 2 && lines > 0;
        },
        10000);
    return lines < 0 ? 0 : lines;
}

// Whether the log holds the result of every item and, after the last of
// them, the summary of the checks.
bool AllCheckedAndSummed(const std::vector<wxString>& texts)
{
    size_t results = 0, last = 0;
    for (int n = 1; n <= kHomeItems; ++n)
    {
        const wxString guid = wxString::Format("(GUID='0DA40000-00000000-00000000-%08X', ", n);
        for (size_t i = 0; i < texts.size(); ++i)
            if ((texts[i].StartsWith("[Unchanged]: ") || texts[i].StartsWith("<Updated>: ") ||
                 texts[i].StartsWith("{Error}: ")) &&
                texts[i].Contains(guid))
            {
                ++results;
                last = std::max(last, i);
                break;
            }
    }
    if (results < static_cast<size_t>(kHomeItems))
        return false;
    for (size_t i = last + 1; i < texts.size(); ++i)
        if (texts[i].StartsWith(wxString::Format("Jobs completed: %d items, ", kHomeItems)))
            return true;
    return false;
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class ProgramFileNamesTest : public ProgramFixture
{
};
} // namespace file_names_test

using namespace file_names_test;

TEST_F(ProgramFileNamesTest, AHomeWithUmlautsUnderAnIso88591LocaleHoldsItsItemsChecksAndKillFile)
{
    const std::string locale = "en_US.ISO-8859-1";
    std::string error;
    ASSERT_TRUE(EnsureSystemLocale(locale, error)) << error;
    struct Home
    {
        const char* bytes;
        const char* what;
    };
    const Home homes[] = {
        {"Jürgen Größe", "named in UTF-8"},
        {"J\374rgen Gr\366\337e", "named in Latin-1 bytes, which are not UTF-8"},
    };
    int round = 0;
    for (const Home& row : homes)
    {
        SCOPED_TRACE(row.what);
        const std::string parent = FileNames::Native(Dir().SubDir(wxString::Format("homes-%d", round++)));
        const std::string home = parent + "/" + row.bytes;
        const std::string data = home + "/.Zelvanor/";
        ASSERT_EQ(0, mkdir(home.c_str(), 0700));
        ASSERT_EQ(0, mkdir(data.c_str(), 0700));
        ASSERT_EQ(0, mkdir((home + "/work").c_str(), 0700));

        BatchOnScreen batch(ZVN_PROGRAM, FileNames::FromNative(data), FileNames::FromNative(home + "/work"));
        ASSERT_EQ("", batch.StartDesktop());
        {
            const ScopedEnv homeEnv("HOME", home.c_str());
            const ScopedEnv language("LANG", locale.c_str());
            const ScopedEnv everything("LC_ALL", locale.c_str());
            // The history in the data folder, as the program names it there.
            ASSERT_EQ("", batch.StartProgram(kHomeItems, false, std::string(), "[Log]\nStateDBEnabled=1\n"))
                << "the settings were found: no first start, no box";
        }
        ASSERT_EQ("", batch.CheckAll());
        // "Check all" checks one item after the other, outside the engine's
        // queue, so a summary follows each of them: the checks have ended
        // once every item's result is in the log and a summary came after.
        ASSERT_TRUE(WaitFor([&] { return AllCheckedAndSummed(LogTexts(batch.LogFile())); }, kProgramStartMs))
            << "the checks ended";

        // Its items are in the list: a click on a row in the strip
        // selects that row alone, Ctrl+A all of them (the strip shows most).
        ASSERT_TRUE(batch.Person().Click(batch.List().x + 100, batch.List().y + 40));
        const int oneRow = SettledSelectedLines(batch);
        EXPECT_GT(oneRow, 0) << "a row shows";
        ASSERT_TRUE(batch.Person().PressKeys({"Control_L", "a"}));
        int allRows = 0;
        EXPECT_TRUE(WaitFor([&] { return (allRows = batch.SelectedLines()) >= 5 * oneRow; }, HangMs(1000)))
            << "one row takes " << oneRow << " lines, all rows " << allRows;
        ASSERT_EQ(0, batch.End()) << "ended by the kill file in that home";
        EXPECT_EQ(std::vector<std::string>{}, batch.OutputAfterTheWindow()) << "no message box";
        ExpectCleanEnd(batch.LogFile());

        EXPECT_EQ(std::vector<std::string>{row.bytes}, Entries(parent)) << "no second folder beside the home";
        EXPECT_FALSE(IsFile(data + "Zelvanor.kill")) << "taken away";
        std::string settings;
        EXPECT_TRUE(FileText::ReadBytes(FileNames::FromNative(data + "Zelvanor.ini"), settings));
        EXPECT_NE(std::string::npos, settings.find("[Layout]")) << "the settings are saved there";
        EXPECT_TRUE(IsFile(data + "Zelvanor.db")) << "the history is kept there";
        EXPECT_TRUE(IsFile(data + "pages/0DA40000-00000000-00000000-00000001.new"))
            << "and the content files";
        ConfigManager saved;
        ASSERT_TRUE(saved.ReadConfig(FileNames::FromNative(home + "/work/items.config")));
        ASSERT_EQ(static_cast<size_t>(kHomeItems), saved.GetCount());
        for (size_t i = 0; i < saved.GetCount(); ++i)
            EXPECT_EQ(CHECK_RESULT_OK, saved.GetItemAt(i).result) << i;
    }
}
