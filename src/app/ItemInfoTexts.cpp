/*
 * Turns an item's fields into the finished, translated lines that describe it. Make fills the
 * whole set in one go and leaves the item unchanged. Where an item may follow either its own or
 * the global setting, the choice is made here, so that the text names the value that is selected.
 * The tool lines are looked up from the commands chosen just before them.
 */
#include "ItemInfoTexts.h"

#include <wx/intl.h>

#include "AppConfigManager.h"
#include "CheckScheduling.h"
#include "ConfigItem.h"
#include "ItemCodeTexts.h"
#include "NumberText.h"

namespace
{
wxString OrUnknown(const wxString& text)
{
    return text.empty() ? wxString(_("unknown")) : text;
}

// Odd triggers select the item's own value, even ones (2 to 8) the global one.
wxString SelectedByTrigger(int trigger, const wxString& own, const wxString& global)
{
    // With trigger 3 the item's own command is shown, with 4 the global one. Any other number,
    // such as 0, gives an empty text, for which ToolCommandOf then looks up nothing.
    if (trigger == 1 || trigger == 3 || trigger == 5 || trigger == 7)
        return own;
    if (trigger == 2 || trigger == 4 || trigger == 6 || trigger == 8)
        return global;
    return wxString();
}

wxString ToolCommandOf(const wxString& command)
{
    wxString line;
    if (command.empty() || !AppConfigManager::Instance()->FindToolCommand(command, line))
        return wxString();
    return line;
}
} // namespace

wxString ItemInfoTexts::StateWords(uint32_t state)
{
    // Built on each call, so the words come in the language set at that moment. The order here is
    // the order in the text: an item both updated and disabled reads "disabled, updated". Bits not
    // listed are passed over, and a state made up only of those reads "no change".
    const struct
    {
        uint32_t bit;
        wxString word;
    } words[] = {{ITEM_STATE_DISABLED, _("disabled")},
                 {ITEM_STATE_CHECKING, _("analysing")},
                 {ITEM_STATE_BROKEN, _("broken")},
                 {ITEM_STATE_UPDATED, _("updated")}};
    wxString text;
    for (const auto& entry : words)
    {
        if ((state & entry.bit) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += entry.word;
    }
    return text.empty() ? wxString(_("no change")) : text;
}

ItemInfoTexts ItemInfoTexts::Make(const ConfigItem& item)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    ItemInfoTexts texts;
    texts.description = item.description;
    texts.guid = item.guid;
    texts.address = item.address;
    texts.last_update = item.last_update;
    // Without a valid time there is nothing to format and the text is left unset; the next check
    // is still worked out below.
    if (item.last_check.IsValid())
        texts.last_check = DateTimeToString(item.last_check, ' ');
    const wxString next =
        item.interval ? GetNextCheckTextForInterval(item.last_check, item.days, item.hours, item.minutes)
                      : GetNextCheckText(item.last_check);
    // The count goes in twice: first to pick the singular or plural form, then to fill the number
    // in, as in "(after 1 retry)".
    texts.next_check = wxString::Format(
        wxPLURAL("%s (after %u retry)", "%s (after %u retries)", static_cast<unsigned>(item.retry_count)),
        next, static_cast<unsigned>(item.retry_count));
    texts.interval =
        item.interval ? GetIntervalText(item.days, item.hours, item.minutes) : GetGlobalIntervalText();
    texts.result = ResultToShownText(item.result);
    texts.content =
        wxString::Format(_("content = '%s' (prev. content = '%s')"), item.content, item.prev_content);
    // The casts make each argument match its %lu, whatever the width of the field.
    texts.len_crc = wxString::Format(
        _("length = %lu (prev. length = %lu); CRC = %lu (prev. CRC = %lu)"),
        static_cast<unsigned long>(item.last_size), static_cast<unsigned long>(item.prev_size),
        static_cast<unsigned long>(item.checksum), static_cast<unsigned long>(item.prev_checksum));
    texts.header =
        wxString::Format(_("header/date = '%s' (prev. date = '%s'); header/size = '%s' (prev. size = '%s')"),
                         OrUnknown(item.header_date), OrUnknown(item.prev_header_date),
                         OrUnknown(item.header_size), OrUnknown(item.prev_header_size));
    texts.state = StateWords(item.state);
    // Any result other than unknown or broken reads as alive.
    const wxString pingWord = item.ping_result == PING_RESULT_UNKNOWN  ? wxString(_("unknown"))
                              : item.ping_result == PING_RESULT_BROKEN ? wxString(_("broken"))
                                                                       : wxString(_("alive"));
    // Dividing by 1000.0 and not 1000 keeps the fraction: 12500 becomes 12.5.
    texts.ping = wxString::Format(_("host: '%s' (IP: '%s'); response: %sms"), pingWord,
                                  OrUnknown(item.ping_ip), FormatDecimal(item.ping_resp / 1000.0, 2));
    texts.command = SelectedByTrigger(item.cmd_trigger, item.cmd, settings->GetCommand());
    texts.command_tool = ToolCommandOf(texts.command);
    texts.sound = SelectedByTrigger(item.snd_trigger, item.snd, settings->GetSoundPath());
    // Unlike the command and the sound, only 1 selects the item's own value here; every other
    // trigger, 0 included, falls back to the global command.
    texts.compare_command = item.comp_cmd_trigger == 1 ? item.comp_cmd : settings->GetCompCmd();
    texts.compare_tool = ToolCommandOf(texts.compare_command);
    return texts;
}
