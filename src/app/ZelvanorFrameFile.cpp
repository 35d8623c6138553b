// The item list file commands and the automatic save.
#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "FileText.h"
#include "ItemListTransfer.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "ZelvanorFrame.h"

namespace
{
// Carries out the file commands for the item list and the settings, and the delayed saves after a
// change. Ordinary saves go through SaveConfig, where m_Saving keeps a second save out and
// m_BlockedListFile keeps an unreadable list file from being written over; the save before
// quitting writes the list itself, because it has to ask what to do on failure. Loading and
// importing first stop the queued jobs, and when the list has changed they call ListChangedByUser,
// which arms a one-shot timer for a silent save.
wxString AllFilesWildcard()
{
    // The text before the bar is what the chooser shows and the text after it is the pattern, so
    // the same wildcard is filled in twice.
    return wxString::Format(_("All files") + " (%s)|%s", wxFileSelectorDefaultWildcardStr,
                            wxFileSelectorDefaultWildcardStr);
}

wxString CsvWildcard()
{
    // The first pair is the filter the chooser starts with, so the CSV pattern has to come before
    // the one for all files.
    return _("CSV files") + " (*.csv)|*.csv|" + AllFilesWildcard();
}

// The chooser of a list file command, opened where it was last confirmed;
// false when the user cancels.
bool ChooseListFile(wxWindow* parent, const FileDialogPath& remembered, const wxString& title,
                    const wxString& wildcard, long style, FileChooserResult& result,
                    const wxString& defaultFile = "Zelvanor.config")
{
    FileChooserRequest request;
    request.parent = parent;
    request.title = title;
    request.defaultDir = remembered.dir;
    // The default name is used only when no file name is remembered; the remembered directory
    // applies either way.
    request.defaultFile = remembered.file.empty() ? defaultFile : remembered.file;
    request.wildcard = wildcard;
    request.style = style;
    return DesktopServices::Get().ChooseFile(request, result);
}
} // namespace

// An empty path means the list's own file, a given one the name the user chose. showSuccess is
// true for a user's command and false for the timers, which then save without a box unless the
// write fails.
void ZelvanorFrame::SaveConfig(bool showSuccess, const wxString& path)
{
    // The boxes below run an event loop in which a timer or a command can ask for another save; it
    // is dropped here while the first is unfinished.
    if (m_Saving)
        return;
    // A list file that could not be read is never written over by the list
    // in memory; only a save under a chosen name lifts that.
    if (path.empty() && IsSavingBlocked())
    {
        // A timer's save is skipped without a word; otherwise this box would come up again at each
        // automatic save.
        if (showSuccess)
            ShowMessageBox(wxString::Format(_("The item list file '%s' could not be read, so saving to it is "
                                              "off.\nUse \"Save as\" to save the list under another name."),
                                            m_BlockedListFile),
                           _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    m_Saving = true;
    LogManager* log = LogManager::Instance();
    if (ConfigManager::Instance()->WriteConfig(path))
    {
        // Only a successful write under a chosen name lifts the block. After a failed one the
        // unreadable file stays protected.
        if (!path.empty())
            m_BlockedListFile.clear();
        log->AddLog(_("Config saved."), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_FILE_WIN_OPS);
        if (showSuccess)
            ShowMessageBox(_("Configuration file saved successfully."), _("Zelvanor Information"),
                           wxOK | wxICON_INFORMATION, this);
    }
    else
    {
        log->AddLog(_("Config could not be saved."), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        // Shown whatever showSuccess says, so a failed automatic save does not go unnoticed.
        ShowMessageBox(_("Unable to save configuration file."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
    }
    // Cleared only after the box is closed. A return added between setting and clearing the flag
    // would turn off later saves through this method.
    m_Saving = false;
}

// Blocks saving to the file, tries to keep a copy beside it, and tells the user which of the two
// outcomes holds.
void ZelvanorFrame::ProtectUnreadableListFile(const wxString& path)
{
    // Set before the copy and the box, so that a timer firing while the box is open finds the save
    // already blocked.
    m_BlockedListFile = path;
    // A copy with a time stamp, so that nothing done later to the list file
    // can lose what it held.
    wxString kept = path + wxDateTime::Now().Format(".%Y%m%d-%H%M%S.kept");
    // The false refuses to overwrite an existing file of that name. A failed copy empties the
    // name, which selects the text that promises no copy.
    if (!wxCopyFile(path, kept, false))
        kept.clear();
    const wxString text =
        kept.empty()
            ? wxString::Format(_("The item list file '%s' exists but could not be read.\nIt is left as it "
                                 "is; saving to it stays off until you save the list under a name or "
                                 "load a list."),
                               path)
            : wxString::Format(_("The item list file '%s' exists but could not be read.\nIt is left as it "
                                 "is and a copy was kept as '%s'; saving to it stays off until you save "
                                 "the list under a name or load a list."),
                               path, kept);
    LogManager::Instance()->AddLog(text, LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    // The box is there to name the kept copy: nothing of it is shortened.
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_EXCLAMATION, this);
}

void ZelvanorFrame::TellOfUnsavedListCopy()
{
    // The end that kept the copy had nobody to tell: its log went with it.
    const wxString kept = AppConfigManager::Instance()->TakeUnsavedListCopy();
    // Silent when no copy was noted or when the noted file no longer exists, since the text asks
    // the user to load it.
    if (kept.empty() || !FileText::Exists(kept))
        return;
    const wxString text =
        wxString::Format(_("The item list could not be saved when the program last ended; what "
                           "had changed since its last save was kept as '%s'. Load that file to "
                           "go on with it."),
                         kept);
    LogManager::Instance()->AddLog(text, LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    ShowMessageBox(text, _("Zelvanor Warning"), wxOK | wxICON_WARNING, this);
}

// OnLoad calls this both before the list is replaced and after it, ImportConfig before it reads
// the file.
void ZelvanorFrame::StopJobsForListChange()
{
    // Waiting jobs would check items of the list about to change; a check
    // all in progress walks rows that will be others.
    m_CheckAllActive = false;
    m_CheckAllIndex = 0;
    MonitoringManager::Instance()->ClearQueue();
}

// True only for an explicit Yes. No is the default button, so pressing Enter without reading does
// not accept the commands.
bool ZelvanorFrame::AskAboutItemCommands(const wxArrayString& commands)
{
    return ShowMessageBox(ItemListTransfer::CommandQuestion(commands, ItemListTransfer::RegisteredTools()),
                          _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                          this) == wxYES;
}

// The block on an unreadable list file is lifted only once another list has been loaded. The
// chosen place is remembered even if the load fails.
void ZelvanorFrame::OnLoad(wxCommandEvent&)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    const wxString name = "ZelvanorFrame_LoadConfig";
    FileChooserResult result;
    if (!ChooseListFile(this, settings->GetFileDialogPath(name), _("Load Zelvanor configuration file"),
                        _("Zelvanor configuration") + "(*.config)|*.config|" + AllFilesWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, result))
        return;
    // Stopped before the file is read, so a failed load also ends a check all and empties the
    // queue, although the list stays.
    StopJobsForListChange();
    // A file that fails to read leaves the list and its file as they were,
    // so nothing is lost and no later save goes to the failed file.
    if (ItemListTransfer::Load(result.path, [this](const wxArrayString& commands)
                               { return AskAboutItemCommands(commands); }))
    {
        // Jobs the schedule queued while the question was open belong to
        // the list just replaced.
        StopJobsForListChange();
        m_BlockedListFile.clear();
        UpdateTaskBarIcon(RefreshList());
        // Arms the delayed save for the loaded list too, just as for an edit.
        ListChangedByUser();
    }
    else
    {
        ShowMessageBox(_("Unable to load configuration file."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
    }
    settings->SetFileDialogPath(name, FileDialogPath{result.directory, result.filename});
}

void ZelvanorFrame::OnSave(wxCommandEvent&)
{
    SaveConfig(true, wxEmptyString);
}

void ZelvanorFrame::OnSaveAs(wxCommandEvent&)
{
    FileChooserResult result;
    if (ChooseSaveAsFile(result))
        SaveConfig(true, result.path);
}

// Shared by the Save as command and the question before quitting. It only picks and remembers a
// path; the caller does the writing. False means the user cancelled.
bool ZelvanorFrame::ChooseSaveAsFile(FileChooserResult& result)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    const wxString name = "ZelvanorFrame_ConfigSaveAs";
    FileDialogPath remembered = settings->GetFileDialogPath(name);
    // The current list file is offered only if neither a directory nor a name is remembered; one
    // of them alone is enough to keep the remembered choice.
    if (remembered.dir.empty() && remembered.file.empty())
    {
        wxString current;
        if (ConfigManager::Instance()->GetConfigPath(current) && !current.empty())
        {
            const wxFileName file(current);
            // Splits the path for the chooser: "/lists/home.config" gives the directory "/lists"
            // and the name "home.config".
            remembered.dir = file.GetPath();
            remembered.file = file.GetFullName();
        }
    }
    if (!ChooseListFile(this, remembered, _("Save as Zelvanor config file"),
                        _("Config files") + " (*.config)|*.config|" + AllFilesWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, result))
        return false;
    // Remembered as soon as the choice is confirmed, so it stays even if the write that follows
    // fails.
    settings->SetFileDialogPath(name, FileDialogPath{result.directory, result.filename});
    return true;
}

// True lets OnClose go on, false makes it veto the close. It writes through ConfigManager and not
// SaveConfig, whose failure box has only an OK button and could not offer another name or a way
// back.
bool ZelvanorFrame::SaveListBeforeQuit()
{
    // An unreadable list file is left to the list's own rules at the end.
    ConfigManager* list = ConfigManager::Instance();
    wxString path;
    list->GetConfigPath(path);
    // With no list path, or with saving blocked, nothing is written and nothing asked, and the
    // close may go on.
    if (path.empty() || IsSavingBlocked())
        return true;
    LogManager* log = LogManager::Instance();
    bool saved = list->WriteConfig(wxEmptyString);
    // Repeats until a write succeeds or the user decides: a new name that fails as well brings the
    // question back.
    while (!saved)
    {
        log->AddLog(_("Config could not be saved."), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        const int answer =
            ShowMessageBox(wxString::Format(_("The item list could not be saved to '%s'.\n\nYes: save it "
                                              "under another name.\nNo: quit without saving it; what "
                                              "changed since its last save is lost.\nCancel: keep the "
                                              "program running."),
                                            path),
                           _("Zelvanor Question"), wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, this);
        if (answer == wxNO)
        {
            // Tells the list not to save itself at the end; without this the choice to quit
            // unsaved would not be carried through.
            list->SkipSaveAtEnd();
            log->AddLog(wxString::Format(_("The item list was not saved to '%s': the program was quit "
                                           "without saving it."),
                                         path),
                        LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
            return true;
        }
        FileChooserResult result;
        // The chooser opens only after Yes. Cancelling it counts like Cancel in the question: the
        // program keeps running.
        if (answer != wxYES || !ChooseSaveAsFile(result))
            return false;
        // Kept in path so that, if this write fails too, the next question names the file that was
        // just tried.
        path = result.path;
        saved = list->WriteConfig(path);
    }
    log->AddLog(_("Config saved."), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_FILE_WIN_OPS);
    return true;
}

void ZelvanorFrame::OnImport(wxCommandEvent&)
{
    ImportConfig();
}

void ZelvanorFrame::OnExport(wxCommandEvent&)
{
    ExportConfig();
}

// There are three ends after the file is chosen: the import fails, it yields no item, or items
// came in. Only the last refreshes the rows and arms a save.
void ZelvanorFrame::ImportConfig()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    const wxString name = "ZelvanorFrame_ImportConfig";
    FileChooserResult result;
    if (!ChooseListFile(this, settings->GetFileDialogPath(name), _("Import Zelvanor CSV file"), CsvWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, result, "Zelvanor.csv"))
        return;
    // Remembered before the file is read, so a failed import still reopens the chooser at this
    // place.
    settings->SetFileDialogPath(name, FileDialogPath{result.directory, result.filename});
    StopJobsForListChange();
    LogManager* log = LogManager::Instance();
    ConfigManager::CsvImportReport report;
    if (!ItemListTransfer::Import(
            result.path, [this](const wxArrayString& commands) { return AskAboutItemCommands(commands); },
            report))
    {
        log->AddLog(_("Config could not be imported."), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        ShowMessageBox(_("Unable to import configuration file."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // A file that gave not one item is no success, whatever it held.
    const wxString noItem = ItemListTransfer::NoItemReason(report);
    // A non-empty reason means that no item was read. Returning here leaves the rows alone and
    // schedules no save.
    if (!noItem.empty())
    {
        const wxString message = wxString::Format(_("No item could be read from the file: %s"), noItem);
        // A copy, because the box below still shows the message with its line breaks.
        wxString line = message; // one line in the log
        line.Replace("\n", " ");
        log->AddLog(line, LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        ShowMessageBox(message, _("Zelvanor Warning"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // Cast to match the %lu in the formats; the counter's own type may have another width on some
    // platforms.
    const auto invalidRows = static_cast<unsigned long>(report.invalidRows);
    const auto knownRows = static_cast<unsigned long>(report.knownRows);
    log->AddLog(wxString::Format(_("Config imported. Invalid rows: %lu."), invalidRows), LOG_LEVEL_DEFAULT,
                LOG_MSG_TYPE_NONE);
    const wxString skipped = wxString::Format(
        _("Rows skipped because the list already holds an item with their GUID: %lu."), knownRows);
    // Rows already known are no fault: with 0 refused and 3 known the user gets the success box,
    // with the skipped rows added below.
    if (knownRows > 0)
        log->AddLog(skipped, LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    RefreshList();
    ListChangedByUser();
    // Refused rows are a partial failure: the user learns how many rows
    // are missing rather than reading success.
    const wxString more = knownRows > 0 ? "\n\n" + skipped : wxString();
    // One refused row is enough for the warning: with 2 refused and 1 known, the box names the 2
    // and adds the line about the 1.
    if (invalidRows > 0)
        ShowMessageBox(
            wxString::Format(wxPLURAL("Config has been imported, but %lu row was refused (an item "
                                      "needs an address, a description and values the item editor "
                                      "allows; the log names the rows).",
                                      "Config has been imported, but %lu rows were refused (an item "
                                      "needs an address, a description and values the item editor "
                                      "allows; the log names the rows).",
                                      static_cast<unsigned>(invalidRows)),
                             invalidRows) +
                more,
            _("Zelvanor Warning"), wxOK | wxICON_EXCLAMATION, this);
    else
        ShowMessageBox(_("Config has been successfully imported.") + more, _("Zelvanor Information"),
                       wxOK | wxICON_INFORMATION, this);
}

// The list is only read here, so no jobs are stopped and no save is armed.
void ZelvanorFrame::ExportConfig()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    const wxString name = "ZelvanorFrame_ExportConfig";
    FileChooserResult result;
    if (!ChooseListFile(this, settings->GetFileDialogPath(name), _("Export Zelvanor CSV file"), CsvWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, result, "Zelvanor.csv"))
        return;
    settings->SetFileDialogPath(name, FileDialogPath{result.directory, result.filename});
    LogManager* log = LogManager::Instance();
    if (ConfigManager::Instance()->ExportCsv(result.path))
    {
        log->AddLog(_("Config exported."), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
        ShowMessageBox(_("Config has been successfully exported."), _("Zelvanor Information"),
                       wxOK | wxICON_INFORMATION, this);
    }
    else
    {
        log->AddLog(_("Config could not be exported."), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        ShowMessageBox(_("Unable to export configuration file."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
    }
}

// Writes the settings, not the item list, so neither m_Saving nor a blocked list file holds it
// back.
void ZelvanorFrame::OnSaveSettings(wxCommandEvent&)
{
    LogManager* log = LogManager::Instance();
    if (AppConfigManager::Instance()->Flush())
    {
        log->AddLog(_("Application configuration (settings) saved."), LOG_LEVEL_DEFAULT,
                    LOG_MSG_TYPE_FILE_WIN_OPS);
        ShowMessageBox(_("Application configuration (settings) file saved successfully."),
                       _("Zelvanor Information"), wxOK | wxICON_INFORMATION, this);
    }
    else
    {
        log->AddLog(_("Application configuration (settings) could not be saved."), LOG_LEVEL_RED,
                    LOG_MSG_TYPE_NONE);
        ShowMessageBox(_("Unable to save application configuration (settings) file."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
    }
}

// Marks the list as unsaved and makes sure the one-shot timer runs. The save comes kPromptSaveMs
// after the first change of a burst, and changes made until then go with it.
void ZelvanorFrame::ListChangedByUser()
{
    m_PromptSavePending = true;
    // Not restarted by later changes: a long burst is still saved in time.
    if (!m_PromptSaveTimer.IsRunning())
        m_PromptSaveTimer.StartOnce(kPromptSaveMs);
}

void ZelvanorFrame::OnPromptSaveTimer(wxTimerEvent&)
{
    // A timer that fires with nothing pending must not write the file.
    if (!m_PromptSavePending)
        return;
    // The pending mark stays set and the timer is armed again by hand, since a one-shot timer
    // would not fire a second time.
    if (m_Saving)
    {
        // A save is showing its box; try again once it is done.
        m_PromptSaveTimer.StartOnce(kPromptSaveMs);
        return;
    }
    // Cleared before the save, because a failure box lets events through: a change made meanwhile
    // sets the mark again, and clearing it afterwards would lose that change.
    m_PromptSavePending = false;
    SaveConfig(false, wxEmptyString);
}

// Ticks are counted only while m_ConfigChanged is set and no save is under way, so the interval
// starts with a change and not with the last save.
void ZelvanorFrame::OnAutoSaveTimer(wxTimerEvent&)
{
    if (!m_ConfigChanged || m_Saving)
        return;
    // With m_AutoSaveTicks at 3, the first two counted ticks return here and the third saves; at 0
    // or 1 the first one already does.
    if (static_cast<uint32_t>(++m_AutoSaveCounter) < static_cast<uint32_t>(m_AutoSaveTicks))
        return;
    SaveConfig(false, wxEmptyString);
    m_AutoSaveCounter = 0;
    m_ConfigChanged = false;
}
