// The main window for the tray and browser tests: a list of items given by
// the test, the prompt seam scripted, the log captured, the tray's presence
// as the test says, and the window's menu commands recorded before any
// handler of the window sees them.
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/weakref.h>

#include "ConfigItem.h"
#include "DisplaySettle.h"
#include "LogCapture.h"
#include "WindowTest.h"

class ZelvanorFrame;

struct TrayTestItem
{
    const char* guid;
    const char* description;
    const char* address;
    const char* altAddress;
    unsigned state;
};

// Takes the window's menu commands whose identifiers it is given, records
// them and lets nothing else handle them.
class MenuCommandRecorder : public wxEvtHandler
{
public:
    explicit MenuCommandRecorder(std::vector<long> ids) : m_ids(std::move(ids)) {}
    bool ProcessEvent(wxEvent& event) override;
    std::vector<long> seen;

private:
    std::vector<long> m_ids;
};

class TrayFrameTest : public WindowTest
{
protected:
    void TearDown() override;

    // The window on a first start (its box answered), then the items put
    // into the list and shown.
    ZelvanorFrame* Open(const std::vector<TrayTestItem>& items = {}, bool trayAvailable = false);
    void CloseFrame();
    wxString Status() const;
    unsigned StateOf(const wxString& guid) const;
    // Messages of the seam after the first-start box.
    std::vector<wxString> MessageTexts() const;

    std::unique_ptr<LogCapture> log;
    wxWeakRef<ZelvanorFrame> m_frame;
};
