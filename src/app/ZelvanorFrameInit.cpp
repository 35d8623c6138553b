// The main window's initialisation and the configuration load: the start-up
// log, the history database, the layout, the timers and the item list.
#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DesktopHelpers.h"
#include "DisplayLoss.h"
#include "DesktopServices.h"
#include "DownloadThread.h"
#include "FileText.h"
#include "FirstStartGeometry.h"
#include "HeaderLineBreaks.h"
#include "LogManager.h"
#include "MenuAccelManager.h"
#include "MonitoringManager.h"
#include "PingThread.h"
#include "ServiceStartup.h"
#include "SettingKeys.h"
#include "StateLogger.h"
#include "ZelvanorFrame.h"

namespace
{
// Keeps an empty path from showing as '' in the quoted log lines; the caller passes the
// placeholder already translated.
wxString OrPlaceholder(const wxString& value, const wxString& placeholder)
{
    return value.empty() ? placeholder : value;
}

// The caller has already translated both texts. A failed check is reported in yellow and nothing
// more: both functions below go on with the values they have.
void LogCrc(LogManager* log, bool ok, const wxString& okText, const wxString& failedText)
{
    if (ok)
        log->AddLog(okText, LOG_LEVEL_GREEN);
    else
        log->AddLog(failedText, LOG_LEVEL_YELLOW);
}
} // namespace

// The order matters: LoadConfig() reads the settings and the item list first, then the menu
// accelerators are set up from a path that the settings supply, and the two threads and the
// monitoring parent come last. A failure in one step is logged or shown in a box, and the next
// step still runs.
void ZelvanorFrame::Init(const wxString& itemListFile)
{
    LogManager* log = LogManager::Instance();
    log->AddLog(_("Starting initialisation..."));
    // Before LoadConfig(), because RefreshList() gives each new row the colours that
    // ApplyColours() keeps in m_RowBackground and m_RowText. Rows built at start-up therefore come
    // out coloured at once.
    ApplyColours();
    LoadConfig(itemListFile);

    const wxString accelFile = AppConfigManager::Instance()->GetAccelFilePath();
    MenuAccelManager* accel = MenuAccelManager::Instance();
    // Init() runs in any case; the file is looked for only when it failed. A missing file is thus
    // no error, and the red line is left for a file that exists but could not be used.
    if (!accel->Init(m_MenuBar, &m_PopupMenu, accelFile) && FileText::Exists(accelFile))
        log->AddLog(wxString::Format(_("Error initialising menu accelerators from '%s': %s."), accelFile,
                                     accel->GetLoadError()),
                    LOG_LEVEL_RED);
    wxString accelPath;
    accel->GetFilePath(accelPath);
    if (wxFileExists(accelPath))
        log->AddLog(wxString::Format(_("Menu acceleration file: '%s'"), accelPath));
    else
        log->AddLog(wxString::Format(_("Menu acceleration file (not yet persistent): '%s'"), accelPath));
    wxString major, minor;
    accel->GetVersion(major, minor);
    log->AddLog(wxString::Format(_("Menu acceleration file version '%s.%s'."), major, minor));
    LogCrc(log, accel->IsCrcValid(), _("Menu acceleration file CRC check: OK."),
           _("Menu acceleration file CRC check: FAILED."));

    log->AddLog(_("Creating detached main download thread."));
    // Created after LoadConfig(), so neither thread object exists while the settings and the item
    // list are still being read.
    m_DownloadThread = new DownloadThread(this, "ZelvanorFrame", 10);
    log->AddLog(_("Done."));
    log->AddLog(_("Creating detached main ping thread."));
    m_PingThread = new PingThread(this, "ZelvanorFrame", 10);
    log->AddLog(_("Done."));

    MonitoringManager::Instance()->SetParent(this);

    wxArrayString interfaces;
    if (GetNetworkInterfaces(interfaces))
    {
        log->AddLog(_("Network interfaces detected:"));
        // The number logged is the position in the array, and empty names are skipped without
        // closing the gap: "eth0", "", "wlan0" gives index 0 and index 2. The cast is there
        // because size_t is not unsigned long on every platform, and %lu needs exactly that.
        for (size_t i = 0; i < interfaces.size(); ++i)
            if (!interfaces[i].empty())
                log->AddLog(
                    wxString::Format(_("- Index %lu: %s"), static_cast<unsigned long>(i), interfaces[i]));
    }
    log->AddLog(_("Initialisation complete."));
}

// Runs from the settings file through the history database and the window layout to the timers,
// and loads the item list last, since its rows need the colours and the path settled before. It
// returns nothing: each outcome goes to the log or a box.
void ZelvanorFrame::LoadConfig(const wxString& itemListFile)
{
    // Mutes the toolkit's own wxLog messages until the function returns. What the person should
    // learn has to go through LogManager or a message box.
    wxLogNull silence;
    AppConfigManager* settings = AppConfigManager::Instance();
    LogManager* log = LogManager::Instance();

    wxString configFile;
    // configFile is used in both branches: when no file is found, it holds the path logged as not
    // yet persistent.
    if (settings->FindConfigFile(configFile))
        log->AddLog(wxString::Format(_("Application configuration file: '%s'"), configFile));
    else
        log->AddLog(
            wxString::Format(_("Application configuration file (not yet persistent): '%s'"), configFile));
    wxString storedMajor, storedMinor;
    settings->CompareConfigVersion(storedMajor, storedMinor);
    wxString major, minor;
    AppConfigManager::GetVersion(major, minor);
    log->AddLog(wxString::Format(_("Application configuration file version '%s.%s'."), major, minor));
    LogCrc(log, settings->IsConfigCrcValid(), _("Application configuration file CRC check: OK."),
           _("Application configuration file CRC check: FAILED."));

    log->AddLog(wxString::Format(_("Default data path: '%s'"),
                                 OrPlaceholder(settings->GetUserDataDir(), _("(not computed)"))));
    if (!settings->TempDirExists())
        ShowMessageBox(
            _("User-defined path for temporary files does not exist!\nUsing default data path instead."),
            _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
    log->AddLog(wxString::Format(_("Temporary files: '%s'"),
                                 OrPlaceholder(settings->GetTempDir(), _("(not computed)"))));
    LogTranslationState();

    const bool historyOn = settings->GetLogStateDBEnabled();
    const wxString dbPath = settings->GetLogStateDBPath();
    if (historyOn)
    {
        // A database that cannot be enabled does not end the start; the program goes on without
        // it.
        if (StateLogger::Instance()->EnableStateDB(true))
            log->AddLog(wxString::Format(_("State database is enabled and setup to: '%s'"),
                                         OrPlaceholder(dbPath, _("(not setup)"))));
        else
            log->AddLog(wxString::Format(_("State database '%s' could not be enabled and remains disabled."),
                                         OrPlaceholder(dbPath, _("(not setup)"))));
    }
    else
    {
        log->AddLog(_("State database is disabled."));
    }
    // Three outcomes: "(disabled)" when the history or this log is switched off, "(not setup)"
    // when both are on but the path is empty, otherwise the path. The log's own setting counts for
    // nothing while the history is off. The ping log below follows the same rule.
    const wxString contentLog = historyOn && settings->GetHTMLContentLogEnabled()
                                    ? OrPlaceholder(settings->GetHTMLContentLogPath(), _("(not setup)"))
                                    : _("(disabled)");
    log->AddLog(wxString::Format(_("HTML content log file: '%s'"), contentLog));
    const wxString pingLog = historyOn && settings->GetHTMLPingLogEnabled()
                                 ? OrPlaceholder(settings->GetHTMLPingLogPath(), _("(not setup)"))
                                 : _("(disabled)");
    log->AddLog(wxString::Format(_("HTML ping log file: '%s'"), pingLog));

    // The migration from the old default locations joins here.
    wxString itemList = itemListFile;
    // Has to come before the item list is loaded further down, which reads the file named by
    // itemList. A copy is passed because itemListFile is const.
    MigrateDefaultPathsIfDue(itemList);

    // A line break edited into the settings would split the line.
    log->AddLog(wxString::Format(_("Application identifies itself as user agent '%s'."),
                                 WithLineBreaksShown(settings->GetCurlUserAgent())));

    // The window as built is only as large as its menus; with no size
    // stored yet it opens large enough to work with.
    wxConfigBase* config = settings->GetConfig();
    // Width and height count only as a pair: if just one of them is stored, the first-start size
    // is used as well.
    if (config != nullptr &&
        !(config->HasEntry(SettingKeys::LayoutWidth) && config->HasEntry(SettingKeys::LayoutHeight)))
    {
        // For a window on no display the result is wxNOT_FOUND, which is -1 and would become a
        // huge index when cast to unsigned; display 0 stands in for it.
        const int display = wxDisplay::GetFromWindow(this);
        const wxRect workArea =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        SetSize(FirstStartRect(workArea, GetMinSize()));
    }
    // Follows SetSize(), so that the layout taken from the frame has the first-start size.
    // LoadLayout() comes after it and GetLayout() after both, which gives FramedWindow the final
    // rectangle.
    settings->SetLayoutFromFrame(this);
    settings->LoadLayout();
    // The window is put at this layout once the window manager shows it
    // framed, however late that is: the toolkit counts a frame that came
    // late once too often, and a window started minimised has the window
    // manager's size until it is restored.
    int x = 0, y = 0, width = 0, height = 0;
    settings->GetLayout(x, y, width, height);
    m_OnScreen = std::make_unique<FramedWindow>(this, wxRect(x, y, width, height));
    // An end without the display keeps what the window last showed.
    DisplayLoss::SetLayoutKeeper([this] { KeepLastLayout(); });
    settings->ApplyLayout(this, IsTrayUsable());
    ShowToolBar(settings->GetShowToolBar());

    // The unsigned cast only picks the singular or plural text; the number printed is the long
    // value itself.
    if (settings->GetIntervalStartupDelay())
        log->AddLog(
            wxString::Format(wxPLURAL("Delayed start-up enabled. (Starting interval after %ld minute.)",
                                      "Delayed start-up enabled. (Starting interval after %ld minutes.)",
                                      static_cast<unsigned>(settings->GetIntervalStartupDelayValue())),
                             settings->GetIntervalStartupDelayValue()));
    if (settings->GetKillFileEnabled())
    {
        log->AddLog(_("Shut-down on presence of kill-file enabled."));
    }
    else
    {
        log->AddLog(_("Shut-down on presence of kill-file disabled."));
        // Only the disabled case touches the timer. With the kill-file enabled nothing is started
        // here, and the timer stays as it was.
        m_KillFileTimer.Stop();
    }

    // Two timer runs make a minute, so 5 minutes become 10 ticks and the upper limit of 120
    // becomes 240. Values outside 1 to 120 leave m_AutoSaveTicks unchanged, and so does a false
    // result: the 3 set here is then not used.
    long minutes = 3;
    if (settings->GetConfigSave(minutes) && minutes >= 1 && minutes <= 120)
        m_AutoSaveTicks = static_cast<int32_t>(minutes * 2);
    // The interval in force, not a stored value that was refused.
    log->AddLog(wxString::Format(wxPLURAL("Config file is saved every %ld minute (%lu timer runs).",
                                          "Config file is saved every %ld minutes (%lu timer runs).",
                                          static_cast<unsigned>(m_AutoSaveTicks / 2)),
                                 static_cast<long>(m_AutoSaveTicks / 2),
                                 static_cast<unsigned long>(m_AutoSaveTicks)));

    // Three ways out: the list is loaded, its file is there but unreadable, or there is none and a
    // first start is assumed. The middle case must be tested before the last, or a damaged list
    // would be taken for a first start.
    ConfigManager* items = ConfigManager::Instance();
    if (items->LoadConfig(itemList) && items->IsLoaded())
    {
        wxString path;
        items->GetConfigPath(path);
        if (!path.empty() && wxFileExists(path))
        {
            log->AddLog(wxString::Format(_("Config file '%s' loaded."), path));
            wxString fileMajor, fileMinor;
            ConfigManager::GetConfigVersion(fileMajor, fileMinor);
            log->AddLog(wxString::Format(_("Config file version '%s.%s'."), fileMajor, fileMinor));
            LogCrc(log, items->IsConfigCrcValid(), _("Config file CRC check: OK."),
                   _("Config file CRC check: FAILED."));
            // RefreshList() builds the rows and returns the number of updated items, which the
            // tray icon needs. It also sets m_ConfigChanged.
            UpdateTaskBarIcon(RefreshList());
        }
        else if (!path.empty())
        {
            log->AddLog(wxString::Format(_("Config file '%s' setup."), path));
        }
    }
    else if (wxString unreadable; items->GetConfigPath(unreadable))
    {
        // Not a first start: the file is there but could not be read.
        ProtectUnreadableListFile(unreadable);
    }
    else
    {
        settings->FindDataFile(itemList, "config", false);
        log->AddLog(wxString::Format(_("Configuration file (not yet persistent): '%s'"), itemList));
        ShowMessageBox(_("No valid configuration file found. Assuming first start."),
                       _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
    }
    // Reached from all the branches above, whether a list was loaded or not.
    TellOfUnsavedListCopy();
}
