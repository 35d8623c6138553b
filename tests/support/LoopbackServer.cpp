/*
 * Runs an HTTP or HTTPS server on the loopback address inside the test's process and answers from
 * scripts kept by path. The test's thread adds scripts and reads the recorded requests, while the
 * server's threads run State::Answer(), which records a request, picks its handler and streams the
 * scripted body with its drops, stalls and pauses. Both sides meet in State, whose mutex and
 * condition variable guard and announce the changes. The constructor returns only once the server
 * accepts connections, and the destructor wakes stalled bodies before it joins the thread.
 */
#include "LoopbackServer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <strings.h>
#include <thread>

#include <arpa/inet.h>
#include <brotli/encode.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>
#include <wx/dir.h>

#include "MainThreadSignals.h"
#include "TestCertificates.h"

namespace
{
const char* const kHost = "127.0.0.1";

// Gives the bytes that go over the wire; a failure in either library is thrown as a runtime_error.
std::string Compress(const std::string& body, BodyEncoding encoding)
{
    if (encoding == BodyEncoding::Identity)
        return body;
    if (encoding == BodyEncoding::Brotli)
    {
        // Zero means the library can give no bound, so a guess of the body's size plus 1024 is
        // used. The variable then goes in as the room available and comes back as the length
        // written, to which the string is cut.
        size_t size = BrotliEncoderMaxCompressedSize(body.size());
        std::string out(size == 0 ? body.size() + 1024 : size, '\0');
        size = out.size();
        if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                   body.size(), reinterpret_cast<const uint8_t*>(body.data()), &size,
                                   reinterpret_cast<uint8_t*>(&out[0])))
            throw std::runtime_error("brotli compression failed");
        out.resize(size);
        return out;
    }
    z_stream stream{};
    // 31: gzip wrapper; 15: zlib wrapper (HTTP's "deflate").
    const int windowBits = encoding == BodyEncoding::Gzip ? 31 : 15;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The bound leaves room for the whole result, so one deflate() call with Z_FINISH has to reach
    // Z_STREAM_END; any other result is a failure.
    std::string out(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Read before deflateEnd(), which in turn comes before the throw so that a failure frees the
    // stream too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

const char* EncodingName(BodyEncoding encoding)
{
    switch (encoding)
    {
    case BodyEncoding::Gzip:
        return "gzip";
    case BodyEncoding::Deflate:
        return "deflate";
    case BodyEncoding::Brotli:
        return "br";
    default:
        return "";
    }
}

// Gives the request back as text: the request line, a line per header, an empty line and the body.
std::string EchoText(const RecordedRequest& request)
{
    std::string text = request.method + " " + request.target + " " + request.version + "\n";
    for (const auto& header : request.headers)
        text += header.first + ": " + header.second + "\n";
    return text + "\n" + request.body;
}

// The path part of an absolute-form target ("http://host:port/p?q" gives "/p").
std::string PathOfAbsoluteTarget(const std::string& path)
{
    const size_t scheme = path.find("://");
    if (scheme == std::string::npos)
        return path;
    const size_t slash = path.find('/', scheme + 3);
    return slash == std::string::npos ? std::string("/") : path.substr(slash);
}

// Connections the server accepted wait for a next request for the keep-alive
// time; shutting their sockets down lets the server end at once. (The
// sockets stay open for their threads, which close them.)
void ShutdownAcceptedConnections(int port)
{
    // Lists the descriptors of this process, since the server's accepted sockets are not otherwise
    // at hand here.
    wxDir dir("/proc/self/fd");
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name); more; more = dir.GetNext(&name))
    {
        long fd = -1;
        if (!name.ToLong(&fd))
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        // Plain files fail the first call and a listening socket fails the second, which leaves
        // connected sockets; of those only IPv4 ones matter, as the server binds an IPv4 address.
        if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            ::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
            local.ss_family != AF_INET)
            continue;
        // The local port tells the two ends apart: a client in this same process has the server's
        // port as its peer's, so its socket is left alone.
        if (ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port) == port)
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
}

void ClearProxyEnvironment()
{
    // Client libraries such as libcurl read these variables and would send loopback requests to a
    // proxy. They are cleared once per process, so a variable that a test sets after its first
    // server stays set.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       for (const char* name :
                            {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "ftp_proxy", "FTP_PROXY", "no_proxy", "NO_PROXY"})
                           unsetenv(name);
                   });
}
} // namespace

std::string RecordedRequest::Header(const std::string& name) const
{
    // Names compare without regard to case, and the first match wins. A missing header and an
    // empty one both give an empty string; HasHeader() tells them apart.
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    return std::string();
}

bool RecordedRequest::HasHeader(const std::string& name) const
{
    return HeaderCount(name) > 0;
}

size_t RecordedRequest::HeaderCount(const std::string& name) const
{
    return static_cast<size_t>(std::count_if(
        headers.begin(), headers.end(),
        [&](const auto& header) { return strcasecmp(header.first.c_str(), name.c_str()) == 0; }));
}

ScriptedResponse ScriptedResponse::Text(const std::string& body, const std::string& contentType)
{
    ScriptedResponse response;
    response.body = body;
    response.content_type = contentType;
    return response;
}

ScriptedResponse ScriptedResponse::Binary(const std::string& bytes, const std::string& contentType)
{
    return Text(bytes, contentType);
}

ScriptedResponse ScriptedResponse::Status(int status, const std::string& body)
{
    ScriptedResponse response = Text(body);
    response.status = status;
    return response;
}

ScriptedResponse ScriptedResponse::Redirect(const std::string& location, int status)
{
    ScriptedResponse response = Status(status);
    response.Header("Location", location);
    return response;
}

ScriptedResponse& ScriptedResponse::Header(const std::string& name, const std::string& value)
{
    // Appends and does not replace, so a name given twice is sent twice.
    headers.emplace_back(name, value);
    return *this;
}

ScriptedResponse& ScriptedResponse::Encoded(BodyEncoding how)
{
    encoding = how;
    return *this;
}

ScriptedResponse& ScriptedResponse::WithoutLength()
{
    send_length = false;
    return *this;
}

ScriptedResponse& ScriptedResponse::DropAfter(size_t bytes)
{
    // Counted in bytes after encoding, as are the stall and the chunk size: for a gzip body it is
    // the compressed bytes that are counted.
    drop_after = bytes;
    return *this;
}

ScriptedResponse& ScriptedResponse::StallAfter(size_t bytes)
{
    stall_after = bytes;
    return *this;
}

ScriptedResponse& ScriptedResponse::Slow(size_t chunkSize, int delayMs)
{
    chunk_size = chunkSize;
    chunk_delay_ms = delayMs;
    return *this;
}

// Shared by the test's thread and the server's. The mutex guards scripts, requests, released and
// stopping; port and tls are set before the server's thread starts and only read afterwards.
struct LoopbackServer::State
{
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool tls = false;

    mutable std::mutex mutex;
    // Serves two kinds of waiter, tests awaiting requests and bodies that are stalled, so every
    // change notifies all of them.
    mutable std::condition_variable changed;
    std::map<std::string, Handler> scripts;
    std::vector<RecordedRequest> requests;
    // Set by ReleaseStalled() and kept: a release given before a request
    // reaches the server lets that request's body go on too.
    bool released = false;
    bool stopping = false;

    void Answer(const httplib::Request& request, httplib::Response& response);
    // Waits until released (true) or the server ends (false).
    bool WaitWhileStalled();
};

bool LoopbackServer::State::WaitWhileStalled()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return stopping || released; });
    // The end of the server outweighs a release: with both set, the body is broken off.
    return !stopping;
}

void LoopbackServer::State::Answer(const httplib::Request& request, httplib::Response& response)
{
    RecordedRequest record;
    record.method = request.method;
    record.target = request.target;
    record.path = request.path;
    record.version = request.version;
    // The order is that of httplib's container, which need not be the order on the wire.
    for (const auto& header : request.headers)
        record.headers.emplace_back(header.first, header.second);
    record.body = request.body;
    record.remote_port = request.remote_port;

    Handler handler;
    {
        // The handler is copied under the lock but called after it is released, so a handler may
        // itself call Script() or Requests(), and a slow one does not hold up other connections.
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(record);
        // The path as received is tried first, then the path inside an absolute target, which is
        // what a client sends when it uses this server as its proxy.
        auto found = scripts.find(request.path);
        if (found == scripts.end())
            found = scripts.find(PathOfAbsoluteTarget(request.path));
        if (found != scripts.end())
            handler = found->second;
    }
    // Announced before the answer is made, so WaitForRequests() can return while the response is
    // still to come.
    changed.notify_all();

    ScriptedResponse scripted;
    // A script comes before the built-in "/echo", so a test may replace that one as well.
    if (handler)
        scripted = handler(record);
    else if (PathOfAbsoluteTarget(request.path) == "/echo")
        scripted = ScriptedResponse::Text(EchoText(record));
    else
        scripted = ScriptedResponse::Status(404, "Not Found");

    response.status = scripted.status;
    // Straight into the header list: set_header() refuses folded values.
    for (const auto& header : scripted.headers)
        response.headers.emplace(header.first, header.second);
    if (scripted.encoding != BodyEncoding::Identity)
        response.headers.emplace("Content-Encoding", EncodingName(scripted.encoding));

    auto body = std::make_shared<const std::string>(Compress(scripted.body, scripted.encoding));
    // Only an unencoded empty body gets here, since compressing nothing still yields some bytes.
    // No body is streamed then, so drop, stall and pause have no effect.
    if (body->empty())
    {
        if (!scripted.content_type.empty())
            response.headers.emplace("Content-Type", scripted.content_type);
        return;
    }

    // On the heap and shared, because httplib calls the content provider after this method has
    // returned. They carry the position and the passed stall from one call to the next.
    auto sent = std::make_shared<size_t>(0);
    auto stalled = std::make_shared<bool>(false);
    // Sends from offset on, honouring the drop, stall and pause of the script.
    auto send = [this, body, scripted, sent, stalled](size_t offset, size_t end,
                                                      httplib::DataSink& sink) -> bool
    {
        size_t position = offset;
        while (position < end)
        {
            // Checked before the stall, so with equal counts the body is dropped without waiting.
            // False makes httplib give up the response. A count at or beyond the body's length
            // changes nothing, as the loop ends first.
            if (position >= scripted.drop_after)
                return false;
            if (position >= scripted.stall_after && !*stalled)
            {
                *stalled = true;
                if (!WaitWhileStalled())
                    return false;
            }
            // Each write ends at the nearest mark. With 100 bytes, a stall at 40, a drop at 80 and
            // chunks of 30, the writes are 0-30 and 30-40, then the wait, then 40-70 and 70-80,
            // and the next round returns false.
            size_t limit = std::min(end, scripted.drop_after);
            if (!*stalled && scripted.stall_after > position)
                limit = std::min(limit, scripted.stall_after);
            if (scripted.chunk_size > 0)
                limit = std::min(limit, position + scripted.chunk_size);
            if (!sink.write(body->data() + position, limit - position))
                return false;
            position = limit;
            *sent = position;
            // No pause follows the last piece.
            if (scripted.chunk_delay_ms > 0 && position < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(scripted.chunk_delay_ms));
        }
        return true;
    };

    const std::string type =
        scripted.content_type.empty() ? std::string("application/octet-stream") : scripted.content_type;
    if (scripted.send_length)
    {
        // The full length is announced even when the script drops the body, so the client can see
        // that bytes are lacking.
        response.set_content_provider(body->size(), type,
                                      [send](size_t offset, size_t length, httplib::DataSink& sink)
                                      { return send(offset, offset + length, sink); });
    }
    else
    {
        // No length is announced here. The body resumes from the count kept in sent, and done()
        // writes the closing chunk; a dropped body ends without it, which is how a client can tell
        // it was cut.
        response.set_chunked_content_provider(type,
                                              [send, body, sent](size_t, httplib::DataSink& sink)
                                              {
                                                  if (!send(*sent, body->size(), sink))
                                                      return false;
                                                  sink.done();
                                                  return true;
                                              });
    }
}

LoopbackServer::LoopbackServer()
{
    Start(false, nullptr);
}

LoopbackServer::LoopbackServer(const TestCertificates& certificates)
{
    Start(true, &certificates);
}

bool& LoopbackServer::NoDelay()
{
    static bool noDelay = false;
    return noDelay;
}

void LoopbackServer::SetNoDelay(bool noDelay)
{
    // Start() reads the flag once, so it holds for servers made afterwards, not for one already
    // running.
    NoDelay() = noDelay;
}

void LoopbackServer::Start(bool tls, const TestCertificates* certificates)
{
    ClearProxyEnvironment();
    m_state = std::make_shared<State>();
    State& state = *m_state;
    state.tls = tls;
    if (tls)
        state.server = std::make_unique<httplib::SSLServer>(certificates->CertFile().utf8_str(),
                                                            certificates->KeyFile().utf8_str());
    else
        state.server = std::make_unique<httplib::Server>();
    if (!state.server->is_valid())
        throw std::runtime_error("the loopback server could not be set up");

    // A plain pointer, because State owns the server and the server owns these handlers: a shared
    // one would make a cycle that is never freed. The destructor ends the server before State
    // goes.
    State* raw = m_state.get();
    auto answer = [raw](const httplib::Request& request, httplib::Response& response)
    { raw->Answer(request, response); };
    // Every path of these methods goes to Answer(); httplib sends HEAD requests to the Get
    // handlers as well.
    state.server->Get(".*", answer);
    state.server->Post(".*", answer);
    state.server->Put(".*", answer);
    state.server->Delete(".*", answer);
    state.server->Options(".*", answer);
    state.server->Patch(".*", answer);
    // Short waits on idle connections, so the server stops quickly.
    state.server->set_keep_alive_timeout(2);
    if (NoDelay())
        state.server->set_tcp_nodelay(true);

    // Bound before the thread starts, so the port the system chose is known here and a failure can
    // be thrown to the caller.
    state.port = state.server->bind_to_any_port(kHost);
    if (state.port <= 0)
        throw std::runtime_error("the loopback server could not bind 127.0.0.1");
    // Its pool's threads are made by this one and inherit its signal mask.
    state.thread = MainThreadSignals::NewThread([raw] { raw->server->listen_after_bind(); });
    // stop() acts only on a running server, so a destructor that came too early would join a
    // thread that then goes on listening.
    while (!state.server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    {
        // The flag comes first and under the mutex, so that a stalled body cannot miss it between
        // its check and its wait. Only then is listening stopped, the idle connections cut and the
        // thread joined, which could otherwise wait on a body that nobody releases.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_state->server->stop();
    ShutdownAcceptedConnections(m_state->port);
    if (m_state->thread.joinable())
        m_state->thread.join();
    // The connection threads end with the server object.
    m_state->server.reset();
}

int LoopbackServer::Port() const
{
    return m_state->port;
}

bool LoopbackServer::IsTls() const
{
    return m_state->tls;
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return std::string(m_state->tls ? "https://" : "http://") + kHost + ":" + std::to_string(m_state->port) +
           path;
}

wxString LoopbackServer::WxUrl(const std::string& path) const
{
    return wxString::FromUTF8(Url(path));
}

void LoopbackServer::Script(const std::string& path, const ScriptedResponse& response)
{
    // The response is copied into the handler, so the caller's object may change or go, and each
    // request gets the same answer.
    Script(path, Handler([response](const RecordedRequest&) { return response; }));
}

void LoopbackServer::Script(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Replaces an earlier script for the path; a request that already took its handler finishes
    // with the old one.
    m_state->scripts[path] = std::move(handler);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const
{
    // Returns a copy, since server threads may append as soon as the lock is gone.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->requests;
}

RecordedRequest LoopbackServer::LastRequest() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Without requests this is an empty record, so a test that must tell the difference checks
    // RequestCount().
    return m_state->requests.empty() ? RecordedRequest() : m_state->requests.back();
}

size_t LoopbackServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->requests.size();
}

void LoopbackServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->requests.clear();
}

bool LoopbackServer::WaitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // True at once when enough requests are already recorded; ClearRequests() starts the count
    // anew.
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_state->requests.size() >= count; });
}

void LoopbackServer::ReleaseStalled()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
    }
    m_state->changed.notify_all();
}

void LoopbackServer::SetMaxTlsVersion(int version)
{
    // Besides making the call harmless for plain HTTP, this check is what makes the cast below
    // valid: only a TLS server is an SSLServer.
    if (!m_state->tls)
        return;
    auto* server = static_cast<httplib::SSLServer*>(m_state->server.get());
    SSL_CTX_set_max_proto_version(server->ssl_context(), version);
}

int LoopbackServer::ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose a free port, which getsockname() then reads back. The socket
    // never listens and is closed before the return; if a call in the chain fails, the result is
    // 0.
    address.sin_port = 0;
    inet_pton(AF_INET, kHost, &address.sin_addr);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}
