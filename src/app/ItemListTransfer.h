// Moving the item list between the program and files from elsewhere: Load
// of an item list file and Import of an item CSV, with the review of the
// commands such a file brings along.
//
// An item can name a command it runs on update and one it runs on compare.
// A list written by someone else must never start a program unasked, so
// before its items are taken the user is asked, with those commands listed;
// when the user declines, the items come in without them. Commands that the
// list in memory already holds for the same item are not asked about again.
// Only registered tools ever run, so the question names the commands that
// are none and would stay idle if kept.
#pragma once

#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "ConfigManager.h"

class ConfigItem;

class ItemListTransfer
{
public:
    // Asked with the commands to review; true keeps them.
    using AskAboutCommands = std::function<bool(const wxArrayString& commands)>;
    // Whether a command text names a registered tool (by ID or command line).
    using IsTool = std::function<bool(const wxString& command)>;

    // The items of incoming (by index) whose own commands are new: not held
    // by the known list for the same GUID (known may be null). commands gets
    // each distinct command text once, in order of appearance.
    static std::vector<size_t> ItemsWithNewCommands(const std::vector<ConfigItem>& incoming,
                                                    const ConfigManager* known, wxArrayString& commands);
    // The item's own update and compare commands removed, with the triggers
    // that would select them.
    static void RemoveOwnCommands(ConfigItem& item);
    // Asks about the new commands of incoming (nothing when there are none)
    // and removes them when the answer is no. False when they were removed.
    static bool ReviewCommands(std::vector<ConfigItem>& incoming, const ConfigManager* known,
                               const AskAboutCommands& ask);
    // The question listing the commands: at most kListedCommands of them,
    // then the number of the rest, so that the box fits on the screen.
    // Commands for which isTool (when given) is false are marked as such.
    static wxString CommandQuestion(const wxArrayString& commands, const IsTool& isTool = nullptr);
    // The tools registered in the settings now, read once.
    static IsTool RegisteredTools();
    static constexpr size_t kListedCommands = 10;

    // Replaces the list with the file's items after the review. A file that
    // cannot be read leaves the list and its current file as they were.
    static bool Load(const wxString& path, const AskAboutCommands& ask);
    // Adds the CSV file's items after the review; report counts the rows
    // refused and those skipped because their GUID is already listed.
    // Nothing is added when the file cannot be read.
    static bool Import(const wxString& path, const AskAboutCommands& ask,
                       ConfigManager::CsvImportReport& report);
    static bool Import(const wxString& path, const AskAboutCommands& ask, int& invalidRows);
    // Why an import added not one item, neither did it find one listed
    // already; empty when it added or found one. A file that cannot be read
    // at all (or holds nothing) fails the import instead.
    static wxString NoItemReason(const ConfigManager::CsvImportReport& report);
};
