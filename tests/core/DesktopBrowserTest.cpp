// The desktop's default browser as the program reaches it, in a process of its
// own with the desktop's folders and search path prepared by the test: a
// desktop without any browser says so (the toolkit's launcher would report
// success once xdg-open started), and so does one whose only browser is a
// text-mode one; a browser the desktop registered for web addresses, named
// in $BROWSER or installed as Debian's graphical alternative gets the
// address.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PreparedDesktop.h"
#include "TestEnvironment.h"
#include "WxPrinters.h"

namespace
{
class DesktopBrowserTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        m_desktop = std::make_unique<PreparedDesktop>(Dir().SubDir("desktop"), ZVN_BROWSER_PROBE);
    }

    PreparedDesktop& Desktop() { return *m_desktop; }

private:
    std::unique_ptr<PreparedDesktop> m_desktop;
};

// The ways the program starts another program, each as the test starts it.
int StartCommand(PreparedDesktop& desktop, const wxString& program, const wxString& address)
{
    return desktop.Execute(program, address);
}

int StartNamedBrowser(PreparedDesktop& desktop, const wxString& program, const wxString& address)
{
    desktop.NameBrowser(desktop.ProgramPath(program));
    const int status = desktop.Probe(address);
    desktop.NameBrowser("");
    return status;
}

int StartRegisteredBrowser(PreparedDesktop& desktop, const wxString& program, const wxString& address)
{
    desktop.RegisterBrowser(program);
    return desktop.Probe(address);
}
} // namespace

TEST_F(DesktopBrowserTest, ABrowserIsStartedOnlyWhereTheDesktopHasOne)
{
    const wxString address = "http://127.0.0.1:9/page?a=1&b=2";
    const std::vector<wxString> opened = {address};

    EXPECT_EQ(1, Desktop().Probe(address)) << "no browser at all";

    // Named by the user's environment.
    Desktop().AddBrowser("zvn-test-browser");
    Desktop().NameBrowser(Desktop().ProgramPath("zvn-test-browser"));
    EXPECT_EQ(0, Desktop().Probe(address));
    EXPECT_EQ(opened, Desktop().Opened("zvn-test-browser", 1));
    Desktop().NameBrowser("");

    // Registered with the desktop as the handler of web addresses.
    Desktop().RegisterBrowser("zvn-test-browser");
    EXPECT_EQ(0, Desktop().Probe(address));
    EXPECT_EQ((std::vector<wxString>{address, address}), Desktop().Opened("zvn-test-browser", 2));
}

// Debian's alternatives: x-www-browser is a graphical browser, www-browser a
// text-mode one (w3m with the standard system), which started without a
// terminal shows nothing at all.
TEST_F(DesktopBrowserTest, OnlyTheGraphicalAlternativeCountsAsABrowser)
{
    const wxString address = "http://127.0.0.1:9/page";
    Desktop().AddBrowser("www-browser");
    EXPECT_EQ(1, Desktop().Probe(address)) << "a console browser is no browser";

    Desktop().AddBrowser("x-www-browser");
    EXPECT_EQ(0, Desktop().Probe(address));
    EXPECT_EQ(std::vector<wxString>{address}, Desktop().Opened("x-www-browser", 1));
    EXPECT_TRUE(Desktop().OpenedSoFar("www-browser").empty());
}

// Every kind of program the program starts goes through one launcher: a
// command (on update, to compare, a tool, the external editor, a browser
// command), the browser in $BROWSER, Debian's alternative and the browser
// the desktop registered. Each starts as a shell starts a program: no
// signal ignored (the program ignores SIGPIPE, which made a command's
// `producer | head -1` run for ever, and keeps SIGHUP, SIGINT and SIGQUIT
// ignored when a script started it with `nohup` in the background, as the
// probe ignores them) and none blocked (the probe blocks SIGUSR1 where it
// starts them).
TEST_F(DesktopBrowserTest, EveryProgramStartsWithTheSignalsAShellGivesIt)
{
    const wxString address = "http://127.0.0.1:9/page";
    const std::string asFromAShell = "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n";
    const struct
    {
        const char* kind;
        const char* program;
        int (*start)(PreparedDesktop& desktop, const wxString& program, const wxString& address);
    } cases[] = {
        {"a command", "zvn-command", StartCommand},
        {"the browser in $BROWSER", "zvn-named", StartNamedBrowser},
        {"Debian's graphical alternative", "x-www-browser",
         [](PreparedDesktop& desktop, const wxString&, const wxString& address)
         { return desktop.Probe(address); }},
        {"the registered browser", "zvn-registered", StartRegisteredBrowser},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Desktop().AddBrowser(c.program);
        ASSERT_EQ(0, c.start(Desktop(), c.program, address));
        ASSERT_EQ(std::vector<wxString>{address}, Desktop().Opened(c.program, 1));
        EXPECT_EQ(std::vector<std::string>{asFromAShell}, Desktop().StartedWith(c.program));
    }
}

// Every kind of program the program starts gets the file names' charset the
// program was given (G_FILENAME_ENCODING, or none), not the UTF-8 it sets
// for itself. Without one given, what a library of the process starts on
// its own (GLib's D-Bus helper, the sound server) sees none as well.
TEST_F(DesktopBrowserTest, EveryProgramGetsTheFileNameCharsetTheProgramWasGiven)
{
    const wxString address = "http://127.0.0.1:9/page";
    const struct
    {
        const char* kind;
        const char* program;
        int (*start)(PreparedDesktop& desktop, const wxString& program, const wxString& address);
        bool byALibrary; // not through the program's launcher
    } kinds[] = {
        {"a command", "zvn-command", StartCommand, false},
        {"the browser in $BROWSER", "zvn-named", StartNamedBrowser, false},
        {"the registered browser", "zvn-registered", StartRegisteredBrowser, false},
        {"a library's own helper", "zvn-helper",
         [](PreparedDesktop& desktop, const wxString& program, const wxString& address)
         { return desktop.LibraryStart(program, address); },
         true},
    };
    const struct
    {
        const char* given; // null: none
        const char* seen;
        bool byALibraryToo;
    } charsets[] = {
        {nullptr, "no G_FILENAME_ENCODING\n", true},
        {"", "G_FILENAME_ENCODING=\n", true},
        {"@locale", "G_FILENAME_ENCODING=@locale\n", false},
    };
    int round = 0;
    for (const auto& charset : charsets)
    {
        PreparedDesktop desktop(Dir().SubDir(wxString::Format("charset-%d", round++)), ZVN_BROWSER_PROBE);
        desktop.GiveFileNameCharset(charset.given);
        for (const auto& kind : kinds)
        {
            if (kind.byALibrary && !charset.byALibraryToo)
                continue;
            SCOPED_TRACE(std::string(kind.kind) + ", given " + (charset.given ? charset.given : "(none)"));
            desktop.AddBrowser(kind.program);
            ASSERT_EQ(0, kind.start(desktop, kind.program, address));
            ASSERT_EQ(std::vector<wxString>{address}, desktop.Opened(kind.program, 1));
            EXPECT_EQ(std::vector<std::string>{charset.seen}, desktop.CharsetsSeen(kind.program));
        }
    }
}
