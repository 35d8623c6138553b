// Starting the user's external editor on an item's current content file: the
// editor is a registered tool whose command line names the file ("%2",
// "%new" or "%contfile"). The command line is split into arguments first and
// each argument is expanded on its own, so an address or a description
// holding quotes, blanks, "$(...)" or ";" stays one literal argument; the
// vector is started without a shell through the desktop seam.
#pragma once

class ConfigItem;

enum EditorLaunchResult
{
    EDITOR_STARTED = 0,
    EDITOR_NOT_SET_UP = 1,  // the editor setting names no registered tool
    EDITOR_NO_FILE_TAG = 2, // the tool's command line does not name the content file
    EDITOR_NO_FILE = 3,     // no current content file (or a malformed GUID)
    EDITOR_START_FAILED = 4 // the launcher started nothing
};

// Checks in this order: tool, file tag, file; then starts the editor without
// waiting (console hidden when "/Tools/HideConsole" says so).
EditorLaunchResult LaunchContentEditor(const ConfigItem& item);
