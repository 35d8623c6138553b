// The program's part in the desktop's session, against a real session
// manager on libSM's manager side (the tests' own, in a process of its
// own): it joins, asks never to be started again, answers each save at once
// without asking the person, saves its data for a log-out and a save of it
// (not for the session's own records), hears the end and a cancelled end,
// and outlives a session manager that goes away.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "EventPump.h"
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
        return handlers;
    }
};

const std::vector<std::string> kRestart = {"/opt/zelvanor/zelvanor", "-l", "/tmp/run log.txt"};

class SessionClientTest : public ZvnTest
{
protected:
    // The client joined the manager's session: its number there, once the
    // first save (the session's own) was answered.
    std::string Join(SessionClient& client)
    {
        wxString error;
        const SessionManagerVariable variable(m_manager.Address());
        EXPECT_TRUE(client.Connect(kRestart, error)) << error;
        const std::string number = m_manager.ClientOf("/opt/zelvanor/zelvanor", kHelperStartMs);
        EXPECT_FALSE(number.empty());
        // Answered from the event loop, where the client reads the manager.
        std::string done;
        EXPECT_TRUE(PumpUntil([&] { return !(done = m_manager.WaitFor("save-done " + number, 20)).empty(); },
                              kHelperStartMs));
        EXPECT_EQ("save-done " + number + " 1", done);
        return number;
    }

    // Pumps the event loop until the manager reported `start`.
    std::string Await(const std::string& start)
    {
        std::string report;
        PumpUntil([&] { return !(report = m_manager.WaitFor(start, 20)).empty(); }, kHelperStartMs);
        return report;
    }

    TestSessionManager m_manager;
    Heard m_heard;
};
} // namespace

TEST_F(SessionClientTest, WithoutASessionManagerNothingHappens)
{
    SessionClient client(m_heard.Handlers());
    const SessionManagerVariable none("");
    wxString error;
    EXPECT_FALSE(client.Connect(kRestart, error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(SessionClientTest, JoinsWithItsCommandAndAsksNeverToBeStartedAgain)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    SessionClient client(m_heard.Handlers());
    const std::string number = Join(client);
    ASSERT_FALSE(number.empty());
    EXPECT_FALSE(client.ClientId().empty());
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
}

// Each save is answered at once, also where the session manager would let
// the program ask the person: it never asks.
TEST_F(SessionClientTest, EachSaveIsAnsweredAtOnceWithoutAskingThePerson)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    SessionClient client(m_heard.Handlers());
    const std::string number = Join(client);
    ASSERT_FALSE(number.empty());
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
        ASSERT_TRUE(m_manager.Send(c.command));
        EXPECT_EQ("save-done " + number + (c.succeeds ? " 1" : " 0"), Await("save-done " + number));
        EXPECT_EQ(c.saved ? std::vector<bool>{c.shutdown} : std::vector<bool>{}, m_heard.saves);
        if (c.shutdown)
        {
            // The log-out goes on elsewhere: this one is called off.
            ASSERT_TRUE(m_manager.Send("cancel"));
            EXPECT_TRUE(PumpUntil([&] { return m_heard.cancels == 1; }));
            m_heard.cancels = 0;
        }
    }
    EXPECT_FALSE(m_manager.Reported("interact-request")) << "the person was never to be asked";
    EXPECT_EQ(0, m_heard.dies);
}

TEST_F(SessionClientTest, TheEndOfTheSessionIsHeardAndTheClientLeavesWhenTheProgramEnds)
{
    ASSERT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
    SessionClient client(m_heard.Handlers());
    const std::string number = Join(client);
    ASSERT_FALSE(number.empty());
    ASSERT_TRUE(m_manager.Send("save both 1 none 0"));
    EXPECT_EQ("save-done " + number + " 1", Await("save-done " + number));
    ASSERT_TRUE(m_manager.Send("die"));
    EXPECT_TRUE(PumpUntil([&] { return m_heard.dies == 1; }, kHelperStartMs));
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
        wxString error;
        const SessionManagerVariable variable(gone.Address());
        ASSERT_TRUE(client.Connect(kRestart, error)) << error;
        const std::string number = gone.ClientOf("/opt/zelvanor/zelvanor", kHelperStartMs);
        ASSERT_FALSE(number.empty());
    }
    EXPECT_TRUE(PumpUntil([&] { return !client.IsConnected(); }, kHelperStartMs));
    EXPECT_TRUE(m_heard.saves.empty());
    EXPECT_EQ(0, m_heard.dies);

    // A session manager that is there again is joined anew.
    EXPECT_FALSE(Join(client).empty());
}
