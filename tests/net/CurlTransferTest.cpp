// Transfers against the loopback server: what each option makes libcurl
// send, what the handle records, the events, the failures and the limits.
#include <atomic>
#include <cstring>
#include <vector>
#include <chrono>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <wx/base64.h>
#include <wx/confbase.h>
#include <wx/filename.h>

#include "AppConfigManager.h"
#include "EventPump.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "TestText.h"
#include "ProxyType.h"
#include "SecretRedaction.h"
#include "ZVNEventBase.h"
#include "WxPrinters.h"

namespace
{
// Tests hand this text to RequestFor as the item's GUID and then look for it in the statistics
// line and in the name of the dump file, so both places have to show it unchanged.
const char* const kTransferGuid = "0123ABCD-89ABCDEF-00000000-FFFFFFFF";

// Gives the UTF-8 bytes, so that the checks can use find and substr of std::string and print
// readable failures. The copy ends at the first NUL character, if the text holds one.
std::string Text(const wxString& text)
{
    return std::string(text.utf8_str());
}
} // namespace

// --- What a request makes libcurl send ---

TEST_F(CurlTest, RequestFieldsReachTheServer)
{
    LoopbackServer server;
    server.Script("/form", ScriptedResponse::Text("accepted"));
    DownloadRequest request = RequestFor(server.Url("/form"));
    // The literal holds UTF-8 bytes, so it has to go through FromUTF8. The server must get the
    // same two bytes for the accented letter back, which shows that the text isn't sent in some
    // other encoding.
    request.user_agent = wxString::FromUTF8("Agent Zo\xC3\xAB/3");
    request.headers.Add("X-Custom: one");
    request.headers.Add("Accept-Language: de");
    request.cookies.Add("sid=abc123");
    // The value has an equals sign of its own: the name ends at the first one, and "dark=blue"
    // must arrive whole.
    request.cookies.Add("theme=dark=blue");
    // No field of the request asks for a POST. The text in post_fields alone turns the method into
    // one, as the check of the recorded method shows.
    request.post_fields = wxString::FromUTF8("name=Zo\xC3\xAB&x=1");

    ASSERT_TRUE(curl->GetContent(0, request)) << curl->GetStatusText(0);
    const RecordedRequest seen = server.LastRequest();
    EXPECT_EQ("POST", seen.method);
    EXPECT_EQ("Agent Zo\xC3\xAB/3", seen.Header("User-Agent"));
    EXPECT_EQ("one", seen.Header("X-Custom"));
    EXPECT_EQ("de", seen.Header("Accept-Language"));
    EXPECT_EQ("name=Zo\xC3\xAB&x=1", seen.body);
    // The two cookies are looked for one by one, because their order in the line is up to
    // libcurl's cookie engine.
    const std::string cookies = seen.Header("Cookie");
    EXPECT_NE(std::string::npos, cookies.find("sid=abc123")) << cookies;
    EXPECT_NE(std::string::npos, cookies.find("theme=dark=blue")) << cookies;
    EXPECT_EQ("accepted", curl->GetRawContent(0));
}

// The settings file and the item list file may hold a line break in a
// user agent, a cookie or an extra header line (edited by hand): sent as it
// is, it would end the header line there and send the rest as a header line
// of its own. The request still goes, without the line breaks, and the log
// tells of each such text once: the transfers of the run repeat it.
TEST_F(CurlTest, ALineBreakInAHeaderTextIsLeftOutAndToldOnce)
{
    // Created before the first transfer, so that it holds the messages of all six transfers below.
    LogCapture log;
    LoopbackServer server;
    server.Script("/p", ScriptedResponse::Text("ok"));
    // Each row gives the real line break and the escaped form in which the log prints it. The
    // doubled backslashes are literal ones: the message shows a backslash and a letter, not a
    // break.
    const struct
    {
        const char* quirk;
        const char* lineBreak;
        const char* shown; // as the log shows it
    } breaks[] = {{"CR LF", "\r\n", "\\r\\n"}, {"LF alone", "\n", "\\n"}, {"CR alone", "\r", "\\r"}};
    // The expected messages in the order of their first appearance. There are five: three for the
    // user agent, one for the cookie and one for the header line.
    std::vector<wxString> told;
    // The second round sends the same texts again and must add no message, which is why the list
    // of expected ones grows in round 0 only.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& b : breaks)
        {
            SCOPED_TRACE(b.quirk);
            const wxString lineBreak = b.lineBreak;
            DownloadRequest request = RequestFor(server.Url("/p"));
            request.user_agent = "Mozilla/5.0" + lineBreak + "X-Injected: agent";
            request.cookies.Add("sid=abc" + lineBreak + "X-Injected: cookie");
            // An intact cookie and an intact header line go along, to show that the cleaning
            // leaves their neighbours alone.
            request.cookies.Add("theme=dark");
            request.headers.Add("X-Extra: one" + lineBreak + "X-Injected: header");
            request.headers.Add("X-Plain: two");
            ASSERT_TRUE(curl->GetContent(0, request)) << curl->GetStatusText(0);
            EXPECT_EQ("ok", curl->GetRawContent(0));

            const RecordedRequest seen = server.LastRequest();
            // If a break got through, the rest of the text would arrive as a header line named
            // X-Injected. With the break taken out, the two parts simply stand together in one
            // value.
            EXPECT_FALSE(seen.HasHeader("X-Injected"));
            for (const auto& [name, value] : seen.headers)
                EXPECT_EQ(std::string::npos, (name + value).find_first_of("\r\n")) << name << ": " << value;
            EXPECT_EQ("Mozilla/5.0X-Injected: agent", seen.Header("User-Agent"));
            EXPECT_EQ("oneX-Injected: header", seen.Header("X-Extra"));
            EXPECT_EQ("two", seen.Header("X-Plain"));
            // The separator in a Cookie line is a semicolon and a blank, so each part but the
            // first starts with a blank that Trim(false) takes off the left side. The '\0'
            // switches off wxSplit's escape character, which would otherwise be the backslash.
            wxArrayString cookies = wxSplit(wxString::FromUTF8(seen.Header("Cookie")), ';', '\0');
            for (wxString& cookie : cookies)
                cookie.Trim(false);
            // Sorted because the order of the cookies isn't fixed; the joined text can then be
            // compared in one go.
            cookies.Sort();
            EXPECT_EQ("sid=abcX-Injected: cookie|theme=dark", wxJoin(cookies, '|', '\0'));

            if (round == 0)
                told.push_back(wxString::Format("The user agent \"Mozilla/5.0%sX-Injected: agent\" holds a "
                                                "line break; it is sent without it.",
                                                b.shown));
            // This holds only right after the first user agent message. The user agent message
            // quotes the text, so each kind of break gives a new message. Those for the cookie and
            // the header line give just the name, so they read the same for all three kinds and
            // are told once.
            if (round == 0 && told.size() == 1)
            {
                told.push_back("The cookie \"sid\" holds a line break; it is sent without it.");
                told.push_back("The header line \"X-Extra\" holds a line break; it is sent without it.");
            }
        }
    }
    std::vector<wxString> yellow;
    for (const CapturedLog& entry : log.Entries())
    {
        // Checked for entries of every level, not just the yellow ones: the message about the
        // cookie may name "sid" but not show "abc...".
        EXPECT_FALSE(entry.text.Contains("abc")) << "a cookie's value stays out: " << Utf8(entry.text);
        if (entry.level == LOG_LEVEL_YELLOW)
            yellow.push_back(entry.text);
    }
    // Comparing the whole lists checks the texts, their order and that nothing was told twice.
    EXPECT_EQ(told, yellow);
}

// Sends the same two cookies to an IP address, a plain host name and a host name beyond ASCII, and
// expects a single Cookie line holding each of them once.
TEST_F(CurlTest, EachCookieGoesOutOnceAsDefined)
{
    LoopbackServer server;
    server.Script("/c", ScriptedResponse::Text("ok"));
    // An IP address and a host name take different ways through the cookie
    // engine's domain rules.
    for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost"),
                                    std::string("b\xC3\xBC"
                                                "cher.localhost")})
    {
        SCOPED_TRACE(host);
        // Put together by hand because the host changes while the port stays that of the one
        // server.
        DownloadRequest request = RequestFor("http://" + host + ":" + std::to_string(server.Port()) + "/c");
        request.cookies.Add("sid=abc123");
        request.cookies.Add("theme=dark=blue");
        ASSERT_TRUE(curl->GetContent(1, request)) << curl->GetStatusText(1);
        const RecordedRequest seen = server.LastRequest();
        // Both cookies must share one line. A second Cookie line would mean that they were also
        // sent by another way than the cookie engine.
        EXPECT_EQ(1u, seen.HeaderCount("Cookie"));
        // In the engine's order, which is not the request's.
        wxArrayString sent = wxSplit(wxString::FromUTF8(seen.Header("Cookie")), ';', '\0');
        for (wxString& cookie : sent)
            cookie.Trim(false);
        sent.Sort();
        EXPECT_EQ("sid=abc123|theme=dark=blue", wxJoin(sent, '|', '\0')) << seen.Header("Cookie");
    }
}

TEST_F(CurlTest, AnAddressWithNonAsciiTextGoesOutPercentEncoded)
{
    LoopbackServer server;
    // The literal is split after \x9F because a hex escape takes in all hex digits that follow:
    // the "e" would become part of the number and make it too large for a char. The page is
    // scripted under its plain UTF-8 path, and requests with the encoded path find it.
    server.Script("/Gr\xC3\xBC\xC3\x9F"
                  "e",
                  ScriptedResponse::Text("ok"));
    // The target is what the server must see in the request line. In the first case the umlauts
    // and the blank are encoded, while "%41" stays: encoding its percent sign again would give
    // "%2541", another address. In the second case even the invalid escape "%zz" goes out
    // untouched.
    const struct
    {
        const char* quirk;
        std::string address;
        std::string target;
    } cases[] = {
        {"umlauts in the path and the query, a blank",
         "/Gr\xC3\xBC\xC3\x9F"
         "e?q=\xC3\xA4 b&x=%41",
         "/Gr%C3%BC%C3%9Fe?q=%C3%A4%20b&x=%41"},
        {"an address that is ASCII already stays as it is", "/Gr%C3%BC%C3%9Fe?a=1&b=%zz",
         "/Gr%C3%BC%C3%9Fe?a=1&b=%zz"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        const wxString address = wxString::FromUTF8(server.Url(c.address));
        DownloadRequest request = RequestFor(address);
        ASSERT_TRUE(curl->GetContent(2, request)) << curl->GetStatusText(2);
        EXPECT_EQ(c.target, server.LastRequest().target);
        EXPECT_EQ("ok", curl->GetRawContent(2));
    }

    // A host name goes out through IDNA.
    const wxString idn = wxString::FromUTF8("http://b\xC3\xBC"
                                            "cher.localhost:") +
                         wxString::Format("%d", server.Port()) +
                         wxString::FromUTF8("/Gr\xC3\xBC\xC3\x9F"
                                            "e");
    // The host is turned into its ASCII form for the name lookup as well as for the Host line,
    // while the path of the same address is percent-encoded as above.
    ASSERT_TRUE(curl->GetContent(2, RequestFor(idn))) << curl->GetStatusText(2);
    const RecordedRequest seen = server.LastRequest();
    EXPECT_EQ("/Gr%C3%BC%C3%9Fe", seen.target);
    // The port stands in the Host line because it isn't the default port of http.
    EXPECT_EQ("xn--bcher-kva.localhost:" + std::to_string(server.Port()), seen.Header("Host"));
}

// Both requests use handle 3. libcurl keeps options and cookies on a handle from one transfer to
// the next, so whatever the first request set has to be cleared before the second.
TEST_F(CurlTest, NextRequestCarriesNothingOfTheLast)
{
    LoopbackServer server;
    // The cookie set here lands in the handle's cookie engine, and with the path "/" it would
    // match the second address too.
    server.Script("/a", ScriptedResponse::Text("first").SetCookie("server=set; Path=/"));
    server.Script("/b", ScriptedResponse::Text("second"));
    DownloadRequest first = RequestFor(server.Url("/a"));
    first.headers.Add("X-Custom: one");
    first.cookies.Add("sid=abc123");
    first.post_fields = "a=1";
    ASSERT_TRUE(curl->GetContent(3, first)) << curl->GetStatusText(3);

    ASSERT_TRUE(curl->GetContent(3, RequestFor(server.Url("/b")))) << curl->GetStatusText(3);
    const RecordedRequest seen = server.LastRequest();
    // A POST text left on the handle would make this request a POST again.
    EXPECT_EQ("GET", seen.method);
    EXPECT_FALSE(seen.HasHeader("X-Custom"));
    // Neither the request's cookie nor the one the server set goes out again.
    EXPECT_FALSE(seen.HasHeader("Cookie")) << seen.Header("Cookie");
    EXPECT_EQ("", seen.body);
    EXPECT_EQ("second", curl->GetRawContent(3));
}

// A request for the header alone gives the length and date without a body. The same handle must
// then be able to fetch the page.
TEST_F(CurlTest, HeaderOnlyRequestThenFullDownload)
{
    LoopbackServer server;
    server.Script("/page",
                  ScriptedResponse::Text("0123456789").LastModified("Tue, 01 Feb 2022 10:11:12 GMT"));
    DownloadRequest request = RequestFor(server.Url("/page"));
    request.header_only = true;
    ASSERT_TRUE(curl->GetContent(0, request)) << curl->GetStatusText(0);
    EXPECT_EQ("HEAD", server.LastRequest().method);
    // No body arrives for a HEAD request, so the stored size is 0, while the length the server
    // announced for the page is still there as text.
    EXPECT_EQ(0u, curl->GetContentSize(0));
    EXPECT_EQ("10", curl->GetContentLength(0));
    // The value comes back in lower case, not as the server sent it.
    EXPECT_EQ("tue, 01 feb 2022 10:11:12 gmt", curl->GetLastModified(0));

    // libcurl keeps the "no body" option until it is reset. Without the reset this second request
    // would go out as HEAD and leave the content empty.
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/page")))) << curl->GetStatusText(0);
    EXPECT_EQ("GET", server.LastRequest().method);
    EXPECT_EQ("0123456789", curl->GetRawContent(0));
}

// The settings hold a choice number. The test reads from the recorded request which protocol
// version libcurl made of it.
TEST_F(CurlTest, HttpVersionReachesTheServer)
{
    LoopbackServer server;
    server.Script("/v", ScriptedResponse::Text("v"));
    // Choices 3 and 4 both arrive as HTTP/1.1, and only the Upgrade line tells them apart: 3
    // offers the switch in clear text, while 4 doesn't, as this address is plain http.
    const struct
    {
        int choice;
        const char* version;
        bool upgrade; // asks to switch to HTTP/2 in clear text
    } rows[] = {
        {1, "HTTP/1.0", false}, {2, "HTTP/1.1", false}, {3, "HTTP/1.1", true}, {4, "HTTP/1.1", false}};
    for (const auto& row : rows)
    {
        CurlSettings settings = FastSettings();
        settings.http_version = row.choice;
        Use(settings);
        ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/v"))))
            << row.choice << Text(curl->GetStatusText(0));
        const RecordedRequest seen = server.LastRequest();
        EXPECT_EQ(row.version, seen.version) << row.choice;
        EXPECT_EQ(row.upgrade, seen.Header("Upgrade") == "h2c") << row.choice;
    }

    CurlSettings settings = FastSettings();
    settings.http_version = 6;
    Use(settings);
    // A libcurl built without HTTP/3 refuses the option itself, so the failure is reported as one
    // of the setup and not of the transfer. Where libcurl has HTTP/3, nothing is checked, since
    // the loopback server is not asked to speak it.
    if (!(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_HTTP3))
    {
        EXPECT_FALSE(curl->GetContent(0, RequestFor(server.Url("/v"))));
        EXPECT_EQ(0u, Text(curl->GetStatusText(0)).find("Could not setup HTTP version: "))
            << Text(curl->GetStatusText(0));
    }
}

// Goes through the encoding choices and checks two things for each: the Accept-Encoding line that
// goes out and whether the body comes back decoded.
TEST_F(CurlTest, AcceptEncodingIsOfferedAndDecoded)
{
    LoopbackServer server;
    const std::string body = "<html><body>" + std::string(2000, 'z') + "</body></html>";
    // For choice 4 only the offer is tested, since the server then sends the body as it is. Choice
    // 5 is libcurl's own list, which differs from build to build, so its text isn't compared as a
    // whole.
    const struct
    {
        int choice;
        const char* offered; // null: no Accept-Encoding line
        BodyEncoding sent;
        bool decoded;
    } rows[] = {
        {0, "identity", BodyEncoding::Identity, true},
        {1, "deflate", BodyEncoding::Deflate, true},
        {2, "gzip", BodyEncoding::Gzip, true},
        {3, "br", BodyEncoding::Brotli, true},
        {4, "zstd", BodyEncoding::Identity, true},
        {5, "", BodyEncoding::Gzip, true},       // everything libcurl knows
        {6, nullptr, BodyEncoding::Gzip, false}, // no decoding either
    };
    for (const auto& row : rows)
    {
        // Scripted anew for each row, so that the same path answers in the encoding of that row.
        server.Script("/enc", ScriptedResponse::Text(body, "text/html").Encoded(row.sent));
        CurlSettings settings = FastSettings();
        settings.accept_encoding = row.choice;
        Use(settings);
        ASSERT_TRUE(curl->GetContent(1, RequestFor(server.Url("/enc")))) << row.choice;
        const RecordedRequest seen = server.LastRequest();
        if (row.offered == nullptr)
            EXPECT_FALSE(seen.HasHeader("Accept-Encoding")) << row.choice;
        else if (*row.offered == '\0')
        {
            // Only two names are looked for in libcurl's list. The test thus needs a libcurl built
            // with gzip and Brotli.
            const std::string offered = seen.Header("Accept-Encoding");
            EXPECT_NE(std::string::npos, offered.find("gzip")) << offered;
            EXPECT_NE(std::string::npos, offered.find("br")) << offered;
        }
        else
            EXPECT_EQ(row.offered, seen.Header("Accept-Encoding")) << row.choice;
        // Without decoding the handle holds the compressed bytes, which can't equal the page.
        if (row.decoded)
            EXPECT_EQ(body, curl->GetRawContent(1)) << row.choice;
        else
            EXPECT_NE(body, curl->GetRawContent(1)) << row.choice;
    }
    wxString type, charset, encoding;
    long length = 0;
    // This reads the answer to the last row, choice 6, where the gzip body stayed compressed. That
    // is why the announced length equals the stored size here; for a decoded body the two would
    // differ.
    curl->GetContentHeaders(1, type, charset, encoding, length);
    EXPECT_EQ("gzip", encoding);
    EXPECT_EQ("text/html", type);
    EXPECT_EQ("", charset);
    EXPECT_EQ(static_cast<long>(curl->GetContentSize(1)), length);
}

// Sends one request by way of a proxy and the next one without, on the same handle.
TEST_F(CurlTest, ProxySettingsOfTheRequest)
{
    LoopbackServer origin;
    LoopbackServer proxy;
    origin.Script("/page", ScriptedResponse::Text("from the origin"));
    // Both servers know the same path, so the text of the body tells which of them answered.
    proxy.Script("/page", ScriptedResponse::Text("from the proxy"));

    DownloadRequest request = RequestFor(origin.Url("/page"));
    request.proxy_server = "127.0.0.1";
    request.proxy_port = proxy.Port();
    request.proxy_type = 1;
    request.proxy_user = "user";
    request.proxy_password = "secret";
    ASSERT_TRUE(curl->GetContent(0, request)) << curl->GetStatusText(0);
    EXPECT_EQ("from the proxy", curl->GetRawContent(0));
    // The origin must not have been asked at all: its count stays 0 until the request without a
    // proxy makes it 1.
    EXPECT_EQ(0u, origin.RequestCount());
    const RecordedRequest seen = proxy.LastRequest();
    EXPECT_EQ(origin.Url("/page"), seen.target); // absolute form: the proxy is asked
    // The Base64 form of "user:secret", which is how Basic authentication sends a user and
    // password.
    EXPECT_EQ("Basic dXNlcjpzZWNyZXQ=", seen.Header("Proxy-Authorization"));

    // The next request without a proxy goes straight to the origin.
    ASSERT_TRUE(curl->GetContent(0, RequestFor(origin.Url("/page")))) << curl->GetStatusText(0);
    EXPECT_EQ("from the origin", curl->GetRawContent(0));
    EXPECT_EQ(1u, origin.RequestCount());
}

// The password that the hiding finds is the one that libcurl sends, in
// every form of the address that libcurl takes.
TEST_F(CurlTest, ThePasswordHiddenIsTheOneTheTransferSends)
{
    LoopbackServer server;
    server.Script("/p", ScriptedResponse::Text("ok"));
    const std::string url = server.Url("/p");
    ASSERT_EQ("http://", url.substr(0, 7));
    const struct
    {
        const char* quirk;
        const char* userPart; // in place of "http://"
        const char* sent;     // user:password
        const char* shown;    // in place of "http://"
    } cases[] = {
        {"one slash after the scheme", "http:/alice:s3cret@", "alice:s3cret", "http:/alice:***@"},
        {"three slashes", "http:///alice:s3cret@", "alice:s3cret", "http:///alice:***@"},
        {"the scheme in capitals", "HTTP:/alice:s3cret@", "alice:s3cret", "HTTP:/alice:***@"},
        {"a backslash after one slash", "http:/\\alice:s3cret@", "\\alice:s3cret", "http:/\\alice:***@"},
        // libcurl takes the scheme's name for the user; a person reads the
        // user name after the backslashes, and the password hidden ends the
        // one that is sent.
        {"backslashes for the slashes", "http:\\\\alice:s3cret@", "http:\\\\alice:s3cret",
         "http:\\\\alice:***@"},
        {"no scheme, a backslash and a quote", "alice:x\\y\"s3cret@", "alice:x\\y\"s3cret", "alice:***@"},
        {"no scheme, a blank", "alice:my s3cret@", "alice:my s3cret", "alice:***@"},
        {"no scheme, an escaped \"@\"", "alice:p%40ss@", "alice:p@ss", "alice:***@"},
        {"no scheme, beyond ASCII", "alice:p\xC3\xA4ss@", "alice:p\xC3\xA4ss", "alice:***@"},
        {"a scheme's name without slashes is the user", "ftp:x@", "ftp:x", "ftp:***@"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        const wxString address = wxString::FromUTF8(c.userPart + url.substr(7));
        ASSERT_TRUE(curl->GetContent(0, RequestFor(address))) << curl->GetStatusText(0);
        // The expected line is made from the user and password in plain form, so a row shows what
        // libcurl understood and not its Base64 text.
        EXPECT_EQ("Basic " + Text(wxBase64Encode(c.sent, std::strlen(c.sent))),
                  server.LastRequest().Header("Authorization"));
        // Everything around the password must stay as typed, including the odd slashes and the
        // case of the scheme.
        EXPECT_EQ(wxString::FromUTF8(c.shown + url.substr(7)), RedactAddress(address));
    }

    // The proxy, handed over as typed: libcurl unescapes its password.
    LoopbackServer proxy;
    proxy.Script("/p", ScriptedResponse::Text("from the proxy"));
    DownloadRequest request = RequestFor(server.Url("/p"));
    request.proxy_server = wxString::Format("alice:p%%40ss@127.0.0.1:%d", proxy.Port());
    ASSERT_TRUE(curl->GetContent(0, request)) << curl->GetStatusText(0);
    // The 10 is the number of bytes in "alice:p@ss", six up to the colon and four for the
    // password.
    EXPECT_EQ("Basic " + Text(wxBase64Encode("alice:p@ss", 10)),
              proxy.LastRequest().Header("Proxy-Authorization"));
    // Both forms have to be known for hiding, first the one typed and then the unescaped one,
    // since the first stands in the proxy text and the second is what is sent.
    EXPECT_EQ((std::vector<PasswordText>{wxString("p%40ss"), wxString("p@ss")}),
              ProxyPasswordTexts(request.proxy_server));
}

// A password of one or two characters stays hidden in the address, while
// libcurl's messages about the transfer, where it stands in many a word,
// read as libcurl wrote them.
TEST_F(CurlTest, AShortPasswordLeavesLibcurlsMessagesReadable)
{
    LoopbackServer server;
    // Announces 1000 bytes and closes after 400, which leaves the 600 bytes named in libcurl's
    // message.
    server.Script("/drop", ScriptedResponse::Text(std::string(1000, 'd')).DropAfter(400));
    TransferEventRecorder events;
    curl->SetEventHandler(0, &events);
    CurlSettings settings = FastSettings();
    // Without it no debug events would come, and the loop over them below would check nothing.
    settings.verbose = 1;
    Use(settings);
    const std::string refused = "127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort());
    const std::string dropped = server.Url("/drop").substr(7);
    const struct
    {
        const char* password;
        std::string hostAndPath;
        const char* status; // the start of the status text
    } rows[] = {
        {"e", refused + "/", "Getting content of URL failed: Failed to connect to 127.0.0.1 port "},
        {"1", refused + "/", "Getting content of URL failed: Failed to connect to 127.0.0.1 port "},
        {"%6F", refused + "/", "Getting content of URL failed: Failed to connect to 127.0.0.1 port "}, // "o"
        {"ed", refused + "/", "Getting content of URL failed: Failed to connect to 127.0.0.1 port "},
        {"e", dropped, "Getting content of URL failed: transfer closed with 600 bytes remaining to read"},
        {"0", dropped, "Getting content of URL failed: transfer closed with 600 bytes remaining to read"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.password);
        SCOPED_TRACE(row.hostAndPath);
        // Cleared for each row, so that the checks below see the events of this transfer and no
        // earlier one.
        events.seen.clear();
        const wxString address = "http://u:" + wxString(row.password) + "@" + wxString(row.hostAndPath);
        EXPECT_FALSE(curl->GetContent(0, RequestFor(address)));
        // The events are posted to a queue and reach the recorder when that is worked off, so this
        // has to come before events.Debug() is read.
        PumpPending();
        const std::string status = Text(curl->GetStatusText(0));
        EXPECT_EQ(row.status, status.substr(0, std::strlen(row.status)));
        EXPECT_EQ(std::string::npos, status.find("***")) << status;
        // Guards against an empty pass: if no debug event came, the loop would find no stars
        // either. At least one event has to name the host.
        bool named = false;
        for (const SeenEvent& event : events.Debug())
        {
            EXPECT_FALSE(event.text.Contains("***")) << Text(event.text);
            named = named || event.text.Contains("127.0.0.1");
        }
        EXPECT_TRUE(named) << "libcurl's debug text names the host";
        // In the address even a password of one character is replaced, as its place there is known
        // and needs no search through the text.
        EXPECT_EQ("http://u:***@" + wxString(row.hostAndPath), RedactAddress(address));
    }
}

// A proxy typed with its user and password and a slip in it: libcurl
// refuses it and names it in its message, which reaches the log, the boxes
// and the notices of every check.
TEST_F(CurlTest, AProxyWithASlipIsNamedWithoutItsPassword)
{
    LoopbackServer server;
    server.Script("/p", ScriptedResponse::Text("ok"));
    TransferEventRecorder events;
    curl->SetEventHandler(0, &events);
    CurlSettings settings = FastSettings();
    settings.verbose = 1;
    Use(settings);
    // The slips are a port that isn't a number, a blank inside the password and an IPv6 address
    // without its closing bracket. In each case the stars take the place of the password alone,
    // and the slip itself stays visible.
    const struct
    {
        const char* proxy;
        const char* shown;
    } slips[] = {{"alice:s3cret@127.0.0.1:80x", "alice:***@127.0.0.1:80x"},
                 {"alice:s3c ret@127.0.0.1", "alice:***@127.0.0.1"},
                 {"http://alice:s3cret@[::1", "http://alice:***@[::1"}};
    for (const auto& slip : slips)
    {
        SCOPED_TRACE(slip.proxy);
        events.seen.clear();
        DownloadRequest request = RequestFor(server.Url("/p"));
        request.proxy_server = slip.proxy;
        EXPECT_FALSE(curl->GetContent(0, request));
        PumpPending();
        const wxString shown = slip.shown;
        // Unlike the very short passwords of the test above, one of this length is also replaced
        // inside libcurl's message.
        EXPECT_EQ("Getting content of URL failed: Unsupported proxy syntax in '" + shown + "'",
                  curl->GetStatusText(0));
        bool named = false;
        for (const SeenEvent& event : events.Debug())
        {
            // Looks for just the first three characters, which both "s3cret" and "s3c ret" share,
            // so a password hidden only in part is found too.
            EXPECT_FALSE(event.text.Contains("s3c")) << Text(event.text);
            named = named || event.text.Contains(shown);
        }
        EXPECT_TRUE(named) << "libcurl's own debug text names the proxy";
    }
    // A proxy that can't be used must not lead to a direct connection: the server hears nothing.
    EXPECT_EQ(0u, server.RequestCount());
}

// Checks each stored proxy type by the first bytes that libcurl sends to the proxy. The transfers
// themselves are expected to fail.
TEST_F(CurlTest, ProxyTypeDecidesTheHandshake)
{
    // Nothing listens on this port, so a transfer that went past the proxy couldn't succeed by
    // chance.
    const int nowhere = LoopbackServer::ClosedPort();
    // The host is a name here and not an address, because the second half of the test asks who
    // resolves it.
    const std::string plainTarget = "http://localhost:" + std::to_string(nowhere) + "/";
    const std::string tlsTarget = "https://127.0.0.1:" + std::to_string(nowhere) + "/";
    // The https target makes an HTTP proxy open a tunnel with CONNECT, whose line shows the HTTP
    // version. The bytes 16 03 start a TLS handshake record, 04 01 is SOCKS version 4 with the
    // connect command, and 05 is SOCKS version 5.
    const struct
    {
        long storedType;
        std::string target;
        std::string expectedStart;
        const char* quirk;
    } rows[] = {
        {PROXY_TYPE_HTTP, plainTarget, "GET http://localhost:", "HTTP proxy: absolute-form request"},
        {PROXY_TYPE_HTTP_1_0, tlsTarget, "CONNECT 127.0.0.1:" + std::to_string(nowhere) + " HTTP/1.0",
         "HTTP/1.0 tunnel"},
        {PROXY_TYPE_HTTP, tlsTarget, "CONNECT 127.0.0.1:" + std::to_string(nowhere) + " HTTP/1.1",
         "HTTP/1.1 tunnel"},
        {PROXY_TYPE_HTTPS, plainTarget, "\x16\x03", "HTTPS proxy: TLS with the proxy first"},
        {PROXY_TYPE_SOCKS4, plainTarget, std::string("\x04\x01", 2), "SOCKS4"},
        {PROXY_TYPE_SOCKS5, plainTarget, std::string("\x05", 1), "SOCKS5"},
    };
    for (const auto& row : rows)
    {
        // A new recorder for each row, with a port of its own, so that no bytes of an earlier
        // handshake are mixed in.
        HandshakeRecorder recorder;
        DownloadRequest request = RequestFor(row.target);
        request.proxy_server = "127.0.0.1";
        request.proxy_port = recorder.Port();
        request.proxy_type = row.storedType;
        EXPECT_FALSE(curl->GetContent(0, request)) << row.quirk;
        const std::string received = recorder.Received();
        // Only the beginning is compared, since what follows, such as further header lines or the
        // TLS greeting, differs between builds of libcurl.
        EXPECT_EQ(row.expectedStart, received.substr(0, row.expectedStart.size())) << row.quirk;
    }

    // Who resolves the host name: SOCKS4 and SOCKS5 send an address (resolved
    // here; "localhost" needs no name server), 4A and 5-hostname the name.
    const struct
    {
        long storedType;
        bool nameSent;
    } resolving[] = {{PROXY_TYPE_SOCKS4, false},
                     {PROXY_TYPE_SOCKS4A, true},
                     {PROXY_TYPE_SOCKS5, false},
                     {PROXY_TYPE_SOCKS5_HOSTNAME, true}};
    // The search needs the bytes of the handshake alone. The request that follows a finished
    // handshake would carry "localhost" in its Host line and spoil the rows that expect no name.
    for (const auto& row : resolving)
    {
        HandshakeRecorder recorder;
        DownloadRequest request = RequestFor(plainTarget);
        request.proxy_server = "127.0.0.1";
        request.proxy_port = recorder.Port();
        request.proxy_type = row.storedType;
        EXPECT_FALSE(curl->GetContent(0, request));
        const std::string received = recorder.Received();
        EXPECT_EQ(row.nameSent, received.find("localhost") != std::string::npos) << row.storedType;
    }
}

// Makes two requests on one handle and tells from the client's port whether they shared a
// connection.
TEST_F(CurlTest, ConnectionReuseFollowsTheSetting)
{
    LoopbackServer server;
    server.Script("/r", ScriptedResponse::Text("r"));
    for (int forbid : {0, 1})
    {
        CurlSettings settings = FastSettings();
        settings.forbid_reuse = forbid;
        Use(settings);
        // The count below must be 2 for this round alone, without the requests of the round
        // before.
        server.ClearRequests();
        // Both requests use handle 2, because a connection is kept with the handle that opened it.
        ASSERT_TRUE(curl->GetContent(2, RequestFor(server.Url("/r"))));
        ASSERT_TRUE(curl->GetContent(2, RequestFor(server.Url("/r"))));
        const auto requests = server.Requests();
        ASSERT_EQ(2u, requests.size());
        // The same client port on both requests means the same connection. With forbid 0 the ports
        // must be equal, with forbid 1 a second connection gives another port.
        EXPECT_EQ(forbid == 0, requests[0].remote_port == requests[1].remote_port) << forbid;
    }
}

TEST_F(CurlTest, TcpKeepAliveReachesTheSocket)
{
    LoopbackServer server;
    server.Script("/k", ScriptedResponse::Text("k"));
    CurlSettings settings = FastSettings();
    settings.tcp_keep_alive = 1;
    // Values that no system default is likely to share, so finding 33 and 17 on the socket shows
    // that they came from the settings.
    settings.tcp_keep_idle = 33;
    settings.tcp_keep_interval = 17;
    Use(settings);
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/k"))));
    // The connection stays open in the handle's cache.
    const int fd = FindClientSocket(server.Port());
    ASSERT_GE(fd, 0);
    int on = 0, idle = 0, interval = 0;
    // Goes in as the size of the buffer and is overwritten with the size of the value. It can
    // serve all three calls because each of these options is an int.
    socklen_t length = sizeof(int);
    ASSERT_EQ(0, getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &length));
    ASSERT_EQ(0, getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &length));
    ASSERT_EQ(0, getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &length));
    EXPECT_EQ(1, on);
    EXPECT_EQ(33, idle);
    EXPECT_EQ(17, interval);
}

// Follows a chain of two redirects and then repeats it with the limit at 1 and with following
// switched off.
TEST_F(CurlTest, RedirectsAreFollowedAndEveryHeaderBlockKept)
{
    LoopbackServer server;
    server.Script("/r1", ScriptedResponse::Redirect("/r2").Header("X-First", "yes"));
    server.Script("/r2", ScriptedResponse::Redirect("/final", 301));
    server.Script("/final", ScriptedResponse::Text("landed"));
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/r1")))) << curl->GetStatusText(0);
    EXPECT_EQ("landed", curl->GetRawContent(0));
    const std::string header = Text(curl->GetHeaderText(0));
    const size_t first = header.find("HTTP/1.1 302");
    const size_t second = header.find("HTTP/1.1 301");
    const size_t last = header.find("HTTP/1.1 200");
    EXPECT_TRUE(first < second && second < last) << header;
    // Both redirects have a Location line, and the later one wins: "/final" and not "/r2". X-First
    // comes in the first block alone and is still found, so the values are gathered over all
    // blocks.
    EXPECT_EQ("/final", curl->GetHeaderValue(0, "location"));
    EXPECT_EQ("yes", curl->GetHeaderValue(0, "x-first"));
    EXPECT_EQ("6", curl->GetContentLength(0));

    CurlSettings settings = FastSettings();
    // One redirect is allowed: the step from /r1 to /r2 uses it up, and the one to /final is
    // refused.
    settings.max_redirs = 1;
    Use(settings);
    EXPECT_FALSE(curl->GetContent(0, RequestFor(server.Url("/r1"))));
    EXPECT_EQ("Getting content of URL failed: Maximum (1) redirects followed", curl->GetStatusText(0));

    // Now the redirect answer itself is the result. It counts as a success, and its header lines
    // can be read.
    settings.follow_location = 0;
    Use(settings);
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/r1"))));
    EXPECT_EQ("yes", curl->GetHeaderValue(0, "x-first"));
    // The last request the server saw is the first address, so libcurl didn't go on to /r2.
    EXPECT_EQ(1u, server.LastRequest().path == "/r1" ? 1u : 0u);
}

// The same two error pages are a failure with a message when fail_on_error is 1, and ordinary
// content when it is 0.
TEST_F(CurlTest, FailOnErrorDecidesAboutErrorStatus)
{
    LoopbackServer server;
    server.Script("/missing", ScriptedResponse::Status(404, "no such page"));
    server.Script("/broken", ScriptedResponse::Status(503, "try later"));
    for (int fail : {1, 0})
    {
        CurlSettings settings = FastSettings();
        settings.fail_on_error = fail;
        Use(settings);
        for (const char* path : {"/missing", "/broken"})
        {
            const bool ok = curl->GetContent(0, RequestFor(server.Url(path)));
            // The transfer worked in both cases; the setting alone decides whether a status of 400
            // or more counts as a failure.
            EXPECT_EQ(fail == 0, ok) << path;
            if (fail)
                EXPECT_EQ(std::string("Getting content of URL failed: The requested URL returned error: ") +
                              (path[1] == 'm' ? "404" : "503"),
                          Text(curl->GetStatusText(0)));
            else
                EXPECT_EQ(path[1] == 'm' ? "no such page" : "try later", curl->GetRawContent(0));
        }
    }
}

// --- What the handle records ---

TEST_F(CurlTest, ResponseHeaderValues)
{
    // Tests how header values are stored: keys and some values in lower case, repeated and folded
    // lines, and quotes.
    LoopbackServer server;
    server.Script("/h", ScriptedResponse::Text("abc", "Text/HTML; Charset=\"UTF-8\"")
                            .LastModified("Tue, 01 Feb 2022 10:11:12 GMT")
                            .SetCookie("a=1")
                            .SetCookie("b=2")
                            .Header("X-Folded", "first\r\n second")
                            .Header("X-QUOTED", "\"\""));
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/h")))) << curl->GetStatusText(0);
    EXPECT_EQ("tue, 01 feb 2022 10:11:12 gmt", curl->GetLastModified(0));
    EXPECT_EQ("3", curl->GetContentLength(0));
    // Of two lines with the same name the last one is kept.
    EXPECT_EQ("b=2", curl->GetHeaderValue(0, "set-cookie"));
    // A header line that starts with a blank goes on with the line before; the break and the blank
    // between them become a single blank.
    EXPECT_EQ("first second", curl->GetHeaderValue(0, "x-folded"));
    // The main value comes without its quotes, so a pair of quotes with nothing between them gives
    // an empty text.
    EXPECT_EQ("", curl->GetHeaderMainValue(0, "x-quoted"));
    EXPECT_EQ("", curl->GetHeaderValue(0, "X-Folded")); // keys are lower case
    wxString type, charset, encoding;
    long length = 0;
    curl->GetContentHeaders(0, type, charset, encoding, length);
    EXPECT_EQ("text/html", type);
    // The charset was sent as "UTF-8" in quotes and with a capital in its name. It is found
    // nevertheless and comes back in lower case without the quotes.
    EXPECT_EQ("utf-8", charset);
    EXPECT_EQ("", encoding);
    EXPECT_EQ(3, length);
    // The header text keeps the lines as received, with the fold and the capitals that the single
    // values have lost.
    EXPECT_NE(std::string::npos, Text(curl->GetHeaderText(0)).find("X-Folded: first\r\n second"));
    // Bytes and characters are equal in number only if the text is plain ASCII and holds no NUL,
    // at which Text() would stop.
    EXPECT_EQ(Text(curl->GetHeaderText(0)).size(), curl->GetHeaderText(0).length());
}

TEST_F(CurlTest, StatisticsAndCookieList)
{
    LoopbackServer server;
    server.Script("/s", ScriptedResponse::Text(std::string(5000, 's')).SetCookie("srv=1; Path=/"));
    DownloadRequest request = RequestFor(server.WxUrl("/s"), kTransferGuid);
    request.cookies.Add("sid=abc");
    ASSERT_TRUE(curl->GetContent(4, request)) << curl->GetStatusText(4);

    const std::string statistics = Text(curl->GetStatistics(4));
    // Only the part up to the size is compared word for word, as the times that follow change from
    // run to run.
    const std::string start =
        "Statistics for: " + server.Url("/s") + " (GUID='" + kTransferGuid + "'): Downloaded: 5000 bytes. ";
    EXPECT_EQ(start, statistics.substr(0, start.size())) << statistics;
    // A loopback transfer is expected to take less than a second, so the time starts with "0.".
    EXPECT_NE(std::string::npos, statistics.find("Total d/l time: 0.")) << statistics;

    const std::string cookies = Text(curl->GetCookies(4));
    // libcurl lists a cookie as one line of fields parted by tabs, with the name and value last.
    // The list holds the cookie of the request as well as the one the server set.
    EXPECT_NE(std::string::npos, cookies.find("\tsid\tabc")) << cookies;
    EXPECT_NE(std::string::npos, cookies.find("\tsrv\t1")) << cookies;
    // Two cookies give two lines, so a line break has to stand between them, but none may follow
    // the last.
    EXPECT_NE(std::string::npos, cookies.find('\n')) << cookies;
    EXPECT_NE('\n', cookies.back());
    EXPECT_EQ("OK", curl->GetStatusText(4));
    EXPECT_EQ(5000u, curl->GetReceivedBytes(4));
}

TEST_F(CurlTest, BinaryBodyAndItsCopy)
{
    LoopbackServer server;
    std::string bytes;
    // Runs four times through all 256 byte values. The NULs among them would end the content early
    // if it were handled as a C string anywhere.
    for (int i = 0; i < 1024; ++i)
        bytes += static_cast<char>(i % 256);
    server.Script("/bin", ScriptedResponse::Binary(bytes));
    server.Script("/empty", ScriptedResponse::Text(""));
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/bin"))));
    std::unique_ptr<char[]> copy;
    ASSERT_EQ(1024u, curl->CopyContent(0, copy));
    // The length is given because the copy may hold NULs and comes without a terminator to rely
    // on.
    EXPECT_EQ(bytes, std::string(copy.get(), 1024));
    EXPECT_EQ(bytes, curl->GetRawContent(0));

    // Here the pointer still holds the copy of the first body. An empty body must give the count 0
    // and also reset the pointer, so that no old bytes are taken for the new content.
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/empty"))));
    EXPECT_EQ(0u, curl->CopyContent(0, copy));
    EXPECT_EQ(nullptr, copy.get());
}

TEST_F(CurlTest, InvalidIndexChangesNothing)
{
    LoopbackServer server;
    server.Script("/x", ScriptedResponse::Text("x"));
    // The valid indexes end one below kHandleCount, so this is the first invalid one. It must be
    // refused before a request goes out.
    EXPECT_FALSE(curl->GetContent(CurlManager::kHandleCount, RequestFor(server.Url("/x"))));
    EXPECT_EQ(0u, server.RequestCount());
    EXPECT_EQ("", curl->GetStatusText(CurlManager::kHandleCount));
    EXPECT_EQ(0u, curl->GetContentSize(CurlManager::kHandleCount));
    int flags = 0;
    bool binary = false;
    wxString log;
    // A reading call with a bad index gives an empty text too, whether it is just past the end or
    // far beyond it.
    EXPECT_EQ("", curl->GetConvertedContent(99, flags, binary, log));
}

// --- Conversion of the body to text ---

TEST_F(CurlTest, ConvertedContentAddsTheHeaderSummary)
{
    LoopbackServer server;
    server.Script("/t", ScriptedResponse::Text("hello", "text/plain; charset=ISO-8859-1"));
    std::string seenCharset;
    std::string seenType;
    std::string seenAddress;
    // The converter stands in for the real text detection. It notes what the manager hands it and
    // returns fixed results, so that what the manager adds to them can be told apart.
    curl->SetContentConverter(
        [&](const char* bytes, size_t length, const std::string& address, const std::string& charset,
            const std::string& type, int& flags, bool& binary, wxString& log)
        {
            seenCharset = charset;
            seenType = type;
            seenAddress = address;
            flags = 4;
            binary = false;
            log = "Converted.";
            return wxString::FromUTF8(bytes, length);
        });
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/t"))));
    int flags = 0;
    // Starts with the opposite of what the converter sets, so the check below proves that its
    // value got through.
    bool binary = true;
    wxString log;
    EXPECT_EQ("hello", curl->GetConvertedContent(0, flags, binary, log));
    // The 4 is the converter's and the 512 is added by the manager, along with the header summary
    // in the log.
    EXPECT_EQ(4 + 512, flags);
    EXPECT_FALSE(binary);
    EXPECT_EQ("Converted. Header: type='text/plain', char-set='iso-8859-1', encoding='', length=5.", log);
    EXPECT_EQ("iso-8859-1", seenCharset);
    EXPECT_EQ("text/plain", seenType);
    EXPECT_EQ(server.Url("/t"), seenAddress);

    // A binary verdict counts as usable too, without text.
    curl->SetContentConverter(
        [](const char*, size_t, const std::string&, const std::string&, const std::string&, int& flags,
           bool& binary, wxString&)
        {
            flags = 8;
            binary = true;
            return wxString();
        });
    log.clear();
    // Runs over the bytes of the transfer above once more; no new request is needed to convert
    // again.
    EXPECT_EQ("", curl->GetConvertedContent(0, flags, binary, log));
    EXPECT_TRUE(binary);
    EXPECT_EQ(8 + 512, flags);
}

// When the converter gives neither a text nor a binary verdict, the result is left as the
// converter set it and the raw bytes are written to a file.
TEST_F(CurlTest, ContentWithoutTextIsDumped)
{
    LoadedSettings settings;
    // The dump depends on this setting, so it is written before the conversion runs.
    settings.Config()->Write("/Log/EncodingErrors", true);
    LoopbackServer server;
    server.Script("/t", ScriptedResponse::Text("\x81\x82 not text"));
    curl->SetContentConverter(
        [](const char*, size_t, const std::string&, const std::string&, const std::string&, int& flags,
           bool& binary, wxString&)
        {
            flags = 256;
            binary = false;
            return wxString();
        });
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl("/t"), kTransferGuid)));
    int flags = 0;
    bool binary = false;
    wxString log = "unchanged";
    EXPECT_EQ("", curl->GetConvertedContent(0, flags, binary, log));
    // No 512 is added and the log text stays as it was, which marks the conversion as one without
    // a usable result.
    EXPECT_EQ(256, flags);
    EXPECT_EQ("unchanged", log);
    // The file is named after the GUID in the request, so this transfer needs kTransferGuid.
    const wxString dump = settings.Store()->GetTempDir() + kTransferGuid + ".encoding_error.dump";
    EXPECT_EQ("\x81\x82 not text", ReadFileBytes(dump));
}

// --- Events ---

TEST_F(CurlTest, ProgressEventsWithAndWithoutALength)
{
    LoopbackServer server;
    const std::string body(300000, 'p');
    server.Script("/sized", ScriptedResponse::Text(body));
    // Without a Content-Length no percentage can be worked out, so the events count bytes instead.
    server.Script("/unsized", ScriptedResponse::Text(body, "application/octet-stream").WithoutLength());
    TransferEventRecorder events;
    curl->SetEventHandler(5, &events);

    ASSERT_TRUE(curl->GetContent(5, RequestFor(server.Url("/sized"))));
    PumpPending();
    auto progress = events.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ("100.00% downloaded", progress.back().text);
    // In a progress event the number is the index of the handle, and the extra value is the count
    // of bytes so far.
    EXPECT_EQ(5, progress.back().number);
    EXPECT_EQ(300000, progress.back().extra);

    events.seen.clear();
    ASSERT_TRUE(curl->GetContent(5, RequestFor(server.Url("/unsized"))));
    EXPECT_EQ(body, curl->GetRawContent(5));
    PumpPending();
    progress = events.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ("300000 bytes downloaded", progress.back().text);
    for (const SeenEvent& event : progress)
    {
        // A percentage of an unknown total would be a division by zero, which prints as "inf" or
        // "nan".
        EXPECT_EQ(wxNOT_FOUND, event.text.Find("inf")) << event.text;
        EXPECT_EQ(wxNOT_FOUND, event.text.Find("nan")) << event.text;
    }

    // A POST reports its upload.
    events.seen.clear();
    server.Script("/upload", ScriptedResponse::Text("ok"));
    DownloadRequest post = RequestFor(server.Url("/upload"));
    post.post_fields = wxString('u', 200000);
    post.headers.Add("Content-Type: application/octet-stream"); // not a form, which the server limits
    ASSERT_TRUE(curl->GetContent(5, post)) << curl->GetStatusText(5);
    EXPECT_EQ(200000u, server.LastRequest().body.size());
    PumpPending();
    // Looked for among all events rather than at the end, since the answer to the POST is
    // downloaded after the upload and reports progress of its own.
    bool uploaded = false;
    for (const SeenEvent& event : events.Progress())
        uploaded = uploaded || event.text == "100.00% uploaded";
    EXPECT_TRUE(uploaded);

    // Without a handler nothing is posted; after taking the handler away neither.
    events.seen.clear();
    curl->SetEventHandler(5, nullptr);
    ASSERT_TRUE(curl->GetContent(5, RequestFor(server.Url("/sized"))));
    PumpPending();
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(CurlTest, ProgressComesAtMostTenTimesASecondAndEndsWithTheFinalCount)
{
    // Each event wakes the window: a page that arrives in a hundred pieces
    // gives a few events, not a hundred, and the last has the whole count.
    LoopbackServer server;
    // The 3000 bytes in pieces of 30 make the hundred pieces, spread out so that several reports
    // fall due while they arrive.
    server.Script("/pieces", ScriptedResponse::Text(std::string(3000, 'p')).Slow(30, 3));
    TransferEventRecorder events;
    curl->SetEventHandler(5, &events);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(curl->GetContent(5, RequestFor(server.Url("/pieces"))));
    // The whole tenths of a second that the transfer took, rounded down: 350 ms give 3. It is
    // measured and not assumed, so a slow machine raises the limit below with it.
    const auto tenths =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count() /
        100;
    PumpPending();
    const auto progress = events.Progress();
    ASSERT_FALSE(progress.empty());
    // After 350 ms, for example, up to 3 + 2 = 5 events are allowed: one for each tenth, with room
    // for one at the start and the final count.
    EXPECT_LE(static_cast<long long>(progress.size()), tenths + 2) << progress.size() << " in " << tenths;
    EXPECT_EQ("100.00% downloaded", progress.back().text);
    EXPECT_EQ(3000, progress.back().extra);
}

TEST_F(CurlTest, APageThatComesAtOnceGivesOneProgressEvent)
{
    LoopbackServer server;
    server.Script("/quick", ScriptedResponse::Text(std::string(2000, 'q')));
    TransferEventRecorder events;
    curl->SetEventHandler(5, &events);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(curl->GetContent(5, RequestFor(server.Url("/quick"))));
    // Taken before the queue is worked off, so that the time covers the transfer alone.
    const bool quick = std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100);
    PumpPending();
    const auto progress = events.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ("100.00% downloaded", progress.back().text);
    EXPECT_EQ(2000, progress.back().extra);
    // Within a tenth of a second only the final count wakes the window (a
    // busy machine may take longer; then the spacing above holds).
    if (quick)
    {
        EXPECT_EQ(1u, progress.size());
    }
}

TEST_F(CurlTest, DebugEventsOnlyWhileVerbose)
{
    LoopbackServer server;
    server.Script("/d", ScriptedResponse::Text("debug me"));
    TransferEventRecorder events;
    curl->SetEventHandler(6, &events);
    // The verification handle gets a handler too. That it posts nothing later is then due to the
    // handle and not to a missing handler.
    curl->SetEventHandler(CurlManager::kVerifyHandle, &events);

    ASSERT_TRUE(curl->GetContent(6, RequestFor(server.Url("/d"))));
    PumpPending();
    EXPECT_TRUE(events.Debug().empty());

    CurlSettings settings = FastSettings();
    settings.verbose = 1;
    Use(settings);
    ASSERT_TRUE(curl->GetContent(6, RequestFor(server.Url("/d"))));
    PumpPending();
    const auto debug = events.Debug();
    ASSERT_FALSE(debug.empty());
    bool info = false, sent = false, received = false;
    for (const SeenEvent& event : debug)
    {
        // In a debug event the extra value is the index of the handle, while the number is
        // libcurl's kind of message. Progress events carry the index in the number instead.
        EXPECT_EQ(6, event.extra);
        if (event.number == CURLINFO_TEXT)
            info = info || event.text.StartsWith("== Info: ");
        // The size of the sent header depends on libcurl's user agent and the port, so question
        // marks stand for the digits that vary. The literal is split because two question marks
        // and a closing parenthesis in a row form a trigraph, which some compiler modes replace by
        // a bracket.
        if (event.number == CURLINFO_HEADER_OUT)
            sent = sent || event.text.Matches("=> Send header, 00000????? bytes (0x000000?"
                                              "?)\n");
        // The body "debug me" has 8 bytes, which the message gives in decimal and in hexadecimal.
        if (event.number == CURLINFO_DATA_IN)
            received = received || event.text == "<= Recv data, 0000000008 bytes (0x00000008)\n";
        // Only the size of a block travels, never its bytes.
        EXPECT_EQ(wxNOT_FOUND, event.text.Find("debug me"));
    }
    EXPECT_TRUE(info);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(received);

    // The address verification's handle posts nothing and records no header.
    events.seen.clear();
    // The verbose setting is still in force here, and the handle stays silent all the same.
    ASSERT_TRUE(curl->GetContent(CurlManager::kVerifyHandle, RequestFor(server.Url("/d"))));
    PumpPending();
    EXPECT_TRUE(events.seen.empty());
    // The body is kept as on any other handle; just the header, the values read from it and the
    // statistics stay empty.
    EXPECT_EQ("debug me", curl->GetRawContent(CurlManager::kVerifyHandle));
    EXPECT_EQ("", curl->GetHeaderText(CurlManager::kVerifyHandle));
    EXPECT_EQ("", curl->GetLastModified(CurlManager::kVerifyHandle));
    EXPECT_EQ("", curl->GetStatistics(CurlManager::kVerifyHandle));
}

// --- Failures and limits ---

TEST_F(CurlTest, EachFailureNamesItsCause)
{
    LoopbackServer server;
    server.Script("/drop", ScriptedResponse::Text(std::string(1000, 'd')).DropAfter(400));
    // The status is compared by its beginning, since libcurl may end a message with details such
    // as the port or the time taken. For the malformed address only the manager's own words are
    // checked.
    const struct
    {
        std::string address;
        std::string status; // the start of the status text
        const char* failure;
    } rows[] = {
        {"", "Invalid (empty) item address provided.", "empty address"},
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/",
         "Getting content of URL failed: Failed to connect to 127.0.0.1 port", "refused connection"},
        {server.Url("/drop"),
         "Getting content of URL failed: transfer closed with 600 bytes remaining to read",
         "connection dropped mid-body"},
        {"zvn://127.0.0.1/", "Getting content of URL failed: Protocol \"zvn\" not supported",
         "unknown scheme"},
        {"http://[::1/", "Getting content of URL failed: ", "malformed address"},
    };
    for (const auto& row : rows)
    {
        EXPECT_FALSE(curl->GetContent(0, RequestFor(row.address))) << row.failure;
        const std::string status = Text(curl->GetStatusText(0));
        EXPECT_EQ(row.status, status.substr(0, row.status.size())) << row.failure << ": " << status;
    }
    // What arrived before the connection dropped stays readable.
    ASSERT_FALSE(curl->GetContent(0, RequestFor(server.Url("/drop"))));
    EXPECT_EQ(400u, curl->GetReceivedBytes(0));
    EXPECT_EQ(std::string(400, 'd'), curl->GetRawContent(0));
    EXPECT_FALSE(curl->GetHeaderText(0).empty());
    // The header text is there, as the check before shows, but the single values are read from it
    // only after a successful transfer.
    EXPECT_EQ("", curl->GetContentLength(0)); // not parsed after a failure
}

TEST_F(CurlTest, NameServersNeedALibcurlThatSupportsThem)
{
    LoopbackServer server;
    server.Script("/n", ScriptedResponse::Text("n"));
    CurlSettings settings = FastSettings();
    settings.dns_servers = "127.0.0.1";
    Use(settings);
    // The address is a number, so no name server is ever asked. What counts is whether libcurl
    // takes the option.
    const bool ok = curl->GetContent(0, RequestFor(server.Url("/n")));
    // libcurl needs the c-ares resolver for its own list of name servers. Without it the option is
    // refused, and the transfer must stop there instead of quietly using the system's servers.
    if (curl_version_info(CURLVERSION_NOW)->ares == nullptr)
    {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(curl->GetStatusText(0).StartsWith("Could not setup DNS servers for connection: "))
            << curl->GetStatusText(0);
        EXPECT_EQ(0u, server.RequestCount());
    }
    // Cleared again, transfers work.
    Use(FastSettings());
    EXPECT_TRUE(curl->GetContent(0, RequestFor(server.Url("/n")))) << curl->GetStatusText(0);
}

TEST_F(CurlTest, TimeoutEndsAStalledResponse)
{
    LoopbackServer server;
    // Announces 100 bytes and falls silent after 30, so nothing but the time limit can end the
    // transfer.
    server.Script("/stall", ScriptedResponse::Text(std::string(100, 's')).StallAfter(30));
    CurlSettings settings = FastSettings();
    settings.timeout = 1;
    Use(settings);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(curl->GetContent(0, RequestFor(server.Url("/stall"))));
    // The limit is one second. The wide margin keeps a busy machine from failing the test while
    // still showing that the transfer didn't hang.
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_TRUE(curl->GetStatusText(0).StartsWith("Getting content of URL failed: Operation timed out after"))
        << curl->GetStatusText(0);
    EXPECT_EQ(30u, curl->GetReceivedBytes(0));
}

TEST_F(CurlTest, ConnectTimeoutEndsAnUnansweredConnection)
{
    // The connection attempt gets no answer, neither accepted nor refused, so it ends when
    // connect_timeout runs out.
    UnansweredListener listener;
    CurlSettings settings = FastSettings();
    settings.connect_timeout = 1;
    Use(settings);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        curl->GetContent(0, RequestFor("http://127.0.0.1:" + std::to_string(listener.Port()) + "/")));
    EXPECT_LT(SecondsSince(start), 5.0);
    const wxString status = curl->GetStatusText(0);
    EXPECT_TRUE(status.StartsWith("Getting content of URL failed: Failed to connect to 127.0.0.1 port"))
        << status;
    // Tells the time limit apart from a refused connection, whose message starts the same way.
    EXPECT_NE(wxNOT_FOUND, status.Find("Timeout was reached")) << status;
}

TEST_F(CurlTest, BodyAndHeaderAreCapped)
{
    // The regular limits, 64 MiB for the body and 1 MiB for the header, are checked as numbers
    // only. The transfers below use small limits to keep the test quick.
    EXPECT_EQ(64u * 1024u * 1024u, CurlManager::kMaxBodyBytes);
    EXPECT_EQ(1024u * 1024u, CurlManager::kMaxHeaderBytes);

    LoopbackServer server;
    server.Script("/fits", ScriptedResponse::Text(std::string(1000, 'f')));
    // One byte over the limit, while "/fits" has exactly 1000: a body that just reaches the limit
    // is still accepted.
    server.Script("/big", ScriptedResponse::Text(std::string(1001, 'b')));
    server.Script("/bighead", ScriptedResponse::Text("x").Header("X-Large", std::string(3000, 'h')));
    // The first number is the limit for the body, the second the one for the header, both in
    // bytes.
    curl->SetResponseLimits(1000, 2000);

    EXPECT_TRUE(curl->GetContent(0, RequestFor(server.Url("/fits")))) << curl->GetStatusText(0);
    EXPECT_EQ(1000u, curl->GetReceivedBytes(0));

    EXPECT_FALSE(curl->GetContent(0, RequestFor(server.Url("/big"))));
    EXPECT_EQ("Getting content of URL failed: The response body is larger than the limit of 1000 bytes.",
              curl->GetStatusText(0));
    // What was stored before the transfer was cut off may be less than the limit, but must not go
    // beyond it.
    EXPECT_LE(curl->GetContentSize(0), 1000u);

    EXPECT_FALSE(curl->GetContent(0, RequestFor(server.Url("/bighead"))));
    EXPECT_EQ("Getting content of URL failed: The response header is larger than the limit of 2000 bytes.",
              curl->GetStatusText(0));

    // The next transfer starts afresh.
    EXPECT_TRUE(curl->GetContent(0, RequestFor(server.Url("/fits"))));
    EXPECT_EQ("OK", curl->GetStatusText(0));
}

TEST_F(CurlTest, LargeBodiesArriveWhole)
{
    // Announced lengths that understate the body (compressed), match it, or
    // are absent; a large page followed by small ones on the same handle.
    std::string large;
    // The number in each row keeps the text from repeating itself, so a block that is lost,
    // doubled or out of place changes the result.
    for (int i = 0; large.size() < 3u * 1024u * 1024u; ++i)
        large += "<p>row " + std::to_string(i) + "</p>\n";
    LoopbackServer server;
    server.Script("/gzip", ScriptedResponse::Text(large, "text/html").Encoded(BodyEncoding::Gzip));
    server.Script("/plain", ScriptedResponse::Text(large, "text/html"));
    server.Script("/chunked", ScriptedResponse::Text(large, "text/html").WithoutLength());
    server.Script("/small", ScriptedResponse::Text("small", "text/html"));
    CurlSettings settings = FastSettings();
    // Offers gzip, which "/gzip" needs to be decoded on arrival.
    settings.accept_encoding = 2;
    Use(settings);
    // A small page after each large one shows that nothing of the larger body is left in the
    // handle's content.
    for (const char* path : {"/gzip", "/small", "/plain", "/small", "/chunked", "/small"})
    {
        ASSERT_TRUE(curl->GetContent(2, RequestFor(server.Url(path)))) << path << curl->GetStatusText(2);
        const std::string expected = std::string(path) == "/small" ? "small" : large;
        EXPECT_EQ(expected, curl->GetRawContent(2)) << path;
        // The received bytes are counted after decoding: for "/gzip" the count is the size of the
        // page, not of what went over the wire.
        EXPECT_EQ(expected.size(), curl->GetReceivedBytes(2)) << path;
    }
}

// --- Stopping ---

TEST_F(CurlTest, AbortUnderWay)
{
    LoopbackServer server;
    server.Script("/stall", ScriptedResponse::Text(std::string(100, 's')).StallAfter(10));
    CurlSettings settings = FastSettings();
    // A limit far above the three seconds allowed below, so a quick end can only come from the
    // stop.
    settings.timeout = 60;
    Use(settings);

    std::atomic<bool> stop{false};
    // Starts as true, so that the false expected at the end must come from GetContent.
    std::atomic<bool> result{true};
    // The third argument is a check that the manager asks while the transfer runs. It is called on
    // the worker's thread, which is why the flag it reads is atomic.
    std::thread worker(
        [&] { result = curl->GetContent(0, RequestFor(server.Url("/stall")), [&] { return stop.load(); }); });
    // Waits until the request has reached the server, so that the stop meets a transfer under way
    // and not one that hasn't begun.
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto start = std::chrono::steady_clock::now();
    stop = true;
    worker.join();
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_FALSE(result);
    EXPECT_EQ("Getting content of URL failed: The transfer was stopped.", curl->GetStatusText(0));

    // The check belongs to that transfer only.
    server.Script("/ok", ScriptedResponse::Text("ok"));
    // This call passes no check of its own. Had the old one stayed on the handle, the flag that is
    // still true would stop it at once.
    EXPECT_TRUE(curl->GetContent(0, RequestFor(server.Url("/ok"))));
}

TEST_F(CurlTest, DestroyingTheManagerStopsRunningTransfers)
{
    LoopbackServer server;
    server.Script("/stall", ScriptedResponse::Text(std::string(100, 's')).StallAfter(10));
    CurlSettings settings = FastSettings();
    settings.timeout = 60;
    Use(settings);

    std::atomic<bool> result{true};
    // The worker uses this plain pointer because the main thread changes curl itself in reset().
    CurlManager* manager = curl.get();
    std::thread worker([&] { result = manager->GetContent(7, RequestFor(server.Url("/stall"))); });
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto start = std::chrono::steady_clock::now();
    curl.reset(); // returns only once the transfer has let go of its handle
    EXPECT_LT(SecondsSince(start), 3.0);
    // The worker may still be returning from GetContent when reset() is done, so its result is
    // read only after the join.
    worker.join();
    EXPECT_FALSE(result);

    // A manager that is shutting down starts nothing.
    CurlManager stopped;
    stopped.Shutdown();
    EXPECT_FALSE(stopped.GetContent(0, RequestFor(server.Url("/stall"))));
    EXPECT_EQ("Transfers are being stopped.", stopped.GetStatusText(0));
    // The one request is that of the first manager; the stopped one didn't get as far as
    // connecting.
    EXPECT_EQ(1u, server.RequestCount());
}

TEST_F(CurlTest, SettingsReplacedDuringATransferApplyToTheNextOne)
{
    LoopbackServer server;
    server.Script("/stall", ScriptedResponse::Text(std::string(100, 's')).StallAfter(10));
    server.Script("/next", ScriptedResponse::Text("next"));
    TransferEventRecorder events;
    curl->SetEventHandler(1, &events);

    // Starts as false because this transfer is expected to end well.
    std::atomic<bool> result{false};
    std::thread worker([&] { result = curl->GetContent(1, RequestFor(server.Url("/stall"))); });
    // The settings may be replaced only once the transfer has taken its own, and by the time the
    // server has the request that has happened.
    ASSERT_TRUE(server.WaitForRequests(1));
    CurlSettings verbose = FastSettings();
    verbose.verbose = 1;
    for (int i = 0; i < 100; ++i) // replaced over and over while the transfer runs
        Use(verbose);
    // Lets the server send the rest of the body, so the transfer ends normally under the old
    // settings.
    server.ReleaseStalled();
    worker.join();
    EXPECT_TRUE(result);
    PumpPending();
    EXPECT_TRUE(events.Debug().empty()); // the running transfer kept its own copy

    ASSERT_TRUE(curl->GetContent(1, RequestFor(server.Url("/next"))));
    PumpPending();
    // The same handle and handler now give debug events, so their absence before was not due to
    // the recorder.
    EXPECT_FALSE(events.Debug().empty());
}

TEST_F(CurlTest, HandlesWorkSideBySide)
{
    LoopbackServer server;
    // Each page has its own length and letter: page 3 is 20003 times "d". Bytes that strayed to
    // another handle would show in the comparison.
    for (int i = 0; i < 8; ++i)
        server.Script("/p" + std::to_string(i), ScriptedResponse::Text(std::string(20000 + i, 'a' + i)));
    std::vector<std::thread> workers;
    std::atomic<int> good{0};
    // The index is captured by value, since the loop goes on changing i while the workers run. It
    // picks both the handle and the page, so no two threads share a handle.
    for (unsigned i = 0; i < 8; ++i)
        workers.emplace_back(
            [&, i]
            {
                for (int round = 0; round < 5; ++round)
                    if (curl->GetContent(i, RequestFor(server.Url("/p" + std::to_string(i)))) &&
                        curl->GetRawContent(i) == std::string(20000 + i, 'a' + i))
                        ++good;
            });
    for (auto& worker : workers)
        worker.join();
    // Eight workers with five rounds each give 40, and a round counts only if the transfer
    // succeeded and the body was right.
    EXPECT_EQ(40, good.load());
}
