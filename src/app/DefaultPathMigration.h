// The one-time move of files that installations before settings version 2.00
// kept in the temporary folder (and the history database, the HTML content
// log, the log file and the item list file wherever they were) into the
// per-user data folder, after asking the user. Runs on the GUI thread during
// start-up, before the item list file is read.
#pragma once

#include <wx/string.h>

class wxWindow;

// What moving one file into a folder did.
enum class FileMoveResult
{
    Moved,
    // The target is the file itself: it stays where it is.
    AlreadyThere,
    // Nothing changed at the target and the original is where it was, or the
    // copy is in place but the original could not be removed.
    Failed
};

// Copies the file to folder + its name (replacing a file of that name) and
// removes the original. The copy goes to a temporary name first and is
// renamed over the target only when complete, so a failed copy never leaves
// a damaged target behind. target receives folder + name.
FileMoveResult MoveFileIntoFolder(const wxString& file, const wxString& folder, wxString& target);

// Asks, moves and reports with one box; true when the user declined or
// every attempted move succeeded. The open history database is closed while
// it moves and opened again at its new place, and the log window writes on
// into the moved log file; changed paths are saved to the settings file at
// once, so that no later run looks for a file where it no longer is.
bool MigrateDefaultPaths(wxWindow* parent, const wxString& dataDir, const wxString& tempDir,
                         const wxString& stateDbFile, const wxString& htmlContentLogFile,
                         const wxString& logFile, wxString& itemListFile);
