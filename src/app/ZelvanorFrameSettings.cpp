// The settings dialog and what follows its OK, the one-time migration of the
// old default file locations, the clean-up command, the about box and the
// log window's state report.
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/listctrl.h>

#include "AboutText.h"
#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "ConfigManager.h"
#include "DefaultPathMigration.h"
#include "DesktopHelpers.h"
#include "DesktopServices.h"
#include "HistoryCleanUp.h"
#include "ItemContentDlg.h"
#include "ItemsReportDlg.h"
#include "LocaleManager.h"
#include "LogDlg.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "ObsoleteFileCleanUp.h"
#include "RegExTestbedDlg.h"
#include "StateLogger.h"
#include "StateReport.h"
#include "TrayAvailability.h"
#include "ZelvanorFrame.h"

namespace
{
void RestartNote(wxWindow* parent, const wxString& note)
{
    ShowMessageBox(note, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, parent);
}
} // namespace

void ZelvanorFrame::OnConfiguration(wxCommandEvent&)
{
    ShowConfiguration();
}

// A cancelled dialog returns before anything is saved or applied. After OK the values are read
// back from AppConfigManager, not from the dialog; what can change in a running program is applied
// at once, and the thread count, list type and language get a restart note instead.
void ZelvanorFrame::ShowConfiguration()
{
    // Column widths last from one opening of the dialog to the next.
    static ListColumnWidths columnWidths;

    AppConfigManager* settings = AppConfigManager::Instance();
    const bool trayAvailable = IsTrayAvailable();
    const wxString historyPathBefore = settings->GetLogStateDBPath();
    ConfigDlg dialog(this, &columnWidths, trayAvailable);
    if (dialog.ShowModal() != wxID_OK)
        return;

    // Saved before anything else, so that a crash from here on keeps them.
    SaveSettingsOrTell(false);

    SetStayOnTop(this, settings->GetMainStayOnTop());
    if (m_ItemContentDlg != nullptr)
        SetStayOnTop(m_ItemContentDlg, settings->GetContentStayOnTop());
    if (m_ItemsReportDlg != nullptr)
        SetStayOnTop(m_ItemsReportDlg, settings->GetReportStayOnTop());
    if (m_RegExTestbedDlg != nullptr)
        SetStayOnTop(m_RegExTestbedDlg, settings->GetRegExStayOnTop());
    LogManager::Instance()->SetLogDlgStayOnTop(settings->GetLogStayOnTop());

    ShowToolBar(settings->GetShowToolBar());

    ApplyColours();
    LogManager::Instance()->ApplyLogDlgSettings();

    if (settings->GetKillFileEnabled())
    {
        // A timer that already runs is left alone, so that an OK does not start its current period
        // over. One that was never given an interval starts at 60000 ms, one minute.
        if (!m_KillFileTimer.IsRunning())
        {
            const int interval = m_KillFileTimer.GetInterval();
            m_KillFileTimer.Start(interval > 0 ? interval : 60000, wxTIMER_CONTINUOUS);
        }
    }
    else if (m_KillFileTimer.IsRunning())
    {
        m_KillFileTimer.Stop();
    }

    // Two ticks stand for one minute: 5 minutes give 10 ticks, the limits 1 and 120 give 2 and
    // 240. A value outside them, or none, leaves the tick count as it was.
    long minutes = 0;
    if (settings->GetConfigSave(minutes) && minutes >= 1 && minutes <= 120)
        m_AutoSaveTicks = static_cast<int32_t>(minutes * 2);

    // Compared with the count in use, not with the value before the dialog, so the note comes back
    // at each OK until the two agree.
    if (settings->GetIntervalThreads() !=
        static_cast<long>(MonitoringManager::Instance()->GetDownloadThreadCount()))
        RestartNote(this,
                    _("Changing the amount of parallel threads requires a restart of the application to "
                      "become active."));

    // Type 0 goes with the report view and type 1 with the other one; another value matches
    // neither test and gives no note.
    long listType = 0;
    if (settings->GetListType(listType) &&
        ((m_ListCtrl->InReportView() && listType == 1) || (!m_ListCtrl->InReportView() && listType == 0)))
        RestartNote(this,
                    _("Changing the list type requires a restart of the application to become active."));

    // Carries out the tray icon setting: switched off, the icon goes and a window hidden in the
    // tray is shown first; without a tray the setting waits.
    FollowTray();

    if (settings->GetTranslationEnabled() &&
        settings->GetTranslationActive() != LocaleManager::Instance()->GetActiveLanguage())
        RestartNote(this, _("Changing the language requires a restart of the application to become active."));

    // A database open at another path would go on receiving the history.
    const bool historyOn = settings->GetLogStateDBEnabled();
    StateLogger* history = StateLogger::Instance();
    // Switched off first only when the path changed, so that the call below opens the new one.
    // That call also turns the history off when the setting is off.
    if (historyOn && settings->GetLogStateDBPath() != historyPathBefore)
        history->EnableStateDB(false);
    history->EnableStateDB(historyOn);

    ApplyCurlOptions();
}

// A failed Flush is reported in two steps: a red log line, left out while quitting, and a message
// box only when there is an error text. The text stays empty when no settings are loaded, no path
// is known or the file must not be saved over; it can come only from a failed conversion or write.
void ZelvanorFrame::SaveSettingsOrTell(bool quitting)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    wxString error;
    if (settings->Flush(&error))
        return;
    if (!quitting)
        LogManager::Instance()->AddLog(_("The settings could not be saved to the settings file."),
                                       LOG_LEVEL_RED);
    // Nothing was there to save to.
    if (error.empty())
        return;
    // A red line in the log is easily missed, and what it costs shows only
    // at the next start.
    wxString file;
    // The result does not matter here: the path is filled in even when the file does not exist,
    // and the message needs just the path.
    settings->FindConfigFile(file);
    wxString text = wxString::Format(_("The settings could not be saved to '%s': %s."), file, error);
    wxString list;
    if (!quitting)
        text += "\n\n" + wxString(_("They apply until the program ends."));
    else if (ConfigManager::Instance()->GetConfigPath(list))
        text +=
            "\n\n" + wxString::Format(_("What changed in them since they were last saved is lost when the "
                                        "program ends. The item list is '%s': should the next start open "
                                        "another list, load it from there."),
                                      list);
    else
        text += "\n\n" + wxString(_("What changed in them since they were last saved is lost when the "
                                    "program ends."));
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
}

// Has to run before the first save of a run: SaveBackend writes this version into the settings,
// and from then on the stored version no longer counts as old.
void ZelvanorFrame::MigrateDefaultPathsIfDue(wxString& itemListFile)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    wxString major, minor;
    settings->CompareConfigVersion(major, minor);
    // Tells how the stored version stands to 2.00: 1.99 gives -1 and is migrated, 2.00 gives 0 and
    // 3.01 gives 1, and both are left alone. A version that is missing or not a number gives -2
    // and counts as old.
    const int comparison = CompareVersion("2", "00", major, minor);
    if (!settings->ConfigFileExists(wxEmptyString) || (comparison != -1 && comparison != -2))
        return;
    if (!MigrateDefaultPaths(this, settings->GetUserDataDir(), settings->GetTempDir(),
                             settings->GetLogStateDBPath(), settings->GetHTMLContentLogPath(),
                             settings->GetLogFilePath(), itemListFile))
        LogManager::Instance()->AddLog(_("Some files could not be migrated and remain at their old paths."));
}

void ZelvanorFrame::OnCleanUp(wxCommandEvent&)
{
    CleanUpGuidFiles(this);
    CleanUpBackupLogFiles(this);
    CleanUpLogDumpFiles(this);
    CleanUpConfigBackups(this);
    CleanUpStateDatabase(this);
}

void ZelvanorFrame::OnAbout(wxCommandEvent&)
{
    ShowAbout();
}

wxString ZelvanorFrame::GetAboutText()
{
    AboutFacts facts = GatherAboutFacts();
    const int index = wxDisplay::GetFromWindow(this);
    facts.displayIndex = index == wxNOT_FOUND ? 0 : static_cast<unsigned long>(index);
    facts.displayCount = wxDisplay::GetCount();
    // With no display at all even index 0 fails this test, and the display figures stay as
    // GatherAboutFacts left them.
    if (facts.displayIndex < facts.displayCount)
    {
        const wxDisplay display(static_cast<unsigned>(facts.displayIndex));
        const wxVideoMode mode = display.GetCurrentMode();
        facts.width = mode.GetWidth();
        facts.height = mode.GetHeight();
        facts.depth = mode.GetDepth();
        const wxRect client = display.GetClientArea();
        const wxRect geometry = display.GetGeometry().Intersect(client);
        // Some displays (virtual ones among them) report no video mode.
        if (facts.width <= 0 || facts.height <= 0)
        {
            facts.width = display.GetGeometry().width;
            facts.height = display.GetGeometry().height;
        }
        if (facts.depth <= 0)
            facts.depth = wxDisplayDepth();
        facts.clientWidth = static_cast<unsigned long>(client.width);
        facts.clientHeight = static_cast<unsigned long>(client.height);
        facts.geometryWidth = static_cast<unsigned long>(geometry.width);
        facts.geometryHeight = static_cast<unsigned long>(geometry.height);
    }
    const wxSize size = GetClientSize();
    facts.windowWidth = static_cast<unsigned long>(size.x);
    facts.windowHeight = static_cast<unsigned long>(size.y);
    facts.translate = m_Translate;
    facts.commandLine = m_CommandLine;
    return AboutText(facts);
}

wxString ZelvanorFrame::GetAboutCaption()
{
    return AboutCaption();
}

void ZelvanorFrame::ShowAbout()
{
    ShowMessageBox(GetAboutText(), GetAboutCaption(), wxOK | wxICON_INFORMATION, this);
}

void ZelvanorFrame::InstallStateReport()
{
    // Captures nothing, so the callback depends on no frame and stays valid when the frame is
    // gone.
    LogDlg::SetStateReport([](LogDlg& window) { WriteStateReport(window); });
}
