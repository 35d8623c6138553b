#include "SessionClient.h"

#include <cstdlib>
#include <string>
#include <utility>

#include <glib.h>
#include <unistd.h>

#include <wx/utils.h>

// Last: they define Bool, Status, True and False as macros (the file is
// compiled on its own, not batched with others).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace
{
// The library's own handlers end the process on an error of the
// connection: a session manager that goes away must not end the program.
// The connection's reader sees the error and leaves the session.
void IgnoreIceIOError(IceConn) {}

void IgnoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}

void IgnoreSmcError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

void InstallErrorHandlers()
{
    static const bool installed = []
    {
        IceSetIOErrorHandler(&IgnoreIceIOError);
        IceSetErrorHandler(&IgnoreIceError);
        SmcSetErrorHandler(&IgnoreSmcError);
        return true;
    }();
    (void)installed;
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
        if (status == IceProcessMessagesIOError)
            client->Close();
        client->m_connection = nullptr;
        client->m_clientId.clear();
        return FALSE;
    }
};

SessionClient::SessionClient(Handlers handlers) : m_handlers(std::move(handlers)) {}

SessionClient::~SessionClient()
{
    Close();
}

bool SessionClient::Connect(const std::vector<std::string>& restart, wxString& error)
{
    error.clear();
    const char* manager = std::getenv("SESSION_MANAGER");
    if (IsConnected() || manager == nullptr || *manager == '\0')
        return false;
    InstallErrorHandlers();

    SmcCallbacks callbacks = {};
    callbacks.save_yourself.callback = &SessionClient::OnSaveYourself;
    callbacks.save_yourself.client_data = this;
    callbacks.die.callback = &SessionClient::OnDie;
    callbacks.die.client_data = this;
    callbacks.save_complete.callback = &SessionClient::OnSaveComplete;
    callbacks.save_complete.client_data = this;
    callbacks.shutdown_cancelled.callback = &SessionClient::OnShutdownCancelled;
    callbacks.shutdown_cancelled.client_data = this;
    char* clientId = nullptr;
    char reason[256] = {};
    // A context of its own: the connection is not shared with the toolkit's
    // own short look at the session manager's name.
    m_connection = SmcOpenConnection(nullptr, this, SmProtoMajor, SmProtoMinor,
                                     SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                         SmcShutdownCancelledProcMask,
                                     &callbacks, nullptr, &clientId, sizeof reason, reason);
    if (m_connection == nullptr)
    {
        error = wxString::FromUTF8(reason);
        if (error.empty())
            error = wxString::FromUTF8(manager);
        return false;
    }
    m_clientId = clientId != nullptr ? clientId : "";
    std::free(clientId);
    // Before anything the session manager sent is read: the first save
    // (every new client gets one) is answered only once they are set.
    SetProperties(restart);

    GIOChannel* channel = g_io_channel_unix_new(IceConnectionNumber(SmcGetIceConnection(m_connection)));
    m_watch = g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                             &SessionClientInput::On, this);
    g_io_channel_unref(channel);
    return true;
}

void SessionClient::SetProperties(const std::vector<std::string>& restart)
{
    const std::string user(wxGetUserId().utf8_str());
    const std::string pid = std::to_string(static_cast<long>(::getpid()));
    // Never started again by the session manager.
    const std::string never(1, static_cast<char>(SmRestartNever));
    const std::string program = restart.empty() ? std::string() : restart.front();

    Property programProp(SmProgram, SmARRAY8), userProp(SmUserID, SmARRAY8), pidProp(SmProcessID, SmARRAY8),
        restartProp(SmRestartCommand, SmLISTofARRAY8), cloneProp(SmCloneCommand, SmLISTofARRAY8),
        styleProp(SmRestartStyleHint, SmCARD8);
    programProp.Add(program);
    userProp.Add(user);
    pidProp.Add(pid);
    for (const std::string& arg : restart)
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
    if (m_connection == nullptr)
        return;
    SmcCloseConnection(m_connection, 0, nullptr);
    m_connection = nullptr;
    m_clientId.clear();
}

void SessionClient::OnSaveYourself(SmcConn connection, SmPointer self, int saveType, Bool shutdown,
                                   int /*interactStyle*/, Bool /*fast*/)
{
    auto* client = static_cast<SessionClient*>(self);
    // A save of the session alone (how to start the client again, which
    // every new client is asked for) has nothing of the program's to save;
    // the program's data is saved for the session's end and for a save of
    // it. Whatever the session manager allows, the person is never asked:
    // the answer comes at once.
    bool saved = true;
    if ((shutdown || saveType != SmSaveLocal) && client->m_handlers.save)
        saved = client->m_handlers.save(shutdown != False);
    SmcSaveYourselfDone(connection, saved ? True : False);
}

void SessionClient::OnDie(SmcConn, SmPointer self)
{
    // The connection closes at the program's end: until then the session
    // manager knows the program is still saving.
    auto* client = static_cast<SessionClient*>(self);
    if (client->m_handlers.die)
        client->m_handlers.die();
}

void SessionClient::OnSaveComplete(SmcConn, SmPointer) {}

void SessionClient::OnShutdownCancelled(SmcConn, SmPointer self)
{
    auto* client = static_cast<SessionClient*>(self);
    if (client->m_handlers.cancelled)
        client->m_handlers.cancelled();
}
