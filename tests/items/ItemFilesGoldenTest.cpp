// The item list file and the CSV export of a fixed list, byte for byte
// against checked-in files, so that a change to how fields are written shows
// as a diff of those files. ZVN_UPDATE_GOLDEN=1 rewrites them.
#include <cstdlib>
#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "ItemFixtures.h"

namespace
{
void ExpectGolden(const std::string& actual, const wxString& golden)
{
    const wxString path = TestDataPath("items/" + golden);
    if (std::getenv("ZVN_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(WriteFileBytes(path, actual));
    }
    EXPECT_EQ(ReadFileBytes(path), actual) << golden;
}
} // namespace

class ItemFilesGoldenTest : public ItemListTest
{
protected:
    // Items with every field away from its default (with and without line
    // breaks), cells a spreadsheet would run, and an item at its defaults.
    void Fill(ConfigManager& list)
    {
        list.AddOrReplaceItem(RichItem(1));
        list.AddOrReplaceItem(RichItem(2, false));
        ConfigItem formulas = RichItem(3, false);
        formulas.address = "=HYPERLINK(\"http://evil.example\",\"x\")";
        formulas.description = "-2+3";
        formulas.tag_start = "'=already quoted";
        formulas.cmd = "@cmd;with;semicolons";
        formulas.headers = wxArrayString(true);
        formulas.headers.Add("+X-Evil: 1");
        formulas.result = -1;
        formulas.ping_result = 7;
        formulas.data_type = 99;
        formulas.condition = -3;
        formulas.cmd_trigger = 9;
        list.AddOrReplaceItem(formulas);
        ConfigItem plain;
        plain.guid = "00000063-00000000-00000000-00000000";
        plain.last_check = wxDateTime(1, wxDateTime::Jan, 2000, 0, 0, 0);
        list.AddOrReplaceItem(plain);
    }
};

TEST_F(ItemFilesGoldenTest, ItemListFileAndCsvExportMatchTheirGoldenFiles)
{
    Fill(List());
    const wxString path = Dir().File("items.config");
    ASSERT_TRUE(List().WriteConfig(path));
    const std::string written = ReadFileBytes(path);
    ExpectGolden(written, "items.config");

    ASSERT_TRUE(List().ExportCsv(Dir().File("items.csv")));
    ExpectGolden(ReadFileBytes(Dir().File("items.csv")), "items.csv");

    // What is read back is written again to the same bytes.
    std::unique_ptr<ConfigManager> reread = MakeList();
    ASSERT_TRUE(reread->ReadConfig(path));
    const wxString again = Dir().File("again.config");
    ASSERT_TRUE(reread->WriteConfig(again));
    EXPECT_EQ(written, ReadFileBytes(again));
}
