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
// How a log-out that goes ahead or is called off reads, after the save for
// the shutdown (every client's first save aside):
//
//   xsm, KDE          go ahead: die; called off: shutdown cancelled
//   XFCE              go ahead: die; called off: save complete and nothing
//                     more (xfce4-session turns the log-out into a
//                     checkpoint)
//   MATE, GNOME       go ahead: save complete, a second save for the
//                     shutdown (after a pause: they wait a second for a
//                     slow client, then may ask the person), save complete,
//                     die; called off: save complete, then shutdown
//                     cancelled
//
// So a save complete after the save for a shutdown is a call-off when the
// session manager is xfce4-session (its vendor, which the session manager
// names at the open, says so), and says nothing of the end from any other:
// those tell it by die or shutdown cancelled, as the protocol has it. A save
// without shutdown after the save for a shutdown is a call-off from any
// session manager, said so or not. A session manager that leaves after the
// save for a shutdown, before die, ends nothing either.
//
// The program asks never to be restarted by the session manager: the
// desktop's autostart starts it, and a second start would meet the
// single-instance guard. The autostart of GNOME's and MATE's session
// managers hands the program the identity it is to join as
// (DESKTOP_AUTOSTART_ID): it joins with it, so that the session manager
// knows the client for the program it started, and takes it out of the
// environment, so that no program it starts joins as the program.
//
// Without a session manager (SESSION_MANAGER unset) nothing happens. The
// connection lives on a thread of its own (SessionConnection): whatever the
// session manager does, the GUI thread never waits for it, but for a
// bounded while at the program's end, so that the session manager hears the
// program leave. A session manager that has not answered the open within
// the wait is given up, and a connection it opens later is closed at once.
// Every handler runs on the GUI thread from the event loop (also from a
// modal window's loop).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "SessionConnection.h"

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
        // The end the last save announced does not come: called off.
        std::function<void()> cancelled;
        // The session manager left after the save for a shutdown, before
        // it ended the session: that end does not come either.
        std::function<void()> left;
        // The session manager could not be reached: why. The program takes
        // no part in the session.
        std::function<void(const wxString& why)> failed;
        // The session manager was reached and did not answer within the
        // wait (in whole seconds). The program takes no part in the session.
        std::function<void(int seconds)> unanswered;
    };

    // How long a session manager has to answer the open.
    static constexpr int kAnswerWaitMs = 5000;
    // How long the program's end waits for the connection's thread to tell
    // the session manager that the program leaves.
    static constexpr int kLeaveWaitMs = 2000;
    // The vendor of the session manager whose save complete after the save
    // for a shutdown calls the shutdown off: XFCE's.
    static constexpr const char* kCompleteCallsOffVendor = "xfce4-session";

    explicit SessionClient(Handlers handlers);
    // Leaves the session, or gives up an open still under way.
    ~SessionClient();
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    // The session's autostart id (DESKTOP_AUTOSTART_ID), taken out of the
    // environment; empty when there is none. Called before any thread of
    // the program runs, since the environment is not safe to change beside
    // one.
    static std::string TakeAutostartId();

    // Starts joining the session the environment names and returns at once;
    // the session manager's answer comes in the event loop: connected, or
    // a handler said why not. restart: the program and its arguments as
    // started (the protocol's restart and clone commands, which the session
    // manager is asked not to use); previousId: the identity to join as
    // (TakeAutostartId), empty for a new one. False when there is nothing
    // to join (no session manager, or joined or joining already).
    bool Connect(const std::vector<std::string>& restart, int answerWaitMs = kAnswerWaitMs,
                 const std::string& previousId = std::string());
    bool IsConnected() const { return m_connection != nullptr && m_joined; }
    // An open is awaited: neither connected nor given up yet.
    bool IsJoining() const { return m_connection != nullptr && !m_joined; }
    // The identity the session manager gave, empty when not connected.
    const std::string& ClientId() const { return m_clientId; }
    // The session manager's vendor as it named itself, empty when not
    // connected.
    const std::string& Vendor() const { return m_vendor; }
    // Leaves the session: the session manager hears that the program is
    // gone, within kLeaveWaitMs at most. An open under way is given up.
    // Nothing when not connected.
    void Close();

    // Whether a thread of a connection still runs: one whose session
    // manager never answers the open stays until its socket closes.
    static bool ThreadUnderWay();

private:
    // The messages the connection's thread handed over, in order.
    void OnMessages(wxThreadEvent& event);
    void Handle(const SessionConnection::Message& message);
    void OnSaveYourself(int saveType, bool shutdown);
    void OnAnswerWaitOver(wxTimerEvent& event);
    // The shutdown the last save for one announced does not come.
    void CalledOff();
    // Forgets the connection; its thread is done or left.
    void Drop();

    Handlers m_handlers;
    std::vector<std::string> m_restart;
    // The connection's messages arrive here, as the program's events.
    wxEvtHandler m_receiver;
    wxTimer m_answerTimer;
    std::unique_ptr<SessionConnection> m_connection;
    bool m_joined = false;
    int m_answerWaitMs = kAnswerWaitMs;
    std::string m_clientId;
    std::string m_vendor;
    // The save for a shutdown was answered, and neither die nor a call-off
    // came yet.
    bool m_shutdownSaved = false;
    // Messages taken, not handled yet: a handler that runs an event loop
    // (the end's questions) meets the next ones after it.
    std::vector<SessionConnection::Message> m_pending;
    bool m_handling = false;
    // Cleared when the client goes: a handler may end it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
