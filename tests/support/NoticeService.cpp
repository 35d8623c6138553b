/*
 * Answers notification calls on a private D-Bus connection from a thread with its own main
 * context, and keeps a record the test can read. Start launches the thread and blocks until Run
 * reports the outcome; from then on GDBus hands calls to Call, which records a notice and picks
 * how it is answered. The test thread reaches the records and the answer mode through a mutex,
 * while the queues of unanswered calls belong to the service thread. Stop ends the loop, joins the
 * thread and drops the records.
 */
#include "NoticeService.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <gio/gio.h>

#include "EventPump.h"
#include "PrivateBus.h"
#include "TestLimits.h"

namespace
{
constexpr const char* kNoticeServiceName = "org.freedesktop.Notifications";
constexpr const char* kNoticeServicePath = "/org/freedesktop/Notifications";
// GDBus checks calls against this before Call sees them and refuses a wrong signature or an
// unlisted method itself. The signatures here and the format strings in Call have to change
// together.
constexpr const char* kNoticeServiceXml =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "</interface></node>";
} // namespace

// Created by Start and destroyed by Stop, so the accessors need a started service and the records
// must be read before Stop.
struct NoticeService::Inside
{
    std::string address;
    std::thread thread;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;

    // Guards the members from answer to answered, which the test thread and the service thread
    // share.
    mutable std::mutex mutex;
    Answer answer = Answer::AtOnce;
    int delayMs = 0;
    std::vector<Notice> received;
    std::vector<uint32_t> closed;
    size_t answered = 0;
    // The service thread's alone.
    std::deque<GDBusMethodInvocation*> held;
    std::deque<GDBusMethodInvocation*> inLine; // Answer::OneByOne, the first one being answered

    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        static_cast<Inside*>(data)->Call(method, parameters, invocation);
    }

    void Call(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        if (method == "GetCapabilities")
        {
            const char* capabilities[] = {"body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
            return;
        }
        if (method == "GetServerInformation")
        {
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(ssss)", "zvn-test", "zvn", "1", "1.2"));
            return;
        }
        if (method == "CloseNotification")
        {
            guint32 id = 0;
            g_variant_get(parameters, "(u)", &id);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                closed.push_back(id);
            }
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
        // Notify
        Notice notice;
        const char *application = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        // The & strings point into parameters and are not freed; the actions iterator and the
        // hints are owned here and released below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &application, &notice.replaces, &icon, &summary,
                      &body, &actions, &hints, &timeout);
        notice.application = application;
        notice.icon = icon;
        notice.summary = summary;
        notice.body = body;
        notice.timeoutMs = timeout;
        guchar urgency = 0;
        if (g_variant_lookup(hints, "urgency", "y", &urgency))
            notice.urgency = urgency;
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        Answer how;
        int delay;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Numbers start at 1 and follow arrival: the third notice gets 2 + 1 = 3. One that
            // replaces another gets a new number too.
            notice.id = static_cast<uint32_t>(received.size() + 1);
            received.push_back(notice);
            // Copied under the lock, so a later SetAnswer does not change how this notice is
            // treated. The lock has to end before the switch: Reply takes the same mutex, which is
            // not recursive.
            how = answer;
            delay = delayMs;
        }
        g_object_set_data(G_OBJECT(invocation), "zvn-id", GUINT_TO_POINTER(notice.id));
        g_object_set_data(G_OBJECT(invocation), "zvn-delay", GINT_TO_POINTER(delay));
        switch (how)
        {
        case Answer::AtOnce:
            Reply(invocation);
            break;
        case Answer::Late:
            // Equal delays end in the order they began.
            After(delay, [this, invocation] { Reply(invocation); });
            break;
        case Answer::OneByOne:
            // Only a notice that finds the line empty starts a timer; AnswerInLine starts the
            // next. With a delay of 100 ms, notices that come at 0 and 30 ms are answered at about
            // 100 and 200 ms, where a timer for each would answer the second at 130.
            inLine.push_back(invocation);
            if (inLine.size() == 1)
                After(delay, [this] { AnswerInLine(); });
            break;
        case Answer::Never:
            held.push_back(invocation);
            break;
        }
    }

    // Answers a notice with its number.
    void Reply(GDBusMethodInvocation* invocation)
    {
        const guint32 id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(invocation), "zvn-id"));
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++answered;
        }
        // Sending takes over the reference to the invocation, so it must not be used afterwards.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }

    // The first in line stays queued through its delay, which is how Call sees that the line is
    // busy. The next timer uses the delay stored when that notice arrived, not the one set now.
    void AnswerInLine()
    {
        Reply(inLine.front());
        inLine.pop_front();
        if (!inLine.empty())
            After(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(inLine.front()), "zvn-delay")),
                  [this] { AnswerInLine(); });
    }

    void AnswerHeld(size_t count)
    {
        // Stops when nothing is held, and the rest of count is not kept for later notices: with
        // two held, a count of 5 answers two.
        for (; count > 0 && !held.empty(); --count)
        {
            Reply(held.front());
            held.pop_front();
        }
    }

    // Runs what on the service's thread after delayMs (any thread may ask).
    void After(int delayMs, std::function<void()> what)
    {
        // A negative delay becomes 0; cast to unsigned, -1 would wait about 49 days.
        GSource* source = g_timeout_source_new(static_cast<guint>(std::max(delayMs, 0)));
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean
            {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(what)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, context);
        g_source_unref(source);
    }

    void Run(std::promise<std::string>& started)
    {
        // GDBus delivers calls in the context that is the thread's default at registration.
        // Without this push they would go to the global default context and wait for the test's
        // event loop.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        std::string why;
        if (connection == nullptr)
            why =
                std::string("cannot connect to the private bus: ") + (error != nullptr ? error->message : "");
        g_clear_error(&error);
        if (connection != nullptr)
        {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kNoticeServiceXml, nullptr);
            static const GDBusInterfaceVTable vtable = {&Inside::OnCall, nullptr, nullptr, {}};
            // Registered before the name is requested, so that whoever finds the name finds the
            // object behind it.
            g_dbus_connection_register_object(connection, kNoticeServicePath, node->interfaces[0], &vtable,
                                              this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", kNoticeServiceName, 4u /* do not queue */),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kEffectMs, nullptr, nullptr);
            guint32 result = 0;
            if (reply != nullptr)
            {
                g_variant_get(reply, "(u)", &result);
                g_variant_unref(reply);
            }
            // 1 is the bus's reply for having become the owner. Without a reply the result stays 0
            // and the start fails too.
            if (result != 1)
                why = "the notification service's name is taken";
        }
        // Lets Start go on. The promise lives on Start's stack, so started must not be used past
        // this line. After a failure the loop is skipped and the thread ends by itself, ready for
        // the join in Stop.
        started.set_value(why);
        if (why.empty())
            g_main_loop_run(loop);
        if (connection != nullptr)
        {
            // Leaving the bus answers nothing; the callers' own waits end.
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            // An unanswered invocation still holds the reference that its reply would have taken
            // over, so it is released here.
            for (auto* waiting : {&held, &inLine})
            {
                for (GDBusMethodInvocation* invocation : *waiting)
                    g_object_unref(invocation);
                waiting->clear();
            }
            g_object_unref(connection);
            connection = nullptr;
        }
        // Late answers still due go with the context, unsent.
        g_main_context_pop_thread_default(context);
    }
};

NoticeService::NoticeService() = default;

NoticeService::~NoticeService()
{
    Stop();
}

bool NoticeService::Start(std::string& why)
{
    PrivateBus* bus = PrivateBus::Shared(why);
    if (bus == nullptr)
        return false;
    m_inside = std::make_unique<Inside>();
    m_inside->address = bus->Address();
    m_inside->context = g_main_context_new();
    m_inside->loop = g_main_loop_new(m_inside->context, FALSE);
    std::promise<std::string> started;
    std::future<std::string> result = started.get_future();
    Inside* inside = m_inside.get();
    m_inside->thread = std::thread([inside, &started] { inside->Run(started); });
    why = result.get();
    if (!why.empty())
    {
        Stop();
        return false;
    }
    return true;
}

void NoticeService::Stop()
{
    if (m_inside == nullptr)
        return;
    GMainLoop* loop = m_inside->loop;
    g_main_context_invoke(
        m_inside->context,
        [](gpointer data) -> gboolean
        {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop);
    if (m_inside->thread.joinable())
        m_inside->thread.join();
    // Run uses the loop and the context until it ends, so they are released only after the join.
    g_main_loop_unref(m_inside->loop);
    g_main_context_unref(m_inside->context);
    m_inside.reset();
    PumpUntil([] { return !PrivateBus::NameHasOwner(kNoticeServiceName); }, kEffectMs);
    PumpPending();
}

void NoticeService::SetAnswer(Answer answer, int delayMs)
{
    const std::lock_guard<std::mutex> lock(m_inside->mutex);
    m_inside->answer = answer;
    m_inside->delayMs = delayMs;
}

void NoticeService::AnswerHeld(size_t count)
{
    // The held queue is the service thread's, so the work is posted there. This returns without
    // waiting for the answers; AnsweredCount() tells how far they got.
    Inside* inside = m_inside.get();
    inside->After(0, [inside, count] { inside->AnswerHeld(count); });
}

size_t NoticeService::AnsweredCount() const
{
    const std::lock_guard<std::mutex> lock(m_inside->mutex);
    return m_inside->answered;
}

std::vector<NoticeService::Notice> NoticeService::Received() const
{
    const std::lock_guard<std::mutex> lock(m_inside->mutex);
    return m_inside->received;
}

std::vector<uint32_t> NoticeService::Closed() const
{
    const std::lock_guard<std::mutex> lock(m_inside->mutex);
    return m_inside->closed;
}

bool NoticeService::WaitForCount(size_t count, int timeoutMs) const
{
    // More than count passes too, so a test for an exact number has to look at Received() itself.
    return PumpUntil([this, count] { return Received().size() >= count; }, timeoutMs);
}

bool NoticeService::WaitForClosed(size_t count, int timeoutMs) const
{
    return PumpUntil([this, count] { return Closed().size() >= count; }, timeoutMs);
}
