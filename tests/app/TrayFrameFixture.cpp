/*
 * Opens a main frame on a given list of items and closes it again, with helpers that read its
 * state back. Open fills the shared ConfigManager and then refreshes the frame's list and icon
 * from it. Status and CloseFrame work on the frame Open made, so Open comes first.
 */
#include "TrayFrameFixture.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "TrayAvailability.h"
#include "ZelvanorFrame.h"

bool MenuCommandRecorder::ProcessEvent(wxEvent& event)
{
    // Listed menu commands are noted and stopped here, so their real handlers do not run; all else
    // passes on.
    if (event.GetEventType() == wxEVT_MENU &&
        std::find(m_ids.begin(), m_ids.end(), static_cast<long>(event.GetId())) != m_ids.end())
    {
        seen.push_back(event.GetId());
        return true;
    }
    return wxEvtHandler::ProcessEvent(event);
}

void TrayFrameTest::TearDown()
{
    // The frame goes first, while the tray answer and the log it may use are still in place.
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
    // Must be set before the frame is built, because the box appears during its start.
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
    CloseAndWaitUntilGone(m_frame, true);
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
    // Starts at 1 to leave out the first-start box.
    for (size_t i = 1; i < desktop->messages.size(); ++i)
        texts.push_back(desktop->messages[i].message);
    return texts;
}
