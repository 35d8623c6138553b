// The desktop's default browser as the program reaches it, in a process of its
// own with the desktop's folders and search path prepared by the test: a
// desktop without any browser says so (the toolkit's launcher would report
// success once xdg-open started), a browser the desktop registered for web
// addresses or named in $BROWSER gets the address.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace
{
const char* const kVariables[] = {"XDG_DATA_HOME",   "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                  "XDG_CONFIG_DIRS", "PATH",          "BROWSER"};

class DesktopBrowserTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        for (const char* name : kVariables)
        {
            wxString value;
            if (wxGetEnv(name, &value))
                m_saved[name] = value;
        }
        m_bin = Dir().SubDir("bin");
        m_data = Dir().SubDir("data");
        m_config = Dir().SubDir("config");
        wxSetEnv("XDG_DATA_HOME", m_data);
        wxSetEnv("XDG_DATA_DIRS", Dir().SubDir("system-data"));
        wxSetEnv("XDG_CONFIG_HOME", m_config);
        wxSetEnv("XDG_CONFIG_DIRS", Dir().SubDir("system-config"));
        wxSetEnv("PATH", m_bin);
        wxUnsetEnv("BROWSER");
        // The desktop's generic opener is there, as on a desktop without a
        // browser; the tools it needs are not, nor is any browser.
        if (wxFileExists("/usr/bin/xdg-open"))
            ::symlink("/usr/bin/xdg-open", (m_bin + "/xdg-open").utf8_str());

        m_opened = Dir().File("opened.txt");
        m_browser = m_bin + "/zvn-test-browser";
        // The line appears whole: written aside, then renamed into place.
        const std::string opened(m_opened.utf8_str());
        ASSERT_TRUE(WriteFileBytes(m_browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + opened +
                                                  ".part' && /bin/mv '" + opened + ".part' '" + opened +
                                                  "'\n"));
        ::chmod(m_browser.utf8_str(), 0755);
    }

    void TearDown() override
    {
        for (const char* name : kVariables)
        {
            const auto saved = m_saved.find(name);
            if (saved != m_saved.end())
                wxSetEnv(name, saved->second);
            else
                wxUnsetEnv(name);
        }
        ZvnTest::TearDown();
    }

    // The probe's exit status: 0 a browser was started, 1 none.
    static int Probe(const std::string& address)
    {
        ChildProcess probe;
        if (!probe.Start(ZVN_BROWSER_PROBE, {address}))
            return -1;
        return probe.WaitForExit(30000);
    }

    // What the test's browser was given, once it wrote it. The launcher
    // returns before the browser ran, and a loaded machine may take a while
    // to run it: the bound is only there so that a browser never started
    // fails the test instead of hanging it.
    std::string Opened() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!wxFileExists(m_opened) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ReadFileBytes(m_opened);
    }

    wxString m_bin, m_data, m_config, m_opened, m_browser;
    std::map<std::string, wxString> m_saved;
};
} // namespace

TEST_F(DesktopBrowserTest, ABrowserIsStartedOnlyWhereTheDesktopHasOne)
{
    const std::string address = "http://127.0.0.1:9/page?a=1&b=2";

    EXPECT_EQ(1, Probe(address)) << "no browser at all";
    EXPECT_FALSE(wxFileExists(m_opened));

    // Named by the user's environment.
    wxSetEnv("BROWSER", m_browser);
    EXPECT_EQ(0, Probe(address));
    EXPECT_EQ(address + "\n", Opened());
    wxUnsetEnv("BROWSER");
    ASSERT_TRUE(wxRemoveFile(m_opened));

    // Registered with the desktop as the handler of web addresses.
    wxMkdir(m_data + "/applications");
    ASSERT_TRUE(WriteFileBytes(
        m_data + "/applications/zvn-test-browser.desktop",
        "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + std::string(m_browser.utf8_str()) +
            " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"));
    ASSERT_TRUE(WriteFileBytes(m_config + "/mimeapps.list",
                               "[Default Applications]\nx-scheme-handler/http=zvn-test-browser.desktop\n"
                               "x-scheme-handler/https=zvn-test-browser.desktop\n"));
    EXPECT_EQ(0, Probe(address));
    EXPECT_EQ(address + "\n", Opened());
}
