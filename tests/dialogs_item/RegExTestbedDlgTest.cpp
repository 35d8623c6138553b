// The RegEx testbed driven through its controls: Match, Replace and Filter on
// a fixed input (tables of cases, errors in a "Zelvanor Error" box that leaves
// the result alone), the settings box and the options the trials use (read
// whenever the window opens), Close hiding the window, and the help link.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/regex.h>
#include <wx/textctrl.h>
#include <wx/app.h>
#include <wx/log.h>

#include "RegExTestbedDlg.h"
#include "Screenshot.h"
#include "WindowDriver.h"
#include "WindowTest.h"

namespace
{
const wxString kInput = "<html>\n"
                        "<head><title>Prices</title></head>\n"
                        "\n"
                        "<body>\n"
                        "<p>Apples: 3 EUR</p>\n"
                        "<p>Pears: 12 EUR</p>\n"
                        "</body>\n"
                        "</html>\n";

const char* const kMultiple = "Regular expression is valid but has multiple (3) matches for the selected "
                              "content (instead of exactly one).";

class RegExTestbedDlgTest : public WindowTest
{
protected:
    RegExTestbedDlg* Open()
    {
        dialog = Own(new RegExTestbedDlg(nullptr));
        return dialog;
    }

    // Fills the controls, presses the button and returns the result text, or
    // "box: " and the message of the error box that came up instead.
    wxString Press(int button, const wxString& regex, const wxString& replace = wxString(),
                   bool lineByLine = false, bool keepOnMatch = false)
    {
        WindowDriver ui(dialog);
        ui.SetText("ID_TXT_INPUT", kInput);
        ui.SetText("ID_TXT_REGEX", regex);
        ui.SetText("ID_TXT_REPLACE", replace);
        ui.SetCheck("ID_CHK_LINE_BY_LINE", lineByLine);
        ui.SetCheck("ID_CHK_KEEP_ON_MATCH", keepOnMatch);
        // A known result first, so that a failure is seen to leave it.
        auto* result = ui.Find<wxTextCtrl>("ID_TXT_RESULT");
        result->ChangeValue("previous result");
        const size_t boxes = desktop->messages.size();
        desktop->MessageAnswer(wxOK); // all answers alike: one left unused does no harm
        ui.Click(button);
        EXPECT_EQ(kInput, ui.Text("ID_TXT_INPUT")) << "the input never changes";
        if (desktop->messages.size() == boxes)
            return result->GetValue();
        const ScriptedDesktop::Message& box = desktop->messages.back();
        EXPECT_EQ("Zelvanor Error", box.caption);
        EXPECT_EQ(wxICON_ERROR, box.icon);
        EXPECT_EQ(wxOK, box.buttons);
        EXPECT_EQ("previous result", result->GetValue()) << "a failure leaves the result";
        return "box: " + box.message;
    }

    void WriteSetting(const char* key, long value) { settings->Config()->Write(key, value); }

    RegExTestbedDlg* dialog = nullptr;
};
} // namespace

TEST_F(RegExTestbedDlgTest, MatchSelectsOneValueAsAContentFilterDoes)
{
    Open();
    struct Case
    {
        const char* regex;
        wxString expected;
    };
    const Case cases[] = {
        {"[0-9]+ EUR", "3 EUR"},   // no group: the whole first match
        {"Pears: ([0-9]+)", "12"}, // one group: the group
        {"\\d+", "3"},             // Perl escapes (PCRE2 behind "extended")
        {"<p>([A-Za-z]+): ([0-9]+)", wxString("box: ") + kMultiple},
        {"Bananas", "box: Regular expression is not applicable for the selected content (no matches found)."},
        {"<title>Prices(x?)</title>",
         "box: Regular expression: Error obtaining result / match: Result is empty or has invalid index."},
        {"", "box: Regular expression is empty."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Press(wxID_YES, c.regex)) << c.regex;
}

// An expression or a replacement longer than a single-line field holds
// (65,534 bytes of UTF-8), pasted or typed in, is tried whole: the field
// keeps it and shows its beginning.
TEST_F(RegExTestbedDlgTest, LongExpressionsAndReplacementsAreTriedWhole)
{
    Open();
    // Only the last of many alternatives matches the input.
    wxString regex = "Pears: (";
    for (int n = 0; n < 12000; ++n)
        regex += wxString::Format("%d9|", n + 100);
    regex += "12)";
    ASSERT_GT(regex.length(), 65534u);
    EXPECT_EQ("12", Press(wxID_YES, regex));
    const wxString replacement = wxString(70000, 'x') + "!";
    const wxString replaced = Press(wxID_NO, "Apples", replacement);
    EXPECT_TRUE(replaced.Contains(replacement + ": 3 EUR")) << replaced.length() << " characters";
}

TEST_F(RegExTestbedDlgTest, ReplaceReplacesEveryMatch)
{
    Open();
    struct Case
    {
        const char* regex;
        const char* replace;
        wxString expected;
    };
    wxString swapped = kInput;
    swapped.Replace("Apples: 3", "3 Apples");
    swapped.Replace("Pears: 12", "12 Pears");
    wxString numbered = kInput;
    numbered.Replace("3 EUR", "N EUR");
    numbered.Replace("12 EUR", "N EUR");
    const Case cases[] = {
        {"[0-9]+", "N", numbered},
        {"([A-Za-z]+): ([0-9]+)", "\\2 \\1", swapped},
        {"Bananas", "x", "box: RegEx replace failed."},
        {"", "x", "box: RegEx replace failed."},
        {"(a)", "\\2", "box: RegEx replace failed."}, // no group 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Press(wxID_NO, c.regex, c.replace)) << c.regex;
}

TEST_F(RegExTestbedDlgTest, FilterKeepsLinesOrTheMatchAndItsGroups)
{
    Open();
    struct Case
    {
        const char* regex;
        bool lineByLine;
        bool keepOnMatch;
        wxString expected;
    };
    const Case cases[] = {
        {"<p>([A-Za-z]+): ([0-9]+)", false, false, "<p>Apples: 3\nApples\n3\n"},
        {"Pears: ([0-9]+)", false, true, "Pears: 12\n12\n"}, // keep on match alone changes nothing
        {"EUR", true, true, "<p>Apples: 3 EUR</p>\n<p>Pears: 12 EUR</p>\n"},
        // Lines that do not match; the empty line never reaches the result.
        {"p>", true, false, "<html>\n<head><title>Prices</title></head>\n<body>\n</body>\n</html>\n"},
        {"<", true, false, "box: RegEx filter failed."}, // nothing written
        {"Bananas", false, false, "box: RegEx filter failed."},
        {"", true, true, "box: RegEx filter failed."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Press(wxID_APPLY, c.regex, wxString(), c.lineByLine, c.keepOnMatch))
            << c.regex << " line by line " << c.lineByLine << " keep " << c.keepOnMatch;
}

TEST_F(RegExTestbedDlgTest, APatternThatDoesNotCompileShowsTheLibrarysMessage)
{
    Open();
    // The toolkit's own words about PCRE2's reason, as the toolkit logs them.
    wxString expected;
    {
        struct Capture : wxLog
        {
            wxString text;
            void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { text = msg; }
        } capture;
        wxLog* previous = wxLog::SetActiveTarget(&capture);
        wxRegEx().Compile("(unclosed", wxRE_EXTENDED);
        wxLog::SetActiveTarget(previous);
        expected = capture.text;
    }
    ASSERT_TRUE(expected.Contains("(unclosed")) << expected;
    for (int button : {wxID_YES, wxID_NO, wxID_APPLY})
        EXPECT_EQ("box: " + expected, Press(button, "(unclosed")) << button;
}

TEST_F(RegExTestbedDlgTest, ABoxQuotesALongPatternInAFewLinesWithItsStartAndTheReason)
{
    Open();
    // 65,000 characters that never close their group.
    const wxString pattern = "(" + wxString('a', 64999);
    const wxString box = Press(wxID_YES, pattern);
    ASSERT_TRUE(box.StartsWith("box: ")) << box.Left(200);
    const wxArrayString lines = wxSplit(box.Mid(5), '\n', '\0');
    EXPECT_LE(lines.size(), 4u);
    // The pattern takes a line or two of the box, with its start; the words
    // around it are whole.
    const wxString quoted = box.AfterFirst('\'').BeforeLast('\'');
    EXPECT_LE(quoted.length(), 120u) << quoted.Left(200);
    EXPECT_TRUE(quoted.StartsWith("(aaaa")) << box.Left(200);
    EXPECT_LE(box.length(), 400u) << box.Left(200);
    // The toolkit's words before the quote and its reason after it, as a
    // short pattern shows them (but for the time they were logged at).
    const wxString shortBox = Press(wxID_YES, "(aaaa");
    const wxString reason = shortBox.AfterFirst('\'').AfterFirst('\'');
    ASSERT_FALSE(reason.empty()) << shortBox;
    EXPECT_TRUE(box.EndsWith(reason)) << box << "\n" << shortBox;
    EXPECT_EQ(shortBox.Mid(5).BeforeFirst('\'').AfterFirst(' '),
              box.Mid(5).BeforeFirst('\'').AfterFirst(' '));
}

TEST_F(RegExTestbedDlgTest, ShowsAndUsesTheSettingsReadWhenItOpens)
{
    WriteSetting("/Misc/RegExFlavour", 0);
    WriteSetting("/Misc/RegExCaseSensitive", 0);
    WriteSetting("/Misc/RegExSupportEOL", 1);
    WriteSetting("/Misc/RegExNotBOL", 1);
    WriteSetting("/Misc/RegExNotEOL", 0);
    WriteSetting("/Misc/RegExEmptyMatches", 0);
    Open();
    WindowDriver ui(dialog);
    using Shown = std::vector<std::pair<const char*, const char*>>;
    auto expectShown = [&ui](const Shown& shown)
    {
        for (const auto& control : shown)
            EXPECT_EQ(control.second, ui.Value(control.first)) << control.first;
    };
    expectShown({{"ID_CHO_REGEX_FLAVOUR", "0"},
                 {"ID_CHK_REGEX_CASE_SENSITIVE", "0"},
                 {"ID_CHK_REGEX_SUPPORT_EOL", "1"},
                 {"ID_CHK_REGEX_NOT_BOL", "1"},
                 {"ID_CHK_REGEX_NOT_EOL", "0"},
                 {"ID_CHK_REGEX_EMPTY_MATCHES", "0"}});
    for (const char* name :
         {"ID_CHO_REGEX_FLAVOUR", "ID_CHK_REGEX_CASE_SENSITIVE", "ID_CHK_REGEX_SUPPORT_EOL",
          "ID_CHK_REGEX_NOT_BOL", "ID_CHK_REGEX_NOT_EOL", "ID_CHK_REGEX_EMPTY_MATCHES"})
        EXPECT_FALSE(ui.Enabled(name)) << name;

    // Basic syntax, case folded; ^ does not match at the start of the text
    // but does after a line break.
    EXPECT_EQ("12", Press(wxID_YES, "PEARS: \\([0-9]*\\)"));
    EXPECT_EQ("<head>", Press(wxID_YES, "^<[a-z]*>"));

    // Changed while open: box and trials stay as they were ...
    WriteSetting("/Misc/RegExFlavour", 1);
    WriteSetting("/Misc/RegExCaseSensitive", 1);
    WriteSetting("/Misc/RegExNotBOL", 0);
    EXPECT_EQ("12", Press(wxID_YES, "PEARS: \\([0-9]*\\)"));
    expectShown(
        {{"ID_CHO_REGEX_FLAVOUR", "0"}, {"ID_CHK_REGEX_CASE_SENSITIVE", "0"}, {"ID_CHK_REGEX_NOT_BOL", "1"}});

    // ... until the window opens again.
    dialog->Hide();
    dialog->Show();
    expectShown(
        {{"ID_CHO_REGEX_FLAVOUR", "1"}, {"ID_CHK_REGEX_CASE_SENSITIVE", "1"}, {"ID_CHK_REGEX_NOT_BOL", "0"}});
    EXPECT_EQ("box: Regular expression is not applicable for the selected content (no matches found).",
              Press(wxID_YES, "PEARS: ([0-9]*)"));
    EXPECT_EQ("12", Press(wxID_YES, "Pears: ([0-9]*)"));
    EXPECT_EQ("<html>", Press(wxID_YES, "^<[a-z]*>"));
}

TEST_F(RegExTestbedDlgTest, CloseHidesTheWindowWhichKeepsItsTexts)
{
    Open();
    dialog->Show();
    EXPECT_EQ("3 EUR", Press(wxID_YES, "[0-9]+ EUR"));
    WindowDriver ui(dialog);
    ui.SetCheck("ID_CHK_LINE_BY_LINE", true);
    ui.Click(wxID_HELP);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(dialog->IsShown());
    dialog->Show();
    EXPECT_EQ("3 EUR", ui.Text("ID_TXT_RESULT"));
    EXPECT_EQ("[0-9]+ EUR", ui.Text("ID_TXT_REGEX"));
    EXPECT_TRUE(ui.Checked("ID_CHK_LINE_BY_LINE"));
}

TEST_F(RegExTestbedDlgTest, OpensWithTheControlsOfItsLayout)
{
    Open();
    WindowDriver ui(dialog);
    EXPECT_EQ("RegEx testbed", dialog->GetTitle());
    const struct
    {
        const char* name;
        long id;
        const char* tip;
    } controls[] = {
        {"ID_TXT_INPUT", RegExTestbedDlg::ID_TXT_INPUT, "Enter the input text to parse/apply regex on..."},
        {"ID_TXT_REGEX", RegExTestbedDlg::ID_TXT_REGEX, "Enter the regular expression (RegEx) to test..."},
        {"ID_HYP_REGEX", RegExTestbedDlg::ID_HYP_REGEX,
         "This link opens a webpage that explains the syntax of the RegEx flavour used."},
        {"ID_TXT_REPLACE", RegExTestbedDlg::ID_TXT_REPLACE, "Enter the replace string to test..."},
        {"ID_CHK_LINE_BY_LINE", RegExTestbedDlg::ID_CHK_LINE_BY_LINE, ""},
        {"ID_CHK_KEEP_ON_MATCH", RegExTestbedDlg::ID_CHK_KEEP_ON_MATCH, ""},
        {"ID_TXT_RESULT", RegExTestbedDlg::ID_TXT_RESULT,
         "Shows the result after \"Test\" has been pressed/performed."},
        {"ID_CHO_REGEX_FLAVOUR", RegExTestbedDlg::ID_CHO_REGEX_FLAVOUR,
         "Select one of the RegEx flavours offered. The default and the also recommended flavour is "
         "\"Extended\"."},
        {"ID_CHK_REGEX_CASE_SENSITIVE", RegExTestbedDlg::ID_CHK_REGEX_CASE_SENSITIVE,
         "Enable to enforce that RegEx queries are always case-sensitive (applied to ignores and filter)."},
        {"ID_CHK_REGEX_SUPPORT_EOL", RegExTestbedDlg::ID_CHK_REGEX_SUPPORT_EOL,
         "If enabled \\\n is special: It is not matched by . and ^ and $ always match after/before it."},
        {"ID_CHK_REGEX_NOT_BOL", RegExTestbedDlg::ID_CHK_REGEX_NOT_BOL,
         "'^' doesn't match at the start of line."},
        {"ID_CHK_REGEX_NOT_EOL", RegExTestbedDlg::ID_CHK_REGEX_NOT_EOL,
         "'$' doesn't match at the end of line."},
        {"ID_CHK_REGEX_EMPTY_MATCHES", RegExTestbedDlg::ID_CHK_REGEX_EMPTY_MATCHES,
         "Accept empty string as a valid match. Otherwise, do not accept empty matches as being valid.\nIn "
         "the "
         "latter case, if the regex matches an empty string, try alternatives, if there are any, or fail."},
    };
    for (const auto& control : controls)
    {
        wxWindow* found = ui.Find(control.name);
        ASSERT_NE(nullptr, found) << control.name;
        EXPECT_EQ(control.id, found->GetId()) << control.name;
        EXPECT_EQ(control.tip, found->GetToolTipText()) << control.name;
    }
    EXPECT_TRUE(ui.Text("ID_TXT_INPUT").StartsWith("<!DOCTYPE html>"));
    EXPECT_EQ("", ui.Text("ID_TXT_REGEX"));
    EXPECT_EQ("", ui.Text("ID_TXT_RESULT"));
    EXPECT_FALSE(ui.Find<wxTextCtrl>("ID_TXT_RESULT")->IsEditable());
    EXPECT_FALSE(ui.Checked("ID_CHK_LINE_BY_LINE"));
    EXPECT_FALSE(ui.Checked("ID_CHK_KEEP_ON_MATCH"));
    EXPECT_EQ(1, ui.Selection("ID_CHO_REGEX_FLAVOUR")); // defaults: extended, case sensitive, empty matches
    EXPECT_TRUE(ui.Checked("ID_CHK_REGEX_CASE_SENSITIVE"));
    EXPECT_TRUE(ui.Checked("ID_CHK_REGEX_EMPTY_MATCHES"));
    const std::pair<int, const char*> buttons[] = {
        {wxID_YES, "Match"}, {wxID_NO, "Replace"}, {wxID_APPLY, "Filter"}, {wxID_HELP, "Close"}};
    for (const auto& button : buttons)
        EXPECT_EQ(button.second, ui.FindById(button.first)->GetLabel());

    // The sample page is there to be tried.
    ui.SetText("ID_TXT_REGEX", "<title>([^<]*)</title>");
    ui.Click(wxID_YES);
    EXPECT_EQ("Title", ui.Text("ID_TXT_RESULT"));
}

TEST_F(RegExTestbedDlgTest, TheHelpLinkOpensThroughTheDesktop)
{
    Open();
    desktop->BrowserAnswer(true);
    WindowDriver(dialog).Click("ID_HYP_REGEX");
    ASSERT_EQ(1u, desktop->browserUrls.size());
    EXPECT_EQ("https://docs.wxwidgets.org/3.2/overview_resyntax.html", desktop->browserUrls[0]);
}

TEST_F(RegExTestbedDlgTest, KeepsItsGeometry)
{
    ExpectGeometryKept([] { return new RegExTestbedDlg(nullptr); }, "RegExTestbedDlg");
}

TEST_F(RegExTestbedDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Open();
    WindowDriver ui(dialog);
    ui.SetText("ID_TXT_REGEX", "<a href=\"([^\"]*)\">");
    ui.Click(wxID_YES);
    EXPECT_TRUE(SaveScreenshot(dialog, "regex-testbed"));
}
