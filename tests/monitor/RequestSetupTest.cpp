// The requests built from an item and the settings, and their hand-over to a
// worker.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <wx/config.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "CurlManager.h"
#include "DownloadThread.h"
#include "EventPump.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "MemorySecretStore.h"
#include "PingThread.h"
#include "RequestSetup.h"
#include "TestEnvironment.h"
#include "TestLimits.h"

namespace
{
const char* const kSetupGuid = "0123ABCD-89ABCDEF-00000000-FFFFFFFF";

ConfigItem Item(const wxString& address)
{
    ConfigItem item;
    item.guid = kSetupGuid;
    item.address = address;
    item.description = "Weather";
    return item;
}

// Workers whose thread is never started: they keep the request handed to
// them, so a test can read it.
class HeldDownloadThread : public DownloadThread
{
public:
    HeldDownloadThread() : DownloadThread(nullptr, "Held", 0, DeferredLaunch()) {}
    DownloadRequest Request()
    {
        wxMutexLocker lock(Mutex());
        return request;
    }
};

class HeldPingThread : public PingThread
{
public:
    HeldPingThread() : PingThread(nullptr, "Held", 0, DeferredLaunch()) {}
    PingRequest Request()
    {
        wxMutexLocker lock(Mutex());
        return request;
    }
};

class RequestSetupTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        settings = std::make_unique<LoadedSettings>();
    }
    void TearDown() override
    {
        // A download worker makes the transfer layer exist.
        delete CurlManager::Instance();
        settings.reset();
        ZvnTest::TearDown();
    }
    AppConfigManager* Store() const { return settings->Store(); }
    wxConfigBase* Config() const { return settings->Config(); }

    std::unique_ptr<LoadedSettings> settings;
};
} // namespace

TEST_F(RequestSetupTest, DownloadRequestFromItemAndSettings)
{
    Config()->Write("/CURL/UserAgent", "Watcher/2");
    Config()->Write("/Misc/Proxy", "  proxy.example  ");
    Config()->Write("/Misc/ProxyPort", 3128L);
    Config()->Write("/Misc/ProxyType", 7L);
    Config()->Write("/Misc/ProxyUserName", "user");
    ASSERT_TRUE(Store()->SetProxyPassword("secret"));

    ConfigItem item = Item("http://example.org/a page/with blanks");
    item.headers.Add("X-One: 1");
    item.headers.Add("Accept: */*");
    item.post = true;
    item.post_fields = "q=1&r=2";
    const DownloadRequest request = BuildDownloadRequest(item);

    EXPECT_EQ(kSetupGuid, request.guid);
    EXPECT_EQ("http://example.org/a%20page/with%20blanks", request.address);
    EXPECT_EQ("Watcher/2", request.user_agent);
    EXPECT_FALSE(request.header_only);
    EXPECT_FALSE(request.fallback);
    EXPECT_TRUE(request.cookies.empty());
    ASSERT_EQ(2u, request.headers.size());
    EXPECT_EQ("q=1&r=2", request.post_fields);
    EXPECT_EQ("proxy.example", request.proxy_server);
    EXPECT_EQ(3128, request.proxy_port);
    EXPECT_EQ(7, request.proxy_type);
    EXPECT_EQ("user", request.proxy_user);
    // Asked for by the transfer on its own thread (see below), not here.
    EXPECT_TRUE(request.proxy_password.empty());

    item.post = false; // the fields stay with the item, not the request
    EXPECT_TRUE(BuildDownloadRequest(item).post_fields.empty());
}

TEST_F(RequestSetupTest, MissingSettingsGiveZeroAndEmpty)
{
    const DownloadRequest request = BuildDownloadRequest(Item("http://example.org/"));
    EXPECT_EQ("Zelvanor", request.user_agent);
    EXPECT_TRUE(request.proxy_server.empty());
    EXPECT_EQ(0, request.proxy_port); // not the getter's 8080
    EXPECT_EQ(0, request.proxy_type);
    EXPECT_TRUE(request.proxy_user.empty());
    EXPECT_TRUE(request.proxy_password.empty());
}

TEST_F(RequestSetupTest, CheckTypeDecidesHeaderOnlyAndFallback)
{
    struct Row
    {
        int updateCheck;
        bool headerOnly;
        bool fallback;
    };
    const Row rows[] = {
        {1, true, false},  {2, true, false},  {3, true, false}, // header checks alone
        {4, false, false}, {5, false, false}, {7, false, false},
        {9, true, true},   {10, true, true},  {11, true, true}, // header first, content as a fall-back
        {13, false, true}, {15, false, true}, {16, true, false},
    };
    for (const Row& row : rows)
    {
        ConfigItem item = Item("http://example.org/");
        item.update_check = row.updateCheck;
        const DownloadRequest request = BuildDownloadRequest(item);
        EXPECT_EQ(row.headerOnly, request.header_only) << row.updateCheck;
        EXPECT_EQ(row.fallback, request.fallback) << row.updateCheck;
    }
}

TEST_F(RequestSetupTest, IdentifierReplacesTheUserAgentForItsExactServer)
{
    Config()->Write("/CURL/UserAgent", "Watcher/2");
    ASSERT_TRUE(Store()->SetIdentifier(1, "www.example.org", "Special/1"));
    struct Row
    {
        const char* quirk;
        const char* address;
        const char* agent;
    };
    const Row rows[] = {
        {"exact server", "https://www.example.org/path?q=1", "Special/1"},
        {"with a port and blanks", "http://www.example.org:8080/a b", "Special/1"},
        {"case differs", "https://WWW.example.org/", "Watcher/2"},
        {"subdomain of the entry", "https://news.www.example.org/", "Watcher/2"},
        {"parent domain", "https://example.org/", "Watcher/2"},
        {"no server part", "www.example.org", "Watcher/2"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.agent, BuildDownloadRequest(Item(row.address)).user_agent) << row.quirk;
}

TEST_F(RequestSetupTest, CookiesAreAppliedAndLoggedWhenTheItemAsks)
{
    LogCapture log;
    ConfigItem item = Item("http://example.org/a b");
    item.cookies = true;

    // None configured: none applied, nothing logged.
    EXPECT_TRUE(BuildDownloadRequest(item).cookies.empty());
    EXPECT_FALSE(log.Contains("Applying"));

    ASSERT_TRUE(Store()->SetCookie(1, "sid", "abc"));
    ASSERT_TRUE(Store()->SetCookie(2, "theme", "dark=blue"));
    const DownloadRequest request = BuildDownloadRequest(item);
    ASSERT_EQ(2u, request.cookies.size());
    EXPECT_EQ("sid=abc", request.cookies[0]);
    EXPECT_EQ("theme=dark=blue", request.cookies[1]);
    const std::vector<CapturedLog>& entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    // The address as stored, with its blanks.
    EXPECT_EQ(
        wxString::Format("Applying 2 cookies for 'Weather' (GUID='%s', http://example.org/a b).", kSetupGuid),
        entries[0].text);
    EXPECT_EQ(LOG_LEVEL_DEFAULT, entries[0].level);
    EXPECT_EQ(LOG_MSG_TYPE_COOKIES, entries[0].kind);

    item.cookies = false;
    EXPECT_TRUE(BuildDownloadRequest(item).cookies.empty());
    EXPECT_EQ(1u, log.Entries().size());
}

TEST_F(RequestSetupTest, PingRequestFromItemAndSettings)
{
    ConfigItem item = Item("http://example.org/a b");
    item.ping_max_sequences = 70000; // cut to 16 bits
    item.ping_max_interval = 2500;
    PingRequest request = BuildPingRequest(item);
    EXPECT_EQ(kSetupGuid, request.guid);
    EXPECT_EQ("http://example.org/a%20b", request.host);
    EXPECT_EQ(64, request.ttl);
    EXPECT_EQ(0, request.packet_size);
    EXPECT_EQ(4464, request.count);
    EXPECT_EQ(2500000u, request.timeout_us);
    EXPECT_EQ(100u, request.pause_ms);

    Config()->Write("/Misc/PingTTL", 128L);
    Config()->Write("/Misc/PingSize", 512L);
    item.ping_max_interval = 4294967295u; // no 32-bit overflow
    request = BuildPingRequest(item);
    EXPECT_EQ(128, request.ttl);
    EXPECT_EQ(512, request.packet_size);
    EXPECT_EQ(4294967295000ull, request.timeout_us);

    Config()->Write("/Misc/PingTTL", 100L); // not offered: the default
    Config()->Write("/Misc/PingSize", 100L);
    request = BuildPingRequest(item);
    EXPECT_EQ(64, request.ttl);
    EXPECT_EQ(0, request.packet_size);
}

TEST_F(RequestSetupTest, SetupHandsTheRequestToTheWorker)
{
    ASSERT_TRUE(Store()->SetProxyPassword("secret"));
    Config()->Write("/Misc/Proxy", "proxy.example");
    const ConfigItem item = Item("http://example.org/a b");

    auto* download = new HeldDownloadThread();
    ASSERT_TRUE(SetupDownloadThread(download, item));
    EXPECT_TRUE(download->HasItem());
    const DownloadRequest handed = download->Request();
    EXPECT_EQ("http://example.org/a%20b", handed.address);
    EXPECT_EQ("proxy.example", handed.proxy_server);
    EXPECT_TRUE(handed.proxy_password.empty()) << "the worker asks for it";
    EXPECT_FALSE(SetupDownloadThread(download, Item("http://other.example/"))); // still busy
    EXPECT_EQ("http://example.org/a%20b", download->Request().address);
    EXPECT_TRUE(download->End()->Wait(kEffectMs));

    auto* ping = new HeldPingThread();
    ASSERT_TRUE(SetupPingThread(ping, item));
    EXPECT_TRUE(ping->HasItem());
    EXPECT_EQ("http://example.org/a%20b", ping->Request().host);
    EXPECT_TRUE(ping->End()->Wait(kEffectMs));

    // No worker: nothing happens.
    EXPECT_FALSE(SetupDownloadThread(nullptr, item));
    EXPECT_FALSE(SetupPingThread(nullptr, item));
}

namespace
{
// What one transfer of a request gave, run on a thread of its own as the
// workers run theirs.
struct Transferred
{
    bool ok = false;
    wxString status;
};

Transferred TransferOnItsOwnThread(const DownloadRequest& request)
{
    Transferred result;
    std::thread transfer(
        [&]
        {
            CurlManager* curl = CurlManager::Instance();
            result.ok = curl->GetContent(0, request);
            result.status = curl->GetStatusText(0);
        });
    transfer.join();
    return result;
}
} // namespace

// The keyring is asked for the proxy password only for a proxy with a user
// name, by the transfer on its own thread, never while the request is built
// (on the window's thread); the password it gives reaches the proxy.
TEST_F(RequestSetupTest, TheKeyringIsAskedOnlyForAProxyWithAUserNameAndByTheTransfer)
{
    LoopbackServer origin;
    LoopbackServer proxy;
    origin.Script("/page", ScriptedResponse::Text("from the origin"));
    proxy.Script("/page", ScriptedResponse::Text("from the proxy"));
    const struct
    {
        const char* quirk;
        bool proxy;
        const char* user;
        int lookups;
        bool password; // the proxy received it
    } rows[] = {
        {"no proxy", false, "", 0, false},
        {"no proxy, a user name left from an earlier one", false, "me", 0, false},
        {"a proxy without a user name", true, "", 0, false},
        {"a proxy with a user name", true, "me", 1, true},
    };
    const std::string withPassword = "Basic bWU6czNjcmV0IA=="; // "me:s3cret "
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        auto keyring = std::make_shared<MemorySecretStore>();
        keyring->Store("/Misc/ProxyPassword", "s3cret ");
        Store()->SetSecretStore(keyring);
        Config()->DeleteGroup("/Misc");
        if (row.proxy)
        {
            Config()->Write("/Misc/Proxy", "127.0.0.1");
            Config()->Write("/Misc/ProxyPort", static_cast<long>(proxy.Port()));
        }
        Config()->Write("/Misc/ProxyUserName", row.user);
        origin.ClearRequests();
        proxy.ClearRequests();

        const DownloadRequest request = BuildDownloadRequest(Item(origin.WxUrl("/page")));
        EXPECT_TRUE(request.proxy_password.empty());
        EXPECT_EQ(0, keyring->Lookups()) << "not while the request is built";
        const Transferred result = TransferOnItsOwnThread(request);
        ASSERT_TRUE(result.ok) << result.status;
        EXPECT_EQ(row.lookups, keyring->Lookups());
        EXPECT_EQ(row.proxy ? 0u : 1u, origin.RequestCount());
        ASSERT_EQ(row.proxy ? 1u : 0u, proxy.RequestCount());
        if (row.proxy)
            EXPECT_EQ(row.password, proxy.LastRequest().Header("Proxy-Authorization") == withPassword);
        // The next transfers take the answer kept.
        ASSERT_TRUE(TransferOnItsOwnThread(request).ok);
        EXPECT_EQ(row.lookups, keyring->Lookups());
    }
}

// A keyring that does not answer holds neither the building of a request
// nor a worker told to stop: the transfer waits for it on its own thread,
// sends nothing meanwhile, and gives up its wait when stopped.
TEST_F(RequestSetupTest, ATransferWaitsForTheKeyringOnItsOwnThreadUntilItIsStopped)
{
    LoopbackServer proxy;
    proxy.Script("/page", ScriptedResponse::Text("from the proxy"));
    auto keyring = std::make_shared<MemorySecretStore>();
    keyring->Store("/Misc/ProxyPassword", "s3cret ");
    Store()->SetSecretStore(keyring);
    Config()->Write("/Misc/Proxy", "127.0.0.1");
    Config()->Write("/Misc/ProxyPort", static_cast<long>(proxy.Port()));
    Config()->Write("/Misc/ProxyUserName", "me");
    MemorySecretStore::Hold silent(*keyring);

    const DownloadRequest request = BuildDownloadRequest(Item("http://example.org/page"));
    std::atomic<bool> stop{false};
    Transferred stopped;
    std::thread transfer(
        [&]
        {
            CurlManager* curl = CurlManager::Instance();
            stopped.ok = curl->GetContent(0, request, [&stop] { return stop.load(); });
            stopped.status = curl->GetStatusText(0);
        });
    ASSERT_TRUE(PumpUntil([&] { return keyring->Waiting() == 1; }, HangMs(3000))) << "the transfer asked";
    EXPECT_EQ(0u, proxy.RequestCount()) << "nothing is sent while the keyring is asked";
    stop = true;
    transfer.join();
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ("Transfers are being stopped.", stopped.status);
    EXPECT_EQ(0u, proxy.RequestCount());

    // Answered, the next transfer has the password; the keyring was asked once.
    silent.Release();
    ASSERT_TRUE(TransferOnItsOwnThread(request).ok);
    EXPECT_EQ("Basic bWU6czNjcmV0IA==", proxy.LastRequest().Header("Proxy-Authorization"));
    EXPECT_EQ(1, keyring->Lookups());
}

// A user agent set for a domain beyond ASCII, written as a person writes it,
// is the one sent to that host: the address parser escapes such a host, and
// the domain is compared as written. One stored in the escaped form (which
// the identifier editor once offered) still counts. ".localhost" names
// reach the test's own server.
TEST_F(RequestSetupTest, AHostBeyondAsciiIsSentTheUserAgentOfItsDomainAsWritten)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("ok"));
    const std::string port = std::to_string(server.Port());
    Config()->Write("/CURL/UserAgent", "Watcher/2");
    ASSERT_TRUE(Store()->SetIdentifier(1,
                                       wxString::FromUTF8("b\xC3\xBC"
                                                          "cher.localhost"),
                                       "Reader/3"));
    ASSERT_TRUE(Store()->SetIdentifier(2, "b%c3%a4cker.localhost", "Baker/1"));
    const struct
    {
        const char* quirk;
        const char* host;
        const char* agent;
        bool sent; // a transfer takes the host as it stands (not one escaped)
    } rows[] = {
        {"the host as written",
         "b\xC3\xBC"
         "cher.localhost",
         "Reader/3", true},
        {"the host typed escaped", "b%C3%BCcher.localhost", "Reader/3", false},
        {"a domain stored escaped",
         "b\xC3\xA4"
         "cker.localhost",
         "Baker/1", true},
        {"another host beyond ASCII",
         "k\xC3\xA4"
         "se.localhost",
         "Watcher/2", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        const DownloadRequest request = BuildDownloadRequest(
            Item(wxString::FromUTF8("http://" + std::string(row.host) + ":" + port + "/page")));
        EXPECT_EQ(row.agent, request.user_agent);
        if (!row.sent)
            continue;
        server.ClearRequests();
        const Transferred result = TransferOnItsOwnThread(request);
        ASSERT_TRUE(result.ok) << result.status;
        ASSERT_EQ(1u, server.RequestCount());
        EXPECT_EQ(row.agent, server.LastRequest().Header("User-Agent"));
    }
}

TEST(RequestSetupTexts, DefaultUserAgent)
{
    EXPECT_EQ("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:109.0) Gecko/20100101 Firefox/120.0",
              GetDefaultUserAgent());
}
