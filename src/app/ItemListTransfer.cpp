/*
 * Brings items from a list file or a CSV file into the list in memory, with a question about the
 * commands they carry in between. Load and Import both hand a vector of the read items to
 * ReviewCommands, which strips declined commands from it in place. Load compares with the list in
 * memory, so unchanged commands raise no question, while Import passes no known list because rows
 * with listed GUIDs are already left out. CommandQuestion and RegisteredTools supply the wording
 * and the tool test for a caller's ask function.
 */
#include "ItemListTransfer.h"

#include <memory>
#include <unordered_set>

#include <wx/intl.h>

#include "ConfigItem.h"
#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "StringHash.h"

namespace
{
// Takes the text by value because Trim changes the string it is called on; the caller's command
// keeps its spaces.
wxString Trimmed(wxString text)
{
    return text.Trim(true).Trim(false);
}

// The item's own commands, whatever its triggers select now: a trigger can
// be switched later without the command text being looked at again.
wxArrayString OwnCommands(const ConfigItem& item)
{
    wxArrayString commands;
    // The update command comes before the compare command, and blank ones are left out. An item
    // with the same text in both yields it twice; the seen set in ItemsWithNewCommands drops the
    // repeat.
    for (const wxString* command : {&item.cmd, &item.comp_cmd})
        if (!Trimmed(*command).empty())
            commands.Add(Trimmed(*command));
    return commands;
}
} // namespace

std::vector<size_t> ItemListTransfer::ItemsWithNewCommands(const std::vector<ConfigItem>& incoming,
                                                           const ConfigManager* known,
                                                           wxArrayString& commands)
{
    // Texts already in commands when the call begins count as seen and are not added again.
    std::vector<size_t> items;
    // Seen commands by text: a long list must not compare every pair.
    std::unordered_set<wxString, StringHash> seen(commands.begin(), commands.end());
    for (size_t i = 0; i < incoming.size(); ++i)
    {
        const ConfigItem& item = incoming[i];
        const wxArrayString own = OwnCommands(item);
        if (own.empty())
            continue;
        if (known != nullptr)
        {
            // A null held means that the GUID is not in the known list, so the item's commands are
            // new. Both commands must match to be skipped: with "a" and "b" held, an item bringing
            // "a" and "c" has both of its commands put to the user.
            const ConfigItem* held = known->ItemAt(known->IndexOf(item.guid));
            if (held != nullptr && Trimmed(held->cmd) == Trimmed(item.cmd) &&
                Trimmed(held->comp_cmd) == Trimmed(item.comp_cmd))
                continue;
        }
        // The item is recorded even if its texts were seen before. The question shows a text once,
        // but a refusal must strip it from every item that brings it.
        items.push_back(i);
        for (const wxString& command : own)
            if (seen.insert(command).second)
                commands.Add(command);
    }
    return items;
}

void ItemListTransfer::RemoveOwnCommands(ConfigItem& item)
{
    item.cmd.clear();
    // Trigger 3 becomes ACTION_TRIGGER_NONE, while trigger 2 stays as it is.
    item.comp_cmd.clear();
    // Odd triggers select the item's own command; the global ones are the
    // user's and stay.
    if (item.cmd_trigger % 2 == 1)
        item.cmd_trigger = ACTION_TRIGGER_NONE;
    item.comp_cmd_trigger = 0;
}

bool ItemListTransfer::ReviewCommands(std::vector<ConfigItem>& incoming, const ConfigManager* known,
                                      const AskAboutCommands& ask)
{
    wxArrayString commands;
    const std::vector<size_t> items = ItemsWithNewCommands(incoming, known, commands);
    // An empty ask function counts as a refusal, so without anyone to ask the new commands are
    // removed. With no new commands ask is not called at all.
    if (items.empty() || (ask && ask(commands)))
        return true;
    for (const size_t i : items)
        RemoveOwnCommands(incoming[i]);
    return false;
}

ItemListTransfer::IsTool ItemListTransfer::RegisteredTools()
{
    // The returned function shares ownership of this set, so it outlives this call and its copies
    // need no copy of the set. It is a snapshot: tools registered later are unknown to it.
    auto names = std::make_shared<std::unordered_set<wxString, StringHash>>();
    AppConfigManager* settings = AppConfigManager::Instance();
    wxString id, line;
    // Tools are numbered from 1, and the first number for which GetTool returns false ends the
    // reading.
    for (long n = 1; settings->GetTool(n, id, line); ++n)
    {
        names->insert(id);
        names->insert(line);
    }
    // An empty text needs its own test, since a tool with an empty ID or line would have put one
    // into the set.
    return [names](const wxString& command) { return !command.empty() && names->count(command) != 0; };
}

wxString ItemListTransfer::CommandQuestion(const wxArrayString& commands, const IsTool& isTool)
{
    const wxString idle = _("(not a registered tool: will not run)");
    size_t idleCount = 0;
    wxString listed;
    for (size_t i = 0; i < commands.size(); ++i)
    {
        // Without an isTool function each command counts as a tool, so nothing is marked. The idle
        // count covers the unlisted commands too: of 12 commands 10 are shown, "2 more" follows,
        // and all 12 are tested.
        const bool tool = !isTool || isTool(commands[i]);
        if (!tool)
            ++idleCount;
        if (i < kListedCommands)
            listed += "    " + commands[i] + (tool ? wxString() : "   " + idle) + "\n";
    }
    if (commands.size() > kListedCommands)
        listed += wxString::Format(_("    ... and %lu more.\n"),
                                   static_cast<unsigned long>(commands.size() - kListedCommands));
    if (idleCount > 0)
        listed +=
            "\n" + wxString::Format(wxPLURAL("%lu of these commands is not a registered tool (Settings > "
                                             "Folders/Tools) and so will not run, even if kept.\n",
                                             "%lu of these commands are not registered tools (Settings > "
                                             "Folders/Tools) and so will not run, even if kept.\n",
                                             static_cast<unsigned>(idleCount)),
                                    static_cast<unsigned long>(idleCount));
    // The list goes in as an argument and not as part of the format, so a percent sign in a
    // command is shown as it stands.
    return wxString::Format(_("The items to be taken name commands that they run on update or on "
                              "compare:\n\n%s\nKeep these commands? With \"No\" the items are taken "
                              "without them."),
                            listed);
}

bool ItemListTransfer::Load(const wxString& path, const AskAboutCommands& ask)
{
    ConfigManager* list = ConfigManager::Instance();
    // The review compares against list, so it has to run while list still holds the old items;
    // afterwards each command would look known.
    return list->ReadConfigReplacing(path, [&](std::vector<ConfigItem>& items)
                                     { ReviewCommands(items, list, ask); });
}

bool ItemListTransfer::Import(const wxString& path, const AskAboutCommands& ask, int& invalidRows)
{
    ConfigManager::CsvImportReport report;
    const bool ok = Import(path, ask, report);
    // Set on failure as well, to whatever the report holds by then.
    invalidRows = report.invalidRows;
    return ok;
}

bool ItemListTransfer::Import(const wxString& path, const AskAboutCommands& ask,
                              ConfigManager::CsvImportReport& report)
{
    // Read aside first: nothing of the file is in the list while the user is
    // asked.
    ConfigManager* list = ConfigManager::Instance();
    std::vector<ConfigItem> items;
    if (!list->ReadCsvItems(path, report, nullptr, items))
        return false;
    // Items the list holds were skipped: no command is known.
    ReviewCommands(items, nullptr, ask);
    // One added while the question was open stays as it is.
    const size_t read = items.size();
    // The size is taken before the move, after which items must not be counted. With 8 read and 1
    // skipped here, knownRows grows by 1 and addedRows becomes 7.
    const size_t skipped = list->AppendNewItems(std::move(items));
    report.knownRows += static_cast<int>(skipped);
    report.addedRows = static_cast<int>(read - skipped);
    return true;
}

wxString ItemListTransfer::NoItemReason(const ConfigManager::CsvImportReport& report)
{
    if (report.addedRows > 0 || report.knownRows > 0)
        return wxString();
    // The causes are tested from the outside in: without the needed columns the row counts explain
    // nothing, so this comes before them.
    if (!report.itemColumns)
        return _(
            "its first line does not name the columns \"address\" and \"description\".\nThe cells must be "
            "separated by \";\".");
    if (report.dataRows == 0)
        return _("it holds no row below its first line.");
    // Rows were present, yet none was added or already known, which leaves refusal as the reason.
    const auto refused = static_cast<unsigned long>(report.invalidRows);
    return wxString::Format(wxPLURAL("its %lu row was refused (an item needs an address, a description and "
                                     "values the item editor allows; the log names the rows).",
                                     "its %lu rows were refused (an item needs an address, a description and "
                                     "values the item editor allows; the log names the rows).",
                                     static_cast<unsigned>(refused)),
                            refused);
}
