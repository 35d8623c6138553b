// Remembers where a dialog was: position, outer size, iconised and
// maximised, under "/<group>/FrameX" ... "/<group>/Maximised" in the settings
// store. Every dialog has it as its second base class; it loads once its
// controls are laid out and saves from the destructor.
//
// Each stored value counts on its own: a key that is missing or out of range
// leaves only its own value unset (a place needs both of its coordinates).
// The dialog opens at the stored place and size, kept within the work area of
// its display (see DialogPlacement).
//
// A position is taken only from a dialog that has been on the screen (one
// ended before it was ever shown reports the toolkit's default corner, not a
// place the user chose), and put back only where it lies on one of today's
// displays; otherwise the dialog opens centred on its parent, or on the
// screen while the parent is hidden. A dialog that the desktop puts
// elsewhere when it first shows (the window manager may take the screen's
// corner instead) is moved to its place, and that stray place is never
// stored.
#pragma once

#include <functional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "DialogPlacement.h"

class wxMoveEvent;
class wxShowEvent;
class wxTopLevelWindow;

class DlgSettings
{
public:
    explicit DlgSettings(const wxString& name);
    virtual ~DlgSettings();

    // Reads the six keys and applies what they hold. From here on it
    // follows whether the dialog is shown, and where.
    void Load(wxTopLevelWindow* dialog);
    // The size always; the position only once the dialog has been shown.
    void CaptureGeometry(wxTopLevelWindow* dialog);
    // The stored place and size within the work area; a place that lies on
    // no display is not applied: the dialog is centred instead (on its
    // parent while that is shown, else on the screen).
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
    // The displays a position must lie on, with their work areas (in screen
    // coordinates); tests set their own. An empty function restores the
    // toolkit's displays.
    using DisplaysSource = std::function<std::vector<DisplayArea>()>;
    static void SetDisplaysSource(DisplaysSource source);
    static std::vector<DisplayArea> GetDisplays();
    static bool IsOnADisplay(const wxPoint& point);
    // Moves a dialog that grew beyond the work area of its display back onto
    // it, as little as that takes (its top-left corner stays on the area
    // where the dialog is larger than the area).
    static void KeepOnDisplay(wxTopLevelWindow* dialog);

private:
    void OnDialogShow(wxShowEvent& event);

    // The dialog Load follows, and whether it has been shown since.
    wxWeakRef<wxTopLevelWindow> m_dialog;
    std::function<void(wxShowEvent&)> m_showHandler;
    std::function<void(wxMoveEvent&)> m_moveHandler;
    bool m_shown = false;
    // Where the program put the dialog before it first showed, and where
    // the desktop put it instead (wxDefaultPosition: nowhere else).
    wxPoint m_placed = wxDefaultPosition;
    wxPoint m_stray = wxDefaultPosition;

    wxString m_name;
    int m_x = -1;
    int m_y = -1;
    int m_w = -1;
    int m_h = -1;
    bool m_iconised = false;
    bool m_maximised = false;
    bool m_saved = false;
};
