#include "SessionClient.h"

#include <cstdlib>
#include <utility>

#include <X11/SM/SM.h>

SessionClient::SessionClient(Handlers handlers) : m_handlers(std::move(handlers))
{
    m_receiver.Bind(wxEVT_THREAD, &SessionClient::OnMessages, this);
    m_answerTimer.SetOwner(&m_receiver);
    m_receiver.Bind(wxEVT_TIMER, &SessionClient::OnAnswerWaitOver, this, m_answerTimer.GetId());
}

SessionClient::~SessionClient()
{
    *m_alive = false;
    Close();
}

bool SessionClient::ThreadUnderWay()
{
    return SessionConnection::ThreadsRunning() > 0;
}

std::string SessionClient::TakeAutostartId()
{
    const char* given = std::getenv("DESKTOP_AUTOSTART_ID");
    const std::string id = given != nullptr ? given : "";
    unsetenv("DESKTOP_AUTOSTART_ID");
    return id;
}

bool SessionClient::Connect(const std::vector<std::string>& restart, int answerWaitMs,
                            const std::string& previousId)
{
    const char* manager = std::getenv("SESSION_MANAGER");
    if (m_connection || manager == nullptr || *manager == '\0')
        return false;
    m_restart = restart;
    m_answerWaitMs = answerWaitMs;
    m_shutdownSaved = false;
    m_pending.clear();
    // The thread only posts; nothing reaches the receiver once the
    // connection was left.
    wxEvtHandler* receiver = &m_receiver;
    m_connection = std::make_unique<SessionConnection>(
        manager, restart, previousId, [receiver] { receiver->QueueEvent(new wxThreadEvent); });
    if (!m_connection->Started())
    {
        m_connection.reset();
        if (m_handlers.failed)
            m_handlers.failed(wxS("the connection's thread could not be started"));
        return false;
    }
    m_answerTimer.StartOnce(answerWaitMs);
    return true;
}

void SessionClient::Close()
{
    m_answerTimer.Stop();
    if (m_connection)
        m_connection->Leave(m_joined ? kLeaveWaitMs : 0);
    Drop();
}

void SessionClient::Drop()
{
    m_connection.reset();
    m_joined = false;
    m_clientId.clear();
    m_vendor.clear();
    m_shutdownSaved = false;
    m_pending.clear();
}

void SessionClient::OnAnswerWaitOver(wxTimerEvent&)
{
    if (!IsJoining())
        return;
    // The open's thread closes what a late answer brings.
    m_connection->Leave(0);
    Drop();
    if (m_handlers.unanswered)
        m_handlers.unanswered((m_answerWaitMs + 999) / 1000);
}

void SessionClient::OnMessages(wxThreadEvent&)
{
    if (!m_connection)
        return;
    for (SessionConnection::Message& message : m_connection->Take())
        m_pending.push_back(std::move(message));
    if (m_handling)
        return;
    m_handling = true;
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive && !m_pending.empty())
    {
        const SessionConnection::Message message = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        Handle(message);
    }
    if (*alive)
        m_handling = false;
}

void SessionClient::Handle(const SessionConnection::Message& message)
{
    using Message = SessionConnection::Message;
    switch (message.kind)
    {
    case Message::Joined:
        m_answerTimer.Stop();
        m_joined = true;
        m_clientId = message.text;
        m_vendor = message.vendor;
        break;
    case Message::NotJoined:
        m_answerTimer.Stop();
        Drop();
        if (m_handlers.failed)
            m_handlers.failed(wxString::FromUTF8(message.text));
        break;
    case Message::SaveYourself:
        OnSaveYourself(message.saveType, message.shutdown);
        break;
    case Message::Die:
        // The connection closes at the program's end: until then the
        // session manager knows the program is still saving.
        m_shutdownSaved = false;
        if (m_handlers.die)
            m_handlers.die();
        break;
    case Message::SaveComplete:
        // After the save for a shutdown: xfce4-session's call-off; from
        // others (MATE, GNOME) the end may still come, however late, and
        // die or shutdown cancelled tells which.
        if (m_shutdownSaved && m_vendor == kCompleteCallsOffVendor)
            CalledOff();
        break;
    case Message::ShutdownCancelled:
        CalledOff();
        break;
    case Message::Gone:
    {
        // The thread is done; the session manager went away.
        const bool endAnnounced = m_shutdownSaved;
        Drop();
        if (endAnnounced && m_handlers.left)
            m_handlers.left();
        break;
    }
    }
}

void SessionClient::OnSaveYourself(int saveType, bool shutdown)
{
    // A new save without shutdown after the save for one: the shutdown was
    // called off, said so or not. A second save for it (MATE's and GNOME's
    // end after their query) goes on with the same log-out.
    if (!shutdown && m_shutdownSaved)
        CalledOff();
    // A save of the session alone (how to start the client again, which
    // every new client is asked for) has nothing of the program's to save;
    // the program's data is saved for the session's end and for a save of
    // it. Whatever the session manager allows, the person is never asked:
    // the answer comes at once.
    const std::shared_ptr<bool> alive = m_alive;
    bool saved = true;
    if ((shutdown || saveType != SmSaveLocal) && m_joined && m_handlers.save)
        saved = m_handlers.save(shutdown);
    if (!*alive || !m_connection)
        return;
    if (shutdown)
        m_shutdownSaved = true;
    m_connection->SaveDone(saved);
}

void SessionClient::CalledOff()
{
    m_shutdownSaved = false;
    if (m_handlers.cancelled)
        m_handlers.cancelled();
}
