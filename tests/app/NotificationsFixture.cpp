/*
 * Gives a notification test its parent window, tip manager and settings, and reads back what the
 * pop-ups show. SetUp and TearDown both drop the ConfigManager instance, so items stored through
 * AddItem stay within one test. ProcessEvent copies a pop-up's command before the base class
 * handles it, so a test can check the command as well as its effect.
 */
#include "NotificationsFixture.h"

#include <wx/confbase.h>
#include <wx/stattext.h>

#include "ConfigManager.h"
#include "EventPump.h"
#include "TaskBarTip.h"
#include "WindowDriver.h"
#include "ZVNEventBase.h"

bool RecordingTipManager::ProcessEvent(wxEvent& event)
{
    if (event.GetEventType() == zvnEVT_TASK_BAR_TIP_COMMAND)
    {
        const auto& command = static_cast<const wxCommandEvent&>(event);
        commands.emplace_back(command.GetInt(), command.GetString());
    }
    return TaskBarTipManager::ProcessEvent(event);
}

void NotificationsTest::SetUp()
{
    WindowTest::SetUp();
    delete ConfigManager::Instance();
    TaskBarTipManager::ResetSystemNotificationsFailed();
    parent = Own(new wxFrame(nullptr, wxID_ANY, "Notifications"));
    manager = std::make_unique<RecordingTipManager>();
    manager->SetParentWindow(parent);
    manager->SetEventSink(&sink);
    // The store records the default it reads for an absent key (1: system
    // notifications, results only): the tests name what they mean.
    Set("/Misc/ToolTipsType", 0);
    Set("/Misc/ToolTipsFilter", 0);
}

void NotificationsTest::TearDown()
{
    // The manager is null if SetUp ended early, since TearDown runs even then.
    if (manager)
        manager->CloseAll();
    // Events queued by the closing pop-ups are handled here, while the manager still exists to
    // receive them.
    PumpPending();
    manager.reset();
    TaskBarTip::SetWorkAreaSource(nullptr);
    delete ConfigManager::Instance();
    WindowTest::TearDown();
}

void NotificationsTest::Set(const wxString& key, long value)
{
    settings->Config()->Write(key, value);
}

void NotificationsTest::AddItem(const wxString& guid, const wxString& description, const wxString& address)
{
    ConfigItem item;
    item.guid = guid;
    item.description = description;
    item.address = address;
    ConfigManager::Instance()->AddOrReplaceItem(item);
}

wxString NotificationsTest::ShownText(TaskBarTip* tip, const char* name)
{
    auto* label = WindowDriver(tip).Find<wxStaticText>(name);
    return label != nullptr ? label->GetLabelText() : wxString();
}

TaskBarTip* NotificationsTest::NewestTip(const std::set<TaskBarTip*>& before) const
{
    TaskBarTip* found = nullptr;
    for (TaskBarTip* tip : manager->LiveTips())
        if (before.count(tip) == 0)
        {
            // A second new pop-up makes the answer ambiguous, so null means none or several.
            if (found != nullptr)
                return nullptr;
            found = tip;
        }
    return found;
}
