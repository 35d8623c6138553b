// Helpers of the transfer tests: a manager with fast test settings, a
// request for an address, and a recorder of the progress and debug events.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "CurlManager.h"
#include "CurlSettings.h"
#include "DownloadRequest.h"
#include "TestEnvironment.h"

// Seconds from a moment until now.
inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bytes of a fixture in tests/data/encodings (a missing one fails the test).
std::string EncodingFixture(const char* name);

// The settings tests start from: the defaults with time-outs of seconds.
CurlSettings FastSettings();

DownloadRequest RequestFor(const wxString& address,
                           const wxString& guid = "0123ABCD-89ABCDEF-00000000-FFFFFFFF");
DownloadRequest RequestFor(const std::string& address);

struct SeenEvent
{
    wxEventType type;
    wxString text;
    int number = 0;
    long extra = 0;
};

class TransferEventRecorder : public wxEvtHandler
{
public:
    TransferEventRecorder();
    std::vector<SeenEvent> Progress() const;
    std::vector<SeenEvent> Debug() const;
    std::vector<SeenEvent> seen;

private:
    void OnEvent(wxCommandEvent& event);
};

// A fresh manager with FastSettings for each test.
class CurlTest : public ZvnTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // SetSettings on the fixture's manager.
    void Use(const CurlSettings& settings) { curl->SetSettings(settings); }

    std::unique_ptr<CurlManager> curl;
};

// Accepts one connection on 127.0.0.1 and records what the client sends until
// it has been quiet for a moment; answers a SOCKS5 greeting with "no
// authentication" so that the client goes on to its connect request. Shows
// which kind of proxy handshake a transfer started.
class HandshakeRecorder
{
public:
    HandshakeRecorder();
    ~HandshakeRecorder();
    int Port() const { return m_port; }
    // Waits for the connection to end; the bytes received.
    std::string Received();

private:
    int m_listen = -1;
    int m_port = 0;
    std::string m_received;
    std::thread m_thread;
};

// A listening socket on 127.0.0.1 whose accept queue is full: a further
// connection attempt is never answered (for connect time-outs).
class UnansweredListener
{
public:
    UnansweredListener();
    ~UnansweredListener();
    int Port() const { return m_port; }

private:
    int m_listen = -1;
    int m_filler = -1;
    int m_port = 0;
};

// The file descriptor of this process's connection to 127.0.0.1:port, -1
// when there is none.
int FindClientSocket(int port);
