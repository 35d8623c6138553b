// The log window on a real display: filtering by kind then level, numbering
// (also beyond six digits and after "Clear"), colours per level, the page
// maximum, find and find-next, the find shortcut, address clicks, the log
// file options, "Close" and "Log state".
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <deque>
#include <memory>
#include <unistd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/checkbox.h>
#include <wx/fdrepdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"
#include "DisplaySettle.h"
#include "DisplayUser.h"
#include "EventPump.h"
#include "FileDialogPath.h"
#include "FileNames.h"
#include "FileText.h"
#include "FindDialogFill.h"
#include "LoadedSettings.h"
#include "LogDlg.h"
#include "LogManager.h"
#include "ModalDialogDriver.h"
#include "OwnCase.h"
#include "ScriptedDesktop.h"
#include "Screenshot.h"
#include "SecretRedaction.h"
#include "CaseFreeSearches.h"
#include "SystemLocale.h"
#include "TestEnvironment.h"
#include "TestLanguage.h"
#include "TestText.h"
#include "TestLimits.h"
#include "TextSearch.h"
#include "WindowDriver.h"

namespace
{
const wxDateTime kWhen(1, wxDateTime::Apr, 2025, 12, 34, 56);

wxString Line(const wxString& text)
{
    return LogManager::FormatLogLine(kWhen, text);
}

class LogDlgTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        settings = std::make_unique<LoadedSettings>();
        desktop = std::make_unique<ScriptedDesktop>();
    }

    void TearDown() override
    {
        CloseWindow();
        desktop.reset();
        settings.reset();
        ZvnTest::TearDown();
    }

    LogDlg* Open(const AccelKey& key = AccelKey())
    {
        window = new LogDlg(nullptr, key);
        return window;
    }

    void CloseWindow()
    {
        if (window == nullptr)
            return;
        window->Destroy();
        wxTheApp->ProcessIdle(); // the deferred destruction
        window = nullptr;
    }

    template <class T> T* Control(const char* name) { return WindowDriver(window).Find<T>(name); }

    // A click on a check box or a button, as a user makes it.
    void Click(const char* name)
    {
        WindowDriver ui(window);
        if (auto* check = dynamic_cast<wxCheckBox*>(ui.Find(name)))
            ui.SetCheck(name, !check->GetValue());
        else
            ui.Click(name);
    }

    void ClickButton(int id) { WindowDriver(window).Click(id); }

    // The "Log" page's lines without their line ends.
    std::vector<wxString> PageLines()
    {
        std::vector<wxString> lines;
        wxStringTokenizer tokens(window->GetLogText(), "\n", wxTOKEN_RET_EMPTY);
        while (tokens.HasMoreTokens())
            lines.push_back(tokens.GetNextToken());
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }

    void Find(const wxString& what, int flags, bool next)
    {
        wxFindDialogEvent event(next ? wxEVT_FIND_NEXT : wxEVT_FIND, wxID_ANY);
        event.SetFindString(what);
        event.SetFlags(flags);
        window->GetEventHandler()->ProcessEvent(event);
    }

    wxString Selected()
    {
        long from = 0, to = 0;
        Control<wxTextCtrl>("ID_TXT_LOG")->GetSelection(&from, &to);
        return window->GetLogText().Mid(from, to - from);
    }

    // Types into the find dialog, match case and whole word off, and
    // presses its Find button, as a user does: the selected text, or "box: "
    // and the message of the box that came up instead.
    wxString FindThroughTheDialog(const wxString& what)
    {
        if (window->GetFindDialog() == nullptr)
            ClickButton(wxID_NO); // "Find..."
        wxFindReplaceDialog* find = window->GetFindDialog();
        if (find == nullptr)
            return "no find dialog";
        FillFindDialog(*find, what);
        const size_t boxes = desktop->messages.size();
        desktop->MessageAnswer(wxOK);
        WindowDriver(find).Click(wxID_FIND);
        if (desktop->messages.size() > boxes)
            return "box: " + desktop->messages.back().message;
        return Selected();
    }

    std::unique_ptr<LoadedSettings> settings;
    std::unique_ptr<ScriptedDesktop> desktop;
    LogDlg* window = nullptr;
};
} // namespace

TEST_F(LogDlgTest, FiltersByKindThenLevelAndNumbersOnlyWhatItShows)
{
    const wxString logPath = Dir().File("Zelvanor.log");
    settings->Store()->SetLogFileEnabledAndPath(true, logPath);
    Open();
    EXPECT_FALSE(window->IsShown());
    Click("ID_CHK_GREEN");
    ASSERT_FALSE(Control<wxCheckBox>("ID_CHK_GREEN")->GetValue());

    struct Row
    {
        const char* text;
        int level;
        int kind;
        unsigned shownAs; // 0: not shown
    };
    // Kinds shown by default: file/window operations, queuing, statistics,
    // result details; hidden: conversion, ignores, header, cookies.
    const Row rows[] = {
        {"plain", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE, 1},
        {"green is unchecked", LOG_LEVEL_GREEN, LOG_MSG_TYPE_NONE, 0},
        {"header kind is off", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_HEADER, 0},
        {"combined kinds have no filter", LOG_LEVEL_YELLOW, 3, 2},
        {"odd level counts as default", 3, LOG_MSG_TYPE_FILE_WIN_OPS, 3},
        {"kind off wins over a shown level", LOG_LEVEL_RED, LOG_MSG_TYPE_CONVERSION, 0},
        {"two\nlines", LOG_LEVEL_RED, LOG_MSG_TYPE_QUEUING, 4},
        {"unknown kind", LOG_LEVEL_DEFAULT, 1000, 5},
    };
    wxString expected = window->GetLogText();
    for (const Row& row : rows)
    {
        window->AppendLog(Line(row.text), row.level, row.kind);
        if (row.shownAs > 0)
            expected += LogDlg::FormatNumberedLine(row.shownAs, Line(row.text));
    }
    EXPECT_EQ(expected, window->GetLogText());
    EXPECT_EQ(5u, window->GetWindowCounter());

    // The file numbers every message, shown or not.
    EXPECT_EQ(8u, window->GetFileCounter());
    wxString file = wxString::FromUTF8(ReadFileBytes(logPath));
    wxString expectedFile = wxString::Format(
        "<Logger:> Logging file set to '%s'.\n<Logger:> Logging to file is enabled.\n", logPath);
    for (unsigned i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
        expectedFile += LogDlg::FormatNumberedLine(i + 1, Line(rows[i].text));
    EXPECT_EQ(expectedFile, file);

    // "Clear" restarts the window's numbers, not the file's.
    window->AppendCurlLog("== Info: a\n== Info: b\n");
    ClickButton(wxID_HELP);
    EXPECT_EQ("", window->GetLogText());
    EXPECT_EQ("", window->GetCurlLogText());
    EXPECT_EQ(0u, window->GetCurlLineCounter());
    window->AppendLog(Line("after clear"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    EXPECT_EQ(LogDlg::FormatNumberedLine(1, Line("after clear")), window->GetLogText());
    EXPECT_TRUE(wxString::FromUTF8(ReadFileBytes(logPath)).EndsWith("000009: " + Line("after clear")));

    // "All on" checks all twelve filters.
    Click("ID_BTN_ALL_ON");
    for (const char* name :
         {"ID_CHK_DEFAULT", "ID_CHK_GREEN", "ID_CHK_YELLOW", "ID_CHK_RED", "ID_CHK_FILE_WIN_OPS",
          "ID_CHK_QUEUING", "ID_CHK_HEADER", "ID_CHK_COOKIES", "ID_CHK_CONVERSION", "ID_CHK_APPLY_IGNORES",
          "ID_CHK_STATS", "ID_CHK_RESULT_DETAILS"})
        EXPECT_TRUE(Control<wxCheckBox>(name)->GetValue()) << name;

    // The window's end is the file's last line.
    CloseWindow();
    EXPECT_TRUE(wxString::FromUTF8(ReadFileBytes(logPath)).EndsWith("\n<Logger:> Shutting down.\n"));
}

TEST_F(LogDlgTest, NumbersGrowBeyondSixDigitsAndWrapAfterTheLargest)
{
    Open();
    struct Row
    {
        uint32_t start; // the counter before the message
        const char* number;
    };
    const Row rows[] = {{0, "000001"},
                        {41, "000042"},
                        {999998, "999999"},
                        {999999, "1000000"},
                        {4294967293u, "4294967294"},
                        {4294967294u, "000000"},
                        {4294967295u, "000000"}};
    for (const Row& row : rows)
    {
        window->SetWindowCounter(row.start);
        window->AppendLog(Line(row.number), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
        EXPECT_EQ(wxString(row.number) + ": " + Line(row.number).BeforeLast('\n'), PageLines().back());
    }
}

TEST_F(LogDlgTest, EachLevelHasItsColours)
{
    // Shown: a hidden window appends its lines only once it is shown.
    Open()->Show();
    ClickButton(wxID_HELP);
    wxTextCtrl* page = Control<wxTextCtrl>("ID_TXT_LOG");
    struct Row
    {
        int level;
        wxColour text;
    };
    // The default level's text and every background are the theme's: no
    // colour of the line's own.
    const Row rows[] = {{LOG_LEVEL_DEFAULT, wxNullColour},
                        {LOG_LEVEL_GREEN, wxColour(0, 255, 0)},
                        {LOG_LEVEL_YELLOW, wxColour(255, 255, 0)},
                        {LOG_LEVEL_RED, wxColour(255, 0, 0)},
                        {3, wxNullColour}};
    std::vector<long> starts;
    for (const Row& row : rows)
    {
        starts.push_back(page->GetLastPosition());
        window->AppendLog(Line(wxString::Format("level %d", row.level)), row.level, LOG_MSG_TYPE_NONE);
    }
    for (size_t i = 0; i < starts.size(); ++i)
    {
        wxTextAttr style;
        ASSERT_TRUE(page->GetStyle(starts[i] + 2, style));
        EXPECT_EQ(rows[i].text, style.GetTextColour()) << "level " << rows[i].level;
        EXPECT_FALSE(style.GetBackgroundColour().IsOk()) << "level " << rows[i].level;
    }

    // Colours from the settings apply to later lines; an element set back to
    // the default keeps the colour applied before.
    ASSERT_TRUE(settings->Store()->SetColour("wxTextCtrl_log_red_text", wxColour(128, 0, 128)));
    ASSERT_TRUE(settings->Store()->SetColour("wxTextCtrl_log_red_back", wxColour(0, 0, 64)));
    window->ApplyColours();
    long start = page->GetLastPosition();
    window->AppendLog(Line("purple"), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    wxTextAttr style;
    ASSERT_TRUE(page->GetStyle(start + 2, style));
    EXPECT_EQ(wxColour(128, 0, 128), style.GetTextColour());
    EXPECT_EQ(wxColour(0, 0, 64), style.GetBackgroundColour());
    ASSERT_TRUE(page->GetStyle(starts[3] + 2, style));
    EXPECT_EQ(wxColour(255, 0, 0), style.GetTextColour());

    ASSERT_TRUE(settings->Store()->SetColour("wxTextCtrl_log_red_text", wxNullColour));
    window->ApplyColours();
    start = page->GetLastPosition();
    window->LogInternal("an error notice", true, false);
    ASSERT_TRUE(page->GetStyle(start + 2, style));
    EXPECT_EQ(wxColour(128, 0, 128), style.GetTextColour());
}

TEST_F(LogDlgTest, PagesKeepTheirMaximumOfLines)
{
    // Stored 50 is below the control's range: the control keeps 512, the
    // pages trim at 50 all the same.
    settings->Store()->SetLogMsgMaxEntries(50);
    Open();
    EXPECT_EQ(512, Control<wxSpinCtrl>("ID_SPN_MAX_ENTRIES")->GetValue());
    ASSERT_EQ(1u, PageLines().size()); // the window's notice on the file state
    for (int i = 1; i <= 50; ++i)
        window->AppendLog(Line(wxString::Format("m%d", i)), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    std::vector<wxString> lines = PageLines();
    ASSERT_EQ(51u, lines.size()); // the 50th removes nothing
    EXPECT_TRUE(lines[0].StartsWith("<Logger:>"));

    // From the 51st on, each shown message removes the first line, the
    // notice first; a two-line message still removes only one.
    window->AppendLog(Line("m51\nsecond line"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    lines = PageLines();
    ASSERT_EQ(52u, lines.size());
    EXPECT_TRUE(lines[0].StartsWith("000001: ")) << lines[0].utf8_str();
    window->AppendLog(Line("m52"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    lines = PageLines();
    ASSERT_EQ(52u, lines.size());
    EXPECT_TRUE(lines[0].StartsWith("000002: ")) << lines[0].utf8_str();
    EXPECT_TRUE(lines.back().StartsWith("000052: ")) << lines.back().utf8_str();

    // The cURL page counts line feeds and removes one line per append once
    // past the maximum.
    wxString curl;
    for (int i = 0; i < 50; ++i)
        curl += wxString::Format("== Info: %d\n", i);
    window->AppendCurlLog(curl);
    EXPECT_EQ(50u, window->GetCurlLineCounter());
    EXPECT_TRUE(window->GetCurlLogText().StartsWith("== Info: 0\n"));
    window->AppendCurlLog("== Info: x\n== Info: y\n");
    EXPECT_EQ(52u, window->GetCurlLineCounter());
    EXPECT_TRUE(window->GetCurlLogText().StartsWith("== Info: 1\n"));
    EXPECT_TRUE(window->GetCurlLogText().EndsWith("== Info: y\n"));
}

TEST_F(LogDlgTest, ABatchShowsAsItsLinesOneByOneDo)
{
    // The logging service hands over what it queued at once; the page must
    // read as it does when the same lines come one at a time: numbers,
    // filters, colours per level, the page maximum, and a log file notice
    // between the lines where its line failed.
    settings->Store()->SetLogMsgMaxEntries(6);
    const wxString folder = Dir().File("logs");
    settings->Store()->SetLogFileEnabledAndPath(true, folder + "/Zelvanor.log");
    struct Row
    {
        const char* text;
        int level;
        int kind;
    };
    const Row rows[] = {
        {"first", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE},
        {"second", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING},
        {"red one", LOG_LEVEL_RED, LOG_MSG_TYPE_NONE},
        {"header kind is off", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_HEADER},
        {"green\ntwo lines", LOG_LEVEL_GREEN, LOG_MSG_TYPE_NONE},
        {"red two", LOG_LEVEL_RED, LOG_MSG_TYPE_NONE},
        {"red three", LOG_LEVEL_RED, LOG_MSG_TYPE_NONE},
        {"yellow", LOG_LEVEL_YELLOW, LOG_MSG_TYPE_STATS},
        {"last", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE},
    };
    struct Page
    {
        wxString text;
        std::vector<wxColour> colours; // the text colour of each line
    };
    // The folder turns into a file after the start: the first line's write
    // fails and the window says so once.
    // A hidden window holds its lines until they are read or shown; a
    // shown one appends them at once: both pages read the same.
    const auto fill = [&](bool batch, bool shown, Page& page)
    {
        if (wxFileExists(folder))
            wxRemoveFile(folder);
        ASSERT_TRUE(wxFileName::Mkdir(folder));
        Open();
        if (shown)
            window->Show();
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        EXPECT_TRUE(WriteFileBytes(folder, "now a file"));
        std::deque<LogEntry> entries;
        for (const Row& row : rows)
        {
            LogEntry entry;
            entry.line = Line(row.text);
            entry.level = row.level;
            entry.kind = row.kind;
            entries.push_back(entry);
        }
        if (batch)
            window->AppendLogs(entries);
        else
            for (const LogEntry& entry : entries)
                window->AppendLog(entry.line, entry.level, entry.kind);
        page.text = window->GetLogText();
        wxTextCtrl* view = Control<wxTextCtrl>("ID_TXT_LOG");
        for (long line = 0; line + 1 < view->GetNumberOfLines(); ++line)
        {
            wxTextAttr style;
            EXPECT_TRUE(view->GetStyle(view->XYToPosition(0, line) + 2, style));
            page.colours.push_back(style.GetTextColour());
        }
        EXPECT_EQ(9u, window->GetFileCounter());
        CloseWindow();
    };
    Page single, batch, shownSingle, shownBatch;
    fill(false, false, single);
    fill(true, false, batch);
    fill(false, true, shownSingle);
    fill(true, true, shownBatch);
    for (const Page* page : {&batch, &shownSingle, &shownBatch})
    {
        EXPECT_EQ(single.text, page->text) << single.text.utf8_str() << "\n---\n" << page->text.utf8_str();
        EXPECT_EQ(single.colours, page->colours);
    }

    // What the single lines give: the window's two notices at the start
    // trimmed away, the file's notice after the first line, the hidden
    // kind unnumbered.
    std::vector<wxString> lines;
    wxStringTokenizer tokens(single.text, "\n");
    while (tokens.HasMoreTokens())
        lines.push_back(tokens.GetNextToken());
    ASSERT_EQ(10u, lines.size()) << single.text.utf8_str();
    EXPECT_TRUE(lines[0].StartsWith("000001: ")) << lines[0].utf8_str();
    EXPECT_EQ("<Logger:> Disabled file logging due to an error.", lines[1]);
    EXPECT_TRUE(lines[2].StartsWith("000002: ")) << lines[2].utf8_str();
    EXPECT_TRUE(lines.back().StartsWith("000008: ")) << lines.back().utf8_str();
    EXPECT_EQ(wxColour(255, 0, 0), single.colours[3]);
}

TEST(LogFind, ForwardSearchWithCaseAndWholeWordOptions)
{
    struct Row
    {
        const char* text;
        const char* what;
        bool matchCase, wholeWord;
        long from;
        long expected;
        size_t length;
    };
    const Row rows[] = {
        {"Alpha beta alpha", "alpha", false, false, -1, 0, 5},  // letter case ignored
        {"Alpha beta alpha", "alpha", true, false, -1, 11, 5},  // letter case kept
        {"Alpha beta alpha", "alpha", false, false, 5, 11, 5},  // from a position
        {"Alpha beta alpha", "alpha", false, false, 12, -1, 0}, // nothing after it
        {"beta: x beta y", "beta", false, true, -1, 7, 6},      // between blanks only, blanks included
        {"beta at start", "beta", false, true, -1, -1, 0},      // not at the very start
        {"a beta: b", "beta", false, true, -1, -1, 0},          // not before a colon
        {"short", "x", false, false, 99, -1, 0},                // position past the end
        {"text", "", false, false, -1, -1, 0},                  // nothing to find
    };
    for (const Row& row : rows)
    {
        size_t length = 99;
        EXPECT_EQ(row.expected,
                  FindTextForward(row.text, row.what, row.matchCase, row.wholeWord, row.from, length))
            << row.text << " / " << row.what;
        EXPECT_EQ(row.length, length) << row.text << " / " << row.what;
    }
}

TEST_F(LogDlgTest, LinesTakenWhileHiddenShowWhenTheWindowOpens)
{
    // A hidden window keeps its views detached from their text; what came
    // meanwhile is there, with the cursor at the end, once it is shown.
    Open();
    auto* view = Control<wxTextCtrl>("ID_TXT_LOG");
    for (int n = 1; n <= 300; ++n)
        window->AppendLog(Line(wxString::Format("line %d", n)), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    for (int round = 0; round < 2; ++round)
    {
        window->Show();
        PumpUntil([this] { return window->IsShownOnScreen(); }, kEffectMs);
        const wxString last = wxString::Format("line %d", 300 + round);
        EXPECT_TRUE(view->GetValue().EndsWith(LogDlg::FormatNumberedLine(300 + round, Line(last)))) << last;
        EXPECT_EQ(view->GetLastPosition(), view->GetInsertionPoint());
        window->Hide();
        window->AppendLog(Line("line 301"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    }
}

TEST_F(LogDlgTest, AHiddenWindowHoldsNoMoreThanAMegabyteOfLines)
{
    // Left hidden for months, the window must not gather every line it
    // was given: past a limit it appends what it holds after all.
    settings->Store()->SetLogMsgMaxEntries(100);
    Open();
    auto* view = Control<wxTextCtrl>("ID_TXT_LOG");
    const wxString filler(wxT('x'), 1000);
    int n = 0;
    while (!view->GetValue().Contains(wxString::Format("%d %s", n, filler)) && n < 2000)
        window->AppendLog(Line(wxString::Format("%d %s", ++n, filler)), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    EXPECT_GT(n, 900);
    EXPECT_LT(n, 1200);
    // and keeps the page to its maximum as it does when shown.
    EXPECT_LT(view->GetNumberOfLines(), 110);
}

TEST_F(LogDlgTest, FindAndFindNextWalkThroughThePage)
{
    Open();
    // An empty page: nothing happens, no box.
    ClickButton(wxID_HELP);
    Find("x", 0, false);
    EXPECT_TRUE(desktop->messages.empty());

    window->AppendLog(Line("Needle one"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    window->AppendLog(Line("hay"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    window->AppendLog(Line("needle two"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    const wxString text = window->GetLogText();
    const long first = text.Find("Needle");
    const long second = text.Find("needle");

    Find("NEEDLE", 0, false);
    EXPECT_EQ("Needle", Selected());
    EXPECT_EQ(first + 6, window->GetFindPosition());
    Find("NEEDLE", 0, true);
    EXPECT_EQ("needle", Selected());
    EXPECT_EQ(second + 6, window->GetFindPosition());

    // Past the last match: a box, and the next search starts at the top.
    desktop->MessageAnswer(wxOK);
    Find("NEEDLE", 0, true);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
    EXPECT_EQ("String could not be found in the log.\nTry \"Find\" again to start search from the beginning.",
              desktop->messages[0].message);
    EXPECT_EQ(-1, window->GetFindPosition());
    Find("NEEDLE", 0, true);
    EXPECT_EQ(first + 6, window->GetFindPosition());

    // A new find starts at the top again; match case finds only the exact one.
    Find("needle", wxFR_MATCHCASE, false);
    EXPECT_EQ(second + 6, window->GetFindPosition());
    // Whole word: the word between blanks, the blanks selected with it; a
    // word at the end of its line is not found.
    Find("needle", wxFR_WHOLEWORD, false);
    EXPECT_EQ(" Needle ", Selected());
    desktop->MessageAnswer(wxOK);
    Find("hay", wxFR_WHOLEWORD, false);
    EXPECT_EQ(-1, window->GetFindPosition());
    EXPECT_EQ(2u, desktop->messages.size());

    desktop->MessageAnswer(wxOK);
    Find("", 0, false);
    ASSERT_EQ(3u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Error", desktop->messages[2].caption);
    EXPECT_EQ("You need to enter a string to find.", desktop->messages[2].message);
}

// A person's own text is found without case by Unicode's rules whatever the
// desktop's locale and the program's language.
TEST_F(LogDlgTest, FindWithoutCaseFindsLettersBeyondAsciiInAnyLocaleAndLanguage)
{
    ForEachLocaleAndLanguage(
        [&]
        {
            Open();
            for (const char* line : kCaseFreeLines)
                window->AppendLog(Line(U(line)), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
            window->Show();
            for (const CaseFreeSearch& search : kCaseFreeSearches)
                EXPECT_EQ(U(search.found), FindThroughTheDialog(U(search.what))) << search.what;
            CloseWindow();
        });
}

TEST_F(LogDlgTest, FindShortcutOpensTheFindDialog)
{
    struct Row
    {
        AccelKey key;
        int keycode;
        bool ctrl, shift, alt;
        bool opens;
    };
    const AccelKey unset;
    const AccelKey ctrlShiftG{true, 2 | 4, 'G'};
    const Row rows[] = {
        {unset, 'F', true, false, false, true},       // the default CTRL+F
        {unset, 'F', true, true, true, true},         // further modifiers do not matter
        {unset, 'F', false, false, false, false},     // F alone
        {ctrlShiftG, 'F', true, false, false, false}, // the default is replaced
        {ctrlShiftG, 'G', true, true, false, true},   // exactly the given key
        {ctrlShiftG, 'G', true, true, true, false},   // not with another modifier
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "key " << row.keycode << " ctrl " << row.ctrl << " shift "
                                          << row.shift << " alt " << row.alt);
        Open(row.key);
        ASSERT_EQ(nullptr, window->GetFindDialog());
        wxTextCtrl* page = Control<wxTextCtrl>("ID_TXT_LOG");
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = row.keycode;
        event.m_controlDown = row.ctrl;
        event.m_shiftDown = row.shift;
        event.m_altDown = row.alt;
        event.SetEventObject(page);
        page->ProcessWindowEvent(event);
        EXPECT_EQ(row.opens, window->GetFindDialog() != nullptr);
        if (window->GetFindDialog() != nullptr)
        {
            EXPECT_TRUE(window->GetFindDialog()->IsShown());
            EXPECT_EQ("Find string in log", window->GetFindDialog()->GetTitle());
            // Closing it forgets the dialog, not the find data.
            const wxFindReplaceData* data = window->GetFindDialog()->GetData();
            wxFindDialogEvent close(wxEVT_FIND_CLOSE, window->GetFindDialog()->GetId());
            close.SetEventObject(window->GetFindDialog());
            window->GetEventHandler()->ProcessEvent(close);
            EXPECT_EQ(nullptr, window->GetFindDialog());
            ClickButton(wxID_NO); // "Find..."
            ASSERT_NE(nullptr, window->GetFindDialog());
            EXPECT_EQ(data, window->GetFindDialog()->GetData());
        }
        CloseWindow();
    }
}

// The idle passes enable the Find button for a search text only.
TEST_F(LogDlgTest, TheFindButtonFollowsTheSearchText)
{
    Open();
    window->Show();
    ClickButton(wxID_NO); // "Find..."
    wxFindReplaceDialog* find = window->GetFindDialog();
    ASSERT_NE(nullptr, find);
    wxTextCtrl* text = WindowDriver(find).First<wxTextCtrl>();
    ASSERT_NE(nullptr, text);
    wxWindow* button = WindowDriver(find).FindById(wxID_FIND);
    ASSERT_NE(nullptr, button);
    for (const char* typed : {"", "bravo", ""})
    {
        text->SetValue(typed);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(*typed != '\0', button->IsEnabled()) << "\"" << typed << "\"";
    }
}

TEST_F(LogDlgTest, ClickOnAnAddressOpensIt)
{
    Open();
    window->AppendLog(Line("Checking http://127.0.0.1:8080/page now"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    const wxString text = window->GetLogText();
    const long start = text.Find("http://");
    const long end = text.Find(" now");
    wxTextCtrl* page = Control<wxTextCtrl>("ID_TXT_LOG");

    wxMouseEvent motion(wxEVT_MOTION);
    wxTextUrlEvent moved(page->GetId(), motion, start, end);
    moved.SetEventObject(page);
    page->ProcessWindowEvent(moved);
    EXPECT_TRUE(desktop->browserUrls.empty());

    desktop->BrowserAnswer(true);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    wxTextUrlEvent clicked(page->GetId(), click, start, end);
    clicked.SetEventObject(page);
    page->ProcessWindowEvent(clicked);
    EXPECT_EQ(std::vector<wxString>{"http://127.0.0.1:8080/page"}, desktop->browserUrls);
}

TEST_F(LogDlgTest, LogFileStartsWithTheWindowAndReportsFailuresOnce)
{
    // An existing file of the previous run is kept as a backup.
    const wxString logPath = Dir().File("Zelvanor.log");
    ASSERT_TRUE(WriteFileBytes(logPath, "previous run\n"));
    settings->Store()->SetLogFileEnabledAndPath(true, logPath);
    settings->Store()->SetLogFileBackup(true);
    Open();
    EXPECT_TRUE(Control<wxCheckBox>("ID_CHK_LOG_FILE_ENABLED")->GetValue());
    EXPECT_EQ(logPath, Control<wxTextCtrl>("ID_TXT_LOG_FILE")->GetValue());
    EXPECT_TRUE(wxString::FromUTF8(ReadFileBytes(logPath)).StartsWith("<Logger:> Logging file set to '"));
    wxArrayString backups;
    wxDir::GetAllFiles(Dir().Path(), &backups, "Zelvanor.*_*.log", wxDIR_FILES);
    ASSERT_EQ(1u, backups.size());
    EXPECT_EQ("previous run\n", ReadFileBytes(backups[0]));

    // Switching off writes nothing further and stores the state.
    Click("ID_CHK_LOG_FILE_ENABLED");
    EXPECT_FALSE(settings->Store()->GetLogFileEnabled());
    const std::string before = ReadFileBytes(logPath);
    window->AppendLog(Line("not in the file"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    EXPECT_EQ(before, ReadFileBytes(logPath));
    EXPECT_FALSE(Control<wxTextCtrl>("ID_TXT_LOG_FILE")->IsEnabled());

    // "..." picks another file, which is appended to, not started anew.
    const wxString other = Dir().File("other.log");
    ASSERT_TRUE(WriteFileBytes(other, "kept\n"));
    Click("ID_CHK_LOG_FILE_ENABLED");
    desktop->ChooseFileAnswer(other);
    Click("ID_BTN_LOG_FILE");
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_EQ("Save Zelvanor log file", desktop->fileRequests[0].title);
    EXPECT_TRUE(desktop->fileRequests[0].style & wxFD_SAVE);
    EXPECT_EQ(other, settings->Store()->GetLogFilePath());
    EXPECT_EQ(Dir().Path(), settings->Store()->GetFileDialogPath("LogDlg_LogFile").dir);
    window->AppendLog(Line("to the other file"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    const wxString otherText = wxString::FromUTF8(ReadFileBytes(other));
    EXPECT_TRUE(otherText.StartsWith("kept\n<Logger:> Logging to file is enabled.\n"))
        << otherText.utf8_str();
    EXPECT_TRUE(otherText.EndsWith(": " + Line("to the other file"))) << otherText.utf8_str();
    CloseWindow();

    // A folder that cannot be written (a regular file stands in its path):
    // one red notice on the page, nothing stored as on, no crash.
    ASSERT_TRUE(WriteFileBytes(Dir().File("plain"), "x"));
    settings->Store()->SetLogFileEnabledAndPath(true, Dir().File("plain/Zelvanor.log"));
    Open();
    EXPECT_FALSE(Control<wxCheckBox>("ID_CHK_LOG_FILE_ENABLED")->GetValue());
    EXPECT_FALSE(settings->Store()->GetLogFileEnabled());
    for (int i = 0; i < 3; ++i)
        window->AppendLog(Line(wxString::Format("m%d", i)), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    // One notice, the state line and the three messages.
    const wxString page = window->GetLogText();
    EXPECT_EQ(5, page.Freq('\n')) << page.utf8_str();
    EXPECT_TRUE(page.StartsWith("<Logger:> Disabled file logging due to failed initialisation.\n"))
        << page.utf8_str();
}

TEST_F(LogDlgTest, CloseStoresTheOptionsAndOnlyHides)
{
    Open();
    window->Show();
    Click("ID_CHK_RED");
    Click("ID_CHK_COOKIES");
    Control<wxSpinCtrl>("ID_SPN_MAX_ENTRIES")->SetValue(1000);
    Control<wxSpinCtrl>("ID_SPN_MAX_LOG_FILE_SIZE")->SetValue(7);
    Click("ID_CHK_LOG_FILE_BACKUP");

    // The title bar's box stores nothing.
    window->Close();
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(settings->Store()->GetLogFileEnabledForLevel(LOG_LEVEL_RED));
    EXPECT_EQ(512, settings->Store()->GetLogMsgMaxEntries());

    window->Show();
    ClickButton(wxID_YES);
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(settings->Store()->GetLogFileEnabledForLevel(LOG_LEVEL_RED));
    EXPECT_TRUE(settings->Store()->GetLogFileEnabledForLevel(LOG_LEVEL_GREEN));
    EXPECT_TRUE(settings->Store()->GetLogMsgTypeEnabled(LOG_MSG_TYPE_COOKIES));
    EXPECT_FALSE(settings->Store()->GetLogMsgTypeEnabled(LOG_MSG_TYPE_HEADER));
    EXPECT_EQ(1000, settings->Store()->GetLogMsgMaxEntries());
    EXPECT_EQ(7, settings->Store()->GetMaxLogFileSize());
    EXPECT_TRUE(settings->Store()->GetLogFileBackup());
    EXPECT_TRUE(window->GetLogFile().IsBackupEnabled());
    EXPECT_FALSE(window->GetLogText().Contains("Error saving settings."));
}

TEST_F(LogDlgTest, LogStateRunsTheReportOfTheMainWindow)
{
    const wxString logPath = Dir().File("Zelvanor.log");
    settings->Store()->SetLogFileEnabledAndPath(true, logPath);
    Open();
    // Without a report the button does nothing.
    const wxString before = window->GetLogText();
    ClickButton(wxID_APPLY);
    EXPECT_EQ(before, window->GetLogText());

    window->AppendLog(Line("one"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    window->AppendCurlLog("== Info: a\n");
    LogDlg* reported = nullptr;
    LogDlg::StateReport previous = LogDlg::SetStateReport(
        [&](LogDlg& dlg)
        {
            reported = &dlg;
            dlg.LogInternal(wxString::Format("DownloadThread state: %d (%s).", -1, "DOWNLOAD_THREAD_NULL"),
                            false, true);
            dlg.LogFileState();
            dlg.LogInternal("Proxy header: 'Proxy-Authorization: Basic c2VjcmV0'", false, true);
        });
    ClickButton(wxID_APPLY);
    LogDlg::SetStateReport(previous);

    EXPECT_EQ(window, reported);
    const wxString file = wxString::FromUTF8(ReadFileBytes(logPath));
    const wxString size =
        wxString::Format("%llu", static_cast<unsigned long long>(window->GetLastFileSize()));
    const wxString expected = "<Logger:> DownloadThread state: -1 (DOWNLOAD_THREAD_NULL).\n"
                              "<Logger:> Log file: '" +
                              logPath +
                              "'\n"
                              "<Logger:> Size of log file: ";
    EXPECT_TRUE(file.Contains(expected)) << file.utf8_str();
    EXPECT_TRUE(
        file.Contains("<Logger:> Amount of log entries in this session: 1 (GUI); 1 (file); 1 (CURL).\n"))
        << file.utf8_str();
    EXPECT_FALSE(file.Contains("c2VjcmV0"));
    EXPECT_FALSE(window->GetLogText().Contains("c2VjcmV0"));
    EXPECT_TRUE(window->GetLogText().Contains("<Logger:> Log file: '" + logPath + "'\n"));
}

namespace
{
// The theme's dark variant for the scope, as a desktop switches to it (GTK's
// own setting, looked up in the library loaded: no GTK headers here).
class DarkTheme
{
public:
    DarkTheme() { Prefer(true); }
    ~DarkTheme() { Prefer(false); }
    DarkTheme(const DarkTheme&) = delete;
    DarkTheme& operator=(const DarkTheme&) = delete;

private:
    static void Prefer(bool dark)
    {
        const auto settings = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
        const auto set =
            reinterpret_cast<void (*)(void*, const char*, ...)>(dlsym(RTLD_DEFAULT, "g_object_set"));
        ASSERT_TRUE(settings != nullptr && set != nullptr);
        set(settings(), "gtk-application-prefer-dark-theme", dark ? 1 : 0, nullptr);
        PumpPending();
    }
};

// The share of the pixels with all three channels at least 230.
double WhiteShare(const std::vector<uint32_t>& pixels)
{
    size_t white = 0;
    for (const uint32_t pixel : pixels)
        if (((pixel >> 16) & 0xff) >= 230 && ((pixel >> 8) & 0xff) >= 230 && (pixel & 0xff) >= 230)
            ++white;
    return pixels.empty() ? 0 : static_cast<double>(white) / static_cast<double>(pixels.size());
}

size_t CountOf(const std::vector<uint32_t>& pixels, uint32_t colour)
{
    return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), colour));
}

void AppendDemoLines(LogDlg* window)
{
    window->AppendLog(Line("Loaded configuration file '/home/user/.local/share/Zelvanor/Zelvanor.config'."),
                      LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_FILE_WIN_OPS);
    window->AppendLog(Line("[Updated]: Example page (GUID='0A1B2C3D-4E5F6071-8293A4B5-C6D7E8F9', "
                           "https://example.org/news)."),
                      LOG_LEVEL_GREEN, LOG_MSG_TYPE_RESULT_DETAILS);
    window->AppendLog(Line("Ping of 'example.org' took longer than expected."), LOG_LEVEL_YELLOW,
                      LOG_MSG_TYPE_RESULT_DETAILS);
    window->AppendLog(Line("{Error}: Broken page (GUID='11111111-22222222-33333333-44444444', "
                           "https://broken.example/)."),
                      LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    window->AppendLog(
        LogManager::FormatLogLine(kWhen, RedactSecrets("Header for address: https://example.org/\n"
                                                       "HTTP/1.1 200 OK\nSet-Cookie: sid=8f14e45fceea167a; "
                                                       "Path=/; HttpOnly")),
        LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    window->LogInternal("Unable to create backup of old log file due to an error.", true, false);
    window->AppendCurlLog("== Info: Connected to 127.0.0.1 port 8080\n");
}
} // namespace

// What is drawn under a dark theme: the lines lie on the theme's dark
// background (a light band behind each would leave the theme's light text
// unreadable), except where the user chose a background.
TEST_F(LogDlgTest, UnderADarkThemeTheLinesTakeTheThemesColoursUnlessTheUserChoseColours)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(nullptr, display);
    DisplayUser person(display);
    ASSERT_TRUE(person.IsOpen());
    const DarkTheme dark;
    const wxColour navy(0, 0, 128);
    ASSERT_TRUE(settings->Store()->SetColour("wxTextCtrl_log_yellow_back", navy));
    Open()->SetSize(40, 30, 900, 640);
    window->Show();
    ClickButton(wxID_HELP);
    const int levels[] = {LOG_LEVEL_DEFAULT, LOG_LEVEL_GREEN, LOG_LEVEL_RED, LOG_LEVEL_YELLOW};
    for (const int level : levels)
        window->AppendLog(Line(wxString::Format("A line of the level %d, long enough to be seen", level)),
                          level, LOG_MSG_TYPE_NONE);
    wxTextCtrl* page = Control<wxTextCtrl>("ID_TXT_LOG");
    // Where each line's text lies on the screen.
    const auto lineArea = [page](long line)
    {
        const wxPoint start = page->PositionToCoords(page->XYToPosition(0, line));
        const wxPoint end = page->PositionToCoords(page->XYToPosition(page->GetLineLength(line), line));
        const wxPoint next = page->PositionToCoords(page->XYToPosition(0, line + 1));
        return wxRect(page->ClientToScreen(start), wxSize(end.x - start.x, next.y - start.y));
    };
    // Drawn once the last line's band shows.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            SettleDisplay();
            return CountOf(person.Read(lineArea(3)), 0x000080) > 0;
        }))
        << "the window was never drawn";
    // The theme's background beside the text is dark.
    const wxRect beside = lineArea(0);
    const std::vector<uint32_t> empty =
        person.Read(wxRect(beside.GetRight() + 20, beside.y, 40, beside.height));
    ASSERT_LT(WhiteShare(empty), 0.01) << "the theme's dark variant is not on";
    for (size_t line = 0; line < 3; ++line)
    {
        const std::vector<uint32_t> pixels = person.Read(lineArea(static_cast<long>(line)));
        ASSERT_FALSE(pixels.empty());
        EXPECT_LT(WhiteShare(pixels), 0.5) << "a light band behind the line of the level " << levels[line];
    }
    const std::vector<uint32_t> chosen = person.Read(lineArea(3));
    EXPECT_GT(static_cast<double>(CountOf(chosen, 0x000080)) / static_cast<double>(chosen.size()), 0.5)
        << "the chosen background";
}

// Not a check: a picture of the window with a few coloured lines, for
// scripts/screenshots.
TEST_F(LogDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    Open();
    window->SetSize(40, 30, 900, 640);
    AppendDemoLines(window);
    EXPECT_TRUE(SaveScreenshot(window, "log-window"));
}

// The same under the theme's dark variant (as GTK_THEME=Adwaita:dark gives).
TEST_F(LogDlgTest, ScreenshotDarkTheme)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    const DarkTheme dark;
    Open();
    window->SetSize(40, 30, 900, 640);
    AppendDemoLines(window);
    EXPECT_TRUE(SaveScreenshot(window, "log-window-dark"));
}

TEST_F(LogDlgTest, AWriteFailingInAFlushPutsTheNoticeAfterItsLine)
{
    // The file takes a flush in one write; when the disk fills up during it,
    // the page says so right after the line whose write failed, and the
    // file keeps nothing after that line.
    const wxString logPath = Dir().File("Zelvanor.log");
    settings->Store()->SetLogFileEnabledAndPath(true, logPath);
    std::deque<LogEntry> entries;
    for (int i = 1; i <= 5; ++i)
        entries.push_back(LogEntry{LOG_MSG_TYPE_NONE, i == 4 ? LOG_LEVEL_RED : LOG_LEVEL_DEFAULT,
                                   Line(wxString::Format("message %d", i))});
    for (const int failing : {1, 3, 4, 5})
    {
        SCOPED_TRACE(::testing::Message() << "line " << failing);
        Open();
        const std::string start = ReadFileBytes(logPath);
        std::string before; // the flush's lines ahead of the failing one
        for (int i = 1; i < failing; ++i)
            before += std::string(LogDlg::FormatNumberedLine(i, entries[i - 1].line).utf8_str());
        // The disk takes the lines before it and three bytes of it.
        size_t room = before.size() + 3;
        window->GetLogFile().SetWriteFunction(
            [&room](int fd, const void* data, size_t size) -> ssize_t
            {
                if (room == 0)
                {
                    errno = ENOSPC;
                    return -1;
                }
                const ssize_t written = ::write(fd, data, std::min(size, room));
                room -= static_cast<size_t>(std::max<ssize_t>(written, 0));
                return written;
            });
        window->AppendLogs(entries);
        std::vector<wxString> expected;
        for (int i = 1; i <= 5; ++i)
        {
            expected.push_back(LogDlg::FormatNumberedLine(i, entries[i - 1].line).BeforeLast('\n'));
            if (i == failing)
                expected.push_back("<Logger:> Disabled file logging due to an error.");
        }
        std::vector<wxString> lines = PageLines();
        ASSERT_GE(lines.size(), expected.size());
        lines.erase(lines.begin(), lines.end() - static_cast<long>(expected.size()));
        EXPECT_EQ(expected, lines);
        const std::string written = ReadFileBytes(logPath);
        EXPECT_EQ(start + before +
                      std::string(LogDlg::FormatNumberedLine(failing, entries[failing - 1].line).utf8_str())
                          .substr(0, 3),
                  written);
        EXPECT_FALSE(Control<wxCheckBox>("ID_CHK_LOG_FILE_ENABLED")->GetValue() &&
                     window->GetLogFile().IsEnabled());
        EXPECT_EQ(0u, window->GetLastFileSize());
        CloseWindow();
        EXPECT_EQ(written, ReadFileBytes(logPath)); // not even the last line
    }
}

TEST_F(LogDlgTest, AHiddenWindowShowsWhatAShownOneDoes)
{
    // A hidden window joins what each page waits for into as few insertions
    // as it can, across what the other page was handed meanwhile, and leaves
    // out the lines a page would drop right away; the pages must read as a
    // shown window's do: texts, colours, and the lines the page maximum
    // drops, also where the dropped lines span several texts.
    settings->Store()->SetLogMsgMaxEntries(6);
    struct Step
    {
        int level; // -1: a cURL text
        wxString text;
    };
    const int kRead = -2; // the pages are read: a hidden window appends what it holds
    std::vector<Step> steps = {
        {LOG_LEVEL_DEFAULT, "a1"},
        {-1, "== Info: c1\n== Info: c2\n"},
        {LOG_LEVEL_DEFAULT, "a2"},
        {-1, "== Info: c3\n"},
        {LOG_LEVEL_DEFAULT, "a3"},
        {LOG_LEVEL_RED, "r1"},
        {-1, "== Info: c4\n== Info: c5\n== Info: c6\n"},
        {LOG_LEVEL_RED, "r2\nwith a second line"},
        {LOG_LEVEL_DEFAULT, "a4"},
        {-1, "== Info: c7\n"},
        {kRead, ""},
        // Past the maximum, each text takes a line away even without a line
        // feed of its own, until none is left.
        {-1, "p1, "},
        {-1, "p2, "},
        {-1, "p3, "},
        {LOG_LEVEL_DEFAULT, "a5"},
        {-1, "p4, "},
        {-1, "p5, "},
        {-1, "p6, "},
        {-1, "p7, "},
        {-1, "end\n== Info: c8\n"},
        {LOG_LEVEL_GREEN, "g1"},
        {LOG_LEVEL_DEFAULT, "a6"},
        {LOG_LEVEL_DEFAULT, "a7"},
        {-1, "== Info: c9\n"},
        {-1, "q1, "},
        {-1, "q2, "},
        {LOG_LEVEL_DEFAULT, "a8"},
        {-1, "q3, "},
        {-1, "end\n== Info: c10\n"},
        {-1, "== Info: s1\r"},
        {kRead, ""},
        {-1, "\n== Info: s2\n"},                    // a line feed right after a carriage return
        {-1, "== Info: s3 10%\r== Info: s3 20%\n"}, // a carriage return alone ends a line too
        {-1, "== Info: s4\n"},
        {-1, "== Info: s5\r"},
        {LOG_LEVEL_DEFAULT, "a9"},
        {-1, "\n== Info: s6\n"},
    };
    // Many more lines than the pages keep, some of them ending in a carriage
    // return and line feed, which the text view counts as one line end.
    for (int i = 7; i <= 10; ++i)
        steps.push_back({-1, wxString::Format("== Info: s%d\n", i)});
    for (int i = 1; i <= 12; ++i)
    {
        steps.push_back({i == 7 ? LOG_LEVEL_RED : LOG_LEVEL_DEFAULT, wxString::Format("b%d", i)});
        if (i % 4 == 0)
            steps.push_back({-1, wxString::Format("== Info: h%d\r\n== Info: c%d\n", i, i)});
    }
    struct Pages
    {
        wxString log, curl;
        std::vector<wxColour> colours; // the text colour of each log line
    };
    const auto fill = [&](bool shown, Pages& pages)
    {
        Open();
        ClickButton(wxID_HELP); // both pages empty, numbers from 1
        if (shown)
            window->Show();
        for (const Step& step : steps)
        {
            if (step.level == kRead)
                window->GetCurlLogText();
            else if (step.level < 0)
                window->AppendCurlLog(step.text);
            else
                window->AppendLog(Line(step.text), step.level, LOG_MSG_TYPE_NONE);
        }
        pages.log = window->GetLogText();
        pages.curl = window->GetCurlLogText();
        wxTextCtrl* view = Control<wxTextCtrl>("ID_TXT_LOG");
        for (long line = 0; line + 1 < view->GetNumberOfLines(); ++line)
        {
            wxTextAttr style;
            EXPECT_TRUE(view->GetStyle(view->XYToPosition(0, line) + 2, style));
            pages.colours.push_back(style.GetTextColour());
        }
        CloseWindow();
    };
    Pages hidden, shown;
    fill(false, hidden);
    fill(true, shown);
    EXPECT_EQ(shown.log, hidden.log) << shown.log.utf8_str() << "\n---\n" << hidden.log.utf8_str();
    EXPECT_EQ(shown.curl, hidden.curl) << shown.curl.utf8_str() << "\n---\n" << hidden.curl.utf8_str();
    EXPECT_EQ(shown.colours, hidden.colours);

    // What the shown window gives: the last seven messages (the lines of a
    // message of two lines count as one), and of the cURL page the lines
    // past the last six appends.
    std::vector<wxString> lines;
    wxStringTokenizer tokens(shown.log, "\n");
    while (tokens.HasMoreTokens())
        lines.push_back(tokens.GetNextToken());
    ASSERT_EQ(7u, lines.size()) << shown.log.utf8_str();
    EXPECT_TRUE(lines[0].EndsWith("]: b6")) << lines[0].utf8_str();
    EXPECT_TRUE(lines[6].StartsWith("000024: ")) << lines[6].utf8_str();
    ASSERT_EQ(7u, shown.colours.size());
    EXPECT_EQ(wxColour(255, 0, 0), shown.colours[1]);
    EXPECT_FALSE(shown.colours[2].IsOk()) << "the theme's";
    EXPECT_EQ("== Info: s10\n== Info: h4\r\n== Info: c4\n== Info: h8\r\n== Info: c8\n== Info: h12\r\n== "
              "Info: c12\n",
              shown.curl);
}

// A file picked with "..." that cannot be written (a regular file stands in
// its folder's place) is not taken: a box says so, nothing is stored and the
// log does not claim file logging is on.
TEST_F(LogDlgTest, APickedLogFileThatCannotBeOpenedGivesABoxAndIsNotTaken)
{
    const wxString logPath = Dir().File("Zelvanor.log");
    settings->Store()->SetLogFileEnabledAndPath(true, logPath);
    Open();
    const size_t linesBefore = PageLines().size();
    ASSERT_TRUE(WriteFileBytes(Dir().File("plain"), "x"));
    const wxString unusable = Dir().File("plain/picked.log");
    desktop->ChooseFileAnswer(unusable);
    desktop->MessageAnswer(wxOK);
    Click("ID_BTN_LOG_FILE");
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("The log file '" + unusable +
                  "' cannot be opened for writing; logging to file stays as it was.",
              desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_EQ(linesBefore, PageLines().size()) << "no \"Logging to file is enabled.\" line";
    EXPECT_EQ(logPath, Control<wxTextCtrl>("ID_TXT_LOG_FILE")->GetValue());
    EXPECT_EQ(logPath, settings->Store()->GetLogFilePath());
    EXPECT_TRUE(settings->Store()->GetLogFileEnabled());
    window->AppendLog(Line("still to the old file"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    EXPECT_TRUE(wxString::FromUTF8(ReadFileBytes(logPath)).EndsWith(": " + Line("still to the old file")));
}

// Under an ISO-8859-1 locale, a log file picked in the toolkit's own file
// chooser in a folder named in Latin-1 bytes is the file the log goes to:
// the field and the settings name it, and it gets the log's lines.
TEST_F(LogDlgTest, ALogFilePickedInAFolderNamedInLatin1BytesIsWrittenUnderALatin1Locale)
{
    const char* const kMark = "ZVN_LOG_FILE_LATIN1_CASE";
    if (std::getenv(kMark) == nullptr)
    {
        const std::string locale = "en_US.ISO-8859-1";
        std::string error;
        ASSERT_TRUE(EnsureSystemLocale(locale, error)) << error;
        std::string printed;
        EXPECT_TRUE(
            RunOwnCases("LogDlgTest.ALogFilePickedInAFolderNamedInLatin1BytesIsWrittenUnderALatin1Locale",
                        {{"LC_ALL", locale}, {"LANG", locale}, {kMark, "1"}}, {}, printed))
            << printed;
        EXPECT_NE(std::string::npos, printed.find("[  PASSED  ] 1 test.")) << printed;
        return;
    }
    ASSERT_STREQ("en_US.ISO-8859-1", std::getenv("LC_ALL"));
    // The toolkit's own chooser; boxes stay scripted, and none is expected.
    desktop->ChooseWithTheToolkit();
    const std::string folder = FileNames::Native(Dir().Path()) + "/J\374rgen";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const std::string picked = folder + "/picked.log";
    settings->Store()->SetFileDialogPath("LogDlg_LogFile",
                                         FileDialogPath{FileNames::FromNative(folder), "picked.log"});
    settings->Store()->SetLogFileEnabledAndPath(true, Dir().File("Zelvanor.log"));
    Open();
    {
        // The chooser opens in the remembered folder with the remembered
        // name; OK takes them.
        ModalDialogDriver driver([](wxDialog& dialog) { dialog.EndModal(wxID_OK); });
        Click("ID_BTN_LOG_FILE");
        ASSERT_EQ(1, driver.Count());
    }
    EXPECT_EQ(FileNames::FromNative(picked), Control<wxTextCtrl>("ID_TXT_LOG_FILE")->GetValue());
    EXPECT_EQ(FileNames::FromNative(picked), settings->Store()->GetLogFilePath());
    window->AppendLog(Line("to the picked file"), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    std::string written;
    ASSERT_TRUE(FileText::ReadBytes(FileNames::FromNative(picked), written)) << "the picked file is written";
    const wxString text = wxString::FromUTF8(written);
    EXPECT_TRUE(text.StartsWith("<Logger:> Logging to file is enabled.\n")) << written;
    EXPECT_TRUE(text.EndsWith(": " + Line("to the picked file"))) << written;
    CloseWindow();

    // The settings keep it for the next start.
    ASSERT_TRUE(settings->Store()->Flush());
    settings.reset();
    settings = std::make_unique<LoadedSettings>();
    EXPECT_EQ(FileNames::FromNative(picked), settings->Store()->GetLogFilePath());
}
