#include "UpdateActions.h"

#include <unordered_set>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "CommandPlaceholders.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "LogManager.h"
#include "SecretRedaction.h"
#include "SoundPlayer.h"
#include "StringHash.h"

namespace
{
enum class Source
{
    None,
    Item,
    Global
};

Source SourceOf(int trigger)
{
    if (trigger < ACTION_TRIGGER_ITEM_EVERY_UPDATE || trigger > ACTION_TRIGGER_GLOBAL_STATE_CHANGE)
        return Source::None;
    return trigger % 2 == 1 ? Source::Item : Source::Global;
}

wxString TrimmedRight(wxString text)
{
    text.Trim(true);
    return text;
}

// The command line of the registered tool the text names (by ID or by its
// command line); empty when no tool matches.
wxString ToolCommandLine(const wxString& text)
{
    wxString line;
    if (!AppConfigManager::Instance()->FindToolCommand(text, line))
        return wxString();
    return TrimmedRight(line);
}

// The command text the item's trigger selects, before the tool lookup.
wxString SelectedUpdateCommand(const ConfigItem& item)
{
    switch (SourceOf(item.cmd_trigger))
    {
    case Source::Item:
        return TrimmedRight(item.cmd);
    case Source::Global:
        return AppConfigManager::Instance()->GetCommand();
    case Source::None:
        break;
    }
    return wxString();
}

wxString SelectedCompareCommand(const ConfigItem& item)
{
    const int trigger = item.comp_cmd_trigger;
    const bool own = trigger == 1 || trigger == 3 || trigger == 5 || trigger == 7;
    return own ? TrimmedRight(item.comp_cmd) : AppConfigManager::Instance()->GetCompCmd();
}

wxString Unregistered(const wxString& name)
{
    if (wxString(name).Trim(true).Trim(false).empty() || !ToolCommandLine(name).empty())
        return wxString();
    return name;
}

// Item and command pairs already reported as not registered in this run.
std::unordered_set<wxString, StringHash>& ReportedUnregistered()
{
    static std::unordered_set<wxString, StringHash> reported;
    return reported;
}

// A command kept with an item (after the question on load or import, say)
// that names no registered tool never starts: the user learns it once per
// item and run, not with every check.
void ReportUnregisteredCommand(const ConfigItem& item, const wxString& command)
{
    if (!ReportedUnregistered().insert(item.guid + '\n' + command).second)
        return;
    LogManager::Instance()->AddLog(
        wxString::Format(_("The command on update of '%s' (GUID='%s') is not run: '%s' is not a registered "
                           "tool (Settings > Folders/Tools)."),
                         item.description, item.guid, command),
        LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}

// The vector as a command line for the log: arguments that are empty or hold
// blanks, quotes or backslashes are quoted so that the line reads back as the
// same vector.
wxString CommandLineText(const wxArrayString& argv)
{
    wxString text;
    for (const wxString& arg : argv)
    {
        if (!text.empty())
            text += ' ';
        if (!arg.empty() && arg.find_first_of(" \t\r\n\"'\\") == wxString::npos)
        {
            text += arg;
            continue;
        }
        text += '"';
        for (const wxUniChar c : arg)
        {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    return text;
}

// Expands the command line for the item and starts it; logs the failure
// with the expanded line.
bool StartCommand(const ConfigItem& item, const wxString& guid, const wxString& commandLine,
                  const wxString& failureFormat)
{
    wxString text;
    if (StartItemCommand(item, commandLine, text) > 0)
        return true;
    LogManager::Instance()->AddLog(wxString::Format(failureFormat, guid, text), LOG_LEVEL_YELLOW,
                                   LOG_MSG_TYPE_NONE);
    return false;
}
} // namespace

long StartItemCommand(const ConfigItem& item, const wxString& commandLine, wxString& commandText)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    const wxArrayString argv = ExpandCommandArgs(item, commandLine, settings->GetTempDir());
    // Written to the log on failure: the item's addresses in it without
    // their passwords, each argument before the line is quoted (which
    // escapes a quote or a backslash in a password).
    const auto hidden = [&item](const wxString& text)
    { return RedactAddressIn(RedactAddressIn(text, item.address), item.alt_address); };
    wxArrayString shown;
    for (const wxString& arg : argv)
        shown.Add(hidden(arg));
    commandText = argv.empty() ? hidden(commandLine) : CommandLineText(shown);
    if (argv.empty())
        return 0;
    int flags = wxEXEC_ASYNC;
    if (settings->GetToolsHideConsole())
        flags |= wxEXEC_HIDE_CONSOLE;
    // The caller logs a failure; the toolkit must not raise a box too.
    wxLogNull quiet;
    return DesktopServices::Get().Execute(argv, flags);
}

wxString UnregisteredUpdateCommand(const wxString& guid)
{
    return Unregistered(SelectedUpdateCommand(ConfigManager::Instance()->GetItem(guid)));
}

void ForgetUnregisteredCommandReports()
{
    ReportedUnregistered().clear();
}

wxString UnregisteredCompareCommand(const wxString& guid)
{
    return Unregistered(SelectedCompareCommand(ConfigManager::Instance()->GetItem(guid)));
}

bool IsItemChanged(const ConfigItem& item, bool firstValueCounts)
{
    const auto textChanged = [firstValueCounts](const wxString& now, const wxString& before)
    { return now != before && (firstValueCounts || !before.empty()); };
    if (textChanged(item.header_date, item.prev_header_date) ||
        textChanged(item.header_size, item.prev_header_size))
        return true;
    return item.checksum != item.prev_checksum && (firstValueCounts || item.prev_checksum != 0);
}

bool IsItemChangedIf(bool condition, const ConfigItem& item, bool firstValueCounts)
{
    return condition && IsItemChanged(item, firstValueCounts);
}

namespace
{
bool UpdateTriggerHolds(int trigger, const ConfigItem& item, bool stateChanged)
{
    const bool updated = HasFlags(item.state, ITEM_STATE_UPDATED);
    switch (trigger)
    {
    case ACTION_TRIGGER_ITEM_EVERY_UPDATE:
    case ACTION_TRIGGER_GLOBAL_EVERY_UPDATE:
        return updated;
    case ACTION_TRIGGER_ITEM_ONCE:
    case ACTION_TRIGGER_GLOBAL_ONCE:
        return IsItemChangedIf(updated, item, false);
    case ACTION_TRIGGER_ITEM_INITIAL_ONCE:
    case ACTION_TRIGGER_GLOBAL_INITIAL_ONCE:
        return IsItemChangedIf(updated, item, true);
    case ACTION_TRIGGER_ITEM_STATE_CHANGE:
    case ACTION_TRIGGER_GLOBAL_STATE_CHANGE:
        return stateChanged;
    default:
        return false;
    }
}
} // namespace

bool UpdateCommandHolds(const ConfigItem& item, bool stateChanged)
{
    if (!UpdateTriggerHolds(item.cmd_trigger, item, stateChanged))
        return false;
    // content_contains excludes: no command while the last processed content
    // holds the text.
    return !(HasFlags(item.state, ITEM_STATE_UPDATED) && !item.content_contains.empty() &&
             item.content_contains_found);
}

bool UpdateSoundHolds(const ConfigItem& item, bool stateChanged)
{
    return UpdateTriggerHolds(item.snd_trigger, item, stateChanged);
}

bool RunUpdateCommand(const wxString& guid, int mode, bool force, bool stateChanged)
{
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);

    const wxString selected = SelectedUpdateCommand(item);
    wxString commandLine = ToolCommandLine(selected);
    commandLine.Trim(true);
    const bool unregistered = commandLine.empty() && !Unregistered(selected).empty();
    if (commandLine.empty() && !unregistered)
        return true;

    if (mode == 1 && !force && !UpdateCommandHolds(item, stateChanged))
        return true;
    if (unregistered)
    {
        // Run from the information window (mode 0), the window tells.
        if (mode != 0)
            ReportUnregisteredCommand(item, selected);
        return true;
    }

    return StartCommand(item, guid, commandLine, "Could not issue command on update for GUID='%s': %s");
}

bool PlayUpdateSound(const wxString& guid, int mode, bool force, bool stateChanged)
{
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);

    wxString path;
    switch (SourceOf(item.snd_trigger))
    {
    case Source::Item:
        path = TrimmedRight(item.snd);
        break;
    case Source::Global:
        path = TrimmedRight(AppConfigManager::Instance()->GetSoundPath());
        break;
    case Source::None:
        break;
    }
    if (path.empty())
        return true;

    // Reported on every call, before the conditions: a configured sound that
    // is gone should not stay unnoticed until the next update.
    if (!wxFileName::FileExists(path))
    {
        LogManager::Instance()->AddLog(
            wxString::Format("Sound file to play on update is missing for GUID='%s': %s", guid, path),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        return false;
    }

    if (mode == 1 && !force && !UpdateSoundHolds(item, stateChanged))
        return true;

    SoundPlayer& player = SoundPlayer::Get();
    if (!player.PlayWav(path))
    {
        if (player.KnownOutage())
            return false;
        LogManager::Instance()->AddLog(
            wxString::Format("Could not play sound on update for GUID='%s': %s", guid, path),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
        return false;
    }
    return true;
}

bool RunCompareCommand(const wxString& guid)
{
    const ConfigItem item = ConfigManager::Instance()->GetItem(guid);
    wxString commandLine = ToolCommandLine(SelectedCompareCommand(item));
    commandLine.Trim(true);
    if (commandLine.empty())
        return true;
    return StartCommand(item, guid, commandLine, "Could not issue compare command for GUID='%s': %s");
}
