// The logging service: line format, the duplicate filter, levels and kinds
// passed through, logging from worker threads, the order of a flush, the
// end of the service, and the log window as its default sink, which the
// main window's modal dialogs stay in front of.
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/regex.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/confbase.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include "AppConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "LogDlg.h"
#include "LogManager.h"
#include "LogSink.h"
#include "ModalDialogDriver.h"
#include "ModalWindows.h"
#include "ScreenOfItsOwn.h"
#include "TestEnvironment.h"
#include "TestLimits.h"

TEST(LogLine, FormatIsTimeStampColonBlankTextLineEnd)
{
    const wxDateTime when(1, wxDateTime::Apr, 2025, 12, 34, 56);
    EXPECT_EQ("[2025-04-01 12:34:56]: Saved.\n", LogManager::FormatLogLine(when, "Saved."));
    // The text is an argument, never a format.
    EXPECT_EQ("[2025-04-01 12:34:56]: 100% %s %d\n", LogManager::FormatLogLine(when, "100% %s %d"));
    EXPECT_EQ("[2025-04-01 12:34:56]: \n", LogManager::FormatLogLine(when, ""));
}

TEST(LogLine, WindowNumbersHaveSixDigitsUpTo999999)
{
    EXPECT_EQ("000001: x", LogDlg::FormatNumberedLine(1, "x"));
    EXPECT_EQ("000042: x", LogDlg::FormatNumberedLine(42, "x"));
    EXPECT_EQ("999999: x", LogDlg::FormatNumberedLine(999999, "x"));
    EXPECT_EQ("1000000: x", LogDlg::FormatNumberedLine(1000000, "x"));
    EXPECT_EQ("4294967294: x", LogDlg::FormatNumberedLine(4294967294ul, "x"));
}

TEST(LogService, QueuedLineCarriesTheCurrentLocalTime)
{
    LogCapture log;
    const wxString before = DateTimeToString(wxDateTime::Now(), ' ');
    LogManager::Instance()->AddLog("Started.");
    const wxString after = DateTimeToString(wxDateTime::Now(), ' ');

    ASSERT_EQ(1u, log.Entries().size());
    const wxString line = log.Entries()[0].line;
    wxRegEx pattern("^\\[([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2})\\]: Started\\.\n$",
                    wxRE_ADVANCED);
    ASSERT_TRUE(pattern.Matches(line)) << line.utf8_str();
    const wxString stamp = pattern.GetMatch(line, 1);
    EXPECT_LE(before, stamp);
    EXPECT_GE(after, stamp);
}

TEST(LogService, RepeatedTextIsDroppedWhateverItsLevelAndKind)
{
    struct Step
    {
        const char* text;
        LogLevel level;
        int kind;
    };
    // Each row is logged in turn; the comment says what the filter does.
    const Step steps[] = {
        {"", LOG_LEVEL_DEFAULT, 0},                    // dropped: the previous text starts empty
        {"first", LOG_LEVEL_DEFAULT, 0},               // queued
        {"first", LOG_LEVEL_RED, 0},                   // dropped: same text at another level
        {"first", LOG_LEVEL_DEFAULT, 32},              // dropped: same text of another kind
        {"second", LOG_LEVEL_GREEN, 64},               // queued
        {"first", LOG_LEVEL_YELLOW, 2},                // queued again after another text
        {"", LOG_LEVEL_DEFAULT, 0},                    // queued: empty after another text
        {"two\nlines", LOG_LEVEL_RED, 3},              // one message, combined kind kept
        {"odd level", static_cast<LogLevel>(3), 1000}, // values pass through unchanged
        {"Firstx", LOG_LEVEL_DEFAULT, 0},              // queued (different length)
        {"FIRSTX", LOG_LEVEL_DEFAULT, 0},              // queued (letter case differs)
    };
    LogCapture log;
    for (const Step& step : steps)
        LogManager::Instance()->AddLog(step.text, step.level, static_cast<LogMsgType>(step.kind));

    const std::vector<CapturedLog>& got = log.Entries();
    struct Expected
    {
        const char* text;
        int level;
        int kind;
    };
    const Expected expected[] = {{"first", 0, 0},  {"second", 1, 64},    {"first", 2, 2},
                                 {"", 0, 0},       {"two\nlines", 4, 3}, {"odd level", 3, 1000},
                                 {"Firstx", 0, 0}, {"FIRSTX", 0, 0}};
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), got.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(wxString::FromUTF8(expected[i].text), got[i].text);
        EXPECT_EQ(expected[i].level, got[i].level);
        EXPECT_EQ(expected[i].kind, got[i].kind);
    }
    EXPECT_TRUE(got[3].line.EndsWith("]: \n"));
}

TEST(LogService, FlushHandsMessagesBeforeCurlTextsEachInOrder)
{
    LogCapture log;
    std::vector<wxString> order;
    LogManager::Instance()->AddCurlLog("== Info: a\n");
    LogManager::Instance()->AddLog("m1");
    LogManager::Instance()->AddCurlLog("== Info: a\n"); // cURL text has no duplicate filter
    LogManager::Instance()->AddLog("m2");
    LogManager::Instance()->AddCurlLog("=> Send header\n");

    EXPECT_EQ((std::vector<wxString>{"m1", "m2"}), log.Texts());
    EXPECT_EQ((std::vector<wxString>{"== Info: a\n", "== Info: a\n", "=> Send header\n"}), log.CurlTexts());
}

TEST(LogService, LinesFromWorkerThreadsArriveThroughTheTimerInOrder)
{
    // The timer is armed on the GUI thread only; starting it from a worker
    // would raise a toolkit assert, which fails the test.
    LogCapture log;
    const int kThreads = 6;
    const int kPerThread = 150;
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back(
            [&, t]
            {
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < kPerThread; ++i)
                {
                    LogManager::Instance()->AddLog(wxString::Format("worker %d line %d", t, i),
                                                   LOG_LEVEL_GREEN, LOG_MSG_TYPE_QUEUING);
                    if (i % 50 == 0)
                        LogManager::Instance()->AddCurlLog(wxString::Format("curl %d %d\n", t, i));
                }
            });
    go = true;
    for (std::thread& worker : workers)
        worker.join();

    // No flush by hand: only the timer delivers.
    ASSERT_TRUE(log.WaitForCount(kThreads * kPerThread, kEffectMs));
    std::vector<int> next(kThreads, 0);
    for (const CapturedLog& entry : log.Entries())
    {
        int t = -1, i = -1;
        ASSERT_EQ(2, sscanf(entry.text.utf8_str(), "worker %d line %d", &t, &i)) << entry.text.utf8_str();
        EXPECT_EQ(next[t], i) << "thread " << t;
        next[t] = i + 1;
        EXPECT_EQ(LOG_LEVEL_GREEN, entry.level);
        EXPECT_EQ(LOG_MSG_TYPE_QUEUING, entry.kind);
    }
    EXPECT_EQ(static_cast<size_t>(kThreads * 3), log.CurlTexts().size());
}

TEST(LogService, OfEqualTextsLoggedAtOnceExactlyOneGetsThrough)
{
    LogCapture log;
    const int kRounds = 40;
    const int kThreads = 4;
    for (int round = 0; round < kRounds; ++round)
    {
        std::atomic<int> ready{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back(
                [&, round]
                {
                    ++ready;
                    while (ready < kThreads)
                        std::this_thread::yield();
                    LogManager::Instance()->AddLog(wxString::Format("same text %d", round));
                });
        for (std::thread& worker : workers)
            worker.join();
        LogManager::Instance()->AddLog(wxString::Format("separator %d", round));
    }
    const std::vector<wxString> texts = log.Texts();
    ASSERT_EQ(static_cast<size_t>(2 * kRounds), texts.size());
    for (int round = 0; round < kRounds; ++round)
    {
        EXPECT_EQ(wxString::Format("same text %d", round), texts[2 * round]);
        EXPECT_EQ(wxString::Format("separator %d", round), texts[2 * round + 1]);
    }
}

namespace
{
// Records what the service does with its sink, in order.
class EventSink : public LogSink
{
public:
    explicit EventSink(std::vector<wxString>& calls) : m_calls(calls) {}
    void AppendLog(const wxString& line, int, int) override
    {
        m_calls.push_back("log " + line.AfterFirst(']'));
    }
    void AppendCurlLog(const wxString& text) override { m_calls.push_back("curl " + text); }
    void DisableConfigAccess() override { m_calls.push_back("no settings"); }
    void DestroySink() override
    {
        m_calls.push_back("destroyed");
        delete this;
    }

private:
    std::vector<wxString>& m_calls;
};
} // namespace

TEST(LogService, LastLinesReachTheSinkBeforeItIsDestroyed)
{
    ASSERT_FALSE(LogManager::HasInstance());
    std::vector<wxString> calls;
    LogManager::SinkFactory previous =
        LogManager::SetSinkFactory([&]() -> LogSink* { return new EventSink(calls); });
    LogManager::Instance()->AddLog("working");
    LogManager::Instance()->Flush();
    LogManager::Instance()->AddCurlLog("bye curl\n");
    LogManager::Instance()->AddLog("Destroying LogManager. Good bye.");
    delete LogManager::Instance();
    LogManager::SetSinkFactory(previous);

    EXPECT_FALSE(LogManager::HasInstance());

    const std::vector<wxString> expected = {"log : working\n", "no settings",
                                            "log : Destroying LogManager. Good bye.\n", "curl bye curl\n",
                                            "destroyed"};
    EXPECT_EQ(expected, calls);
}

namespace
{
LogDlg* FindLogWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<LogDlg*>(window))
            if (!dlg->IsBeingDeleted())
                return dlg;
    return nullptr;
}
} // namespace

class LogWindowTest : public ZvnTest
{
};

TEST_F(LogWindowTest, ServiceFeedsItsHiddenWindowAndStoresItsGeometryEarly)
{
    LoadedSettings settings;
    ASSERT_FALSE(LogManager::HasInstance());
    // The program's own sink: the log window.
    LogManager::SinkFactory previous = LogManager::SetSinkFactory(nullptr);
    LogManager* service = LogManager::Instance();
    LogManager::SetSinkFactory(previous);
    LogDlg* window = FindLogWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->IsShown());

    service->AddLog("one", LOG_LEVEL_RED);
    service->AddLog("two");
    service->AddCurlLog("== Info: hello\n");
    // Delivered by the timer, not by hand.
    ASSERT_TRUE(PumpUntil([&] { return window->GetWindowCounter() == 2; }, kEffectMs));
    const wxString text = window->GetLogText();
    // After the window's own line on the file state.
    EXPECT_TRUE(text.StartsWith("<Logger:> Logging to file is disabled.\n000001: [")) << text.utf8_str();
    EXPECT_TRUE(text.Contains("]: one\n000002: [")) << text.utf8_str();
    EXPECT_TRUE(text.EndsWith("]: two\n")) << text.utf8_str();
    EXPECT_EQ("== Info: hello\n", window->GetCurlLogText());

    service->ShowLogDlg(nullptr, nullptr, true);
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(window->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    service->SetLogDlgStayOnTop(false);
    EXPECT_FALSE(window->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    service->Flush();
    EXPECT_TRUE(window->GetLogText().Contains("to stay on top: No.")) << window->GetLogText().utf8_str();

    window->SetSize(40, 50, 920, 730);
    service->SaveLogDlgSettings();
    long w = 0;
    EXPECT_TRUE(settings.Config()->Read("/LogDlg/FrameW", &w));
    EXPECT_EQ(920, w);
    settings.Config()->Write("/LogDlg/FrameW", 999L);

    delete service;
    wxTheApp->ProcessIdle(); // the window's deferred destruction
    EXPECT_EQ(nullptr, FindLogWindow());
    // Stored once, early: the window's end writes nothing more.
    EXPECT_TRUE(settings.Config()->Read("/LogDlg/FrameW", &w));
    EXPECT_EQ(999, w);
}

namespace
{
const char* const kWindowManagerMark = "ZVN_LOG_WINDOW_MANAGER";

// Through the libraries loaded with the toolkit (no X headers here).
template <class F> F XFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Where the window lies in the window manager's stacking order (0 at the
// bottom), -1 while it manages no such window.
int StackedAt(wxTopLevelWindow* window)
{
    using XWindow = unsigned long;
    static const auto gdkWindow = XFunction<void* (*)(void*)>("gtk_widget_get_window");
    static const auto xid = XFunction<XWindow (*)(void*)>("gdk_x11_window_get_xid");
    static const auto xdisplay = XFunction<void* (*)()>("gdk_x11_get_default_xdisplay");
    static const auto root = XFunction<XWindow (*)(void*)>("XDefaultRootWindow");
    static const auto atom = XFunction<unsigned long (*)(void*, const char*, int)>("XInternAtom");
    static const auto property =
        XFunction<int (*)(void*, XWindow, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                          unsigned long*, unsigned long*, unsigned char**)>("XGetWindowProperty");
    static const auto release = XFunction<int (*)(void*)>("XFree");
    void* display = xdisplay != nullptr ? xdisplay() : nullptr;
    if (window == nullptr || display == nullptr || gdkWindow == nullptr || xid == nullptr ||
        root == nullptr || atom == nullptr || property == nullptr || release == nullptr)
        return -1;
    void* shown = gdkWindow(window->GetHandle());
    if (shown == nullptr)
        return -1;
    const XWindow wanted = xid(shown);
    unsigned long type = 0, count = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    const unsigned long kAnyType = 0; // AnyPropertyType
    if (property(display, root(display), atom(display, "_NET_CLIENT_LIST_STACKING", 0), 0, 4096, 0, kAnyType,
                 &type, &format, &count, &after, &data) != 0 ||
        data == nullptr)
        return -1;
    int at = -1;
    const auto* windows = reinterpret_cast<const XWindow*>(data);
    for (unsigned long i = 0; format == 32 && i < count; ++i)
        if (windows[i] == wanted)
            at = static_cast<int>(i);
    release(data);
    return at;
}

// The log service without a file, its hidden window, and a main window shown
// and stacked by the window manager; then the log window opened over the main
// window, as its menu entry opens it (at the place given, if any).
struct LogOverMain
{
    LogManager* service = nullptr;
    LogDlg* log = nullptr;
    wxFrame* main = nullptr;
};

void OpenLogOverMain(LogOverMain& opened, const wxRect& logPlace = wxRect())
{
    LogManager::SinkFactory previous = LogManager::SetSinkFactory(nullptr);
    opened.service = LogManager::Instance();
    LogManager::SetSinkFactory(previous);
    LogDlg* log = opened.log = FindLogWindow();
    ASSERT_NE(nullptr, log);
    auto* main = opened.main = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(100, 100), wxSize(800, 600));
    main->Show();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            SettleDisplay();
            return StackedAt(main) >= 0;
        },
        kEffectMs));
    opened.service->SetLogDlgOwner(main);
    if (!logPlace.IsEmpty())
        log->SetSize(logPlace);
    opened.service->ShowLogDlg(nullptr, nullptr, false);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            SettleDisplay();
            return StackedAt(log) > StackedAt(main);
        },
        kEffectMs));
}
} // namespace

// Run by the test below on a screen of its own with a window manager.
TEST_F(LogWindowTest, AModalDialogOfTheMainWindowStaysInFrontOfTheLogWindow)
{
    if (std::getenv(kWindowManagerMark) == nullptr)
        GTEST_SKIP() << "run on a screen with a window manager by "
                        "LogWindowStacking.ModalDialogsStayInFrontOfTheLogWindowUnderAWindowManager";
    LoadedSettings settings;
    // The log window opened over the main window, as its menu entry opens it.
    LogOverMain opened;
    ASSERT_NO_FATAL_FAILURE(OpenLogOverMain(opened));
    LogManager* service = opened.service;
    LogDlg* log = opened.log;
    wxFrame* main = opened.main;
    // The settings dialog: the window manager stacks it as it takes it on.
    int logAt = -1;
    int dialogAt = -1;
    {
        wxDialog modal(main, wxID_ANY, "Settings", wxDefaultPosition, wxSize(600, 500));
        ModalDialogDriver::RunModal(modal,
                                    [&](wxDialog& dialog)
                                    {
                                        PumpUntil(
                                            [&]
                                            {
                                                SettleDisplay();
                                                return StackedAt(&dialog) >= 0;
                                            },
                                            kEffectMs);
                                        logAt = StackedAt(log);
                                        dialogAt = StackedAt(&dialog);
                                        dialog.EndModal(wxID_OK);
                                    });
    }
    ASSERT_GE(dialogAt, 0) << "the dialog was never on the screen";
    EXPECT_GT(dialogAt, logAt) << "the log window covers the modal dialog";
    delete service;
    main->Destroy();
    wxTheApp->ProcessIdle(); // the windows' deferred destruction
}

// Run by the test below on a screen of its own with a window manager, which
// brings a clicked window to the front. The dialog that waits for the user
// is the innermost one: the settings dialog alone, a list's editor opened
// from it (the window manager keeps an editor over its own dialog), or a box
// of the main window's that came up meanwhile (which the window manager
// stacks apart from the settings dialog).
TEST_F(LogWindowTest, AModalDialogOfTheMainWindowStaysInFrontOfTheLogWindowClicked)
{
    if (std::getenv(kWindowManagerMark) == nullptr)
        GTEST_SKIP() << "run on a screen with a window manager by "
                        "LogWindowStacking.ModalDialogsStayInFrontOfTheLogWindowUnderAWindowManager";
    // As the program follows its modal windows.
    ModalWindows::Track();
    LoadedSettings settings;
    enum class Inner
    {
        None,
        EditorOfTheDialog,
        BoxOfTheMainWindow,
    };
    const struct
    {
        const char* what;
        Inner inner;
    } cases[] = {
        {"the settings dialog", Inner::None},
        {"an editor opened from the settings dialog", Inner::EditorOfTheDialog},
        {"a box of the main window over the settings dialog", Inner::BoxOfTheMainWindow},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log window beside the main window, partly under the dialogs to come.
        LogOverMain opened;
        ASSERT_NO_FATAL_FAILURE(OpenLogOverMain(opened, wxRect(600, 40, 640, 640)));
        LogManager* service = opened.service;
        LogDlg* log = opened.log;
        wxFrame* main = opened.main;
        // The dialog's activations counted when the log window's last came:
        // the dialog must take the keys again after that.
        int logActivations = 0, dialogActivations = 0, dialogActivationsBefore = 0;
        log->Bind(wxEVT_ACTIVATE,
                  [&](wxActivateEvent& event)
                  {
                      if (event.GetActive())
                      {
                          ++logActivations;
                          dialogActivationsBefore = dialogActivations;
                      }
                      event.Skip();
                  });
        bool clicked = false, logActivated = false, inFront = false;
        // The dialog that waits for the user: a click into the log window
        // where the dialogs leave it free, and that dialog in front again.
        const auto clickBesideTheDialog = [&](wxDialog& dialog)
        {
            if (!PumpUntil(
                    [&]
                    {
                        SettleDisplay();
                        return StackedAt(&dialog) > StackedAt(log);
                    },
                    kEffectMs))
                return dialog.EndModal(wxID_OK);
            const wxRect free = log->GetScreenRect();
            const wxPoint at(free.GetRight() - 30, free.y + free.height / 2);
            for (wxWindow* shown : wxTopLevelWindows)
                if (shown != log && shown != main && shown->IsShown() && shown->GetScreenRect().Contains(at))
                    return dialog.EndModal(wxID_OK);
            dialog.Bind(wxEVT_ACTIVATE,
                        [&](wxActivateEvent& event)
                        {
                            dialogActivations += event.GetActive() ? 1 : 0;
                            event.Skip();
                        });
            const int before = logActivations;
            ClickOnDisplay(at.x, at.y, 1);
            clicked = true;
            logActivated = PumpUntil(
                [&]
                {
                    SettleDisplay();
                    return logActivations > before;
                },
                kEffectMs);
            inFront = logActivated && PumpUntil(
                                          [&]
                                          {
                                              SettleDisplay();
                                              return dialogActivations > dialogActivationsBefore &&
                                                     StackedAt(&dialog) > StackedAt(log);
                                          },
                                          kEffectMs);
            dialog.EndModal(wxID_OK);
        };
        {
            wxDialog settingsDialog(main, wxID_ANY, "Settings", wxDefaultPosition, wxSize(600, 500));
            ModalDialogDriver::RunModal(settingsDialog,
                                        [&](wxDialog& dialog)
                                        {
                                            if (c.inner == Inner::None)
                                                return clickBesideTheDialog(dialog);
                                            const bool editor = c.inner == Inner::EditorOfTheDialog;
                                            wxDialog inner(editor ? static_cast<wxWindow*>(&dialog) : main,
                                                           wxID_ANY,
                                                           editor ? "Ignore rule" : "Zelvanor Question",
                                                           wxDefaultPosition, wxSize(420, 260));
                                            ModalDialogDriver::RunModal(inner, clickBesideTheDialog);
                                            dialog.EndModal(wxID_OK);
                                        });
        }
        EXPECT_TRUE(clicked) << "the dialogs covered the log window, or the dialog was never on the screen";
        EXPECT_TRUE(logActivated) << "the click never reached the log window";
        EXPECT_TRUE(inFront) << "the log window covers the dialog that waits for the user, or that dialog "
                                "does not take the keys";
        delete service;
        main->Destroy();
        wxTheApp->ProcessIdle(); // the windows' deferred destruction
    }
}

TEST(LogWindowStacking, ModalDialogsStayInFrontOfTheLogWindowUnderAWindowManager)
{
    ScreenOfItsOwn screen("1280x1024x24");
    ASSERT_TRUE(screen.StartWindowManager());
    screen.ExpectOwnCasesPassInEnglishAndGerman(
        "LogWindowTest.AModalDialogOfTheMainWindowStaysInFrontOfTheLogWindow*", kWindowManagerMark, 2);
}
