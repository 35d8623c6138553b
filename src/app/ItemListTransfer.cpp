#include "ItemListTransfer.h"

#include <wx/intl.h>

#include "ConfigItem.h"
#include "ConfigManager.h"

namespace
{
wxString Trimmed(wxString text)
{
    return text.Trim(true).Trim(false);
}

// The item's own commands, whatever its triggers select now: a trigger can
// be switched later without the command text being looked at again.
wxArrayString OwnCommands(const ConfigItem& item)
{
    wxArrayString commands;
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
    std::vector<size_t> items;
    for (size_t i = 0; i < incoming.size(); ++i)
    {
        const ConfigItem& item = incoming[i];
        const wxArrayString own = OwnCommands(item);
        if (own.empty())
            continue;
        if (known != nullptr)
        {
            const ConfigItem* held = known->ItemAt(known->IndexOf(item.guid));
            if (held != nullptr && Trimmed(held->cmd) == Trimmed(item.cmd) &&
                Trimmed(held->comp_cmd) == Trimmed(item.comp_cmd))
                continue;
        }
        items.push_back(i);
        for (const wxString& command : own)
            if (commands.Index(command) == wxNOT_FOUND)
                commands.Add(command);
    }
    return items;
}

void ItemListTransfer::RemoveOwnCommands(ConfigItem& item)
{
    item.cmd.clear();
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
    if (items.empty() || (ask && ask(commands)))
        return true;
    for (const size_t i : items)
        RemoveOwnCommands(incoming[i]);
    return false;
}

wxString ItemListTransfer::CommandQuestion(const wxArrayString& commands)
{
    wxString listed;
    for (size_t i = 0; i < commands.size() && i < kListedCommands; ++i)
        listed += "    " + commands[i] + "\n";
    if (commands.size() > kListedCommands)
        listed += wxString::Format(_("    ... and %lu more.\n"),
                                   static_cast<unsigned long>(commands.size() - kListedCommands));
    return wxString::Format(_("The items to be taken name commands that they run on update or on "
                              "compare:\n\n%s\nKeep these commands? With \"No\" the items are taken "
                              "without them."),
                            listed);
}

bool ItemListTransfer::Load(const wxString& path, const AskAboutCommands& ask)
{
    ConfigManager* list = ConfigManager::Instance();
    return list->ReadConfigReplacing(path, [&](std::vector<ConfigItem>& items)
                                     { ReviewCommands(items, list, ask); });
}

bool ItemListTransfer::Import(const wxString& path, const AskAboutCommands& ask, int& invalidRows)
{
    // Read aside first: nothing of the file is in the list while the user is
    // asked. The staging list never had a file, so it saves nothing.
    ConfigManager staging;
    if (!staging.ImportCsv(path, invalidRows))
        return false;
    std::vector<ConfigItem> items;
    items.reserve(staging.GetCount());
    for (size_t i = 0; i < staging.GetCount(); ++i)
        items.push_back(*staging.ItemAt(i));
    // Imported items always get GUIDs of their own: no command is known.
    ReviewCommands(items, nullptr, ask);
    ConfigManager* list = ConfigManager::Instance();
    for (const ConfigItem& item : items)
        list->AddOrReplaceItem(item);
    return true;
}
