// X errors about a window that another client destroyed, on the test's own
// display, with another client of the test's own: a window of that client's
// (a tray's socket), and a window of this process's inside one of that
// client's which the client destroys or takes with it as its connection ends
// (the tray icon's window inside a tray that ends). The requests on them
// (an unmap, a property, a map) fail, before and after the toolkit heard of
// the end, also while the toolkit destroys the window itself, and their
// errors are logged once and go no further. An error about a live window of
// this process's own, one it made and destroyed itself outside the toolkit,
// or no window at all, still reaches the toolkit's handler, here a recorder
// in its place.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventPump.h"
#include "ForeignWindowErrors.h"
#include "GtkFunction.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "ToolkitMessages.h"
#include "XClient.h"

namespace
{
const char* const kIgnoredLine = "Another program destroyed a window that this program still used";

// XErrorEvent, as far as it is read here.
struct ErrorEvent
{
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
using ErrorHandler = int (*)(void*, ErrorEvent*);

constexpr int kBadValue = 2;
constexpr int kBadWindow = 3;

struct Reported
{
    int code;
    unsigned long resource;
};

std::vector<Reported>& ReportedErrors()
{
    static std::vector<Reported> errors;
    return errors;
}

// In the toolkit's place, which would end the process.
int Record(void*, ErrorEvent* error)
{
    ReportedErrors().push_back({error->errorCode, error->resourceId});
    return 0;
}

// A window of the toolkit's own (a GDK window of no widget), with its X
// window; destroyed by the toolkit with the object unless already gone.
struct ToolkitWindow
{
    // GdkWindowAttr.
    struct Attributes
    {
        char* title;
        int eventMask;
        int x, y, width, height;
        int windowClass;
        void* visual;
        int windowType;
        void* cursor;
        char* wmclassName;
        char* wmclassClass;
        int overrideRedirect;
        int typeHint;
    };

    ToolkitWindow()
    {
        Attributes attributes = {};
        attributes.width = 10;
        attributes.height = 10;
        attributes.windowType = 1; // GDK_WINDOW_TOPLEVEL; of class GDK_INPUT_OUTPUT
        surface = GtkFunction<void* (*)(void*, Attributes*, int)>("gdk_window_new")(nullptr, &attributes, 0);
        if (surface != nullptr)
            id = GtkFunction<unsigned long (*)(void*)>("gdk_x11_window_get_xid")(surface);
    }
    ~ToolkitWindow() { Destroy(); }
    void Destroy()
    {
        if (surface != nullptr)
            GtkFunction<void (*)(void*)>("gdk_window_destroy")(surface);
        surface = nullptr;
    }

    void* surface = nullptr;
    unsigned long id = 0;
};

class ForeignWindowErrorsTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        ASSERT_TRUE(m_toolkit.IsOpen()) << "not an X display";
        ReportedErrors().clear();
        m_messages = ToolkitMessages::Count();
        const auto setHandler = GtkFunction<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler");
        m_toolkitHandler = setHandler(&Record);
        ForeignWindowErrors::Install();
    }

    void TearDown() override
    {
        ForeignWindowErrors::Remove();
        GtkFunction<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler")(m_toolkitHandler);
        // The toolkit's note of a window of its own that another client
        // destroyed is what these cases make on purpose.
        for (const std::string& message : ToolkitMessages::Since(m_messages))
            EXPECT_NE(std::string::npos, message.find("unexpectedly destroyed")) << message;
        ToolkitMessages::Forget(m_messages);
        ZvnTest::TearDown();
    }

    // The requests the toolkit makes on a tray icon's window as it goes,
    // made on the window, and waited for.
    void RequestsOn(unsigned long window) const
    {
        m_toolkit.Unmap(window);
        m_toolkit.ChangeProperty(window);
        m_toolkit.Map(window);
        m_toolkit.Sync();
    }

    static size_t IgnoredLines(LogCapture& log)
    {
        size_t lines = 0;
        for (const wxString& text : log.Texts())
            lines += text.StartsWith(kIgnoredLine) ? 1 : 0;
        return lines;
    }

    XClient m_toolkit = XClient::Toolkit();
    ErrorHandler m_toolkitHandler = nullptr;
    size_t m_messages = 0;
};
} // namespace

TEST_F(ForeignWindowErrorsTest, AnErrorAboutAWindowAnotherClientDestroyedIsLoggedOnceAndGoesNoFurther)
{
    enum Case
    {
        OTHERS_WINDOW,                // a window of the other client's, destroyed by it
        OWN_WITHIN_DESTROYED,         // this process's window within one the other client destroyed
        OWN_WITHIN_DESTROYED_HEARD,   // the same, once the toolkit heard of it
        OWN_WITHIN_DESTROYED_CROSSED, // the same, as the toolkit destroys it too
        OWN_WITHIN_ENDED,             // this process's window within one of a client that ended
    };
    const struct
    {
        Case what;
        const char* name;
    } cases[] = {{OTHERS_WINDOW, "a window of the other client's"},
                 {OWN_WITHIN_DESTROYED, "a window of this process's within the other client's"},
                 {OWN_WITHIN_DESTROYED_HEARD, "the same once the toolkit heard of it"},
                 {OWN_WITHIN_DESTROYED_CROSSED, "the same as the toolkit destroys it too"},
                 {OWN_WITHIN_ENDED, "a window of this process's within a client that ended"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportedErrors().clear();
        // Once per run: the handler starts anew.
        ForeignWindowErrors::Remove();
        ForeignWindowErrors::Install();
        LogCapture log;
        {
            XClient other("");
            ASSERT_TRUE(other.IsOpen());
            const unsigned long holder = other.CreateWindow();
            other.Sync();
            ToolkitWindow own;
            ASSERT_NE(0u, own.id);
            unsigned long target = holder;
            if (c.what != OTHERS_WINDOW)
            {
                m_toolkit.Reparent(own.id, holder);
                target = own.id;
            }
            // The requests reach the window while it is there.
            m_toolkit.ChangeProperty(target);
            m_toolkit.Sync();
            ASSERT_EQ(0u, ReportedErrors().size());

            if (c.what == OWN_WITHIN_ENDED)
                other.Close();
            else
            {
                other.Destroy(holder);
                other.Sync();
            }
            if (c.what == OWN_WITHIN_DESTROYED_HEARD)
            {
                PumpPending();
            }
            // The toolkit's requests as it goes (an unmap, then its end)
            // crossed the other client's.
            if (c.what == OWN_WITHIN_DESTROYED_CROSSED)
            {
                m_toolkit.Unmap(target);
                own.Destroy();
            }
            RequestsOn(target);
            RequestsOn(target);
            PumpPending();
        }
        // The window's end, whose request fails as well.
        m_toolkit.Sync();
        PumpPending();

        EXPECT_EQ(0u, ReportedErrors().size())
            << "an error reached the toolkit's handler: code "
            << int(ReportedErrors().empty() ? 0 : ReportedErrors()[0].code);
        EXPECT_EQ(1u, IgnoredLines(log)) << "logged once";
    }
}

TEST_F(ForeignWindowErrorsTest, AnErrorOnAWindowOfTheProgramsOwnStillGoesToTheToolkit)
{
    enum Case
    {
        LIVE_WINDOW,       // a size the server refuses, on a window of the toolkit's
        DESTROYED_ITSELF,  // a window this process made and destroyed itself
        TOOLKIT_DESTROYED, // a window of the toolkit's, once the toolkit destroyed it
        NO_WINDOW,         // a request on no window at all
    };
    const struct
    {
        Case what;
        const char* name;
        int code;
    } cases[] = {{LIVE_WINDOW, "a live window", kBadValue},
                 {DESTROYED_ITSELF, "a window the program destroyed itself", kBadWindow},
                 {NO_WINDOW, "no window", kBadWindow}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportedErrors().clear();
        LogCapture log;
        unsigned long window = 0;
        if (c.what == LIVE_WINDOW)
        {
            ToolkitWindow own;
            window = own.id;
            m_toolkit.Resize(window, 0, 0);
            m_toolkit.Sync();
        }
        else if (c.what == DESTROYED_ITSELF)
        {
            window = m_toolkit.CreateWindow();
            m_toolkit.Destroy(window);
            m_toolkit.Map(window);
            m_toolkit.Sync();
        }
        else
        {
            m_toolkit.Map(0);
            m_toolkit.Sync();
        }
        PumpPending();
        ASSERT_EQ(1u, ReportedErrors().size());
        EXPECT_EQ(c.code, ReportedErrors()[0].code);
        if (c.code == kBadWindow)
        {
            EXPECT_EQ(window, ReportedErrors()[0].resource);
        }
        EXPECT_EQ(0u, IgnoredLines(log)) << "logged as another program's";
    }
}
