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
// A log-out called off is also told by a save complete (or a new save
// without shutdown) that follows the save for the shutdown in place of die:
// xfce4-session turns a log-out that a client called off into a checkpoint
// and sends no shutdown cancelled.
//
// The program asks never to be restarted by the session manager: the
// desktop's autostart starts it, and a second start would meet the
// single-instance guard.
//
// Without a session manager (SESSION_MANAGER unset) nothing happens. The
// connection library has no open that returns before the session manager
// answers, and one that accepts the connection and never answers (hung,
// stopped, or no session manager at all) would hold its caller for good: the
// connection is opened on a thread of its own, and handed to the GUI thread
// once open. A session manager that has not answered within the wait is
// given up, and a connection it opens later is closed at once. The thread
// of an open that never returns is left to the process's end: it touches
// nothing but the library and what it shares with the client.
//
// Once open, the connection is watched in the GLib main loop the toolkit
// runs, so every handler runs on the GUI thread from the event loop (also
// from a modal window's loop). The library keeps its state in globals,
// without locks of its own: one open runs at a time in the process, and a
// connection is used on the GUI thread only once its open's thread has left
// the library.
#pragma once

#include <functional>
#include <memory>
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
        // The session manager could not be reached, or has not answered
        // within the wait: why. The program takes no part in the session.
        std::function<void(const wxString& why)> failed;
    };

    // How long a session manager has to answer the open.
    static constexpr int kAnswerWaitMs = 5000;

    explicit SessionClient(Handlers handlers);
    // Leaves the session, or gives up an open still under way.
    ~SessionClient();
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    // Starts joining the session the environment names and returns at once;
    // the session manager's answer comes in the event loop: connected, or
    // the handler failed. restart: the program and its arguments as started
    // (the protocol's restart and clone commands, which the session manager
    // is asked not to use). False when there is nothing to join (no session
    // manager, or joined or joining already).
    bool Connect(const std::vector<std::string>& restart, int answerWaitMs = kAnswerWaitMs);
    bool IsConnected() const { return m_connection != nullptr; }
    // An open is awaited: neither connected nor given up yet.
    bool IsJoining() const { return m_open != nullptr && m_connection == nullptr; }
    // The identity the session manager gave, empty when not connected.
    const std::string& ClientId() const { return m_clientId; }
    // Leaves the session: the session manager hears that the program is
    // gone. An open under way is given up. Nothing when not connected.
    void Close();

    // Whether a thread of the process is still in the library's open: one
    // of a session manager given up that never answers stays there.
    static bool OpenUnderWay();

private:
    struct Open;
    struct Opened;
    friend struct SessionClientInput;

    static void OnSaveYourself(_SmcConn* connection, void* open, int saveType, int shutdown,
                               int interactStyle, int fast);
    static void OnDie(_SmcConn* connection, void* open);
    static void OnSaveComplete(_SmcConn* connection, void* open);
    static void OnShutdownCancelled(_SmcConn* connection, void* open);
    // The client whose open the callback's data is, on the GUI thread;
    // null while the open's thread still holds the connection.
    static SessionClient* ClientOf(void* open);
    // On the GUI thread, when the open's thread is done.
    static int OnOpened(void* opened);
    // On the GUI thread, when the wait is over.
    static int OnWaitOver(void* self);
    void TakeConnection(Opened& opened);
    void GiveUp();
    // The save for a shutdown was answered, and neither die nor a call-off
    // came yet.
    void CalledOff();
    void SetProperties();
    void StopWatching();

    Handlers m_handlers;
    std::vector<std::string> m_restart;
    // The open awaited, shared with its thread, then the one the
    // connection came from (its callbacks' data); null once given up.
    std::shared_ptr<Open> m_open;
    unsigned m_waitTimer = 0;
    int m_answerWaitMs = kAnswerWaitMs;
    _SmcConn* m_connection = nullptr;
    std::string m_clientId;
    unsigned m_watch = 0;
    bool m_shutdownSaved = false;
};
