// A session manager of the tests' own, on the manager's side of libSM: it
// listens on a local socket, accepts every client of this host (no cookie
// file is needed) and does what a desktop's session manager does at a
// log-out, on the test's word. A program of its own, so that the client
// tested may live in the test's process: the ICE library keeps its state in
// globals, for one side of a connection per process.
//
// It prints, one line each, flushed:
//   listening <network ids>              once, ready (SESSION_MANAGER's value)
//   registered <n> <client id>           a client joined (n counts from 1);
//     [previous <id>]                    the identity it asked to join as
//   property <n> <name> <value>...       a property the client set, by the
//                                        protocol's name ("Program"); a CARD8
//                                        as its number, lists as their items
//   save-done <n> <1|0>                  the client's answer to a save
//   interact-request <n>                 the client asked to talk to the user
//   called-off <n>                       the client called the shutdown off
//   closed <n>                           the client left the session (its
//                                        goodbye read, also where the
//                                        manager's own message to it found
//                                        it gone first)
//   lost <n>                             its connection broke without that
//   half-sent <n> | flooding <n>         see below
//   ended <n>                            the connection of a client sent
//                                        half a message or flooded ended
//   dropped <n>                          the manager closed its connection
//   pong <n>                             the client answered a ping: it read
//                                        everything sent to it before
// and reads commands from its input, each sent to every registered client:
//   save <local|global|both> <shutdown 0|1> <none|errors|any> <fast 0|1>
//   die
//   cancel
//   half-message   the first half of a message (an ICE ping), and nothing
//                  more: a session manager that hangs in the middle
//   flood          ICE pings without pause, as fast as the client takes
//                  them; what it sends is read and dropped
//   drop           its connection closed, as a session manager that goes
//                  away closes it
//   ping           an ICE ping, which the client's library answers once it
//                  reads that far
// (after half-message or flood, the manager says nothing more to that
// client and only waits for its connection's end) and these, for itself:
//   call-off <cancel|complete>   how it answers a client that calls a
//                                shutdown off: shutdown cancelled to every
//                                client at once (as xsm does, the default),
//                                or as xfce4-session does: the shutdown
//                                turns into a checkpoint, and each
//                                checkpoint ends, once every client answered
//                                its save, with save complete to every
//                                client (the first save of a new one too)
//   complete-each                as mate-session and gnome-session do: each
//                                save a client answers is completed at once
//                                with save complete to it, a save for a
//                                shutdown too (before its die or shutdown
//                                cancelled)
//   hold | release               takes no new connection (a session manager
//                                that does not answer yet) | takes them;
//                                says "held" | "released"
// It ends at the end of its input. Every new client gets the save that the
// protocol asks for at once (local, no shutdown, no interaction).
//
// Its only argument, optional, is the vendor it tells its clients
// (SmcVendor), "zelvanor-tests" when none is given: clients tell some
// session managers' ways by it.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// The library's own switch of a transport, as the desktops' session managers
// use it: the tests' manager listens on the local socket alone, on no
// network port.
extern "C" int _IceTransNoListen(const char* protocol);

namespace
{
struct Client
{
    int number = 0;
    IceConn ice = nullptr;
    SmsConn sms = nullptr;
    bool registered = false;
    // The client said it leaves; the connection goes once its message
    // was handled.
    bool leaving = false;
    // A save was sent that it has not answered yet.
    bool saving = false;
    // It took part in the save under way.
    bool saved = false;
    // Sent half a message or flooded: its socket is read and dropped, the
    // library no longer reads it.
    bool raw = false;
    bool flooding = false;
};

std::vector<std::unique_ptr<Client>> g_clients;
int g_lastNumber = 0;
// Checkpoints end with save complete (call-off complete).
bool g_completeWhenSaved = false;
// Each save answered ends with save complete to its client.
bool g_completeEach = false;
// The save under way is for a shutdown that no client called off.
bool g_shutdownSave = false;
bool g_held = false;

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Numbered(const char* what, const Client& client)
{
    return std::string(what) + " " + std::to_string(client.number);
}

// Outside the library's message handling only.
void Drop(Client* client, const char* what)
{
    Say(Numbered(what, *client));
    if (client->sms != nullptr)
        SmsCleanUp(client->sms);
    IceSetShutdownNegotiation(client->ice, False);
    IceCloseConnection(client->ice);
    for (auto it = g_clients.begin(); it != g_clients.end(); ++it)
        if (it->get() == client)
        {
            g_clients.erase(it);
            return;
        }
}

Status OnRegister(SmsConn sms, SmPointer data, char* previousId)
{
    auto* client = static_cast<Client*>(data);
    // A client coming back from an earlier session, or one that an
    // autostart named, is not known here: it gets an identity of its own,
    // and the one it asked for is told.
    const std::string previous = previousId != nullptr ? previousId : "";
    std::free(previousId);
    char* id = SmsGenerateClientID(sms);
    if (id == nullptr)
        return 0;
    SmsRegisterClientReply(sms, id);
    client->registered = true;
    Say(Numbered("registered", *client) + " " + id + (previous.empty() ? "" : " previous " + previous));
    std::free(id);
    client->saving = client->saved = true;
    SmsSaveYourself(sms, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}

void OnInteractRequest(SmsConn sms, SmPointer data, int)
{
    Say(Numbered("interact-request", *static_cast<Client*>(data)));
    SmsInteract(sms);
}

void OnInteractDone(SmsConn, SmPointer data, Bool cancelShutdown)
{
    if (!cancelShutdown)
        return;
    Say(Numbered("called-off", *static_cast<Client*>(data)));
    if (g_completeWhenSaved)
    {
        g_shutdownSave = false;
        return;
    }
    // Every other client; the one that called it off knows, and answers
    // its save.
    for (const auto& client : g_clients)
        if (client->registered && client.get() != data)
            SmsShutdownCancelled(client->sms);
}

void OnSaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void OnSaveYourselfPhase2Request(SmsConn sms, SmPointer)
{
    SmsSaveYourselfPhase2(sms);
}

void OnSaveYourselfDone(SmsConn sms, SmPointer data, Bool success)
{
    auto* done = static_cast<Client*>(data);
    Say(Numbered("save-done", *done) + (success ? " 1" : " 0"));
    done->saving = false;
    if (g_completeEach)
    {
        done->saved = false;
        SmsSaveComplete(sms);
        return;
    }
    for (const auto& client : g_clients)
        if (client->registered && client->saving)
            return;
    // The save is over: complete for those that took part in it, unless it
    // was for a shutdown that goes ahead.
    const bool complete = g_completeWhenSaved && !g_shutdownSave;
    for (const auto& client : g_clients)
        if (client->registered && client->saved)
        {
            client->saved = false;
            if (complete)
                SmsSaveComplete(client->sms);
        }
}

void OnCloseConnection(SmsConn, SmPointer data, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    static_cast<Client*>(data)->leaving = true;
}

void OnSetProperties(SmsConn, SmPointer data, int count, SmProp** props)
{
    const auto* client = static_cast<Client*>(data);
    for (int i = 0; i < count; ++i)
    {
        std::string line = Numbered("property", *client) + " " + props[i]->name;
        const bool card8 = std::strcmp(props[i]->type, SmCARD8) == 0;
        for (int v = 0; v < props[i]->num_vals; ++v)
        {
            const SmPropValue& value = props[i]->vals[v];
            if (card8 && value.length == 1)
                line += " " + std::to_string(*static_cast<unsigned char*>(value.value));
            else
                line += " " +
                        std::string(static_cast<const char*>(value.value), static_cast<size_t>(value.length));
        }
        Say(line);
        SmFreeProperty(props[i]);
    }
    std::free(props);
}

void OnDeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void OnGetProperties(SmsConn sms, SmPointer)
{
    SmsReturnProperties(sms, 0, nullptr);
}

Client* FindByIce(IceConn ice)
{
    for (const auto& client : g_clients)
        if (client->ice == ice)
            return client.get();
    return nullptr;
}

Status OnNewClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char** failure)
{
    Client* client = FindByIce(SmsGetIceConnection(sms));
    if (client == nullptr)
    {
        *failure = strdup("unknown connection");
        return 0;
    }
    client->sms = sms;
    std::memset(callbacks, 0, sizeof *callbacks);
    const auto set = [client](auto& slot, auto callback)
    {
        slot.callback = callback;
        slot.manager_data = client;
    };
    set(callbacks->register_client, &OnRegister);
    set(callbacks->interact_request, &OnInteractRequest);
    set(callbacks->interact_done, &OnInteractDone);
    set(callbacks->save_yourself_request, &OnSaveYourselfRequest);
    set(callbacks->save_yourself_phase2_request, &OnSaveYourselfPhase2Request);
    set(callbacks->save_yourself_done, &OnSaveYourselfDone);
    set(callbacks->close_connection, &OnCloseConnection);
    set(callbacks->set_properties, &OnSetProperties);
    set(callbacks->delete_properties, &OnDeleteProperties);
    set(callbacks->get_properties, &OnGetProperties);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

// Any client of this host, without a cookie.
Bool AcceptHost(char*)
{
    return True;
}

// The library's own handler ends the process on a broken connection; the
// loop below sees it and drops the client.
void IgnoreIOError(IceConn) {}

// Whether the client's goodbye (close connection) is among the messages it
// sent that the library did not read: the library stops reading at the
// first write that fails, and the manager's own message to a client that
// said goodbye and went at once meets such a write. The messages left start
// at a message's start; the client runs on this host, in its byte order.
bool GoodbyeUnread(IceConn ice)
{
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(IceConnectionNumber(ice), buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    for (size_t at = 0; at + 8 <= bytes.size();)
    {
        // Major opcode 0 is the connection's own (ICE), any other a
        // protocol's on it.
        if (bytes[at] != 0 && bytes[at + 1] == SM_CloseConnection)
            return true;
        uint32_t units = 0;
        std::memcpy(&units, &bytes[at + 4], sizeof units);
        at += 8 + 8 * static_cast<size_t>(units);
    }
    return false;
}

void OnPingReply(IceConn, IcePointer data)
{
    Say(Numbered("pong", *static_cast<Client*>(data)));
}

// The first half of an ICE ping (major opcode 0, ICE_Ping, no data), or a
// whole one.
const unsigned char kPing[8] = {0, ICE_Ping, 0, 0, 0, 0, 0, 0};

// The client's socket, from now on the manager's alone: what it sends is
// dropped, and the library says nothing more to it.
void GoRaw(Client& client)
{
    IceFlush(client.ice);
    client.raw = true;
    const int fd = IceConnectionNumber(client.ice);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// As many pings as the socket takes now.
void Flood(Client& client)
{
    static const std::string pings = []
    {
        std::string text;
        for (int i = 0; i < 512; ++i)
            text.append(reinterpret_cast<const char*>(kPing), sizeof kPing);
        return text;
    }();
    const int fd = IceConnectionNumber(client.ice);
    while (::send(fd, pings.data(), pings.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0)
    {
    }
}

int Choice(const std::string& word, const std::vector<std::pair<const char*, int>>& choices)
{
    for (const auto& choice : choices)
        if (word == choice.first)
            return choice.second;
    return -1;
}

void Command(const std::string& line)
{
    std::istringstream words(line);
    std::string verb, type, interact;
    int shutdown = 0, fast = 0;
    words >> verb >> type >> shutdown >> interact >> fast;
    if (verb == "call-off")
    {
        g_completeWhenSaved = type == "complete";
        return;
    }
    if (verb == "complete-each")
    {
        g_completeEach = true;
        return;
    }
    if (verb == "drop")
    {
        std::vector<Client*> registered;
        for (const auto& client : g_clients)
            if (client->registered)
                registered.push_back(client.get());
        for (Client* client : registered)
            Drop(client, "dropped");
        return;
    }
    if (verb == "hold" || verb == "release")
    {
        g_held = verb == "hold";
        Say(g_held ? "held" : "released");
        return;
    }
    if (verb == "save")
        g_shutdownSave = shutdown != 0;
    for (const auto& client : g_clients)
    {
        if (!client->registered || client->raw)
            continue;
        if (verb == "half-message")
        {
            GoRaw(*client);
            (void)!::send(IceConnectionNumber(client->ice), kPing, sizeof kPing / 2, MSG_NOSIGNAL);
            Say(Numbered("half-sent", *client));
        }
        else if (verb == "ping")
            IcePing(client->ice, &OnPingReply, client.get());
        else if (verb == "flood")
        {
            GoRaw(*client);
            client->flooding = true;
            Say(Numbered("flooding", *client));
        }
        else if (verb == "save")
        {
            client->saving = client->saved = true;
            SmsSaveYourself(
                client->sms,
                Choice(type, {{"local", SmSaveLocal}, {"global", SmSaveGlobal}, {"both", SmSaveBoth}}),
                shutdown ? True : False,
                Choice(interact, {{"none", SmInteractStyleNone},
                                  {"errors", SmInteractStyleErrors},
                                  {"any", SmInteractStyleAny}}),
                fast ? True : False);
        }
        else if (verb == "die")
            SmsDie(client->sms);
        else if (verb == "cancel")
            SmsShutdownCancelled(client->sms);
    }
}
} // namespace

int main(int argc, char** argv)
{
    IceSetIOErrorHandler(&IgnoreIOError);
    char error[256] = {};
    const char* const vendor = argc > 1 ? argv[1] : "zelvanor-tests";
    if (!SmsInitialize(vendor, "1.0", &OnNewClient, nullptr, &AcceptHost, sizeof error, error))
    {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    _IceTransNoListen("tcp");
    int listenCount = 0;
    IceListenObj* listens = nullptr;
    if (!IceListenForConnections(&listenCount, &listens, sizeof error, error) || listenCount == 0)
    {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenCount; ++i)
        IceSetHostBasedAuthProc(listens[i], &AcceptHost);
    char* ids = IceComposeNetworkIdList(listenCount, listens);
    Say(std::string("listening ") + ids);
    std::free(ids);

    std::string input;
    for (;;)
    {
        std::vector<pollfd> fds = {{STDIN_FILENO, POLLIN, 0}};
        // Held, the connections wait in the socket's queue: their clients
        // hear nothing.
        for (int i = 0; i < listenCount; ++i)
            fds.push_back(
                {IceGetListenConnectionNumber(listens[i]), static_cast<short>(g_held ? 0 : POLLIN), 0});
        std::vector<Client*> watched;
        for (const auto& client : g_clients)
        {
            fds.push_back({IceConnectionNumber(client->ice),
                           static_cast<short>(client->flooding ? POLLIN | POLLOUT : POLLIN), 0});
            watched.push_back(client.get());
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;

        if (fds[0].revents != 0)
        {
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                break;
            input.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = input.find('\n')) != std::string::npos;)
            {
                Command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        for (int i = 0; i < listenCount; ++i)
        {
            if (fds[1 + i].revents == 0)
                continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(listens[i], &status);
            if (ice == nullptr)
                continue;
            auto client = std::make_unique<Client>();
            client->number = ++g_lastNumber;
            client->ice = ice;
            g_clients.push_back(std::move(client));
        }
        // Each watched client is still there: only this loop drops one, its
        // own.
        for (size_t i = 0; i < watched.size(); ++i)
        {
            Client* client = watched[i];
            const short events = fds[1 + listenCount + i].revents;
            if (events == 0)
                continue;
            if (client->raw)
            {
                char dropped[4096];
                const ssize_t n =
                    ::recv(IceConnectionNumber(client->ice), dropped, sizeof dropped, MSG_DONTWAIT);
                if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && n == 0)
                    Drop(client, "ended");
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                    Drop(client, "ended");
                else if (client->flooding && (events & POLLOUT) != 0)
                    Flood(*client);
                continue;
            }
            const IceProcessMessagesStatus status = IceProcessMessages(client->ice, nullptr, nullptr);
            if (client->leaving)
                Drop(client, "closed");
            else if (status != IceProcessMessagesSuccess ||
                     IceConnectionStatus(client->ice) == IceConnectRejected)
                Drop(client, GoodbyeUnread(client->ice) ? "closed" : "lost");
        }
    }
    IceFreeListenObjs(listenCount, listens);
    return 0;
}
