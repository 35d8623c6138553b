#include "SystemNotice.h"

#include <deque>
#include <utility>

#include <gio/gio.h>
#include <unistd.h>

#include <wx/app.h>

namespace
{
constexpr const char* kNoticeService = "org.freedesktop.Notifications";
constexpr const char* kNoticePath = "/org/freedesktop/Notifications";

// Long enough for a desktop under load (a notice took up to 0.8 s there),
// short enough that a hung service is told of soon.
int g_noticeAnswerMs = 10000;
size_t g_noticeCallsAwaited = 0;

// What a call's answer is handed to: the reply or the error, one of them null.
using NoticeReply = std::function<void(GVariant* reply, const GError* error)>;

struct NoticeCall
{
    const char* method = nullptr;
    GVariant* parameters = nullptr; // a reference of our own
    const GVariantType* replyType = nullptr;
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
    call.parameters = nullptr;
    g_dbus_connection_call(connection, kNoticeService, kNoticePath, kNoticeService, method, parameters,
                           replyType, G_DBUS_CALL_FLAGS_NONE, g_noticeAnswerMs, nullptr, NoticeCallAnswered,
                           new NoticeCall(std::move(call)));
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

void CallNoticeService(const char* method, GVariant* parameters, const GVariantType* replyType,
                       NoticeReply done)
{
    NoticeBus& bus = TheNoticeBus();
    ++g_noticeCallsAwaited;
    NoticeCall call;
    call.method = method;
    call.parameters = g_variant_ref_sink(parameters);
    call.replyType = replyType;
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

// No answer in time, from our own wait or from the bus's.
bool NoticeUnanswered(const GError* error)
{
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
}

void CloseNoticeNumber(guint32 id)
{
    CallNoticeService("CloseNotification", g_variant_new("(u)", id), nullptr,
                      [](GVariant*, const GError*) {});
}
} // namespace

struct SystemNotice::State
{
    wxString title;
    wxString body;
    bool error = false;
    int timeoutSeconds = 0;
    bool sent = false;
    bool answered = false; // with the service's number for it
    guint32 id = 0;
    bool closeWanted = false;
    Listener listener;
};

namespace
{
// Enough for a batch's notices to a service that answers each in a fraction
// of a second; far below what a bus allows one connection to await.
constexpr size_t kNoticesInFlight = 32;

struct NoticeQueue
{
    std::deque<std::shared_ptr<SystemNotice::State>> waiting;
    size_t inFlight = 0; // notices awaiting their answer
    bool silent = false;
};

NoticeQueue& TheNoticeQueue()
{
    static NoticeQueue queue;
    return queue;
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
    TheNoticeQueue().waiting.push_back(m_state);
    SendWaiting();
}

void SystemNotice::SendWaiting()
{
    NoticeQueue& queue = TheNoticeQueue();
    while (!queue.waiting.empty() && queue.inFlight < (queue.silent ? 1 : kNoticesInFlight))
    {
        const std::shared_ptr<State> next = queue.waiting.front();
        queue.waiting.pop_front();
        if (!next->closeWanted)
            Send(next);
    }
    if (!queue.silent)
        return;
    // Stale by the time the service might take them.
    std::deque<std::shared_ptr<State>> dropped;
    dropped.swap(queue.waiting);
    for (const std::shared_ptr<State>& notice : dropped)
        if (notice->listener)
            notice->listener(Outcome::Lost);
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

    ++TheNoticeQueue().inFlight;
    CallNoticeService("Notify", parameters, G_VARIANT_TYPE("(u)"),
                      [state](GVariant* reply, const GError* error)
                      {
                          NoticeQueue& queue = TheNoticeQueue();
                          --queue.inFlight;
                          Outcome outcome = Outcome::Shown;
                          if (reply != nullptr)
                          {
                              g_variant_get(reply, "(u)", &state->id);
                              state->answered = true;
                              queue.silent = false;
                              if (state->closeWanted)
                                  CloseNoticeNumber(state->id);
                          }
                          else if (!NoticeUnanswered(error))
                              outcome = Outcome::Refused;
                          else if (queue.silent)
                              outcome = Outcome::Lost;
                          else
                          {
                              queue.silent = true;
                              outcome = Outcome::Unanswered;
                          }
                          if (state->listener)
                              state->listener(outcome);
                          SendWaiting();
                      });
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

int SystemNotice::SetAnswerWait(int ms)
{
    const int before = g_noticeAnswerMs;
    g_noticeAnswerMs = ms;
    return before;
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
