#include "SystemNotice.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include <gio/gio.h>
#include <unistd.h>

#include <wx/app.h>

namespace
{
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kNoticeService = "org.freedesktop.Notifications";
constexpr const char* kNoticePath = "/org/freedesktop/Notifications";

SystemNotice::Clock g_noticeClock;
size_t g_noticeCallsAwaited = 0;

SteadyClock::time_point NoticeNow()
{
    return g_noticeClock ? g_noticeClock() : SteadyClock::now();
}

// What a call's answer is handed to: the reply or the error, one of them null.
using NoticeReply = std::function<void(GVariant* reply, const GError* error)>;

struct NoticeCall
{
    const char* method = nullptr;
    GVariant* parameters = nullptr; // a reference of our own
    const GVariantType* replyType = nullptr;
    int timeoutMs = -1;
    GCancellable* cancellable = nullptr; // a reference of our own, or none
    NoticeReply done;
};

// The session bus, got without blocking; calls made before it is there wait
// here in their order.
struct NoticeBus
{
    GDBusConnection* connection = nullptr;
    bool connecting = false;
    std::deque<NoticeCall> waiting;
};

NoticeBus& TheNoticeBus()
{
    static NoticeBus bus;
    return bus;
}

void FinishNoticeCall(NoticeCall& call, GVariant* reply, const GError* error)
{
    --g_noticeCallsAwaited;
    call.done(reply, error);
    if (call.cancellable != nullptr)
        g_object_unref(call.cancellable);
    call.cancellable = nullptr;
}

void NoticeCallAnswered(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<NoticeCall> call(static_cast<NoticeCall*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    FinishNoticeCall(*call, reply, error);
    if (reply != nullptr)
        g_variant_unref(reply);
    if (error != nullptr)
        g_error_free(error);
}

void SendNoticeCall(GDBusConnection* connection, NoticeCall call)
{
    GVariant* parameters = call.parameters;
    const char* method = call.method;
    const GVariantType* replyType = call.replyType;
    const int timeoutMs = call.timeoutMs;
    GCancellable* cancellable = call.cancellable;
    call.parameters = nullptr;
    auto* under = new NoticeCall(std::move(call));
    g_dbus_connection_call(connection, kNoticeService, kNoticePath, kNoticeService, method, parameters,
                           replyType, G_DBUS_CALL_FLAGS_NONE, timeoutMs, cancellable, NoticeCallAnswered,
                           under);
    g_variant_unref(parameters);
}

void NoticeBusReady(GObject*, GAsyncResult* result, gpointer)
{
    NoticeBus& bus = TheNoticeBus();
    GError* error = nullptr;
    bus.connection = g_bus_get_finish(result, &error);
    bus.connecting = false;
    std::deque<NoticeCall> waiting;
    waiting.swap(bus.waiting);
    for (NoticeCall& call : waiting)
    {
        if (bus.connection != nullptr)
            SendNoticeCall(bus.connection, std::move(call));
        else
        {
            g_variant_unref(call.parameters);
            FinishNoticeCall(call, nullptr, error);
        }
    }
    if (error != nullptr)
        g_error_free(error);
}

// timeoutMs as GDBus takes it (G_MAXINT: none).
void CallNoticeService(const char* method, GVariant* parameters, const GVariantType* replyType, int timeoutMs,
                       GCancellable* cancellable, NoticeReply done)
{
    NoticeBus& bus = TheNoticeBus();
    ++g_noticeCallsAwaited;
    NoticeCall call;
    call.method = method;
    call.parameters = g_variant_ref_sink(parameters);
    call.replyType = replyType;
    call.timeoutMs = timeoutMs;
    call.cancellable = cancellable != nullptr ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr;
    call.done = std::move(done);
    if (bus.connection != nullptr && g_dbus_connection_is_closed(bus.connection))
    {
        g_object_unref(bus.connection);
        bus.connection = nullptr;
    }
    if (bus.connection != nullptr && bus.waiting.empty())
    {
        SendNoticeCall(bus.connection, std::move(call));
        return;
    }
    bus.waiting.push_back(std::move(call));
    if (!bus.connecting)
    {
        bus.connecting = true;
        g_bus_get(G_BUS_TYPE_SESSION, nullptr, NoticeBusReady, nullptr);
    }
}

// No answer: given up by the answer wait, or the bus's own time-out.
bool NoticeUnanswered(const GError* error)
{
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
}

void CloseNoticeNumber(guint32 id)
{
    // Nobody waits for its answer, but a hung service must not gather them.
    CallNoticeService("CloseNotification", g_variant_new("(u)", id), nullptr,
                      static_cast<int>(SystemNotice::kAnswerWait.count()), nullptr,
                      [](GVariant*, const GError*) {});
}
} // namespace

struct SystemNotice::State
{
    wxString title;
    wxString body;
    bool error = false;
    int timeoutSeconds = 0;
    SteadyClock::time_point shown;
    unsigned long long order = 0; // shown as the order-th notice
    bool sent = false;
    bool answered = false; // with the service's number for it
    guint32 id = 0;
    bool closeWanted = false;
    bool told = false;                   // the listener has heard what came of it
    GCancellable* cancellable = nullptr; // while its call is under way
    Listener listener;

    ~State()
    {
        if (cancellable != nullptr)
            g_object_unref(cancellable);
    }
};

namespace
{
struct NoticeQueue
{
    std::deque<std::shared_ptr<SystemNotice::State>> waiting;   // in the order shown
    std::vector<std::shared_ptr<SystemNotice::State>> inFlight; // sent, awaiting their answer
    bool silent = false;
    // How many may await their answers at once: fewer when the bus lets
    // this connection await fewer (its own default is 128).
    size_t allowed = SystemNotice::kInFlight;
    unsigned long long shown = 0; // notices shown so far
    // The last answer, or the notice sent while none awaited one: the
    // answer wait runs from there.
    SteadyClock::time_point heard;
    guint watch = 0; // the answer wait's timer, while it runs
};

NoticeQueue& TheNoticeQueue()
{
    static NoticeQueue queue;
    return queue;
}

void Tell(const std::shared_ptr<SystemNotice::State>& notice, SystemNotice::Outcome outcome)
{
    if (notice->told)
        return;
    notice->told = true;
    if (notice->listener)
        notice->listener(outcome);
}

void ArmAnswerWatch();

gboolean AnswerWatchRings(gpointer)
{
    TheNoticeQueue().watch = 0;
    SystemNotice::WatchAnswers();
    ArmAnswerWatch();
    return G_SOURCE_REMOVE;
}

// Rings when the answer wait has run out, unless an answer moved it on
// meanwhile (then it rings again at the new end). Below the priority of the
// answers themselves, so that an answer that came while the window was busy
// is heard before the wait is judged.
void ArmAnswerWatch()
{
    NoticeQueue& queue = TheNoticeQueue();
    if (queue.watch != 0 || queue.inFlight.empty())
        return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        queue.heard + SystemNotice::kAnswerWait - NoticeNow());
    // Never longer than the wait: a test's clock may stand still.
    const auto ms = std::clamp<long long>(left.count() + 1, 1, SystemNotice::kAnswerWait.count() + 1);
    queue.watch = g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, static_cast<guint>(ms), AnswerWatchRings,
                                     nullptr, nullptr);
}
} // namespace

SystemNotice::SystemNotice(const wxString& title, const wxString& body, bool error)
    : m_state(std::make_shared<State>())
{
    m_state->title = title;
    m_state->body = body;
    m_state->error = error;
}

// A notice waiting or under way keeps the state it answers to.
SystemNotice::~SystemNotice() = default;

void SystemNotice::Show(int timeoutSeconds, Listener listener)
{
    State& notice = *m_state;
    if (notice.sent)
        return;
    notice.sent = true;
    notice.timeoutSeconds = timeoutSeconds;
    notice.listener = std::move(listener);
    notice.shown = NoticeNow();
    NoticeQueue& queue = TheNoticeQueue();
    notice.order = ++queue.shown;
    queue.waiting.push_back(m_state);
    SendWaiting();
}

void SystemNotice::SendWaiting()
{
    NoticeQueue& queue = TheNoticeQueue();
    const SteadyClock::time_point now = NoticeNow();
    std::vector<std::shared_ptr<State>> dropped;
    while (!queue.waiting.empty())
    {
        const std::shared_ptr<State> next = queue.waiting.front();
        // Stale by the time the service might take it.
        const bool stale = now - next->shown >= kAnswerWait;
        if (!stale && queue.inFlight.size() >= (queue.silent ? 1 : queue.allowed))
            break;
        queue.waiting.pop_front();
        if (stale)
            dropped.push_back(next);
        else if (!next->closeWanted)
            Send(next);
    }
    // A silent service gets one notice at a time; the others would be stale
    // by the time it might take them.
    if (queue.silent)
    {
        dropped.insert(dropped.end(), queue.waiting.begin(), queue.waiting.end());
        queue.waiting.clear();
    }
    for (const std::shared_ptr<State>& notice : dropped)
        Tell(notice, Outcome::Lost);
}

void SystemNotice::Send(const std::shared_ptr<State>& state)
{
    const State& notice = *state;
    // What the desktop's own library sends for such a notice: the icon by
    // name, the urgency (low for information, critical for an error) and
    // the sender's process.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(notice.error ? 2 : 0));
    g_variant_builder_add(&hints, "{sv}", "sender-pid", g_variant_new_int64(static_cast<gint64>(getpid())));
    const wxString application = wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString("Zelvanor");
    const gint32 expires = notice.timeoutSeconds < 0 ? -1 : notice.timeoutSeconds * 1000;
    GVariant* parameters =
        g_variant_new("(susssasa{sv}i)", static_cast<const char*>(application.utf8_str()), 0u,
                      notice.error ? "dialog-error" : "dialog-information",
                      static_cast<const char*>(notice.title.utf8_str()),
                      static_cast<const char*>(notice.body.utf8_str()), &actions, &hints, expires);

    NoticeQueue& queue = TheNoticeQueue();
    if (queue.inFlight.empty())
        queue.heard = NoticeNow();
    queue.inFlight.push_back(state);
    state->cancellable = g_cancellable_new();
    // No time-out of the call's own: the answer wait judges all calls
    // together, and gives them up.
    CallNoticeService("Notify", parameters, G_VARIANT_TYPE("(u)"), G_MAXINT, state->cancellable,
                      [state](GVariant* reply, const GError* error)
                      {
                          // The bus's limit, not the service's refusal.
                          const bool limited =
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_LIMITS_EXCEEDED);
                          if (limited && WaitAgain(state))
                              return;
                          Outcome outcome = Outcome::Shown;
                          if (reply != nullptr)
                              g_variant_get(reply, "(u)", &state->id);
                          else
                              outcome = limited || NoticeUnanswered(error) ? Outcome::Lost : Outcome::Refused;
                          Answered(state, reply != nullptr, outcome);
                      });
    ArmAnswerWatch();
}

void SystemNotice::Answered(const std::shared_ptr<State>& state, bool reply, Outcome outcome)
{
    NoticeQueue& queue = TheNoticeQueue();
    const auto found = std::find(queue.inFlight.begin(), queue.inFlight.end(), state);
    if (found != queue.inFlight.end())
        queue.inFlight.erase(found);
    if (state->cancellable != nullptr)
        g_object_unref(state->cancellable);
    state->cancellable = nullptr;
    // Any answer shows the service alive, a late one for a notice given up
    // too; an error came from the bus or the service all the same.
    if (outcome != Outcome::Lost)
        queue.heard = NoticeNow();
    if (reply)
    {
        state->answered = true;
        queue.silent = false;
        if (state->closeWanted)
            CloseNoticeNumber(state->id);
    }
    Tell(state, outcome);
    SendWaiting();
    ArmAnswerWatch();
}

bool SystemNotice::WaitAgain(const std::shared_ptr<State>& state)
{
    NoticeQueue& queue = TheNoticeQueue();
    const auto found = std::find(queue.inFlight.begin(), queue.inFlight.end(), state);
    // Given up meanwhile, or no other answer awaited that would make room.
    if (found == queue.inFlight.end() || queue.inFlight.size() == 1)
        return false;
    queue.inFlight.erase(found);
    if (state->cancellable != nullptr)
        g_object_unref(state->cancellable);
    state->cancellable = nullptr;
    queue.allowed = std::max<size_t>(1, queue.inFlight.size());
    const auto place =
        std::find_if(queue.waiting.begin(), queue.waiting.end(),
                     [&](const std::shared_ptr<State>& waiting) { return waiting->order > state->order; });
    queue.waiting.insert(place, state);
    return true;
}

void SystemNotice::WatchAnswers()
{
    NoticeQueue& queue = TheNoticeQueue();
    if (queue.inFlight.empty() || NoticeNow() - queue.heard < kAnswerWait)
        return;
    // No answer came for the whole wait: the service does not answer. Said
    // once, until it answers again.
    const bool toldBefore = queue.silent;
    queue.silent = true;
    std::vector<std::shared_ptr<State>> givenUp;
    givenUp.swap(queue.inFlight);
    for (size_t i = 0; i < givenUp.size(); ++i)
        Tell(givenUp[i], i == 0 && !toldBefore ? Outcome::Unanswered : Outcome::Lost);
    // The calls end (as cancelled) in a later pass of the event loop.
    for (const std::shared_ptr<State>& notice : givenUp)
        if (notice->cancellable != nullptr)
            g_cancellable_cancel(notice->cancellable);
    SendWaiting();
    ArmAnswerWatch();
}

void SystemNotice::Close()
{
    State& notice = *m_state;
    if (!notice.sent || notice.closeWanted)
        return;
    notice.closeWanted = true;
    if (notice.answered)
        CloseNoticeNumber(notice.id);
}

void SystemNotice::SetClock(Clock clock)
{
    g_noticeClock = std::move(clock);
}

size_t SystemNotice::Awaited()
{
    return g_noticeCallsAwaited + TheNoticeQueue().waiting.size();
}

bool SystemNotice::ServiceSilent()
{
    return TheNoticeQueue().silent;
}

void SystemNotice::ResetServiceSilent()
{
    TheNoticeQueue().silent = false;
}
