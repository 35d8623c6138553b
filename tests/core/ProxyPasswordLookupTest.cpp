// The proxy password's question to the keyring: asked once for any number of
// transfers, waited for on the transfers' threads for a bounded time, with
// one log line for a keyring that does not answer, given up by a transfer
// that is told to stop, and answered to the window's thread by a call on
// that thread, which never waits. The keyring is an in-memory one whose
// answers the test holds, as a keyring's that does not come up.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/thread.h>

#include "EventPump.h"
#include "KeyringQueue.h"
#include "LogCapture.h"
#include "LogManager.h"
#include "MemorySecretStore.h"
#include "ProxyPasswordLookup.h"
#include "TestEnvironment.h"
#include "TestLimits.h"

namespace
{
const char* const kUnansweredText =
    "The desktop keyring does not answer; checks through the proxy go without its password until it does.";

const char* const kUnreachableText =
    "The desktop keyring cannot be reached; checks through the proxy go without its password until it can.";

// What one transfer's wait brought.
struct Waited
{
    bool found = false;
    wxString secret;
};

// Waits on threads of their own, as that many transfers do at once.
std::vector<Waited> WaitOnThreads(ProxyPasswordLookup& lookup, int threads)
{
    std::vector<Waited> results(static_cast<size_t>(threads));
    std::vector<std::thread> running;
    for (Waited& result : results)
        running.emplace_back([&lookup, &result] { result.found = lookup.Wait(result.secret); });
    for (std::thread& thread : running)
        thread.join();
    return results;
}

class ProxyPasswordLookupTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        keyring = std::make_shared<MemorySecretStore>();
        keyring->Store("/Misc/ProxyPassword", "s3cret ");
    }

    size_t UnreachableLines() { return YellowLines(kUnreachableText); }
    size_t UnansweredLines() { return YellowLines(kUnansweredText); }

    size_t YellowLines(const wxString& text)
    {
        size_t lines = 0;
        for (const CapturedLog& entry : log.Entries())
            lines += entry.text == text && entry.level == LOG_LEVEL_YELLOW ? 1 : 0;
        return lines;
    }

    // A lookup whose clock stands still until a test moves it by `moved`.
    std::shared_ptr<ProxyPasswordLookup> OnMovedClock(std::chrono::milliseconds wait)
    {
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        return ProxyPasswordLookup::Create(keyring, wait, [this, start] { return start + moved.load(); });
    }

    LogCapture log;
    std::shared_ptr<MemorySecretStore> keyring;
    std::atomic<std::chrono::steady_clock::duration> moved{std::chrono::steady_clock::duration::zero()};
};
} // namespace

TEST_F(ProxyPasswordLookupTest, ManyTransfersAskTheKeyringOnceAndKeepItsAnswer)
{
    const std::shared_ptr<ProxyPasswordLookup> lookup = ProxyPasswordLookup::Create(keyring);
    for (const Waited& waited : WaitOnThreads(*lookup, 6))
    {
        EXPECT_TRUE(waited.found);
        EXPECT_EQ("s3cret ", waited.secret) << "with its trailing blank";
    }
    wxString secret;
    EXPECT_TRUE(lookup->Wait(secret));
    EXPECT_EQ(1, keyring->Lookups());

    // A keyring that holds none answers so, once as well.
    keyring->Remove("/Misc/ProxyPassword");
    const std::shared_ptr<ProxyPasswordLookup> none = ProxyPasswordLookup::Create(keyring);
    for (const Waited& waited : WaitOnThreads(*none, 3))
        EXPECT_FALSE(waited.found);
    EXPECT_EQ(2, keyring->Lookups());
    EXPECT_EQ(0u, UnansweredLines());
}

TEST_F(ProxyPasswordLookupTest, AKeyringThatDoesNotAnswerCostsOneLineAndItsLateAnswerServesLaterTransfers)
{
    MemorySecretStore::Hold silent(*keyring);
    const std::shared_ptr<ProxyPasswordLookup> lookup =
        ProxyPasswordLookup::Create(keyring, std::chrono::milliseconds(300));
    // The waits end with the time the first question was given, without
    // the password, and the log says so once.
    for (const Waited& waited : WaitOnThreads(*lookup, 4))
        EXPECT_FALSE(waited.found);
    for (const Waited& waited : WaitOnThreads(*lookup, 2))
        EXPECT_FALSE(waited.found) << "later transfers go on without waiting again";
    EXPECT_EQ(1, keyring->Lookups());
    EXPECT_EQ(1u, UnansweredLines());

    // The keyring answers at last: the transfers after that have its
    // password, and no line is added.
    silent.Release();
    bool found = false;
    wxString secret;
    ASSERT_TRUE(PumpUntil([&] { return lookup->Known(found, secret); }, HangMs(3000)));
    EXPECT_TRUE(lookup->Wait(secret));
    EXPECT_EQ("s3cret ", secret);
    EXPECT_EQ(1, keyring->Lookups());
    EXPECT_EQ(1u, UnansweredLines());
}

// No secret service on the bus yet: the transfers go without the password,
// one line in the log, and the keyring is asked once. It is asked again
// only once its answer is kAskAgainAfter old (on the lookup's clock), by
// one transfer, and then serves the transfers with the password of the
// keyring that came meanwhile. (Its first answer was once kept for good.)
TEST_F(ProxyPasswordLookupTest, AnUnreachableKeyringIsAskedAgainAfterAWhileOnly)
{
    keyring->SetAvailable(false);
    const std::shared_ptr<ProxyPasswordLookup> lookup = OnMovedClock(ProxyPasswordLookup::kWait);
    for (const Waited& waited : WaitOnThreads(*lookup, 4))
        EXPECT_FALSE(waited.found);
    wxString secret;
    EXPECT_FALSE(lookup->Wait(secret)) << "a later transfer asks nothing";
    EXPECT_EQ(1, keyring->Lookups());
    EXPECT_EQ(1u, UnreachableLines());

    keyring->SetAvailable(true);
    moved = ProxyPasswordLookup::kAskAgainAfter - std::chrono::milliseconds(1);
    EXPECT_FALSE(lookup->Wait(secret)) << "not yet asked again";
    EXPECT_EQ(1, keyring->Lookups());
    moved = ProxyPasswordLookup::kAskAgainAfter;
    for (const Waited& waited : WaitOnThreads(*lookup, 3))
    {
        EXPECT_TRUE(waited.found);
        EXPECT_EQ("s3cret ", waited.secret);
    }
    EXPECT_EQ(2, keyring->Lookups());
    moved = 3 * ProxyPasswordLookup::kAskAgainAfter;
    EXPECT_TRUE(lookup->Wait(secret)) << "an answer is kept";
    EXPECT_EQ(2, keyring->Lookups());
    EXPECT_EQ(1u, UnreachableLines());
    EXPECT_EQ(0u, UnansweredLines());
}

// While it stays unreachable, it is asked again after each while, and the
// log says nothing more. (Each transfer logs a line of its own after its
// wait, as a check does: the log drops a line equal to the one before it,
// which would hide the keyring's line told again by the next transfer.)
TEST_F(ProxyPasswordLookupTest, AnUnreachableKeyringIsToldOnceUntilItAnswers)
{
    keyring->SetAvailable(false);
    const std::shared_ptr<ProxyPasswordLookup> lookup = OnMovedClock(ProxyPasswordLookup::kWait);
    int transfers = 0;
    const auto transfer = [&]
    {
        wxString secret;
        const bool found = lookup->Wait(secret);
        LogManager::Instance()->AddLog(wxString::Format("Transfer %d went on.", ++transfers));
        return found;
    };
    for (int round = 1; round <= 3; ++round)
    {
        moved = round * ProxyPasswordLookup::kAskAgainAfter;
        EXPECT_FALSE(transfer());
        EXPECT_FALSE(transfer());
        EXPECT_EQ(round, keyring->Lookups());
    }
    EXPECT_EQ(1u, UnreachableLines());
    EXPECT_EQ(7u, log.Entries().size()) << "the keyring's line and each transfer's";

    keyring->SetAvailable(true);
    moved = 4 * ProxyPasswordLookup::kAskAgainAfter;
    EXPECT_TRUE(transfer());
    EXPECT_EQ(4, keyring->Lookups());
    EXPECT_EQ(1u, UnreachableLines());
}

// A keyring that hangs until its call times out ("cannot be reached", long
// after the transfers stopped waiting) is asked again a while later too,
// but the transfers do not wait for it again: one that never comes up would
// hold them that long at each question.
TEST_F(ProxyPasswordLookupTest, TransfersDoNotWaitAgainForAKeyringWhoseCallsTimeOut)
{
    // A wait far longer than any test: a transfer that waits hangs it.
    const std::shared_ptr<ProxyPasswordLookup> lookup = OnMovedClock(std::chrono::hours(1));
    keyring->SetAvailable(false);
    {
        // The window asks; the call hangs past the transfers' wait, then
        // times out.
        MemorySecretStore::Hold hung(*keyring);
        lookup->WhenAnswered([](bool, const wxString&) {});
        ASSERT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000)));
        moved = std::chrono::hours(2);
    }
    bool found = true;
    wxString secret;
    ASSERT_TRUE(PumpUntil([&] { return lookup->Known(found, secret); }, HangMs(3000)));
    EXPECT_FALSE(found);

    moved = std::chrono::hours(2) + ProxyPasswordLookup::kAskAgainAfter;
    MemorySecretStore::Hold hungAgain(*keyring);
    EXPECT_FALSE(lookup->Wait(secret));
    // Asked again, and the question still waits: the transfer went on.
    EXPECT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000)));
    EXPECT_EQ(2, keyring->Lookups());
    EXPECT_EQ(1u, UnreachableLines() + UnansweredLines());
}

TEST_F(ProxyPasswordLookupTest, ATransferToldToStopGivesUpItsWait)
{
    MemorySecretStore::Hold silent(*keyring);
    // A wait far longer than any test: only the stop ends it.
    const std::shared_ptr<ProxyPasswordLookup> lookup =
        ProxyPasswordLookup::Create(keyring, std::chrono::hours(1));
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    bool found = true;
    std::thread transfer(
        [&]
        {
            wxString secret;
            found = lookup->Wait(secret, [&stop] { return stop.load(); });
            ended = true;
        });
    ASSERT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000))) << "the keyring was asked";
    EXPECT_FALSE(ended);
    stop = true;
    EXPECT_TRUE(PumpUntil([&] { return ended.load(); }, HangMs(3000)));
    transfer.join();
    EXPECT_FALSE(found);
    EXPECT_EQ(0u, UnansweredLines()) << "a stopped transfer is no keyring's silence";
}

TEST_F(ProxyPasswordLookupTest, TheWindowIsCalledBackOnItsOwnThreadAndNeverWaits)
{
    MemorySecretStore::Hold silent(*keyring);
    const std::shared_ptr<ProxyPasswordLookup> lookup = ProxyPasswordLookup::Create(keyring);
    std::vector<wxString> shown;
    bool onWindowThread = false;
    lookup->WhenAnswered(
        [&](bool found, const wxString& secret)
        {
            onWindowThread = wxThread::IsMain();
            shown.push_back(found ? secret : "(none)");
        });
    // Returned while the keyring still holds its answer.
    ASSERT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000)));
    EXPECT_TRUE(shown.empty());
    silent.Release();
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }, HangMs(3000)));
    EXPECT_TRUE(onWindowThread);
    EXPECT_EQ(std::vector<wxString>{"s3cret "}, shown);

    // Known now: the next call comes at once.
    lookup->WhenAnswered([&](bool, const wxString& secret) { shown.push_back(secret); });
    EXPECT_EQ((std::vector<wxString>{"s3cret ", "s3cret "}), shown);
    EXPECT_EQ(1, keyring->Lookups());
}

TEST_F(ProxyPasswordLookupTest, APasswordStoredWhileTheQuestionWaitsWinsOverItsAnswer)
{
    MemorySecretStore::Hold silent(*keyring);
    const std::shared_ptr<ProxyPasswordLookup> lookup = ProxyPasswordLookup::Create(keyring);
    std::vector<wxString> shown;
    lookup->WhenAnswered([&](bool, const wxString& secret) { shown.push_back(secret); });
    ASSERT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000)));
    lookup->Stored("n3w");
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }, HangMs(3000)));
    EXPECT_EQ(std::vector<wxString>{"n3w"}, shown) << "the window learns of the new one";

    // The keyring's answer to the older question comes after: it is the
    // password of before, and changes nothing.
    silent.Release();
    // The keyring's calls run in order: once a later one ran, the answer is in.
    std::atomic<bool> later{false};
    KeyringQueue::Post([&later] { later = true; });
    ASSERT_TRUE(PumpUntil([&] { return later.load(); }, HangMs(3000)));
    wxString secret;
    EXPECT_TRUE(lookup->Wait(secret));
    EXPECT_EQ("n3w", secret);
    // Emptied: none from now on.
    lookup->Stored(wxString());
    EXPECT_FALSE(lookup->Wait(secret));
}
