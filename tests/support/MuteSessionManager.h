// A session manager's address where none answers: a socket that takes every
// connection and never says a word (as the socket of a session manager that
// is hung, stopped, or busy still takes them), or one that answers with
// bytes that are not the session protocol. Its connections and its socket
// close with the object.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class MuteSessionManager
{
public:
    enum class Answer
    {
        None,     // never a byte
        Nonsense, // a web server's refusal, then nothing
    };
    enum class Place
    {
        LocalSocket, // a local socket, as the desktops' session managers listen
        HostByName,  // a port on 127.0.0.1, named as "localhost": a name to look up
    };

    // Each kind the tests meet, by name.
    struct Kind
    {
        const char* name;
        Answer answer;
        Place place;
    };
    static const std::vector<Kind>& Kinds();

    MuteSessionManager(Answer answer, Place place);
    ~MuteSessionManager();
    MuteSessionManager(const MuteSessionManager&) = delete;
    MuteSessionManager& operator=(const MuteSessionManager&) = delete;

    // SESSION_MANAGER's value for it; empty when it could not listen.
    const std::string& Address() const { return m_address; }
    // The connections it took so far.
    int Connections() const { return m_connections.load(); }

private:
    void Serve(Answer answer);

    std::string m_address;
    std::string m_path;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
