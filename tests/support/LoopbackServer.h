// A scripted HTTP or HTTPS server on 127.0.0.1 for the network tests. It runs
// in the test process on a free port, answers each path with the response a
// test scripted for it, and records every request it receives, so a test can
// check what a transfer sent (user agent, cookies, header lines, POST data,
// HTTP version, the absolute address a proxy receives).
//
//   LoopbackServer server;
//   server.Script("/page", ScriptedResponse::Text("hello").LastModified("Tue, 01 Feb 2022 10:11:12 GMT"));
//   Download(server.Url("/page"));
//   EXPECT_EQ("Zelvanor", server.LastRequest().Header("User-Agent"));
//
// Every method (GET, HEAD, POST, PUT, DELETE, OPTIONS) reaches the same
// script; HEAD gets the header alone. A path without a script answers 404,
// except "/echo", which answers the request it received as text. A request in
// absolute form (sent to a proxy) finds the script of its path part, so the
// server also serves as an HTTP proxy that answers by itself.
//
// Only 127.0.0.1 is ever bound. The constructor clears the proxy variables of
// the environment, so that libcurl never routes a test's request elsewhere.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "TestLimits.h"

class TestCertificates;

// One request as the server received it.
struct RecordedRequest
{
    std::string method;  // "GET", "HEAD", "POST", ...
    std::string target;  // as sent: "/path?query", or "http://host:port/path" to a proxy
    std::string path;    // the target without its query
    std::string version; // "HTTP/1.0" or "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers; // sorted by name, case as sent
    std::string body;
    int remote_port = 0; // the client's port: tells connections apart

    // The first value of a header (name in any case); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
    size_t HeaderCount(const std::string& name) const;
};

enum class BodyEncoding
{
    Identity,
    Gzip,
    Deflate, // zlib format, as HTTP's "deflate" means
    Brotli
};

// One scripted response. The body is sent exactly as scripted (after the
// encoding), whatever the request offered.
struct ScriptedResponse
{
    static constexpr size_t kNever = static_cast<size_t>(-1);

    int status = 200;
    std::string body;
    std::string content_type = "text/html; charset=utf-8"; // empty: application/octet-stream
    // Further header lines, sent as given: case and duplicates are kept, and a
    // value may continue on a folded line ("first\r\n second").
    std::vector<std::pair<std::string, std::string>> headers;
    // The body is compressed so and a Content-Encoding line is added.
    BodyEncoding encoding = BodyEncoding::Identity;
    // False: no Content-Length; the body goes out chunked. (The server then
    // compresses a textual body on its own when the client offers gzip or br.)
    bool send_length = true;
    // The connection is closed after this many body bytes.
    size_t drop_after = kNever;
    // After this many body bytes the server waits until ReleaseStalled()
    // (also one given earlier) or its own end, then goes on (or closes the
    // connection when ending).
    size_t stall_after = kNever;
    // A slow response: the body in pieces of chunk_size with a pause between.
    size_t chunk_size = 0;
    int chunk_delay_ms = 0;

    static ScriptedResponse Text(const std::string& body,
                                 const std::string& contentType = "text/plain; charset=utf-8");
    static ScriptedResponse Binary(const std::string& bytes,
                                   const std::string& contentType = "application/octet-stream");
    static ScriptedResponse Status(int status, const std::string& body = std::string());
    static ScriptedResponse Redirect(const std::string& location, int status = 302);

    ScriptedResponse& Header(const std::string& name, const std::string& value);
    ScriptedResponse& LastModified(const std::string& value) { return Header("Last-Modified", value); }
    ScriptedResponse& SetCookie(const std::string& value) { return Header("Set-Cookie", value); }
    ScriptedResponse& Encoded(BodyEncoding how);
    ScriptedResponse& WithoutLength();
    ScriptedResponse& DropAfter(size_t bytes);
    ScriptedResponse& StallAfter(size_t bytes);
    ScriptedResponse& Slow(size_t chunkSize, int delayMs);
};

class LoopbackServer
{
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    // Plain HTTP.
    LoopbackServer();
    // HTTPS with the server certificate of certificates.
    explicit LoopbackServer(const TestCertificates& certificates);
    // Releases stalled responses, stops the server and waits for its threads.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const;
    bool IsTls() const;
    // "http://127.0.0.1:<port>" plus path ("https://" for a TLS server).
    std::string Url(const std::string& path = "/") const;
    wxString WxUrl(const std::string& path = "/") const;

    // The answer for a path (without query), for every method; a later script
    // of the same path replaces the earlier one.
    void Script(const std::string& path, const ScriptedResponse& response);
    void Script(const std::string& path, Handler handler);

    std::vector<RecordedRequest> Requests() const;
    // The last request; an empty record when there was none.
    RecordedRequest LastRequest() const;
    size_t RequestCount() const;
    void ClearRequests();
    // Blocks (without the event loop) until count requests have arrived.
    bool WaitForRequests(size_t count, int timeoutMs = kEffectMs) const;

    // Lets every stalled response go on, and every later one: a release
    // given before the request has reached the server counts for it, so a
    // test need not know which of the two came first.
    void ReleaseStalled();

    // TLS only: the highest protocol version the server accepts, as OpenSSL's
    // version number (for example TLS1_2_VERSION).
    void SetMaxTlsVersion(int version);

    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static int ClosedPort();

    // Servers constructed after this send header and body at once rather
    // than waiting for the client's delayed ACK (about 40 ms per response on
    // a kept-alive connection). Off by default: the tests' timings were
    // taken with the wait; a benchmark's page server turns it on.
    static void SetNoDelay(bool noDelay);

    struct State;

private:
    void Start(bool tls, const TestCertificates* certificates);
    static bool& NoDelay();

    std::shared_ptr<State> m_state;
};
