// The program's part in the desktop's session, against a real session
// manager on libSM's manager side (the tests' own, in a process of its
// own): it joins, asks never to be started again, answers each save at once
// without asking the person, saves its data for a log-out and a save of it
// (not for the session's own records), hears the end and a cancelled end
// (also where the session manager tells it only by a save complete, as
// xfce4-session, known by the vendor it names, does), and outlives a
// session manager that goes away. A session manager that does not answer,
// or answers with what is not the protocol, holds nothing: the client
// gives it up after its wait.
//
// Each wait fails its case at once, naming what did not come: a client
// that does not join or does not answer fails after one wait, not after
// every wait of the case.
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include "EventPump.h"
#include "MuteSessionManager.h"
#include "SessionClient.h"
#include "TestEnvironment.h"
#include "TestLimits.h"
#include "TestSessionManager.h"

namespace
{
// What the client's handlers were told.
struct Heard
{
    std::vector<bool> saves; // the shutdown flag of each save
    int dies = 0;
    int cancels = 0;
    int lefts = 0;
    std::vector<wxString> failures;
    std::vector<int> unanswered; // the seconds waited
    bool saveSucceeds = true;

    SessionClient::Handlers Handlers()
    {
        SessionClient::Handlers handlers;
        handlers.save = [this](bool shutdown)
        {
            saves.push_back(shutdown);
            return saveSucceeds;
        };
        handlers.die = [this] { ++dies; };
        handlers.cancelled = [this] { ++cancels; };
        handlers.left = [this] { ++lefts; };
        handlers.failed = [this](const wxString& why) { failures.push_back(why); };
        handlers.unanswered = [this](int seconds) { unanswered.push_back(seconds); };
        return handlers;
    }

    // Whether the client took part in a session and was given up by none.
    bool Failed() const { return !failures.empty() || !unanswered.empty(); }
};

const std::vector<std::string> kRestart = {"/opt/zelvanor/zelvanor", "-l", "/tmp/run log.txt"};

// A wait of a session manager that does not answer: as long as the event
// loop takes to run a call queued beside the open, at six times the cores'
// load.
constexpr int kShortWaitMs = HangMs(300);

class SessionClientTest : public ZvnTest
{
protected:
    void TearDown() override
    {
        // The thread of an open that a mute session manager held ends with
        // its socket: the next case opens alone.
        m_mute.reset();
        EXPECT_TRUE(PumpUntil([] { return !SessionClient::ThreadUnderWay(); }, kHelperStartMs))
            << "a thread of the session's connection did not end with its socket";
        PumpPending();
        ZvnTest::TearDown();
    }

    // The client joins the session of the manager (the case's own when
    // none is given); number: its number there, once the first save (the
    // session's own) was answered.
    void Join(SessionClient& client, std::string& number, TestSessionManager* manager = nullptr)
    {
        TestSessionManager& to = manager != nullptr ? *manager : m_manager;
        const SessionManagerVariable variable(to.Address());
        ASSERT_TRUE(client.Connect(kRestart)) << "the client did not start to join";
        // The connection's thread tells the session manager what the
        // client is, once open.
        ASSERT_TRUE(PumpUntil([&] { return !(number = to.ClientOf("/opt/zelvanor/zelvanor", 20)).empty(); },
                              kHelperStartMs))
            << "the client did not join: the session manager heard no program of it"
            << (m_heard.failures.empty() ? "" : ", it failed: " + m_heard.failures.back())
            << (m_heard.unanswered.empty() ? "" : ", it had no answer");
        ASSERT_EQ("save-done " + number + " 1", Await("save-done " + number, manager))
            << "the session's first save was not answered";
        EXPECT_TRUE(client.IsConnected());
    }

    // A session manager of a case's own, telling its clients that vendor,
    // and a client joined in its session (gone before the manager); beside
    // it, a client that calls every log-out off, when the case has one.
    struct OwnSession
    {
        explicit OwnSession(const std::string& vendor = "zelvanor-tests") : manager(vendor) {}

        TestSessionManager manager;
        std::unique_ptr<SessionClient> client;
        std::string number;
        std::unique_ptr<SessionCanceller> canceller;
        std::string cancellerNumber;
    };
    void JoinOwnSession(OwnSession& session)
    {
        ASSERT_FALSE(session.manager.Address().empty()) << "the session manager did not start";
        m_heard = Heard();
        session.client = std::make_unique<SessionClient>(m_heard.Handlers());
        ASSERT_NO_FATAL_FAILURE(Join(*session.client, session.number, &session.manager));
    }

    // The session's manager told how to tell a call-off ("cancel",
    // "complete"), the client joins, then a client that calls every log-out
    // off, ready for the log-out.
    void JoinBesideACanceller(OwnSession& session, const std::string& callOff)
    {
        ASSERT_TRUE(session.manager.Send("call-off " + callOff));
        ASSERT_NO_FATAL_FAILURE(JoinOwnSession(session));
        const SessionManagerVariable variable(session.manager.Address());
        session.canceller = std::make_unique<SessionCanceller>(kHelperStartMs);
        ASSERT_TRUE(session.canceller->Joined()) << "the cancelling client did not join";
        session.cancellerNumber = session.manager.ReadyClientOf("zvn_session_canceller", kHelperStartMs);
        ASSERT_FALSE(session.cancellerNumber.empty())
            << "the cancelling client did not answer its first save";
    }

    // The cancelling client called the log-out off, the session manager
    // told the others whatever it tells them, and the client took it.
    void CalledOffBeside(OwnSession& session)
    {
        ASSERT_TRUE(session.canceller->WaitFor("called-off", kHelperStartMs))
            << "the other client did not call it off";
        // Its answer to the save is the last: what the session manager
        // tells of the call-off is sent by then.
        ASSERT_FALSE(Await("save-done " + session.cancellerNumber + " ", &session.manager).empty())
            << "the other client did not answer the save";
        ASSERT_TRUE(Taken(session.number, &session.manager)) << "the client did not take what came";
    }

    // Pumps the event loop until the client answered a ping of the manager,
    // which its connection reads only once the client took everything the
    // manager sent before: by then the client handled it.
    bool Taken(const std::string& number, TestSessionManager* manager = nullptr)
    {
        TestSessionManager& to = manager != nullptr ? *manager : m_manager;
        return to.Send("ping") && !Await("pong " + number, manager).empty();
    }

    // Sends the manager a save for the client and awaits its answer: the
    // manager's report of it, empty when none came.
    std::string Save(const std::string& command, const std::string& number,
                     TestSessionManager* manager = nullptr)
    {
        TestSessionManager& to = manager != nullptr ? *manager : m_manager;
        return to.Send(command) ? Await("save-done " + number, manager) : std::string();
    }

    // Pumps the event loop until the manager reported `start`: the report,
    // empty when it did not come.
    std::string Await(const std::string& start, TestSessionManager* manager = nullptr)
    {
        TestSessionManager& from = manager != nullptr ? *manager : m_manager;
        std::string report;
        PumpUntil([&] { return !(report = from.WaitFor(start, 20)).empty(); }, kHelperStartMs);
        return report;
    }

    TestSessionManager m_manager;
    Heard m_heard;
    std::unique_ptr<MuteSessionManager> m_mute;
};
} // namespace

TEST_F(SessionClientTest, WithoutASessionManagerNothingHappens)
{
    SessionClient client(m_heard.Handlers());
    const SessionManagerVariable none("");
    EXPECT_FALSE(client.Connect(kRestart));
    EXPECT_FALSE(client.IsJoining());
    EXPECT_FALSE(client.IsConnected());
    PumpPending();
    EXPECT_FALSE(m_heard.Failed());
}

TEST_F(SessionClientTest, JoinsWithItsCommandAndAsksNeverToBeStartedAgain)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    SessionClient client(m_heard.Handlers());
    std::string number;
    ASSERT_NO_FATAL_FAILURE(Join(client, number));
    EXPECT_FALSE(client.ClientId().empty());
    // As the session manager names itself.
    EXPECT_EQ("zelvanor-tests", client.Vendor());
    // Its program (the property Program) is how Join found it.
    const std::string prefix = "property " + number + " ";
    const struct
    {
        const char* property;
        std::string value;
    } expected[] = {
        {"RestartStyleHint", "3"}, // SmRestartNever
        {"RestartCommand", "/opt/zelvanor/zelvanor -l /tmp/run log.txt"},
        {"CloneCommand", "/opt/zelvanor/zelvanor"},
        {"UserID", std::string(wxGetUserId().utf8_str())},
        {"ProcessID", std::to_string(static_cast<long>(wxGetProcessId()))},
    };
    for (const auto& e : expected)
        EXPECT_EQ(prefix + e.property + " " + e.value, m_manager.WaitFor(prefix + e.property, kEffectMs))
            << e.property;
    // The session's own save (how to start the client again) is no save of
    // the program's data.
    EXPECT_TRUE(m_heard.saves.empty());

    client.Close();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ("closed " + number, m_manager.WaitFor("closed " + number, kHelperStartMs));
    EXPECT_FALSE(m_heard.Failed());
}

// Each save is answered at once, also where the session manager would let
// the program ask the person: it never asks.
TEST_F(SessionClientTest, EachSaveIsAnsweredAtOnceWithoutAskingThePerson)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    SessionClient client(m_heard.Handlers());
    std::string number;
    ASSERT_NO_FATAL_FAILURE(Join(client, number));
    const struct
    {
        const char* command;
        bool saved;    // the program's data was saved
        bool shutdown; // as for the session's end
        bool succeeds; // the save went well
    } cases[] = {
        {"save both 1 any 0", true, true, true},      // a log-out
        {"save global 1 errors 1", true, true, true}, // a fast one
        {"save local 1 none 0", true, true, true},    // a log-out that keeps only the session
        {"save both 0 any 0", true, false, true},     // a checkpoint
        {"save global 0 none 0", true, false, true},
        {"save local 0 any 0", false, false, true}, // the session's own records only
        {"save both 1 any 0", true, true, false},   // a list that could not be saved
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        m_heard.saves.clear();
        m_heard.saveSucceeds = c.succeeds;
        ASSERT_EQ("save-done " + number + (c.succeeds ? " 1" : " 0"), Save(c.command, number))
            << "the save was not answered";
        EXPECT_EQ(c.saved ? std::vector<bool>{c.shutdown} : std::vector<bool>{}, m_heard.saves);
        if (c.shutdown)
        {
            // The log-out goes on elsewhere: this one is called off.
            ASSERT_TRUE(m_manager.Send("cancel"));
            ASSERT_TRUE(PumpUntil([&] { return m_heard.cancels == 1; }, kHelperStartMs))
                << "the called-off shutdown was not heard";
            m_heard.cancels = 0;
        }
    }
    EXPECT_FALSE(m_manager.Reported("interact-request")) << "the person was never to be asked";
    EXPECT_EQ(0, m_heard.dies);
}

// Another client's person calls the log-out off. xsm tells every client
// (shutdown cancelled); xfce4-session turns the log-out into a checkpoint
// and tells nothing but that the save is complete: from it (told by its
// vendor) that is the call-off, heard at once, while a save complete after
// a checkpoint (it sends one after every save, the session's first among
// them) calls nothing off. From any other session manager a save complete
// says nothing of the end (the protocol's call-off is shutdown cancelled):
// the log-out is called off once that comes. A session manager may as well
// start a new save without shutdown. Each is a log-out called off, heard
// once. (xfce4-session's call-off was once heard only after a wait of 3 s,
// and any session manager's save complete with nothing after it read as
// one.)
TEST_F(SessionClientTest, ALogOutCalledOffIsHeardHoweverTheSessionManagerTellsIt)
{
    const struct
    {
        const char* name;
        const char* vendor;
        const char* callOff; // how the session manager tells the others
        const char* then;    // what it sends after that, if anything
    } cases[] = {
        {"xsm's way", "zelvanor-tests", "cancel", nullptr},
        {"xfce4-session's way", "xfce4-session", "complete", nullptr},
        {"completed by another session manager", "zelvanor-tests", "complete", "cancel"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OwnSession session(c.vendor);
        ASSERT_NO_FATAL_FAILURE(JoinBesideACanceller(session, c.callOff));
        TestSessionManager& manager = session.manager;
        const std::string& number = session.number;
        const bool completes = std::string(c.callOff) == "complete";

        // A checkpoint first.
        ASSERT_EQ("save-done " + number + " 1", Save("save both 0 any 0", number, &manager))
            << "the checkpoint was not answered";
        ASSERT_FALSE(Await("save-done " + session.cancellerNumber + " ", &manager).empty())
            << "the other client did not answer the checkpoint";
        if (completes)
        {
            ASSERT_TRUE(session.canceller->WaitFor("save-complete", kHelperStartMs))
                << "no save complete after it";
        }
        ASSERT_TRUE(Taken(number, &manager)) << "the client did not take what came";
        EXPECT_EQ(0, m_heard.cancels) << "a checkpoint called nothing off";

        ASSERT_EQ("save-done " + number + " 1", Save("save both 1 any 0", number, &manager))
            << "the log-out's save was not answered";
        ASSERT_NO_FATAL_FAILURE(CalledOffBeside(session));
        if (c.then != nullptr)
        {
            EXPECT_EQ(0, m_heard.cancels) << "called off before the session manager said so";
            ASSERT_TRUE(manager.Send(c.then));
            ASSERT_TRUE(Taken(number, &manager)) << "the client did not take what came";
        }
        EXPECT_EQ(1, m_heard.cancels) << "the log-out called off was not heard at once";
        EXPECT_EQ((std::vector<bool>{false, true}), m_heard.saves);
        EXPECT_EQ(0, m_heard.dies);
        // Heard once: what follows is as after any checkpoint.
        ASSERT_EQ("save-done " + number + " 1", Save("save both 0 any 0", number, &manager))
            << "the checkpoint was not answered";
        ASSERT_FALSE(Await("save-done " + session.cancellerNumber + " ", &manager).empty())
            << "the other client did not answer the checkpoint";
        ASSERT_TRUE(Taken(number, &manager)) << "the client did not take what came";
        EXPECT_EQ(1, m_heard.cancels);
    }

    // A new save without shutdown in place of die.
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    m_heard = Heard();
    SessionClient client(m_heard.Handlers());
    std::string number;
    ASSERT_NO_FATAL_FAILURE(Join(client, number));
    ASSERT_EQ("save-done " + number + " 1", Save("save both 1 any 0", number))
        << "the log-out's save was not answered";
    ASSERT_EQ("save-done " + number + " 1", Save("save global 0 none 0", number))
        << "the checkpoint was not answered";
    EXPECT_EQ(1, m_heard.cancels);
    EXPECT_EQ((std::vector<bool>{true, false}), m_heard.saves);
    // And the end that does come is no call-off.
    ASSERT_EQ("save-done " + number + " 1", Save("save both 1 any 0", number))
        << "the log-out's save was not answered";
    ASSERT_TRUE(m_manager.Send("die"));
    ASSERT_TRUE(PumpUntil([&] { return m_heard.dies == 1; }, kHelperStartMs)) << "the end was not heard";
    EXPECT_EQ(1, m_heard.cancels);
}

// MATE's and GNOME's log-out: each save a client answers is completed at
// once, the query's and the end's, and die follows; a call-off there is a
// save complete and then shutdown cancelled. Their save completes say
// nothing of the end: a log-out that goes ahead is heard as such, one
// called off as called off once, and a session manager that goes away
// after the query's save complete, before the end came, ends nothing.
// (Each save complete after a save for a shutdown was once taken for a
// call-off: a log-out that went ahead was heard as called off twice.)
TEST_F(SessionClientTest, ALogOutWhoseSavesAreEachCompletedGoesAheadOrIsCalledOffOnce)
{
    {
        SCOPED_TRACE("it goes ahead");
        OwnSession session;
        ASSERT_TRUE(session.manager.Send("complete-each"));
        ASSERT_NO_FATAL_FAILURE(JoinOwnSession(session));
        for (const char* save : {"save global 1 any 0", "save global 1 none 1"})
        {
            ASSERT_EQ("save-done " + session.number + " 1", Save(save, session.number, &session.manager))
                << save << " was not answered";
            ASSERT_TRUE(Taken(session.number, &session.manager))
                << "the client did not take the save complete after " << save;
            ASSERT_EQ(0, m_heard.cancels) << "the save complete after " << save << " was heard as a call-off";
        }
        ASSERT_TRUE(session.manager.Send("die"));
        ASSERT_TRUE(PumpUntil([&] { return m_heard.dies == 1; }, kHelperStartMs)) << "the end was not heard";
        EXPECT_EQ(0, m_heard.cancels) << "a log-out that goes ahead was heard as called off";
        EXPECT_EQ(0, m_heard.lefts);
        EXPECT_EQ((std::vector<bool>{true, true}), m_heard.saves);
    }
    {
        SCOPED_TRACE("another client calls it off");
        OwnSession session;
        ASSERT_TRUE(session.manager.Send("complete-each"));
        ASSERT_NO_FATAL_FAILURE(JoinBesideACanceller(session, "cancel"));
        ASSERT_EQ("save-done " + session.number + " 1",
                  Save("save global 1 any 0", session.number, &session.manager))
            << "the log-out's save was not answered";
        ASSERT_NO_FATAL_FAILURE(CalledOffBeside(session));
        EXPECT_EQ(1, m_heard.cancels) << "the log-out called off was not heard";
        ASSERT_EQ("save-done " + session.number + " 1",
                  Save("save global 0 none 0", session.number, &session.manager))
            << "the checkpoint was not answered";
        ASSERT_TRUE(Taken(session.number, &session.manager)) << "the client did not take what came";
        EXPECT_EQ(1, m_heard.cancels);
    }
    {
        SCOPED_TRACE("it goes away after the query's save complete");
        OwnSession session;
        ASSERT_TRUE(session.manager.Send("complete-each"));
        ASSERT_NO_FATAL_FAILURE(JoinOwnSession(session));
        ASSERT_EQ("save-done " + session.number + " 1",
                  Save("save global 1 any 0", session.number, &session.manager))
            << "the log-out's save was not answered";
        ASSERT_TRUE(Taken(session.number, &session.manager))
            << "the client did not take the save complete after the log-out's save";
        ASSERT_TRUE(session.manager.Send("drop"));
        ASSERT_TRUE(PumpUntil([&] { return !session.client->IsConnected(); }, kHelperStartMs))
            << "the client did not see the session manager go";
        EXPECT_EQ(1, m_heard.lefts);
        EXPECT_EQ(0, m_heard.cancels);
    }
}

// A session manager that goes away right after the save for a shutdown,
// before die or a call-off could come: the end it announced never comes,
// and the client says so once (the program is as before the log-out
// asked). One that goes away at another time ends nothing that was
// announced. (The close reason of the query once stayed: the person's next
// close ended the program instead of hiding it into the tray.)
TEST_F(SessionClientTest, ASessionManagerThatLeavesAfterTheSaveForAShutdownEndsNothing)
{
    const struct
    {
        const char* name;
        const char* save; // the last save before it goes, or none
        int lefts;
    } cases[] = {
        {"after the save for a shutdown", "save both 1 any 0", 1},
        {"after a fast one", "save global 1 none 1", 1},
        {"after a checkpoint", "save both 0 any 0", 0},
        {"after the first save alone", nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OwnSession session;
        ASSERT_NO_FATAL_FAILURE(JoinOwnSession(session));
        if (c.save != nullptr)
        {
            ASSERT_EQ("save-done " + session.number + " 1", Save(c.save, session.number, &session.manager))
                << "the save was not answered";
        }
        ASSERT_TRUE(session.manager.Send("drop"));
        ASSERT_TRUE(PumpUntil([&] { return !session.client->IsConnected(); }, kHelperStartMs))
            << "the client did not see the session manager go";
        PumpPending();
        EXPECT_EQ(c.lefts, m_heard.lefts);
        EXPECT_EQ(0, m_heard.cancels);
        EXPECT_EQ(0, m_heard.dies);
    }
}

// A session manager that, once joined, sends half a message and stops (hung
// in the middle of it), or floods the connection with pings: the event loop
// runs on, and the client leaves within its bound, the session manager
// hearing the connection end and the connection's thread gone. (The
// connection was once read in the event loop, whole messages at a time:
// half a message held the GUI thread for good, a flood held it from the
// program's end.)
TEST_F(SessionClientTest, ASessionManagerThatStopsInAMessageOrFloodsHoldsNothing)
{
    for (const char* behaviour : {"half-message", "flood"})
    {
        SCOPED_TRACE(behaviour);
        OwnSession session;
        ASSERT_NO_FATAL_FAILURE(JoinOwnSession(session));
        TestSessionManager& manager = session.manager;
        SessionClient& client = *session.client;
        const std::string& number = session.number;
        ASSERT_TRUE(manager.Send(behaviour));
        ASSERT_FALSE(
            manager
                .WaitFor(std::string(behaviour) == "flood" ? "flooding " + number : "half-sent " + number,
                         kHelperStartMs)
                .empty())
            << "the session manager did not start it";
        for (int turn = 0; turn < 3; ++turn)
        {
            bool ran = false;
            wxTheApp->CallAfter([&] { ran = true; });
            ASSERT_TRUE(PumpUntil([&] { return ran; }, kEffectMs)) << "the event loop was held";
        }
        EXPECT_TRUE(client.IsConnected());

        const auto start = std::chrono::steady_clock::now();
        client.Close();
        const auto closeMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        EXPECT_LT(closeMs, SessionClient::kLeaveWaitMs + kEffectMs) << "the leave was held";
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ("ended " + number, manager.WaitFor("ended " + number, kHelperStartMs))
            << "the connection did not end";
        ASSERT_TRUE(PumpUntil([] { return !SessionClient::ThreadUnderWay(); }, kHelperStartMs))
            << "the connection's thread did not end";
        EXPECT_TRUE(m_heard.saves.empty());
        EXPECT_FALSE(m_heard.Failed());
    }
}

TEST_F(SessionClientTest, TheEndOfTheSessionIsHeardAndTheClientLeavesWhenTheProgramEnds)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    SessionClient client(m_heard.Handlers());
    std::string number;
    ASSERT_NO_FATAL_FAILURE(Join(client, number));
    ASSERT_EQ("save-done " + number + " 1", Save("save both 1 none 0", number))
        << "the log-out's save was not answered";
    ASSERT_TRUE(m_manager.Send("die"));
    ASSERT_TRUE(PumpUntil([&] { return m_heard.dies == 1; }, kHelperStartMs)) << "the end was not heard";
    // Still part of the session while the program saves and ends.
    EXPECT_TRUE(client.IsConnected());
    EXPECT_FALSE(m_manager.Reported("closed"));
    client.Close();
    EXPECT_EQ("closed " + number, m_manager.WaitFor("closed " + number, kHelperStartMs));
    EXPECT_EQ(0, m_heard.cancels);
}

// The connection library's own answer to a broken connection ends the
// process; the program goes on without the session.
TEST_F(SessionClientTest, ASessionManagerThatGoesAwayLeavesTheProgramRunning)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    SessionClient client(m_heard.Handlers());
    {
        TestSessionManager gone;
        ASSERT_FALSE(gone.Address().empty());
        const SessionManagerVariable variable(gone.Address());
        ASSERT_TRUE(client.Connect(kRestart));
        std::string number;
        ASSERT_TRUE(PumpUntil([&] { return !(number = gone.ClientOf("/opt/zelvanor/zelvanor", 20)).empty(); },
                              kHelperStartMs))
            << "the client did not join";
    }
    ASSERT_TRUE(PumpUntil([&] { return !client.IsConnected() && !client.IsJoining(); }, kHelperStartMs))
        << "the client did not see the session manager go";
    EXPECT_TRUE(m_heard.saves.empty());
    EXPECT_EQ(0, m_heard.dies);
    EXPECT_EQ(0, m_heard.lefts) << "no end was announced";

    // A session manager that is there again is joined anew.
    std::string number;
    ASSERT_NO_FATAL_FAILURE(Join(client, number));
}

// A session manager whose socket takes the connection and says nothing (hung
// or stopped), or answers with what is not the protocol, at an address of
// the local socket or at one whose name is looked up: the client starts to
// join and returns, the event loop runs meanwhile, and once the wait is over
// the client says once that it got no answer and takes no part in the
// session. (The connection was once opened where the program waited for
// the answer without end.)
TEST_F(SessionClientTest, ASessionManagerThatDoesNotAnswerHoldsNothing)
{
    for (const auto& c : MuteSessionManager::Kinds())
    {
        SCOPED_TRACE(c.name);
        m_mute = std::make_unique<MuteSessionManager>(c.answer, c.place);
        ASSERT_FALSE(m_mute->Address().empty()) << "the socket did not listen";
        m_heard = Heard();
        SessionClient client(m_heard.Handlers());
        bool ranWhileJoining = false;
        {
            const SessionManagerVariable variable(m_mute->Address());
            ASSERT_TRUE(client.Connect(kRestart, kShortWaitMs));
            wxTheApp->CallAfter([&] { ranWhileJoining = client.IsJoining(); });
        }
        ASSERT_TRUE(PumpUntil([&] { return m_heard.Failed(); }, kHelperStartMs))
            << "the session manager that did not answer was never given up";
        EXPECT_TRUE(ranWhileJoining) << "the event loop waited for the session manager";
        EXPECT_EQ(1, m_mute->Connections()) << "the client never reached it";
        EXPECT_FALSE(client.IsJoining());
        EXPECT_FALSE(client.IsConnected());
        // Reached, and silent: not told as a session manager not reached.
        EXPECT_EQ(std::vector<int>{(kShortWaitMs + 999) / 1000}, m_heard.unanswered);
        EXPECT_TRUE(m_heard.failures.empty()) << m_heard.failures.front();

        // Its socket closes: the open ends, and says no more.
        m_mute.reset();
        ASSERT_TRUE(PumpUntil([] { return !SessionClient::ThreadUnderWay(); }, kHelperStartMs))
            << "the open did not end with the socket";
        PumpPending();
        EXPECT_EQ(1u, m_heard.unanswered.size());
        EXPECT_TRUE(m_heard.failures.empty());
        EXPECT_TRUE(m_heard.saves.empty());
    }
}

// The program ends while the session manager has not answered yet (SIGTERM,
// the kill file or Quit meanwhile): the client goes at once, and the open,
// ending later, finds nothing of it.
TEST_F(SessionClientTest, AClientGoneWhileItsSessionManagerDoesNotAnswerLeavesNothingBehind)
{
    m_mute = std::make_unique<MuteSessionManager>(MuteSessionManager::Answer::None,
                                                  MuteSessionManager::Place::LocalSocket);
    ASSERT_FALSE(m_mute->Address().empty()) << "the socket did not listen";
    {
        auto client = std::make_unique<SessionClient>(m_heard.Handlers());
        const SessionManagerVariable variable(m_mute->Address());
        ASSERT_TRUE(client->Connect(kRestart, kHelperStartMs));
        ASSERT_TRUE(PumpUntil([&] { return m_mute->Connections() == 1; }, kHelperStartMs))
            << "the client never reached the session manager";
        EXPECT_TRUE(client->IsJoining());
    }
    EXPECT_TRUE(SessionClient::ThreadUnderWay());
    m_mute.reset();
    ASSERT_TRUE(PumpUntil([] { return !SessionClient::ThreadUnderWay(); }, kHelperStartMs))
        << "the open did not end with the socket";
    PumpPending();
    EXPECT_FALSE(m_heard.Failed());
    EXPECT_TRUE(m_heard.saves.empty());
}

// A session manager that answers only after the client gave it up is left:
// the client leaves the session it was let into, and nothing of it reaches
// the program.
TEST_F(SessionClientTest, ASessionManagerThatAnswersTooLateIsLeft)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    ASSERT_TRUE(m_manager.Send("hold"));
    ASSERT_FALSE(m_manager.WaitFor("held", kHelperStartMs).empty()) << "the session manager did not hold";
    SessionClient client(m_heard.Handlers());
    {
        const SessionManagerVariable variable(m_manager.Address());
        ASSERT_TRUE(client.Connect(kRestart, kShortWaitMs));
    }
    ASSERT_TRUE(PumpUntil([&] { return m_heard.Failed(); }, kHelperStartMs))
        << "the session manager that did not answer was never given up";

    ASSERT_TRUE(m_manager.Send("release"));
    std::string registered;
    ASSERT_TRUE(PumpUntil([&] { return !(registered = m_manager.WaitFor("registered ", 20)).empty(); },
                          kHelperStartMs))
        << "the session manager never took the client";
    const std::string number = registered.substr(11, registered.find(' ', 11) - 11);
    EXPECT_EQ("closed " + number, Await("closed " + number))
        << (m_manager.Reported("lost " + number) ? "the client left without telling the session manager"
                                                 : "the client did not leave");
    PumpPending();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.IsJoining());
    EXPECT_EQ(1u, m_heard.unanswered.size());
    EXPECT_TRUE(m_heard.failures.empty());
    EXPECT_TRUE(m_heard.saves.empty());
}
