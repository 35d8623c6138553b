// What an item does when a check has finished: the command on update and the
// sound on update, chosen by the item's triggers, and the compare command run
// on the user's request. Each takes the item's GUID and reads the item and
// the settings itself. GUI thread only.
//
// Triggers (cmd_trigger, snd_trigger): 0 nothing; odd values the item's own
// command or sound, even values the global one; after a content check (mode
// 1, not forced) 1 and 2 act while the item is flagged updated, 3 to 6 only
// after the check that changed the header date, header size or checksum (5
// and 6 also for a first value), 7 and 8 on a reported state change; values
// above 8 select nothing. Any other mode, and force, skip the conditions.
//
// Commands are registered tools (found by ID or command line); one that is
// not is never started, and the first update that would start it says so in
// a yellow log line. They are
// started from an argument vector without a shell: the command line is split
// first and each argument is expanded on its own, so whatever an item or
// downloaded content holds stays inside the argument of its placeholder.
#pragma once

#include <wx/string.h>

class ConfigItem;

// The three actions return false only when a program could not be started or
// a sound could not be played (with a yellow log line); true when they ran,
// and when there was nothing to do.
// mode: 1 after a content check, 2 after a ping, 0 from the item's
// information window (with force).
bool RunUpdateCommand(const wxString& guid, int mode, bool force, bool stateChanged);
bool PlayUpdateSound(const wxString& guid, int mode, bool force, bool stateChanged);
// comp_cmd_trigger 1, 3, 5 or 7: the item's own compare command; any other
// value the global one. No conditions: the caller decides when it runs.
bool RunCompareCommand(const wxString& guid);

// The command text that the item's trigger selects (its own or the global
// one) when that text names no registered tool, so nothing would start;
// empty when it names one or when no command is selected.
wxString UnregisteredUpdateCommand(const wxString& guid);
wxString UnregisteredCompareCommand(const wxString& guid);
// RunUpdateCommand logs a command that names no registered tool once per item
// and command; this forgets which were logged, as a new run would.
void ForgetUnregisteredCommandReports();

// Whether the last check changed the header date, the header size or the
// checksum. With firstValueCounts false a value set for the first time (the
// previous one empty or 0) is not a change.
bool IsItemChanged(const ConfigItem& item, bool firstValueCounts);
// IsItemChanged when the condition holds, else false.
bool IsItemChangedIf(bool condition, const ConfigItem& item, bool firstValueCounts);

// Whether the item's trigger lets its command or sound run after a content
// check (mode 1, not forced), as the item stands after it: 1 and 2 while it
// is flagged updated, 3 to 6 when it is flagged and IsItemChanged, 7 and 8 on
// a reported state change. The command also stays while the flagged item's
// last content holds its content_contains text. The main window asks these
// too, to know which actions a check's report runs.
bool UpdateCommandHolds(const ConfigItem& item, bool stateChanged);
bool UpdateSoundHolds(const ConfigItem& item, bool stateChanged);

// Expands the command line for the item (ExpandCommandArgs) and starts the
// argument vector without waiting and without a shell, the console hidden
// when "/Tools/HideConsole" is on. The process id, 0 when nothing started.
// commandText gets the expanded command as one line for a log: arguments
// that are empty or hold blanks, quotes or backslashes are quoted, and the
// item's addresses show without their passwords.
long StartItemCommand(const ConfigItem& item, const wxString& commandLine, wxString& commandText);
