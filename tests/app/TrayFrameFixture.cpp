#include "TrayFrameFixture.h"

#include <algorithm>
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/statusbr.h>

#include "ConfigManager.h"
#include "EventPump.h"
#include "TrayAvailability.h"
#include "ZelvanorFrame.h"

bool MenuCommandRecorder::ProcessEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_MENU &&
        std::find(m_ids.begin(), m_ids.end(), static_cast<long>(event.GetId())) != m_ids.end())
    {
        seen.push_back(event.GetId());
        return true;
    }
    return wxEvtHandler::ProcessEvent(event);
}

void SettleDisplay()
{
    // Through the libraries loaded with the toolkit: the build machines have
    // no GTK or X headers.
    using GetDisplay = void* (*)();
    using Sync = int (*)(void*, int);
    static const auto display =
        reinterpret_cast<GetDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    ASSERT_TRUE(display != nullptr && sync != nullptr);
    sync(display(), 0);
    PumpPending();
}

void TrayFrameTest::TearDown()
{
    CloseFrame();
    SetTrayAvailablePredicate(nullptr);
    log.reset();
    WindowTest::TearDown();
}

ZelvanorFrame* TrayFrameTest::Open(const std::vector<TrayTestItem>& items, bool trayAvailable)
{
    if (trayAvailable)
        SetTrayAvailablePredicate([] { return true; });
    log = std::make_unique<LogCapture>();
    desktop->MessageAnswer(wxOK); // the first-start box
    m_frame = new ZelvanorFrame(CmdLineOptions());
    PumpPending();
    ConfigManager* list = ConfigManager::Instance();
    for (const TrayTestItem& entry : items)
    {
        ConfigItem item;
        item.guid = entry.guid;
        item.description = entry.description;
        item.address = entry.address;
        item.alt_address = entry.altAddress;
        item.state = entry.state;
        list->AddOrReplaceItem(item);
    }
    m_frame->UpdateTaskBarIcon(m_frame->RefreshList());
    SettleDisplay();
    return m_frame;
}

void TrayFrameTest::CloseFrame()
{
    if (m_frame)
        m_frame->Close(true);
    PumpUntil(
        [this]
        {
            wxTheApp->ProcessIdle();
            return !m_frame;
        },
        10000);
}

wxString TrayFrameTest::Status() const
{
    return m_frame->GetStatusBar()->GetStatusText(0);
}

unsigned TrayFrameTest::StateOf(const wxString& guid) const
{
    return ConfigManager::Instance()->GetItem(guid).state;
}

std::vector<wxString> TrayFrameTest::MessageTexts() const
{
    std::vector<wxString> texts;
    for (size_t i = 1; i < desktop->messages.size(); ++i)
        texts.push_back(desktop->messages[i].message);
    return texts;
}
