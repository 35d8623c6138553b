// The program's icon in the desktop's tray: a menu with the main commands and
// the silencing of notifications, and a left click that hides or shows the
// main window. It carries out nothing itself; every command goes to the main
// window as a tray command code with its minutes.
#pragma once

#include <vector>

#include <wx/taskbar.h>

class wxCommandEvent;
class wxDialog;
class wxMenu;
class wxTaskBarIconEvent;
class ZelvanorFrame;

// The commands handed to ZelvanorFrame::DoTaskBarCommand.
enum TaskBarCommandCode
{
    TBC_CHECK_ALL = 0,
    TBC_CHECK_ALL_QUEUED = 1,
    TBC_STOP_ALL = 2,
    TBC_OPEN_ALL_UPDATED = 3,
    TBC_OPEN_ALL_BROKEN = 4,
    TBC_HIDE_SHOW = 5,
    TBC_SHOW_LOG = 6,
    TBC_CONFIGURATION = 7,
    TBC_SILENCE = 8,
    TBC_ABOUT = 9,
    TBC_QUIT = 10,
};

class TaskBarIcon : public wxTaskBarIcon
{
public:
    explicit TaskBarIcon(ZelvanorFrame* owner);
    ~TaskBarIcon() override;

    // As the toolkit's; the widgets that show the icon in the tray are held
    // until the icon is removed (see HoldTrayWidgets).
    bool SetIcon(const wxBitmapBundle& icon, const wxString& tooltip = wxString()) override;
    bool RemoveIcon() override;

    // A fresh menu each time the tray menu opens; the caller deletes it.
    wxMenu* CreatePopupMenu() override;
    // Shows the tray menu at the pointer until it is closed (an orderly end
    // of the program closes it too).
    bool PopupMenu(wxMenu* menu) override;
    // Silencing has ended: "Silencing turned off" is ticked again.
    void ResetSilenceSelection() { m_SilenceSelection = -1; }
    int GetSilenceSelection() const { return m_SilenceSelection; }

    // Minutes of a silence entry; -1 for any other identifier.
    static int SilenceMinutes(long id);

    // Menu identifiers, taken at program start in this order.
    static const long ID_CHECK_ALL, ID_CHECK_ALL_QUEUED, ID_STOP_ALL, ID_OPEN_ALL_UPDATED, ID_OPEN_ALL_BROKEN,
        ID_HIDE_SHOW, ID_SHOW_LOG, ID_CONFIGURATION, ID_SILENCE_5_MIN, ID_SILENCE_15_MIN, ID_SILENCE_30_MIN,
        ID_SILENCE_1_HOUR, ID_SILENCE_2_HOURS, ID_SILENCE_4_HOURS, ID_SILENCE_8_HOURS, ID_SILENCE_12_HOURS,
        ID_SILENCE_OFF, ID_ABOUT, ID_QUIT;

private:
    void OnCheckAll(wxCommandEvent& event);
    void OnCheckAllQueued(wxCommandEvent& event);
    void OnStopAll(wxCommandEvent& event);
    void OnOpenAllUpdated(wxCommandEvent& event);
    void OnOpenAllBroken(wxCommandEvent& event);
    void OnHideShow(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);
    void OnConfiguration(wxCommandEvent& event);
    void OnSilence(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnLeftDown(wxTaskBarIconEvent& event);
    void BindHandlers(bool bind);
    // The toolkit's icon shows itself through a window widget that the tray
    // embeds, which it does not hold itself: a tray that ends destroys that
    // window with its own, the toolkit then destroys and frees the widget,
    // and the icon, once removed, would touch the freed widget. Held here,
    // the widgets (the window and its picture) stay until the icon is gone.
    void HoldTrayWidgets();
    void ReleaseTrayWidgets();

    ZelvanorFrame* m_Owner = nullptr;
    // The hidden window the tray menu is shown from; created with the first
    // menu.
    wxDialog* m_MenuHost = nullptr;
    // The silence entry chosen last; -1 for none.
    int m_SilenceSelection = -1;
    std::vector<void*> m_heldWidgets;
};
