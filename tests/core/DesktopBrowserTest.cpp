// The desktop's default browser as the program reaches it, in a process of its
// own with the desktop's folders and search path prepared by the test: a
// desktop without any browser says so (the toolkit's launcher would report
// success once xdg-open started), and so does one whose only browser is a
// text-mode one; a browser the desktop registered for web addresses, named
// in $BROWSER or installed as Debian's graphical alternative gets the
// address.
#include <gtest/gtest.h>

#include <memory>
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
