// What the item editor's choices offer and what a new item starts with,
// without a window: each choice's entries with the code each entry stands
// for, in the order of the codes where a choice is an enumeration (so the
// selected position is the value), and the initial state of the editor's
// controls, taken from a default ConfigItem and from the global settings.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class AppConfigManager;

// One entry of a choice: the code stored for it and its label, untranslated
// (null: the code as a decimal number, shown as it is).
struct ChoiceEntry
{
    int code;
    const char* label;
};
using ChoiceEntries = std::vector<ChoiceEntry>;

class ItemDlgChoices
{
public:
    // Position = the stored code's meaning; the codes of the check type and
    // header choices are the update_check bits each entry adds.
    static const ChoiceEntries& UpdateCheck();
    static const ChoiceEntries& UpdateCheckHeader();
    static const ChoiceEntries& PingSequences(); // the number of pings
    static const ChoiceEntries& PingInterval();  // milliseconds
    static const ChoiceEntries& CmdTrigger();    // ActionTrigger
    static const ChoiceEntries& SndTrigger();    // ActionTrigger
    static const ChoiceEntries& CompCmdTrigger();
    static const ChoiceEntries& XmlXPath();      // 1 HTML, 0 XML
    static const ChoiceEntries& JsonXPath();     // 1 JSON Pointer, 0 JSONPath
    static const ChoiceEntries& DataType();      // DataType
    static const ChoiceEntries& Condition();     // CompareCondition
    static const ChoiceEntries& SpecificValue(); // 0 previous, 1 specific
    static const ChoiceEntries& WrapMode();      // wrap modes 0 to 3

    // The labels in entry order, translated unless they are numbers.
    static wxArrayString Labels(const ChoiceEntries& entries);
    // The position of the entry with that code, or fallback.
    static int EntryOf(const ChoiceEntries& entries, int code, int fallback);
    // The code of the entry at that position, or fallback.
    static int CodeOf(const ChoiceEntries& entries, int entry, int fallback);

    // The update_check bits stored for a check-type entry and a header entry;
    // the header flags count only for the entries that check the header.
    static int StoredUpdateCheck(int checkEntry, int headerEntry);
    // The check-type entry that shows update_check, or current when no entry
    // stands for it.
    static int CheckEntryOf(int updateCheck, int current);
    // The header entry that shows update_check's header flags, or current
    // when it has none.
    static int HeaderEntryOf(int updateCheck, int current);
    // Whether an ActionTrigger uses the item's own command or sound.
    static bool IsItemTrigger(int trigger);
};

// The state of the editor's controls before any item is loaded.
struct NewItemDefaults
{
    wxString address; // the sample address (translated)
    int updateCheck = 0;
    int updateCheckHeader = 0;
    bool whitespace = false;
    bool ignores = false;
    bool ping = false;
    int pingSequences = 0;
    int pingInterval = 0;
    bool interval = false;
    int minutes = 0;
    int hours = 0;
    int days = 0;
    int cmdTrigger = 0;
    int sndTrigger = 0;
    int compCmdTrigger = 0;
    int xmlXPath = 0;
    int jsonXPath = 0;
    bool interpreter = false;
    bool interpreterUpdates = false;
    int dataType = 0;
    int condition = 0;
    int specificValue = 0;
    int wrapMode = 0;
    // The identifiers of the tool registry, numbered from 1 without gaps.
    wxArrayString tools;

    // Entry positions from a default ConfigItem, then the presets of the
    // settings: a global command selects the global command trigger, a
    // global sound the global sound trigger, a global compare command the
    // global compare command.
    static NewItemDefaults Read(AppConfigManager& settings);
};
