/*
 * Shared support for the network tests: short-timeout settings, requests, a fixture with a fresh
 * CurlManager per test, an event recorder and two loopback listeners on ports the kernel picks.
 * One listener records what a single client sends, on its own thread; the other never accepts, so
 * that further connection attempts get no answer.
 */
#include "NetTestSupport.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/dir.h>

#include "TestLimits.h"
#include "ZVNEventBase.h"

CurlSettings FastSettings()
{
    CurlSettings settings;
    settings.connect_timeout = 5;
    settings.timeout = 10;
    return settings;
}

DownloadRequest RequestFor(const wxString& address, const wxString& guid)
{
    DownloadRequest request;
    request.user_agent = "Zelvanor-Test/1.0";
    request.address = address;
    request.guid = guid;
    return request;
}

DownloadRequest RequestFor(const std::string& address)
{
    // The explicit wxString selects the overload above; passing the std::string on would call this
    // function again.
    return RequestFor(wxString::FromUTF8(address));
}

TransferEventRecorder::TransferEventRecorder()
{
    // Both event types share one handler, so seen keeps their common order of arrival; Progress()
    // and Debug() filter it without reordering.
    Bind(zvnEVT_DOWNLOAD_PROGRESS, &TransferEventRecorder::OnEvent, this);
    Bind(zvnEVT_DOWNLOAD_DEBUG, &TransferEventRecorder::OnEvent, this);
}

void TransferEventRecorder::OnEvent(wxCommandEvent& event)
{
    seen.push_back({event.GetEventType(), event.GetString(), event.GetInt(), event.GetExtraLong()});
}

std::vector<SeenEvent> TransferEventRecorder::Progress() const
{
    std::vector<SeenEvent> found;
    for (const SeenEvent& event : seen)
        if (event.type == zvnEVT_DOWNLOAD_PROGRESS)
            found.push_back(event);
    return found;
}

std::vector<SeenEvent> TransferEventRecorder::Debug() const
{
    std::vector<SeenEvent> found;
    for (const SeenEvent& event : seen)
        if (event.type == zvnEVT_DOWNLOAD_DEBUG)
            found.push_back(event);
    return found;
}

void CurlTest::SetUp()
{
    ZvnTest::SetUp();
    curl = std::make_unique<CurlManager>();
    curl->SetSettings(FastSettings());
}

void CurlTest::TearDown()
{
    // The manager goes before the base fixture is torn down, the reverse of SetUp.
    curl.reset();
    ZvnTest::TearDown();
}

namespace
{
int ListenOnLoopback(int backlog, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays zero, which makes bind pick a free one; getsockname then reads it back.
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}
} // namespace

HandshakeRecorder::HandshakeRecorder()
{
    // The thread reads m_listen, so it is set first. The kernel queues connections from here on,
    // so a client may connect before the thread reaches accept.
    m_listen = ListenOnLoopback(1, m_port);
    m_thread = std::thread(
        [this]
        {
            pollfd waiting{m_listen, POLLIN, 0};
            if (::poll(&waiting, 1, kEffectMs) != 1)
                return;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            bool answeredGreeting = false;
            // Selects the wait for the next bytes: kEffectMs at the start and after the greeting's
            // answer, otherwise 100 ms. Each receive clears it, so a client that sends no greeting
            // is done after 100 ms of silence.
            bool messageDue = true;
            for (;;)
            {
                // The client's first bytes may come late (a TLS client builds its
                // hello after connecting, slow on a loaded machine), and so may
                // its connect request after the greeting's answer; after a
                // message, a short silence ends the handshake.
                pollfd readable{client, POLLIN, 0};
                if (::poll(&readable, 1, messageDue ? kEffectMs : 100) != 1)
                    break;
                messageDue = false;
                char buffer[1024];
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                m_received.append(buffer, static_cast<size_t>(n));
                // A first byte of 5 is a SOCKS5 greeting, and the answer selects no
                // authentication. The test looks at the first byte of everything received, so
                // other clients, such as TLS ones, get no answer.
                if (!answeredGreeting && m_received[0] == '\x05')
                {
                    ::send(client, "\x05\x00", 2, MSG_NOSIGNAL);
                    answeredGreeting = true;
                    messageDue = true;
                }
            }
            ::close(client);
        });
}

HandshakeRecorder::~HandshakeRecorder()
{
    // The thread uses m_listen, so it must end before the socket is closed.
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

std::string HandshakeRecorder::Received()
{
    // Joining waits for the handshake to end, and after it nothing writes m_received, so no lock
    // is needed. Without a client this returns an empty string once kEffectMs has passed.
    if (m_thread.joinable())
        m_thread.join();
    return m_received;
}

UnansweredListener::UnansweredListener()
{
    // Backlog 0: one finished handshake fills the queue; the kernel then drops
    // further connection requests without an answer.
    m_listen = ListenOnLoopback(0, m_port);
    // This connection is never accepted, so it holds its place in the queue until the destructor
    // closes it.
    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

UnansweredListener::~UnansweredListener()
{
    ::close(m_filler);
    ::close(m_listen);
}

int FindClientSocket(int port)
{
    wxDir dir("/proc/self/fd");
    wxString name;
    // If the directory cannot be opened, the loop is skipped and the result is -1.
    for (bool more = dir.IsOpened() && dir.GetFirst(&name); more; more = dir.GetNext(&name))
    {
        long fd = -1;
        if (!name.ToLong(&fd))
            continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        // getpeername fails for plain files and for listening or unconnected sockets, which skips
        // them. The server's end of a connection has the client's port as its peer, so the match
        // is the client's end.
        if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
            peer.ss_family == AF_INET && ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) == port)
            return static_cast<int>(fd);
    }
    return -1;
}

std::string EncodingFixture(const char* name)
{
    const std::string bytes = ReadFileBytes(TestDataPath(wxString("encodings/") + name));
    // A missing fixture fails the test but does not stop it; the caller goes on with an empty
    // string.
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}
