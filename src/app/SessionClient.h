// The program's part in the desktop's session: the X Session Management
// Protocol (XSMP) that the session managers of the Linux desktops speak
// (those of XFCE, KDE, MATE and GNOME, and xsm). The toolkit sends no
// end-session events on this platform; this client turns the session
// manager's messages into the program's own steps:
//
//   save yourself, shutdown      the log-out asks: save now what an end
//                                saves, answer at once, never ask the person
//   save yourself, no shutdown   a checkpoint: save and run on
//   die                          the log-out goes ahead: end in order
//   shutdown cancelled           the log-out was called off: run on
//
// The program asks never to be restarted by the session manager: the
// desktop's autostart starts it, and a second start would meet the
// single-instance guard.
//
// Without a session manager (SESSION_MANAGER unset) nothing happens. The
// connection is watched in the GLib main loop the toolkit runs, so every
// handler runs on the GUI thread from the event loop (also from a modal
// window's loop).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

struct _SmcConn;

class SessionClient
{
public:
    struct Handlers
    {
        // Saves what an end saves; shutdown: the session is about to end.
        // True when everything was saved.
        std::function<bool(bool shutdown)> save;
        // The session ends: the program is to end in order.
        std::function<void()> die;
        // The end the last save announced does not come.
        std::function<void()> cancelled;
    };

    explicit SessionClient(Handlers handlers);
    // Leaves the session.
    ~SessionClient();
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    // Joins the session the environment names. restart: the program and
    // its arguments as started (the protocol's restart and clone commands,
    // which the session manager is asked not to use). False without a
    // session manager (error empty) and when it cannot be reached (error
    // says why).
    bool Connect(const std::vector<std::string>& restart, wxString& error);
    bool IsConnected() const { return m_connection != nullptr; }
    // The identity the session manager gave, empty when not connected.
    const std::string& ClientId() const { return m_clientId; }
    // Leaves the session: the session manager hears that the program is
    // gone. Nothing when not connected.
    void Close();

private:
    static void OnSaveYourself(_SmcConn* connection, void* self, int saveType, int shutdown,
                               int interactStyle, int fast);
    static void OnDie(_SmcConn* connection, void* self);
    static void OnSaveComplete(_SmcConn* connection, void* self);
    static void OnShutdownCancelled(_SmcConn* connection, void* self);
    // The main loop's watch of the connection.
    friend struct SessionClientInput;
    void SetProperties(const std::vector<std::string>& restart);
    void StopWatching();

    Handlers m_handlers;
    _SmcConn* m_connection = nullptr;
    std::string m_clientId;
    unsigned m_watch = 0;
};
