// The settings' choices as libcurl values, the cookie lines, and the record
// read from the settings store.
#include <climits>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "AppConfigManager.h"
#include "CurlManager.h"
#include "CurlOptions.h"
#include "CurlSettings.h"
#include "LoadedSettings.h"
#include "TestEnvironment.h"

TEST(CurlOptions, AcceptEncodingForEveryChoice)
{
    const struct
    {
        int choice;
        const char* value; // null: no header at all
    } rows[] = {
        {0, "identity"},  {1, "deflate"}, {2, "gzip"},
        {3, "br"},        {4, "zstd"},    {5, ""}, // everything libcurl decodes
        {6, nullptr},                              // no Accept-Encoding, no decoding
        {9, "identity"},                           // out of range
        {-1, "identity"},                          // negative counts as out of range
    };
    for (const auto& row : rows)
    {
        const auto value = AcceptEncodingForChoice(row.choice);
        if (row.value == nullptr)
        {
            EXPECT_FALSE(value.has_value()) << row.choice;
        }
        else
        {
            ASSERT_TRUE(value.has_value()) << row.choice;
            EXPECT_EQ(row.value, *value) << row.choice;
        }
    }
}

TEST(CurlOptions, HttpAndSslVersionChoices)
{
    for (int choice = 0; choice <= 5; ++choice)
        EXPECT_EQ(choice, HttpVersionForChoice(choice));
    EXPECT_EQ(CURL_HTTP_VERSION_3, HttpVersionForChoice(6));
    EXPECT_EQ(30, HttpVersionForChoice(6));
    EXPECT_EQ(CURL_HTTP_VERSION_2TLS, HttpVersionForChoice(7));
    EXPECT_EQ(CURL_HTTP_VERSION_2TLS, HttpVersionForChoice(-1));

    for (int choice = 0; choice <= 7; ++choice)
        EXPECT_EQ(choice, SslVersionForChoice(choice));
    EXPECT_EQ(CURL_SSLVERSION_TLSv1_3, SslVersionForChoice(7));
    EXPECT_EQ(CURL_SSLVERSION_DEFAULT, SslVersionForChoice(8));
    EXPECT_EQ(CURL_SSLVERSION_DEFAULT, SslVersionForChoice(-3));
}

TEST(CurlOptions, ProxyTypeFromTheStoredValue)
{
    // The store keeps the position in the settings dialog's list.
    const struct
    {
        long stored;
        long curlType;
    } rows[] = {
        {0, CURLPROXY_HTTP},
        {1, CURLPROXY_HTTP_1_0},
        {2, CURLPROXY_HTTPS},
        {3, CURLPROXY_HTTP}, // "HTTPS2"
        {4, CURLPROXY_SOCKS4},
        {5, CURLPROXY_SOCKS4A},
        {6, CURLPROXY_SOCKS5},
        {7, CURLPROXY_SOCKS5_HOSTNAME}, // a SOCKS5 proxy written by the dialog must not become 4A
        {8, CURLPROXY_HTTP},
        {-1, CURLPROXY_HTTP},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.curlType, CurlProxyTypeFor(row.stored)) << row.stored;

    EXPECT_EQ(0, ProxyPortFor(0));
    EXPECT_EQ(0, ProxyPortFor(70000));
    EXPECT_EQ(0, ProxyPortFor(-8080));
    EXPECT_EQ(1, ProxyPortFor(1));
    EXPECT_EQ(65535, ProxyPortFor(65535));
}

TEST(CurlOptions, CookieDomainOfAnAddress)
{
    EXPECT_EQ(".example.com", CookieDomainFor("http://www.example.com/page"));
    EXPECT_EQ(".example.com", CookieDomainFor("https://example.com:8443/"));
    EXPECT_EQ(".127.0.0.1", CookieDomainFor("http://127.0.0.1:8080/x"));
    EXPECT_EQ("", CookieDomainFor("no address"));
}

TEST(CurlOptions, WireAddressEncodesWhatMayNotStandInAnAddress)
{
    const struct
    {
        const char* quirk;
        const char* typed; // UTF-8
        const char* wire;
    } cases[] = {
        {"ASCII stays as typed, escapes too", "https://example.com/a%20b?x=%zz&y=1#top",
         "https://example.com/a%20b?x=%zz&y=1#top"},
        {"umlauts in path, query and fragment",
         "http://example.com/Gr\xC3\xBC\xC3\x9F"
         "e?q=\xC3\xA4#\xC3\xB6",
         "http://example.com/Gr%C3%BC%C3%9Fe?q=%C3%A4#%C3%B6"},
        {"blanks, a tab and a line break", "http://example.com/a b?c=d\te\n",
         "http://example.com/a%20b?c=d%09e%0A"},
        {"a host beyond ASCII in IDNA form, its port kept",
         "http://b\xC3\xBC"
         "cher.example:8080/b\xC3\xBC"
         "cher",
         "http://xn--bcher-kva.example:8080/b%C3%BC"
         "cher"},
        {"user and password encoded, the host converted",
         "ftp://m\xC3\xBCller:p\xC3\xA4ss@b\xC3\xBC"
         "cher.example/",
         "ftp://m%C3%BCller:p%C3%A4ss@xn--bcher-kva.example/"},
        {"no scheme: libcurl's guess takes the host",
         "b\xC3\xBC"
         "cher.example/\xC3\xA4",
         "xn--bcher-kva.example/%C3%A4"},
        {"\"://\" in a query is no scheme",
         "example.com/?u=http://b\xC3\xBC"
         "cher.example",
         "example.com/?u=http://b%C3%BC"
         "cher.example"},
        {"an IPv6 address", "http://[::1]:8080/\xC3\xA4", "http://[::1]:8080/%C3%A4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wire, WireAddress(wxString::FromUTF8(c.typed))) << c.quirk;
}

TEST(CurlOptions, CookieLines)
{
    std::string setCookie;
    std::string netscape;
    MakeCookieLines("theme=dark=blue", ".example.com", 1700000000, setCookie, netscape);
    EXPECT_EQ("Set-Cookie: theme=dark=blue; path=/; domain=.example.com", setCookie);
    EXPECT_EQ(".example.com\tTRUE\t/\tFALSE\t1700000000\ttheme\tdark=blue", netscape);

    MakeCookieLines("flag", ".example.com", 5, setCookie, netscape);
    EXPECT_EQ(".example.com\tTRUE\t/\tFALSE\t5\tflag\t", netscape);

    MakeCookieLines("x=" + std::string(400, 'v'), "", 5, setCookie, netscape);
    EXPECT_EQ(255u, setCookie.size());
    EXPECT_EQ(255u, netscape.size());
    EXPECT_EQ("Set-Cookie: x=vvv", setCookie.substr(0, 17));

    EXPECT_EQ("theme", CookieName("theme=dark=blue"));
    EXPECT_EQ("flag", CookieName("flag"));
}

TEST(CurlOptions, TextsToAndFromLibcurl)
{
    EXPECT_EQ("Zo\xC3\xAB", ToBytes(wxString::FromUTF8("Zo\xC3\xAB")));
    EXPECT_EQ(wxString::FromUTF8("Zo\xC3\xAB"), FromBytes(std::string("Zo\xC3\xAB")));
    // Not UTF-8 (a Latin-1 header value): kept byte for byte, not dropped.
    EXPECT_EQ(wxString(L"caf\u00e9"), FromBytes(std::string("caf\xE9")));
}

TEST(CurlManagerSettings, SetSettingsMapsTheChoices)
{
    CurlManager manager;
    CurlSettings settings;
    settings.accept_encoding = 9;
    settings.http_version = 6;
    settings.ssl_version = 8;
    manager.SetSettings(settings);
    CurlSettings stored = manager.GetSettings();
    EXPECT_EQ(9, stored.accept_encoding); // the choice stays
    ASSERT_TRUE(stored.accept_encoding_value.has_value());
    EXPECT_EQ("identity", *stored.accept_encoding_value);
    EXPECT_EQ(30, stored.http_version);
    EXPECT_EQ(0, stored.ssl_version);

    settings.accept_encoding = 6;
    settings.http_version = 99;
    manager.SetSettings(settings);
    stored = manager.GetSettings();
    EXPECT_FALSE(stored.accept_encoding_value.has_value());
    EXPECT_EQ(4, stored.http_version);

    // The defaults of a fresh manager.
    CurlManager fresh;
    const CurlSettings defaults = fresh.GetSettings();
    EXPECT_EQ("Zelvanor", defaults.user_agent);
    EXPECT_EQ(10, defaults.connect_timeout);
    EXPECT_EQ(60, defaults.timeout);
    EXPECT_EQ(1, defaults.ssl_verify_peer);
    EXPECT_EQ(1, defaults.ssl_verify_host);
    EXPECT_EQ(120, defaults.tcp_keep_idle);
    EXPECT_EQ(60, defaults.tcp_keep_interval);
    EXPECT_EQ(16, defaults.max_redirs);
    EXPECT_TRUE(fresh.AreHandlesValid());
}

TEST(CurlManagerSettings, DefaultCABundleIsLibcurlsOwn)
{
    CurlManager manager;
    const wxString path = manager.GetDefaultCAInfo();
    // Debian's libcurl names the system bundle.
    if (!path.empty())
    {
        EXPECT_TRUE(wxFileExists(path)) << path;
    }
}

class CurlSettingsStoreTest : public ZvnTest
{
};

TEST_F(CurlSettingsStoreTest, AbsentKeysGiveTheRecordDefaults)
{
    LoadedSettings settings;
    const CurlSettings s = ReadCurlSettings(*settings.Store());
    EXPECT_EQ("Zelvanor", s.user_agent);
    EXPECT_EQ(10, s.connect_timeout);
    EXPECT_EQ(60, s.timeout);
    EXPECT_EQ(1, s.fail_on_error);
    EXPECT_EQ(0, s.accept_encoding);
    EXPECT_EQ(4, s.http_version);
    EXPECT_EQ(1, s.ssl_verify_peer);
    EXPECT_EQ(1, s.ssl_verify_host);
    EXPECT_EQ(0, s.ssl_verify_status);
    EXPECT_EQ(1, s.follow_location);
    EXPECT_EQ(16, s.max_redirs);
    EXPECT_EQ(0, s.tcp_keep_alive);
    // The record's own default, not the settings store's 60.
    EXPECT_EQ(120, s.tcp_keep_idle);
    EXPECT_EQ(60, s.tcp_keep_interval);
    EXPECT_EQ(0, s.forbid_reuse);
    EXPECT_EQ(0, s.max_lifetime);
    EXPECT_EQ(0, s.verbose);
    EXPECT_EQ(settings.Store()->GetCurlCAInfoPath(), s.ca_info);
}

// Each number of the record keeps the record's default while its key is
// absent and takes the stored value once the key is there, the store's own
// default included (which for the keep-alive delay is not the record's).
TEST_F(CurlSettingsStoreTest, ANumberTakesItsKeyOnlyWhenTheKeyIsStored)
{
    const struct
    {
        const char* key;
        int CurlSettings::*field;
        int recordDefault;
        std::vector<long> stored; // each read back as it is
    } rows[] = {
        {"/CURL/ConnectTimeout", &CurlSettings::connect_timeout, 10, {10, 3, 0}},
        {"/CURL/Timeout", &CurlSettings::timeout, 60, {60, 7, 0}},
        {"/CURL/AcceptEncoding", &CurlSettings::accept_encoding, 0, {0, 2, 6}},
        {"/CURL/HTTPVersion", &CurlSettings::http_version, 4, {4, 2, 0}},
        {"/CURL/SSLVersion", &CurlSettings::ssl_version, 0, {0, 6, 7}},
        {"/CURL/MaxRedirs", &CurlSettings::max_redirs, 16, {16, 4, 0}},
        {"/CURL/TCPKeepAliveDelay", &CurlSettings::tcp_keep_idle, 120, {60, 120, 30, 0}},
        {"/CURL/TCPKeepAliveFrequency", &CurlSettings::tcp_keep_interval, 60, {60, 15, 0}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.key);
        LoadedSettings settings;
        // A read records the store's default for a missing key, which the
        // file of the row before then holds.
        settings.Config()->DeleteEntry(row.key);
        EXPECT_EQ(row.recordDefault, ReadCurlSettings(*settings.Store()).*row.field) << "absent";
        for (const long value : row.stored)
        {
            settings.Config()->Write(row.key, value);
            EXPECT_EQ(value, ReadCurlSettings(*settings.Store()).*row.field) << "stored " << value;
        }
        ASSERT_TRUE(settings.Config()->DeleteEntry(row.key));
        EXPECT_EQ(row.recordDefault, ReadCurlSettings(*settings.Store()).*row.field) << "removed again";
    }

    // The lifetime, which only re-use mode 2 reads.
    LoadedSettings settings;
    settings.Config()->Write("/CURL/ReUse", 2L);
    settings.Config()->DeleteEntry("/CURL/ReUseMaxLifetime");
    EXPECT_EQ(0, ReadCurlSettings(*settings.Store()).max_lifetime) << "absent";
    for (const long value : {0L, 90L})
    {
        settings.Config()->Write("/CURL/ReUseMaxLifetime", value);
        EXPECT_EQ(value, ReadCurlSettings(*settings.Store()).max_lifetime) << "stored " << value;
    }
}

TEST_F(CurlSettingsStoreTest, StoredValuesReachTheRecord)
{
    LoadedSettings settings;
    wxConfigBase* config = settings.Config();
    config->Write("/CURL/UserAgent", "Agent/2");
    config->Write("/CURL/ConnectTimeout", 3L);
    config->Write("/CURL/Timeout", 7L);
    config->Write("/CURL/FailOnError", false);
    config->Write("/CURL/AcceptEncoding", 2L);
    config->Write("/CURL/HTTPVersion", 2L);
    config->Write("/CURL/SSLVersion", 6L);
    config->Write("/CURL/SSLVerifyPeer", false);
    config->Write("/CURL/SSLVerifyHost", false);
    config->Write("/CURL/SSLVerifyStatus", true);
    config->Write("/CURL/FollowLocation", false);
    config->Write("/CURL/MaxRedirs", 4L);
    config->Write("/CURL/TCPKeepAlive", true);
    config->Write("/CURL/TCPKeepAliveDelay", 30L);
    config->Write("/CURL/TCPKeepAliveFrequency", 15L);
    config->Write("/CURL/ReUse", 1L);
    config->Write("/CURL/ReUseMaxLifetime", 90L);
    config->Write("/CURL/DNSServers", "127.0.0.1");
    config->Write("/CURL/Debug", true);

    CurlSettings s = ReadCurlSettings(*settings.Store());
    EXPECT_EQ("Agent/2", s.user_agent);
    EXPECT_EQ(3, s.connect_timeout);
    EXPECT_EQ(7, s.timeout);
    EXPECT_EQ(0, s.fail_on_error);
    EXPECT_EQ(2, s.accept_encoding);
    EXPECT_EQ(2, s.http_version);
    EXPECT_EQ(6, s.ssl_version);
    EXPECT_EQ(0, s.ssl_verify_peer);
    EXPECT_EQ(0, s.ssl_verify_host);
    EXPECT_EQ(1, s.ssl_verify_status);
    EXPECT_EQ(0, s.follow_location);
    EXPECT_EQ(4, s.max_redirs);
    EXPECT_EQ(1, s.tcp_keep_alive);
    EXPECT_EQ(30, s.tcp_keep_idle);
    EXPECT_EQ(15, s.tcp_keep_interval);
    EXPECT_EQ(1, s.forbid_reuse);
    EXPECT_EQ(0, s.max_lifetime); // only re-use mode 2 limits the lifetime
    EXPECT_EQ("127.0.0.1", s.dns_servers);
    EXPECT_EQ(1, s.verbose);

    config->Write("/CURL/ReUse", 2L);
    s = ReadCurlSettings(*settings.Store());
    EXPECT_EQ(0, s.forbid_reuse);
    EXPECT_EQ(90, s.max_lifetime);
}

TEST_F(CurlSettingsStoreTest, ApplyHandsTheRecordOverAndCachesTheDefaultBundle)
{
    LoadedSettings settings;
    settings.Config()->Write("/CURL/HTTPVersion", 6L);
    CurlManager manager;
    ApplyCurlSettings(manager, *settings.Store());
    EXPECT_EQ(30, manager.GetSettings().http_version);
    if (!manager.GetDefaultCAInfo().empty())
    {
        EXPECT_EQ(manager.GetDefaultCAInfo(), settings.Store()->GetCurlCAInfoCached());
    }
}
