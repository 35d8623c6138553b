// Pictures, for review by eye, of the windows the main window opens with the
// focused item's data: the information dialog, the content window and the
// items report, each over the main window.
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "ItemCommandsFixture.h"
#include "ItemContentDlg.h"
#include "ItemsReportDlg.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"

namespace
{
class ItemCommandsScreenshotTest : public ItemCommandsFixture
{
};
} // namespace

TEST_F(ItemCommandsScreenshotTest, ScreenshotToolWindowsOfTheFocusedItem)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Open();
    ConfigItem item = Item(kItems[3].guid);
    item.content = "42 items in stock";
    item.header_date = "Tue, 02 Jan 2024 08:00:00 GMT";
    item.checksum = 123456;
    item.last_size = 2048;
    Items().UpdateItem(item.guid, item, 0);
    WritePage(item.guid + ".new", "<html>\n<body>\n<p>42 items in stock</p>\n</body>\n</html>\n");
    WritePage(item.guid + ".old", "<html>\n<body>\n<p>40 items in stock</p>\n</body>\n</html>\n");
    Frame()->RefreshList();
    Choose({3});

    ModalDialogDriver info(
        [](wxDialog& dialog)
        {
            EXPECT_TRUE(SaveScreenshot(&dialog, "main-window-item-information"));
            dialog.EndModal(wxID_CANCEL);
        });
    Command(ZelvanorFrame::idMenuInfo);
    EXPECT_EQ(1, info.Count());

    Command(ZelvanorFrame::idMenuItemContent);
    auto* content = FindTopLevel<ItemContentDlg>();
    ASSERT_NE(nullptr, content);
    EXPECT_TRUE(SaveScreenshot(content, "main-window-item-content"));
    content->Hide();

    Command(ZelvanorFrame::idMenuReport);
    auto* report = FindTopLevel<ItemsReportDlg>();
    ASSERT_NE(nullptr, report);
    EXPECT_TRUE(SaveScreenshot(report, "main-window-items-report"));
}
