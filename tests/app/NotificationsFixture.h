// Shared set-up of the notification tests: a parent window, an item list,
// settings written as the user would store them, and a notification manager
// that records every command its pop-ups queue to it and sends its own
// commands to a recorder.
#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/frame.h>

#include "EventRecorder.h"
#include "TaskBarTipManager.h"
#include "WindowTest.h"

class wxStaticText;
class TaskBarTip;

// Records (Int, String) of each TaskBarTipCommand before handling it.
class RecordingTipManager : public TaskBarTipManager
{
public:
    std::vector<std::pair<int, wxString>> commands;
    bool ProcessEvent(wxEvent& event) override;
};

class NotificationsTest : public WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Set(const wxString& key, long value);
    void AddItem(const wxString& guid, const wxString& description,
                 const wxString& address = "http://127.0.0.1/");
    // The message label's shown text (mnemonics resolved) of a pop-up.
    static wxString ShownText(TaskBarTip* tip, const char* name);
    // The one live pop-up newer than the ones given, or null.
    TaskBarTip* NewestTip(const std::set<TaskBarTip*>& before) const;

    wxFrame* parent = nullptr;
    EventRecorder sink;
    std::unique_ptr<RecordingTipManager> manager;
};

inline const char* const kGuidA = "0000000A-00000000-00000000-00000001";
inline const char* const kGuidB = "0000000B-00000000-00000000-00000002";
