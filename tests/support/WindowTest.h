// Base fixture of the window tests: fresh folders, a settings store loaded
// from them, the prompt seam scripted (any unscripted prompt fails the test)
// and a fixed screen size for stored geometry. Windows handed to Own() are
// destroyed at the end, before the settings store, so that their geometry
// is stored as the program would store it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/weakref.h>
#include <wx/window.h>

#include "LoadedSettings.h"
#include "ScriptedDesktop.h"
#include "TestEnvironment.h"

class wxTopLevelWindow;

class WindowTest : public ZvnTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class W> W* Own(W* window)
    {
        m_windows.emplace_back(window);
        return window;
    }
    // Destroys the window now (as its owner would) and forgets it.
    void DestroyWindow(wxWindow* window);

    // The size stored under the window's settings name is applied when
    // open() builds the window, and its size is stored there again when it
    // is destroyed.
    void ExpectGeometryKept(const std::function<wxTopLevelWindow*()>& open, const wxString& name);

    std::unique_ptr<LoadedSettings> settings;
    std::unique_ptr<ScriptedDesktop> desktop;

private:
    std::vector<wxWeakRef<wxWindow>> m_windows;
};
