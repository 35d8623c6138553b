// One notice of the desktop's notification service (the freedesktop
// Notifications interface on the session bus), sent without waiting for the
// service. A synchronous call held the whole window while the service
// answered, and for 25 s at a time when it never did; here the calls leave in
// the order the notices are shown (one bus connection keeps the order of its
// messages), each answer is awaited for a bounded time, and what came of a
// notice reaches its listener on the GUI thread. A few dozen notices await
// their answers at once, later ones wait their turn; once a notice went
// unanswered, the notices that wait are dropped and only one at a time is
// sent until the service answers again, so that a hung service gathers
// neither calls nor stale notices. GUI thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <wx/string.h>

class SystemNotice
{
public:
    enum class Outcome
    {
        Shown,      // the service took the notice
        Refused,    // no service, or it answered with an error
        Unanswered, // no answer within the bounded wait: the service stopped answering
        Lost,       // not answered or not sent while the service does not answer
    };
    using Listener = std::function<void(Outcome)>;

    // The body is markup to the service: escape it first. An error notice
    // has the error icon and urgency, any other the information ones.
    SystemNotice(const wxString& title, const wxString& body, bool error);
    ~SystemNotice();
    SystemNotice(const SystemNotice&) = delete;
    SystemNotice& operator=(const SystemNotice&) = delete;

    // Sends the notice, once; timeoutSeconds as the desktop's display time
    // (0: until closed). The listener hears what came of it, unless it
    // comes after the end of the program's event loop.
    void Show(int timeoutSeconds, Listener listener);
    // Closes a notice that was sent: at once when the service has answered
    // with its number, else as soon as it does. A notice the service never
    // answered for cannot be closed.
    void Close();

    // The longest wait for an answer, in ms; returns the one before. For
    // tests, which need not wait as long as a busy desktop may take.
    static int SetAnswerWait(int ms);
    // How many notices and close requests wait to be sent or for their
    // answer (or the bounded wait's end).
    static size_t Awaited();
    // Whether a notice went unanswered and none was answered since; the
    // reset is for tests, which start with a service that answers.
    static bool ServiceSilent();
    static void ResetServiceSilent();

    struct State; // what a notice is and how far it came

private:
    static void SendWaiting();
    static void Send(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};
