// The item editor's dependent controls, as tables of a governing control's
// state and the enabled states it gives the controls it governs (when the
// user changes it and when an item is loaded), the once-per-run warning of
// the state-change triggers, and the small actions: the browser, the sound
// chooser, the ignore groups and the clipboard.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/notebook.h>

#include "ConfigItem.h"
#include "ItemDlgFixture.h"
#include "Screenshot.h"
#include "TestText.h"

namespace
{
// Works an item editor through its controls by name and compares the enabled states, values and
// selections it ends up with against tables. Open() brings up a new editor and Edit() one loaded
// with a stored item. Close() ends it, so a test can run through several editors while settings
// and desktop carry over. A WindowDriver is made from the editor open at that moment, so another
// editor needs another driver. Answers to message boxes, choosers and launches are given to
// desktop before the click that needs them, and what was shown or launched is read back from its
// lists afterwards.
class ItemDlgControlsTest : public ItemDlgFixture
{
protected:
    struct Enabled
    {
        const char* name;
        bool enabled;
    };
    // Makes its own driver from the current dialog, so it has to run between Open() or Edit() and
    // Close(). The control's name is added to the failure, since one source line checks the whole
    // table.
    void ExpectEnabled(const std::vector<Enabled>& states) const
    {
        WindowDriver ui(dialog);
        for (const Enabled& state : states)
            EXPECT_EQ(state.enabled, ui.Enabled(state.name)) << state.name;
    }

    // With this flag set in the settings, choosing a state-change trigger brings up no warning. It
    // has to be written before the first such choice, and it serves tests that expect no message
    // at all.
    void QuietStateChangeTriggers() { settings->Config()->Write("/Interval/StateChangedWarning", true); }
};
} // namespace

TEST_F(ItemDlgControlsTest, CheckTypeEnablesTheHeaderChoiceAndTheContentOptions)
{
    // selection is the entry's index in the check type choice; header and content are the enabled
    // states expected for the header choice and for the content options.
    struct Case
    {
        int selection;
        bool header;
        bool content;
    };
    // Entry 0 needs the header choice alone, entry 1 the content options alone, entries 2 and 3
    // both, entry 4 neither.
    const Case cases[] = {
        {0, true, false}, {1, false, true}, {2, true, true}, {3, true, true}, {4, false, false}};
    for (bool ignores : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "entry " << c.selection << ", ignores " << ignores);
            Open();
            WindowDriver ui(dialog);
            // Set before the entry is chosen, because entries 0 and 4 disable this box and its
            // tick has to survive that.
            ui.SetCheck("ID_CHK_IGNORES", ignores);
            ui.Select("ID_CHO_UPDATE_CHECK", c.selection);
            // The button needs both conditions: with entry 1 and no ignores the box is enabled but
            // the button is not, and with entry 0 and ignores ticked both are disabled.
            ExpectEnabled({{"ID_CHO_UPDATE_CHECK_HEADER", c.header},
                           {"ID_CHK_WHITESPACE", c.content},
                           {"ID_CHK_IGNORES", c.content},
                           {"ID_BTN_SELECT_IGNORES", c.content && ignores}});
            // Only the enabled state changes, never the check state.
            EXPECT_TRUE(ui.Checked("ID_CHK_WHITESPACE"));
            EXPECT_EQ(ignores, ui.Checked("ID_CHK_IGNORES"));
            Close();
        }
}

TEST_F(ItemDlgControlsTest, SwitchesEnableWhatTheyGovern)
{
    // One check box and the controls that have to follow its tick in both directions.
    struct Case
    {
        const char* governing;
        std::vector<const char*> governed;
    };
    const Case cases[] = {
        {"ID_CHK_IGNORES", {"ID_BTN_SELECT_IGNORES"}},
        {"ID_CHK_PING", {"ID_CHO_PING_SEQUENCES", "ID_CHO_INTERVAL"}},
        {"ID_CHK_CONTENT_CONTAINS", {"ID_TXT_CONTENT_CONTAINS"}},
        {"ID_CHK_POST", {"ID_TXT_POST_FIELDS"}},
        {"ID_CHK_INTERVAL", {"ID_SLD_MINUTES", "ID_SLD_HOURS", "ID_SLD_DAYS"}},
    };
    Open();
    WindowDriver ui(dialog);
    // The keyword box is disabled while there is no command trigger, so its row needs one. This
    // trigger is not a state-change one, so no warning comes up that would need an answer.
    ui.Select("ID_CHO_CMD_TRIGGER", ACTION_TRIGGER_GLOBAL_EVERY_UPDATE);
    for (const Case& c : cases)
        for (bool on : {true, false})
        {
            SCOPED_TRACE(testing::Message() << c.governing << " " << on);
            ui.SetCheck(c.governing, on);
            for (const char* governed : c.governed)
                EXPECT_EQ(on, ui.Enabled(governed)) << governed;
        }
    // The last row has just left the interval box unticked: the sliders are disabled now, but the
    // labels showing their values stay enabled.
    for (const char* label : {"ID_LBL_MINUTES_VALUE", "ID_LBL_HOURS_VALUE", "ID_LBL_DAYS_VALUE"})
        EXPECT_TRUE(ui.Enabled(label)) << label;
    // A new editor starts at 0 minutes, 0 hours and 1 day. Joined into one text, a failure shows
    // all three values at once.
    EXPECT_EQ("0|0|1", ui.Value("ID_LBL_MINUTES_VALUE") + "|" + ui.Value("ID_LBL_HOURS_VALUE") + "|" +
                           ui.Value("ID_LBL_DAYS_VALUE"));

    // Entry 1 comes first and last, so that enabling is also seen after a real change from entry
    // 0.
    for (int entry : {1, 0, 1})
    {
        ui.Select("ID_CHO_COMP_CMD_TRIGGER", entry);
        EXPECT_EQ(entry == 1, ui.Enabled("ID_CHO_COMP_CMD")) << entry;
    }
}

TEST_F(ItemDlgControlsTest, InterpreterControlsFollowTheThreeSwitches)
{
    // Counts through all eight combinations, one bit per switch. For example, 5 is binary 101:
    // interpreter on, updates off, specific on, which leaves the updates box and the data type
    // enabled but not the condition, the comparison value or the try button.
    for (int bits = 0; bits < 8; ++bits)
    {
        const bool on = (bits & 1) != 0, updates = (bits & 2) != 0, specific = (bits & 4) != 0;
        SCOPED_TRACE(testing::Message()
                     << "interpreter " << on << ", updates " << updates << ", specific " << specific);
        Open();
        WindowDriver ui(dialog);
        // The interpreter is ticked first and gets its tested state last. With bits 6 the other
        // two switches are already on when it is unticked, so that one step has to disable
        // everything below it.
        ui.SetCheck("ID_CHK_INTERPRETER", true);
        ui.Select("ID_CHO_INTERPRETER_SPECIFIC_VALUE", specific ? 1 : 0);
        ui.SetCheck("ID_CHK_INTERPRETER_UPDATES", updates);
        ui.SetCheck("ID_CHK_INTERPRETER", on);
        // The conditions nest: the comparison value and the try button need all three switches,
        // the condition and the specific value choice need two, and the interpreter box itself is
        // enabled throughout.
        ExpectEnabled({{"ID_CHK_INTERPRETER", true},
                       {"ID_CHK_INTERPRETER_UPDATES", on},
                       {"ID_CHO_INTERPRETER_DATA_TYPE", on},
                       {"ID_CHO_INTERPRETER_CONDITION", on && updates},
                       {"ID_CHO_INTERPRETER_SPECIFIC_VALUE", on && updates},
                       {"ID_TXT_INTERPRETER_VALUE_CMP", on && updates && specific},
                       {"ID_BTN_TRY", on && updates && specific}});
        Close();
    }
}

TEST_F(ItemDlgControlsTest, TriggersEnableTheItemsOwnCommandSoundAndTheKeyword)
{
    // The loop below also selects the state-change triggers, for command and sound, and the
    // closing check allows no message.
    QuietStateChangeTriggers();
    Open();
    WindowDriver ui(dialog);
    ui.Select("ID_CHO_CMD_TRIGGER", ACTION_TRIGGER_GLOBAL_EVERY_UPDATE);
    // Ticked while a trigger allows it; the loop then begins with no trigger, which disables the
    // box but has to keep the tick.
    ui.SetCheck("ID_CHK_CONTENT_CONTAINS", true);
    for (int trigger = ACTION_TRIGGER_NONE; trigger <= ACTION_TRIGGER_GLOBAL_STATE_CHANGE; ++trigger)
    {
        SCOPED_TRACE(trigger);
        // Odd codes are the item's own triggers; even ones are the global triggers and 0 for none.
        // The loop and this rule both depend on the order of the trigger constants, so a new
        // constant in between would shift the expected states.
        const bool own = trigger % 2 == 1;
        ui.Select("ID_CHO_CMD_TRIGGER", trigger);
        ui.Select("ID_CHO_SND_TRIGGER", trigger);
        // The command, the sound file and its button need a trigger of the item's own, while the
        // keyword is content with any trigger except none.
        ExpectEnabled({{"ID_CHO_CMD", own},
                       {"ID_CHK_CONTENT_CONTAINS", trigger != 0},
                       {"ID_TXT_CONTENT_CONTAINS", trigger != 0},
                       {"ID_TXT_SND", own},
                       {"ID_BTN_SND", own}});
        // Disabled, never unchecked.
        EXPECT_TRUE(ui.Checked("ID_CHK_CONTENT_CONTAINS"));
    }
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ItemDlgControlsTest, StateChangeTriggersWarnOncePerRunEachForCommandAndSound)
{
    Open();
    WindowDriver ui(dialog);
    // One answer for one box: the selections up to the next MessageAnswer() must not ask again.
    desktop->MessageAnswer(wxOK);
    ui.Select("ID_CHO_CMD_TRIGGER", ACTION_TRIGGER_GLOBAL_STATE_CHANGE);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Warning", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_WARNING, desktop->messages[0].icon);
    EXPECT_EQ("Triggers on state changes must be enabled in the application configuration.",
              desktop->messages[0].message);
    // The warning only informs: the chosen trigger stays selected.
    EXPECT_EQ(ACTION_TRIGGER_GLOBAL_STATE_CHANGE, ui.Selection("ID_CHO_CMD_TRIGGER"));

    // Neither the same trigger again, nor the other state-change trigger, nor a second editor may
    // warn anew, so the count is still 1 after all three. The memory of the warning therefore has
    // to outlive the editor.
    ui.Select("ID_CHO_CMD_TRIGGER", ACTION_TRIGGER_GLOBAL_STATE_CHANGE);
    ui.Select("ID_CHO_CMD_TRIGGER", ACTION_TRIGGER_ITEM_STATE_CHANGE);
    Close();
    Open();
    WindowDriver again(dialog);
    again.Select("ID_CHO_CMD_TRIGGER", ACTION_TRIGGER_ITEM_STATE_CHANGE);
    EXPECT_EQ(1u, desktop->messages.size());

    // The sound trigger keeps its own account: its first state-change choice warns although the
    // command has warned before, and its second stays quiet, which makes 2 in total.
    desktop->MessageAnswer(wxOK);
    again.Select("ID_CHO_SND_TRIGGER", ACTION_TRIGGER_ITEM_STATE_CHANGE);
    again.Select("ID_CHO_SND_TRIGGER", ACTION_TRIGGER_GLOBAL_STATE_CHANGE);
    EXPECT_EQ(2u, desktop->messages.size());
}

TEST_F(ItemDlgControlsTest, LoadingSetsTheEnabledStatesByTheSameRules)
{
    // change turns a default item into the one to load. values holds the expected contents as
    // text: the entry's index for a choice, "1" or "0" for a check box, the position for a slider.
    struct Case
    {
        const char* what;
        std::function<void(ConfigItem&)> change;
        std::vector<Enabled> enabled;
        std::vector<std::pair<const char*, const char*>> values;
    };
    // The first two rows show entry 1 yet have the content options disabled, whereas a user who
    // picks entry 1 gets them enabled. After loading, the states follow the stored check bits and
    // not the entry shown.
    const Case cases[] = {
        {"no check bits",
         [](ConfigItem& i) { i.update_check = 0; },
         {{"ID_CHO_UPDATE_CHECK_HEADER", false}, {"ID_CHK_WHITESPACE", false}, {"ID_CHK_IGNORES", false}},
         {{"ID_CHO_UPDATE_CHECK", "1"}}},
        {"fall-back bit alone",
         [](ConfigItem& i) { i.update_check = CHECK_TYPE_CONTENT_FALLBACK; },
         {{"ID_CHO_UPDATE_CHECK_HEADER", false},
          {"ID_CHK_WHITESPACE", false},
          {"ID_BTN_SELECT_IGNORES", false}},
         {{"ID_CHO_UPDATE_CHECK", "1"}}},
        {"date and content with ignores",
         [](ConfigItem& i)
         {
             // Both bits together give entry 3, the date gives entry 0 of the header choice, and
             // the ignores tick with the content bit enables the group button.
             i.update_check = CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT;
             i.ignores = true;
         },
         {{"ID_CHO_UPDATE_CHECK_HEADER", true}, {"ID_CHK_IGNORES", true}, {"ID_BTN_SELECT_IGNORES", true}},
         {{"ID_CHO_UPDATE_CHECK", "3"}, {"ID_CHO_UPDATE_CHECK_HEADER", "0"}}},
        {"ping values outside the choices",
         [](ConfigItem& i)
         {
             i.ping = true;
             // Neither value is among the entries, so the choices fall back to entries 2 and 1
             // instead of standing without a selection.
             i.ping_max_sequences = 4;
             i.ping_max_interval = 750;
         },
         {{"ID_CHO_PING_SEQUENCES", true}, {"ID_CHO_INTERVAL", true}},
         {{"ID_CHO_PING_SEQUENCES", "2"}, {"ID_CHO_INTERVAL", "1"}}},
        {"global command with a keyword",
         [](ConfigItem& i)
         {
             // A global trigger leaves the item's own command disabled but allows the keyword. A
             // stored keyword ticks its box by itself, and its trailing blanks are dropped: "sale
             // " is shown as "sale".
             i.cmd_trigger = ACTION_TRIGGER_GLOBAL_EVERY_UPDATE;
             i.content_contains = "sale  ";
         },
         {{"ID_CHO_CMD", false}, {"ID_CHK_CONTENT_CONTAINS", true}, {"ID_TXT_CONTENT_CONTAINS", true}},
         {{"ID_CHK_CONTENT_CONTAINS", "1"}, {"ID_TXT_CONTENT_CONTAINS", "sale"}}},
        {"no command with a keyword",
         [](ConfigItem& i) { i.content_contains = "sale"; },
         {{"ID_CHK_CONTENT_CONTAINS", false}, {"ID_TXT_CONTENT_CONTAINS", false}},
         {{"ID_CHK_CONTENT_CONTAINS", "1"}}},
        {"own sound, own compare command, own interval",
         [](ConfigItem& i)
         {
             i.snd_trigger = ACTION_TRIGGER_ITEM_ONCE;
             i.comp_cmd_trigger = 1;
             i.interval = true;
             // The stored hours have to reach both the slider and the label beside it.
             i.hours = 7;
         },
         {{"ID_TXT_SND", true}, {"ID_BTN_SND", true}, {"ID_CHO_COMP_CMD", true}, {"ID_SLD_HOURS", true}},
         {{"ID_LBL_HOURS_VALUE", "7"}, {"ID_SLD_HOURS", "7"}}},
        {"start tag without stop tag",
         [](ConfigItem& i)
         {
             i.tag_start = "<main>";
             // A RegEx mark without a stop tag means nothing, so the box is expected unticked as
             // well as disabled.
             i.tag_stop_regex = true;
         },
         {{"ID_TXT_TAG_START", true},
          {"ID_CHK_TAG_START_REG_EX", true},
          {"ID_TXT_TAG_STOP", false},
          {"ID_CHK_TAG_STOP_REG_EX", false}},
         {{"ID_CHK_USE_TAG_START", "1"}, {"ID_CHK_USE_TAG_STOP", "0"}, {"ID_CHK_TAG_STOP_REG_EX", "0"}}},
        {"interpreter comparing with the previous value",
         [](ConfigItem& i)
         {
             i.interpreter = true;
             // Comparing with the previous value is entry 0 of the choice; the condition still
             // applies, but there is no value to enter or to try.
             i.specific_value = false;
         },
         {{"ID_CHO_INTERPRETER_CONDITION", true},
          {"ID_TXT_INTERPRETER_VALUE_CMP", false},
          {"ID_BTN_TRY", false}},
         {{"ID_CHO_INTERPRETER_SPECIFIC_VALUE", "0"}}},
        {"codes beyond the entries (a hand-edited file)",
         [](ConfigItem& i)
         {
             // Each choice has its own fall-back entry: 12 becomes sound trigger 2, 9 becomes data
             // type 4 and -1 becomes condition 3. Sound trigger 2 is even, hence global, so the
             // item's own sound file stays disabled.
             i.snd_trigger = 12;
             i.data_type = 9;
             i.condition = -1;
         },
         {{"ID_TXT_SND", false}},
         {{"ID_CHO_SND_TRIGGER", "2"},
          {"ID_CHO_INTERPRETER_DATA_TYPE", "4"},
          {"ID_CHO_INTERPRETER_CONDITION", "3"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh item for each row, so that nothing set by one row is left over in the next.
        ConfigItem stored;
        stored.guid = "00000001-00000000-00000000-00000001";
        stored.address = "http://example.invalid/";
        c.change(stored);
        Edit(stored);
        ExpectEnabled(c.enabled);
        WindowDriver ui(dialog);
        for (const auto& value : c.values)
            EXPECT_EQ(value.second, ui.Value(value.first)) << value.first;
        Close();
    }
}

TEST_F(ItemDlgControlsTest, OpenHandsTheAddressToTheBrowserAsOneArgument)
{
    // Holds a blank, &, $(...) and a semicolon, which a shell would split or expand. The address
    // has to arrive unchanged on both ways to a browser.
    const wxString address = "http://example.invalid/a b?x=1&y=$(touch pwned);z";
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_ITEM_ADDR", address);
    desktop->BrowserAnswer(true);
    ui.Click("ID_BTN_OPEN");
    ASSERT_EQ(1u, desktop->browserUrls.size());
    EXPECT_EQ(address, desktop->browserUrls[0]);

    // From here on a configured tool replaces the default browser. Its command line is split at
    // the blank, and the address follows as a single third argument in spite of its own blank.
    ASSERT_TRUE(settings->Store()->SetTool(1, "Browser", "firefox --new-tab"));
    settings->Config()->Write("/Commands/DefaultBrowser", false);
    settings->Config()->Write("/Commands/Browser", "Browser");
    desktop->ExecuteAnswer(4242);
    ui.Click("ID_BTN_OPEN");
    ASSERT_EQ(1u, desktop->executed.size());
    // The '\0' switches off wxJoin's escaping, so the arguments are compared exactly as they were
    // passed.
    EXPECT_EQ("firefox|--new-tab|" + address, wxJoin(desktop->executed[0], '|', '\0'));
    EXPECT_TRUE(desktop->messages.empty());

    // A process id of 0 stands for a failed launch, which the user has to be told about.
    desktop->ExecuteAnswer(0);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_OPEN");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Warning", desktop->messages[0].caption);
    EXPECT_EQ("Unable to launch the item in the web-browser.", desktop->messages[0].message);
}

TEST_F(ItemDlgControlsTest, SoundChooserFillsTheSoundFileAndCancelKeepsIt)
{
    Open();
    WindowDriver ui(dialog);
    // The sound button is enabled only with a trigger of the item's own.
    ui.Select("ID_CHO_SND_TRIGGER", ACTION_TRIGGER_ITEM_EVERY_UPDATE);
    desktop->ChooseFileAnswer("/usr/share/sounds/ding.wav");
    ui.Click("ID_BTN_SND");
    EXPECT_EQ("/usr/share/sounds/ding.wav", ui.Text("ID_TXT_SND"));
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_EQ("Select Wave file to play on update", desktop->fileRequests[0].title);
    EXPECT_NE(wxString::npos, desktop->fileRequests[0].wildcard.find("*.wav"));
    // The folder of the chosen file is remembered in the settings.
    EXPECT_EQ("/usr/share/sounds", settings->Config()->Read("/ItemDlg_Snd/Dir", ""));

    desktop->CancelFileChooser();
    ui.Click("ID_BTN_SND");
    EXPECT_EQ("/usr/share/sounds/ding.wav", ui.Text("ID_TXT_SND"));
}

TEST_F(ItemDlgControlsTest, IgnoreGroupsAreChosenFromTheGlobalRules)
{
    Open();
    WindowDriver ui(dialog);
    // Without this tick the group button is disabled and the click would lead nowhere.
    ui.SetCheck("ID_CHK_IGNORES", true);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_SELECT_IGNORES");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Currently, no ignore groups are setup that can be applied to this item.\n"
              "Ignore groups need to be setup in the global ignore options first.",
              desktop->messages[0].message);

    AppConfigManager* store = settings->Store();
    // The last argument lists the rule's groups, separated by "|". The two rules together offer
    // sport, alpha and gamma, which the chooser sorts to alpha 0, gamma 1 and sport 2.
    ASSERT_TRUE(store->SetIgnore(1, 0, "a", "b", 0, "", "", "", false, true, true, true, "sport|alpha"));
    ASSERT_TRUE(store->SetIgnore(2, 0, "c", "d", 0, "", "", "", false, true, true, true, "gamma"));
    // gamma is named by a rule and has to be preselected; gone is named by none and must not show
    // up in the list.
    dialog->ignoreGroups = "gamma|gone";
    // choose holds indices into the sorted list, and stored is what ignoreGroups has to be after
    // the chooser has closed.
    struct Case
    {
        std::vector<int> choose;
        bool cancel;
        const char* stored;
    };
    // Ticking 0 and 2 replaces gamma by alpha and sport. Cancel with every mark cleared keeps
    // them, while OK with every mark cleared empties the groups, so the button decides and not the
    // marks.
    const Case cases[] = {{{0, 2}, false, "alpha|sport"}, {{}, true, "alpha|sport"}, {{}, false, ""}};
    // Filled by the lambda while the chooser is open and checked after the click has returned,
    // when its list can no longer be asked.
    wxArrayInt preselected;
    wxString caption;
    wxArrayString entries;
    for (const Case& c : cases)
    {
        // As a user: the check marks of the list, then a button.
        ModalDialogDriver driver(
            [&](wxDialog& d)
            {
                caption = d.GetTitle();
                wxCheckListBox* list = nullptr;
                for (wxWindow* child : d.GetChildren())
                    if (auto* found = dynamic_cast<wxCheckListBox*>(child))
                        list = found;
                ASSERT_NE(nullptr, list);
                preselected.clear();
                entries = list->GetStrings();
                for (unsigned i = 0; i < list->GetCount(); ++i)
                {
                    // Read before Check() below overwrites the mark; the other way round,
                    // preselected would hold the test's own choice.
                    if (list->IsChecked(i))
                        preselected.Add(static_cast<int>(i));
                    const int index = static_cast<int>(i);
                    // Sets every mark one way or the other, so a preselected group that is not in
                    // choose gets unticked.
                    list->Check(i, std::find(c.choose.begin(), c.choose.end(), index) != c.choose.end());
                }
                WindowDriver(d).Click(c.cancel ? wxID_CANCEL : wxID_OK);
            });
        // Tells the first round from the others: only there do the groups still have the value set
        // by hand above, as that round leaves "alpha|sport".
        const wxString before = dialog->ignoreGroups;
        ui.Click("ID_BTN_SELECT_IGNORES");
        EXPECT_EQ(1, driver.Count());
        EXPECT_EQ("Zelvanor Select", caption);
        EXPECT_EQ(c.stored, dialog->ignoreGroups);
        if (before == "gamma|gone")
        {
            // The list is sorted; a group no rule names is dropped.
            EXPECT_EQ("alpha|gamma|sport", wxJoin(entries, '|'));
            ASSERT_EQ(1u, preselected.size());
            EXPECT_EQ(1, preselected[0]);
        }
    }
}

TEST_F(ItemDlgControlsTest, IgnoreGroupsOfTheItemArePreselectedWhateverTheirLetterCase)
{
    // The rules spell the groups otherwise than the item; they are one group
    // all the same, and confirming the chooser unchanged keeps them.
    AppConfigManager* store = settings->Store();
    ASSERT_TRUE(store->SetIgnore(1, 0, "a", "b", 0, "", "", "", false, true, true, true, "News|Sport"));
    ConfigItem stored;
    stored.guid = "00000053-00000000-00000000-00000003";
    stored.address = "http://example.invalid/";
    stored.ignores = true;
    // Both names differ from the rule's in letter case alone.
    stored.ignore_groups = "news|SPORT";
    Edit(stored);
    wxArrayInt preselected;
    ModalDialogDriver driver(
        [&](wxDialog& d)
        {
            for (wxWindow* child : d.GetChildren())
                if (auto* list = dynamic_cast<wxCheckListBox*>(child))
                    for (unsigned i = 0; i < list->GetCount(); ++i)
                        if (list->IsChecked(i))
                            preselected.Add(static_cast<int>(i));
            // Confirms without touching a mark, so the result comes from the preselection alone.
            WindowDriver(d).Click(wxID_OK);
        });
    WindowDriver(dialog).Click("ID_BTN_SELECT_IGNORES");
    ASSERT_EQ(1, driver.Count());
    ASSERT_EQ(2u, preselected.size());
    // The groups come back in the spelling of the rules, not in the one the item was stored with.
    EXPECT_EQ("News|Sport", dialog->ignoreGroups);
}

TEST_F(ItemDlgControlsTest, ClipboardAddressIsTakenOnlyWithoutBlanksOrLineEnds)
{
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_ITEM_ADDR", "http://example.invalid/old");
    // The clipboard has to be open for SetData(), and it takes over the data object, which must
    // therefore not be deleted here.
    const auto copy = [](const wxString& text)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    };
    // A line end at the very end, a blank in the middle and a tab: each one alone is enough to
    // refuse the text, and nothing is trimmed to make it fit.
    for (const char* refused : {"http://example.invalid/new\n", "http://example.invalid/a b", "a\tb"})
    {
        SCOPED_TRACE(refused);
        desktop->messages.clear();
        copy(refused);
        desktop->MessageAnswer(wxOK);
        ui.Click("ID_BTN_FROM_CLIPBOARD");
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ("Clipboard text contains unsupported characters.", desktop->messages[0].message);
        EXPECT_EQ("http://example.invalid/old", ui.Text("ID_TXT_ITEM_ADDR"));
    }
    // No answer is given beforehand, since a text without such characters is taken without a
    // message.
    copy("http://example.invalid/new");
    ui.Click("ID_BTN_FROM_CLIPBOARD");
    EXPECT_EQ("http://example.invalid/new", ui.Text("ID_TXT_ITEM_ADDR"));
}

TEST_F(ItemDlgControlsTest, ScreenshotLoadedItem)
{
    // Leaves the test here unless screenshots are asked for.
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    // The tool has to exist before the item is loaded, because the item's command refers to it by
    // name.
    ASSERT_TRUE(settings->Store()->SetTool(1, "Editor", "gedit %new"));
    ConfigItem stored;
    stored.guid = "0000000A-00000000-00000000-00000001";
    stored.address = "http://127.0.0.1:8080/prices.html";
    stored.description = "Prices";
    stored.update_check = CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT | CHECK_TYPE_CONTENT_FALLBACK;
    stored.cmd_trigger = ACTION_TRIGGER_ITEM_EVERY_UPDATE;
    stored.cmd = "Editor";
    stored.content_contains = "sale";
    stored.snd_trigger = ACTION_TRIGGER_ITEM_ONCE;
    stored.snd = "/usr/share/sounds/ding.wav";
    stored.interval = true;
    stored.hours = 12;
    stored.tag_start = "<body>";
    stored.reg_ex = "Pears: ([0-9]+)";
    stored.interpreter = true;
    stored.value_cmp = "10";
    Edit(stored);
    WindowDriver ui(dialog);
    auto* settingsPages = ui.Find<wxNotebook>("ID_NOB_ITEM_SETTINGS");
    // Page index in the settings notebook and the ending of the picture's name. The indices are
    // positions, so moving a page in the dialog means changing them here.
    const std::pair<int, const char*> general[] = {
        {0, "content-check"}, {4, "check-interval"}, {5, "post-process"}};
    for (const auto& page : general)
    {
        // ChangeSelection() switches the page without sending page-change events, unlike
        // SetSelection().
        settingsPages->ChangeSelection(static_cast<size_t>(page.first));
        EXPECT_TRUE(SaveScreenshot(dialog, wxString("item-editor-loaded-") + page.second));
    }
    // The outer notebook is switched first, so that the filter notebook's page is in view when the
    // picture is taken.
    ui.Find<wxNotebook>("ID_NB_ITEM_DLG")->ChangeSelection(1);
    ui.Find<wxNotebook>("ID_NB_CONTENT_FILTER")->ChangeSelection(3);
    EXPECT_TRUE(SaveScreenshot(dialog, "item-editor-loaded-interpreter") &&
                SaveScreenshot(dialog, "item-editor-loaded-interpreter"));
}
