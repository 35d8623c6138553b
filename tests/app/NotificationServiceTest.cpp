// Notices to a notification service of the test's own that answers late or
// never: showing one never waits for the service, the notices leave in the
// order they were shown, a service that does not answer costs one log line
// until it answers again (and gathers no calls meanwhile), and a notice
// closed before its answer came is closed once the answer comes.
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
#include "TestLimits.h"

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
        return PumpUntil([] { return SystemNotice::Awaited() == 0; }, HangMs(3000));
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
    const auto show = [&](int from, int to)
    {
        for (int n = from; n <= to; ++n)
            manager->ShowTip(wxString::Format("notice %d", n), n % 2 == 1 ? kGuidA : kGuidB, 2);
    };
    const auto bodies = [&]
    {
        std::vector<std::string> texts;
        for (const NoticeService::Notice& notice : service.Received())
            texts.push_back(notice.body);
        return texts;
    };
    const auto expected = [](std::vector<int> numbers)
    {
        std::vector<std::string> texts;
        for (int n : numbers)
            texts.push_back((n % 2 == 1 ? "Shop:\nnotice " : "News:\nnotice ") + std::to_string(n));
        return texts;
    };
    service.SetAnswer(NoticeService::Answer::Never);
    const Clock::time_point before = Clock::now();
    show(1, 40);
    EXPECT_LT(Clock::now() - before, kShownWithin) << "showing the notices waited for the service";

    // The first ones left in the order they were shown; those that waited
    // their turn were dropped once the service did not answer. One line.
    ASSERT_TRUE(AllAnswered());
    std::vector<int> sent;
    for (int n = 1; n <= 32; ++n)
        sent.push_back(n);
    EXPECT_EQ(expected(sent), bodies());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains(kUnanswered, LOG_LEVEL_YELLOW));
    EXPECT_TRUE(TaskBarTipManager::SystemNotificationsUnanswered());
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsFailed()) << "later notices are still sent";

    // Meanwhile one at a time asks whether it answers again.
    show(41, 43);
    ASSERT_TRUE(AllAnswered());
    sent.push_back(41);
    EXPECT_EQ(expected(sent), bodies());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));

    // It answers again: no line; when it stops answering once more, one more.
    service.SetAnswer(NoticeService::Answer::AtOnce);
    show(44, 44);
    ASSERT_TRUE(AllAnswered());
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsUnanswered());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    // (The log drops a line equal to the one just before; a check's lines
    // come between in the program.)
    LogManager::Instance()->AddLog("Download success", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    service.SetAnswer(NoticeService::Answer::Never);
    show(45, 46);
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(2u, log.CountLevel(LOG_LEVEL_YELLOW));
    sent.insert(sent.end(), {44, 45, 46});
    EXPECT_EQ(expected(sent), bodies());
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
