// The ignore rule editor driven as a user would: its controls, rules of every
// kind through the editor and back, the check on OK (a table of entries and
// their messages), the Keep boxes, the group picker, its stored geometry and
// a picture of each page.
#include <functional>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "IgnoreDlg.h"
#include "IgnoreRuleEditing.h"
#include "IgnoreRuleFields.h"
#include "ModalDialogDriver.h"
#include "Screenshot.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
// Builds a rule from its number and kind; fill then sets just the fields that differ from a new
// IgnoreDefinition. The kinds 0 to 3 follow the order of the editor's tabs: From-To, Replace,
// RegEx Replace, RegEx Filter. -1 stands for a rule whose kind was not set.
IgnoreDefinition Rule(int number, int type, std::function<void(IgnoreDefinition&)> fill)
{
    IgnoreDefinition rule;
    rule.number = number;
    rule.type = type;
    fill(rule);
    return rule;
}

// The texts are read as UTF-8, so a name beyond ASCII does not depend on the locale.
wxArrayString Names(std::initializer_list<const char*> names)
{
    wxArrayString list;
    for (const char* name : names)
        list.Add(wxString::FromUTF8(name));
    return list;
}

class IgnoreDlgTest : public WindowTest
{
protected:
    IgnoreDlg* Open() { return Own(new IgnoreDlg(nullptr)); }

    // Runs the dialog modally: the action fills it and presses OK; a dialog
    // that stays open after that (a refused entry) is cancelled. Returns how
    // it ended and the message of the box it showed, if any.
    int RunAndPressOk(IgnoreDlg& dialog, const std::function<void(WindowDriver&)>& fill, wxString& message)
    {
        // Messages pile up over the cases of a test, as nothing here clears them. A box shown by
        // this run is recognised by the list having grown.
        const size_t before = desktop->messages.size();
        desktop->MessageAnswer(wxOK); // left unused when OK accepts, which does no harm
        const int result = ModalDialogDriver::RunModal(dialog,
                                                       [&](wxDialog& d)
                                                       {
                                                           WindowDriver ui(d);
                                                           fill(ui);
                                                           ui.Click(wxID_OK);
                                                           // An accepted OK has ended the modal loop by now.
                                                           // After a refusal the dialog is still modal, and
                                                           // without this Cancel RunModal would not return. The
                                                           // result therefore tells the two apart: wxID_OK for
                                                           // accepted, wxID_CANCEL for refused.
                                                           if (d.IsModal())
                                                               ui.Click(wxID_CANCEL);
                                                       });
        message.clear();
        if (desktop->messages.size() > before)
        {
            const ScriptedDesktop::Message& box = desktop->messages.back();
            // Caption and icon are the same for every refusal, so they are checked here once, and
            // the callers compare the text alone.
            EXPECT_EQ("Zelvanor Error", box.caption);
            EXPECT_EQ(wxICON_ERROR, box.icon);
            message = box.message;
        }
        return result;
    }
};
} // namespace

TEST_F(IgnoreDlgTest, HasTheControlsOfItsLayout)
{
    IgnoreDlg* dialog = Open();
    WindowDriver ui(dialog);
    EXPECT_EQ("Setup ignore/replace definition", dialog->GetTitle());
    // The qualified call uses wxDialog's own GetName, whatever IgnoreDlg may declare under that
    // name.
    EXPECT_EQ("wxID_ANY", dialog->wxDialog::GetName());
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));

    // The state of a new, empty editor. A value of nullptr means there is none to compare, as for
    // panels and buttons. The boxes that start disabled depend on something that is not there yet:
    // Keep needs both From and To, keep-on-match needs line-by-line, and the group buttons need a
    // name, a selected group or a listed one.
    const struct
    {
        long id;
        const char* name;
        const char* value;
        bool enabled;
    } controls[] = {
        {IgnoreDlg::ID_NB_IGNORE_TYPE, "ID_NB_IGNORE_TYPE", "0", true},
        {IgnoreDlg::ID_PAN_FROM_TO, "ID_PAN_FROM_TO", nullptr, true},
        {IgnoreDlg::ID_TXT_FROM, "ID_TXT_FROM", "", true},
        {IgnoreDlg::ID_CHK_KEEP_FROM, "ID_CHK_KEEP_FROM", "0", false},
        {IgnoreDlg::ID_TXT_TO, "ID_TXT_TO", "", true},
        {IgnoreDlg::ID_CHK_KEEP_TO, "ID_CHK_KEEP_TO", "0", false},
        {IgnoreDlg::ID_CHK_IGNORE_CASE_SENSITIVE, "ID_CHK_IGNORE_CASE_SENSITIVE", "1", true},
        {IgnoreDlg::ID_PAN_REPLACE, "ID_PAN_REPLACE", nullptr, true},
        {IgnoreDlg::ID_TXT_SEARCH, "ID_TXT_SEARCH", "", true},
        {IgnoreDlg::ID_TXT_REPLACE, "ID_TXT_REPLACE", "", true},
        {IgnoreDlg::ID_CHK_REPLACE_CASE_SENSITIVE, "ID_CHK_REPLACE_CASE_SENSITIVE", "1", true},
        {IgnoreDlg::ID_PAN_REGEX_REPLACE, "ID_PAN_REGEX_REPLACE", nullptr, true},
        {IgnoreDlg::ID_TXT_REGEX_SEARCH, "ID_TXT_REGEX_SEARCH", "", true},
        {IgnoreDlg::ID_TXT_REGEX_REPLACE, "ID_TXT_REGEX_REPLACE", "", true},
        {IgnoreDlg::ID_PAN_REGEX_FILTER, "ID_PAN_REGEX_FILTER", nullptr, true},
        {IgnoreDlg::ID_TXT_REGEX_FILTER, "ID_TXT_REGEX_FILTER", "", true},
        {IgnoreDlg::ID_CHK_REGEX_FILTER_LINE_BY_LINE, "ID_CHK_REGEX_FILTER_LINE_BY_LINE", "0", true},
        {IgnoreDlg::ID_CHK_REGEX_FILTER_KEEP_ON_MATCH, "ID_CHK_REGEX_FILTER_KEEP_ON_MATCH", "1", false},
        {IgnoreDlg::ID_CBO_GROUPS, "ID_CBO_GROUPS", "", true},
        {IgnoreDlg::ID_BTN_ADD, "ID_BTN_ADD", nullptr, false},
        {IgnoreDlg::ID_CHK_APPLY_GROUP_ONLY, "ID_CHK_APPLY_GROUP_ONLY", "0", true},
        {IgnoreDlg::ID_LST_GROUPS_SELECTED, "ID_LST_GROUPS_SELECTED", "-1", true},
        {IgnoreDlg::ID_BTN_REMOVE, "ID_BTN_REMOVE", nullptr, false},
        {IgnoreDlg::ID_BTN_CLEAR, "ID_BTN_CLEAR", nullptr, false},
    };
    for (const auto& c : controls)
    {
        SCOPED_TRACE(c.name);
        wxWindow* control = ui.Find(c.name);
        // The control is dereferenced below, so a missing one has to end the test here;
        // SCOPED_TRACE adds its name to the failure.
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(c.id, control->GetId());
        if (c.value != nullptr)
        {
            // Value gives the state of different controls as text: "0" or "1" for a check box, the
            // page index for the notebook, "-1" for a list without a selection.
            EXPECT_EQ(c.value, ui.Value(c.name));
        }
        // IsThisEnabled reports the control's own flag and leaves out its parents, so a disabled
        // parent cannot pass for a disabled control.
        EXPECT_EQ(c.enabled, control->IsThisEnabled());
    }
    auto* book = ui.Find<wxNotebook>("ID_NB_IGNORE_TYPE");
    ASSERT_NE(nullptr, book);
    ASSERT_EQ(4u, book->GetPageCount());
    // The order matters beyond looks, because the page index is also the number of the rule's
    // kind.
    const char* tabs[4] = {"From-To Ignore", "Replace", "RegEx Replace (Ignore)", "RegEx Filter"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(tabs[i], book->GetPageText(i));
    EXPECT_EQ("Keep \"From\"", ui.Find<wxCheckBox>("ID_CHK_KEEP_FROM")->GetLabel());
    EXPECT_EQ("Apply RegEx line-by-line",
              ui.Find<wxCheckBox>("ID_CHK_REGEX_FILTER_LINE_BY_LINE")->GetLabel());
    // Both group lists sort themselves. The group picker test relies on this when it selects entry
    // 0 or compares a whole list.
    EXPECT_TRUE(ui.Find<wxComboBox>("ID_CBO_GROUPS")->HasFlag(wxCB_SORT));
    EXPECT_TRUE(ui.Find<wxListBox>("ID_LST_GROUPS_SELECTED")->HasFlag(wxLB_SORT));
    EXPECT_NE(nullptr, ui.FindById(wxID_OK));
    EXPECT_NE(nullptr, ui.FindById(wxID_CANCEL));
}

// Load → OK → read back gives the same rule for every kind; the hit count
// becomes 0 and a RegEx rule carries the global RegEx case flag.
TEST_F(IgnoreDlgTest, RulesOfEveryKindRoundTrip)
{
    // Holds every group that the rules below use, already in sorted order. Showing a rule
    // therefore adds no group, and the dialog's list can be compared with this one as it stands.
    const wxArrayString known = Names({"Counter", "news", "shop", "sport"});
    const std::vector<IgnoreDefinition> rules = {
        Rule(1, 0,
             [](IgnoreDefinition& r)
             {
                 r.from_search = "<span id=\"date\">";
                 r.to_replace = "</span>";
                 r.keep = 3;
                 r.groups = "news|sport";
             }),
        Rule(2, 0,
             [](IgnoreDefinition& r)
             {
                 // The blanks around the text belong to the pattern and have to survive the round
                 // trip. With no To text, this is also the case of From alone.
                 r.from_search = "  visitors: ";
                 r.case_sensitive = false;
                 r.apply_for_group = true;
                 r.groups = "Counter";
             }),
        Rule(3, 0,
             [](IgnoreDefinition& r)
             {
                 r.from_search = "a";
                 r.to_replace = "b";
                 r.keep = 2;
             }),
        Rule(4, 1,
             [](IgnoreDefinition& r)
             {
                 // The literal is split because a hex escape takes in all hex digits that follow:
                 // "\x9Fe" would be read as one escape that swallows the e.
                 r.from_search = wxString::FromUTF8("Stra\xC3\x9F"
                                                    "e;\"x\"");
                 r.to_replace = " ";
                 r.case_sensitive = false;
             }),
        Rule(5, 1, [](IgnoreDefinition& r) { r.from_search = "=1+1"; }),
        Rule(6, 2,
             [](IgnoreDefinition& r)
             {
                 r.reg_ex = "[0-9]+ (views|hits)";
                 r.reg_ex_replace = "\\1";
                 r.groups = "shop";
             }),
        Rule(7, 3,
             [](IgnoreDefinition& r)
             {
                 r.reg_ex_filter = "^Price: .*$";
                 r.line_by_line = true;
                 r.keep_on_match = false;
                 r.apply_for_group = true;
                 r.groups = "news|shop";
             }),
        Rule(8, 3, [](IgnoreDefinition& r) { r.reg_ex_filter = "@[a-z]+"; }),
        Rule(9, -1, [](IgnoreDefinition& r) { r.from_search = "untyped"; }), // an old stored rule
    };
    // Nine rules with two flag values make 18 dialogs. Both values are needed to tell a flag that
    // is taken over from one that happens to match the rule.
    for (bool regExCase : {true, false})
        for (const IgnoreDefinition& rule : rules)
        {
            SCOPED_TRACE("rule " + std::to_string(rule.number) + (regExCase ? ", RegEx case" : ""));
            IgnoreDefinition stored = rule;
            // A count other than 0 is what makes the reset visible; with 0 here the test would
            // pass without it.
            stored.hit_count = 42;
            IgnoreDlg* dialog = Open();
            ShowIgnoreRule(*dialog, stored, known);
            EXPECT_EQ(wxID_OK, ModalDialogDriver::RunModal(*dialog, [](wxDialog& d)
                                                           { WindowDriver(d).Click(wxID_OK); }));
            IgnoreDefinition back;
            // The dialog has no control for the number, so it is set beforehand to match the
            // expected rule.
            back.number = rule.number;
            // The rule is read from the dialog's controls after the modal loop has ended, so this
            // has to come before the dialog is destroyed.
            EXPECT_TRUE(TakeIgnoreRule(*dialog, regExCase, back));
            EXPECT_EQ(ShowField(known), ShowField(dialog->GetGroups()));
            DestroyWindow(dialog);

            // The expected rule starts from the table's entry, not from the stored copy with its
            // 42 hits. Rule 9 turns from kind -1 into 0, since its text stands in From. Rules 6 to
            // 8 take regExCase as their case flag. The others keep their own: rule 2 comes back
            // insensitive in both rounds.
            IgnoreDefinition expected = rule;
            if (expected.type == IGNORE_TYPE_NOT_SET)
                expected.type = IGNORE_TYPE_FROM_TO; // the kind of its pattern
            if (expected.type >= IGNORE_TYPE_REGEX_REPLACE)
                expected.case_sensitive = regExCase;
            expected.hit_count = 0;
            ExpectSameFields(expected, back, IgnoreRuleFields());
        }
}

// What OK does with an entry: the message of the box it shows, or, when it
// accepts, the one kind IsOnlyType names (the kind the caller takes back;
// -1 where OK refuses).
TEST_F(IgnoreDlgTest, OkChecksTheEntry)
{
    // These texts are compared in full, with their quotes and line breaks, so a new wording in the
    // dialog has to be repeated here.
    const char* const kEmpty = "Either an ignore/replace or \"RegEx\" must be setup (all are empty).";
    const char* const kMultiple =
        "Multiple ignore/replace patterns and/or the \"RegEx\" are set.\nPlease setup "
        "only one of: Ignore or replace pattern; RegEx replace or RegEx filter.";
    const char* const kInvalid = "Regular expression is not valid (and cannot be compiled).";
    using Fill = std::function<void(WindowDriver&)>;
    // Each entry fills a fresh dialog and says how OK responds. The field kind is read for
    // accepted entries alone; the -1 of a refused one is a filler.
    const struct
    {
        const char* quirk;
        Fill fill;
        const char* message; // null: accepted
        int kind;
    } cases[] = {
        {"nothing entered", [](WindowDriver&) {}, kEmpty, -1},
        {"blanks only", [](WindowDriver& ui) { ui.SetText("ID_TXT_FROM", "  \t"); }, kEmpty, -1},
        {"From and Search",
         [](WindowDriver& ui)
         {
             // Two patterns on different pages. The dialog holds the texts of all pages at once,
             // so OK has to look beyond the page that is showing.
             ui.SetText("ID_TXT_FROM", "a");
             ui.SetText("ID_TXT_SEARCH", "b");
         },
         kMultiple, -1},
        {"RegEx and filter",
         [](WindowDriver& ui)
         {
             ui.SetText("ID_TXT_REGEX_SEARCH", "a");
             ui.SetText("ID_TXT_REGEX_FILTER", "b");
         },
         kMultiple, -1},
        {"From alone ignores every occurrence", [](WindowDriver& ui) { ui.SetText("ID_TXT_FROM", "a"); },
         nullptr, 0},
        {"a blank pattern of another kind does not count, here or for the kind",
         [](WindowDriver& ui)
         {
             // Blanks count as empty for the patterns: one is left, the From text, so the entry is
             // neither "multiple" nor of another kind.
             ui.SetText("ID_TXT_FROM", "a");
             ui.SetText("ID_TXT_SEARCH", "   ");
             ui.SetText("ID_TXT_REGEX_FILTER", " ");
         },
         nullptr, 0},
        {"Keep ticked, then To cleared: the disabled box cannot block OK",
         [](WindowDriver& ui)
         {
             // The order is the point. To has to be filled for the Keep box to become enabled and
             // be ticked. Clearing To then disables the box but leaves the tick, and OK has to
             // disregard a tick the user can no longer remove.
             ui.SetText("ID_TXT_FROM", "a");
             ui.SetText("ID_TXT_TO", "b");
             ui.SetCheck("ID_CHK_KEEP_FROM", true);
             ui.SetText("ID_TXT_TO", "");
         },
         nullptr, 0},
        {"To of blanks with Keep From",
         [](WindowDriver& ui)
         {
             // A To of blanks is enough to enable the Keep boxes but is empty in the eyes of OK.
             // This is how a kept string can meet an empty To, and the message names the boxes
             // that are ticked.
             ui.SetText("ID_TXT_FROM", "a");
             ui.SetText("ID_TXT_TO", "  ");
             ui.SetCheck("ID_CHK_KEEP_FROM", true);
         },
         "The ignore \"to\" string cannot be empty and \"from\" string kept.", -1},
        {"To of blanks with Keep To",
         [](WindowDriver& ui)
         {
             ui.SetText("ID_TXT_FROM", "a");
             ui.SetText("ID_TXT_TO", " ");
             ui.SetCheck("ID_CHK_KEEP_TO", true);
         },
         "The ignore \"to\" string cannot be empty and \"to\" string kept.", -1},
        {"To of blanks with both kept",
         [](WindowDriver& ui)
         {
             ui.SetText("ID_TXT_FROM", "a");
             ui.SetText("ID_TXT_TO", " ");
             ui.SetCheck("ID_CHK_KEEP_FROM", true);
             ui.SetCheck("ID_CHK_KEEP_TO", true);
         },
         "The ignore \"to\" string cannot be empty and \"from\" and \"to\" string kept.", -1},
        {"replace with nothing", [](WindowDriver& ui) { ui.SetText("ID_TXT_SEARCH", "x"); }, nullptr, 1},
        {"RegEx that compiles", [](WindowDriver& ui) { ui.SetText("ID_TXT_REGEX_SEARCH", "[0-9]+ "); },
         nullptr, 2},
        {"RegEx that does not compile", [](WindowDriver& ui) { ui.SetText("ID_TXT_REGEX_SEARCH", "a("); },
         kInvalid, -1},
        {"filter that does not compile", [](WindowDriver& ui) { ui.SetText("ID_TXT_REGEX_FILTER", "[a-"); },
         kInvalid, -1},
        {"filter that compiles", [](WindowDriver& ui) { ui.SetText("ID_TXT_REGEX_FILTER", "^a.*$"); },
         nullptr, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        // A new dialog per case, as a text left on one page would turn the next entry into a
        // "multiple" one.
        IgnoreDlg* dialog = Open();
        wxString message;
        const int result = RunAndPressOk(*dialog, c.fill, message);
        if (c.message == nullptr)
        {
            EXPECT_EQ(wxID_OK, result);
            EXPECT_EQ("", message);
        }
        else
        {
            EXPECT_EQ(wxID_CANCEL, result) << "the dialog stays open after a refusal";
            EXPECT_EQ(c.message, message);
        }
        // Runs from -1 to 4, one step beyond the four kinds at both ends, so exactly one of the
        // six calls may return true. For a From entry that is kind 0, while -1, 1, 2, 3 and 4 give
        // false. The second half of the condition skips the loop for refused entries.
        for (int kind = -1; kind <= 4 && c.message == nullptr; ++kind)
            EXPECT_EQ(kind == c.kind, dialog->IsOnlyType(kind)) << "kind " << kind;
        DestroyWindow(dialog);
    }
}

TEST_F(IgnoreDlgTest, RegExIsCheckedWithTheStoredFlavour)
{
    // "a(" compiles only as a basic expression, where "(" is a plain character.
    for (long flavour : {0L, 1L, 2L})
    {
        // Written before the dialog exists, so the test holds whether the dialog reads the flavour
        // on opening or on OK.
        settings->Config()->Write("/Misc/RegExFlavour", flavour);
        IgnoreDlg* dialog = Open();
        wxString message;
        const int result = RunAndPressOk(
            *dialog, [](WindowDriver& ui) { ui.SetText("ID_TXT_REGEX_FILTER", "a("); }, message);
        // Flavour 0 is the one that accepts the open bracket; 1 and 2 refuse it, and the dialog is
        // then cancelled.
        EXPECT_EQ(flavour == 0 ? wxID_OK : wxID_CANCEL, result) << "flavour " << flavour;
        DestroyWindow(dialog);
    }
}

TEST_F(IgnoreDlgTest, KeepBoxesFollowFromAndTo)
{
    WindowDriver ui(Open());
    // True only if both boxes are enabled. A false result may thus mean that just one is disabled,
    // which is why the two are also checked singly further down.
    auto keepEnabled = [&] { return ui.Enabled("ID_CHK_KEEP_FROM") && ui.Enabled("ID_CHK_KEEP_TO"); };
    ui.SetText("ID_TXT_FROM", "a");
    EXPECT_FALSE(keepEnabled());
    ui.SetText("ID_TXT_TO", " ");
    EXPECT_TRUE(keepEnabled()) << "a To of blanks counts as it stands";
    ui.SetCheck("ID_CHK_KEEP_FROM", true);
    ui.SetText("ID_TXT_FROM", "");
    EXPECT_FALSE(ui.Enabled("ID_CHK_KEEP_FROM"));
    EXPECT_FALSE(ui.Enabled("ID_CHK_KEEP_TO"));
    EXPECT_TRUE(ui.Checked("ID_CHK_KEEP_FROM")) << "disabling does not untick";
    // The Replace page's texts have nothing to do with them.
    ui.SetText("ID_TXT_SEARCH", "x");
    // From is empty and To holds a blank at this point. If the dialog mistook Search and Replace
    // for the pair, the boxes would become enabled here.
    ui.SetText("ID_TXT_REPLACE", "y");
    EXPECT_FALSE(keepEnabled());

    auto* dialog = static_cast<IgnoreDlg*>(ui.Window());
    // To still holds its blank, so a From text is all that is missing. The setter has to bring the
    // boxes up to date itself, since code that fills a rule does not type into the fields.
    dialog->SetFrom("f");
    EXPECT_TRUE(keepEnabled()) << "the setters re-evaluate them";
    dialog->SetTo("");
    EXPECT_FALSE(keepEnabled());
}

TEST_F(IgnoreDlgTest, SettersOfPageKeepAndFilterBoxes)
{
    IgnoreDlg* dialog = Open();
    WindowDriver ui(dialog);
    // A type outside 0 to 3 shows the first page. -1 comes directly after 3, so its "0" proves a
    // real change back from the last page and not a page left as it was.
    const struct
    {
        int type;
        const char* page;
    } types[] = {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {-1, "0"}, {7, "0"}};
    for (const auto& t : types)
    {
        dialog->SetType(t.type);
        EXPECT_EQ(t.page, ui.Value("ID_NB_IGNORE_TYPE")) << t.type;
    }

    // SetKeep adds ticks and does not take them away: 0 after 3 still gives 3. To show a rule with
    // fewer kept strings, a fresh dialog is needed. The 9 goes beyond what two boxes can express
    // and leaves the value at 3.
    dialog->SetKeep(3);
    dialog->SetKeep(0);
    EXPECT_EQ(3, dialog->GetKeep()) << "setting never unticks";
    dialog->SetKeep(9);
    EXPECT_EQ(3, dialog->GetKeep());
    EXPECT_FALSE(ui.Enabled("ID_CHK_KEEP_FROM")) << "GetKeep reports ticks of disabled boxes";

    // Setting a check box from code sends no event in wxWidgets, so the setter must enable the
    // dependent box itself. The clicks below go the other way, through the event.
    dialog->SetLineByLine(true);
    EXPECT_TRUE(ui.Enabled("ID_CHK_REGEX_FILTER_KEEP_ON_MATCH"));
    ui.SetCheck("ID_CHK_REGEX_FILTER_LINE_BY_LINE", false);
    EXPECT_FALSE(ui.Enabled("ID_CHK_REGEX_FILTER_KEEP_ON_MATCH"));
    ui.SetCheck("ID_CHK_REGEX_FILTER_LINE_BY_LINE", true);
    EXPECT_TRUE(ui.Enabled("ID_CHK_REGEX_FILTER_KEEP_ON_MATCH"));

    // Texts come back exactly as they stand.
    dialog->SetSearch("  a b  ");
    EXPECT_EQ("  a b  ", dialog->GetSearch());
}

TEST_F(IgnoreDlgTest, GroupPicker)
{
    IgnoreDlg* dialog = Open();
    WindowDriver ui(dialog);
    // SetGroups fills the known names on offer, SetSelectedGroups the list that belongs to the
    // rule. Each replaces what was there before.
    dialog->SetGroups(Names({"sport", "News"}));
    dialog->SetSelectedGroups(Names({"sport"}));
    EXPECT_TRUE(ui.Enabled("ID_BTN_CLEAR")) << "the rule's groups leave Clear enabled";
    EXPECT_FALSE(ui.Enabled("ID_BTN_ADD"));

    ui.SetText("ID_CBO_GROUPS", "   ");
    EXPECT_FALSE(ui.Enabled("ID_BTN_ADD")) << "a name of blanks";
    // The blanks around the name are trimmed on Add, so " Shop " becomes "Shop", both in the
    // rule's list and among the known groups.
    ui.SetText("ID_CBO_GROUPS", " Shop ");
    EXPECT_TRUE(ui.Enabled("ID_BTN_ADD"));
    ui.Click("ID_BTN_ADD");
    ui.Click("ID_BTN_ADD"); // added once
    EXPECT_EQ("[\"Shop\", \"sport\"]", ShowField(dialog->GetSelectedGroups()));
    EXPECT_EQ("[\"News\", \"Shop\", \"sport\"]", ShowField(dialog->GetGroups()))
        << "a new name is a known group";

    // Letter case aside, a listed group is not added again, nor is a known
    // one offered twice.
    ui.SetText("ID_CBO_GROUPS", "SPORT");
    ui.Click("ID_BTN_ADD");
    // "News" is known but not yet in the rule's list. The rule gets the name as typed, "news",
    // while the known groups keep their "News" and gain no second spelling. "SPORT" changes
    // neither list, since "sport" is in both.
    ui.SetText("ID_CBO_GROUPS", "news");
    ui.Click("ID_BTN_ADD");
    // Capitals come before small letters in this order, so "Shop" stands ahead of "news".
    EXPECT_EQ("[\"Shop\", \"news\", \"sport\"]", ShowField(dialog->GetSelectedGroups()));
    EXPECT_EQ("[\"News\", \"Shop\", \"sport\"]", ShowField(dialog->GetGroups()));
    EXPECT_TRUE(desktop->messages.empty());

    // "|" joins a rule's groups, so no name may hold it.
    desktop->MessageAnswer(wxOK);
    // The name is refused as a whole, not split into "a" and "b", so the rule keeps its three
    // groups.
    ui.SetText("ID_CBO_GROUPS", "a|b");
    ui.Click("ID_BTN_ADD");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("A group name cannot contain \"|\".", desktop->messages[0].message);
    EXPECT_EQ(wxICON_ERROR, desktop->messages[0].icon);
    EXPECT_EQ(3u, dialog->GetSelectedGroups().size());

    // A chosen item is added when nothing is typed.
    ui.SetText("ID_CBO_GROUPS", "");
    // Emptying the list from code also has to disable Clear, as there is nothing left to clear.
    dialog->SetSelectedGroups(wxArrayString());
    EXPECT_FALSE(ui.Enabled("ID_BTN_CLEAR"));
    // Entry 0 exists because the known groups are kept when the rule's list is emptied.
    ui.Select("ID_CBO_GROUPS", 0);
    ui.Click("ID_BTN_ADD");
    EXPECT_EQ(1u, dialog->GetSelectedGroups().size());

    // Remove the selected group, then Clear.
    dialog->SetSelectedGroups(Names({"a", "b"}));
    // Entry 0 is "a", so "b" stays. Removing leaves no entry selected, which disables Remove
    // again, while Clear stays enabled until the list is empty.
    ui.Select("ID_LST_GROUPS_SELECTED", 0);
    EXPECT_TRUE(ui.Enabled("ID_BTN_REMOVE"));
    ui.Click("ID_BTN_REMOVE");
    EXPECT_EQ("[\"b\"]", ShowField(dialog->GetSelectedGroups()));
    EXPECT_FALSE(ui.Enabled("ID_BTN_REMOVE"));
    EXPECT_TRUE(ui.Enabled("ID_BTN_CLEAR"));
    ui.Select("ID_LST_GROUPS_SELECTED", 0);
    ui.Click("ID_BTN_REMOVE");
    EXPECT_FALSE(ui.Enabled("ID_BTN_CLEAR")) << "removing the last group";
    dialog->SetSelectedGroups(Names({"a", "b"}));
    ui.Click("ID_BTN_CLEAR");
    EXPECT_TRUE(dialog->GetSelectedGroups().empty());
    EXPECT_FALSE(ui.Enabled("ID_BTN_CLEAR"));
}

TEST_F(IgnoreDlgTest, OkTakesAGroupTypedButNotAdded)
{
    // How OK treats the group field. The list selected is what the rule has afterwards, whether OK
    // accepted or not; an empty message means that no box was shown.
    const struct
    {
        const char* why;
        bool onlyForGroup;
        std::function<void(WindowDriver&)> groups;
        int result;
        const char* selected;
        const char* message;
    } cases[] = {
        {"typed, ticked", true, [](WindowDriver& ui) { ui.SetText("ID_CBO_GROUPS", " Shop "); }, wxID_OK,
         "[\"Shop\"]", ""},
        {"typed, not ticked", false, [](WindowDriver& ui) { ui.SetText("ID_CBO_GROUPS", "Shop"); }, wxID_OK,
         "[\"Shop\"]", ""},
        {"typed beside an added one", true,
         [](WindowDriver& ui)
         {
             // Both names have to arrive: "news" through Add, and "Shop", which still stands in
             // the field, through OK. They are listed with the capital first.
             ui.SetText("ID_CBO_GROUPS", "news");
             ui.Click("ID_BTN_ADD");
             ui.SetText("ID_CBO_GROUPS", "Shop");
         },
         wxID_OK, "[\"Shop\", \"news\"]", ""},
        {"added, then removed: not taken again", false,
         [](WindowDriver& ui)
         {
             // A name that went through Add is no longer "typed but not added". Otherwise OK would
             // bring back the group that the user has just removed.
             ui.SetText("ID_CBO_GROUPS", "Shop");
             ui.Click("ID_BTN_ADD");
             ui.Select("ID_LST_GROUPS_SELECTED", 0);
             ui.Click("ID_BTN_REMOVE");
         },
         wxID_OK, "[]", ""},
        {"ticked without any group", true, [](WindowDriver&) {}, wxID_CANCEL, "[]",
         "\"Apply only for a group\" needs a group: add one, or untick the option."},
        {"ticked, typed a name that cannot be a group", true,
         [](WindowDriver& ui) { ui.SetText("ID_CBO_GROUPS", "a|b"); }, wxID_CANCEL, "[]",
         "A group name cannot contain \"|\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        IgnoreDlg* dialog = Open();
        dialog->SetGroups(Names({"news", "sport"}));
        wxString message;
        const int result = RunAndPressOk(
            *dialog,
            [&](WindowDriver& ui)
            {
                // A valid pattern has to be there, or OK would refuse the entry for being empty
                // and the groups would not decide the outcome.
                ui.SetText("ID_TXT_FROM", "<!--");
                // The ticked option needs at least one group, and a name that is merely typed
                // satisfies it. Without the tick a typed name is still taken.
                ui.SetCheck("ID_CHK_APPLY_GROUP_ONLY", c.onlyForGroup);
                c.groups(ui);
            },
            message);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.message, message);
        // The dialog still exists after its modal loop has ended, so its lists can be read until
        // DestroyWindow. A refused name such as "a|b" must not have reached the list.
        EXPECT_EQ(c.selected, ShowField(dialog->GetSelectedGroups()));
        DestroyWindow(dialog);
    }
}

TEST_F(IgnoreDlgTest, AddWithNothingTypedOrChosenSaysSo)
{
    IgnoreDlg* dialog = Open();
    WindowDriver ui(dialog);
    desktop->MessageAnswer(wxOK);
    // The button is disabled then; its handler still must not add a blank.
    wxCommandEvent press(wxEVT_BUTTON, IgnoreDlg::ID_BTN_ADD);
    // A command event travels up from the control to its parents, so the handler is reached
    // whether it is bound at the button or at the dialog.
    ui.Find("ID_BTN_ADD")->GetEventHandler()->ProcessEvent(press);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Group name cannot be empty or spaces only.", desktop->messages[0].message);
    EXPECT_TRUE(dialog->GetSelectedGroups().empty());
}

TEST_F(IgnoreDlgTest, CancelEndsWithoutAnyCheck)
{
    IgnoreDlg* dialog = Open();
    EXPECT_EQ(wxID_CANCEL,
              ModalDialogDriver::RunModal(*dialog, [](wxDialog& d) { WindowDriver(d).Click(wxID_CANCEL); }));
    // The same empty entry makes OK show its "all are empty" box, so silence here shows that
    // Cancel goes past the check.
    EXPECT_TRUE(desktop->messages.empty());
    // Nothing was entered, so there is no rule to take, and the caller's
    // rule stays as it was.
    IgnoreDefinition rule;
    // Both fields get values that an empty dialog could not supply, so that an overwritten rule
    // would be noticed.
    rule.number = 5;
    rule.from_search = "kept";
    EXPECT_FALSE(TakeIgnoreRule(*dialog, true, rule));
    EXPECT_EQ("kept", rule.from_search);
}

TEST_F(IgnoreDlgTest, KeepsItsGeometry)
{
    // The helper is given a function instead of a dialog, so it can make a new one whenever it
    // needs to.
    ExpectGeometryKept([] { return new IgnoreDlg(nullptr); }, "IgnoreDlg");
}

TEST_F(IgnoreDlgTest, Screenshot)
{
    // Stands first, so that a skipped run does not open a dialog at all.
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    const wxArrayString known = Names({"news", "shop", "sport"});
    // One rule for each kind, 0 to 3, so that each page gets its picture with filled fields. The
    // names are those under which the pictures are saved.
    const struct
    {
        const char* name;
        IgnoreDefinition rule;
    } pages[] = {
        {"ignore-editor-from-to", Rule(1, 0,
                                       [](IgnoreDefinition& r)
                                       {
                                           r.from_search = "<span class=\"date\">";
                                           r.to_replace = "</span>";
                                           r.keep = 1;
                                           r.groups = "news|sport";
                                       })},
        {"ignore-editor-replace", Rule(2, 1,
                                       [](IgnoreDefinition& r)
                                       {
                                           r.from_search = "Visitors today:";
                                           r.to_replace = "Visitors:";
                                       })},
        {"ignore-editor-regex-replace", Rule(3, 2,
                                             [](IgnoreDefinition& r)
                                             {
                                                 r.reg_ex = "[0-9]+ (views|hits)";
                                                 r.reg_ex_replace = "\\1";
                                                 r.groups = "shop";
                                             })},
        {"ignore-editor-regex-filter", Rule(4, 3,
                                            [](IgnoreDefinition& r)
                                            {
                                                r.reg_ex_filter = "^Price: .*$";
                                                // Line-by-line also enables the keep-on-match box,
                                                // so the picture shows that box in its usable state.
                                                r.line_by_line = true;
                                                r.apply_for_group = true;
                                                r.groups = "shop";
                                            })},
    };
    for (const auto& p : pages)
    {
        IgnoreDlg* dialog = Open();
        // Showing the rule also turns to the page of its kind, so no page has to be chosen before
        // the picture is taken.
        ShowIgnoreRule(*dialog, p.rule, known);
        EXPECT_TRUE(SaveScreenshot(dialog, p.name));
        DestroyWindow(dialog);
    }
}
