// The clean-up command's file steps: content files of items that no longer
// exist, backup copies of the log file, content log copies and dump files,
// and old daily backups of the item list file. Each step lists one folder,
// keeps only names that the program itself makes, asks once and removes
// what the user agrees to. GUI thread; every box goes through the prompt
// seam with the given parent.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

class wxWindow;

// The folder-listing mask of names that start with an item's GUID: four
// groups of eight "?" joined by "-".
wxString GuidNameMask();

// The names the program makes, file name without folder.
enum class OwnFileKind
{
    ContentFile,    // <GUID>.old, <GUID>.new
    ContentLogCopy, // <GUID>.<YYYY-MM-DD>_<HH-MM-SS>.<checksum>.log
    DumpFile,       // <GUID or product name>.<kind>.dump
    LogBackup,      // <log name>.<YYYY-MM-DD>_<HH-MM-SS>[_<n>].<log extension>
    ListBackup      // <list name>.<ext>.YYYY.MM.DD, <list name>.YYYY.MM.DD.<ext>
};

// Whether name has the exact form of a file of that kind; base is the log
// file's or the item list file's name (without extension) and ext its
// extension, unused for the other kinds.
bool IsOwnFileName(OwnFileKind kind, const wxString& name, const wxString& base = wxString(),
                   const wxString& ext = wxString());

// The candidates of each step, without boxes. tempDir ends with a separator.
wxArrayString FindObsoleteGuidFiles(const wxString& tempDir, const wxArrayString& currentGuids);
wxArrayString FindBackupLogFiles(const wxString& logFile);
wxArrayString FindLogDumpFiles(const wxString& tempDir);
// Backups dated in the month of today stay.
wxArrayString FindOldConfigBackups(const wxString& listFile, const wxDateTime& today);

// The question's text: the heading, at most maxShown paths, and the number of
// further ones, so that the box fits on the screen.
wxString ObsoleteFilesQuestion(const wxArrayString& files, size_t maxShown = 20);

void RemoveObsoleteFiles(wxWindow* parent, const wxArrayString& files);
void CleanUpGuidFiles(wxWindow* parent);
void CleanUpBackupLogFiles(wxWindow* parent);
void CleanUpLogDumpFiles(wxWindow* parent);
void CleanUpConfigBackups(wxWindow* parent);
