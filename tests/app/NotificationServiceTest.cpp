// Notices to a notification service of the test's own that answers late or
// never, with the answer wait on the test's clock: showing one never waits
// for the service, the notices leave in the order they were shown, a service
// that goes on answering, however slowly, gets every notice of a batch and
// is never called silent, one that gives no answer for the whole wait costs
// one log line until it answers again (and gathers no calls meanwhile), and a
// notice closed before its answer came is closed once the answer comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>

#include "EventPump.h"
#include "LogCapture.h"
#include "NoticeService.h"
#include "NotificationsFixture.h"
#include "OwnCase.h"
#include "PrivateBus.h"
#include "SystemLocale.h"
#include "SystemNotice.h"
#include "TestLimits.h"

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char* const kUnanswered =
    "The desktop's notification service does not answer; task bar tips may not be shown.";
// Far below a second, the least a slow service takes over one notice, and
// far above what showing a few hundred notices takes on a busy machine.
constexpr auto kShownWithin = std::chrono::seconds(3);
constexpr milliseconds kSecond(1000);

class NotificationServiceTest : public NotificationsTest
{
protected:
    void SetUp() override
    {
        NotificationsTest::SetUp();
        SystemNotice::SetClock([this] { return m_now; });
        std::string why;
        ASSERT_TRUE(service.Start(why)) << "the notice tests need a private session bus with the test's "
                                           "notification service on it: "
                                        << why;
        Set("/Misc/ToolTipsType", 1);
    }

    void TearDown() override
    {
        if (manager)
            manager->CloseAll();
        // What the service still holds is given up: no call reaches the next
        // test's manager.
        Pass(SystemNotice::kAnswerWait);
        EXPECT_TRUE(AllEnded());
        SystemNotice::SetClock(nullptr);
        service.Stop();
        NotificationsTest::TearDown();
    }

    // Time passes on the answer wait's clock, and the wait is judged as its
    // timer would.
    void Pass(milliseconds span)
    {
        m_now += span;
        SystemNotice::WatchAnswers();
    }

    // Every notice and close request has been answered or given up.
    static bool AllEnded()
    {
        return PumpUntil([] { return SystemNotice::Awaited() == 0; }, HangMs(3000));
    }

    // Notices "notice <n>" for the items "Shop" (odd n) and "News" (even n).
    void Show(int from, int to)
    {
        for (int n = from; n <= to; ++n)
            manager->ShowTip(wxString::Format("notice %d", n), n % 2 == 1 ? kGuidA : kGuidB, 2);
    }
    std::vector<std::string> Bodies() const
    {
        std::vector<std::string> texts;
        for (const NoticeService::Notice& notice : service.Received())
            texts.push_back(notice.body);
        return texts;
    }
    static std::vector<std::string> Expected(const std::vector<int>& numbers)
    {
        std::vector<std::string> texts;
        for (int n : numbers)
            texts.push_back((n % 2 == 1 ? "Shop:\nnotice " : "News:\nnotice ") + std::to_string(n));
        return texts;
    }
    static std::vector<int> Numbers(int from, int to)
    {
        std::vector<int> numbers;
        for (int n = from; n <= to; ++n)
            numbers.push_back(n);
        return numbers;
    }
    // A check's lines come between two notices in the program; the log drops
    // a line equal to the one just before, which would hide a repeated one.
    static void CheckLogged(int n)
    {
        LogManager::Instance()->AddLog(wxString::Format("Download success for 'page %d'", n),
                                       LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    }

    NoticeService service;

private:
    Clock::time_point m_now = Clock::now();
};
} // namespace

TEST_F(NotificationServiceTest, AServiceThatNeverAnswersHoldsNothingAndIsToldOfOnceUntilItAnswersAgain)
{
    LogCapture log;
    AddItem(kGuidA, "Shop");
    AddItem(kGuidB, "News");
    const int inFlight = static_cast<int>(SystemNotice::kInFlight);
    const int batch = inFlight + 44;
    service.SetAnswer(NoticeService::Answer::Never);
    const Clock::time_point before = Clock::now();
    Show(1, batch);
    EXPECT_LT(Clock::now() - before, kShownWithin) << "showing the notices waited for the service";

    // As many as may await their answers left at once, in the order shown;
    // the others wait their turn.
    ASSERT_TRUE(service.WaitForCount(SystemNotice::kInFlight));
    std::vector<int> sent = Numbers(1, inFlight);
    EXPECT_EQ(Expected(sent), Bodies());
    EXPECT_EQ(static_cast<size_t>(batch), SystemNotice::Awaited());
    Pass(SystemNotice::kAnswerWait - milliseconds(1));
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_YELLOW)) << "called silent before the wait ran out";
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsUnanswered());

    // No answer for the whole wait: those sent are given up, those that
    // waited dropped. One line.
    Pass(milliseconds(1));
    ASSERT_TRUE(AllEnded());
    EXPECT_EQ(Expected(sent), Bodies());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains(kUnanswered, LOG_LEVEL_YELLOW));
    EXPECT_TRUE(TaskBarTipManager::SystemNotificationsUnanswered());
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsFailed()) << "later notices are still sent";

    // Meanwhile one at a time asks whether it answers again, the others are
    // dropped; none of them that goes unanswered says so again.
    for (int first = batch + 1; first <= batch + 6; first += 3)
    {
        SCOPED_TRACE(first);
        CheckLogged(first);
        Show(first, first + 2);
        sent.push_back(first);
        ASSERT_TRUE(service.WaitForCount(sent.size()));
        EXPECT_EQ(1u, SystemNotice::Awaited());
        Pass(SystemNotice::kAnswerWait);
        ASSERT_TRUE(AllEnded());
        EXPECT_EQ(Expected(sent), Bodies());
        EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW)) << "told again";
    }

    // It answers again: no line; a batch goes whole again, and when it stops
    // answering once more, one more line.
    service.SetAnswer(NoticeService::Answer::AtOnce);
    const int next = batch + 7;
    CheckLogged(next);
    Show(next, next);
    ASSERT_TRUE(AllEnded());
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsUnanswered());
    EXPECT_EQ(1u, log.CountLevel(LOG_LEVEL_YELLOW));
    CheckLogged(next + 1);
    service.SetAnswer(NoticeService::Answer::Never);
    Show(next + 1, next + 3);
    sent.insert(sent.end(), {next, next + 1, next + 2, next + 3});
    ASSERT_TRUE(service.WaitForCount(sent.size()));
    Pass(SystemNotice::kAnswerWait);
    ASSERT_TRUE(AllEnded());
    EXPECT_EQ(2u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_EQ(Expected(sent), Bodies());
}

// What each notice's listener hears: the answered one that it was shown, of
// those given up the first that the service does not answer (which the
// manager says once), the others only that they were lost; each hears once.
TEST_F(NotificationServiceTest, OfTheNoticesGivenUpOneTellsThatTheServiceDoesNotAnswer)
{
    using Outcome = SystemNotice::Outcome;
    service.SetAnswer(NoticeService::Answer::Never);
    std::vector<std::unique_ptr<SystemNotice>> notices;
    std::vector<std::vector<Outcome>> heard(4);
    for (size_t i = 0; i < heard.size(); ++i)
    {
        notices.push_back(
            std::make_unique<SystemNotice>("Zelvanor", wxString::Format("notice %zu", i), false));
        notices.back()->Show(5, [&heard, i](Outcome outcome) { heard[i].push_back(outcome); });
    }
    ASSERT_TRUE(service.WaitForCount(heard.size()));
    service.AnswerHeld(1);
    ASSERT_TRUE(PumpUntil([&] { return !heard[0].empty(); }));
    Pass(SystemNotice::kAnswerWait);
    ASSERT_TRUE(AllEnded());
    const std::vector<std::vector<Outcome>> expected = {
        {Outcome::Shown}, {Outcome::Unanswered}, {Outcome::Lost}, {Outcome::Lost}};
    EXPECT_EQ(expected, heard);
}

// A service that takes a second over each notice, one after the other: its
// answers are held and let go one a second on the test's clock.
TEST_F(NotificationServiceTest, AServiceThatAnswersSlowlyGetsEveryNoticeOfABatchAndIsNeverCalledSilent)
{
    LogCapture log;
    AddItem(kGuidA, "Shop");
    AddItem(kGuidB, "News");
    service.SetAnswer(NoticeService::Answer::Never);
    const int batch = 200;
    Show(1, batch);
    EXPECT_TRUE(service.WaitForCount(batch))
        << service.Received().size() << " of " << batch << " notices reached the service";
    for (int answered = 1; answered <= batch; ++answered)
    {
        Pass(kSecond);
        service.AnswerHeld(1);
        ASSERT_TRUE(
            PumpUntil([&] { return SystemNotice::Awaited() == static_cast<size_t>(batch - answered); }))
            << answered << " answers given, " << SystemNotice::Awaited() << " awaited";
    }
    EXPECT_EQ(Expected(Numbers(1, batch)), Bodies());
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsUnanswered());

    // A batch longer than may await answers at once: the rest go out as
    // answers come, and those that could not go out within the wait are
    // dropped, stale.
    const int inFlight = static_cast<int>(SystemNotice::kInFlight);
    Show(batch + 1, batch + inFlight + 20);
    ASSERT_TRUE(service.WaitForCount(batch + inFlight));
    std::vector<int> sent = Numbers(1, batch + inFlight);
    const auto wait = std::chrono::duration_cast<std::chrono::seconds>(SystemNotice::kAnswerWait);
    for (int answered = 1; answered < wait.count(); ++answered)
    {
        Pass(kSecond);
        service.AnswerHeld(1);
        sent.push_back(batch + inFlight + answered);
        ASSERT_TRUE(service.WaitForCount(sent.size()));
    }
    Pass(kSecond);
    service.AnswerHeld(1);
    ASSERT_TRUE(PumpUntil([&] { return SystemNotice::Awaited() == SystemNotice::kInFlight - 1; }))
        << SystemNotice::Awaited() << " awaited";
    service.AnswerHeld(SystemNotice::kInFlight);
    ASSERT_TRUE(AllEnded());
    EXPECT_EQ(Expected(sent), Bodies());
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_YELLOW));
}

// Run by the test below in a process of its own, whose private bus lets a
// connection await as few answers as the bus daemon's own default allows.
TEST_F(NotificationServiceTest, ABusThatLetsFewAnswersAwaitRefusesNoNotice)
{
    if (std::getenv(PrivateBus::kMaxRepliesVariable) == nullptr)
        GTEST_SKIP() << "run in a process of its own by "
                        "NotificationServiceOnABusOfFewAnswers.EveryNoticeOfABatchReachesTheService";
    LogCapture log;
    AddItem(kGuidA, "Shop");
    AddItem(kGuidB, "News");
    // Slower than a batch is shown: more notices await their answers than
    // the bus lets await. Those it refused to await wait their turn again,
    // and go out as answers come.
    service.SetAnswer(NoticeService::Answer::OneByOne, 20);
    const int batch = 200;
    Show(1, batch);
    EXPECT_TRUE(service.WaitForCount(batch, 60000)) << service.Received().size() << " received";
    ASSERT_TRUE(AllEnded());
    // (A later notice may have found room before those refused went again.)
    std::vector<std::string> bodies = Bodies(), expected = Expected(Numbers(1, batch));
    std::sort(bodies.begin(), bodies.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, bodies);
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_YELLOW));
    EXPECT_FALSE(TaskBarTipManager::SystemNotificationsFailed());
}

TEST(NotificationServiceOnABusOfFewAnswers, EveryNoticeOfABatchReachesTheService)
{
    const ScopedEnv few(PrivateBus::kMaxRepliesVariable, "128");
    std::string printed;
    EXPECT_TRUE(RunOwnCaseInAFreshProcess(
        "NotificationServiceTest.ABusThatLetsFewAnswersAwaitRefusesNoNotice", printed))
        << printed;
}

TEST_F(NotificationServiceTest, ALateServiceGetsTheNoticesAsTheDesktopsLibrarySentThemAndTheirCloseRequests)
{
    LogCapture log;
    AddItem(kGuidA, "Shop & more");
    Set("/Misc/ToolTipsTimeout", 10000);
    service.SetAnswer(NoticeService::Answer::Never);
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

    // Closed before the service answered: each closes once its number came,
    // late but within the wait.
    ASSERT_EQ(2u, SystemNotice::Awaited()) << "the answers came before the close";
    manager->CloseAll();
    Pass(SystemNotice::kAnswerWait / 2);
    service.AnswerHeld(2);
    ASSERT_TRUE(service.WaitForClosed(2));
    EXPECT_EQ((std::vector<uint32_t>{received[0].id, received[1].id}), service.Closed());

    // Answered before: it closes at once.
    service.SetAnswer(NoticeService::Answer::AtOnce);
    manager->ShowTip("again", kGuidA, 4);
    ASSERT_TRUE(AllEnded());
    manager->CloseAll();
    ASSERT_TRUE(service.WaitForClosed(3));
    EXPECT_EQ(service.Received().back().id, service.Closed().back());
    EXPECT_EQ(0u, log.CountLevel(LOG_LEVEL_YELLOW));
}
