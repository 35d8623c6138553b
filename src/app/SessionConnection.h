// The connection to the desktop's session manager (XSMP, through libSM and
// libICE), on a thread of its own: every call of the connection library is
// made there, none on the GUI thread. The library's reads take a whole
// message with blocking reads, and its open waits for the session
// manager's answer without end: a session manager that stays silent, sends
// half a message and stops, or floods the connection holds that thread
// alone. The thread polls the connection's socket and a wake-up pipe; what
// the session manager says is handed over as messages, and the GUI
// thread's answers and its leave go back to the thread.
//
// The library keeps its state in globals without locks of its own (Debian
// builds it so): one thread of the process is in it at a time, under one
// lock. A thread stuck in the library holds that lock, which only other
// connections' threads wait for.
//
// Until the messages handed over are taken, the thread reads no more of
// the session manager's (its pings are still answered): the GUI thread
// sets the pace.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SessionConnection
{
public:
    // What the session manager said, or what became of the connection.
    struct Message
    {
        enum Kind
        {
            Joined,            // text: the client identity it gave; vendor: its own
            NotJoined,         // text: why
            SaveYourself,      // the save's fields below
            Die,               //
            SaveComplete,      //
            ShutdownCancelled, //
            Gone,              // the connection broke or was closed: nothing more comes
        };
        Kind kind = Gone;
        std::string text;
        // The session manager's vendor (SmcVendor), with Joined: some tell
        // the end of a session their own way.
        std::string vendor;
        int saveType = 0;
        bool shutdown = false;
        int interactStyle = 0;
        bool fast = false;
    };
    // Called on the connection's thread when messages wait to be taken, once
    // until they are: it only posts.
    using Notify = std::function<void()>;

    // Starts the thread, which opens the connection to the session manager
    // at `address` (SESSION_MANAGER's form) and tells it what the program
    // is: restart, the program and its arguments (the protocol's restart and
    // clone commands), and never to start it again. previousId: the identity
    // to join as (the session's autostart id), empty for a new one. Started()
    // is false when no thread could be started.
    SessionConnection(std::string address, std::vector<std::string> restart, std::string previousId,
                      Notify notify);
    // Leaves without waiting.
    ~SessionConnection();
    SessionConnection(const SessionConnection&) = delete;
    SessionConnection& operator=(const SessionConnection&) = delete;

    bool Started() const { return m_started; }
    // The messages that came since the last call, in order.
    std::vector<Message> Take();
    // The answer to the last save: the program's data saved or not.
    void SaveDone(bool saved);
    // Leaves the session: the thread tells the session manager and ends.
    // Waits up to waitMs (0: not at all) for that, once joined (an open
    // under way is not waited for: what it brings is closed when it
    // returns); a thread still in a read or a write of the connection when
    // the wait is over has its socket shut down, which ends it. True when
    // the thread is done. Nothing more is notified after this.
    bool Leave(int waitMs);

    // The connections' threads still running in the process: one whose
    // session manager never answers the open stays until its socket closes.
    static int ThreadsRunning();

private:
    struct Shared;
    friend struct SessionConnectionThread;

    static void Wake(Shared& shared);

    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
};
