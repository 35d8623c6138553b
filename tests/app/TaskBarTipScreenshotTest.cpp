// Pictures of the notification pop-up for review by eye: one per kind of
// notice, with the texts the main window shows for it.
#include <gtest/gtest.h>

#include "NotificationsFixture.h"
#include "Screenshot.h"
#include "TaskBarTip.h"

namespace
{
class TaskBarTipScreenshotTest : public NotificationsTest
{
};
} // namespace

TEST_F(TaskBarTipScreenshotTest, ScreenshotPopUpOfEachKind)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    AddItem(kGuidA, "Prices & offers at the corner shop");
    const struct
    {
        int kind;
        // Kinds 0 and 1 come without an item here, so their pictures show the pop-up without its
        // open and dismiss buttons.
        const char* guid;
        const char* message;
    } notices[] = {
        {0, "", "Jobs completed: 12 items, 3 updated, 1 broken."},
        {1, "", "Content size (12 bytes) is below threshold of 16 bytes for 'Prices & offers'."},
        {2, kGuidA, "Check succeeded."},
        {3, kGuidA, "Check failed."},
        {4, kGuidA, "Check succeeded (updated item)."},
        {5, kGuidA, "Check failed (updated item)."},
        {6, kGuidA, "Check succeeded (item updated now)."},
        {7, kGuidA, "Check failed (item updated now)."},
    };
    for (const auto& notice : notices)
    {
        manager->ShowTip(notice.message, notice.guid, notice.kind);
        // With exactly one live pop-up, the first in the set is the one just opened. The CloseAll
        // that ends each round keeps this true, also for the item shared by kinds 2 to 7.
        ASSERT_EQ(1u, manager->LiveTips().size());
        TaskBarTip* tip = *manager->LiveTips().begin();
        // A picture that cannot be saved fails the test but does not stop the remaining ones.
        EXPECT_TRUE(SaveScreenshot(tip, wxString::Format("notification-popup-kind-%d", notice.kind)));
        manager->CloseAll();
    }
}
