// Notices as notifications of the desktop's notification service: they reach
// a real daemon (dunst on a private session bus) with the program's title,
// text, icon and display time; a failure to show one is logged once and
// stops further attempts until an own pop-up is displayed. The service's
// answer comes later: what follows from it is waited for.
#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "EventPump.h"
#include "LogCapture.h"
#include "NotificationDaemon.h"
#include "NotificationsFixture.h"
#include "SystemNotice.h"
#include "TestLimits.h"

namespace
{
class SystemNotificationTest : public NotificationsTest
{
protected:
    void SetUp() override
    {
        NotificationsTest::SetUp();
        std::string why;
        ASSERT_TRUE(daemon.Start(why))
            << "the notice tests need a private session bus with dunst on it: " << why;
        Set("/Misc/ToolTipsType", 1);
    }

    // The answers to every notice sent so far have come.
    static bool Answered()
    {
        return PumpUntil([] { return SystemNotice::Awaited() == 0; }, HangMs(3000));
    }

    NotificationDaemon daemon;
};
} // namespace

TEST_F(SystemNotificationTest, NoticesArriveWithTitleTextIconAndDisplayTime)
{
    AddItem(kGuidA, "Shop & more");
    const struct
    {
        int kind;
        const char* guid;
        long timeoutSetting;
        const char* summary;
        const char* body;
        const char* icon;
        long timeoutMs;
    } cases[] = {
        // The body is markup to the service: "&" goes as "&amp;".
        {2, kGuidA, 10000, "Zelvanor Success", "Shop &amp; more:\nOK &amp; fine", "dialog-information",
         10000},
        {3, kGuidA, 7200000, "Zelvanor Error", "Shop &amp; more:\nOK &amp; fine", "dialog-error", 7200000},
        {5, kGuidA, 7000, "Zelvanor Success", "Shop &amp; more:\nOK &amp; fine", "dialog-information", 5000},
        {1, "", 15000, "Zelvanor Error", "OK &amp; fine", "dialog-error", 15000},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        Set("/Misc/ToolTipsTimeout", c.timeoutSetting);
        manager->ShowTip("OK & fine", c.guid, c.kind);
        ASSERT_TRUE(daemon.WaitForCount(i + 1));
        const NotificationDaemon::Notice notice = daemon.Received()[i];
        EXPECT_EQ(c.summary, notice.summary);
        EXPECT_EQ(c.body, notice.body);
        EXPECT_EQ(c.icon, notice.icon);
        EXPECT_EQ(c.timeoutMs, notice.timeoutMs);
        const auto& notices = TipKinds::IsError(c.kind) ? manager->ErrorNotices() : manager->NormalNotices();
        ASSERT_EQ(1u, notices.count(c.guid));
        EXPECT_TRUE(notices.at(c.guid).notification);
        EXPECT_EQ(nullptr, notices.at(c.guid).tip);
    }
    EXPECT_TRUE(manager->LiveTips().empty());
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsFailed());

    // Without an item, each notice replaces the record under the empty GUID.
    manager->ShowTip("second", "", 0);
    ASSERT_TRUE(daemon.WaitForCount(std::size(cases) + 1));
    EXPECT_EQ(1u, manager->NormalNotices().count(""));
    manager->CloseAll();
    EXPECT_TRUE(manager->NormalNotices().empty());
    EXPECT_TRUE(manager->ErrorNotices().empty());
}

TEST_F(SystemNotificationTest, TextsThatLookLikeMarkupArriveAsText)
{
    const struct
    {
        const char* description;
        const char* message;
        const char* body; // as the service receives it
    } cases[] = {
        {"Tom & Jerry <shop>", "Updated", "Tom &amp; Jerry &lt;shop&gt;:\nUpdated"},
        {"<span foreground=\"red\" size=\"xx-large\">Sale</span>", "Price \"10\" > 5",
         "&lt;span foreground=&quot;red&quot; size=&quot;xx-large&quot;&gt;Sale&lt;/span&gt;:\nPrice "
         "&quot;10&quot; &gt; 5"},
        {"Caf\xC3\xA9 <b>", "\xE2\x82\xAC 5", "Caf\xC3\xA9 &lt;b&gt;:\n\xE2\x82\xAC 5"}, // beyond ASCII
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.description);
        AddItem(kGuidA, wxString::FromUTF8(c.description));
        manager->ShowTip(wxString::FromUTF8(c.message), kGuidA, 2);
        ASSERT_TRUE(daemon.WaitForCount(i + 1));
        EXPECT_EQ(c.body, daemon.Received()[i].body);
    }
}

TEST_F(SystemNotificationTest, AFailureIsLoggedOnceAndAPopUpEndsIt)
{
    LogCapture log;
    daemon.Stop();
    manager->ShowTip("first", kGuidA, 2);
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(TaskBarTipManager::SystemNotificationsFailed());
    manager->ShowTip("second", kGuidB, 2);
    ASSERT_TRUE(Answered());
    EXPECT_EQ(1u, manager->NormalNotices().count(kGuidB)); // recorded all the same
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains("Task bar tips cannot be shown.", LOG_LEVEL_YELLOW));

    // Back to the own pop-up: displaying one lifts the stop.
    Set("/Misc/ToolTipsType", 0);
    manager->ShowTip("pop-up", kGuidA, 2);
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsFailed());
    // The next system notification is tried again: it fails again, which
    // only an attempt to show it can tell.
    Set("/Misc/ToolTipsType", 1);
    manager->ShowTip("third", kGuidB, 2);
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(TaskBarTipManager::SystemNotificationsFailed());
}
