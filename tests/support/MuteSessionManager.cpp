/*
 * Listens on a local or loopback socket, accepts connections and then leaves them unanswered, or
 * sends each one the same HTTP error text without reading anything. The constructor binds the
 * socket, builds the address and starts the thread last; a step that fails returns before that.
 * The thread sleeps in poll on the listener and a pipe, and the destructor writes to the pipe to
 * end it before closing the descriptors.
 */
#include "MuteSessionManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/utils.h>

const std::vector<MuteSessionManager::Kind>& MuteSessionManager::Kinds()
{
    static const std::vector<Kind> kinds = {
        {"silent", Answer::None, Place::LocalSocket},
        {"nonsense", Answer::Nonsense, Place::LocalSocket},
        {"silent, by name", Answer::None, Place::HostByName},
    };
    return kinds;
}

MuteSessionManager::MuteSessionManager(Answer answer, Place place)
{
    if (::pipe(m_stop) != 0)
        return;
    const std::string host(wxGetHostName().utf8_str());
    if (place == Place::LocalSocket)
    {
        // The call creates the file as well as naming it, and bind fails on a path that exists, so
        // the file is removed first.
        m_path = std::string(wxFileName::CreateTempFileName("zvn-mute-sm").utf8_str());
        ::unlink(m_path.c_str());
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The path must leave room for its final zero, which the copy includes: a sun_path of 108
        // bytes takes at most 107 characters.
        if (m_path.empty() || m_path.size() >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0)
            return;
        m_address = "local/" + host + ":" + m_path;
    }
    else
    {
        // Port 0 stays in the zeroed address, so the system picks a free port, which getsockname
        // reads back.
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_address = "inet/localhost:" + std::to_string(ntohs(address.sin_port));
    }
    m_thread = std::thread([this, answer] { Serve(answer); });
}

MuteSessionManager::~MuteSessionManager()
{
    if (m_thread.joinable())
    {
        const char stop = 0;
        (void)!::write(m_stop[1], &stop, 1);
        m_thread.join();
    }
    for (const int fd : {m_listener, m_stop[0], m_stop[1]})
        if (fd >= 0)
            ::close(fd);
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

void MuteSessionManager::Serve(Answer answer)
{
    static const char kNonsense[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
    std::vector<int> taken;
    for (;;)
    {
        pollfd fds[] = {{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents != 0)
            break;
        if (fds[1].revents == 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Kept open until the stop: a close here would show the client an end of file instead of
        // silence.
        taken.push_back(connection);
        ++m_connections;
        if (answer == Answer::Nonsense)
            (void)!::send(connection, kNonsense, sizeof kNonsense - 1, MSG_NOSIGNAL);
    }
    for (const int connection : taken)
        ::close(connection);
}
