// One notice of the desktop's notification service (the freedesktop
// Notifications interface on the session bus), sent without waiting for the
// service. A synchronous call held the whole window while the service
// answered, and for 25 s at a time when it never did; here the calls leave in
// the order the notices are shown (one bus connection keeps the order of its
// messages), and what came of a notice reaches its listener on the GUI
// thread.
//
// A service that answers, however slowly, is alive: a batch's notices go out
// at once (up to a few hundred await their answers together) and wait as long
// as the service goes on answering one or other of them. Only when no answer
// at all came for the answer wait while notices awaited one, the service
// counts as silent: the notices awaiting an answer are given up, those that
// wait are dropped, and only one at a time is sent until the service answers
// again, so that a hung service gathers neither calls nor stale notices. A
// notice that could not even be sent within the answer wait is dropped as
// stale. GUI thread only.
#pragma once

#include <chrono>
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
        Unanswered, // the first notice given up: the service stopped answering
        Lost,       // given up, dropped or never answered otherwise
    };
    using Listener = std::function<void(Outcome)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How many notices await their answers at once while the service answers:
    // a batch of checks of a long list, far below what a desktop's session
    // bus lets one connection await (fewer where the bus allows fewer).
    static constexpr size_t kInFlight = 256;
    // No answer for this long while notices await one: the service does not
    // answer. Long enough for a desktop under load (a notice took up to 0.8 s
    // there), short enough that a hung service is told of soon.
    static constexpr std::chrono::milliseconds kAnswerWait{10000};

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

    // The time the answer wait is measured by (empty: the steady clock); for
    // tests, which move it on instead of waiting.
    static void SetClock(Clock clock);
    // The answer wait's judgement, which a timer runs while notices await
    // their answers; tests call it after moving their clock on.
    static void WatchAnswers();
    // How many notices and close requests wait to be sent or for their
    // answer (or their giving up).
    static size_t Awaited();
    // Whether the service counts as silent: no answer came within the wait
    // and none since. The reset is for tests, which start with a service
    // that answers.
    static bool ServiceSilent();
    static void ResetServiceSilent();

    struct State; // what a notice is and how far it came

private:
    static void SendWaiting();
    static void Send(const std::shared_ptr<State>& state);
    static void Answered(const std::shared_ptr<State>& state, bool reply, Outcome outcome);
    // The bus let this connection await no more answers: the notice waits
    // its turn again, in its place, and no more are sent at once than await
    // their answers now. False when there is no room to wait for.
    static bool WaitAgain(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};
