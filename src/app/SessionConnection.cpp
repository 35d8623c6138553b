#include "SessionConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/utils.h>

#include "MainThreadSignals.h"

// Last: they define Bool, Status, True and False as macros (the file is
// compiled on its own, not batched with others).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// What the connection's thread and the GUI thread share; it lives as long
// as either holds it.
struct SessionConnection::Shared
{
    std::mutex lock;
    std::condition_variable ended;
    // Handed over, not taken yet; a notification is out for them.
    std::deque<Message> inbox;
    bool notified = false;
    Notify notify;
    // The GUI thread's answers to saves, in order.
    std::deque<bool> answers;
    bool leaving = false;
    // Open, and the thread serves it.
    bool joined = false;
    // The thread is done with the connection.
    bool done = false;
    // A descriptor of the connection's socket of the client's own, to shut
    // the socket down under a thread stuck in a read or a write; the
    // library's own may be closed and its number taken again meanwhile.
    int socket = -1;
    int wake[2] = {-1, -1};

    ~Shared()
    {
        for (const int fd : {socket, wake[0], wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
};

namespace
{
std::atomic<int> g_threadsRunning{0};

// One thread in the library at a time. Never destroyed: a thread stuck in
// the library holds it at the process's end.
std::mutex& LibraryLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

// The library's own handlers end the process on an error of the
// connection: a session manager that goes away must not end the program.
// The thread sees the error in the reader's answer and leaves.
void IgnoreIceIOError(IceConn) {}

void IgnoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}

void IgnoreSmcError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

// Under the library's lock.
void SetUpLibrary()
{
    static const bool done = []
    {
        // Before any other call of the library, as it asks. Where it is
        // built without locks of its own (Debian's is: this returns 0), the
        // library's lock keeps it safe.
        IceInitThreads();
        IceSetIOErrorHandler(&IgnoreIceIOError);
        IceSetErrorHandler(&IgnoreIceError);
        SmcSetErrorHandler(&IgnoreSmcError);
        return true;
    }();
    (void)done;
}

// One property of the protocol's types; the values point into strings that
// outlive the call that sends it.
struct Property
{
    Property(const char* name, const char* type) : name(name), type(type) {}

    void Add(const std::string& text)
    {
        values.push_back(SmPropValue{static_cast<int>(text.size()), const_cast<char*>(text.data())});
    }

    SmProp Prop()
    {
        return SmProp{const_cast<char*>(name), const_cast<char*>(type), static_cast<int>(values.size()),
                      values.data()};
    }

    const char* name;
    const char* type;
    std::vector<SmPropValue> values;
};

// What the program tells the session manager it is; read on the GUI
// thread, sent from the connection's.
struct Identity
{
    std::string previousId;
    std::vector<std::string> restart;
    std::string user;
    std::string pid;
};

// Under the library's lock.
void SetProperties(SmcConn connection, const Identity& identity)
{
    // Never started again by the session manager.
    const std::string never(1, static_cast<char>(SmRestartNever));
    const std::string program = identity.restart.empty() ? std::string() : identity.restart.front();

    Property programProp(SmProgram, SmARRAY8), userProp(SmUserID, SmARRAY8), pidProp(SmProcessID, SmARRAY8),
        restartProp(SmRestartCommand, SmLISTofARRAY8), cloneProp(SmCloneCommand, SmLISTofARRAY8),
        styleProp(SmRestartStyleHint, SmCARD8);
    programProp.Add(program);
    userProp.Add(identity.user);
    pidProp.Add(identity.pid);
    for (const std::string& arg : identity.restart)
        restartProp.Add(arg);
    cloneProp.Add(program);
    styleProp.Add(never);
    SmProp props[] = {programProp.Prop(), userProp.Prop(),  pidProp.Prop(),
                      restartProp.Prop(), cloneProp.Prop(), styleProp.Prop()};
    SmProp* list[] = {&props[0], &props[1], &props[2], &props[3], &props[4], &props[5]};
    SmcSetProperties(connection, static_cast<int>(sizeof list / sizeof list[0]), list);
}
} // namespace

// The connection's thread: the library's callbacks (on that thread, with
// the library's lock held) hand their messages over.
struct SessionConnectionThread
{
    using Shared = SessionConnection::Shared;
    using Message = SessionConnection::Message;

    static void Hand(Shared& shared, Message message)
    {
        const std::lock_guard<std::mutex> lock(shared.lock);
        if (shared.leaving)
            return;
        shared.inbox.push_back(std::move(message));
        if (shared.notified || !shared.notify)
            return;
        shared.notified = true;
        // Under the lock: the GUI thread's leave waits for it, and nothing
        // is notified after that.
        shared.notify();
    }

    static void Simple(Shared& shared, Message::Kind kind)
    {
        Message message;
        message.kind = kind;
        Hand(shared, std::move(message));
    }

    static void OnSaveYourself(SmcConn, SmPointer shared, int saveType, Bool shutdown, int interactStyle,
                               Bool fast)
    {
        Message message;
        message.kind = Message::SaveYourself;
        message.saveType = saveType;
        message.shutdown = shutdown != False;
        message.interactStyle = interactStyle;
        message.fast = fast != False;
        Hand(*static_cast<Shared*>(shared), std::move(message));
    }

    static void OnDie(SmcConn, SmPointer shared) { Simple(*static_cast<Shared*>(shared), Message::Die); }

    static void OnSaveComplete(SmcConn, SmPointer shared)
    {
        Simple(*static_cast<Shared*>(shared), Message::SaveComplete);
    }

    static void OnShutdownCancelled(SmcConn, SmPointer shared)
    {
        Simple(*static_cast<Shared*>(shared), Message::ShutdownCancelled);
    }

    static void Run(const std::shared_ptr<Shared>& shared, std::string address, const Identity& identity)
    {
        // A write to a session manager gone, or to the socket shut down
        // under a stuck write, fails with an error rather than ending the
        // process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

        SmcConn connection = Open(*shared, address, identity.previousId);
        if (connection != nullptr && Join(*shared, connection, identity))
            Serve(*shared, connection);
        {
            const std::lock_guard<std::mutex> lock(shared->lock);
            shared->done = true;
            if (shared->socket >= 0)
                ::close(shared->socket);
            shared->socket = -1;
        }
        shared->ended.notify_all();
        --g_threadsRunning;
    }

    // Waits for the session manager's answer, for good if it never comes.
    // An identity the session manager does not take is given up for a new
    // one (the library asks again without it).
    static SmcConn Open(Shared& shared, std::string& address, const std::string& previousId)
    {
        char* clientId = nullptr;
        char* vendor = nullptr;
        char reason[256] = {};
        SmcConn connection = nullptr;
        {
            const std::lock_guard<std::mutex> library(LibraryLock());
            SetUpLibrary();
            SmcCallbacks callbacks = {};
            callbacks.save_yourself.callback = &OnSaveYourself;
            callbacks.save_yourself.client_data = &shared;
            callbacks.die.callback = &OnDie;
            callbacks.die.client_data = &shared;
            callbacks.save_complete.callback = &OnSaveComplete;
            callbacks.save_complete.client_data = &shared;
            callbacks.shutdown_cancelled.callback = &OnShutdownCancelled;
            callbacks.shutdown_cancelled.client_data = &shared;
            // A context of its own: the connection is shared with no other
            // open.
            connection = SmcOpenConnection(&address[0], &shared, SmProtoMajor, SmProtoMinor,
                                           SmcSaveYourselfProcMask | SmcDieProcMask |
                                               SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask,
                                           &callbacks, previousId.empty() ? nullptr : previousId.c_str(),
                                           &clientId, sizeof reason, reason);
            if (connection != nullptr)
                vendor = SmcVendor(connection);
        }
        Message message;
        message.kind = connection != nullptr ? Message::Joined : Message::NotJoined;
        message.text = connection != nullptr ? (clientId != nullptr ? clientId : "")
                                             : (*reason != '\0' ? reason : address);
        message.vendor = vendor != nullptr ? vendor : "";
        std::free(clientId);
        std::free(vendor);
        if (connection == nullptr)
        {
            Hand(shared, std::move(message));
            return nullptr;
        }
        {
            const std::lock_guard<std::mutex> lock(shared.lock);
            if (!shared.leaving)
            {
                shared.joined = true;
                shared.socket =
                    ::fcntl(IceConnectionNumber(SmcGetIceConnection(connection)), F_DUPFD_CLOEXEC, 0);
            }
        }
        Hand(shared, std::move(message));
        return connection;
    }

    // Tells the session manager what the program is, unless the client left
    // meanwhile: then the connection is closed at once. True to serve it.
    static bool Join(Shared& shared, SmcConn connection, const Identity& identity)
    {
        bool leaving = false;
        {
            const std::lock_guard<std::mutex> lock(shared.lock);
            leaving = shared.leaving;
        }
        const std::lock_guard<std::mutex> library(LibraryLock());
        if (leaving)
        {
            SmcCloseConnection(connection, 0, nullptr);
            return false;
        }
        // Before anything the session manager sent is read: the first save
        // (every new client gets one) is answered only once they are set.
        SetProperties(connection, identity);
        return true;
    }

    static void Serve(Shared& shared, SmcConn connection)
    {
        IceConn ice = SmcGetIceConnection(connection);
        const int socket = IceConnectionNumber(ice);
        for (;;)
        {
            std::deque<bool> answers;
            bool leaving = false, reading = false;
            {
                const std::lock_guard<std::mutex> lock(shared.lock);
                answers.swap(shared.answers);
                leaving = shared.leaving;
                reading = shared.inbox.empty();
            }
            if (!answers.empty() || leaving)
            {
                const std::lock_guard<std::mutex> library(LibraryLock());
                for (const bool saved : answers)
                    SmcSaveYourselfDone(connection, saved ? True : False);
                if (leaving)
                {
                    SmcCloseConnection(connection, 0, nullptr);
                    return;
                }
            }
            // The socket is left alone while messages wait to be taken;
            // its hang-up would wake the poll for nothing.
            pollfd fds[] = {{shared.wake[0], POLLIN, 0}, {reading ? socket : -1, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[0].revents != 0)
            {
                char drained[64];
                while (::read(shared.wake[0], drained, sizeof drained) > 0)
                {
                }
            }
            if (fds[1].revents == 0)
                continue;
            IceProcessMessagesStatus status;
            {
                const std::lock_guard<std::mutex> library(LibraryLock());
                // One message; its callback hands it over from in here.
                status = IceProcessMessages(ice, nullptr, nullptr);
                // A broken connection is closed here; one the library
                // closed is gone already.
                if (status == IceProcessMessagesIOError)
                    SmcCloseConnection(connection, 0, nullptr);
            }
            if (status != IceProcessMessagesSuccess)
            {
                Simple(shared, Message::Gone);
                return;
            }
        }
    }
};

void SessionConnection::Wake(Shared& shared)
{
    const char byte = 0;
    // Non-blocking: a full pipe wakes the thread all the same.
    (void)!::write(shared.wake[1], &byte, 1);
}

SessionConnection::SessionConnection(std::string address, std::vector<std::string> restart,
                                     std::string previousId, Notify notify)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->notify = std::move(notify);
    if (::pipe2(m_shared->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    Identity identity;
    identity.previousId = std::move(previousId);
    identity.restart = std::move(restart);
    identity.user = std::string(wxGetUserId().utf8_str());
    identity.pid = std::to_string(static_cast<long>(::getpid()));
    ++g_threadsRunning;
    try
    {
        // The thread of an open that never returns is left to the
        // process's end: it touches nothing but the library and what it
        // shares with this object, which it holds.
        MainThreadSignals::NewThread([shared = m_shared, address = std::move(address), identity]() mutable
                                     { SessionConnectionThread::Run(shared, std::move(address), identity); })
            .detach();
        m_started = true;
    }
    catch (const std::system_error&)
    {
        --g_threadsRunning;
    }
}

SessionConnection::~SessionConnection()
{
    Leave(0);
}

std::vector<SessionConnection::Message> SessionConnection::Take()
{
    std::vector<Message> messages;
    {
        const std::lock_guard<std::mutex> lock(m_shared->lock);
        messages.assign(std::make_move_iterator(m_shared->inbox.begin()),
                        std::make_move_iterator(m_shared->inbox.end()));
        m_shared->inbox.clear();
        m_shared->notified = false;
    }
    // The thread reads on.
    if (!messages.empty())
        Wake(*m_shared);
    return messages;
}

void SessionConnection::SaveDone(bool saved)
{
    const std::lock_guard<std::mutex> lock(m_shared->lock);
    m_shared->answers.push_back(saved);
    Wake(*m_shared);
}

bool SessionConnection::Leave(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_shared->lock);
    m_shared->leaving = true;
    m_shared->notify = nullptr;
    m_shared->inbox.clear();
    Wake(*m_shared);
    if (!m_started || m_shared->done)
        return true;
    if (!m_shared->joined || waitMs <= 0)
        return false;
    if (m_shared->ended.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_shared->done; }))
        return true;
    if (m_shared->socket >= 0)
        ::shutdown(m_shared->socket, SHUT_RDWR);
    return false;
}

int SessionConnection::ThreadsRunning()
{
    return g_threadsRunning.load();
}
