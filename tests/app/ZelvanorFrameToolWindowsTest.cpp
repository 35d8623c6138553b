// The tool windows and item dialogs opened from the main window with the
// focused row's item: the search (remembered input, exact substring), the
// information dialog's fields, the kept report, testbed and content window
// (with the size limit of content files), and the compare command started
// as an argument vector.
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include "InfoDlg.h"
#include "ItemCommandsFixture.h"
#include "ItemContentDlg.h"
#include "ItemContentFiles.h"
#include "ItemsReportDlg.h"
#include "LogManager.h"
#include "LogSink.h"
#include "ModalDialogDriver.h"
#include "RegExTestbedDlg.h"
#include "WindowDriver.h"

namespace
{
// A log window that records the threads handed to it for its state report.
struct LogWindowState
{
    // Set by the sink's constructor and null again after DestroySink, so a test can tell from it
    // whether the sink still exists.
    wxFrame* window = nullptr;
    DownloadThread* download = nullptr;
    PingThread* ping = nullptr;
};

// The sink deletes itself, so what a test wants to read afterwards is kept in the shared state,
// which the test's own shared_ptr keeps alive.
class LogWindowSink : public LogSink
{
public:
    explicit LogWindowSink(std::shared_ptr<LogWindowState> state) : m_state(std::move(state))
    {
        // A new wxFrame starts hidden, so it becomes visible only when something shows it.
        m_state->window = new wxFrame(nullptr, wxID_ANY, "Log");
    }
    void AppendLog(const wxString&, int, int) override {}
    void AppendCurlLog(const wxString&) override {}
    wxTopLevelWindow* GetSinkWindow() override { return m_state->window; }
    void SetDownloadThread(DownloadThread* thread) override { m_state->download = thread; }
    void SetPingThread(PingThread* thread) override { m_state->ping = thread; }
    void DestroySink() override
    {
        // Destroy on a top-level window may delete it later, in idle time; the pointer is cleared
        // at once so that nobody uses it in between.
        m_state->window->Destroy();
        m_state->window = nullptr;
        // Must stay the last statement, since m_state goes with the object. It also requires the
        // sink to have been created with new.
        delete this;
    }

private:
    std::shared_ptr<LogWindowState> m_state;
};

class ZelvanorFrameToolWindowsTest : public ItemCommandsFixture
{
protected:
    // Filled by position in the tests: {"Beta", false, false, true, false} searches for "Beta" in
    // the alternative address alone.
    struct SearchInput
    {
        wxString text;
        bool address, description, altAddress, guid;
    };

    // Runs a search with that input; offered receives what the dialog
    // offered when it opened.
    void Search(const SearchInput& input, SearchInput* offered = nullptr)
    {
        // The driver has to exist before the command is sent, because the dialog is modal and is
        // answered while Command is still running.
        ModalDialogDriver driver(
            [&](wxDialog& dialog)
            {
                WindowDriver ui(dialog);
                // Read before the fields are overwritten below; afterwards they would hold this
                // search's own input instead of the remembered one.
                if (offered)
                    *offered = {ui.Text("ID_TXT_SEARCH_FOR"), ui.Checked("ID_CHK_ADDRESS"),
                                ui.Checked("ID_CHK_DESCRIPTION"), ui.Checked("ID_CHK_ALT_ADDRESS"),
                                ui.Checked("ID_CHK_GUID")};
                ui.SetText("ID_TXT_SEARCH_FOR", input.text);
                ui.SetCheck("ID_CHK_ADDRESS", input.address);
                ui.SetCheck("ID_CHK_DESCRIPTION", input.description);
                ui.SetCheck("ID_CHK_ALT_ADDRESS", input.altAddress);
                ui.SetCheck("ID_CHK_GUID", input.guid);
                // Enter in the text field confirms the dialog, so no button is pressed here.
                ui.PressEnter("ID_TXT_SEARCH_FOR");
            });
        Command(ZelvanorFrame::idMenuSearch);
        // Without a dialog the callback would not have run, and offered would still hold its old
        // values.
        EXPECT_EQ(1, driver.Count());
    }
};
} // namespace

TEST_F(ZelvanorFrameToolWindowsTest, SearchSelectsTheFirstMatchAndRemembersItsInput)
{
    Open();
    // Row 3 gets "Beta" in its alternative address, while row 1 is the first to match when all
    // fields are searched. The two "Beta" cases below depend on this difference.
    ConfigItem alt = Item(kItems[3].guid);
    alt.alt_address = "http://mirror.example/Beta";
    Items().UpdateItem(alt.guid, alt, 0);

    const struct
    {
        SearchInput input;
        // Zero-based list row, so 2 is the third item.
        long row; // -1: not found
    } cases[] = {
        {{"gamma", true, false, false, false}, 2},     // the address
        {{"gamma", false, true, false, false}, -1},    // the description is "Gamma page"
        {{"Gamma", false, true, false, false}, 2},     // case-sensitive
        {{"Beta", false, false, true, false}, 3},      // the alternative address only
        {{"Beta", true, true, true, true}, 1},         // the first item in list order
        {{"-00000004", false, false, false, true}, 3}, // the GUID
        {{"*page", true, true, true, true}, -1},       // no wildcards
        {{"Alpha", false, false, false, false}, -1},   // no field
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input.text);
        // Two rows are selected with the focus on row 1, so a match has to move the focus and drop
        // the other selection. Where row 1 itself is expected, the deselected row 2 is what shows
        // that the search took effect.
        Choose({1, 2}, 1);
        if (c.row < 0)
            desktop->MessageAnswer(wxOK);
        // Messages accumulate over the cases, so each case compares with the count from before its
        // own search.
        const size_t messages = desktop->messages.size();
        Search(c.input);
        if (c.row < 0)
        {
            // Fatal, because back() below must not be called on an empty list.
            ASSERT_EQ(messages + 1, desktop->messages.size());
            EXPECT_EQ("Could not find the item based on search string:\n'" + c.input.text + "'.",
                      desktop->messages.back().message);
            EXPECT_EQ("Zelvanor Error", desktop->messages.back().caption);
            EXPECT_EQ(1, FocusedRow()) << "the selection stays";
            continue;
        }
        EXPECT_EQ(messages, desktop->messages.size());
        EXPECT_EQ(c.row, FocusedRow());
        // Exactly one row may remain selected: for the first case that is row 2, and row 1 must
        // have lost its selection.
        for (long row = 0; row < list->GetItemCount(); ++row)
            EXPECT_EQ(row == c.row, Selected(row)) << row;
    }

    // The next search offers the last confirmed input; a cancelled one
    // leaves it as it was.
    SearchInput offered;
    // The search before this one was the "Alpha" case, which found nothing, so a failed search has
    // to be remembered too.
    Search({"Delta", false, true, false, false}, &offered);
    EXPECT_EQ("Alpha", offered.text) << "the input of the last case";
    ModalDialogDriver cancel([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    Command(ZelvanorFrame::idMenuSearch);
    // Passes true for all four fields while the previous confirmed search had only the description
    // set, so the checks below cannot pass by reading back this call's input.
    Search({"Delta", true, true, true, true}, &offered);
    EXPECT_EQ("Delta", offered.text);
    EXPECT_FALSE(offered.address);
    EXPECT_TRUE(offered.description);
    EXPECT_FALSE(offered.altAddress);
    EXPECT_FALSE(offered.guid);
}

TEST_F(ZelvanorFrameToolWindowsTest, InfoShowsTheFocusedItem)
{
    ASSERT_TRUE(settings->Store()->SetTool(1, "Diff", "meld %old %new"));
    // The tool is chosen by its name, not its number. The item below sets no command of its own,
    // so the dialog should show this one.
    settings->Config()->Write("/Commands/CompCmd", "Diff");
    Open();
    ConfigItem item = Item(kItems[3].guid);
    // The states are bit flags and can be combined; the dialog is expected to list both, separated
    // by a comma.
    item.state = ITEM_STATE_DISABLED | ITEM_STATE_UPDATED;
    item.header_size = "42";
    item.ping_result = PING_RESULT_UNKNOWN;
    // Stored in thousandths of a millisecond: 1234 is shown as 1.23ms.
    item.ping_resp = 1234;
    item.last_size = 7;
    item.prev_size = 5;
    item.checksum = 99;
    item.content = "now";
    item.retry_count = 2;
    Items().UpdateItem(item.guid, item, 0);

    for (const long id : {ZelvanorFrame::idMenuInfo, ZelvanorFrame::idToolInfo, ZelvanorFrame::idPopupInfo})
    {
        // Rows 0 and 3 are selected with the focus on 3; a dialog that took the first selected row
        // would show the wrong item.
        Choose({0, 3}, 3);
        // A fresh map for each command, so that values read in one pass cannot satisfy the checks
        // of the next.
        std::map<std::string, wxString> shown;
        ModalDialogDriver driver(
            [&](wxDialog& dialog)
            {
                ASSERT_NE(nullptr, dynamic_cast<InfoDlg*>(&dialog));
                WindowDriver ui(dialog);
                for (const char* name :
                     {"ID_TXT_DESCRIPTION", "ID_TXT_GUID", "ID_TXT_ADDRESS", "ID_TXT_NEXT_CHECK",
                      "ID_TXT_CONTENT", "ID_TXT_LEN_CRC", "ID_TXT_HEADER", "ID_TXT_STATE", "ID_TXT_PING",
                      "ID_TXT_COMP_CMD", "ID_TXT_CMD"})
                    shown[name] = ui.Text(name);
                shown["compare enabled"] = ui.Enabled("ID_BTN_COMP_CMD") ? "yes" : "no";
                dialog.EndModal(wxID_CANCEL);
            });
        Command(id);
        ASSERT_EQ(1, driver.Count());
        EXPECT_EQ("Delta page", shown["ID_TXT_DESCRIPTION"]);
        EXPECT_EQ(kItems[3].guid, shown["ID_TXT_GUID"]);
        EXPECT_EQ(kItems[3].address, shown["ID_TXT_ADDRESS"]);
        // The time in front depends on when the test runs, so only the ending made from
        // retry_count is compared.
        EXPECT_TRUE(shown["ID_TXT_NEXT_CHECK"].EndsWith(" (after 2 retries)")) << shown["ID_TXT_NEXT_CHECK"];
        EXPECT_EQ("content = 'now' (prev. content = '')", shown["ID_TXT_CONTENT"]);
        EXPECT_EQ("length = 7 (prev. length = 5); CRC = 99 (prev. CRC = 0)", shown["ID_TXT_LEN_CRC"]);
        EXPECT_EQ(
            "header/date = 'unknown' (prev. date = 'unknown'); header/size = '42' (prev. size = 'unknown')",
            shown["ID_TXT_HEADER"]);
        EXPECT_EQ("disabled, updated", shown["ID_TXT_STATE"]);
        EXPECT_EQ("host: 'unknown' (IP: 'unknown'); response: 1.23ms", shown["ID_TXT_PING"]);
        EXPECT_EQ("Diff", shown["ID_TXT_COMP_CMD"]);
        EXPECT_EQ("yes", shown["compare enabled"]);
        EXPECT_EQ("", shown["ID_TXT_CMD"]) << "no command trigger";
    }
}

TEST_F(ZelvanorFrameToolWindowsTest, KeptToolWindowsOpenOnceAndShowAgain)
{
    Open();
    Command(ZelvanorFrame::idMenuReport);
    auto* report = FindTopLevel<ItemsReportDlg>();
    ASSERT_NE(nullptr, report);
    EXPECT_TRUE(report->IsShown());
    EXPECT_EQ(Frame(), report->GetParent());
    // The hidden window still exists, so the next command has to find and show this one instead of
    // creating a second.
    report->Hide();
    Command(ZelvanorFrame::idMenuReport);
    EXPECT_EQ(report, FindTopLevel<ItemsReportDlg>());
    EXPECT_TRUE(report->IsShown());

    Command(ZelvanorFrame::idMenuRegExTestbed);
    auto* testbed = FindTopLevel<RegExTestbedDlg>();
    ASSERT_NE(nullptr, testbed);
    EXPECT_TRUE(testbed->IsShown());
    testbed->Close();
    // Lets a deletion queued by Close take place, so a testbed that destroyed itself on closing
    // would be gone before the next command.
    PumpPending();
    Command(ZelvanorFrame::idMenuRegExTestbed);
    EXPECT_EQ(testbed, FindTopLevel<RegExTestbedDlg>());
    EXPECT_TRUE(testbed->IsShown());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameToolWindowsTest, ItemContentShowsTheFocusedItemsFiles)
{
    Open();
    // Never checked: no window, the reason in a box.
    Choose({2});
    // The answer is queued before the command, since the message box appears while the command
    // runs.
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuItemContent);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("No cached file with item's content available for the selected item.",
              desktop->messages[0].message);
    EXPECT_EQ(nullptr, FindTopLevel<ItemContentDlg>());

    // One byte over the limit is refused; exactly the limit is shown, the
    // missing previous content silently empty.
    const wxString guid = kItems[2].guid;
    WritePage(guid + ".new", std::string(ItemContentFiles::MaxBytes + 1, 'x'));
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idPopupItemContent);
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("Cached file with item's content is too big to be shown (>512kB).",
              desktop->messages[1].message);
    EXPECT_EQ(nullptr, FindTopLevel<ItemContentDlg>());

    // MaxBytes - 3 letters plus CR, LF and 'z' make exactly MaxBytes in the file. The two line-end
    // bytes become one character, so the text shown is one shorter.
    WritePage(guid + ".new", std::string(ItemContentFiles::MaxBytes - 3, 'y') + "\r\nz");
    Command(ZelvanorFrame::idPopupItemContent);
    auto* window = FindTopLevel<ItemContentDlg>();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(ItemContentFiles::MaxBytes - 1, window->GetContent().length()) << "CR LF shown as LF";
    EXPECT_TRUE(window->GetPrevContent().empty());

    // Another item in the same window, both contents of it.
    WritePage(wxString(kItems[0].guid) + ".new", "caf\xc3\xa9 now");
    WritePage(wxString(kItems[0].guid) + ".old", "before");
    // The window still shows row 2's item, so both of its texts have to be replaced.
    Choose({0});
    Command(ZelvanorFrame::idMenuItemContent);
    EXPECT_EQ(window, FindTopLevel<ItemContentDlg>());
    // The file holds 9 bytes but the text has 8 characters, as the two bytes c3 a9 are one letter
    // in UTF-8.
    EXPECT_EQ(wxString::FromUTF8("caf\xc3\xa9 now"), window->GetContent());
    EXPECT_EQ("before", window->GetPrevContent());
    // Still the two refusals from above; neither successful display, including the one without
    // previous content, raised a box.
    EXPECT_EQ(2u, desktop->messages.size());
}

TEST_F(ZelvanorFrameToolWindowsTest, CompareStartsTheToolWithBothFiles)
{
    AppConfigManager* store = settings->Store();
    ASSERT_TRUE(store->SetTool(1, "Diff", "meld %old %new"));
    ASSERT_TRUE(store->SetTool(2, "Numbered", "diff -u %1 %2"));
    // Mixes the two placeholder styles, which is refused below as a missing %old or %new.
    ASSERT_TRUE(store->SetTool(3, "Half", "diff %1 %new"));
    settings->Config()->Write("/Commands/CompCmd", "Diff");
    Open();
    const wxString guid = kItems[1].guid;
    // Gives the item its own tool, which then takes precedence over the global one. The item is
    // read anew on each call, so its other fields are kept.
    const auto own = [&](const wxString& command)
    {
        ConfigItem item = Item(guid);
        item.comp_cmd_trigger = 1;
        item.comp_cmd = command;
        Items().UpdateItem(guid, item, 0);
    };

    // Only the current content: nothing to compare yet.
    WritePage(guid + ".new", "new");
    Choose({1});
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuCompare);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Not enough data recorded for a comparison.", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_INFORMATION, desktop->messages[0].icon);

    // Both files: the global tool, each file one argument.
    WritePage(guid + ".old", "old");
    // The result the next program start reports: a non-zero number counts as started, zero as
    // failed.
    desktop->ExecuteAnswer(4242);
    Command(ZelvanorFrame::idPopupCompare);
    ASSERT_EQ(1u, desktop->executed.size());
    // Three elements are expected: the program, the old file, the new file. Comparing arrays
    // instead of one command line shows that each path arrives whole and in that order.
    const wxArrayString expected =
        wxSplit("meld|" + PagesDir() + guid + ".old|" + PagesDir() + guid + ".new", '|');
    EXPECT_EQ(expected, desktop->executed[0]);

    // The item's own tool with numbered placeholders.
    own("Numbered");
    desktop->ExecuteAnswer(4243);
    Command(ZelvanorFrame::idMenuCompare);
    ASSERT_EQ(2u, desktop->executed.size());
    // %1 stands for the previous file and %2 for the current one; "-u" is passed on as an argument
    // of its own.
    EXPECT_EQ(wxSplit("diff|-u|" + PagesDir() + guid + ".old|" + PagesDir() + guid + ".new", '|'),
              desktop->executed[1]);

    const struct
    {
        wxString command;
        wxString message;
    } refusals[] = {
        {"Half", "Comparison command was not setup correctly (missing %old and/or %new)."},
        {"Unknown", "Comparison command was not setup in configuration."},
    };
    for (const auto& r : refusals)
    {
        // No start is queued for the refusals, as they must end before a program is run; the final
        // count confirms it.
        own(r.command);
        desktop->MessageAnswer(wxOK);
        Command(ZelvanorFrame::idMenuCompare);
        EXPECT_EQ(r.message, desktop->messages.back().message);
        EXPECT_EQ("Zelvanor Error", desktop->messages.back().caption);
    }
    // A tool that does not start.
    own("Diff");
    desktop->ExecuteAnswer(0);
    desktop->MessageAnswer(wxOK);
    Command(ZelvanorFrame::idMenuCompare);
    EXPECT_EQ("Running the comparison tool failed.", desktop->messages.back().message);
    // "Diff", "Numbered" and the failed start, which is recorded as well; the two refusals add
    // nothing.
    EXPECT_EQ(3u, desktop->executed.size());
}

TEST_F(ZelvanorFrameToolWindowsTest, ShowLogShowsTheLogWindowWithTheWindowsThreads)
{
    Open();
    // The logging service again, with a log window of the test's own.
    auto state = std::make_shared<LogWindowState>();
    // The factory is used when the instance is created, so the existing one has to go before the
    // new factory can take effect.
    delete LogManager::Instance();
    // SetSinkFactory returns the previous factory, which is kept to be put back at the end.
    const LogManager::SinkFactory capture =
        LogManager::SetSinkFactory([state]() -> LogSink* { return new LogWindowSink(state); });
    // Called for its side effect: it creates the service and with it the test's sink.
    LogManager::Instance();
    ASSERT_NE(nullptr, state->window);
    EXPECT_FALSE(state->window->IsShown());

    Command(ZelvanorFrame::idMenuShowLog);
    EXPECT_TRUE(state->window->IsShown());
    // This sink was created after the main window opened, so the threads must have been handed
    // over since then.
    EXPECT_NE(nullptr, state->download) << "the main window's own threads, for the state report";
    EXPECT_NE(nullptr, state->ping);

    // Ends the test's sink through DestroySink. The old factory is restored before Instance is
    // called again, so that later tests get the usual log window.
    delete LogManager::Instance();
    LogManager::SetSinkFactory(capture);
    LogManager::Instance();
    EXPECT_EQ(nullptr, state->window);
}
