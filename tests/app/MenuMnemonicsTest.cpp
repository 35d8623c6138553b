// Every menu the main window offers (the menu bar's titles, each of its menus,
// the list's pop-up menu, the tray menu and every submenu) gives each
// mnemonic letter to one entry only, in English and in the German catalogue:
// a letter shared within one menu makes its key pick the first entry or
// merely cycle between them. Keys from the accelerator file or the settings
// page leave every entry its label and mnemonic, so that Alt and the letters
// still open the menus and run their entries.
#include <functional>
#include <map>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include "AppConfigManager.h"
#include "EventPump.h"
#include "KeyboardDriver.h"
#include "MenuAccelManager.h"
#include "ModalDialogDriver.h"
#include "TaskBarIcon.h"
#include "TestLanguage.h"
#include "TrayFrameFixture.h"
#include "WindowDriver.h"
#include "ZelvanorFrame.h"

namespace
{
// The mnemonic of a label ("Sor&t...\tCTRL+T" gives 't'), lower case; 0 for
// none. "&&" is a literal "&"; the shortcut after the tab is no part of it.
wxUniChar MnemonicOf(const wxString& label)
{
    const wxString text = label.BeforeFirst('\t');
    for (size_t i = 0; i + 1 < text.length(); ++i)
    {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&')
        {
            ++i;
            continue;
        }
        // As the toolkit matches the key: letter case aside, in any script
        // (the C locale would lower ASCII only).
        return wxUniChar(static_cast<wxUint32>(g_unichar_tolower(text[i + 1].GetValue())));
    }
    return 0;
}

// One line per letter that several entries of one menu share, naming the
// menu and the entries.
void FindRepeated(const wxString& menuName, const std::vector<wxString>& labels, std::vector<wxString>& found)
{
    std::map<wxUniChar, std::vector<wxString>> byLetter;
    for (const wxString& label : labels)
        if (const wxUniChar letter = MnemonicOf(label))
            byLetter[letter].push_back(label);
    for (const auto& [letter, owners] : byLetter)
    {
        if (owners.size() < 2)
            continue;
        wxString line = menuName + ": '" + wxString(letter) + "' in";
        for (const wxString& owner : owners)
            line += " \"" + owner + "\"";
        found.push_back(line);
    }
}

void CheckMenu(const wxString& menuName, const wxMenu* menu, std::vector<wxString>& found)
{
    std::vector<wxString> labels;
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        labels.push_back(item->GetItemLabel());
        if (const wxMenu* sub = item->GetSubMenu())
            CheckMenu(menuName + " > " + item->GetItemLabel(), sub, found);
    }
    FindRepeated(menuName, labels, found);
}

// Every repeated mnemonic of the window's menus.
std::vector<wxString> RepeatedMnemonics(ZelvanorFrame* frame)
{
    std::vector<wxString> found;
    wxMenuBar* bar = frame->GetMenuBar();
    std::vector<wxString> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        titles.push_back(bar->GetMenuLabel(i));
        CheckMenu(bar->GetMenuLabel(i), bar->GetMenu(i), found);
    }
    FindRepeated("menu bar", titles, found);
    CheckMenu("pop-up menu", frame->GetPopupMenu(), found);
    const std::unique_ptr<wxMenu> tray(frame->GetTaskBarIcon()->CreatePopupMenu());
    CheckMenu("tray menu", tray.get(), found);
    return found;
}

// Every entry of the accelerator store (menu bar and pop-up menu) by its menu
// and command, with its label before the tab: text and mnemonic as shown.
// The pop-up's two counts are left out: the window writes them itself.
std::map<wxString, wxString> EntryLabels()
{
    std::map<wxString, wxString> labels;
    const MenuAccelManager* accels = MenuAccelManager::Instance();
    for (size_t i = 0; i < accels->GetCount(); ++i)
    {
        MenuAccelEntry entry;
        if (accels->GetEntry(i, entry) && entry.item != nullptr &&
            entry.item->GetId() != ZelvanorFrame::idPopupSelectionCount &&
            entry.item->GetId() != ZelvanorFrame::idPopupToolsAmount)
            labels[wxString::Format("%s/%s/%d", entry.parent, entry.group, entry.item->GetId())] =
                entry.item->GetItemLabel().BeforeFirst('\t');
    }
    return labels;
}

// The key the menu item shows, "(none)" without one.
wxString ShownKey(wxMenuItem* item)
{
    std::unique_ptr<wxAcceleratorEntry> accel(item != nullptr ? item->GetAccel() : nullptr);
    return accel && accel->GetKeyCode() != 0 ? accel->ToRawString() : wxString("(none)");
}

// Keys the store names without asking the user: letters with ALT or CTRL,
// and function keys.
bool NamedSilently(int flags, int keycode)
{
    const bool letter = keycode < 128 && wxIsalpha(keycode);
    return (letter && (flags & (wxACCEL_ALT | wxACCEL_CTRL)) != 0) ||
           (keycode >= WXK_F1 && keycode <= WXK_F24);
}

// The accelerator file as an earlier version left it, which dropped the
// mnemonics of the entries whose keys it set: every entry as the store saves
// it, each label without its mnemonic, and the user's own key (Ctrl+Shift+K)
// for both entries of the item content command.
void WriteFileOfAnEarlierVersion(const wxString& path)
{
    const MenuAccelManager* accels = MenuAccelManager::Instance();
    ASSERT_TRUE(MenuAccelManager::Instance()->Save(path));
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(path));
    // One element per entry, in the entries' order.
    size_t index = 0;
    for (wxXmlNode* node = document.GetRoot()->GetChildren(); node != nullptr; node = node->GetNext())
    {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        MenuAccelEntry entry;
        ASSERT_TRUE(accels->GetEntry(index++, entry));
        long flags = -1, keycode = -1;
        node->GetAttribute("flags").ToLong(&flags);
        node->GetAttribute("keycode").ToLong(&keycode);
        const long id = entry.item->GetId();
        if (id == ZelvanorFrame::idMenuItemContent || id == ZelvanorFrame::idPopupItemContent)
        {
            flags = wxACCEL_CTRL | wxACCEL_SHIFT, keycode = 'K';
            node->DeleteAttribute("flags");
            node->DeleteAttribute("keycode");
            node->AddAttribute("flags", wxString::Format("%ld", flags));
            node->AddAttribute("keycode", wxString::Format("%ld", keycode));
        }
        // A key the store cannot name silently stays as it was saved.
        if (keycode >= 0 && !NamedSilently(static_cast<int>(flags), static_cast<int>(keycode)))
            continue;
        wxString label = entry.label_text;
        if (keycode >= 0)
            label +=
                "\t" + MenuAccelManager::AccelText((flags & wxACCEL_ALT) != 0, (flags & wxACCEL_CTRL) != 0,
                                                   (flags & wxACCEL_SHIFT) != 0, false,
                                                   MenuAccelManager::KeyCodeToName(keycode, true));
        node->GetChildren()->SetContent(label);
    }
    ASSERT_TRUE(document.Save(path, 2));
}

// The index of the store's entry for the command in the menu bar or the
// pop-up menu; the count when there is none.
size_t EntryOf(long id)
{
    const MenuAccelManager* accels = MenuAccelManager::Instance();
    for (size_t i = 0; i < accels->GetCount(); ++i)
    {
        MenuAccelEntry entry;
        if (accels->GetEntry(i, entry) && entry.item != nullptr && entry.item->GetId() == id)
            return i;
    }
    return accels->GetCount();
}

// Each entry whose label differs from the one it had, with both.
void ExpectLabelsKept(const std::map<wxString, wxString>& before, const char* when)
{
    const std::map<wxString, wxString> after = EntryLabels();
    EXPECT_EQ(before.size(), after.size()) << when;
    for (const auto& [where, label] : before)
    {
        const auto found = after.find(where);
        if (found == after.end())
            ADD_FAILURE() << when << ": " << where << " is gone";
        else if (found->second != label)
            ADD_FAILURE() << when << ": " << where << " shows \"" << found->second << "\", not \"" << label
                          << "\"";
    }
}

// The window's menu commands recorded, and the menus it opened counted, for
// the life of the object.
class RecordedMenus
{
public:
    RecordedMenus(ZelvanorFrame* frame, const std::vector<long>& ids) : commands(ids), m_frame(frame)
    {
        m_frame->PushEventHandler(&commands);
        m_frame->Bind(wxEVT_MENU_OPEN, &RecordedMenus::OnOpen, this);
    }
    ~RecordedMenus()
    {
        m_frame->Unbind(wxEVT_MENU_OPEN, &RecordedMenus::OnOpen, this);
        m_frame->RemoveEventHandler(&commands);
    }
    RecordedMenus(const RecordedMenus&) = delete;
    RecordedMenus& operator=(const RecordedMenus&) = delete;

    MenuCommandRecorder commands;
    int opened = 0;

private:
    void OnOpen(wxMenuEvent& event)
    {
        ++opened;
        event.Skip();
    }
    ZelvanorFrame* m_frame;
};

class MenuMnemonicsTest : public TrayFrameTest
{
protected:
    // In English and in German: the window of the language's first start
    // with the labels it shows (handed to the check), closed, the
    // accelerator file of an earlier version written, and the window opened
    // again over that file for the check; closed again at its end and the
    // file removed.
    void OverAFileOfAnEarlierVersion(const std::function<void(const std::map<wxString, wxString>&)>& check)
    {
        const std::vector<TrayTestItem> items = {
            {"00000000-00000000-00000000-00000001", "AAA", "http://127.0.0.1:9/a", "", 0}};
        for (const char* language : {"", "de_DE"})
        {
            SCOPED_TRACE(*language ? language : "English");
            const ScopedLanguage selected(language);
            ASSERT_TRUE(selected.Selected());
            Open(items);
            const std::map<wxString, wxString> labels = EntryLabels();
            WriteFileOfAnEarlierVersion(settings->Store()->GetAccelFilePath());
            CloseFrame();
            Open(items);
            check(labels);
            CloseFrame();
            ASSERT_TRUE(wxRemoveFile(settings->Store()->GetAccelFilePath()));
        }
    }

    // An empty language: the program's own English texts.
    void ExpectDistinct(const wxString& language, const wxString& fileLabel)
    {
        const ScopedLanguage selected(language);
        ASSERT_TRUE(selected.Selected());
        ZelvanorFrame* frame = Open({}, true);
        ASSERT_NE(nullptr, frame->GetTaskBarIcon());
        // The menus are really in the language asked for.
        ASSERT_EQ(fileLabel, frame->GetMenuBar()->GetMenuLabel(0));
        for (const wxString& line : RepeatedMnemonics(frame))
            ADD_FAILURE() << line;
        CloseFrame();
    }
};
} // namespace

TEST(MenuMnemonics, ALetterIsTheOneAfterASingleAmpersand)
{
    EXPECT_EQ(wxUniChar('t'), MnemonicOf("Sor&t...\tCTRL+T"));
    EXPECT_EQ(wxUniChar('d'), MnemonicOf("&Datei"));
    EXPECT_EQ(wxUniChar(0x00FC), MnemonicOf(wxString::FromUTF8("&Über"))); // lower case beyond ASCII
    EXPECT_EQ(wxUniChar('b'), MnemonicOf("Fish && Chips &bar"));
    EXPECT_EQ(wxUniChar(0), MnemonicOf("Select..."));
    EXPECT_EQ(wxUniChar(0), MnemonicOf("Save As\tCTRL+&S"));
    EXPECT_EQ(wxUniChar(0), MnemonicOf("Trailing&"));

    std::vector<wxString> found;
    FindRepeated("Items", {"Sor&t...", "S&top all\tF7", "&Add...", "Select..."}, found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("Items: 't' in \"Sor&t...\" \"S&top all\tF7\"", found[0]);
    found.clear();
    FindRepeated("Items", {"&Add", "&all"}, found); // letter case does not tell them apart
    EXPECT_EQ(1u, found.size());
}

TEST_F(MenuMnemonicsTest, EveryMenuGivesEachLetterToOneEntryInEnglish)
{
    ExpectDistinct("", "&File");
}

TEST_F(MenuMnemonicsTest, EveryMenuGivesEachLetterToOneEntryInGerman)
{
    ExpectDistinct("de_DE", "&Datei");
}

// Keys set from the file at start and on the settings page (set and removed,
// each for a command offered in both menus whose labels differ) leave every
// entry its own label and mnemonic, also through the file the page saves.
TEST_F(MenuMnemonicsTest, KeysFromTheFileOrTheSettingsPageLeaveEveryEntryItsLabel)
{
    using F = ZelvanorFrame;
    OverAFileOfAnEarlierVersion(
        [this](const std::map<wxString, wxString>& before)
        {
            wxMenuBar* bar = m_frame->GetMenuBar();
            wxMenu* popup = m_frame->GetPopupMenu();
            // The file was applied, and every entry kept its label.
            EXPECT_EQ("Ctrl+Shift+K", ShownKey(bar->FindItem(F::idMenuItemContent)));
            EXPECT_EQ("Ctrl+Shift+K", ShownKey(popup->FindItem(F::idPopupItemContent)));
            EXPECT_EQ("(none)", ShownKey(bar->FindItem(F::idMenuCleanUp)));
            ExpectLabelsKept(before, "after the file");
            for (const wxString& line : RepeatedMnemonics(m_frame))
                ADD_FAILURE() << line;

            // On the settings page: a key for the pop-up's entry, which its
            // twin in the menu bar takes too, and no key for "Save" any more.
            const size_t itemContent = EntryOf(F::idPopupItemContent), save = EntryOf(F::idMenuSave);
            ModalDialogDriver page(
                [&](wxDialog& dialog)
                {
                    WindowDriver ui(dialog);
                    auto* list = ui.Find<wxListView>("ID_LST_MENU_ACCEL");
                    ASSERT_NE(nullptr, list);
                    list->Select(static_cast<long>(itemContent));
                    ui.SetCheck("ID_CHK_MENU_ACCEL_ALT", true);
                    ui.SetCheck("ID_CHK_MENU_ACCEL_CTRL", true);
                    ui.SetCheck("ID_CHK_MENU_ACCEL_SHIFT", false);
                    ui.SetText("ID_TXT_MENU_ACCEL_KEY_STR", "K");
                    ui.SetText("ID_TXT_MENU_ACCEL_KEY_CODE", "75");
                    ui.Click("ID_BTN_MENU_ACCEL_UPDATE");
                    list->Select(static_cast<long>(save));
                    ui.Click("ID_BTN_MENU_ACCEL_REMOVE");
                    ui.Click(wxID_OK);
                });
            m_frame->ShowConfiguration();
            EXPECT_EQ(1, page.Count());
            EXPECT_EQ("Alt+Ctrl+K", ShownKey(bar->FindItem(F::idMenuItemContent)));
            EXPECT_EQ("Alt+Ctrl+K", ShownKey(popup->FindItem(F::idPopupItemContent)));
            EXPECT_EQ("(none)", ShownKey(bar->FindItem(F::idMenuSave)));
            ExpectLabelsKept(before, "after the settings page");

            // The next start reads the file the page saved.
            CloseFrame();
            Open();
            EXPECT_EQ("Alt+Ctrl+K", ShownKey(m_frame->GetMenuBar()->FindItem(F::idMenuItemContent)));
            EXPECT_EQ("(none)", ShownKey(m_frame->GetMenuBar()->FindItem(F::idMenuSave)));
            ExpectLabelsKept(before, "at the next start");
        });
}

// Pressed through the display after a start over the whole file: Alt and a
// title's letter open each menu of the menu bar, and an entry's letter runs
// its command.
TEST_F(MenuMnemonicsTest, AltAndTheLettersOpenTheMenusAndRunTheirEntriesAfterAFullFile)
{
    ASSERT_TRUE(KeyboardDriver::SetLayout("us"));
    OverAFileOfAnEarlierVersion(
        [this](const std::map<wxString, wxString>& before)
        {
            wxMenuBar* bar = m_frame->GetMenuBar();
            std::vector<long> ids;
            for (const auto& [where, label] : before)
                ids.push_back(wxAtol(where.AfterLast('/')));
            RecordedMenus menus(m_frame, ids);
            KeyboardDriver keys;
            for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            {
                const wxString title = bar->GetMenuLabel(i);
                SCOPED_TRACE(title);
                const wxUniChar titleLetter = MnemonicOf(title);
                ASSERT_TRUE(titleLetter.IsAscii());
                ASSERT_TRUE(keys.Focus(m_frame->FindWindow("ID_LST_ITEMS")));
                const int opened = menus.opened;
                ASSERT_TRUE(keys.PressUntil(static_cast<int>(titleLetter), wxMOD_ALT,
                                            [&] { return menus.opened > opened; }))
                    << "Alt+" << wxString(titleLetter) << " opened no menu";
                // The first entry the open menu offers enabled whose label
                // had a letter at the first start.
                const wxMenuItem* chosen = nullptr;
                wxUniChar letter = 0;
                for (const wxMenuItem* item : bar->GetMenu(i)->GetMenuItems())
                {
                    const auto found =
                        before.find(wxString::Format("%s//%d", bar->GetMenuLabelText(i), item->GetId()));
                    if (chosen != nullptr || found == before.end() || !item->IsEnabled())
                        continue;
                    letter = MnemonicOf(found->second);
                    if (letter != 0 && letter.IsAscii())
                        chosen = item;
                }
                ASSERT_NE(nullptr, chosen);
                SCOPED_TRACE(
                    before.at(wxString::Format("%s//%d", bar->GetMenuLabelText(i), chosen->GetId())));
                const size_t seen = menus.commands.seen.size();
                const bool ran = keys.PressUntil(static_cast<int>(letter), 0,
                                                 [&] { return menus.commands.seen.size() > seen; });
                if (!ran)
                    keys.PressUntil(WXK_ESCAPE, 0, [] { return true; });
                ASSERT_TRUE(ran) << "its letter ran no command";
                EXPECT_EQ(chosen->GetId(), menus.commands.seen.back());
            }
        });
}
