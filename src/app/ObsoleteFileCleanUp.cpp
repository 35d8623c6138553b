/*
 * Finds files the program has left behind and deletes them once the user agrees. Each clean-up
 * command takes its folder from the settings or the list's path, has a search function collect
 * candidates, and passes them to one shared question and removal step. The searches delete
 * nothing. A wildcard mask only narrows the listing; IsOwnFileName then decides by the exact form
 * of the name, so a stranger's file that happens to fit the mask is not offered.
 */
#include "ObsoleteFileCleanUp.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/regex.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "GuidGen.h"
#include "LogManager.h"

namespace
{
// The time stamp in the names of log copies and log backups.
const char* const kStamp = "[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}";
// Matches a piece such as ".2024.03.07". Only the digits are checked, not whether they form a real
// date.
const char* const kDate = "\\.[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}";

// Makes a file name match literally inside a pattern: "items.v1" becomes "items\.v1", where a bare
// dot would accept any character.
wxString EscapeRegex(const wxString& text)
{
    wxString out;
    for (const wxUniChar ch : text)
    {
        if (wxString("\\^$.|?*+()[]{}").Find(ch) != wxNOT_FOUND)
            out += '\\';
        out += ch;
    }
    return out;
}

bool Matches(const wxString& pattern, const wxString& name)
{
    // The anchors make the pattern cover the whole name. They bind only to the outer ends, so a
    // pattern with alternatives needs its own parentheses. A pattern that does not compile matches
    // nothing, which keeps the file from being offered.
    wxRegEx regex("^" + pattern + "$", wxRE_EXTENDED);
    return regex.IsValid() && regex.Matches(name);
}

// The part before the first dot is a well-formed GUID; rest receives what
// follows that dot.
bool SplitGuid(const wxString& name, wxString& rest)
{
    // For a GUID followed by ".old", rest becomes "old". On failure rest is left untouched.
    const int dot = name.Find('.');
    if (dot == wxNOT_FOUND || !IsWellFormedGuid(name.Left(dot)))
        return false;
    rest = name.Mid(dot + 1);
    return true;
}

void Inform(wxWindow* parent, const wxString& text)
{
    ShowMessageBox(text, _("Zelvanor Information"), wxOK | wxICON_INFORMATION, parent);
}

void LogCleanUp(const wxString& text)
{
    LogManager::Instance()->AddLog(text, LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
}

// The folder's regular files (no hidden ones, no subfolders) that match the
// mask and have the form of kind; in listing order.
wxArrayString ListOwn(const wxString& folder, const wxString& mask, OwnFileKind kind,
                      const wxString& base = wxString(), const wxString& ext = wxString())
{
    wxArrayString found, own;
    if (folder.empty() || !wxDirExists(folder))
        return own;
    {
        // Silences the toolkit's messages about folders it cannot read, for the length of this
        // block only.
        wxLogNull quiet;
        wxDir::GetAllFiles(folder, &found, mask, wxDIR_FILES);
    }
    for (const wxString& path : found)
        if (IsOwnFileName(kind, wxFileName(path).GetFullName(), base, ext))
            own.Add(path);
    return own;
}

void TakeOutFirst(wxArrayString& list, const wxString& path)
{
    // The comparison is case-sensitive and on the full path, so path must be spelled just as the
    // listing gives it. A path that is not in the list is ignored.
    const int at = list.Index(path, true);
    if (at != wxNOT_FOUND)
        list.RemoveAt(static_cast<size_t>(at));
}

void OfferOrInform(wxWindow* parent, const wxArrayString& files, const wxString& nothingText)
{
    if (files.empty())
        Inform(parent, nothingText);
    else
        RemoveObsoleteFiles(parent, files);
}

wxString FolderOf(const wxString& path)
{
    return wxFileName(path).GetPath();
}

// The result of one search for list backups: found holds all of them, keep those of the current
// month, and offered is found without keep. The masks are stored because CleanUpConfigBackups
// writes them to the log.
struct ConfigBackupScan
{
    bool listExists = false;
    wxString folder, masks[2], keepMasks[2];
    wxArrayString found, keep, offered;
};

ConfigBackupScan ScanConfigBackups(const wxString& listFile, const wxDateTime& today)
{
    ConfigBackupScan scan;
    // listExists stays false here, which lets the caller tell a missing list file from a list
    // without backups.
    if (listFile.empty() || !wxFileExists(listFile))
        return scan;
    scan.listExists = true;
    const wxFileName file(listFile);
    scan.folder = file.GetPath();
    const wxString full = file.GetFullName(), name = file.GetName(), ext = file.GetExt();
    // Backups come in two forms. For "items.xml" the masks cover "items.xml.2024.03.07" and
    // "items.2024.03.07.xml".
    scan.masks[0] = full + ".????.??.??";
    scan.masks[1] = name + ".????.??.??." + ext;
    for (const wxString& mask : scan.masks)
        for (const wxString& path : ListOwn(scan.folder, mask, OwnFileKind::ListBackup, name, ext))
            scan.found.Add(path);

    const wxString keepMask =
        wxString::Format(".%04d.%02d.??", today.GetYear(), static_cast<int>(today.GetMonth()) + 1);
    scan.keepMasks[0] = full + keepMask;
    scan.keepMasks[1] = name + keepMask + "." + ext;
    for (const wxString& mask : scan.keepMasks)
        for (const wxString& path : ListOwn(scan.folder, mask, OwnFileKind::ListBackup, name, ext))
            scan.keep.Add(path);

    // The folder is listed a second time for keep, so a backup written in between may be missing
    // from found; TakeOutFirst passes over it.
    scan.offered = scan.found;
    for (const wxString& path : scan.keep)
        TakeOutFirst(scan.offered, path);
    return scan;
}

wxArrayString CurrentGuids()
{
    wxArrayString guids;
    // Disabled items are included, so their content files are kept as well.
    ConfigManager* items = ConfigManager::Instance();
    for (size_t i = 0; i < items->GetCount(); ++i)
        guids.Add(items->GetItemAt(i).guid);
    return guids;
}

wxString ListFilePath()
{
    wxString path;
    // The empty path makes ScanConfigBackups report that no list exists.
    if (!ConfigManager::Instance()->GetConfigPath(path))
        return wxString();
    return path;
}
} // namespace

wxString GuidNameMask()
{
    // Four groups of eight wildcards joined by hyphens, 35 characters in all. The mask accepts any
    // characters there; SplitGuid does the real GUID test.
    const wxString group(wxUniChar('?'), 8);
    return group + "-" + group + "-" + group + "-" + group;
}

// base and ext matter only for the two backup kinds, which are named after the log or list file;
// the others are recognised by a GUID or the program's name.
bool IsOwnFileName(OwnFileKind kind, const wxString& name, const wxString& base, const wxString& ext)
{
    wxString rest;
    switch (kind)
    {
    case OwnFileKind::ContentFile:
        return SplitGuid(name, rest) && (rest == "old" || rest == "new");
    case OwnFileKind::ContentLogCopy:
        // Accepts a GUID followed by, for example, ".2024-03-07_12-30-00.3.log".
        return SplitGuid(name, rest) && Matches(wxString(kStamp) + "\\.[0-9]+\\.log", rest);
    case OwnFileKind::DumpFile:
    {
        // The dot belongs to the prefix, so a longer name that merely begins with the program's
        // name does not pass. What follows must be a single word and ".dump", as in "main_1.dump".
        const wxString product = AppConfigManager::GetAppName() + ".";
        if (name.StartsWith(product))
            rest = name.Mid(product.length());
        else if (!SplitGuid(name, rest))
            return false;
        return Matches("[A-Za-z0-9_-]+\\.dump", rest);
    }
    case OwnFileKind::LogBackup:
        // For "app.log" this accepts "app.2024-03-07_12-30-00.log" and, with a counter,
        // "app.2024-03-07_12-30-00_2.log". The live log has no time stamp and so cannot match.
        return !base.empty() &&
               Matches(EscapeRegex(base) + "\\." + kStamp + "(_[0-9]+)?\\." + EscapeRegex(ext), name);
    case OwnFileKind::ListBackup:
    {
        if (base.empty())
            return false;
        // Without an extension the two backup forms would differ only by a trailing dot, so just
        // the first is tested.
        const wxString full = EscapeRegex(ext.empty() ? base : base + "." + ext);
        return Matches(full + kDate, name) ||
               (!ext.empty() && Matches(EscapeRegex(base) + kDate + "\\." + EscapeRegex(ext), name));
    }
    }
    return false;
}

wxArrayString FindObsoleteGuidFiles(const wxString& tempDir, const wxArrayString& currentGuids)
{
    wxArrayString files = ListOwn(tempDir, GuidNameMask() + ".old", OwnFileKind::ContentFile);
    for (const wxString& path : ListOwn(tempDir, GuidNameMask() + ".new", OwnFileKind::ContentFile))
        files.Add(path);
    for (const wxString& guid : currentGuids)
    {
        // The path is joined without a separator, so tempDir must end in one. Otherwise nothing is
        // taken out and the files of current items would be offered for deletion.
        TakeOutFirst(files, tempDir + guid + ".old");
        TakeOutFirst(files, tempDir + guid + ".new");
    }
    return files;
}

wxArrayString FindBackupLogFiles(const wxString& logFile)
{
    if (logFile.empty())
        return wxArrayString();
    // The middle of this mask fits any text; the time stamp test in IsOwnFileName does the
    // narrowing.
    const wxFileName file(logFile);
    return ListOwn(file.GetPath(), file.GetName() + ".*." + file.GetExt(), OwnFileKind::LogBackup,
                   file.GetName(), file.GetExt());
}

wxArrayString FindLogDumpFiles(const wxString& tempDir)
{
    wxArrayString all = ListOwn(tempDir, GuidNameMask() + ".*.*.log", OwnFileKind::ContentLogCopy);
    // The second mask also finds the dumps of the first, so a path can be added twice. Left in,
    // the repeat would fail to delete and raise the warning about files that could not be removed.
    // Sorting comes first because unique drops only neighbouring repeats.
    for (const wxString& mask : {GuidNameMask() + ".*.dump", wxString("*.dump")})
        for (const wxString& path : ListOwn(tempDir, mask, OwnFileKind::DumpFile))
            all.Add(path);
    // Ascending by code point, each path once.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

wxArrayString FindOldConfigBackups(const wxString& listFile, const wxDateTime& today)
{
    return ScanConfigBackups(listFile, today).offered;
}

wxString ObsoleteFilesQuestion(const wxArrayString& files, size_t maxShown)
{
    wxString text = _("The following files are obsolete:\n");
    // With maxShown 20 and 23 files, 20 paths and "... and 3 more files." appear. The answer still
    // applies to all 23.
    const size_t shown = std::min(files.size(), maxShown);
    for (size_t i = 0; i < shown; ++i)
        text = wxString::Format("%s\n%s", text, files[i]);
    if (files.size() > shown)
        text = wxString::Format("%s\n%s", text,
                                wxString::Format(wxPLURAL("... and %lu more file.", "... and %lu more files.",
                                                          files.size() - shown),
                                                 static_cast<unsigned long>(files.size() - shown)));
    return wxString::Format(_("%s\n\nOK to remove permanently?"), text);
}

void RemoveObsoleteFiles(wxWindow* parent, const wxArrayString& files)
{
    // No is the default button, and any answer but Yes returns before a file is touched or a log
    // line written.
    if (ShowMessageBox(ObsoleteFilesQuestion(files), _("Zelvanor Question"),
                       wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, parent) != wxYES)
        return;
    unsigned long removed = 0;
    {
        wxLogNull quiet; // the warning below is the report
        // A file that cannot be removed does not stop the rest. One that has vanished since the
        // search counts as not removed.
        for (const wxString& path : files)
            if (wxRemoveFile(path))
                ++removed;
    }
    if (removed < files.size())
        ShowMessageBox(_("Some files could not be removed."), _("Zelvanor Warning"),
                       wxOK | wxICON_EXCLAMATION, parent);
    // Logged after partial or complete failure too, for example as "3/5".
    LogCleanUp(wxString::Format(_("Removed %lu/%lu obsolete files."), removed,
                                static_cast<unsigned long>(files.size())));
}

void CleanUpGuidFiles(wxWindow* parent)
{
    const wxString tempDir = AppConfigManager::Instance()->GetTempDir();
    // The GUIDs are gathered when the command runs, so items added since the last clean-up keep
    // their files.
    OfferOrInform(parent, FindObsoleteGuidFiles(tempDir, CurrentGuids()),
                  wxString::Format(_("No GUID file(s) found to clean up in:\n%s"), tempDir));
}

void CleanUpBackupLogFiles(wxWindow* parent)
{
    const wxString logFile = AppConfigManager::Instance()->GetLogFilePath();
    OfferOrInform(parent, FindBackupLogFiles(logFile),
                  wxString::Format(_("No backup log file(s) found to clean up in:\n%s"), FolderOf(logFile)));
}

void CleanUpLogDumpFiles(wxWindow* parent)
{
    const wxString tempDir = AppConfigManager::Instance()->GetTempDir();
    OfferOrInform(parent, FindLogDumpFiles(tempDir),
                  wxString::Format(_("No log/dump file(s) found to clean up in:\n%s"), tempDir));
}

void CleanUpConfigBackups(wxWindow* parent)
{
    // Scanned once, so the counts in the log and the files offered come from the same listing.
    const ConfigBackupScan scan = ScanConfigBackups(ListFilePath(), wxDateTime::Now());
    if (!scan.listExists)
    {
        Inform(parent, _("No config backup file(s) found to clean up."));
        return;
    }
    LogCleanUp(wxString::Format(wxPLURAL("Found %lu config backup file in '%s' with mask '%s'/'%s'.",
                                         "Found %lu config backup files in '%s' with mask '%s'/'%s'.",
                                         static_cast<unsigned>(scan.found.size())),
                                static_cast<unsigned long>(scan.found.size()), scan.folder, scan.masks[0],
                                scan.masks[1]));
    // No backups at all gets its own message. If there are some but all belong to this month,
    // offered is empty and the last call reports that there is nothing to clean up.
    if (scan.found.empty())
    {
        Inform(parent,
               wxString::Format(_("No config backup file(s) exist to clean up in:\n%s"), scan.folder));
        return;
    }
    LogCleanUp(wxString::Format(wxPLURAL("Found %lu config backup file to keep in '%s' with mask '%s'/'%s'.",
                                         "Found %lu config backup files to keep in '%s' with mask '%s'/'%s'.",
                                         static_cast<unsigned>(scan.keep.size())),
                                static_cast<unsigned long>(scan.keep.size()), scan.folder, scan.keepMasks[0],
                                scan.keepMasks[1]));
    OfferOrInform(parent, scan.offered,
                  wxString::Format(_("No config backup file(s) found to clean up in:\n%s"), scan.folder));
}
