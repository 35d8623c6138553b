// The whole program on a desktop of its own whose session bus has a keyring
// of the test's that records every call and answers none, as a keyring that
// the session starts on demand and that does not come up. Without a proxy
// with a user name the program never asks it, neither for its checks nor in
// its settings dialog. With one, "Check all" goes on drawn and a key pressed
// meanwhile is drawn while the checks wait for the keyring, whose silence
// costs one log line. (The first check once asked the keyring on the
// window's thread: the window drew nothing and took no key for 25 s.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/utils.h>

#include "BatchOnScreen.h"
#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "ProgramTestSupport.h"
#include "SilentKeyring.h"
#include "TestLimits.h"

// Named, and only the fixture's name brought to the file's scope: a unity
// build puts this beside the other tests of the program.
namespace keyring_program_test
{
constexpr int kKeyringItems = 50;
// A key pressed while the checks wait for the keyring is drawn within this
// time, which a window held for the keyring's 25 s does not meet.
constexpr long kKeyDrawnWithinMs = 5000;
const char* const kSilentKeyringLine =
    "The desktop keyring does not answer; checks through the proxy go without its password until it does.";

class ProgramKeyringTest : public program_test::ProgramFixture
{
protected:
    void SetUp() override
    {
        program_test::ProgramFixture::SetUp();
        std::string why;
        ASSERT_TRUE(m_keyring.Start(why)) << why;
        m_batch = std::make_unique<BatchOnScreen>(ZVN_PROGRAM, DataDir(), m_work);
    }
    void TearDown() override
    {
        m_batch.reset();
        m_keyring.Stop();
        program_test::ProgramFixture::TearDown();
    }

    // A screen of its own, and the program on the items, with the silent
    // keyring on its session bus.
    void Start(bool throughProxy)
    {
        ASSERT_EQ("", m_batch->StartScreen());
        wxString before;
        const bool had = wxGetEnv("DBUS_SESSION_BUS_ADDRESS", &before);
        wxSetEnv("DBUS_SESSION_BUS_ADDRESS", wxString::FromUTF8(m_keyring.Address()));
        // The rows being checked are neither selected nor focused: the
        // selection drawn is the key's.
        const std::string started =
            m_batch->StartProgram(kKeyringItems, throughProxy, "ItemSelect=0\nItemFocus=0\n");
        if (had)
            wxSetEnv("DBUS_SESSION_BUS_ADDRESS", before);
        else
            wxUnsetEnv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_EQ("", started);
    }

    size_t CountLog(const std::function<bool(const wxString&)>& which) const
    {
        const std::vector<wxString> texts = program_test::LogTexts(m_batch->LogFile());
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), which));
    }
    size_t ResultsLogged() const
    {
        return CountLog([](const wxString& text) { return text.StartsWith("Download success for '"); });
    }
    size_t SilentKeyringLines() const
    {
        return CountLog([](const wxString& text) { return text == kSilentKeyringLine; });
    }

    SilentKeyring m_keyring;
    std::unique_ptr<BatchOnScreen> m_batch;
};
} // namespace keyring_program_test

using keyring_program_test::ProgramKeyringTest;

TEST_F(ProgramKeyringTest, WithoutAProxyWithAUserNameTheKeyringIsNeverAsked)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_EQ("", m_batch->CheckAll());
    ASSERT_TRUE(program_test::WaitFor(
        [&] { return ResultsLogged() >= static_cast<size_t>(keyring_program_test::kKeyringItems); },
        HangMs(12000)))
        << ResultsLogged() << " results";

    // The settings dialog, opened and given up.
    ASSERT_TRUE(m_batch->Person().PressKeys({"Control_L", "g"}));
    std::vector<std::string> dialog;
    ASSERT_TRUE(program_test::WaitFor(
        [&]
        {
            ChildProcess tool;
            std::string line;
            if (tool.Start(FindProgram("xdotool"),
                           {"search", "--onlyvisible", "--name", "Setup application configuration"}) &&
                tool.ReadLine(line, HangMs(1000)))
                dialog.push_back(line);
            tool.WaitForExit(10000);
            return !dialog.empty();
        },
        30000))
        << "the settings dialog did not show";
    ASSERT_TRUE(m_batch->Person().PressKeys({"Escape"}));

    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
    EXPECT_EQ(std::vector<std::string>{}, m_keyring.Calls());
    EXPECT_EQ(0u, SilentKeyringLines());
}

TEST_F(ProgramKeyringTest, CheckAllGoesOnDrawnWhileTheKeyringDoesNotAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    // "Check all"; once the checks wait for the keyring (its first call
    // came), Down moves the selection (or makes one): drawn at once, while
    // no request has reached the server yet.
    ASSERT_TRUE(m_batch->Person().PressKeys({"Alt_L", "F5"}));
    ASSERT_TRUE(program_test::WaitFor([&] { return !m_keyring.Calls().empty(); }, HangMs(3000)))
        << "the program never asked its keyring";
    const int selectedBefore = m_batch->FirstSelectedLine();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point pressed = Clock::now();
    ASSERT_TRUE(m_batch->Person().PressKeys({"Down"}));
    const bool drawn = program_test::WaitFor(
        [&]
        {
            const int selected = m_batch->FirstSelectedLine();
            return selected >= 0 && selected != selectedBefore;
        },
        static_cast<int>(keyring_program_test::kKeyDrawnWithinMs * 2));
    const long keyMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed).count());
    const size_t requestsWhenDrawn = m_batch->Server().RequestCount();
    std::printf("key drawn after %ld ms, %zu requests by then\n", keyMs, requestsWhenDrawn);
    EXPECT_TRUE(drawn) << "the Down key was never drawn";
    EXPECT_LE(keyMs, keyring_program_test::kKeyDrawnWithinMs) << "ms from the key to its drawing";
    EXPECT_EQ(0u, requestsWhenDrawn) << "drawn while the checks waited for the keyring";

    // The checks go on without the password once the wait has ended.
    EXPECT_TRUE(program_test::WaitFor(
        [&] { return ResultsLogged() >= static_cast<size_t>(keyring_program_test::kKeyringItems); },
        HangMs(12000)))
        << ResultsLogged() << " results";
    const RecordedRequest request = m_batch->Server().LastRequest();
    EXPECT_EQ("Basic bWU6", request.Header("Proxy-Authorization")) << "me, without a password";
    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
    EXPECT_EQ(1u, SilentKeyringLines());
}
