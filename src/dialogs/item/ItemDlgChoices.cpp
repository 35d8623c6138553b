/*
 * Holds the entries of the item editor's lists as tables of a stored code and a label, and
 * converts between codes and list positions. Labels produces the visible texts, EntryOf and CodeOf
 * translate single values, and both take a fallback for values outside the table. The update check
 * is a set of flags spread over two lists, so CheckEntryOf and HeaderEntryOf split it and
 * StoredUpdateCheck joins it again. NewItemDefaults::Read uses the same tables to work out the
 * first selections for a new item. Positions are also written as plain numbers in the code, so
 * reordering a table means changing its users.
 */
#include "ItemDlgChoices.h"

#include <wx/intl.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"

// The codes here cannot identify every entry: entries 1 and 3 both carry CHECK_TYPE_CONTENT,
// because the header flags come from the second list. EntryOf would find entry 1 for either, so
// stored items go through CheckEntryOf and StoredUpdateCheck instead.
const ChoiceEntries& ItemDlgChoices::UpdateCheck()
{
    static const ChoiceEntries entries = {
        {0, wxTRANSLATE("Quick check based on header (only)")},
        {CHECK_TYPE_CONTENT, wxTRANSLATE("Deep check based on content (only)")},
        {CHECK_TYPE_CONTENT | CHECK_TYPE_CONTENT_FALLBACK,
         wxTRANSLATE("Quick check + deep check (as fallback)")},
        {CHECK_TYPE_CONTENT, wxTRANSLATE("Quick check + deep check (always both)")},
        {CHECK_TYPE_NO_CONTENT, wxTRANSLATE("Turn off content check (e.g. ping only)")}};
    return entries;
}

// HeaderEntryOf returns these positions as plain numbers: 0 for date, 1 for size, 2 for both.
const ChoiceEntries& ItemDlgChoices::UpdateCheckHeader()
{
    static const ChoiceEntries entries = {
        {CHECK_TYPE_HEADER_DATE, wxTRANSLATE("Header flag: Date ('last-modified' property)")},
        {CHECK_TYPE_HEADER_SIZE, wxTRANSLATE("Header flag: Size ('content-length' property)")},
        {CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE,
         wxTRANSLATE("Header flags: Date and size (both properties)")}};
    return entries;
}

// A null label makes Labels show the code itself, so these entries read 1, 2, 3, 5 and 10.
const ChoiceEntries& ItemDlgChoices::PingSequences()
{
    static const ChoiceEntries entries = {
        {1, nullptr}, {2, nullptr}, {3, nullptr}, {5, nullptr}, {10, nullptr}};
    return entries;
}

const ChoiceEntries& ItemDlgChoices::PingInterval()
{
    static const ChoiceEntries entries = {
        {500, nullptr}, {1000, nullptr}, {2000, nullptr}, {3000, nullptr}, {5000, nullptr}};
    return entries;
}

// The dialog stores the selected position as the trigger, so the entries must stay in the numeric
// order of the ACTION_TRIGGER codes. A new trigger for a single item also has to be added to
// IsItemTrigger.
const ChoiceEntries& ItemDlgChoices::CmdTrigger()
{
    static const ChoiceEntries entries = {
        {ACTION_TRIGGER_NONE, wxTRANSLATE("Issue no command on update")},
        {ACTION_TRIGGER_ITEM_EVERY_UPDATE, wxTRANSLATE("Issue item specific command on update:")},
        {ACTION_TRIGGER_GLOBAL_EVERY_UPDATE, wxTRANSLATE("Issue global command on update")},
        {ACTION_TRIGGER_ITEM_ONCE, wxTRANSLATE("Issue item specific command on update (only once):")},
        {ACTION_TRIGGER_GLOBAL_ONCE, wxTRANSLATE("Issue global command on update (only once)")},
        {ACTION_TRIGGER_ITEM_INITIAL_ONCE,
         wxTRANSLATE("Issue item specific command on update (initially and only once):")},
        {ACTION_TRIGGER_GLOBAL_INITIAL_ONCE,
         wxTRANSLATE("Issue global command on update (initially and only once)")},
        {ACTION_TRIGGER_ITEM_STATE_CHANGE, wxTRANSLATE("Issue item specific command on state change:")},
        {ACTION_TRIGGER_GLOBAL_STATE_CHANGE, wxTRANSLATE("Issue global command on state change")}};
    return entries;
}

// Uses the same triggers in the same order as CmdTrigger, which lets IsItemTrigger serve both
// lists.
const ChoiceEntries& ItemDlgChoices::SndTrigger()
{
    static const ChoiceEntries entries = {
        {ACTION_TRIGGER_NONE, wxTRANSLATE("Play no sound on update")},
        {ACTION_TRIGGER_ITEM_EVERY_UPDATE, wxTRANSLATE("Play item specific sound on update:")},
        {ACTION_TRIGGER_GLOBAL_EVERY_UPDATE, wxTRANSLATE("Play global sound on update")},
        {ACTION_TRIGGER_ITEM_ONCE, wxTRANSLATE("Play item specific sound on update (only once):")},
        {ACTION_TRIGGER_GLOBAL_ONCE, wxTRANSLATE("Play global sound on update (only once)")},
        {ACTION_TRIGGER_ITEM_INITIAL_ONCE,
         wxTRANSLATE("Play item specific sound on update (initially and only once):")},
        {ACTION_TRIGGER_GLOBAL_INITIAL_ONCE,
         wxTRANSLATE("Play global sound on update (initially and only once)")},
        {ACTION_TRIGGER_ITEM_STATE_CHANGE, wxTRANSLATE("Play item specific sound on state change:")},
        {ACTION_TRIGGER_GLOBAL_STATE_CHANGE, wxTRANSLATE("Play global sound on state change")}};
    return entries;
}

// Code and position are equal here, and the dialog tests for 1 directly to see whether an item
// specific command is wanted.
const ChoiceEntries& ItemDlgChoices::CompCmdTrigger()
{
    static const ChoiceEntries entries = {{0, wxTRANSLATE("Use global compare command")},
                                          {1, wxTRANSLATE("Use item specific compare command:")}};
    return entries;
}

// The code is the value of the HTML flag, listed with 1 first: selecting entry 0 means code 1,
// entry 1 means code 0. The position must not be taken for the flag.
const ChoiceEntries& ItemDlgChoices::XmlXPath()
{
    static const ChoiceEntries entries = {{1, wxTRANSLATE("HTML")}, {0, wxTRANSLATE("XML")}};
    return entries;
}

// Listed with code 1 first as well, so JSON Pointer is entry 0 although its flag is 1.
const ChoiceEntries& ItemDlgChoices::JsonXPath()
{
    static const ChoiceEntries entries = {{1, wxTRANSLATE("JSON Pointer")}, {0, wxTRANSLATE("JSONPath")}};
    return entries;
}

// The dialog selects by code and stores the position, so the order has to follow the DATA_TYPE
// values.
const ChoiceEntries& ItemDlgChoices::DataType()
{
    static const ChoiceEntries entries = {{DATA_TYPE_BOOLEAN, wxTRANSLATE("Boolean")},
                                          {DATA_TYPE_INTEGER_DOT, wxTRANSLATE("Integer (Type 1.000)")},
                                          {DATA_TYPE_INTEGER_COLON, wxTRANSLATE("Integer (Type 1,000)")},
                                          {DATA_TYPE_FLOAT_DOT_COLON, wxTRANSLATE("Float (Type 1.234,56)")},
                                          {DATA_TYPE_FLOAT_COLON_DOT, wxTRANSLATE("Float (Type 1,234.56)")},
                                          {DATA_TYPE_STRING, wxTRANSLATE("String")}};
    return entries;
}

// As with the data types, the dialog uses position and code interchangeably, so the order has to
// follow the CONDITION values.
const ChoiceEntries& ItemDlgChoices::Condition()
{
    static const ChoiceEntries entries = {{CONDITION_EQUAL, wxTRANSLATE("equal to")},
                                          {CONDITION_NOT_EQUAL, wxTRANSLATE("not equal to")},
                                          {CONDITION_ABOVE, wxTRANSLATE("above")},
                                          {CONDITION_BELOW, wxTRANSLATE("below")}};
    return entries;
}

// The dialog sets and reads this list by position, with 1 meaning a specific value.
const ChoiceEntries& ItemDlgChoices::SpecificValue()
{
    static const ChoiceEntries entries = {{0, wxTRANSLATE("Previous value")},
                                          {1, wxTRANSLATE("Specific value")}};
    return entries;
}

const ChoiceEntries& ItemDlgChoices::WrapMode()
{
    static const ChoiceEntries entries = {{0, wxTRANSLATE("No wrapping (default)")},
                                          {1, wxTRANSLATE("Character wrapping")},
                                          {2, wxTRANSLATE("Word wrapping")},
                                          {3, wxTRANSLATE("Best wrapping")}};
    return entries;
}

// Translates at the time of the call. wxTRANSLATE in the tables only marks the texts for
// extraction, so the static tables stay independent of the language in use.
wxArrayString ItemDlgChoices::Labels(const ChoiceEntries& entries)
{
    wxArrayString labels;
    for (const ChoiceEntry& entry : entries)
        labels.Add(entry.label != nullptr ? wxGetTranslation(entry.label)
                                          : wxString::Format("%d", entry.code));
    return labels;
}

// Returns the first position with the code, so a code listed twice yields the earlier one. The
// fallback is a position and is returned unchecked. In PingSequences, code 5 gives 3, while 4 is
// not listed and gives the fallback.
int ItemDlgChoices::EntryOf(const ChoiceEntries& entries, int code, int fallback)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].code == code)
            return static_cast<int>(i);
    return fallback;
}

// The reverse of EntryOf, but the fallback is a code here, not a position. A list without a
// selection reports -1 and gets the fallback; entry 4 of PingInterval gives 5000.
int ItemDlgChoices::CodeOf(const ChoiceEntries& entries, int entry, int fallback)
{
    if (entry < 0 || entry >= static_cast<int>(entries.size()))
        return fallback;
    return entries[static_cast<size_t>(entry)].code;
}

// Joins the selections of both lists into the stored flags. Check entry 2 with header entry 1
// gives the size flag plus content plus fallback. Without a header selection, -1 reaches CodeOf
// and its fallback supplies both header flags.
int ItemDlgChoices::StoredUpdateCheck(int checkEntry, int headerEntry)
{
    // Entries 0 and 1 stand for one header flag each; any other selection
    // means both.
    const int header = CodeOf(UpdateCheckHeader(), headerEntry <= 1 ? headerEntry : 2,
                              CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE);
    switch (checkEntry)
    {
    case 0:
        return header;
    case 2:
        return header | CHECK_TYPE_CONTENT | CHECK_TYPE_CONTENT_FALLBACK;
    case 3:
        return header | CHECK_TYPE_CONTENT;
    // The header selection is dropped here, as it is for content only.
    case 4:
        return CHECK_TYPE_NO_CONTENT;
    // Covers entry 1 and also a list without a selection, so the result is a content check in
    // either case.
    default:
        return CHECK_TYPE_CONTENT;
    }
}

// Finds the entry for stored flags, the reverse of StoredUpdateCheck. Date plus content gives 3,
// and with the fallback flag added it gives 2. Flags that name neither header nor content return
// the current selection unchanged.
int ItemDlgChoices::CheckEntryOf(int updateCheck, int current)
{
    // Tested first, because entry 4 is not described by the header and content flags looked at
    // below.
    if (IsPingOnly(updateCheck))
        return 4;
    const bool content = HasFlags(updateCheck, CHECK_TYPE_CONTENT);
    const bool header =
        HasFlags(updateCheck, CHECK_TYPE_HEADER_DATE) || HasFlags(updateCheck, CHECK_TYPE_HEADER_SIZE);
    if (!content)
        return header ? 0 : current;
    // Without a header flag there is no quick check to fall back from, so the fallback flag is
    // ignored and the entry is content only.
    if (!header)
        return 1;
    return HasFlags(updateCheck, CHECK_TYPE_CONTENT_FALLBACK) ? 2 : 3;
}

// Both flags are tested before the single ones; otherwise an item with date and size would show as
// date only. With neither flag the current selection stays.
int ItemDlgChoices::HeaderEntryOf(int updateCheck, int current)
{
    const bool date = HasFlags(updateCheck, CHECK_TYPE_HEADER_DATE);
    const bool size = HasFlags(updateCheck, CHECK_TYPE_HEADER_SIZE);
    if (date && size)
        return 2;
    if (date)
        return 0;
    return size ? 1 : current;
}

// True for the triggers that use the item's own command or sound. The dialog uses it both to
// enable those fields and to demand that they are filled in; global triggers and no trigger give
// false.
bool ItemDlgChoices::IsItemTrigger(int trigger)
{
    return trigger == ACTION_TRIGGER_ITEM_EVERY_UPDATE || trigger == ACTION_TRIGGER_ITEM_ONCE ||
           trigger == ACTION_TRIGGER_ITEM_INITIAL_ONCE || trigger == ACTION_TRIGGER_ITEM_STATE_CHANGE;
}

// Builds the first selections of a new item in two steps: the defaults of a ConfigItem are turned
// into list positions, then the program settings override the trigger choices. The overrides must
// stay last, or the item's defaults would replace them.
NewItemDefaults NewItemDefaults::Read(AppConfigManager& settings)
{
    using C = ItemDlgChoices;
    // Default-constructed, so a changed default in ConfigItem shows up in new items without a
    // change here.
    const ConfigItem item;
    NewItemDefaults d;
    // A plain address of a public web site; never contacted unless the user
    // goes on with it.
    d.address = _("https://www.wikipedia.org/");
    // A new item checks its content only; the header choice waits on both flags.
    d.updateCheck = C::EntryOf(C::UpdateCheck(), item.update_check, 1);
    // Always resolves to entry 2, both flags, regardless of the item's own update check.
    d.updateCheckHeader =
        C::EntryOf(C::UpdateCheckHeader(), CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE, 2);
    d.whitespace = item.whitespace;
    d.ignores = item.ignores;
    d.ping = item.ping;
    d.pingSequences = C::EntryOf(C::PingSequences(), static_cast<int>(item.ping_max_sequences), 2);
    d.pingInterval = C::EntryOf(C::PingInterval(), static_cast<int>(item.ping_max_interval), 1);
    d.interval = item.interval;
    d.minutes = item.minutes;
    d.hours = item.hours;
    d.days = item.days;
    d.cmdTrigger = C::EntryOf(C::CmdTrigger(), item.cmd_trigger, 0);
    d.sndTrigger = C::EntryOf(C::SndTrigger(), item.snd_trigger, 0);
    d.compCmdTrigger = C::EntryOf(C::CompCmdTrigger(), item.comp_cmd_trigger, 0);
    d.xmlXPath = C::EntryOf(C::XmlXPath(), item.xml_xpath_html ? 1 : 0, 0);
    d.jsonXPath = C::EntryOf(C::JsonXPath(), item.json_xpath_pointer ? 1 : 0, 0);
    d.interpreter = item.interpreter;
    d.interpreterUpdates = item.interpreter_updates;
    // The fallbacks here and on the next line are codes given where a position is expected, which
    // again relies on both tables following the order of their codes.
    d.dataType = C::EntryOf(C::DataType(), item.data_type, DATA_TYPE_FLOAT_COLON_DOT);
    d.condition = C::EntryOf(C::Condition(), item.condition, CONDITION_BELOW);
    d.specificValue = C::EntryOf(C::SpecificValue(), item.specific_value ? 1 : 0, 1);
    d.wrapMode = 0;

    wxString id;
    wxString command;
    // Tools are numbered from 1 and read until GetTool returns false. Only the names are kept for
    // the list; the command is fetched because the call requires it.
    for (long n = 1; settings.GetTool(n, id, command); ++n)
        d.tools.Add(id);

    // With a global command configured, new items start out using it on every update. The trigger
    // code is assigned as a list position, which the order of CmdTrigger has to allow for.
    if (!settings.GetCommand().empty())
        d.cmdTrigger = ACTION_TRIGGER_GLOBAL_EVERY_UPDATE;
    // Never empty: without a global sound the default sound file is named.
    if (!settings.GetSoundPath().empty())
        d.sndTrigger = ACTION_TRIGGER_GLOBAL_EVERY_UPDATE;
    // Entry 0 is the global compare command, so a configured one is preselected whatever the
    // item's default says.
    if (!settings.GetCompCmd().empty())
        d.compCmdTrigger = 0;
    return d;
}
