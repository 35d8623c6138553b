// The item editor as built: every control with its identifier and name, the
// initial state of each page for a new item (a table per page), the choice
// entries in the order of their codes, the presets from the tool registry and
// the global settings, the stored geometry and wrap mode, the colours, and
// the preview worker it starts and ends.
#include <gtest/gtest.h>
#include <set>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "CurlManager.h"
#include "DownloadThread.h"
#include "ItemCodeTexts.h"
#include "ItemDlg.h"
#include "ItemDlgChoices.h"
#include "ItemDlgFixture.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "Screenshot.h"
#include "ThreadManager.h"
#include "ToolkitMessages.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
// Fixture for the tests below. They write settings and tools to the store first and call Open()
// afterwards, because the dialog takes them up while it is being built; a value written later
// would not show in the open dialog's initial state.
class ItemDlgTest : public ItemDlgFixture
{
protected:
    // The same configuration object that the dialog under test reads and writes, so tests use it
    // both to prepare a case and to check what Close() has stored. The pointer belongs to the
    // settings; callers do not delete it.
    wxConfigBase* Config() const { return settings->Config(); }

    // "_N" 1 asks for the default colour; otherwise the colour is stored.
    void WriteColour(const wxString& name, const wxColour& colour)
    {
        // One colour takes four keys. For example, wxColour(250, 240, 200) under
        // "wxPanel_background" gives _N 0, _R 250, _G 240 and _B 200, while wxNullColour gives _N
        // 1 and three zeros.
        const wxString key = "/Colours/" + name;
        Config()->Write(key + "_N", colour.IsOk() ? 0L : 1L);
        // The components are asked only of a valid colour. For an invalid one the zeros still
        // replace whatever an earlier write left under the same name.
        Config()->Write(key + "_R", colour.IsOk() ? static_cast<long>(colour.Red()) : 0L);
        Config()->Write(key + "_G", colour.IsOk() ? static_cast<long>(colour.Green()) : 0L);
        Config()->Write(key + "_B", colour.IsOk() ? static_cast<long>(colour.Blue()) : 0L);
    }

    // One expected row of a page table. The value is text for every kind of control: "0" or "1"
    // for a check box, the position for a choice, slider or notebook ("-1" when a choice has no
    // selection), and the label for a button.
    struct State
    {
        const char* name;
        wxString value; // WindowDriver::Value
        bool enabled;
    };
    // Checks each row without stopping at a mismatch, so one run reports every control that
    // differs. The name appended to the message tells which row failed.
    void ExpectStates(const std::vector<State>& states) const
    {
        WindowDriver ui(dialog);
        for (const State& state : states)
        {
            EXPECT_EQ(state.value, ui.Value(state.name)) << state.name;
            EXPECT_EQ(state.enabled, ui.Enabled(state.name)) << state.name;
        }
    }

    // Gathers the panels that take the configured colours: the two top-level pages, the six
    // settings pages, the four filter pages and the four view pages, 16 in all. An entry may be
    // null if the lookup fails, so callers check each one before using it. A new page panel has to
    // be added here to be covered by the colour tests.
    std::vector<wxWindow*> Panels() const
    {
        WindowDriver ui(dialog);
        std::vector<wxWindow*> panels;
        for (const char* name :
             {"ID_PAN_GENERAL", "ID_PAN_CONTENT_CHECK", "ID_PAN_PING_CHECK", "ID_PAN_HEADER_ENTRIES",
              "ID_PAN_POST", "ID_PAN_CHECK_INTERVAL", "ID_PAN_POST_PROCESS", "ID_PAN_CONTENT", "ID_PAN_REGEX",
              "ID_PAN_XML_XPATH", "ID_PAN_JSON_XPATH", "ID_PAN_INTERPRETER", "ID_PAN_CONTENT_SOURCE",
              "ID_PAN_FILTER_REGEX", "ID_PAN_FILTER_XML_XPATH", "ID_PAN_FILTER_JSON_XPATH"})
            panels.push_back(ui.Find<wxPanel>(name));
        return panels;
    }

    // The first picture after a text view appears can catch it before GTK
    // has painted all of it (a black area); the second one is kept.
    bool Picture(const wxString& name)
    {
        // Both calls use the same name, so the later picture takes the place of the earlier one.
        // If the first save fails, the second is not tried and the result is false.
        return SaveScreenshot(dialog, name) && SaveScreenshot(dialog, name);
    }
};

// Builds the control's name and its identifier from one token, so the two cannot drift apart:
// NAMED_ID(ID_BTN_TRY) becomes {"ID_BTN_TRY", ItemDlg::ID_BTN_TRY}.
#define NAMED_ID(id)                                                                                         \
    {                                                                                                        \
#id, ItemDlg::id                                                                                     \
    }
// Read when a test runs: the identifiers are allocated by the static
// initialisation of the dialog's library, which may come after this file's.
std::vector<std::pair<const char*, long>> Identifiers()
{
    // A control added to the dialog with an "ID_" name needs a row here, and the two counts in the
    // first test have to grow with it. The order of the rows does not matter to that test.
    return {
        NAMED_ID(ID_NB_ITEM_DLG),
        NAMED_ID(ID_PAN_GENERAL),
        NAMED_ID(ID_TXT_ITEM_ADDR),
        NAMED_ID(ID_BTN_FROM_CLIPBOARD),
        NAMED_ID(ID_BTN_OPEN),
        NAMED_ID(ID_LBL_GUID),
        NAMED_ID(ID_CHK_DISABLED),
        NAMED_ID(ID_CHK_COOKIES),
        NAMED_ID(ID_TXT_ITEM_ALT_ADDR),
        NAMED_ID(ID_TXT_ITEM_DESCR),
        NAMED_ID(ID_NOB_ITEM_SETTINGS),
        NAMED_ID(ID_PAN_CONTENT_CHECK),
        NAMED_ID(ID_CHO_UPDATE_CHECK),
        NAMED_ID(ID_CHO_UPDATE_CHECK_HEADER),
        NAMED_ID(ID_CHK_WHITESPACE),
        NAMED_ID(ID_CHK_IGNORES),
        NAMED_ID(ID_BTN_SELECT_IGNORES),
        NAMED_ID(ID_PAN_PING_CHECK),
        NAMED_ID(ID_CHK_PING),
        NAMED_ID(ID_CHO_PING_SEQUENCES),
        NAMED_ID(ID_CHO_INTERVAL),
        NAMED_ID(ID_PAN_HEADER_ENTRIES),
        NAMED_ID(ID_TXT_HEADER_ENTRIES),
        NAMED_ID(ID_PAN_POST),
        NAMED_ID(ID_CHK_POST),
        NAMED_ID(ID_TXT_POST_FIELDS),
        NAMED_ID(ID_PAN_CHECK_INTERVAL),
        NAMED_ID(ID_CHK_INTERVAL),
        NAMED_ID(ID_SLD_MINUTES),
        NAMED_ID(ID_LBL_MINUTES_VALUE),
        NAMED_ID(ID_SLD_HOURS),
        NAMED_ID(ID_LBL_HOURS_VALUE),
        NAMED_ID(ID_SLD_DAYS),
        NAMED_ID(ID_LBL_DAYS_VALUE),
        NAMED_ID(ID_PAN_POST_PROCESS),
        NAMED_ID(ID_CHO_CMD_TRIGGER),
        NAMED_ID(ID_CHO_CMD),
        NAMED_ID(ID_CHK_CONTENT_CONTAINS),
        NAMED_ID(ID_TXT_CONTENT_CONTAINS),
        NAMED_ID(ID_CHO_SND_TRIGGER),
        NAMED_ID(ID_TXT_SND),
        NAMED_ID(ID_BTN_SND),
        NAMED_ID(ID_CHO_COMP_CMD_TRIGGER),
        NAMED_ID(ID_CHO_COMP_CMD),
        NAMED_ID(ID_PAN_CONTENT),
        NAMED_ID(ID_CHK_USE_TAG_START),
        NAMED_ID(ID_TXT_TAG_START),
        NAMED_ID(ID_CHK_TAG_START_REG_EX),
        NAMED_ID(ID_BTN_GOTO_START_TAG),
        NAMED_ID(ID_BTN_USE_SELECTION_START),
        NAMED_ID(ID_CHK_USE_TAG_STOP),
        NAMED_ID(ID_TXT_TAG_STOP),
        NAMED_ID(ID_CHK_TAG_STOP_REG_EX),
        NAMED_ID(ID_BTN_GO_TO_STOP_TAG),
        NAMED_ID(ID_BTN_USE_SELECTION_STOP),
        NAMED_ID(ID_NB_CONTENT_FILTER),
        NAMED_ID(ID_PAN_REGEX),
        NAMED_ID(ID_CHK_USE_REGEX),
        NAMED_ID(ID_HYP_REGEX),
        NAMED_ID(ID_TXT_REGEX),
        NAMED_ID(ID_BTN_REGEX_TRY),
        NAMED_ID(ID_PAN_XML_XPATH),
        NAMED_ID(ID_CHK_USE_XML_XPATH),
        NAMED_ID(ID_HYP_XML_XPATH),
        NAMED_ID(ID_TXT_XML_XPATH),
        NAMED_ID(ID_CHO_XML_XPATH),
        NAMED_ID(ID_BTN_XML_XPATH_TRY),
        NAMED_ID(ID_PAN_JSON_XPATH),
        NAMED_ID(ID_CHK_USE_JSON_XPATH),
        NAMED_ID(ID_HYP_JSON_XPATH),
        NAMED_ID(ID_TXT_JSON_XPATH),
        NAMED_ID(ID_CHO_JSON_XPATH),
        NAMED_ID(ID_BTN_JSON_XPATH_TRY),
        NAMED_ID(ID_PAN_INTERPRETER),
        NAMED_ID(ID_CHK_INTERPRETER),
        NAMED_ID(ID_CHO_INTERPRETER_DATA_TYPE),
        NAMED_ID(ID_CHK_INTERPRETER_UPDATES),
        NAMED_ID(ID_CHO_INTERPRETER_CONDITION),
        NAMED_ID(ID_CHO_INTERPRETER_SPECIFIC_VALUE),
        NAMED_ID(ID_TXT_INTERPRETER_VALUE_CMP),
        NAMED_ID(ID_BTN_TRY),
        NAMED_ID(ID_NB_CONTENT),
        NAMED_ID(ID_PAN_CONTENT_SOURCE),
        NAMED_ID(ID_TXT_CONTENT_SOURCE),
        NAMED_ID(ID_PAN_FILTER_REGEX),
        NAMED_ID(ID_TXT_FILTER_REGEX),
        NAMED_ID(ID_PAN_FILTER_XML_XPATH),
        NAMED_ID(ID_TXT_FILTER_XML_XPATH),
        NAMED_ID(ID_PAN_FILTER_JSON_XPATH),
        NAMED_ID(ID_TXT_FILTER_JSON_XPATH),
        NAMED_ID(ID_CHO_WRAP_MODE),
        NAMED_ID(ID_TXT_FIND),
        NAMED_ID(ID_BTN_FIND_NEXT),
        NAMED_ID(ID_TXT_DOWNLOAD),
    };
}
#undef NAMED_ID

// Walks the window tree depth first, adding the window itself before its children. The multiset
// keeps names that occur more than once.
void CollectNames(wxWindow* window, std::multiset<wxString>& names)
{
    names.insert(window->GetName());
    for (wxWindow* child : window->GetChildren())
        CollectNames(child, names);
}
} // namespace

// Checks the table in both directions: each listed name leads to a control with the listed
// identifier, and each "ID_" name found in the window tree is listed. The second half catches a
// control that was added without a row in the table.
TEST_F(ItemDlgTest, EveryControlCarriesItsOwnIdentifierAndItsName)
{
    Open();
    WindowDriver ui(dialog);
    const auto identifiers = Identifiers();
    // Fatal, because the comparison of distinct identifiers further down means something only when
    // the table is complete.
    ASSERT_EQ(94u, identifiers.size());
    // Two controls sharing one identifier would collapse into a single element here and leave the
    // set smaller than the table.
    std::set<long> distinct;
    for (const auto& id : identifiers)
    {
        wxWindow* control = ui.Find(id.first); // exactly one of that name
        ASSERT_NE(nullptr, control) << id.first;
        EXPECT_EQ(id.second, control->GetId()) << id.first;
        distinct.insert(id.second);
    }
    EXPECT_EQ(94u, distinct.size());
    // No other control takes a name of the identifier family.
    std::multiset<wxString> names;
    // Starts at the dialog, so its own name is collected too; that name begins with "wxID_" and so
    // passes the prefix filter below unexamined.
    CollectNames(dialog, names);
    for (const wxString& name : names)
        if (name.StartsWith("ID_"))
            EXPECT_TRUE(std::any_of(identifiers.begin(), identifiers.end(),
                                    [&](const auto& id) { return name == id.first; }))
                << name;
    EXPECT_EQ("wxID_ANY", static_cast<wxWindow*>(dialog)->GetName());
    EXPECT_EQ("Add/Modify item", dialog->GetTitle());
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX));
}

// Pins the defaults of a new item as the user sees them. Many controls are disabled yet already
// hold a value, which is what the user meets once the option that governs them is switched on, so
// the tables check value and state separately.
TEST_F(ItemDlgTest, ANewItemStartsWithTheInitialStateOfEveryPage)
{
    Open();
    WindowDriver ui(dialog);
    // Choice values are positions, to be read against the entry lists in the next test. Update
    // check "1" is the deep check of the content, ping sequences "2" is the entry 3, and the ping
    // interval "1" is the entry 1000. The command choices show "-1" because no tool is registered
    // here.
    ExpectStates({
        // The top level.
        {"ID_NB_ITEM_DLG", "0", true},
        {"ID_TXT_DOWNLOAD", "", true},
        // "General".
        {"ID_TXT_ITEM_ADDR", "https://www.wikipedia.org/", true},
        {"ID_LBL_GUID", "GUID: (not yet calculated)", true},
        {"ID_CHK_DISABLED", "0", true},
        {"ID_CHK_COOKIES", "0", true},
        {"ID_TXT_ITEM_ALT_ADDR", "", true},
        {"ID_TXT_ITEM_DESCR", "", true},
        {"ID_NOB_ITEM_SETTINGS", "0", true},
        // "Content check".
        {"ID_CHO_UPDATE_CHECK", "1", true},
        {"ID_CHO_UPDATE_CHECK_HEADER", "2", false},
        {"ID_CHK_WHITESPACE", "1", true},
        {"ID_CHK_IGNORES", "0", true},
        {"ID_BTN_SELECT_IGNORES", "Select/setup ignores to apply...", false},
        // "Ping check".
        {"ID_CHK_PING", "0", true},
        {"ID_CHO_PING_SEQUENCES", "2", false},
        {"ID_CHO_INTERVAL", "1", false},
        // "Header entries" and "Post".
        {"ID_TXT_HEADER_ENTRIES", "", true},
        {"ID_CHK_POST", "0", true},
        {"ID_TXT_POST_FIELDS", "", false},
        // "Check interval".
        {"ID_CHK_INTERVAL", "0", true},
        {"ID_SLD_MINUTES", "0", false},
        {"ID_LBL_MINUTES_VALUE", "0", true},
        {"ID_SLD_HOURS", "0", false},
        {"ID_LBL_HOURS_VALUE", "0", true},
        {"ID_SLD_DAYS", "1", false},
        {"ID_LBL_DAYS_VALUE", "1", true},
        // "Post process" (no global command, no global compare command).
        {"ID_CHO_CMD_TRIGGER", "0", true},
        {"ID_CHO_CMD", "-1", false},
        {"ID_CHK_CONTENT_CONTAINS", "0", false},
        {"ID_TXT_CONTENT_CONTAINS", "", false},
        {"ID_CHO_SND_TRIGGER", "2", true}, // the default sound file is always there
        {"ID_TXT_SND", "", false},
        {"ID_BTN_SND", "...", false},
        {"ID_CHO_COMP_CMD_TRIGGER", "0", true},
        {"ID_CHO_COMP_CMD", "-1", false},
    });
    // For the interpreter, data type "4" is the float written 1,234.56, condition "3" is "below"
    // and specific value "1" is "Specific value". All of them stay disabled while the interpreter
    // check box is off.
    ExpectStates({
        // "Content": tags.
        {"ID_CHK_USE_TAG_START", "0", true},
        {"ID_TXT_TAG_START", "", false},
        {"ID_CHK_TAG_START_REG_EX", "0", false},
        {"ID_BTN_GOTO_START_TAG", "Go to tag", false},
        {"ID_BTN_USE_SELECTION_START", "Use selection", false},
        {"ID_CHK_USE_TAG_STOP", "0", true},
        {"ID_TXT_TAG_STOP", "", false},
        {"ID_CHK_TAG_STOP_REG_EX", "0", false},
        {"ID_BTN_GO_TO_STOP_TAG", "Go to tag", false},
        {"ID_BTN_USE_SELECTION_STOP", "Use selection", false},
        // The filters.
        {"ID_NB_CONTENT_FILTER", "0", true},
        {"ID_CHK_USE_REGEX", "0", true},
        {"ID_HYP_REGEX", "[?]", true},
        {"ID_TXT_REGEX", "", false},
        {"ID_BTN_REGEX_TRY", "Try", false},
        {"ID_CHK_USE_XML_XPATH", "0", true},
        {"ID_HYP_XML_XPATH", "[?]", true},
        {"ID_TXT_XML_XPATH", "", false},
        {"ID_CHO_XML_XPATH", "0", false},
        {"ID_BTN_XML_XPATH_TRY", "Try", false},
        {"ID_CHK_USE_JSON_XPATH", "0", true},
        {"ID_HYP_JSON_XPATH", "[?]", true},
        {"ID_TXT_JSON_XPATH", "", false},
        {"ID_CHO_JSON_XPATH", "0", false},
        {"ID_BTN_JSON_XPATH_TRY", "Try", false},
        // The interpreter.
        {"ID_CHK_INTERPRETER", "0", true},
        {"ID_CHO_INTERPRETER_DATA_TYPE", "4", false},
        {"ID_CHK_INTERPRETER_UPDATES", "1", false},
        {"ID_CHO_INTERPRETER_CONDITION", "3", false},
        {"ID_CHO_INTERPRETER_SPECIFIC_VALUE", "1", false},
        {"ID_TXT_INTERPRETER_VALUE_CMP", "", false},
        {"ID_BTN_TRY", "Try", false},
        // The views.
        {"ID_NB_CONTENT", "0", true},
        {"ID_TXT_CONTENT_SOURCE", "", true},
        {"ID_TXT_FILTER_REGEX", "", true},
        {"ID_TXT_FILTER_XML_XPATH", "", true},
        {"ID_TXT_FILTER_JSON_XPATH", "", true},
        {"ID_CHO_WRAP_MODE", "0", true},
        {"ID_TXT_FIND", "", true},
        {"ID_BTN_FIND_NEXT", "Find next...", true},
    });

    // The standard buttons.
    wxWindow* ok = ui.FindById(wxID_OK);
    // The standard "No" identifier serves the button that accepts the changes but keeps the GUID.
    // A new item has no GUID calculated yet, and the button starts disabled.
    wxWindow* keepGuid = ui.FindById(wxID_NO);
    wxWindow* cancel = ui.FindById(wxID_CANCEL);
    // Fatal, since all three pointers are dereferenced below.
    ASSERT_TRUE(ok != nullptr && keepGuid != nullptr && cancel != nullptr);
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(ok, dialog->GetDefaultItem());
    EXPECT_FALSE(keepGuid->IsEnabled());
    EXPECT_EQ("OK (Keep GUID)", keepGuid->GetLabel());
    EXPECT_TRUE(cancel->IsEnabled());
    EXPECT_TRUE(ok->GetToolTipText().StartsWith("Apply the changes, calculate a new GUID"));
    EXPECT_TRUE(keepGuid->GetToolTipText().StartsWith("Apply the changes, keep the GUID"));
    EXPECT_EQ("Discard all changes and close the dialog.", cancel->GetToolTipText());

    // Read-only views and fields, and the comparison value's limit.
    for (const char* name : {"ID_TXT_DOWNLOAD", "ID_TXT_CONTENT_SOURCE", "ID_TXT_FILTER_REGEX",
                             "ID_TXT_FILTER_XML_XPATH", "ID_TXT_FILTER_JSON_XPATH"})
        EXPECT_FALSE(ui.Find<wxTextCtrl>(name)->IsEditable()) << name;
    auto* valueCmp = ui.Find<wxTextCtrl>("ID_TXT_INTERPRETER_VALUE_CMP");
    // The field starts disabled, as the table above shows, so it is enabled by hand before text is
    // inserted at the cursor.
    valueCmp->Enable();
    valueCmp->SetFocus();
    // Thirty-two characters fill the field exactly and are all kept. The thirty-third, written
    // next, has to be dropped, leaving the length at 32.
    valueCmp->WriteText(wxString('9', 32));
    EXPECT_EQ(32u, valueCmp->GetValue().length());
    valueCmp->WriteText("9");
    EXPECT_EQ(32u, valueCmp->GetValue().length());
}

// Guards the link between what a choice shows and what is stored. Since a position is used as a
// code, swapping or inserting entries would silently change the meaning of saved items, and this
// test would fail.
TEST_F(ItemDlgTest, ChoicesListTheirEntriesInTheOrderOfTheirCodes)
{
    Open();
    WindowDriver ui(dialog);
    // Each list is written as one string joined with '|', so a single comparison covers the
    // wording, the number and the order of the entries. No label contains the separator itself.
    const std::pair<const char*, wxString> choices[] = {
        {"ID_CHO_UPDATE_CHECK",
         "Quick check based on header (only)|Deep check based on content (only)|Quick check + deep check (as "
         "fallback)|Quick check + deep check (always both)|Turn off content check (e.g. ping only)"},
        {"ID_CHO_UPDATE_CHECK_HEADER",
         "Header flag: Date ('last-modified' property)|Header flag: Size "
         "('content-length' property)|Header flags: Date and size (both properties)"},
        {"ID_CHO_PING_SEQUENCES", "1|2|3|5|10"},
        {"ID_CHO_INTERVAL", "500|1000|2000|3000|5000"},
        {"ID_CHO_CMD_TRIGGER",
         "Issue no command on update|Issue item specific command on update:|Issue global command on "
         "update|Issue "
         "item specific command on update (only once):|Issue global command on update (only once)|Issue item "
         "specific command on update (initially and only once):|Issue global command on update (initially "
         "and "
         "only once)|Issue item specific command on state change:|Issue global command on state change"},
        {"ID_CHO_SND_TRIGGER",
         "Play no sound on update|Play item specific sound on update:|Play global sound on update|Play item "
         "specific sound on update (only once):|Play global sound on update (only once)|Play item specific "
         "sound "
         "on update (initially and only once):|Play global sound on update (initially and only once)|Play "
         "item "
         "specific sound on state change:|Play global sound on state change"},
        {"ID_CHO_COMP_CMD_TRIGGER", "Use global compare command|Use item specific compare command:"},
        {"ID_CHO_XML_XPATH", "HTML|XML"},
        {"ID_CHO_JSON_XPATH", "JSON Pointer|JSONPath"},
        {"ID_CHO_INTERPRETER_DATA_TYPE", "Boolean|Integer (Type 1.000)|Integer (Type 1,000)|Float (Type "
                                         "1.234,56)|Float (Type 1,234.56)|String"},
        {"ID_CHO_INTERPRETER_CONDITION", "equal to|not equal to|above|below"},
        {"ID_CHO_INTERPRETER_SPECIFIC_VALUE", "Previous value|Specific value"},
        {"ID_CHO_WRAP_MODE", "No wrapping (default)|Character wrapping|Word wrapping|Best wrapping"},
    };
    // The strings come from the live controls, so this checks what the dialog filled in, not only
    // the tables of ItemDlgChoices.
    for (const auto& choice : choices)
        EXPECT_EQ(choice.second, wxJoin(ui.Find<wxChoice>(choice.first)->GetStrings(), '|')) << choice.first;

    // Where a choice stands for an enumeration, the position is the value,
    // and the item model's texts of the same codes line up with it.
    using C = ItemDlgChoices;
    // The ping lists are left out because their codes are the stored values themselves, such as
    // 500 at position 0; EntryOf and CodeOf translate those.
    for (const ChoiceEntries* entries :
         {&C::CmdTrigger(), &C::SndTrigger(), &C::CompCmdTrigger(), &C::DataType(), &C::Condition(),
          &C::SpecificValue(), &C::WrapMode()})
        for (size_t i = 0; i < entries->size(); ++i)
            EXPECT_EQ(static_cast<int>(i), (*entries)[i].code) << (*entries)[i].label;
    // Code to text and back must give the same code. A text the reverse function did not know
    // would come back as the fallback code, so a missing pair shows up for every code except the
    // fallback's own.
    for (const ChoiceEntry& entry : C::DataType())
        EXPECT_EQ(entry.code, TextToDataType(DataTypeToText(entry.code))) << entry.label;
    for (const ChoiceEntry& entry : C::Condition())
        EXPECT_EQ(entry.code, TextToCondition(ConditionToText(entry.code))) << entry.label;
    // Covers the trigger texts for each entry of the command list, the longest of the enumerated
    // lists with nine entries.
    for (const ChoiceEntry& entry : C::CmdTrigger())
        EXPECT_EQ(entry.code, TextToTrigger(TriggerToText(entry.code))) << entry.label;
    // An unknown code falls back to the entry a new item starts with.
    const ConfigItem fresh;
    // The expected values are taken from a default-constructed item rather than written as
    // numbers, so a change of default in ConfigItem has to be matched by the parsing functions.
    EXPECT_EQ(fresh.data_type, TextToDataType("no such type"));
    EXPECT_EQ(fresh.condition, TextToCondition("no such condition"));
}

// Needs no window, hence no fixture. It covers both directions of the mapping, including values
// that are not in the list, such as those from a configuration edited by hand.
TEST(ItemDlgChoicesTest, PingChoicesMapStoredValuesToEntriesAndBack)
{
    using C = ItemDlgChoices;
    // Stored value -> entry, with the entries a value outside the list falls back to.
    const std::pair<int, int> sequences[] = {{1, 0},  {2, 1}, {3, 2}, {5, 3},
                                             {10, 4}, {4, 2}, {0, 2}, {-1, 2}};
    // The last argument is a fallback position, not a value. A stored 10 is found at position 4,
    // while a stored 4 is not in the list 1, 2, 3, 5, 10 and ends at position 2, the entry 3.
    for (const auto& c : sequences)
        EXPECT_EQ(c.second, C::EntryOf(C::PingSequences(), c.first, 2)) << c.first;
    const std::pair<int, int> intervals[] = {{500, 0}, {1000, 1}, {2000, 2}, {3000, 3}, {5000, 4}, {750, 1}};
    // A stored 750 lies between two entries and is not rounded to a neighbour by distance: it
    // takes the fallback position 1, which is 1000.
    for (const auto& c : intervals)
        EXPECT_EQ(c.second, C::EntryOf(C::PingInterval(), c.first, 1)) << c.first;
    // Entry -> stored value, with the value for no entry or one beyond the list.
    const std::pair<int, int> stored[] = {{0, 1}, {3, 5}, {4, 10}, {5, 3}, {-1, 3}};
    // Here the last argument is a fallback value, unlike in EntryOf; both are plain integers, so
    // mixing them up would still compile. Position 3 gives 5, while position 5, one past the end,
    // and -1 both give the value 3.
    for (const auto& c : stored)
        EXPECT_EQ(c.second, C::CodeOf(C::PingSequences(), c.first, 3)) << c.first;
    EXPECT_EQ(5000, C::CodeOf(C::PingInterval(), 4, 1000));
    // wxNOT_FOUND is what a choice without a selection reports, so an empty selection is stored as
    // the default interval.
    EXPECT_EQ(1000, C::CodeOf(C::PingInterval(), wxNOT_FOUND, 1000));
}

// The tools are read by counting up from 1 until a number is missing. With 1, 2 and 4 set, the gap
// at 3 ends the list and "Unreached" does not appear.
TEST_F(ItemDlgTest, CommandChoicesListTheToolRegistryUpToItsFirstGap)
{
    AppConfigManager* store = settings->Store();
    // Fatal, because a tool that was not stored would shift the expected gap and make the result
    // below misleading.
    ASSERT_TRUE(store->SetTool(1, "Editor", "gedit %new"));
    ASSERT_TRUE(store->SetTool(2, "Diff", "meld %old %new"));
    ASSERT_TRUE(store->SetTool(4, "Unreached", "true"));
    Open();
    WindowDriver ui(dialog);
    for (const char* name : {"ID_CHO_CMD", "ID_CHO_COMP_CMD"})
    {
        EXPECT_EQ("Editor|Diff", wxJoin(ui.Find<wxChoice>(name)->GetStrings(), '|')) << name;
        // A filled list still starts without a selection, so a new item does not get the first
        // tool by accident.
        EXPECT_EQ(wxNOT_FOUND, ui.Selection(name)) << name;
    }
}

// A global command moves the command trigger to position 2, "Issue global command on update". The
// compare trigger is 0 in every case, since position 0 already means the global compare command,
// and the sound trigger stays at the global sound.
TEST_F(ItemDlgTest, TriggersStartFromTheGlobalCommandsAndSound)
{
    struct Case
    {
        const char* what;
        const char* command;
        const char* compCmd;
        int cmdTrigger;
        int compCmdTrigger;
    };
    const Case cases[] = {
        {"nothing global", "", "", 0, 0},
        {"a global command", "notify-send %desc", "", 2, 0},
        {"a global compare command", "", "meld %old %new", 0, 0},
    };
    for (const Case& c : cases)
    {
        // Both keys are written in each round, with an empty text where the case has none.
        // Otherwise the command of the second case would still be set in the third.
        Config()->Write("/Commands/Command", c.command);
        Config()->Write("/Commands/CompCmd", c.compCmd);
        Open();
        WindowDriver ui(dialog);
        EXPECT_EQ(c.cmdTrigger, ui.Selection("ID_CHO_CMD_TRIGGER")) << c.what;
        EXPECT_EQ(c.compCmdTrigger, ui.Selection("ID_CHO_COMP_CMD_TRIGGER")) << c.what;
        EXPECT_EQ(2, ui.Selection("ID_CHO_SND_TRIGGER")) << c.what;
        // The settings are taken up when a dialog is built, so each case needs a new one.
        Close();
    }
}

// Sends each of the nine scroll event types to each of the three sliders, 27 events in all. A
// label bound to only some of the types would lag behind for certain ways of moving the slider.
TEST_F(ItemDlgTest, SliderValueLabelsFollowEveryScrollEvent)
{
    Open();
    WindowDriver ui(dialog);
    const std::pair<const char*, const char*> sliders[] = {{"ID_SLD_MINUTES", "ID_LBL_MINUTES_VALUE"},
                                                           {"ID_SLD_HOURS", "ID_LBL_HOURS_VALUE"},
                                                           {"ID_SLD_DAYS", "ID_LBL_DAYS_VALUE"}};
    const wxEventType types[] = {wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
                                 wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
                                 wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    int position = 0;
    for (const auto& slider : sliders)
        for (wxEventType type : types)
        {
            auto* control = ui.Find<wxSlider>(slider.first);
            // Gives 3, 6, 9 and so on up to 21, then 4 and onwards, within 3 to 22. The value
            // differs from the one before on every step, and from the initial labels 0 and 1, so a
            // label that was not updated cannot pass by chance.
            position = position % 20 + 3;
            control->SetValue(position);
            // The event is built by hand so that each type is tested on its own. It carries the
            // control as its source, and ProcessEvent handles it before returning, so the label
            // can be read at once.
            wxScrollEvent event(type, control->GetId(), position);
            event.SetEventObject(control);
            control->GetEventHandler()->ProcessEvent(event);
            EXPECT_EQ(wxString::Format("%d", position), ui.Value(slider.second))
                << slider.first << " " << type;
        }
}

TEST_F(ItemDlgTest, HelpLinksOpenThroughTheDesktop)
{
    Open();
    WindowDriver ui(dialog);
    for (const char* name : {"ID_HYP_REGEX", "ID_HYP_XML_XPATH", "ID_HYP_JSON_XPATH"})
    {
        // The answer is set before each click, so the link is handled by the test desktop, which
        // records the address.
        desktop->BrowserAnswer(true);
        ui.Click(name);
    }
    // Fatal, because the checks below index the list up to its third entry.
    ASSERT_EQ(3u, desktop->browserUrls.size());
    EXPECT_EQ("https://docs.wxwidgets.org/3.2/overview_resyntax.html", desktop->browserUrls[0]);
    EXPECT_TRUE(desktop->browserUrls[1].StartsWith("https://"));
    // The XML and JSON help links lead to the same page.
    EXPECT_EQ(desktop->browserUrls[1], desktop->browserUrls[2]);
}

// Runs the dialog through a whole life, shown, with a downloaded page and closed again, and
// expects no message from the toolkit during that time.
TEST_F(ItemDlgTest, ShownWithItsContentPageAndClosedItLeavesTheToolkitQuiet)
{
    // Marks the starting point, so messages left by earlier tests in the same process are not
    // counted here.
    const size_t before = ToolkitMessages::Count();
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("<p>quiet</p>"));
    Open();
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    PumpPending();
    WindowDriver ui(dialog);
    // The address has to be in place before the page changes, because selecting the content page
    // starts the download from it.
    ui.SetText("ID_TXT_ITEM_ADDR", server.WxUrl("/page"));
    ui.Select("ID_NB_ITEM_DLG", 1);
    // The text arrives from the worker through the event loop, so the loop must be pumped while
    // waiting.
    ASSERT_TRUE(PumpUntil([&] { return dialog->downloadedContent == "<p>quiet</p>"; }));
    PumpPending();
    Close();
    // Gives work queued during the closing a chance to run, so that messages caused by it are
    // still counted.
    PumpPending();
    std::string messages;
    // The lines are joined into one text so that a failure prints the messages themselves and not
    // just their number.
    for (const std::string& line : ToolkitMessages::Since(before))
        messages += line + "\n";
    EXPECT_EQ("", messages);
}

TEST_F(ItemDlgTest, KeepsItsGeometry)
{
    // The helper receives a way to create the dialog instead of a finished one, since checking
    // that geometry is kept takes more than one instance.
    ExpectGeometryKept([] { return new ItemDlg(nullptr); }, "ItemDlg");
}

// Covers the way from the stored mode through the selection to the style of the view, and back to
// the store on closing. The second half does the same for a mode picked by the user.
TEST_F(ItemDlgTest, OpensInTheStoredWrapModeAndStoresItOnClose)
{
    struct Case
    {
        const char* what;
        // -1 is a value that really is written, while -2 only tells the loop to write nothing.
        long stored; // -2: no key
        int selection;
        long wrapStyle;
    };
    const Case cases[] = {
        {"best wrapping", 3, 3, wxTE_BESTWRAP}, {"character wrapping", 1, 1, wxTE_CHARWRAP},
        {"no wrapping", 0, 0, wxTE_DONTWRAP},   {"beyond the modes", 4, 0, wxTE_DONTWRAP},
        {"unset", -1, 0, wxTE_DONTWRAP},        {"no key", -2, 0, wxTE_DONTWRAP},
    };
    // Masks out the styles that have nothing to do with wrapping. wxTE_BESTWRAP has no bit of its
    // own in wxWidgets, so the comparison for it holds only when none of the other wrap bits is
    // set.
    const long wrapBits = wxTE_BESTWRAP | wxTE_CHARWRAP | wxTE_WORDWRAP | wxTE_DONTWRAP;
    for (const Case& c : cases)
    {
        // Closing the previous editor stored a mode, so without this the "no key" case would find
        // that leftover value.
        Config()->DeleteEntry("/ItemDlg/WrapMode");
        if (c.stored != -2)
            Config()->Write("/ItemDlg/WrapMode", c.stored);
        Open();
        WindowDriver ui(dialog);
        EXPECT_EQ(c.selection, ui.Selection("ID_CHO_WRAP_MODE")) << c.what;
        auto* view = ui.Find<wxTextCtrl>("ID_TXT_CONTENT_SOURCE");
        ASSERT_NE(nullptr, view) << c.what;
        EXPECT_EQ(c.wrapStyle, view->GetWindowStyleFlag() & wrapBits) << c.what;
        // The view made for the stored mode must still be a full replacement for the control: same
        // identifier, read-only, with its tooltip, minimum height, parent and place in the sizer.
        // Losing one of these would break lookups or the layout.
        EXPECT_EQ(ItemDlg::ID_TXT_CONTENT_SOURCE, view->GetId()) << c.what;
        EXPECT_FALSE(view->IsEditable()) << c.what;
        EXPECT_TRUE(view->GetToolTipText().StartsWith("Source of the item's content")) << c.what;
        EXPECT_GE(view->GetMinSize().y, 200) << c.what;
        EXPECT_EQ(view->GetParent(), ui.Find("ID_PAN_CONTENT_SOURCE")) << c.what;
        EXPECT_TRUE(view->GetContainingSizer() != nullptr) << c.what;
        // The wrap mode applies to the source view only; the three result views stay unwrapped in
        // every case.
        for (const char* result :
             {"ID_TXT_FILTER_REGEX", "ID_TXT_FILTER_XML_XPATH", "ID_TXT_FILTER_JSON_XPATH"})
            EXPECT_EQ(wxTE_DONTWRAP, ui.Find<wxTextCtrl>(result)->GetWindowStyleFlag() & wrapBits) << result;
        Close();
        // Closing writes the mode in effect, not the one that was read, so a stored 4 becomes 0.
        // The default -5 is no possible mode and shows when nothing was written.
        EXPECT_EQ(c.selection, Config()->ReadLong("/ItemDlg/WrapMode", -5)) << c.what;
    }

    // A mode chosen by the user rebuilds the view and is kept for the next editor.
    Open();
    WindowDriver ui(dialog);
    auto* before = ui.Find<wxTextCtrl>("ID_TXT_CONTENT_SOURCE");
    // Text to be carried over into the new view; ChangeValue sets it without sending a text event.
    before->ChangeValue("kept text");
    ui.Select("ID_CHO_WRAP_MODE", 2);
    // The choice replaced the control, so it has to be looked up again; the earlier pointer must
    // not be used from here on.
    auto* after = ui.Find<wxTextCtrl>("ID_TXT_CONTENT_SOURCE");
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(wxTE_WORDWRAP, after->GetWindowStyleFlag() & wrapBits);
    EXPECT_EQ("kept text", after->GetValue());
    Close();
    EXPECT_EQ(2, Config()->ReadLong("/ItemDlg/WrapMode", -5));
    Open();
    EXPECT_EQ(2, WindowDriver(dialog).Selection("ID_CHO_WRAP_MODE"));
}

// Covers two ways of having no colour: a key that asks for the default and keys that are absent.
// Both leave black, blue and red for the texts, while the panel colours stay invalid because they
// have no default of their own.
TEST_F(ItemDlgTest, WithoutConfiguredColoursTheDefaultsStay)
{
    WriteColour("wxTextCtrl_text", wxNullColour); // asks for the default
    Open();
    EXPECT_EQ(wxColour("black"), dialog->HighlightColours.text);
    EXPECT_EQ(wxColour("blue"), dialog->HighlightColours.highlighted);
    EXPECT_EQ(wxColour("red"), dialog->HighlightColours.error);
    EXPECT_FALSE(dialog->HighlightColours.panelBackground.IsOk());
    EXPECT_FALSE(dialog->HighlightColours.panelForeground.IsOk());
    for (wxWindow* panel : Panels())
    {
        ASSERT_NE(nullptr, panel);
        // These two tell whether a colour was set on the window itself. Comparing
        // GetBackgroundColour would not do, since it returns a valid theme colour even when
        // nothing was set.
        EXPECT_FALSE(panel->UseBgCol()) << panel->GetName();
        EXPECT_FALSE(panel->UseForegroundColour()) << panel->GetName();
    }
}

// Mixes the cases in one configuration: three complete colours are taken over, the error colour
// asks for its default, and the text colour is switched on but has no components, so it stays
// black instead of being read as some other colour.
TEST_F(ItemDlgTest, ConfiguredColoursReplaceTheDefaultsAndPaintEveryPagePanel)
{
    const wxColour background(250, 240, 200);
    const wxColour foreground(20, 40, 90);
    const wxColour highlighted(0, 128, 0);
    WriteColour("wxPanel_background", background);
    WriteColour("wxPanel_foreground", foreground);
    WriteColour("wxTextCtrl_highlighted", highlighted);
    WriteColour("wxTextCtrl_error", wxNullColour);
    Config()->Write("/Colours/wxTextCtrl_text_N", 0L); // incomplete: no components
    Open();
    EXPECT_EQ(wxColour("black"), dialog->HighlightColours.text);
    EXPECT_EQ(highlighted, dialog->HighlightColours.highlighted);
    EXPECT_EQ(wxColour("red"), dialog->HighlightColours.error);
    EXPECT_EQ(background, dialog->HighlightColours.panelBackground);
    EXPECT_EQ(foreground, dialog->HighlightColours.panelForeground);
    const std::vector<wxWindow*> panels = Panels();
    // Makes sure the loop below really visits every page panel.
    ASSERT_EQ(16u, panels.size());
    for (wxWindow* panel : panels)
    {
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(background, panel->GetBackgroundColour()) << panel->GetName();
        EXPECT_EQ(foreground, panel->GetForegroundColour()) << panel->GetName();
    }
}

// Follows the preview worker from the dialog's construction to its end, through the thread
// registry and the log.
TEST_F(ItemDlgTest, StartsItsPreviewWorkerAndEndsItWhenClosed)
{
    // The registry is shared by the process, so the test compares against the count before Open()
    // instead of a fixed number.
    const uint32_t registered = ThreadManager::Instance()->GetCount();
    // Installed before Open(), so the log covers the dialog's whole life.
    LogCapture log;
    Open();
    EXPECT_TRUE(dialog->ready);
    ASSERT_NE(nullptr, dialog->previewThread);
    EXPECT_TRUE(dialog->previewThread->IsStarted());
    EXPECT_EQ("ItemDlg", dialog->previewThread->GetThreadName());
    EXPECT_EQ(9u, dialog->previewThread->GetIndex());
    EXPECT_EQ(registered + 1, ThreadManager::Instance()->GetCount());
    EXPECT_TRUE(dialog->downloadedContent.empty());
    EXPECT_TRUE(dialog->monitoredContent.empty());
    EXPECT_TRUE(dialog->ignoreGroups.empty());
    // The worker's start notices reach the dialog and are taken.
    wxTheApp->ProcessPendingEvents();

    Close();
    // Taken right after closing, before anything else can add lines after the closing notices.
    std::vector<wxString> texts = log.Texts();
    const std::vector<wxString> expected = {"Destroying content thread (if any)...",
                                            "Deleting detached content thread...", "Done."};
    // Fatal, because the next line steps back three entries from the end. Only those last lines
    // are compared; what was logged earlier does not matter.
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(expected, std::vector<wxString>(texts.end() - 3, texts.end()));
    ASSERT_TRUE(PreviewEnded());
    // Closing only asks the worker to end, so the count is compared after PreviewEnded() has
    // confirmed the exit. It must then be back at its starting value.
    EXPECT_EQ(registered, ThreadManager::Instance()->GetCount());
}

// Closing does not wait for the worker, so a quick reopening could have two of them at work at
// once. The test shows that the waiting happens in the next Open().
TEST_F(ItemDlgTest, ANewEditorStartsItsWorkerOnlyOnceThePreviousOneHasLeftTheHandle)
{
    Open();
    Close(); // the worker is asked to end, not waited for
    // Fetched before the second Open(), because the new editor starts a worker of its own. The
    // handle stays usable after the dialog it came from is gone.
    WorkerThread::ExitHandle first = ItemDlg::LastPreviewExit();
    ASSERT_TRUE(first);
    Open();
    // Checked straight after Open() without pumping or waiting, so it can hold reliably only if
    // opening waited for the first worker.
    EXPECT_TRUE(first->HasExited());
    ASSERT_NE(nullptr, dialog->previewThread);
    EXPECT_TRUE(dialog->previewThread->IsStarted());
    // Events queued to an editor that goes before handling them are dropped
    // with their records.
    Close();
    // Runs whatever is still queued now that the dialog is gone; an event delivered to the
    // destroyed editor would show up here.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(PreviewEnded());
}

// Takes one picture of each page of the item settings. The data is made up, and the tools are
// registered so that the command choices are not empty.
TEST_F(ItemDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    AppConfigManager* store = settings->Store();
    store->SetTool(1, "Editor", "gedit %new");
    store->SetTool(2, "Diff", "meld %old %new");
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_ITEM_ADDR", "http://127.0.0.1:8080/prices.html");
    ui.SetText("ID_TXT_ITEM_DESCR", "Prices");
    ui.SetText("ID_TXT_HEADER_ENTRIES", "Accept: text/html\nAccept-Language: en");
    auto* settingsPages = ui.Find<wxNotebook>("ID_NOB_ITEM_SETTINGS");
    // In the order of the notebook pages: page 0 is saved as "item-editor-general-content-check".
    // A page that is added or moved needs the same change here, or the pictures get the wrong
    // names.
    const char* const general[] = {"content-check", "ping-check",     "header-entries",
                                   "post",          "check-interval", "post-process"};
    for (size_t page = 0; page < std::size(general); ++page)
    {
        settingsPages->ChangeSelection(page);
        EXPECT_TRUE(Picture(wxString("item-editor-general-") + general[page]));
    }
}

// Changes pages with ChangeSelection, which sends no page events, so showing the content page does
// not start a download from the address entered above.
TEST_F(ItemDlgTest, ScreenshotContentPage)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_ITEM_ADDR", "http://127.0.0.1:8080/prices.html");
    // Without a download: the view filled by hand.
    ui.Find<wxNotebook>("ID_NB_ITEM_DLG")->ChangeSelection(1);
    ui.Find<wxTextCtrl>("ID_TXT_CONTENT_SOURCE")
        ->ChangeValue("<html>\n<head><title>Prices</title></head>\n<body>\n<p>Apples: 3 EUR</p>\n"
                      "<p>Pears: 12 EUR</p>\n</body>\n</html>\n");
    auto* filterPages = ui.Find<wxNotebook>("ID_NB_CONTENT_FILTER");
    // The filter pages in notebook order; the index selects the page and the name goes into the
    // picture's name, so page 3 becomes "item-editor-content-interpreter".
    const char* const content[] = {"regex", "xml-xpath", "json-xpath", "interpreter"};
    for (size_t page = 0; page < std::size(content); ++page)
    {
        filterPages->ChangeSelection(page);
        EXPECT_TRUE(Picture(wxString("item-editor-content-") + content[page]));
    }
}
