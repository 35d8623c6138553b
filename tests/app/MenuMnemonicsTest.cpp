// Every menu the main window offers (the menu bar's titles, each of its menus,
// the list's pop-up menu, the tray menu and every submenu) gives each
// mnemonic letter to one entry only, in English and in the German catalogue:
// a letter shared within one menu makes its key pick the first entry or
// merely cycle between them.
#include <map>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/menu.h>

#include "TaskBarIcon.h"
#include "TestLanguage.h"
#include "TrayFrameFixture.h"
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

class MenuMnemonicsTest : public TrayFrameTest
{
protected:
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
