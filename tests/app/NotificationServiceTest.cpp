// Notices to a notification service of the test's own that answers late or
// never: showing one never waits for the service, the notices leave in the
// order they were shown, a service that does not answer costs one log line
// until it answers again, and a notice closed before its answer came is
// closed once the answer comes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/app.h>

#include "EventPump.h"
#include "LogCapture.h"
#include "NoticeService.h"
#include "NotificationsFixture.h"
#include "SystemNotice.h"

namespace
{
using Clock = std::chrono::steady_clock;

const char* const kUnanswered =
    "The desktop's notification service does not answer; task bar tips may not be shown.";
// The wait for an answer, shortened: the program's own is longer.
constexpr int kAnswerWaitMs = 1500;
// Far below one late answer's delay, and far above what showing a few
// notices takes on a busy machine.
constexpr auto kShownWithin = std::chrono::seconds(3);

class NotificationServiceTest : public NotificationsTest
{
protected:
    void SetUp() override
    {
        NotificationsTest::SetUp();
        std::string why;
        if (!service.Start(why))
            GTEST_SKIP() << "no notification service of the test's own: " << why;
        Set("/Misc/ToolTipsType", 1);
        m_wait = SystemNotice::SetAnswerWait(kAnswerWaitMs);
    }

    void TearDown() override
    {
        if (manager)
            manager->CloseAll();
        // Every call has ended before the next test: none reaches its manager.
        EXPECT_TRUE(AllAnswered());
        if (m_wait != 0)
            SystemNotice::SetAnswerWait(m_wait);
        service.Stop();
        NotificationsTest::TearDown();
    }

    static bool AllAnswered()
    {
        return PumpUntil([] { return SystemNotice::Awaited() == 0; }, 30000);
    }

    NoticeService service;

private:
    int m_wait = 0;
};
} // namespace

TEST_F(NotificationServiceTest, AServiceThatNeverAnswersHoldsNothingAndIsToldOfOnceUntilItAnswersAgain)
{
    LogCapture log;
    AddItem(kGuidA, "Shop");
    AddItem(kGuidB, "News");
    service.SetAnswer(NoticeService::Answer::Never);
    const Clock::time_point before = Clock::now();
    for (int n = 1; n <= 5; ++n)
        manager->ShowTip(wxString::Format("notice %d", n), n % 2 == 1 ? kGuidA : kGuidB, 2);
    EXPECT_LT(Clock::now() - before, kShownWithin) << "showing the notices waited for the service";

    // They left in the order they were shown.
    ASSERT_TRUE(service.WaitForCount(5));
    const std::vector<NoticeService::Notice> received = service.Received();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ((n % 2 == 1 ? "Shop:\nnotice " : "News:\nnotice ") + std::to_string(n),
                  received[n - 1].body);

    // Five unanswered notices, one line.
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains(kUnanswered, LOG_LEVEL_YELLOW));
    EXPECT_TRUE(TaskBarTipManager::SystemNotificationsUnanswered());
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsFailed()) << "later notices are still sent";

    // It answers again: no line; when it stops answering once more, one more.
    service.SetAnswer(NoticeService::Answer::AtOnce);
    manager->ShowTip("answered", kGuidA, 2);
    ASSERT_TRUE(AllAnswered());
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsUnanswered());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    // (The log drops a line equal to the one just before; a check's lines
    // come between in the program.)
    LogManager::Instance()->AddLog("Download success", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    service.SetAnswer(NoticeService::Answer::Never);
    manager->ShowTip("lost again", kGuidB, 2);
    manager->ShowTip("lost as well", kGuidA, 2);
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(2u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_EQ(8u, service.Received().size());
}

TEST_F(NotificationServiceTest, ALateServiceGetsTheNoticesAsTheDesktopsLibrarySentThemAndTheirCloseRequests)
{
    LogCapture log;
    AddItem(kGuidA, "Shop & more");
    Set("/Misc/ToolTipsTimeout", 10000);
    // Answers that come late, but within the wait.
    SystemNotice::SetAnswerWait(30000);
    service.SetAnswer(NoticeService::Answer::Late, 5000);
    const Clock::time_point before = Clock::now();
    manager->ShowTip("updated", kGuidA, 4);
    manager->ShowTip("failed <now>", kGuidA, 3);
    EXPECT_LT(Clock::now() - before, kShownWithin) << "showing the notices waited for the service";
    ASSERT_TRUE(service.WaitForCount(2));
    const std::vector<NoticeService::Notice> received = service.Received();
    const struct
    {
        const char* summary;
        const char* body;
        const char* icon;
        int urgency;
    } expected[] = {
        {"Zelvanor Success", "Shop &amp; more:\nupdated", "dialog-information", 0},
        {"Zelvanor Error", "Shop &amp; more:\nfailed &lt;now&gt;", "dialog-error", 2},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].summary);
        EXPECT_EQ(std::string(wxTheApp->GetAppName().utf8_str()), received[i].application);
        EXPECT_EQ(0u, received[i].replaces);
        EXPECT_EQ(expected[i].summary, received[i].summary);
        EXPECT_EQ(expected[i].body, received[i].body);
        EXPECT_EQ(expected[i].icon, received[i].icon);
        EXPECT_EQ(expected[i].urgency, received[i].urgency);
        EXPECT_EQ(10000, received[i].timeoutMs);
    }

    // Closed before the service answered: each closes once its number came.
    ASSERT_EQ(2u, SystemNotice::Awaited()) << "the answers came before the close";
    manager->CloseAll();
    ASSERT_TRUE(service.WaitForClosed(2));
    EXPECT_EQ((std::vector<uint32_t>{received[0].id, received[1].id}), service.Closed());

    // Answered before: it closes at once.
    service.SetAnswer(NoticeService::Answer::AtOnce);
    manager->ShowTip("again", kGuidA, 4);
    ASSERT_TRUE(AllAnswered());
    manager->CloseAll();
    ASSERT_TRUE(service.WaitForClosed(3));
    EXPECT_EQ(service.Received().back().id, service.Closed().back());
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_YELLOW));
}
