// The main window's shortcuts and list keys pressed through the display, as
// a person presses them: every shortcut the menus show runs its command, once,
// with the list or a toolbar button focused and with or without a selection;
// '<' and '>' follow the character typed under a US and a German keymap;
// Insert and Delete act once; and no key belongs to two commands.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "KeyboardDriver.h"
#include "LogCapture.h"
#include "MonitoringManager.h"
#include "ModalDialogDriver.h"
#include "ScriptedDesktop.h"
#include "StepWhen.h"
#include "SystemLocale.h"
#include "TestLimits.h"
#include "TestText.h"
#include "WindowDriver.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"

namespace
{
using F = ZelvanorFrame;

// Every menu command that reaches the window, in order; the consumed ones
// go no further (their windows are the subject of other tests).
class PressedCommands : public wxEvtHandler
{
public:
    std::vector<long> ids;
    bool consumeAll = true;

private:
    bool TryBefore(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MENU)
            return false;
        ids.push_back(event.GetId());
        return consumeAll;
    }
};

// A menu entry with its live shortcut.
struct ShownKey
{
    wxString menu;    // "bar" or "popup"
    wxString command; // label text, case and mnemonics left out
    wxString key;     // empty without a shortcut
    long id = 0;
};

void CollectShownKeys(wxMenu* menu, const wxString& where, std::vector<ShownKey>& entries)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->GetSubMenu())
        {
            CollectShownKeys(item->GetSubMenu(), where, entries);
            continue;
        }
        if (item->IsSeparator())
            continue;
        ShownKey entry{where, item->GetItemLabelText().Lower(), wxString(), item->GetId()};
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetKeyCode() != 0)
            entry.key = accel->ToRawString();
        entries.push_back(entry);
    }
}

class ZelvanorFrameKeysTest : public WindowTest
{
protected:
    void TearDown() override
    {
        if (m_frame)
            m_frame->RemoveEventHandler(&commands);
        CloseAndWaitUntilGone(m_frame, true);
        log.reset();
        if (m_layoutChanged)
            EXPECT_TRUE(KeyboardDriver::SetLayout("us"));
        WindowTest::TearDown();
    }

    ZelvanorFrame* Open(const std::vector<const char*>& names, CmdLineOptions options = CmdLineOptions())
    {
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (size_t i = 0; i < names.size(); ++i)
            xml += wxString::Format("  <Page guid=\"00000000-00000000-00000000-%08X\" description=\"%s\" "
                                    "state=\"0\">http://127.0.0.1:9/%s</Page>\n",
                                    static_cast<unsigned>(i), names[i], names[i]);
        xml += "</ZelvanorConfig>\n";
        wxFFile file(DataDir() + "Zelvanor.config", "wb");
        file.Write(xml);
        file.Close();
        log = std::make_unique<LogCapture>();
        m_frame = new ZelvanorFrame(options);
        PumpPending();
        m_list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        m_frame->PushEventHandler(&commands);
        return m_frame;
    }

    // The window with an accelerator file of these records, as an earlier
    // session of the user left it.
    void OpenWithAccelFile(const char* records)
    {
        const wxString path = DataDir() + "Zelvanor.accel";
        wxFFile file(path, "wb");
        file.Write(
            wxString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorMenuAccel version=\"1.1\">\n") +
            records + "</ZelvanorMenuAccel>\n");
        file.Close();
        CmdLineOptions options;
        options.menuaccel = path;
        Open({"AAA"}, options);
    }

    // Every entry of the menu bar and the pop-up menu with the key it shows.
    std::vector<ShownKey> ShownKeys() const
    {
        std::vector<ShownKey> entries;
        for (size_t i = 0; i < m_frame->GetMenuBar()->GetMenuCount(); ++i)
            CollectShownKeys(m_frame->GetMenuBar()->GetMenu(i), "bar", entries);
        CollectShownKeys(m_frame->GetPopupMenu(), "popup", entries);
        return entries;
    }

    wxString ShownKeyOf(long id) const
    {
        const std::vector<ShownKey> entries = ShownKeys();
        const auto found =
            std::find_if(entries.begin(), entries.end(), [id](const ShownKey& e) { return e.id == id; });
        return found == entries.end() ? wxString("(no entry)") : found->key;
    }

    // The row alone selected and focused.
    void FocusRow(long row)
    {
        for (long i = 0; i < m_list->GetItemCount(); ++i)
            m_list->SetItemState(i, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (row >= 0)
            m_frame->SelectRow(row, true, true);
    }

    std::string Rows() const
    {
        std::string rows;
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            rows += (row ? " " : "") + std::string(m_list->GetItemText(row).utf8_str());
        return rows;
    }

    // The order the item list file is saved in.
    static std::string Order()
    {
        const ConfigManager* items = ConfigManager::Instance();
        std::string order;
        for (size_t i = 0; i < items->GetCount(); ++i)
            order += (i ? " " : "") + std::string(items->GetItemAt(i).description.utf8_str());
        return order;
    }

    // Presses every default shortcut with the focus there and a row selected
    // or none: each runs its own command once, or none where it needs a
    // selection.
    void PressEveryShortcut(KeyboardDriver& keys, wxWindow* focus, bool selected);

    long Focused() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }
    std::vector<long> SelectedRows() const { return ::SelectedRows(*m_list); }

    bool SwitchLayout(const char* layout)
    {
        m_layoutChanged = true;
        return KeyboardDriver::SetLayout(layout);
    }

    std::unique_ptr<LogCapture> log;
    wxWeakRef<ZelvanorFrame> m_frame;
    wxListCtrl* m_list = nullptr;
    PressedCommands commands;
    bool m_layoutChanged = false;
};

// How an entry's enabling depends on the list.
enum EnabledBy
{
    ALWAYS,   // enabled whatever the list holds
    ITEMS,    // enabled with items in the list
    SELECTION // enabled with a selected (focused) row
};

struct PressedKey
{
    int code;
    int modifiers;
    const long& id;
    EnabledBy needs;
    const char* what;
};

// Every default shortcut of the main window: the key as pressed on a US
// keyboard, the command it must run.
const PressedKey kShortcuts[] = {
    {'O', wxMOD_CONTROL, F::idMenuLoad, ALWAYS, "File > Load"},
    {'S', wxMOD_CONTROL, F::idMenuSave, ALWAYS, "File > Save"},
    {'S', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuSaveAs, ALWAYS, "File > Save As"},
    {'I', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuImport, ALWAYS, "File > Import"},
    {'E', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuExport, ALWAYS, "File > Export"},
    {'S', wxMOD_CONTROL | wxMOD_ALT, F::idMenuSaveSettings, ALWAYS, "File > Save settings"},
    {WXK_F4, wxMOD_ALT, F::idMenuQuit, ALWAYS, "File > Quit"},
    {'N', wxMOD_CONTROL, F::idMenuAdd, ALWAYS, "Items > Add"},
    {'E', wxMOD_CONTROL, F::idMenuEdit, SELECTION, "Items > Edit"},
    {'R', wxMOD_CONTROL, F::idMenuRemove, SELECTION, "Items > Remove"},
    {'Y', wxMOD_CONTROL, F::idMenuInsertCopy, SELECTION, "Items > Insert copy"},
    {'C', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuCopySettings, SELECTION, "Items > Copy settings"},
    {'T', wxMOD_CONTROL, F::idMenuSortAlphabetically, ITEMS, "Items > Sort > alphabetically"},
    {'T', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuSortByState, ITEMS, "Items > Sort > by state"},
    {'T', wxMOD_CONTROL | wxMOD_ALT, F::idMenuSortByDomain, ITEMS, "Items > Sort > by domain"},
    {',', wxMOD_SHIFT, F::idMenuMoveUp, SELECTION, "Items > Move up ('<')"},
    {'.', wxMOD_SHIFT, F::idMenuMoveDown, SELECTION, "Items > Move down ('>')"},
    {'R', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuReport, ITEMS, "Items > Report"},
    {'F', wxMOD_CONTROL, F::idMenuSearch, ITEMS, "Items > Search"},
    {'I', wxMOD_CONTROL, F::idMenuInfo, SELECTION, "Items > Info"},
    {'O', wxMOD_CONTROL | wxMOD_ALT, F::idMenuItemContent, SELECTION, "Items > Item content"},
    {'M', wxMOD_CONTROL, F::idMenuCompare, SELECTION, "Items > Compare"},
    {'A', wxMOD_CONTROL, F::idMenuSelectAll, ITEMS, "Items > Select > All"},
    {'D', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuSetStateDefault, SELECTION, "Items > Set state > Default"},
    {'U', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuSetStateUpdated, SELECTION, "Items > Set state > Updated"},
    {'B', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuSetStateBroken, SELECTION, "Items > Set state > Broken"},
    {WXK_F5, wxMOD_NONE, F::idMenuCheckQueued, SELECTION, "Items > Check queued"},
    {WXK_F5, wxMOD_CONTROL, F::idMenuCheckNow, SELECTION, "Items > Check now"},
    {WXK_F5, wxMOD_SHIFT, F::idMenuCheckAllQueued, ITEMS, "Items > Check all queued"},
    {WXK_F5, wxMOD_ALT, F::idMenuCheckAll, ITEMS, "Items > Check all"},
    {WXK_F6, wxMOD_NONE, F::idMenuPingQueued, SELECTION, "Items > Ping queued"},
    {WXK_F6, wxMOD_CONTROL, F::idMenuPingNow, SELECTION, "Items > Ping now"},
    {WXK_F6, wxMOD_SHIFT, F::idMenuPingAllQueued, ITEMS, "Items > Ping all queued"},
    {WXK_F7, wxMOD_NONE, F::idMenuStopAll, ALWAYS, "Items > Stop all"},
    {WXK_F7, wxMOD_ALT, F::idMenuStopEntirely, ALWAYS, "Items > Stop entirely"},
    {'U', wxMOD_CONTROL, F::idMenuOpenAllUpdated, ITEMS, "Tools > Open all updated"},
    {'B', wxMOD_CONTROL, F::idMenuOpenAllBroken, ITEMS, "Tools > Open all broken"},
    {'O', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuOpenAllRecent, ALWAYS, "Tools > Open all recently opened"},
    {'A', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuOpenAllSelected, SELECTION, "Tools > Open all selected"},
    {'H', wxMOD_CONTROL, F::idMenuHideApplication, ALWAYS, "Tools > Hide application"},
    {'L', wxMOD_CONTROL, F::idMenuShowLog, ALWAYS, "Tools > Show log"},
    {'H', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuShowHtmlContentLog, ALWAYS, "Tools > Show HTML content log"},
    {'P', wxMOD_CONTROL | wxMOD_SHIFT, F::idMenuShowHtmlPingLog, ALWAYS, "Tools > Show HTML ping log"},
    {'X', wxMOD_CONTROL, F::idMenuRegExTestbed, ALWAYS, "Tools > RegEx testbed"},
    {'G', wxMOD_CONTROL, F::idMenuConfiguration, ALWAYS, "Tools > Configuration"},
    {WXK_F1, wxMOD_NONE, F::idMenuAbout, ALWAYS, "Help > About"},
};

// Entries that other conditions enable (jobs to stop, pages opened before,
// a tray): the test enables them itself, to see their keys work.
const long* const kEnabledByTheTest[] = {&F::idMenuStopAll, &F::idMenuStopEntirely, &F::idMenuOpenAllRecent,
                                         &F::idMenuHideApplication};

void ZelvanorFrameKeysTest::PressEveryShortcut(KeyboardDriver& keys, wxWindow* focus, bool selected)
{
    for (const PressedKey& k : kShortcuts)
    {
        SCOPED_TRACE(testing::Message() << k.what << (selected ? ", a row selected" : ", none selected")
                                        << ", focus on " << focus->GetName());
        FocusRow(selected ? 1 : -1);
        ASSERT_TRUE(keys.Focus(focus));
        wxTheApp->ProcessIdle();
        for (const long* id : kEnabledByTheTest)
            if (*id == k.id)
                m_frame->GetMenuBar()->Enable(static_cast<int>(k.id), true);
        commands.ids.clear();
        keys.Press(k.code, k.modifiers);
        const bool runs = selected || k.needs != SELECTION;
        EXPECT_EQ(runs ? std::vector<long>{k.id} : std::vector<long>{}, commands.ids);
    }
}
} // namespace

TEST_F(ZelvanorFrameKeysTest, NoKeyBelongsToTwoCommandsOfTheWindow)
{
    Open({"AAA"});
    const std::vector<ShownKey> entries = ShownKeys();
    // The tray's menu shows no keys: the window's keys are those of its
    // menu bar and pop-up menu.
    std::map<wxString, std::set<wxString>> commandsOfKey;
    std::map<wxString, wxString> barKeyOf;
    for (const ShownKey& entry : entries)
    {
        if (!entry.key.empty())
            commandsOfKey[entry.key].insert(entry.command);
        if (entry.menu == "bar")
            barKeyOf[entry.command] = entry.key;
    }
    for (const auto& [key, commands] : commandsOfKey)
    {
        wxString names;
        for (const wxString& command : commands)
            names += command + "; ";
        EXPECT_EQ(1u, commands.size()) << key << " runs " << names;
    }
    for (const ShownKey& entry : entries)
        if (entry.menu == "popup" && barKeyOf.count(entry.command))
            EXPECT_EQ(barKeyOf[entry.command], entry.key) << "the pop-up's " << entry.command;

    // The keys that changed: File and Items kept theirs, the Tools entries
    // have free ones (Clean up none), the pop-up shows the menu bar's key.
    const struct
    {
        const long& id;
        const char* key;
    } changed[] = {
        {F::idMenuExport, "Ctrl+Shift+E"},       {F::idMenuCleanUp, ""},
        {F::idMenuSaveSettings, "Alt+Ctrl+S"},   {F::idMenuOpenAllSelected, "Ctrl+Shift+A"},
        {F::idMenuCopySettings, "Ctrl+Shift+C"}, {F::idMenuShowHtmlContentLog, "Ctrl+Shift+H"},
        {F::idPopupItemContent, "Alt+Ctrl+O"},
    };
    for (const auto& c : changed)
        EXPECT_EQ(c.key, ShownKeyOf(c.id)) << c.id;
}

TEST_F(ZelvanorFrameKeysTest, EveryShortcutOfTheMenusRunsItsCommandOncePressed)
{
    Open({"AAA", "BBB", "CCC"});
    // The table holds every shortcut the menu bar shows.
    std::vector<ShownKey> entries;
    for (size_t i = 0; i < m_frame->GetMenuBar()->GetMenuCount(); ++i)
        CollectShownKeys(m_frame->GetMenuBar()->GetMenu(i), "bar", entries);
    size_t withKey = 0;
    for (const ShownKey& entry : entries)
        if (!entry.key.empty())
        {
            ++withKey;
            EXPECT_TRUE(std::any_of(std::begin(kShortcuts), std::end(kShortcuts),
                                    [&entry](const PressedKey& k) { return k.id == entry.id; }))
                << entry.command << " " << entry.key;
        }
    EXPECT_EQ(std::size(kShortcuts), withKey);

    KeyboardDriver keys;
    wxToolBar* toolbar = m_frame->GetToolBar();
    ASSERT_NE(nullptr, toolbar);
    for (const bool selected : {true, false})
        for (wxWindow* focus : {static_cast<wxWindow*>(m_list), static_cast<wxWindow*>(toolbar)})
            PressEveryShortcut(keys, focus, selected);
    EXPECT_EQ("AAA BBB CCC", Order()) << "every command was held back";
}

// A user whose desktop runs under Turkish, where "I" lower-cases to "ı" and
// "i" upper-cases to "İ": after a check that reads a truth value from a page
// by XPath, every shortcut still runs its own command. (Ctrl+E opened the
// export, whose CTRL+SHIFT+E read as CTRL+E once "SHIFT" no longer matched
// the modifier's name.)
TEST_F(ZelvanorFrameKeysTest, ShortcutsKeepTheirCommandsAfterAnInterpreterCheckOfATurkishUser)
{
    const ScopedDesktopLocale turkish("tr_TR.UTF-8");
    ASSERT_TRUE(turkish.Set()) << turkish.Error();
    Open({"AAA", "BBB", "CCC"});

    // The first item reads "offline" from its page, which is not "1": no update.
    ConfigItem item = ConfigManager::Instance()->GetItemAt(0);
    item.interpreter = true;
    item.interpreter_updates = true;
    item.specific_value = true;
    item.value_cmp = "1";
    item.data_type = DATA_TYPE_BOOLEAN;
    item.condition = CONDITION_EQUAL;
    item.xml_xpath = "//p[@id='state']";
    item.xml_xpath_html = true;
    ConfigManager::Instance()->AddOrReplaceItem(item);
    for (int check = 0; check < 2; ++check)
    {
        ConfigItem copy = ConfigManager::Instance()->GetItem(item.guid);
        MonitoringManager::Instance()->EvaluateTextContent(
            copy, "<html><body><h1>Service</h1><p id=\"state\">offline</p></body></html>");
        PumpPending();
    }
    EXPECT_TRUE(log->Contains("Interpret 'offline' against '1' results in: 'offline'; updated: 'no'"));
    EXPECT_EQ(U("I"), wxString("i").Upper()) << "case follows the C locale's rules";

    KeyboardDriver keys;
    PressEveryShortcut(keys, m_list, true);
    EXPECT_EQ("AAA BBB CCC", Order()) << "every command was held back";
}

TEST_F(ZelvanorFrameKeysTest, MoveKeysFollowTheCharacterTypedUnderUsAndGermanKeymaps)
{
    Open({"AAA", "BBB", "CCC"});
    commands.consumeAll = false;
    const struct
    {
        const char* layout;
        int code;
        int modifiers; // the keys that type '<'; with Shift added '>' where not given
        int downCode;
        int downModifiers;
    } keymaps[] = {
        {"us", ',', wxMOD_SHIFT, '.', wxMOD_SHIFT}, // Shift+comma, Shift+period
        {"de", '<', wxMOD_NONE, '<', wxMOD_SHIFT},  // a key of its own, with Shift '>'
    };
    KeyboardDriver keys;
    for (const auto& keymap : keymaps)
    {
        SCOPED_TRACE(keymap.layout);
        ASSERT_TRUE(SwitchLayout(keymap.layout));
        const struct
        {
            bool up;
            long from;
            const char* order;
            long focused;
        } presses[] = {
            {true, 1, "BBB AAA CCC", 0},  {true, 0, "BBB AAA CCC", 0},  {false, 0, "AAA BBB CCC", 1},
            {false, 1, "AAA CCC BBB", 2}, {false, 2, "AAA CCC BBB", 2}, {true, 2, "AAA BBB CCC", 1},
        };
        for (const auto& p : presses)
        {
            SCOPED_TRACE(testing::Message() << (p.up ? "'<'" : "'>'") << " on row " << p.from);
            FocusRow(p.from);
            ASSERT_TRUE(keys.Focus(m_list));
            commands.ids.clear();
            if (p.up)
                keys.Press(keymap.code, keymap.modifiers);
            else
                keys.Press(keymap.downCode, keymap.downModifiers);
            EXPECT_EQ(std::vector<long>{p.up ? F::idMenuMoveUp : F::idMenuMoveDown}, commands.ids);
            EXPECT_EQ(p.order, Order());
            EXPECT_EQ(p.order, Rows());
            EXPECT_EQ(p.focused, Focused());
        }
    }
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ZelvanorFrameKeysTest, InsertAndDeleteInTheListActOnce)
{
    Open({"AAA", "BBB", "CCC"});
    commands.consumeAll = false;
    KeyboardDriver keys;
    // Delete asks once; No keeps the item.
    FocusRow(1);
    ASSERT_TRUE(keys.Focus(m_list));
    desktop->MessageAnswer(wxNO);
    keys.Press(WXK_DELETE);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Are you sure you want to remove 1 item?", desktop->messages[0].message);
    EXPECT_EQ("AAA BBB CCC", Order());
    // Yes removes the one item.
    FocusRow(1);
    ASSERT_TRUE(keys.Focus(m_list));
    desktop->MessageAnswer(wxYES);
    keys.Press(WXK_DELETE);
    EXPECT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("AAA CCC", Order());
    // Insert adds, Shift+Insert edits: one editor each, cancelled.
    for (const auto& [modifiers, id] :
         {std::pair<int, long>{wxMOD_NONE, F::idMenuAdd}, {wxMOD_SHIFT, F::idMenuEdit}})
    {
        SCOPED_TRACE(modifiers);
        FocusRow(0);
        ASSERT_TRUE(keys.Focus(m_list));
        commands.ids.clear();
        ModalDialogDriver editor([](wxDialog& d) { d.EndModal(wxID_CANCEL); });
        keys.Press(WXK_INSERT, modifiers);
        EXPECT_EQ(std::vector<long>{id}, commands.ids);
        EXPECT_EQ(1, editor.Count());
    }
    EXPECT_EQ("AAA CCC", Order());
}

TEST_F(ZelvanorFrameKeysTest, AFileOfAnEarlierVersionDoesNotBringBackSharedKeys)
{
    // Saved by a version whose defaults gave these keys to two commands each.
    OpenWithAccelFile("  <Accel label_text=\"Open all selected\" parent=\"Tools\" group=\"\" flags=\"3\" "
                      "keycode=\"83\">Open all &amp;selected\tCTRL+ALT+S</Accel>\n"
                      "  <Accel label_text=\"Show HTML content log\" parent=\"Tools\" group=\"\" flags=\"6\" "
                      "keycode=\"67\">Show HTML &amp;content log\tCTRL+SHIFT+C</Accel>\n"
                      "  <Accel label_text=\"Clean up\" parent=\"Tools\" group=\"\" flags=\"6\" "
                      "keycode=\"69\">Cl&amp;ean up\tCTRL+SHIFT+E</Accel>\n"
                      "  <Accel label_text=\"Item Content...\" parent=\"[POPUP]\" group=\"\" flags=\"3\" "
                      "keycode=\"84\">Item Content...\tCTRL+ALT+T</Accel>\n");
    EXPECT_EQ("Ctrl+Shift+A", ShownKeyOf(F::idMenuOpenAllSelected));
    EXPECT_EQ("Ctrl+Shift+H", ShownKeyOf(F::idMenuShowHtmlContentLog));
    EXPECT_EQ("", ShownKeyOf(F::idMenuCleanUp));
    EXPECT_EQ("Alt+Ctrl+O", ShownKeyOf(F::idPopupItemContent));
    KeyboardDriver keys;
    FocusRow(0);
    ASSERT_TRUE(keys.Focus(m_list));
    keys.Press('E', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(std::vector<long>{F::idMenuExport}, commands.ids);
}

TEST_F(ZelvanorFrameKeysTest, HideApplicationKeepsTheUsersKeyWhenItsTextChanges)
{
    OpenWithAccelFile("  <Accel label_text=\"Hide application\" parent=\"Tools\" group=\"\" flags=\"6\" "
                      "keycode=\"74\">&amp;Hide application\tCTRL+SHIFT+J</Accel>\n");
    wxMenuItem* item = m_frame->GetMenuBar()->FindItem(F::idMenuHideApplication);
    ASSERT_NE(nullptr, item);
    const auto key = [item]
    {
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        return accel ? accel->ToRawString() : wxString();
    };
    ASSERT_EQ("Ctrl+Shift+J", key());
    // Without a tray the window stays shown and the entry reads Hide again.
    m_frame->ToggleShow();
    EXPECT_EQ("Ctrl+Shift+J", key());
    EXPECT_EQ("Hide application", item->GetItemLabelText());
}

TEST_F(ZelvanorFrameKeysTest, AUsersKeyForItemContentReachesThePopUpEntryToo)
{
    // The menu bar says "Item content...", the pop-up "Item Content...": one
    // command, one key.
    OpenWithAccelFile("  <Accel label_text=\"Item content...\" parent=\"Items\" group=\"\" flags=\"6\" "
                      "keycode=\"75\">Item c&amp;ontent...\tCTRL+SHIFT+K</Accel>\n");
    EXPECT_EQ("Ctrl+Shift+K", ShownKeyOf(F::idMenuItemContent));
    EXPECT_EQ("Ctrl+Shift+K", ShownKeyOf(F::idPopupItemContent));
}

TEST_F(ZelvanorFrameKeysTest, AKeyFromTheAcceleratorFileStillWins)
{
    // The user gave Clean up a key of their own and took Export's from it.
    OpenWithAccelFile("  <Accel label_text=\"Clean up\" parent=\"Tools\" group=\"\" flags=\"6\" "
                      "keycode=\"75\">Cl&amp;ean up\tCTRL-SHIFT-K</Accel>\n"
                      "  <Accel label_text=\"Export\" parent=\"File\" group=\"\" flags=\"-1\" "
                      "keycode=\"-1\">&amp;Export</Accel>\n");
    KeyboardDriver keys;
    FocusRow(0);
    ASSERT_TRUE(keys.Focus(m_list));
    keys.Press('K', wxMOD_CONTROL | wxMOD_SHIFT);
    keys.Press('E', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(std::vector<long>{F::idMenuCleanUp}, commands.ids);
}

namespace
{
// The toolkit's own drag, as a person's mouse makes it.
class ToolkitDrag : public ScriptedDesktop
{
public:
    int DragAndDrop(wxWindow* window, wxDataObject& data, int flags) override
    {
        running = true;
        const int result = DesktopServices::DragAndDrop(window, data, flags);
        running = false;
        return result;
    }
    bool running = false;
};

// Installs a desktop for the scope.
class DesktopInstalled
{
public:
    explicit DesktopInstalled(DesktopServices& services) : m_before(DesktopServices::Set(&services)) {}
    ~DesktopInstalled() { DesktopServices::Set(m_before); }
    DesktopInstalled(const DesktopInstalled&) = delete;
    DesktopInstalled& operator=(const DesktopInstalled&) = delete;

private:
    DesktopServices* m_before;
};
} // namespace

TEST_F(ZelvanorFrameKeysTest, TheListHasTheKeyboardFocusAfterTheStartARowDragAndASort)
{
    ToolkitDrag drag;
    const DesktopInstalled installed(drag);
    Open({"alpha", "bravo", "charlie", "delta"});
    commands.consumeAll = false;
    KeyboardDriver keys;
    // The window takes the keyboard as the desktop gives it to a new window
    // (without a window manager the keyboard follows the pointer); nobody
    // chooses a control in it.
    SettleDisplay();
    wxUIActionSimulator().MouseMove(m_frame->GetScreenRect().GetPosition() + m_frame->GetSize() / 2);
    m_frame->Raise();
    ASSERT_TRUE(PumpUntil(
        [this]
        {
            SettleDisplay();
            return m_frame->IsActive();
        },
        kEffectMs));
    PumpPending();
    ASSERT_EQ(-1, Focused()) << "no row was chosen yet";
    keys.Press(WXK_DOWN);
    EXPECT_EQ(0, Focused()) << "the first arrow key chooses the first row";
    EXPECT_EQ(std::vector<long>{0}, SelectedRows());
    keys.Press(WXK_DOWN);
    EXPECT_EQ(1, Focused());

    // charlie dragged onto alpha with the mouse: it lands before it.
    const auto rowOnScreen = [this](long row)
    {
        wxRect rect;
        m_list->GetItemRect(row, rect);
        return m_list->ClientToScreen(rect.GetPosition() + wxSize(rect.width / 3, rect.height / 2));
    };
    const wxPoint from = rowOnScreen(2);
    const wxPoint onto = rowOnScreen(0);
    wxUIActionSimulator mouse;
    StepWhen drop([&] { return drag.running; },
                  [&]
                  {
                      for (int step = 1; step <= 4; ++step)
                      {
                          mouse.MouseMove(from + (onto - from) * step / 4);
                          SettleDisplay();
                      }
                      mouse.MouseUp();
                  });
    mouse.MouseMove(from);
    mouse.MouseDown();
    SettleDisplay();
    // The list starts a drag after a few moves with the button down.
    for (int step = 1; step <= 8 && !drop.done; ++step)
    {
        mouse.MouseMove(from + wxSize(0, -step * 2));
        SettleDisplay();
    }
    ASSERT_TRUE(PumpUntil([&] { return drop.done && !drag.running; }, kEffectMs));
    PumpPending();
    EXPECT_EQ("charlie alpha bravo delta", Rows());
    EXPECT_EQ(0, Focused());
    keys.Press(WXK_DOWN);
    EXPECT_EQ(1, Focused()) << "the first arrow key after the drag moves on in the list";
    EXPECT_EQ(std::vector<long>{1}, SelectedRows());

    // A sort by state, with its progress window over the list.
    drag.MessageAnswer(wxYES);
    keys.Press('T', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_EQ(1u, drag.messages.size());
    ASSERT_EQ(-1, Focused());
    keys.Press(WXK_DOWN);
    EXPECT_EQ(0, Focused()) << "the first arrow key after the sort chooses the first row";
}
