// Remembers where a dialog was: position, outer size, iconised and
// maximised, under "/<group>/FrameX" ... "/<group>/Maximised" in the settings
// store. Every dialog has it as its second base class; it loads once its
// controls are laid out and saves from the destructor.
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTopLevelWindow;

class DlgSettings
{
public:
    explicit DlgSettings(const wxString& name);
    virtual ~DlgSettings();

    // Reads the six keys and applies them only when every one was read.
    void Load(wxTopLevelWindow* dialog);
    void CaptureGeometry(wxTopLevelWindow* dialog);
    void ApplyGeometry(wxTopLevelWindow* dialog);
    // Writes the six keys unless nothing was captured or the geometry was
    // already stored.
    void Save();
    void SetSaved(bool saved) { m_saved = saved; }

    const wxString& GetName() const { return m_name; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetW() const { return m_w; }
    int GetH() const { return m_h; }
    bool IsIconised() const { return m_iconised; }
    bool IsMaximised() const { return m_maximised; }
    bool IsSaved() const { return m_saved; }

    // The screen size the stored values are checked against; tests set a
    // fixed one. An empty function restores the toolkit's metrics.
    using ScreenSizeSource = std::function<wxSize()>;
    static void SetScreenSizeSource(ScreenSizeSource source);
    static wxSize GetScreenSize();

private:
    wxString m_name;
    int m_x = -1;
    int m_y = -1;
    int m_w = -1;
    int m_h = -1;
    bool m_iconised = false;
    bool m_maximised = false;
    bool m_saved = false;
};
