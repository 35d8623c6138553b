// Closing, hiding and the program's shut-down: the close reason, the
// kill-file timer, minimise to tray, and the services deleted in order.
#include <memory>

#include <wx/accel.h>
#include <wx/busyinfo.h>
#include <wx/intl.h>
#include <wx/menuitem.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "DesktopHelpers.h"
#include "DisplayLoss.h"
#include "DownloadThread.h"
#include "GuidGen.h"
#include "ItemContentDlg.h"
#include "ItemsReportDlg.h"
#include "LogManager.h"
#include "MenuAccelManager.h"
#include "ModalWindows.h"
#include "MonitoringManager.h"
#include "PingThread.h"
#include "RegExTestbedDlg.h"
#include "StateDB.h"
#include "StateLogger.h"
#include "TaskBarTipManager.h"
#include "ThreadManager.h"
#include "TrayAvailability.h"
#include "TaskBarIcon.h"
#include "ZelvanorFrame.h"

namespace
{
// The whole wait for worker threads at shut-down.
constexpr long kThreadWaitMs = 5000;

template <class T> void DestroyToolWindow(T*& window)
{
    if (window == nullptr)
        return;
    window->Destroy();
    window = nullptr;
}

wxString CloseYesNo(bool yes)
{
    return yes ? _("yes") : _("no");
}
} // namespace

bool ZelvanorFrame::IsTrayUsable() const
{
    return IsTrayAvailable() && m_TaskBarIcon != nullptr && m_TaskBarIcon->IsIconInstalled();
}

void ZelvanorFrame::OnClose(wxCloseEvent& event)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    if (m_CloseReason == -1 && event.CanVeto() && IsTrayUsable() && settings->GetShowTaskbarIcon() &&
        settings->GetHideOnClose())
    {
        HideToTray();
        event.Veto();
        return;
    }
    // A person quitting is asked before a list that cannot be saved is lost.
    // An end that comes while the question is open (kill file, end of the
    // session) ends the question and closes the window itself.
    const int reason = m_CloseReason;
    const bool quitting = event.CanVeto() && (reason == -1 || reason == 5);
    if (quitting && !SaveListBeforeQuit())
    {
        if (m_CloseReason == reason)
            m_CloseReason = -1;
        event.Veto();
        return;
    }
    // The end's own save of the settings would fail where nobody sees it.
    if (quitting && m_CloseReason == reason)
        SaveSettingsOrTell(true);
    LogManager::Instance()->AddLog(wxString::Format(_("Application close initiated; shut-down/log-off: %s."),
                                                    CloseYesNo(m_CloseReason == 1 || m_CloseReason == 3)));
    // A window ended in the tray or minimised keeps the place and size it had
    // when it left the screen: shown again here, it has no frame yet.
    KeepLayoutFromScreen();
    Iconize(false);
    Show(true);
    event.Skip();
}

void ZelvanorFrame::HideToTray()
{
    KeepLayoutFromScreen();
    // Shown again, the window is new to the window manager, which places it
    // as it likes.
    if (m_OnScreen)
        m_OnScreen->PlaceAgain();
    Show(false);
}

void ZelvanorFrame::KeepLayoutFromScreen()
{
    // Never placed, the window had none of its own on the screen yet.
    if (!m_OnScreen || !m_OnScreen->IsPlaced())
        return;
    m_OnScreen->Look();
    KeepLastLayout();
}

void ZelvanorFrame::KeepLayoutForSessionEnd()
{
    KeepLayoutFromScreen();
    if (m_OnScreen)
        m_OnScreen->Hold(true);
}

void ZelvanorFrame::KeepLastLayout()
{
    wxRect outer;
    // The settings may be gone in an end under way.
    if (m_OnScreen && m_OnScreen->IsPlaced() && m_OnScreen->LastOnScreen(outer) &&
        AppConfigManager::HasInstance())
        AppConfigManager::Instance()->SetLayout(outer.x, outer.y, outer.width, outer.height);
}

void ZelvanorFrame::SetCloseReason(int code)
{
    if (static_cast<unsigned>(code) <= 3)
        LogManager::Instance()->AddLog(
            wxString::Format(_("Application shut-down initiated; log-off: %s, shut-down: %s."),
                             CloseYesNo(code == 0 || code == 1), CloseYesNo(code == 2 || code == 3)));
    // A second query keeps what was before the first.
    if ((code == 0 || code == 2) && !IsSessionEndQueried())
        m_ReasonBeforeQuery = m_CloseReason;
    m_CloseReason = code;
}

void ZelvanorFrame::CancelSessionEnd(bool calledOff)
{
    if (!IsSessionEndQueried())
        return;
    LogManager::Instance()->AddLog(
        calledOff ? _("The end of the desktop session was called off; the program goes on.")
                  : _("The session manager of the desktop went away before it ended the desktop session; the "
                      "program goes on."));
    m_CloseReason = m_ReasonBeforeQuery;
    // The window manager stays: what the screen shows counts again.
    if (m_OnScreen)
    {
        m_OnScreen->Hold(false);
        m_OnScreen->Look();
    }
}

bool ZelvanorFrame::IsSessionEnding() const
{
    return m_CloseReason == 1 || m_CloseReason == 3;
}

void ZelvanorFrame::OnQuit(wxCommandEvent&)
{
    Quit();
}

void ZelvanorFrame::Quit()
{
    m_CloseReason = 5;
    CloseInOrder(false);
}

void ZelvanorFrame::CloseInOrder(bool force)
{
    // A question still open would return into a handler of this window after
    // it was destroyed: the questions end first, the window after them.
    wxWeakRef<ZelvanorFrame> self(this);
    ModalWindows::EndAllThen(
        [self, force]
        {
            if (self)
                self->Close(force);
        });
}

void ZelvanorFrame::OnKillFileTimer(wxTimerEvent&)
{
    if (!AppConfigManager::Instance()->CheckKillFile())
        return;
    m_KillFileTimer.Stop();
    LogManager::Instance()->AddLog(_("Shutting down application due to presence of 'Zelvanor.kill' file."));
    m_CloseReason = 4;
    CloseInOrder(false);
}

void ZelvanorFrame::OnIconize(wxIconizeEvent& event)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    if (event.IsIconized() && IsTrayUsable() && settings->GetShowTaskbarIcon() &&
        settings->GetHideOnMinimise())
    {
        HideToTray();
        // Hidden, it is no longer minimised: shown from the tray it comes
        // back as it was, not as an icon.
        Iconize(false);
    }
    else if (event.IsIconized())
    {
        // What it had before it left the screen.
        KeepLayoutFromScreen();
    }
    // A restore is not answered by showing the window: hiding a minimised
    // window reports it restored, and only the tray shows a hidden window.
    event.Skip();
}

void ZelvanorFrame::OnHideApplication(wxCommandEvent&)
{
    ToggleShow();
}

void ZelvanorFrame::ToggleShow()
{
    bool wasShown = IsShown();
    const bool trayUsable = IsTrayUsable();
    if (trayUsable)
    {
        if (wasShown)
            HideToTray();
        else
            Show(true);
    }
    else
    {
        Show(true);
        wasShown = false;
    }
    if (IsShown())
    {
        if (IsIconized())
            Iconize(false);
        Raise();
        SetStayOnTop(this, AppConfigManager::Instance()->GetMainStayOnTop());
    }
    if (m_MenuItemHideApplication)
        RelabelHideApplication(wasShown && trayUsable ? _("S&how application\tCTRL+H")
                                                      : _("&Hide application\tCTRL+H"));
}

void ZelvanorFrame::RelabelHideApplication(const wxString& label)
{
    std::unique_ptr<wxAcceleratorEntry> current(m_MenuItemHideApplication->GetAccel());
    std::unique_ptr<wxAcceleratorEntry> given(wxAcceleratorEntry::Create(label));
    if (current && given && *current == *given)
    {
        m_MenuItemHideApplication->SetItemLabel(label);
        return;
    }
    wxString text = label.BeforeFirst('\t');
    if (current && current->IsOk())
        text += "\t" + current->ToRawString();
    m_MenuItemHideApplication->SetItemLabel(text);
}

void ZelvanorFrame::Uninit()
{
    LogManager* log = LogManager::Instance();
    log->AddLog(_("Starting un-initialisation..."));
    log->AddLog(_("Saving frame size..."));
    AppConfigManager::Instance()->SaveLayout();

    const struct
    {
        WorkerThread* thread;
        wxString heading, deleting;
    } own[] = {{m_DownloadThread, _("Destroying main download thread (if any)..."),
                _("Deleting detached main download thread...")},
               {m_PingThread, _("Destroying main ping thread (if any)..."),
                _("Deleting detached main ping thread...")}};
    for (const auto& entry : own)
    {
        if (entry.thread == nullptr)
            continue;
        log->AddLog(entry.heading);
        const bool alive = entry.thread->IsAlive();
        if (alive)
            log->AddLog(entry.deleting);
        // Detaches the window and asks the thread to end without waiting;
        // the shut-down waits for the signal before the transfer layer goes.
        m_OwnThreadExits.push_back(entry.thread->End());
        if (alive)
            log->AddLog(_("Done."));
    }
    m_DownloadThread = nullptr;
    m_PingThread = nullptr;

    DestroyToolWindow(m_ItemContentDlg);
    DestroyToolWindow(m_ItemsReportDlg);
    log->AddLog(_("Removing RegEx testbed dialog (if any)..."));
    DestroyToolWindow(m_RegExTestbedDlg);
    log->AddLog(_("Removing taskbar icon (if any)..."));
    // A tray that comes or goes from here on brings no icon back.
    m_TrayWatch.reset();
    ShowTaskBarIcon(false);
    log->AddLog(_("Un-initialisation complete."));
}

ZelvanorFrame::~ZelvanorFrame()
{
    // The layout was kept when the window closed; from here on the window
    // is going.
    DisplayLoss::SetLayoutKeeper(nullptr);
    // The hold may end after the window's members are gone.
    m_PaintHold.SetOnRelease(nullptr);
    BindProgramEvents(false);
    {
        std::unique_ptr<wxWindowDisabler> disabler;
        std::unique_ptr<wxBusyInfo> busy;
        if (!IsSessionEnding() && !IsIconized() && IsShown())
        {
            disabler = std::make_unique<wxWindowDisabler>(this);
            busy = std::make_unique<wxBusyInfo>(
                wxBusyInfoFlags().Parent(this).Text(_("Shutting down application.\nPlease wait...")));
        }
        Uninit();
    }
    DeleteServices();
}

void ZelvanorFrame::DeleteServices()
{
    LogManager::Instance()->AddLog(_("Destroying managers (except log)..."));
    LogManager::Instance()->SaveLogDlgSettings();

    if (TaskBarTipManager::HasInstance())
        TaskBarTipManager::Instance()->CloseAll();
    delete TaskBarTipManager::Instance();
    delete StateLogger::Instance();
    {
        // Without a history the logger leaves the database object alone.
        StateDB::Lock lock;
        delete lock.Existing();
    }
    wxStopWatch waited;
    delete MonitoringManager::Instance();
    delete MenuAccelManager::Instance();
    delete GuidGen::Instance();
    // No transfer of the window's own download thread may still run when
    // the transfer layer goes.
    WorkerThread::WaitForExit(m_OwnThreadExits, kThreadWaitMs);
    m_OwnThreadExits.clear();
    delete CurlManager::Instance();
    delete ConfigManager::Instance();
    delete AppConfigManager::Instance();

    const long left = kThreadWaitMs - waited.Time();
    const uint32_t remaining =
        ThreadManager::Instance()->WaitForThreads(left > 0 ? static_cast<unsigned>(left) : 0);
    LogManager* log = LogManager::Instance();
    if (remaining != 0)
        log->AddLog(wxString::Format(wxPLURAL("A total of %d thread could not be deleted.",
                                              "A total of %d threads could not be deleted.",
                                              static_cast<unsigned>(remaining)),
                                     static_cast<int>(remaining)),
                    LOG_LEVEL_RED);
    else
        log->AddLog(_("All threads have been successfully deleted."));
    delete ThreadManager::Instance();
    log->AddLog(_("Destroying LogManager. Good bye."));
    delete LogManager::Instance();
}
