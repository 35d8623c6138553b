// The main window's item commands sent as their menu, toolbar and pop-up
// entries send them, with the real item editor and copy-settings dialog
// driven as a user drives them: add, edit (both OK buttons, a check that
// ends while the editor is open), remove, insert a copy, copy settings, set
// the state and the quick configuration, on one and on several rows.
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/statusbr.h>

#include "CopySettingsFromDlg.h"
#include "ItemCommandsFixture.h"
#include "ModalDialogDriver.h"
#include "MonitoringManager.h"
#include "WindowDriver.h"

namespace
{
// Prepares the answers a command will meet, sends the command, then compares what it left in the
// item store, the list control, the log and the desktop's recorded messages. Choose sets the
// selected rows and the focused row separately, because the commands differ: editing and copying
// settings follow the focus, while remove, set state and quick configuration follow the selection.
// Command comes back once the dialogs it opened are closed, so a ModalDialogDriver or a
// MessageAnswer has to be in place before it. Changes within one test add up, which is why
// expected counts are written relative to kCount.
class ZelvanorFrameItemsTest : public ItemCommandsFixture
{
protected:
    // Edits the focused row's item in the real editor: a new description,
    // confirmed with OK (new GUID) or "OK (Keep GUID)"; during runs while
    // the editor is open.
    void EditWith(long commandId, const wxString& description, bool keepGuid,
                  const std::function<void()>& during = {})
    {
        // The driver has to exist before Command, because the editor opens and closes inside that
        // call. Its count is read afterwards to prove that exactly one dialog appeared.
        ModalDialogDriver driver(
            [&](wxDialog& dialog)
            {
                // ASSERT macros return from the function they stand in, so this lambda must return
                // void. A failure here skips the typing and the click, but the count check at the
                // end of EditWith still runs.
                ASSERT_NE(nullptr, dynamic_cast<ItemDlg*>(&dialog));
                // Runs before any typing, so a change made here reaches the store after the editor
                // has opened and before it is confirmed.
                if (during)
                    during();
                WindowDriver ui(dialog);
                ui.SetText("ID_TXT_ITEM_DESCR", description);
                // The "OK (Keep GUID)" button carries the id wxID_NO. It confirms the edit just as
                // wxID_OK does and does not cancel it.
                ui.Click(keepGuid ? wxID_NO : wxID_OK);
            });
        Command(commandId);
        EXPECT_EQ(1, driver.Count());
    }
};
} // namespace

TEST_F(ZelvanorFrameItemsTest, AddAppendsTheNewItemAndSelectsIt)
{
    Open();
    // The items added by earlier passes stay in the list, so the count is read afresh in each
    // pass: 4 becomes 5, then 6, then 7. The old count is also the index of the appended item.
    for (const long id : {ZelvanorFrame::idMenuAdd, ZelvanorFrame::idToolAdd, ZelvanorFrame::idPopupAdd})
    {
        const size_t before = Items().GetCount();
        ModalDialogDriver driver(
            [](wxDialog& dialog)
            {
                WindowDriver ui(dialog);
                ui.SetText("ID_TXT_ITEM_ADDR", "http://127.0.0.1:9/new");
                ui.SetText("ID_TXT_ITEM_DESCR", "New page");
                ui.Click(wxID_OK);
            });
        Command(id);
        // An ASSERT, because the next line reads the item at index before, which exists only if
        // the add worked.
        ASSERT_EQ(before + 1, Items().GetCount());
        const ConfigItem added = Items().GetItemAt(before);
        EXPECT_EQ("New page", added.description);
        EXPECT_EQ("http://127.0.0.1:9/new", added.address);
        EXPECT_EQ(static_cast<int>(before + 1), list->GetItemCount());
        EXPECT_EQ(static_cast<long>(before), FocusedRow());
        EXPECT_TRUE(Selected(static_cast<long>(before)));
    }
    // Cancel adds nothing.
    ModalDialogDriver cancel([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    // Three items were added above, so the count must still be kCount + 3 after the cancelled
    // editor.
    Command(ZelvanorFrame::idMenuAdd);
    EXPECT_EQ(size_t(kCount + 3), Items().GetCount());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameItemsTest, EditDiscardsFilesAndHistoryOnlyUnderANewGuid)
{
    Open();
    const struct
    {
        long id;
        bool keepGuid;
    } cases[] = {{ZelvanorFrame::idMenuEdit, false},
                 {ZelvanorFrame::idToolEdit, true},
                 {ZelvanorFrame::idPopupEdit, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keepGuid ? "OK (Keep GUID)" : "OK");
        // Rows 0 and 2 are selected but row 1 has the focus, which shows that the editor takes the
        // focused row. Afterwards row 1 must be selected and row 0 no longer.
        Choose({0, 2}, 1);
        // Read again in each pass, since a plain OK in the pass before has given the item another
        // GUID. Page files and history are stored under the GUID, so they have to be created for
        // the current one.
        const wxString oldGuid = Items().GetItemAt(1).guid;
        WritePage(oldGuid + ".new", "current");
        WritePage(oldGuid + ".old", "previous");
        AddHistory(oldGuid);
        // Emptied after the preparation, so that an "Unable to delete" found below can come only
        // from this edit.
        log->Clear();

        EditWith(c.id, "Edited page", c.keepGuid);

        const ConfigItem stored = Items().GetItemAt(1);
        EXPECT_EQ("Edited page", stored.description) << "edited in place";
        EXPECT_EQ(size_t(kCount), Items().GetCount());
        // The flag serves as the expected value throughout: with Keep GUID the GUID, both page
        // files and the two history rows stay, and with OK the GUID changes and the files and rows
        // are gone.
        EXPECT_EQ(c.keepGuid, stored.guid == oldGuid);
        EXPECT_EQ(c.keepGuid, wxFileExists(PagesDir() + oldGuid + ".new"));
        EXPECT_EQ(c.keepGuid, wxFileExists(PagesDir() + oldGuid + ".old"));
        EXPECT_EQ(c.keepGuid ? 2u : 0u, HistoryRows(oldGuid));
        EXPECT_EQ("Edited page", list->GetItemText(1));
        EXPECT_EQ(1, FocusedRow());
        EXPECT_TRUE(Selected(1));
        EXPECT_FALSE(Selected(0));
        EXPECT_FALSE(log->Contains("Unable to delete"));
    }
    // Without a selected or focused row there is nothing to edit.
    Choose({}, -1);
    ModalDialogDriver none([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    // The driver would cancel an editor if one opened, so a wrong behaviour shows up as a count of
    // 1 instead of a test that hangs in a modal dialog.
    Command(ZelvanorFrame::idMenuEdit);
    EXPECT_EQ(0, none.Count());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameItemsTest, ACheckThatEndsWhileTheEditorIsOpenIsKept)
{
    Open();
    const wxString guid = kItems[2].guid;
    // The check runs when the editor opens and ends before OK.
    Items().SetState(guid, ITEM_STATE_CHECKING);
    Choose({2});
    // The callback reads the item from the store and ends its check with a download error while
    // the editor is open. If OK wrote back the state and result the editor started with, the item
    // would be marked as being checked again and the error would be lost.
    EditWith(ZelvanorFrame::idPopupEdit, "Edited gamma", true,
             []
             {
                 ConfigItem running = ConfigManager::Instance()->GetItem(kItems[2].guid);
                 MonitoringManager::Instance()->EvaluateDownloadError(running);
             });
    ConfigItem stored = Item(guid);
    EXPECT_EQ("Edited gamma", stored.description);
    EXPECT_EQ(CHECK_RESULT_CURL_ERROR, stored.result) << "the check's result stays";
    // Compared for equality and not by testing one bit, so a checking flag left beside the broken
    // one would fail here.
    EXPECT_EQ(uint32_t(ITEM_STATE_BROKEN), stored.state) << "broken by the check, no longer being checked";

    // A check that still runs when a new GUID is given: the new item is not
    // being checked, and the check's late end leaves nothing of the old one.
    Items().SetState(guid, ITEM_STATE_CHECKING);
    // This copy is taken before the edit and keeps the old GUID, as a check already under way
    // would. It is handed to EvaluateTextContent once that GUID has left the list.
    ConfigItem running = Item(guid);
    EditWith(ZelvanorFrame::idMenuEdit, "Gamma again", false);
    // Looked up by row, because the item can no longer be found under the old GUID.
    stored = Items().GetItemAt(2);
    EXPECT_NE(guid, stored.guid);
    EXPECT_EQ(0u, stored.state & ITEM_STATE_CHECKING);
    EXPECT_EQ(CHECK_RESULT_UNKNOWN, stored.result) << "a new item starts afresh";
    // The late result belongs to a GUID no item has now. It must be dropped without writing a page
    // file or a history row, which would otherwise stay behind with no item to own them.
    MonitoringManager::Instance()->EvaluateTextContent(running, "late content");
    EXPECT_FALSE(wxFileExists(PagesDir() + guid + ".new"));
    EXPECT_EQ(0u, HistoryRows(guid));
    EXPECT_EQ(size_t(kCount), Items().GetCount());
}

TEST_F(ZelvanorFrameItemsTest, RemoveAsksOnceAndRemovesEverySelectedItem)
{
    Open();
    MonitoringManager* engine = MonitoringManager::Instance();
    // No: nothing changes and nothing is logged.
    Choose({1});
    desktop->MessageAnswer(wxNO);
    Command(ZelvanorFrame::idPopupRemove);
    // Stops the test if no box was shown, because the next lines index the first message. The
    // desktop keeps the messages of the whole test, so the second question is found at index 1.
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Are you sure you want to remove 1 item?", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Question", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages[0].icon);
    EXPECT_EQ(long(wxYES_NO), desktop->messages[0].buttons);
    EXPECT_EQ(size_t(kCount), Items().GetCount());
    EXPECT_FALSE(log->Contains("Removing GUID"));

    // Yes on two rows: their waiting checks, the items and their history go.
    for (const Listed& item : kItems)
    {
        AddHistory(item.guid);
        // Both kinds of job are queued for the four items, so that the checks below can tell the
        // jobs of removed items from those that must survive.
        ASSERT_TRUE(engine->QueueJob(JOB_TYPE_CONTENT, Item(item.guid)));
        ASSERT_TRUE(engine->QueueJob(JOB_TYPE_PING, Item(item.guid)));
    }
    // Rows 3 and 1 are selected while the focus is on row 0. Row 0 must survive, because removal
    // goes by the selection, and naming 3 before 1 lets the log check show that the order of the
    // rows counts, not the order of choosing.
    Choose({3, 1}, 0);
    desktop->MessageAnswer(wxYES);
    Command(ZelvanorFrame::idMenuRemove);
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("Are you sure you want to remove 2 items?", desktop->messages[1].message);
    ASSERT_EQ(size_t(kCount - 2), Items().GetCount());
    // With rows 1 and 3 gone, the former row 2 moves up to index 1.
    EXPECT_EQ(kItems[0].guid, Items().GetItemAt(0).guid);
    EXPECT_EQ(kItems[2].guid, Items().GetItemAt(1).guid);
    EXPECT_EQ(kCount - 2, list->GetItemCount());
    std::vector<wxString> removals;
    for (const wxString& text : log->Texts())
        if (text.StartsWith("Removing GUID="))
            removals.push_back(text);
    const std::vector<wxString> expected = {wxString::Format("Removing GUID='%s'.", kItems[1].guid),
                                            wxString::Format("Removing GUID='%s'.", kItems[3].guid)};
    EXPECT_EQ(expected, removals) << "in row order";
    for (const int index : {1, 3})
    {
        EXPECT_FALSE(engine->IsQueued(JOB_TYPE_CONTENT, kItems[index].guid));
        EXPECT_FALSE(engine->IsQueued(JOB_TYPE_PING, kItems[index].guid));
        EXPECT_EQ(0u, HistoryRows(kItems[index].guid));
    }
    for (const int index : {0, 2})
    {
        EXPECT_TRUE(engine->IsQueued(JOB_TYPE_CONTENT, kItems[index].guid));
        EXPECT_EQ(2u, HistoryRows(kItems[index].guid));
    }
    // Items 0 and 2 still have jobs waiting. They are cleared so that the toolbar removal below
    // starts with an empty queue.
    engine->ClearQueue();

    // The toolbar's button acts the same.
    Choose({0});
    desktop->MessageAnswer(wxYES);
    Command(ZelvanorFrame::idToolRemove);
    EXPECT_EQ(size_t(kCount - 3), Items().GetCount());
}

TEST_F(ZelvanorFrameItemsTest, TheStatusLineShowsNoAddressOfARemovedItem)
{
    Open();
    wxStatusBar* status = Frame()->GetStatusBar();
    // The rows chosen, the address of one of them on the status line as a
    // click on it shows it, and Remove answered Yes.
    auto remove = [this](std::initializer_list<long> rows, long shown, long id)
    {
        // The rows are chosen before the event is sent, so the status line ends up with the
        // address of the row in shown, whatever choosing the rows put there.
        Choose(rows);
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, static_cast<int>(ZelvanorFrame::ID_LST_ITEMS));
        selected.m_itemIndex = shown;
        selected.SetEventObject(list);
        // ProcessEvent calls the handlers before it returns, so the status text can be read at
        // once. That check makes sure the address really is displayed before the removal, or an
        // empty line afterwards would prove nothing.
        list->GetEventHandler()->ProcessEvent(selected);
        EXPECT_EQ(Items().GetItemAt(static_cast<size_t>(shown)).address,
                  Frame()->GetStatusBar()->GetStatusText(0));
        desktop->MessageAnswer(wxYES);
        Command(id);
    };

    // Another item's address stays.
    remove({1, 3}, 0, ZelvanorFrame::idMenuRemove);
    ASSERT_EQ(size_t(kCount - 2), Items().GetCount());
    EXPECT_EQ(kItems[0].address, status->GetStatusText(0));

    // The removed item's goes, also when it was one of several.
    remove({0, 1}, 1, ZelvanorFrame::idPopupRemove);
    ASSERT_EQ(0u, Items().GetCount());
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ("", status->GetStatusText(0));
}

TEST_F(ZelvanorFrameItemsTest, ABoxQuotesALongDescriptionInAFewLines)
{
    Open();
    // A description pasted from a page: 70,000 characters on 200 lines.
    wxString description;
    // The first line has 7 + 342 + 1 = 350 characters, and longer line numbers add one or two,
    // which gives 70,290 in total.
    for (int line = 0; line < 200; ++line)
        description += wxString::Format("Line %d ", line) + wxString('d', 342) + "\n";
    ConfigItem item = Items().GetItemAt(1);
    item.description = description;
    Items().UpdateItem(item.guid, item, 0);
    Choose({1});
    desktop->MessageAnswer(wxNO);
    Command(ZelvanorFrame::idMenuInsertCopy);
    ASSERT_EQ(1u, desktop->messages.size());
    // A reference into the message list, valid here because no further box is opened while it is
    // in use.
    const wxString& box = desktop->messages[0].message;
    EXPECT_TRUE(box.StartsWith("Are you sure you want to insert a copy of the following item:\nLine 0 ddd"))
        << box.Left(200);
    // The '\0' turns off wxSplit's escape character, by default a backslash, so every line break
    // in the text counts. The limit of 6 lines includes the question itself.
    const wxArrayString lines = wxSplit(box, '\n', '\0');
    EXPECT_LE(lines.size(), 6u);
    for (const wxString& line : lines)
        EXPECT_LE(line.length(), 120u) << line.Left(200);
    EXPECT_EQ(size_t(kCount), Items().GetCount()) << "No makes no copy";
}

TEST_F(ZelvanorFrameItemsTest, InsertCopyAppendsTheCopyAndSelectsIt)
{
    Open();
    // Beta is broken already, so it now carries both flags. The copies must take over the broken
    // flag and leave out the checking one.
    Items().SetState(kItems[1].guid, ITEM_STATE_CHECKING);
    Choose({1});
    desktop->MessageAnswer(wxNO);
    Command(ZelvanorFrame::idMenuInsertCopy);
    EXPECT_EQ(size_t(kCount), Items().GetCount());

    const long ids[] = {ZelvanorFrame::idMenuInsertCopy, ZelvanorFrame::idToolInsertCopy,
                        ZelvanorFrame::idPopupInsertCopy};
    for (size_t i = 0; i < std::size(ids); ++i)
    {
        // Chosen again in each pass, because the copy made before has taken over the selection and
        // the focus.
        Choose({1});
        desktop->MessageAnswer(wxYES);
        Command(ids[i]);
        // The question answered with No is already recorded, so pass 0 expects 2 messages, pass 1
        // expects 3 and pass 2 expects 4.
        ASSERT_EQ(i + 2, desktop->messages.size());
        EXPECT_EQ("Are you sure you want to insert a copy of the following item:\nBeta page",
                  desktop->messages.back().message);
        ASSERT_EQ(kCount + i + 1, Items().GetCount());
        const ConfigItem copy = Items().GetItemAt(kCount + i);
        EXPECT_EQ("Beta page_copy", copy.description);
        EXPECT_EQ(kItems[1].address, copy.address);
        EXPECT_NE(kItems[1].guid, copy.guid);
        EXPECT_EQ(uint32_t(ITEM_STATE_BROKEN), copy.state) << "the state, but no check runs for the copy";
        EXPECT_EQ(static_cast<long>(kCount + i), FocusedRow());
        EXPECT_TRUE(Selected(static_cast<long>(kCount + i)));
    }
    EXPECT_TRUE(Items().HasState(kItems[1].guid, ITEM_STATE_CHECKING)) << "the original is still checked";
}

TEST_F(ZelvanorFrameItemsTest, CopySettingsTakesTheChosenItemsSettings)
{
    Open();
    ConfigItem source = Item(kItems[2].guid);
    source.update_check = CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT;
    source.ping = true;
    source.reg_ex = "v(\\d+)";
    Items().UpdateItem(source.guid, source, 0);

    // Chooses the source among the other items, by its description.
    const auto choose = [](const wxString& description)
    {
        // The description is captured by value, because the returned lambda runs only when the
        // dialog opens, after the string passed to choose is gone.
        return [description](wxDialog& dialog)
        {
            WindowDriver ui(dialog);
            auto* choice = ui.Find<wxChoice>("ID_CHO_ITEMS");
            ASSERT_NE(nullptr, choice);
            ui.Select("ID_CHO_ITEMS", choice->FindString(description));
            ui.Click(wxID_OK);
        };
    };
    for (const long id : {ZelvanorFrame::idMenuCopySettings, ZelvanorFrame::idPopupCopySettings})
    {
        // Both rows are selected, but only row 0 has the focus. It takes over the settings, and
        // row 3 must keep its plain content check.
        Choose({0, 3}, 0);
        ModalDialogDriver driver(choose("Gamma page"));
        Command(id);
        EXPECT_EQ(1, driver.Count());
        const ConfigItem target = Item(kItems[0].guid);
        EXPECT_EQ(source.update_check, target.update_check);
        EXPECT_TRUE(target.ping);
        EXPECT_EQ("v(\\d+)", target.reg_ex);
        EXPECT_EQ("Alpha page", target.description) << "not the description";
        EXPECT_EQ(kItems[0].address, target.address);
        EXPECT_EQ(CHECK_TYPE_CONTENT, Item(kItems[3].guid).update_check) << "only the focused row";
    }
    EXPECT_TRUE(desktop->messages.empty());

    // Refused while the source is being checked.
    Items().SetState(kItems[1].guid, ITEM_STATE_CHECKING);
    Choose({3});
    // Two answers are prepared: the dialog is still confirmed with Beta as the source, and the
    // refusal then comes as a message box.
    desktop->MessageAnswer(wxOK);
    ModalDialogDriver refused(choose("Beta page"));
    Command(ZelvanorFrame::idMenuCopySettings);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Unable to change settings of items currently being analysed.", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    EXPECT_EQ(CHECK_TYPE_CONTENT, Item(kItems[3].guid).update_check);
}

TEST_F(ZelvanorFrameItemsTest, SetStateAsksOnlyForSeveralRows)
{
    Open();
    // One row: no question.
    Choose({0});
    // No answer is scripted for this command, and the empty message list confirms that none was
    // asked for.
    Command(ZelvanorFrame::idPopupSetStateUpdated);
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(uint32_t(ITEM_STATE_UPDATED), Item(kItems[0].guid).state);
    EXPECT_EQ(0, FocusedRow()) << "the focused row is selected again";

    const struct
    {
        long id;
        unsigned state;
    } cases[] = {{ZelvanorFrame::idMenuSetStateBroken, ITEM_STATE_BROKEN},
                 {ZelvanorFrame::idMenuSetStateUpdated, ITEM_STATE_UPDATED},
                 {ZelvanorFrame::idPopupSetStateBroken, ITEM_STATE_BROKEN},
                 {ZelvanorFrame::idMenuSetStateDefault, 0},
                 {ZelvanorFrame::idPopupSetStateDefault, 0}};
    // The states follow one another on the same two rows. After Broken, the Updated command must
    // leave exactly ITEM_STATE_UPDATED, so a new state replaces the old one and is not added to
    // it. Row 0 keeps its Updated state from above as a control.
    for (const auto& c : cases)
    {
        Choose({1, 3}, 3);
        desktop->MessageAnswer(wxYES);
        Command(c.id);
        EXPECT_EQ("Are you sure you want to set the state for 2 items?", desktop->messages.back().message);
        EXPECT_EQ(c.state, Item(kItems[1].guid).state) << c.state;
        EXPECT_EQ(c.state, Item(kItems[3].guid).state) << c.state;
        EXPECT_EQ(uint32_t(ITEM_STATE_UPDATED), Item(kItems[0].guid).state);
        EXPECT_EQ(3, FocusedRow());
    }
    Choose({1, 3});
    desktop->MessageAnswer(wxNO);
    Command(ZelvanorFrame::idMenuSetStateBroken);
    EXPECT_EQ(0u, Item(kItems[1].guid).state) << "No changes nothing";
}

TEST_F(ZelvanorFrameItemsTest, QuickConfigurationChangesEverySelectedItem)
{
    // A global command of blanks counts as none; the global sound file is set.
    settings->Config()->Write("/Commands/Command", "   ");
    // Opened after the blank command has been written, so the window works with that setting from
    // the start.
    Open();
    // Starting values chosen so that each option has something to do on
    // rows 0 and 2, and row 1 shows what an unselected row keeps.
    for (const int index : {0, 1, 2})
    {
        ConfigItem item = Item(kItems[index].guid);
        item.update_check = CHECK_TYPE_NO_CONTENT;
        item.ping = item.cookies = item.whitespace = item.ignores = false;
        item.cmd_trigger = ACTION_TRIGGER_ITEM_ONCE;
        item.snd_trigger = ACTION_TRIGGER_ITEM_EVERY_UPDATE;
        Items().UpdateItem(item.guid, item, 0);
    }
    // The order matters, since the commands build on each other. The check types add up: content
    // gives 4, the header date makes it 5 and the header size 7. Command and sound are switched
    // off before they are switched on: the command stays at 0 because the global one is blank,
    // while the sound reaches 2.
    const struct
    {
        long id;
        std::function<wxString(const ConfigItem&)> field;
        wxString expected;
    } cases[] = {
        {ZelvanorFrame::idQuickEnableContentCheck,
         [](const ConfigItem& i) { return wxString() << i.update_check; }, "4"},
        {ZelvanorFrame::idQuickEnableHeaderDate,
         [](const ConfigItem& i) { return wxString() << i.update_check; }, "5"},
        {ZelvanorFrame::idQuickEnableHeaderSize,
         [](const ConfigItem& i) { return wxString() << i.update_check; }, "7"},
        {ZelvanorFrame::idQuickEnablePing, [](const ConfigItem& i) { return wxString() << int(i.ping); },
         "1"},
        {ZelvanorFrame::idQuickEnableCookies,
         [](const ConfigItem& i) { return wxString() << int(i.cookies); }, "1"},
        {ZelvanorFrame::idQuickEnableStripWhitespace,
         [](const ConfigItem& i) { return wxString() << int(i.whitespace); }, "1"},
        {ZelvanorFrame::idQuickEnableIgnores,
         [](const ConfigItem& i) { return wxString() << int(i.ignores); }, "1"},
        {ZelvanorFrame::idQuickDisableCommand,
         [](const ConfigItem& i) { return wxString() << i.cmd_trigger; }, "0"},
        {ZelvanorFrame::idQuickEnableCommand, [](const ConfigItem& i) { return wxString() << i.cmd_trigger; },
         "0"},
        {ZelvanorFrame::idQuickDisableSound, [](const ConfigItem& i) { return wxString() << i.snd_trigger; },
         "0"},
        {ZelvanorFrame::idQuickEnableSound, [](const ConfigItem& i) { return wxString() << i.snd_trigger; },
         "2"},
        {ZelvanorFrame::idQuickDisableItem, [](const ConfigItem& i) { return wxString() << i.state; }, "1"},
        {ZelvanorFrame::idQuickEnableItem, [](const ConfigItem& i) { return wxString() << i.state; }, "0"},
    };
    // A copy from before the commands, used in the loop to show that the expected values differ
    // from the starting ones. The row itself is read again from the store after the loop.
    const ConfigItem untouched = Item(kItems[1].guid);
    for (const auto& c : cases)
    {
        Choose({0, 2}, 2);
        Command(c.id);
        EXPECT_EQ(c.expected, c.field(Item(kItems[0].guid))) << c.id;
        EXPECT_EQ(c.expected, c.field(Item(kItems[2].guid))) << c.id;
        EXPECT_NE(c.expected, c.field(untouched)) << c.id;
    }
    EXPECT_EQ(0u, Item(kItems[1].guid).state & ITEM_STATE_DISABLED);
    EXPECT_FALSE(Item(kItems[1].guid).ping);
    EXPECT_TRUE(desktop->messages.empty()) << "no question";
}
