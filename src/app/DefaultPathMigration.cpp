/*
 * Moves the program's files from their old places into the user data folder once the user agrees,
 * and points the settings at the new ones. MigrateDefaultPaths goes through the temporary folder's
 * log copies and dumps, then the state database, the content log, the log file and the item list.
 * Each goes through one Mover, which calls MoveFileIntoFolder and logs a failure. A failed move
 * does not stop the others: that file keeps its old path, and only the overall result changes.
 */
#include "DefaultPathMigration.h"

#include <set>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"
#include "LogManager.h"
#include "ObsoleteFileCleanUp.h"
#include "StandardDirs.h"
#include "StateLogger.h"

namespace
{
// Compares the normalized paths first, which also works for files that do not exist. SameAs is
// asked only for an existing file and finds one file behind two different paths, such as a link.
bool SameFile(const wxString& a, const wxString& b)
{
    wxFileName first(StandardDirs::ExpandHome(a)), second(StandardDirs::ExpandHome(b));
    first.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    second.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return first.GetFullPath() == second.GetFullPath() || (first.FileExists() && first.SameAs(second));
}

void LogMoveFailure(const wxString& file, const wxString& target)
{
    if (LogManager::HasInstance())
        LogManager::Instance()->AddLog(
            wxString::Format(_("Could not move '%s' to '%s'; it stays at its old place."), file, target),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_FILE_WIN_OPS);
}

// Only names the program makes: a temporary folder may hold the user's own
// files too.
wxArrayString ListFiles(const wxString& folder, const wxString& mask, OwnFileKind kind)
{
    wxArrayString files, own;
    // The flag wxDIR_FILES alone keeps the search out of subfolders. The mask is only a first
    // sieve; the test of the bare name below decides.
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &files, mask, wxDIR_FILES);
    for (const wxString& file : files)
        if (IsOwnFileName(kind, wxFileName(file).GetFullName()))
            own.Add(file);
    return own;
}

// A moved file counts once, however many lists name it.
class Mover
{
public:
    explicit Mover(const wxString& dataDir) : m_dataDir(dataDir) {}

    bool Move(const wxString& file, wxString& target)
    {
        // A repeated name counts as done without a second attempt, which would find the original
        // gone and report a failure. In that case target is not written.
        if (!m_done.insert(file).second)
            return true;
        const FileMoveResult result = MoveFileIntoFolder(file, m_dataDir, target);
        if (result == FileMoveResult::Failed)
            LogMoveFailure(file, target);
        return result != FileMoveResult::Failed;
    }

    bool Move(const wxString& file)
    {
        wxString target;
        return Move(file, target);
    }

private:
    wxString m_dataDir;
    std::set<wxString> m_done;
};

// A single file of a setting: moved only when set, not portable, present
// and outside the data folder.
bool IsDue(const wxString& path, bool portable, const wxString& dataDir)
{
    return !path.empty() && !portable && wxFileExists(path) && !path.StartsWith(dataDir);
}
} // namespace

// Copies to a temporary name in the folder, renames the copy, and removes the original last, so a
// failed copy or rename leaves the original in place. The target is set before anything can fail,
// which lets callers name it in a message or store it for AlreadyThere.
FileMoveResult MoveFileIntoFolder(const wxString& file, const wxString& folder, wxString& target)
{
    wxLogNull quiet; // the caller reports with its own box and log line
    const wxFileName source(file);
    wxString base = folder;
    if (!base.empty() && !base.EndsWith(wxFILE_SEP_PATH))
        base += wxFILE_SEP_PATH;
    target = base + source.GetFullName();
    // Without this test a file already in the folder would be replaced by its own copy and then
    // removed as the original.
    if (SameFile(file, target))
        return FileMoveResult::AlreadyThere;

    // The temporary file lies in the target folder so that the rename stays within one file system
    // and a half-written copy never carries the final name.
    const wxString partial = wxFileName::CreateTempFileName(base + ".zvn-move-");
    if (partial.empty())
        return FileMoveResult::Failed;
    // Overwriting is allowed in both steps: CreateTempFileName has already created the empty file,
    // and a file of the same name in the folder is replaced.
    if (!wxCopyFile(file, partial, true) || !wxRenameFile(partial, target, true))
    {
        wxRemoveFile(partial);
        return FileMoveResult::Failed;
    }
    // If the original cannot be removed, the result is Failed although the new copy exists, so
    // callers keep using the old path.
    return wxRemoveFile(file) ? FileMoveResult::Moved : FileMoveResult::Failed;
}

bool MigrateDefaultPaths(wxWindow* parent, const wxString& dataDir, const wxString& tempDir,
                         const wxString& stateDbFile, const wxString& htmlContentLogFile,
                         const wxString& logFile, wxString& itemListFile)
{
    // No is the default button, and any answer but Yes returns true with nothing moved or changed.
    if (ShowMessageBox(_("The default paths have changed from temporary folder to user data folder since "
                         "2.00.\nDo you want to migrate the files/folders from your version?"),
                       _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, parent) != wxYES)
        return true;

    AppConfigManager* settings = AppConfigManager::Instance();
    // One Mover serves all steps, because the mask "*.dump" below finds the files of the narrower
    // dump mask again.
    Mover mover(dataDir);
    bool success = true;

    if (!tempDir.empty() && !settings->GetTempDirPortable())
    {
        const wxArrayString logCopies =
            ListFiles(tempDir, GuidNameMask() + ".*.*.log", OwnFileKind::ContentLogCopy);
        const wxArrayString guidDumps = ListFiles(tempDir, GuidNameMask() + ".*.dump", OwnFileKind::DumpFile);
        const wxArrayString dumps = ListFiles(tempDir, "*.dump", OwnFileKind::DumpFile);
        for (const wxString& file : logCopies)
            if (!file.StartsWith(dataDir))
                success = mover.Move(file) && success;
        for (const wxString& file : guidDumps)
            success = mover.Move(file) && success;
        for (const wxString& file : dumps)
            success = mover.Move(file) && success;
    }

    wxString target;
    if (IsDue(stateDbFile, settings->GetLogStateDBPortable(), dataDir))
    {
        // An open database would go on writing into the removed original.
        const bool reopen = StateLogger::HasInstance() && settings->GetLogStateDBEnabled();
        // The database is closed before the move and opened again after the setting is updated. It
        // is opened again after a failed move too, with the old path still set.
        if (reopen)
            StateLogger::Instance()->EnableStateDB(false);
        if (mover.Move(stateDbFile, target))
            settings->SetLogStateDBPath(target, false);
        else
            success = false;
        if (reopen)
            StateLogger::Instance()->EnableStateDB(true);
    }

    if (IsDue(htmlContentLogFile, settings->GetHTMLContentLogPortable(), dataDir))
    {
        if (mover.Move(htmlContentLogFile, target))
            settings->SetHTMLContentLogPath(target, false);
        else
            success = false;
    }

    if (IsDue(logFile, settings->GetLogFilePortable(), dataDir))
    {
        // Lines still queued belong to the file as it is now; from the move on
        // the log window writes into the moved file.
        if (LogManager::HasInstance())
            LogManager::Instance()->Flush();
        if (mover.Move(logFile, target))
        {
            // Only the path changes; whether the log file is enabled is passed back as it was.
            settings->SetLogFileEnabledAndPath(settings->GetLogFileEnabled(), target);
            if (LogManager::HasInstance())
                LogManager::Instance()->SetLogFilePath(target);
        }
        else
        {
            success = false;
        }
    }

    if (!itemListFile.empty() && wxFileExists(itemListFile) && !itemListFile.StartsWith(dataDir))
    {
        // The item list's path is handed back through the caller's variable, not stored in the
        // settings here.
        if (mover.Move(itemListFile, target))
            itemListFile = target;
        else
            success = false;
    }

    // The new places must survive a crash before the orderly shut-down.
    settings->Flush();

    if (success)
    {
        ShowMessageBox(_("Migration successfully completed."), _("Zelvanor Information"),
                       wxOK | wxICON_INFORMATION, parent);
        return true;
    }
    // Files that did move keep their new paths, so after this warning old and new places may both
    // be in use.
    ShowMessageBox(_("Some files could not be migrated (maybe they are in use?).\nSticking to the old paths "
                     "for these files."),
                   _("Zelvanor Warning"), wxOK | wxICON_EXCLAMATION, parent);
    return false;
}
