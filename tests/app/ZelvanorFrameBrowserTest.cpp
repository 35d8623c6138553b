// Opening items in the browser from the main window: row activation, the
// open-all commands, the HTML logs and the help pages, with the browser
// recorded by the prompt seam, started as a recorded tool, or looked for by
// the program's own launcher on a desktop the test prepared.
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "AppConfigManager.h"
#include "BrowserAddress.h"
#include "ConfigManager.h"
#include "EventPump.h"
#include "PreparedDesktop.h"
#include "ScriptedDesktop.h"
#include "TestLanguage.h"
#include "TestLimits.h"
#include "TestText.h"
#include "TrayFrameFixture.h"
#include "WxPrinters.h"
#include "ZVNEventBase.h"
#include "ZelvanorFrame.h"

namespace
{
// The GUIDs rise from A to D while the list below puts D in the first row, so GUID order and list
// order differ and a test can tell which of the two a command follows.
const char* const kNeutral = "00000000-00000000-00000000-0000000A";
const char* const kUpdated = "00000000-00000000-00000000-0000000B";
const char* const kBroken = "00000000-00000000-00000000-0000000C";
const char* const kUpdatedAlt = "00000000-00000000-00000000-0000000D";

// Rows 0 to 3 of the list. Two items are updated and one is broken, which gives the counts the
// tests start from: after one updated item opens, the status reads "4 items, 1 updated, 1
// broken.". Row 0 has an alternative address as its fourth value, and that one is opened in place
// of the first.
const std::vector<TrayTestItem> kItems = {
    {kUpdatedAlt, "Updated, alternative address", "http://127.0.0.1:9/feed", "http://127.0.0.1:9/page",
     ITEM_STATE_UPDATED},
    {kNeutral, "Neutral", "http://127.0.0.1:9/neutral", "", 0},
    {kUpdated, "Updated", "https://127.0.0.1:9/updated", "", ITEM_STATE_UPDATED},
    {kBroken, "Broken", "ftp://127.0.0.1:9/broken", "", ITEM_STATE_BROKEN},
};

// Drives the window by the events a person's actions would send, then reads the results from the
// scripted desktop, the log and the ConfigManager. Answers for the browser and for boxes have to
// be queued before the event is sent, because the handlers ask for them while they run.
class ZelvanorFrameBrowserTest : public TrayFrameTest
{
protected:
    // Sends a menu command straight to the frame, so its handler has returned before the pump
    // starts. Pumping afterwards lets events that the handler posted be handled too, and the
    // caller can check results at once.
    void Command(long id)
    {
        wxCommandEvent event(wxEVT_MENU, static_cast<int>(id));
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
        PumpPending();
    }

    // Sends the activation to the list control. A list event is a command event, so it travels up
    // to the frame if the list does not handle it. Nothing is pumped here: what the tests check
    // right afterwards is done inside the call. A failed assertion returns from this helper but
    // not from the calling test.
    void Activate(long row)
    {
        auto* list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        ASSERT_NE(nullptr, list);
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.SetIndex(row);
        list->GetEventHandler()->ProcessEvent(event);
    }

    // Makes the selection exactly the given rows. The old selection is cleared first, so an empty
    // list leaves nothing selected; the order of the arguments leaves no trace in the control. The
    // mask names the selected bit alone, which leaves the focus where it was.
    void Select(std::initializer_list<long> rows)
    {
        auto* list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (long row : rows)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
};
} // namespace

// Checks the two address functions by themselves, without a window. The scheme has to match in
// full and be followed by "//", so a known prefix such as "http" is not enough.
TEST(BrowserAddressTest, OnlyWebFtpAndFileAddressesAreOpened)
{
    // Each row pairs an address with the expected verdict. The accepted ones come first; each
    // refused one shows a different reason for refusal or another handler it would reach.
    const struct
    {
        const char* address;
        bool opened;
    } cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/a b?x=$(y)", true}, // letter case of the scheme does not matter
        {"ftp://127.0.0.1/pub", true},
        {"file:///home/u/log.html", true},
        {"", false},
        {"example.org", false},                // no scheme: the desktop would guess
        {"javascript:alert(1)", false},        // runs in the browser
        {"smb://host/share", false},           // another handler
        {"/usr/bin/xterm", false},             // a program
        {"--new-window=http://x/", false},     // an option to the browser tool
        {"http:example.org", false},           // no "//"
        {"file.desktop", false},               // a launcher file
        {"mailto:someone@example.org", false}, // another handler
        {"httpx://example.org", false},        // a scheme that only starts like one
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.opened, IsBrowsableAddress(c.address)) << c.address;

    EXPECT_EQ("file:///home/u/log.html", FileAddressOf("/home/u/log.html"));
    EXPECT_EQ("file:///C:/logs/content.html", FileAddressOf("C:\\logs\\content.html"));
}

// Opening the single updated item clears its mark, so the status line has to show zero updated and
// use "item", not "items", for a count of one.
TEST_F(ZelvanorFrameBrowserTest, TheStatusCountsOneItemInTheSingular)
{
    Open({{kUpdated, "Updated", "http://127.0.0.1:9/updated", "", ITEM_STATE_UPDATED}}, true);
    // The browser's answer is queued first because the address is opened, the mark cleared and the
    // status rewritten before Activate returns.
    desktop->BrowserAnswer(true);
    Activate(0);
    EXPECT_EQ("1 item, 0 updated, 0 broken.", Status());
}

// Same steps as the test before, with the status text taken from the German translation. It covers
// the singular noun "Eintrag" as well as the translated counts.
TEST_F(ZelvanorFrameBrowserTest, TheStatusCountsInTheProgramsLanguage)
{
    // The language lasts as long as this object, which ends with the test body and thus before the
    // fixture's tear-down. That is why the frame is closed by hand in the last line.
    const ScopedLanguage german("de_DE");
    // Stops here when the language cannot be selected; otherwise the status comparison below would
    // fail for a reason that has nothing to do with the window.
    ASSERT_TRUE(german.Selected());
    Open({{kUpdated, "Updated", "http://127.0.0.1:9/updated", "", ITEM_STATE_UPDATED}}, true);
    desktop->BrowserAnswer(true);
    Activate(0);
    EXPECT_EQ("1 Eintrag, 0 aktualisiert, 0 defekt.", Status());
    CloseFrame(); // in the language it was opened in
}

// Follows one successful opening through all it changes: the address handed on, the item's state,
// the status line, the picture in the row and the count on the tray icon.
TEST_F(ZelvanorFrameBrowserTest, ActivatingARowOpensItsAddressAndClearsUpdated)
{
    Open(kItems, true);
    // The starting count matters for the later checks: opening row 0 takes it from 2 to 1, which
    // both the status line and the tray message must show.
    ASSERT_EQ(2u, ConfigManager::Instance()->GetUpdatedCount());
    desktop->BrowserAnswer(true);
    Activate(0);
    ASSERT_EQ(1u, desktop->browserUrls.size());
    EXPECT_EQ("http://127.0.0.1:9/page", desktop->browserUrls[0]) << "the alternative address";
    // Masks out the one bit under test, so other state bits of the item do not disturb the
    // comparison.
    EXPECT_EQ(0u, StateOf(kUpdatedAlt) & ITEM_STATE_UPDATED);
    EXPECT_EQ("4 items, 1 updated, 1 broken.", Status());
    auto* list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
    wxListItem info;
    info.SetId(0);
    // GetItem fills in just the fields the mask asks for. Without the image flag the picture
    // number would not be read from the row.
    info.SetMask(wxLIST_MASK_IMAGE);
    list->GetItem(info);
    EXPECT_EQ(0, info.GetImage()) << "the row shows the neutral picture";
    EXPECT_TRUE(log->Contains("Setting taskbar icon to 1 entries"));

    // Row -1 and a row without an item open nothing.
    Activate(-1);
    // A box is answered for row 17, which lies past the four rows, while row -1 has to be passed
    // over without one. Neither may add an address to the one recorded above.
    desktop->MessageAnswer(wxOK);
    Activate(17);
    EXPECT_EQ(1u, desktop->browserUrls.size());
}

// The remembered addresses are keyed by GUID: opening an item again replaces its entry and adds
// none. Reopening goes through the entries by rising GUID, not by time of opening or by row.
TEST_F(ZelvanorFrameBrowserTest, RecentlyOpenedItemsReopenOncePerItemInGuidOrder)
{
    Open(kItems);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuOpenAllRecent);
    // Before anything has been opened the command has nothing to do and says so in an information
    // box, not an error box.
    EXPECT_EQ(std::vector<wxString>{"No recently opened items available to open."}, MessageTexts());
    EXPECT_EQ("Zelvanor Information", desktop->messages.back().caption);
    EXPECT_EQ(wxICON_INFORMATION, desktop->messages.back().icon);

    // One answer for each of the three openings that follow. The two for the reopening are queued
    // later, next to the command that uses them.
    for (int i = 0; i < 3; ++i)
        desktop->BrowserAnswer(true);
    m_frame->OpenItem(kUpdated, "");
    m_frame->OpenItem(kNeutral, "");
    // An address passed by the caller is opened in place of the item's own one. It also becomes
    // the remembered address of this GUID, so the first one is not reopened.
    m_frame->OpenItem(kUpdated, "http://127.0.0.1:9/other"); // replaces the remembered address
    // The item goes; its address stays remembered.
    ConfigManager::Instance()->RemoveItem(kNeutral);
    // Takes the row of the removed item out of the list as well, so the lookup of its index fails
    // during the reopening.
    m_frame->RefreshList();

    desktop->BrowserAnswer(true);
    desktop->BrowserAnswer(true);
    desktop->MessageAnswer(wxOK); // its row is missing
    Command(ZelvanorFrame::idMenuOpenAllRecent);
    // The first three entries are the direct openings in the order they were made. The last two
    // come from the command: GUID A (neutral) before GUID B (updated), although B was opened first
    // and last, and B with its replaced address.
    const std::vector<wxString> expected = {"https://127.0.0.1:9/updated", "http://127.0.0.1:9/neutral",
                                            "http://127.0.0.1:9/other", "http://127.0.0.1:9/neutral",
                                            "http://127.0.0.1:9/other"};
    EXPECT_EQ(expected, desktop->browserUrls);
    EXPECT_TRUE(
        log->Contains("Could not resolve the item's index by its GUID: '" + wxString(kNeutral) + "'"));
}

// Takes the updated, broken and selected commands through both of their outcomes: items found and
// opened, or a box with the command's own text when there are none.
TEST_F(ZelvanorFrameBrowserTest, OpenAllCommandsOpenTheirItemsOrSayThereAreNone)
{
    Open(kItems, true);
    desktop->BrowserAnswer(true);
    desktop->BrowserAnswer(true);
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    // List order: row 0 with its alternative address, then row 2. Row 1 is neutral and is skipped.
    EXPECT_EQ((std::vector<wxString>{"http://127.0.0.1:9/page", "https://127.0.0.1:9/updated"}),
              desktop->browserUrls);
    EXPECT_EQ(0u, ConfigManager::Instance()->GetUpdatedCount());
    EXPECT_TRUE(MessageTexts().empty());

    // Opening cleared both marks, so the same command now finds no item and shows a box instead.
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    EXPECT_EQ(std::vector<wxString>{"No updated items found to open (all items are up-to-date)."},
              MessageTexts());

    desktop->BrowserAnswer(true);
    Command(ZelvanorFrame::idMenuOpenAllBroken);
    EXPECT_EQ("ftp://127.0.0.1:9/broken", desktop->browserUrls.back());
    EXPECT_NE(0u, StateOf(kBroken) & ITEM_STATE_BROKEN) << "opening clears only the updated bit";

    // Selected rows in list order.
    Select({3, 1});
    // The rows were given as 3 and 1 but must open as 1 and then 3.
    desktop->BrowserAnswer(true);
    desktop->BrowserAnswer(true);
    Command(ZelvanorFrame::idMenuOpenAllSelected);
    // Earlier commands already left three addresses in the record (two updated, one broken). With
    // these two n is 5, and the selected items are at indexes 3 and 4.
    const size_t n = desktop->browserUrls.size();
    EXPECT_EQ("http://127.0.0.1:9/neutral", desktop->browserUrls[n - 2]);
    EXPECT_EQ("ftp://127.0.0.1:9/broken", desktop->browserUrls[n - 1]);
    Select({});
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuOpenAllSelected);
    EXPECT_EQ("No items selected to open.", MessageTexts().back());

    // Nothing broken any more.
    m_frame->SetItemState(kBroken, 0, true);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuOpenAllBroken);
    EXPECT_EQ("No broken items found to open (all items are OK).", MessageTexts().back());
}

// Two failures in one command give two log lines but one box, and the box is not repeated by later
// failures. An item keeps its updated mark until its address has really opened, and the tray count
// follows the marks.
TEST_F(ZelvanorFrameBrowserTest, AFailedBrowserIsLoggedEveryTimeShownOnceAndTheTrayKeepsTheUpdatedCount)
{
    Open(kItems, true);
    ASSERT_TRUE(log->Contains("Setting taskbar icon to 2 entries"));
    // What else is on the screen when the box appears: the busy note of the
    // open-all command must be gone (it covered the box), and no window left
    // disabled.
    std::vector<wxString> besideTheBox;
    // Runs while a box is being shown, which is the one moment the surrounding windows can be
    // examined. Findings are collected and compared after the command, so one check covers them
    // all.
    desktop->onMessage = [&](const ScriptedDesktop::Message&)
    {
        for (wxWindow* window : wxTopLevelWindows)
        {
            if (!window->IsEnabled())
                besideTheBox.push_back("disabled: " + window->GetName());
            // (A window closed earlier goes at the next idle time.)
            if (window != m_frame.get() && window->IsShown() && !wxPendingDelete.Member(window))
                besideTheBox.push_back("shown: " + window->GetLabel());
        }
    };
    // Two failing answers but a single box answer: the command has to gather its failures and
    // report them together.
    desktop->BrowserAnswer(false);
    desktop->BrowserAnswer(false);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    EXPECT_EQ(2u, desktop->browserUrls.size());
    EXPECT_EQ(std::vector<wxString>{"Unable to launch item in the web-browser."}, MessageTexts());
    EXPECT_EQ("Zelvanor Error", desktop->messages.back().caption);
    EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages.back().icon);
    // The text after the check is evaluated just when the check fails, so front() is not reached
    // while the list is empty.
    EXPECT_TRUE(besideTheBox.empty()) << Utf8(besideTheBox.front());
    EXPECT_EQ(2u, ConfigManager::Instance()->GetUpdatedCount()) << "both stay updated";
    // One line per failure, naming what did not open.
    const auto failures = [this]
    {
        // Collects the failure lines from the log as it stands at each call. After the log is
        // cleared below, it counts from there.
        std::vector<wxString> lines;
        for (const wxString& text : log->Texts())
            if (text.StartsWith("Unable to open '"))
                lines.push_back(text);
        return lines;
    };
    EXPECT_EQ((std::vector<wxString>{"Unable to open 'http://127.0.0.1:9/page' in the web-browser.",
                                     "Unable to open 'https://127.0.0.1:9/updated' in the web-browser."}),
              failures());

    // The tray still counts two: the default picture never came back.
    log->Clear();
    // No box answer is queued for this failure, since the one box of this run has already been
    // shown.
    desktop->BrowserAnswer(false);
    Activate(0);
    EXPECT_EQ(1u, MessageTexts().size()) << "the box comes once per run";
    EXPECT_EQ(1u, failures().size()) << "the line comes every time";
    // Passing the count the icon already shows must not set it again. A log line here would mean
    // that the failures had changed the tray's count in between.
    m_frame->UpdateTaskBarIcon(2);
    EXPECT_FALSE(log->Contains("Setting taskbar icon")) << "the tray shows 2 already";

    // One of two opened: the tray shows the one left.
    desktop->BrowserAnswer(true);
    // The first updated item opens and loses its mark, the second fails and keeps it: the count
    // goes from 2 to 1. Since the log was cleared there have been two failures, one from the
    // activated row and one from here.
    desktop->BrowserAnswer(false);
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    EXPECT_EQ(1u, ConfigManager::Instance()->GetUpdatedCount());
    EXPECT_TRUE(log->Contains("Setting taskbar icon to 1 entries"));
    EXPECT_EQ(2u, failures().size());
    // The handler refers to a local list of this test, so it is taken off the desktop before that
    // list goes out of scope.
    desktop->onMessage = nullptr;
}

// Debian's standard system without a graphical browser: its www-browser is
// a text-mode one (w3m), which started without a terminal shows nothing. The
// open-all command, through the program's own launcher, says that the pages
// could not be opened, and the items keep their updated mark; with a
// graphical browser installed the pages open and the marks go.
TEST_F(ZelvanorFrameBrowserTest, AConsoleBrowserOpensNothingAndTheItemsStayUpdated)
{
    // The launcher looks for browsers in this folder's desktop, so what the machine itself has
    // installed does not decide the outcome.
    PreparedDesktop prepared(Dir().SubDir("desktop"), ZVN_BROWSER_PROBE);
    prepared.AddBrowser("www-browser");
    // Sends each opening through the probe program instead of a queued answer. A result of 0
    // counts as opened; any other value is a failed browser to the window.
    desktop->browser = [&prepared](const wxString& url) { return prepared.Probe(url) == 0; };
    Open(kItems, true);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    EXPECT_EQ(std::vector<wxString>{"Unable to launch item in the web-browser."}, MessageTexts());
    EXPECT_EQ(2u, ConfigManager::Instance()->GetUpdatedCount()) << "both stay updated";
    EXPECT_NE(0u, StateOf(kUpdated) & ITEM_STATE_UPDATED);
    EXPECT_NE(0u, StateOf(kUpdatedAlt) & ITEM_STATE_UPDATED);
    EXPECT_TRUE(log->Contains("Unable to open 'http://127.0.0.1:9/page' in the web-browser."));
    EXPECT_TRUE(log->Contains("Unable to open 'https://127.0.0.1:9/updated' in the web-browser."));
    EXPECT_TRUE(prepared.OpenedSoFar("www-browser").empty()) << "the console browser was not started";

    // The same window and the same items, now with a graphical browser present. The items were
    // left updated, so the command finds both again, and no box answer is queued because none may
    // appear.
    prepared.AddBrowser("x-www-browser");
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    EXPECT_EQ(0u, ConfigManager::Instance()->GetUpdatedCount());
    EXPECT_EQ((std::vector<wxString>{"http://127.0.0.1:9/page", "https://127.0.0.1:9/updated"}),
              prepared.Opened("x-www-browser", 2));
    EXPECT_EQ(1u, MessageTexts().size()) << "no further box";
    EXPECT_TRUE(prepared.OpenedSoFar("www-browser").empty());
}

// A single opening has no group of failures to wait for, so its box comes within the call itself.
TEST_F(ZelvanorFrameBrowserTest, AFailedBrowserOutsideTheOpenAllCommandsShowsItsBoxAtOnce)
{
    Open(kItems);
    desktop->BrowserAnswer(false);
    desktop->MessageAnswer(wxOK);
    m_frame->OpenItem(kUpdated, "");
    EXPECT_EQ(std::vector<wxString>{"Unable to launch item in the web-browser."}, MessageTexts());
    // The box came once; the recently-opened command after it shows none,
    // and no earlier failure is carried into it.
    desktop->BrowserAnswer(false);
    // The failed item was still remembered. Were it not, this command would show its "No recently
    // opened items" box and the count of boxes would be 2.
    Command(ZelvanorFrame::idMenuOpenAllRecent);
    EXPECT_EQ(1u, MessageTexts().size());
}

// Addresses that IsBrowsableAddress turns down are refused before the browser or a tool is
// reached. The refusal counts as a failed opening: the updated mark stays, and the two refusals
// share the one box.
TEST_F(ZelvanorFrameBrowserTest, AddressesThatAreNotWebOrFileAreNeverHandedOn)
{
    Open({{kUpdated, "Imported", "/usr/bin/xterm", "", ITEM_STATE_UPDATED},
          {kBroken, "Option", "--remote-debugging-port=9222", "", ITEM_STATE_BROKEN}});
    desktop->MessageAnswer(wxOK);
    m_frame->OpenItem(kUpdated, "");
    m_frame->OpenItem(kBroken, "");
    // Both ways out are checked, the browser and started programs, since an address could leave by
    // either.
    EXPECT_TRUE(desktop->browserUrls.empty());
    EXPECT_TRUE(desktop->executed.empty());
    EXPECT_EQ(std::vector<wxString>{"Unable to launch item in the web-browser."}, MessageTexts());
    EXPECT_TRUE(log->Contains("Refused to open '/usr/bin/xterm'"));
    EXPECT_TRUE(log->Contains("Refused to open '--remote-debugging-port=9222'"));
    EXPECT_NE(0u, StateOf(kUpdated) & ITEM_STATE_UPDATED);

    // Nothing to open at all.
    m_frame->OpenItem("", "");
    // Without a GUID there is no item to name, so this case has a log text of its own, written at
    // the red level.
    EXPECT_TRUE(log->Contains("Unable to launch item with empty GUID in the web-browser.", LOG_LEVEL_RED));
}

// With the default browser switched off, the address goes to the tool named in the settings. The
// address is added after the tool's own arguments as one element, whatever characters it holds.
TEST_F(ZelvanorFrameBrowserTest, TheBrowserToolGetsTheAddressAsItsLastArgument)
{
    settings->Config()->Write("/Commands/DefaultBrowser", false);
    settings->Config()->Write("/Commands/Browser", "Web");
    // The program's path contains a space and is therefore quoted. Splitting the command has to
    // drop the quotes and keep the path whole, which gives two elements before the address.
    settings->Store()->SetTool(1, "Web", "\"/opt/my browser/run\" --new-tab");
    Open({{kUpdated, "Updated", "http://127.0.0.1:9/a b;$(touch x)", "", ITEM_STATE_UPDATED}});
    desktop->ExecuteAnswer(4242);
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    ASSERT_EQ(1u, desktop->executed.size());
    const wxArrayString& argv = desktop->executed[0];
    // Program, option and address make three. A fourth element would mean that the space inside
    // the address had split it.
    ASSERT_EQ(3u, argv.size());
    EXPECT_EQ("/opt/my browser/run", argv[0]);
    EXPECT_EQ("--new-tab", argv[1]);
    EXPECT_EQ("http://127.0.0.1:9/a b;$(touch x)", argv[2]);
    EXPECT_EQ(0u, ConfigManager::Instance()->GetUpdatedCount());
}

// Repeats the test before with a real process, because a recorded argument list cannot show what
// the started program receives. The address would create a file if a shell ever read it, and that
// file must not appear.
TEST_F(ZelvanorFrameBrowserTest, ARealBrowserToolSeesTheAddressAsOneArgumentWithoutAShell)
{
    // A stand-in browser that writes each of its arguments on a line.
    const wxString tool = Dir().File("browser tool");
    const wxString out = Dir().File("arguments.txt");
    // The script writes to a ".part" file and renames it when done, so the wait below sees the
    // result file only once it is complete. The temporary wxFFile closes at the end of this
    // statement, so the script is fully written before it is run.
    wxFFile(tool, "w").Write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out +
                             ".part\" && mv \"" + out + ".part\" \"" + out + "\"\n");
    ASSERT_TRUE(
        wxFileName(tool).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE));
    settings->Config()->Write("/Commands/DefaultBrowser", false);
    settings->Config()->Write("/Commands/Browser", "Web");
    settings->Store()->SetTool(1, "Web", "\"" + tool + "\" --new-tab");
    const wxString pwned = Dir().File("pwned");
    // Holds both forms of command substitution, plus a space, a semicolon and an ampersand. Each
    // would split or change the address if it went through a shell.
    const wxString address = "http://127.0.0.1:9/a b;$(touch " + pwned + ")`touch " + pwned + "`&x=1";
    Open({{kUpdated, "Updated", address.utf8_str(), "", ITEM_STATE_UPDATED}});
    desktop->StartProgramsForReal();
    Command(ZelvanorFrame::idMenuOpenAllUpdated);
    ASSERT_TRUE(PumpUntil([&out] { return wxFileExists(out); }, kEffectMs));
    wxString written;
    wxFFile(out).ReadAll(&written);
    // Exactly two lines, the option and the unchanged address. An address split at its space would
    // give a third.
    EXPECT_EQ("--new-tab\n" + address + "\n", written);
    EXPECT_FALSE(wxFileExists(pwned));
    EXPECT_EQ(0u, ConfigManager::Instance()->GetUpdatedCount());
}

// A log opens when the history database is on, its own switch is on and the file is there. Each
// case after the first takes away one of the three, and then both commands show their box and open
// nothing.
TEST_F(ZelvanorFrameBrowserTest, HtmlLogsOpenAsFileAddressesOnlyWhenSwitchedOnAndPresent)
{
    Open();
    wxConfigBase* config = settings->Config();
    const wxString content = Dir().File("content log.html");
    const wxString ping = Dir().File("ping.html");
    config->Write("/Log/HTMLContentLog", content);
    config->Write("/Log/HTMLPingLog", ping);
    const wxString contentError = "Could not open the HTML content log file.\nEither the option is not "
                                  "enabled or the file is not accessible.";
    const wxString pingError = "Could not open the HTML ping log file.\nEither the option is not enabled or "
                               "the file is not accessible.";
    const struct
    {
        bool database, enabled, exists;
        bool opened;
    } cases[] = {
        {true, true, true, true},
        {false, true, true, false}, // the history database switched off
        {true, false, true, false},
        {true, true, false, false},
    };
    for (const auto& c : cases)
    {
        config->Write("/Log/StateDBEnabled", c.database);
        config->Write("/Log/HTMLContentLogEnabled", c.enabled);
        config->Write("/Log/HTMLPingLogEnabled", c.enabled);
        for (const wxString& path : {content, ping})
        {
            // The files are made or removed anew for every case, so a case does not depend on what
            // the one before it left on the disk.
            if (c.exists)
                wxFFile(path, "w").Write("<html></html>");
            else
                wxRemoveFile(path);
        }
        desktop->browserUrls.clear();
        // Boxes pile up over the cases, unlike the addresses cleared above. The number so far
        // gives the index of this case's first box.
        const size_t before = desktop->messages.size();
        if (c.opened)
        {
            desktop->BrowserAnswer(true);
            desktop->BrowserAnswer(true);
        }
        else
        {
            desktop->MessageAnswer(wxOK);
            desktop->MessageAnswer(wxOK);
        }
        Command(ZelvanorFrame::idMenuShowHtmlContentLog);
        Command(ZelvanorFrame::idMenuShowHtmlPingLog);
        if (c.opened)
        {
            EXPECT_EQ((std::vector<wxString>{FileAddressOf(content), FileAddressOf(ping)}),
                      desktop->browserUrls);
            // The file name contains a space, so this also shows that the path goes into the
            // address as it is, without escaping.
            EXPECT_EQ("file://" + content, desktop->browserUrls[0]);
            EXPECT_EQ(before, desktop->messages.size());
        }
        else
        {
            EXPECT_TRUE(desktop->browserUrls.empty());
            ASSERT_EQ(before + 2, desktop->messages.size());
            EXPECT_EQ(contentError, desktop->messages[before].message);
            EXPECT_EQ(pingError, desktop->messages[before + 1].message);
            EXPECT_EQ("Zelvanor Error", desktop->messages[before].caption);
        }
    }

    // Switched on and present, but the browser does not start: that is
    // what the box and the log say.
    config->Write("/Log/StateDBEnabled", true);
    config->Write("/Log/HTMLContentLogEnabled", true);
    config->Write("/Log/HTMLPingLogEnabled", true);
    // The last case of the table removed both files, so they are written again. This leaves the
    // browser as the one thing that can fail.
    wxFFile(content, "w").Write("<html></html>");
    wxFFile(ping, "w").Write("<html></html>");
    log->Clear();
    const wxString noBrowser[] = {
        "Could not open the HTML content log file '" + content + "': the web-browser could not be started.",
        "Could not open the HTML ping log file '" + ping + "': the web-browser could not be started."};
    const long commands[] = {ZelvanorFrame::idMenuShowHtmlContentLog, ZelvanorFrame::idMenuShowHtmlPingLog};
    // Here each command shows a box of its own, unlike the failures of items, which share one box
    // per run. The same sentence has to reach the log.
    for (int i = 0; i < 2; ++i)
    {
        desktop->BrowserAnswer(false);
        desktop->MessageAnswer(wxOK);
        Command(commands[i]);
        EXPECT_EQ(noBrowser[i], desktop->messages.back().message);
        EXPECT_EQ("Zelvanor Error", desktop->messages.back().caption);
        EXPECT_TRUE(log->Contains(noBrowser[i])) << i;
    }
}

// The help commands use the same browser seam as the items. The test compares the addresses with
// each other and checks the scheme of the first, so it does not repeat them.
TEST_F(ZelvanorFrameBrowserTest, HelpPagesOpenTheProjectsPagesOrSayWhy)
{
    Open();
    for (int i = 0; i < 3; ++i)
        desktop->BrowserAnswer(true);
    Command(ZelvanorFrame::idMenuForums);
    Command(ZelvanorFrame::idMenuRequestFeature);
    Command(ZelvanorFrame::idMenuReportBug);
    ASSERT_EQ(3u, desktop->browserUrls.size());
    EXPECT_TRUE(desktop->browserUrls[0].StartsWith("https://"));
    EXPECT_NE(desktop->browserUrls[0], desktop->browserUrls[1]);
    EXPECT_EQ(desktop->browserUrls[1], desktop->browserUrls[2]) << "one tracker for features and bugs";

    // Two failures need two box answers: every failed help page is reported, each with a text that
    // names the page.
    desktop->BrowserAnswer(false);
    desktop->BrowserAnswer(false);
    desktop->MessageAnswer(wxOK);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuForums);
    Command(ZelvanorFrame::idMenuReportBug);
    EXPECT_EQ((std::vector<wxString>{"Unable to launch Zelvanor forums in the web-browser.",
                                     "Unable to launch Zelvanor feature/bug tracker in the web-browser."}),
              MessageTexts());
    EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages.back().icon);
}
