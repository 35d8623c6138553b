#include "SessionClient.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <glib.h>
#include <unistd.h>

#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/utils.h>

// Last: they define Bool, Status, True and False as macros (the file is
// compiled on its own, not batched with others).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// An open of the connection, shared by the client and the open's thread.
struct SessionClient::Open
{
    // The GUI thread's alone: the client that awaits this open or is
    // connected through it; null once it gave the open up or left.
    SessionClient* owner = nullptr;
};

// What an open's thread hands to the GUI thread.
struct SessionClient::Opened
{
    std::shared_ptr<Open> open;
    SmcConn connection = nullptr;
    std::string clientId;
    std::string reason;
};

namespace
{
// Opens whose thread is still in the library.
std::atomic<int> g_opensUnderWay{0};

// One open at a time in the library. Never destroyed: the thread of an open
// that never returns holds it at the process's end.
std::mutex& OpenLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

// The library's own handlers end the process on an error of the
// connection: a session manager that goes away must not end the program.
// The connection's reader sees the error and leaves the session.
void IgnoreIceIOError(IceConn) {}

void IgnoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}

void IgnoreSmcError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

void SetUpLibrary()
{
    static const bool done = []
    {
        // Before any other call of the library, as it asks. Where it is
        // built without locks of its own (Debian's is: this returns 0), the
        // client's own rules keep it safe: one open at a time, and a
        // connection used by one thread at a time.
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
} // namespace

struct SessionClientInput
{
    static gboolean On(GIOChannel*, GIOCondition, gpointer self)
    {
        auto* client = static_cast<SessionClient*>(self);
        if (client->m_connection == nullptr)
            return FALSE;
        // Each message reaches its handler from in here.
        const IceProcessMessagesStatus status =
            IceProcessMessages(SmcGetIceConnection(client->m_connection), nullptr, nullptr);
        if (status == IceProcessMessagesSuccess)
            return TRUE;
        // The watch ends with this answer. A broken connection is left here;
        // one the library closed is gone already.
        client->m_watch = 0;
        if (status != IceProcessMessagesIOError)
            client->m_connection = nullptr;
        client->Close();
        return FALSE;
    }
};

SessionClient::SessionClient(Handlers handlers) : m_handlers(std::move(handlers)) {}

SessionClient::~SessionClient()
{
    Close();
}

bool SessionClient::OpenUnderWay()
{
    return g_opensUnderWay.load() > 0;
}

bool SessionClient::Connect(const std::vector<std::string>& restart, int answerWaitMs)
{
    const char* manager = std::getenv("SESSION_MANAGER");
    if (IsConnected() || IsJoining() || manager == nullptr || *manager == '\0')
        return false;
    SetUpLibrary();
    m_restart = restart;
    m_answerWaitMs = answerWaitMs;
    m_shutdownSaved = false;
    auto open = std::make_shared<Open>();
    open->owner = this;
    // Read here: the thread reads no environment that the GUI thread may
    // change meanwhile.
    std::string address = manager;
    ++g_opensUnderWay;
    try
    {
        std::thread(
            [open, address]() mutable
            {
                auto opened = new Opened;
                opened->open = open;
                SmcCallbacks callbacks = {};
                callbacks.save_yourself.callback = &SessionClient::OnSaveYourself;
                callbacks.save_yourself.client_data = open.get();
                callbacks.die.callback = &SessionClient::OnDie;
                callbacks.die.client_data = open.get();
                callbacks.save_complete.callback = &SessionClient::OnSaveComplete;
                callbacks.save_complete.client_data = open.get();
                callbacks.shutdown_cancelled.callback = &SessionClient::OnShutdownCancelled;
                callbacks.shutdown_cancelled.client_data = open.get();
                char* clientId = nullptr;
                char reason[256] = {};
                {
                    const std::lock_guard<std::mutex> lock(OpenLock());
                    // A context of its own: the connection is shared with
                    // no other open (the toolkit's own short look at the
                    // session manager's name among them).
                    opened->connection =
                        SmcOpenConnection(&address[0], open.get(), SmProtoMajor, SmProtoMinor,
                                          SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                              SmcShutdownCancelledProcMask,
                                          &callbacks, nullptr, &clientId, sizeof reason, reason);
                }
                opened->clientId = clientId != nullptr ? clientId : "";
                std::free(clientId);
                opened->reason = opened->connection == nullptr && *reason == '\0' ? address : reason;
                --g_opensUnderWay;
                // The default main context lives as long as the process: a
                // hand-over after the event loop ended is never run.
                g_idle_add(&SessionClient::OnOpened, opened);
            })
            .detach();
    }
    catch (const std::system_error& e)
    {
        --g_opensUnderWay;
        if (m_handlers.failed)
            m_handlers.failed(wxString::FromUTF8(e.what()));
        return false;
    }
    m_open = std::move(open);
    m_waitTimer = g_timeout_add(static_cast<guint>(answerWaitMs), &SessionClient::OnWaitOver, this);
    return true;
}

int SessionClient::OnOpened(void* data)
{
    std::unique_ptr<Opened> opened(static_cast<Opened*>(data));
    SessionClient* client = opened->open->owner;
    if (client != nullptr && client->m_open == opened->open && client->m_connection == nullptr)
    {
        client->TakeConnection(*opened);
        return G_SOURCE_REMOVE;
    }
    // Given up: the session manager that answers late is left.
    if (opened->connection != nullptr)
        SmcCloseConnection(opened->connection, 0, nullptr);
    return G_SOURCE_REMOVE;
}

int SessionClient::OnWaitOver(void* self)
{
    auto* client = static_cast<SessionClient*>(self);
    client->m_waitTimer = 0;
    client->GiveUp();
    return G_SOURCE_REMOVE;
}

void SessionClient::GiveUp()
{
    if (!IsJoining())
        return;
    m_open->owner = nullptr;
    m_open.reset();
    if (m_handlers.failed)
        m_handlers.failed(wxString::Format(_("no answer within %d seconds"), (m_answerWaitMs + 999) / 1000));
}

void SessionClient::TakeConnection(Opened& opened)
{
    if (m_waitTimer != 0)
        g_source_remove(m_waitTimer);
    m_waitTimer = 0;
    if (opened.connection == nullptr)
    {
        m_open->owner = nullptr;
        m_open.reset();
        if (m_handlers.failed)
            m_handlers.failed(wxString::FromUTF8(opened.reason));
        return;
    }
    m_connection = opened.connection;
    m_clientId = opened.clientId;
    // Before anything the session manager sent is read: the first save
    // (every new client gets one) is answered only once they are set.
    SetProperties();

    GIOChannel* channel = g_io_channel_unix_new(IceConnectionNumber(SmcGetIceConnection(m_connection)));
    m_watch = g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                             &SessionClientInput::On, this);
    g_io_channel_unref(channel);
}

void SessionClient::SetProperties()
{
    const std::string user(wxGetUserId().utf8_str());
    const std::string pid = std::to_string(static_cast<long>(::getpid()));
    // Never started again by the session manager.
    const std::string never(1, static_cast<char>(SmRestartNever));
    const std::string program = m_restart.empty() ? std::string() : m_restart.front();

    Property programProp(SmProgram, SmARRAY8), userProp(SmUserID, SmARRAY8), pidProp(SmProcessID, SmARRAY8),
        restartProp(SmRestartCommand, SmLISTofARRAY8), cloneProp(SmCloneCommand, SmLISTofARRAY8),
        styleProp(SmRestartStyleHint, SmCARD8);
    programProp.Add(program);
    userProp.Add(user);
    pidProp.Add(pid);
    for (const std::string& arg : m_restart)
        restartProp.Add(arg);
    cloneProp.Add(program);
    styleProp.Add(never);
    SmProp props[] = {programProp.Prop(), userProp.Prop(),  pidProp.Prop(),
                      restartProp.Prop(), cloneProp.Prop(), styleProp.Prop()};
    SmProp* list[] = {&props[0], &props[1], &props[2], &props[3], &props[4], &props[5]};
    SmcSetProperties(m_connection, static_cast<int>(sizeof list / sizeof list[0]), list);
}

void SessionClient::StopWatching()
{
    if (m_watch != 0)
        g_source_remove(m_watch);
    m_watch = 0;
}

void SessionClient::Close()
{
    StopWatching();
    if (m_waitTimer != 0)
        g_source_remove(m_waitTimer);
    m_waitTimer = 0;
    if (m_connection != nullptr)
        SmcCloseConnection(m_connection, 0, nullptr);
    m_connection = nullptr;
    m_clientId.clear();
    m_shutdownSaved = false;
    // An open still under way is given up: what it brings is closed.
    if (m_open)
        m_open->owner = nullptr;
    m_open.reset();
}

SessionClient* SessionClient::ClientOf(void* open)
{
    // The open's thread reads nothing of the client's.
    if (!wxThread::IsMain())
        return nullptr;
    SessionClient* client = static_cast<Open*>(open)->owner;
    return client != nullptr && client->m_connection != nullptr ? client : nullptr;
}

void SessionClient::CalledOff()
{
    m_shutdownSaved = false;
    if (m_handlers.cancelled)
        m_handlers.cancelled();
}

void SessionClient::OnSaveYourself(SmcConn connection, SmPointer open, int saveType, Bool shutdown,
                                   int /*interactStyle*/, Bool /*fast*/)
{
    SessionClient* client = ClientOf(open);
    if (client == nullptr)
    {
        // Before the client was registered: nothing of the program's yet.
        SmcSaveYourselfDone(connection, True);
        return;
    }
    // A new save without shutdown after the save for one: the shutdown was
    // called off, said so or not.
    if (!shutdown && client->m_shutdownSaved)
        client->CalledOff();
    // A save of the session alone (how to start the client again, which
    // every new client is asked for) has nothing of the program's to save;
    // the program's data is saved for the session's end and for a save of
    // it. Whatever the session manager allows, the person is never asked:
    // the answer comes at once.
    bool saved = true;
    if ((shutdown || saveType != SmSaveLocal) && client->m_handlers.save)
        saved = client->m_handlers.save(shutdown != False);
    if (shutdown)
        client->m_shutdownSaved = true;
    SmcSaveYourselfDone(connection, saved ? True : False);
}

void SessionClient::OnDie(SmcConn, SmPointer open)
{
    // The connection closes at the program's end: until then the session
    // manager knows the program is still saving.
    SessionClient* client = ClientOf(open);
    if (client == nullptr)
        return;
    client->m_shutdownSaved = false;
    if (client->m_handlers.die)
        client->m_handlers.die();
}

void SessionClient::OnSaveComplete(SmcConn, SmPointer open)
{
    // The save for a shutdown ends as a checkpoint: the shutdown was called
    // off (xfce4-session's way of saying it).
    SessionClient* client = ClientOf(open);
    if (client != nullptr && client->m_shutdownSaved)
        client->CalledOff();
}

void SessionClient::OnShutdownCancelled(SmcConn, SmPointer open)
{
    if (SessionClient* client = ClientOf(open))
        client->CalledOff();
}
