/*
 * Gives each window test loaded settings, a scripted desktop and a fixed screen size, and takes
 * them away afterwards, the registered windows first. A shared check opens a window twice to see
 * its geometry restored and saved.
 */
#include "WindowTest.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/toplevel.h>

#include "DlgSettings.h"

void WindowTest::SetUp()
{
    ZvnTest::SetUp();
    settings = std::make_unique<LoadedSettings>();
    desktop = std::make_unique<ScriptedDesktop>();
    DlgSettings::SetScreenSizeSource([] { return wxSize(1280, 1024); });
}

void WindowTest::DestroyWindow(wxWindow* window)
{
    if (window == nullptr)
        return;
    window->Destroy();
    // Top-level windows go at the next idle time.
    wxTheApp->ProcessIdle();
}

void WindowTest::TearDown()
{
    // The weak reference is null for a window the test has already destroyed, which
    // DestroyWindow() accepts.
    for (wxWeakRef<wxWindow>& window : m_windows)
        DestroyWindow(window.get());
    m_windows.clear();
    DlgSettings::SetScreenSizeSource(nullptr);
    desktop.reset();
    // Goes after the windows, since closing one can still write its geometry to the configuration.
    settings.reset();
    ZvnTest::TearDown();
}

void WindowTest::ExpectGeometryKept(const std::function<wxTopLevelWindow*()>& open, const wxString& name)
{
    wxTopLevelWindow* window = open();
    // Differs from the size the window opens with (400 by 300 becomes 511 by 377), so ignoring the
    // stored values shows.
    const wxSize stored = window->GetSize() + wxSize(111, 77);
    DestroyWindow(window);

    wxConfigBase* config = settings->Config();
    const std::pair<const char*, long> keys[] = {{"FrameX", 70},       {"FrameY", 60},  {"FrameW", stored.x},
                                                 {"FrameH", stored.y}, {"Iconised", 0}, {"Maximised", 0}};
    for (const auto& key : keys)
        config->Write("/" + name + "/" + key.first, key.second);
    window = open();
    EXPECT_EQ(stored, window->GetSize()) << name.utf8_str();

    window->SetSize(stored + wxSize(10, 20));
    // The size is expected in the configuration once the window is gone; a missing key reads as -1
    // and fails.
    DestroyWindow(window);
    EXPECT_EQ(stored.x + 10, config->ReadLong("/" + name + "/FrameW", -1)) << name.utf8_str();
    EXPECT_EQ(stored.y + 20, config->ReadLong("/" + name + "/FrameH", -1)) << name.utf8_str();
}
