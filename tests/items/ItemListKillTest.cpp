// A save of the item list interrupted by a killed process leaves the old or
// the new file, whole, never a truncated one that would load nothing.
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <chrono>

#include "ChildProcess.h"
#include "ConfigManager.h"
#include "ItemFixtures.h"

namespace
{
// The size of the file, -1 when there is none.
long long SizeOf(const wxString& file)
{
    struct stat st;
    return ::stat(file.utf8_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}
} // namespace

class ItemListKillTest : public ItemListTest
{
};

// Each attempt watches the file through one more round of saves and kills
// the writer the moment the file looks shorter than a whole one, which
// catches a writer that truncates and rewrites in place; otherwise it kills
// at a random point of the round after. An atomic save never shows a partial
// file at all.
TEST_F(ItemListKillTest, KilledWriterLeavesAFileThatLoads)
{
    const wxString folder = Dir().SubDir("writer");
    const wxString file = folder + "/items.config";
    std::mt19937 random(4711);
    int partialSeen = 0;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        ChildProcess writer;
        ASSERT_TRUE(
            writer.Start(ZVN_ITEMS_WRITER, {std::string(folder.utf8_str()), std::string(file.utf8_str())}));
        ASSERT_EQ(1, writer.ReadLines(1));
        const long long whole = SizeOf(file);
        ASSERT_GT(whole, 1000000);
        writer.SetNonBlocking();
        using Clock = std::chrono::steady_clock;
        const auto delay = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 250)(random));
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        Clock::time_point killAt = Clock::time_point::max();
        while (Clock::now() < killAt && Clock::now() < giveUp)
        {
            if (SizeOf(file) < whole * 9 / 10)
            {
                ++partialSeen;
                break;
            }
            if (writer.ReadSomeLine() && killAt == Clock::time_point::max())
                killAt = Clock::now() + delay; // a round was watched whole
        }
        writer.Kill();

        std::unique_ptr<ConfigManager> list = MakeList();
        ASSERT_TRUE(list->LoadConfig(file)) << "attempt " << attempt;
        EXPECT_TRUE(list->IsConfigCrcValid()) << "attempt " << attempt;
        ASSERT_EQ(40u, list->GetCount()) << "attempt " << attempt;
        // Every item from the same round, whole.
        const ConfigItem first = list->GetItemAt(0);
        for (size_t n = 0; n < list->GetCount(); ++n)
        {
            const ConfigItem item = list->GetItemAt(n);
            ASSERT_EQ(first.description, item.description) << "attempt " << attempt;
            ASSERT_EQ(wxString::Format("%d-", item.minutes) + wxString('x', 50000), item.content)
                << "attempt " << attempt;
        }
    }
    EXPECT_EQ(0, partialSeen) << "the file was seen partly written";
}
