// The whole program on a desktop of its own whose session bus has a keyring
// of the test's that records every call and answers none, as a keyring that
// the session starts on demand and that does not come up. Without a proxy
// with a user name the program never asks it, neither for its checks nor in
// its settings dialog. With one, "Check all" goes on drawn and a key pressed
// meanwhile is drawn while the checks wait for the keyring, whose silence
// costs one log line. (The first check once asked the keyring on the
// window's thread: the window drew nothing and took no key for 25 s.) A
// keyring that comes after the first checks serves later ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/utils.h>

#include "BatchOnScreen.h"
#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "LibSecretStore.h"
#include "LoopbackServer.h"
#include "PrivateBus.h"
#include "PrivateKeyring.h"
#include "ProxyPasswordLookup.h"
#include "ProgramTestSupport.h"
#include "SettingKeys.h"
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

const char* const kUnreachableKeyringLine =
    "The desktop keyring cannot be reached; checks through the proxy go without its password until it can.";

// The program on the test process's private session bus, where no keyring
// runs until the test starts one.
class ProgramLateKeyringTest : public program_test::ProgramFixture
{
protected:
    void SetUp() override
    {
        program_test::ProgramFixture::SetUp();
        std::string why;
        ASSERT_NE(nullptr, PrivateBus::Shared(why)) << why;
        m_batch = std::make_unique<BatchOnScreen>(ZVN_PROGRAM, DataDir(), m_work);
    }
    void TearDown() override
    {
        m_batch.reset();
        m_keyring.Stop();
        program_test::ProgramFixture::TearDown();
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
    size_t UnreachableLines() const
    {
        return CountLog([](const wxString& text) { return text == kUnreachableKeyringLine; });
    }
    // The Proxy-Authorization lines the server received, each once.
    std::set<std::string> ProxyAuthorizations() const
    {
        std::set<std::string> seen;
        for (const RecordedRequest& request : m_batch->Server().Requests())
            seen.insert(request.Header("Proxy-Authorization"));
        return seen;
    }

    PrivateKeyring m_keyring;
    std::unique_ptr<BatchOnScreen> m_batch;
};
} // namespace keyring_program_test

using keyring_program_test::ProgramKeyringTest;
using keyring_program_test::ProgramLateKeyringTest;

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

// No secret service on the session bus at the first "Check all": its checks
// go with the user name alone, and the log says so once. The keyring comes
// with the password; a "Check all" a while later asks it again and sends
// the password. (The first answer, unreachable, was once kept for the run.)
TEST_F(ProgramLateKeyringTest, AKeyringThatComesLateServesALaterCheckAll)
{
    constexpr size_t kItems = 10;
    const std::string withPassword = "Basic bWU6czNjcmV0"; // me:s3cret
    ASSERT_EQ("", m_batch->StartScreen());
    ASSERT_EQ("", m_batch->StartProgram(static_cast<int>(kItems), true));
    size_t results = 0;
    // "Check all", until every check has its result.
    const auto checkAll = [&]
    {
        m_batch->Server().ClearRequests();
        results += kItems;
        return m_batch->CheckAll().empty() &&
               program_test::WaitFor([&] { return ResultsLogged() >= results; }, HangMs(12000));
    };
    ASSERT_TRUE(checkAll()) << program_test::Utf8(program_test::ReadText(m_batch->LogFile()));
    EXPECT_EQ(kItems, m_batch->Server().RequestCount());
    EXPECT_EQ(std::set<std::string>{"Basic bWU6"}, ProxyAuthorizations()) << "me, without a password";
    EXPECT_EQ(1u, UnreachableLines());

    std::string why;
    ASSERT_TRUE(m_keyring.Start(why)) << why;
    {
        LibSecretStore store;
        ASSERT_TRUE(store.Store(SettingKeys::ProxyPassword, "s3cret"));
    }
    // The program asks again a while after the keyring's last answer, on
    // its own clock: "Check all" until a check sends the password.
    const auto deadline = std::chrono::steady_clock::now() + ProxyPasswordLookup::kAskAgainAfter +
                          std::chrono::milliseconds(HangMs(12000));
    bool sent = false;
    while (!sent && std::chrono::steady_clock::now() < deadline)
    {
        ASSERT_TRUE(checkAll());
        sent = ProxyAuthorizations().count(withPassword) > 0;
    }
    ASSERT_TRUE(sent) << "the keyring was never asked again";
    // From then on every check has it.
    ASSERT_TRUE(checkAll());
    EXPECT_EQ(kItems, m_batch->Server().RequestCount());
    EXPECT_EQ(std::set<std::string>{withPassword}, ProxyAuthorizations());

    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
    EXPECT_EQ(1u, UnreachableLines());
}
