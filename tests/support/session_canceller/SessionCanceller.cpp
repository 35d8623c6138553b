// A client of the desktop's session, the tests' own, that calls every
// log-out off as a person does in a program that asks before it ends: on a
// save for a shutdown that lets it talk to the person, it asks to, and then
// says that the shutdown is cancelled. It joins the session that
// SESSION_MANAGER names, as "zvn_session_canceller", and asks never to be
// started again.
//
// It prints, one line each, flushed:
//   registered <client id>                 it joined
//   save <type> <shutdown> <interact>      a save came (type: local, global,
//                                          both; interact: none, errors, any)
//   called-off                             it called the shutdown off
//   save-complete | shutdown-cancelled | die   what the session manager said
// and ends at the end of its input, or after die. Without a session
// manager it prints "no session: <why>" and ends with status 1.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <poll.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace
{
bool g_died = false;

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void OnInteract(SmcConn connection, SmPointer)
{
    // The person said no.
    SmcInteractDone(connection, True);
    SmcSaveYourselfDone(connection, True);
    Say("called-off");
}

void OnSaveYourself(SmcConn connection, SmPointer, int type, Bool shutdown, int interact, Bool)
{
    const char* const types[] = {"global", "local", "both"};
    const char* const styles[] = {"none", "errors", "any"};
    Say(std::string("save ") + (type >= 0 && type < 3 ? types[type] : "?") + (shutdown ? " 1 " : " 0 ") +
        (interact >= 0 && interact < 3 ? styles[interact] : "?"));
    if (shutdown && interact != SmInteractStyleNone &&
        SmcInteractRequest(connection, SmDialogNormal, &OnInteract, nullptr))
        return;
    SmcSaveYourselfDone(connection, True);
}

void OnDie(SmcConn, SmPointer)
{
    Say("die");
    g_died = true;
}

void OnSaveComplete(SmcConn, SmPointer)
{
    Say("save-complete");
}

void OnShutdownCancelled(SmcConn, SmPointer)
{
    Say("shutdown-cancelled");
}

void SetProperties(SmcConn connection, const std::string& program)
{
    char never = SmRestartNever;
    std::string user = std::to_string(static_cast<long>(::getuid()));
    const char* login = std::getenv("USER");
    if (login != nullptr)
        user = login;
    SmPropValue programValue = {static_cast<int>(program.size()), const_cast<char*>(program.data())};
    SmPropValue userValue = {static_cast<int>(user.size()), const_cast<char*>(user.data())};
    SmPropValue neverValue = {1, &never};
    SmProp props[] = {
        {const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &programValue},
        {const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &userValue},
        {const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1, &programValue},
        {const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1, &programValue},
        {const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &neverValue},
    };
    SmProp* list[] = {&props[0], &props[1], &props[2], &props[3], &props[4]};
    SmcSetProperties(connection, 5, list);
}
} // namespace

int main(int, char** argv)
{
    SmcCallbacks callbacks = {};
    callbacks.save_yourself.callback = &OnSaveYourself;
    callbacks.die.callback = &OnDie;
    callbacks.save_complete.callback = &OnSaveComplete;
    callbacks.shutdown_cancelled.callback = &OnShutdownCancelled;
    char* id = nullptr;
    char error[256] = {};
    SmcConn connection = SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                           SmcSaveYourselfProcMask | SmcDieProcMask |
                                               SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask,
                                           &callbacks, nullptr, &id, sizeof error, error);
    if (connection == nullptr)
    {
        Say(std::string("no session: ") + error);
        return 1;
    }
    SetProperties(connection, argv[0]);
    Say(std::string("registered ") + id);
    std::free(id);

    IceConn ice = SmcGetIceConnection(connection);
    while (!g_died)
    {
        pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {IceConnectionNumber(ice), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents != 0)
        {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
        if (fds[1].revents != 0 && IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesSuccess)
            return 0;
    }
    SmcCloseConnection(connection, 0, nullptr);
    return 0;
}
