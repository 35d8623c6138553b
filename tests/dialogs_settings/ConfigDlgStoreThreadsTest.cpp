// Storing the settings while a worker thread reads them: the reader never
// sees a group between its deletion and its rewrite (where its read would
// record the key's default), and the store's data is never raced (TSan).
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "AppConfigManager.h"
#include "ConfigDlgFixture.h"

namespace
{
class ConfigDlgStoreThreadsTest : public ConfigDlgFixture
{
};
} // namespace

TEST_F(ConfigDlgStoreThreadsTest, AReaderNeverSeesADeletedGroup)
{
    Store({{"/Interval/RetryMinutes", "42"},
           {"/Interval/LimitSequentialChecksAmount", "99"},
           {"/Interval/Threads", "4"},
           {"/Misc/HideOnClose", "1"}});
    ConfigDlg* dialog = Open();
    AppConfigManager* store = settings->Store();

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                long minutes = 0;
                if (!store->GetIntervalRetryMinutes(minutes) || minutes != 42)
                    ++wrong;
                // Written last of the group: missing for the longest time.
                if (store->GetIntervalLimitSequentialChecksAmount() != 99 || store->GetIntervalThreads() != 4)
                    ++wrong;
                if (!store->GetHideOnClose())
                    ++wrong;
                ++reads;
            }
        });
    // A mutex is not fair: the pause between stores lets the reader in.
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_TRUE(dialog->StoreSettings());
        std::this_thread::yield();
    }
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ("42", settings->Config()->Read("/Interval/RetryMinutes", ""));
}
