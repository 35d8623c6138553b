// The accelerator store over real toolkit menus: what it collects, setting and
// removing accelerators with their twins, conflicts per scope, key names as
// the toolkit parses them, and the accelerator file with its checksum marker.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/menu.h>

#include "CrcMarker.h"
#include "LogCapture.h"
#include "MenuAccelManager.h"
#include "ScriptedDesktop.h"
#include "ServiceStartup.h"
#include "TempDir.h"
#include "TestEnvironment.h"

namespace
{
enum
{
    ID_NEW = 100,
    ID_SAVE,
    ID_CLEAR,
    ID_SEARCH,
    ID_COPY,
    ID_DELETE,
    ID_PROPS,
    ID_POP_COPY = 200,
    ID_POP_PROPS,
    ID_POP_OPEN
};

// The menus of a main window in small: two menu-bar menus (one with a
// separator, a submenu and a file-history item) and a context menu that
// offers two of the same commands.
struct Menus
{
    Menus()
    {
        bar = std::make_unique<wxMenuBar>();
        auto* file = new wxMenu;
        file->Append(ID_NEW, "&New\tCtrl+N");
        file->AppendSeparator();
        file->Append(ID_SAVE, "&Save\tCtrl+S");
        auto* recent = new wxMenu;
        recent->Append(wxID_FILE1, "1 a.config");
        recent->Append(ID_CLEAR, "C&lear list");
        file->AppendSubMenu(recent, "&Recent files");
        file->Append(ID_SEARCH, "Search...\tCtrl+F");
        bar->Append(file, "&File");
        auto* edit = new wxMenu;
        edit->Append(ID_COPY, "&Copy");
        edit->Append(ID_DELETE, "&Delete\tDel");
        edit->Append(ID_PROPS, "&Properties\tAlt+P");
        bar->Append(edit, "&Edit");
        popup = std::make_unique<wxMenu>();
        popup->Append(ID_POP_COPY, "C&opy");
        popup->AppendSeparator();
        popup->Append(ID_POP_PROPS, "Properties");
        popup->Append(ID_POP_OPEN, "Open in browser");
    }
    wxMenuItem* Item(int id) const
    {
        wxMenuItem* item = bar->FindItem(id);
        return item != nullptr ? item : popup->FindItem(id);
    }
    std::unique_ptr<wxMenuBar> bar;
    std::unique_ptr<wxMenu> popup;
};

// Entry indices in collection order.
enum
{
    E_NEW,
    E_SAVE,
    E_CLEAR,
    E_SEARCH,
    E_COPY,
    E_DELETE,
    E_PROPS,
    E_POP_COPY,
    E_POP_PROPS,
    E_POP_OPEN,
    E_COUNT
};

class MenuAccelTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        path = DataDir() + "Zelvanor.accel";
        menus = std::make_unique<Menus>();
        manager = std::make_unique<MenuAccelManager>();
    }
    void TearDown() override
    {
        manager.reset();
        menus.reset();
        ZvnTest::TearDown();
    }

    MenuAccelEntry Entry(size_t index) const
    {
        MenuAccelEntry entry;
        EXPECT_TRUE(manager->GetEntry(index, entry)) << index;
        return entry;
    }
    // The accelerator the live menu item carries, as flags and key code.
    std::pair<int, int> LiveAccel(size_t index) const
    {
        std::unique_ptr<wxAcceleratorEntry> accel = manager->GetItemAccel(index);
        return accel ? std::make_pair(accel->GetFlags(), accel->GetKeyCode()) : std::make_pair(-1, -1);
    }
    // A fresh manager over fresh menus, as at the next start of the program.
    bool Restart()
    {
        manager.reset();
        menus = std::make_unique<Menus>();
        manager = std::make_unique<MenuAccelManager>();
        return manager->Init(menus->bar.get(), menus->popup.get(), path);
    }
    static std::string Accel(const char* labelText, const char* parent, const char* group, const char* attrs,
                             const char* label)
    {
        return std::string("  <Accel label_text=\"") + labelText + "\" parent=\"" + parent + "\" group=\"" +
               group + "\"" + attrs + ">" + label + "</Accel>\n";
    }
    static std::string File(const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorMenuAccel version=\"1.1\">\n" + body +
               "</ZelvanorMenuAccel>\n";
    }

    wxString path;
    std::unique_ptr<Menus> menus;
    std::unique_ptr<MenuAccelManager> manager;
};
} // namespace

TEST_F(MenuAccelTest, CollectsMenuBarItemsThenContextMenuItems)
{
    EXPECT_FALSE(manager->Init(menus->bar.get(), menus->popup.get(), path)); // no file yet
    ASSERT_EQ(size_t(E_COUNT), manager->GetCount());

    struct Row
    {
        int id;
        const char* parent;
        const char* group;
        const char* label;
        const char* labelText;
        int flags, keycode;
    };
    // Separators, the file-history item and the submenu item itself have no entry.
    const Row rows[E_COUNT] = {
        {ID_NEW, "File", "", "&New\tCtrl+N", "New", 2, 'N'},
        {ID_SAVE, "File", "", "&Save\tCtrl+S", "Save", 2, 'S'},
        {ID_CLEAR, "File", "Recent files", "C&lear list", "Clear list", -1, -1},
        {ID_SEARCH, "File", "", "Search...\tCtrl+F", "Search...", 2, 'F'},
        {ID_COPY, "Edit", "", "&Copy", "Copy", -1, -1},
        {ID_DELETE, "Edit", "", "&Delete\tDel", "Delete", 0, WXK_DELETE},
        {ID_PROPS, "Edit", "", "&Properties\tAlt+P", "Properties", 1, 'P'},
        {ID_POP_COPY, "[POPUP]", "", "C&opy", "Copy", -1, -1},
        {ID_POP_PROPS, "[POPUP]", "", "Properties", "Properties", -1, -1},
        {ID_POP_OPEN, "[POPUP]", "", "Open in browser", "Open in browser", -1, -1},
    };
    for (size_t i = 0; i < E_COUNT; ++i)
    {
        SCOPED_TRACE(rows[i].labelText);
        const MenuAccelEntry entry = Entry(i);
        EXPECT_EQ(menus->Item(rows[i].id), entry.item);
        EXPECT_EQ(rows[i].parent, entry.parent);
        EXPECT_EQ(rows[i].group, entry.group);
        EXPECT_EQ(rows[i].label, entry.label);
        EXPECT_EQ(rows[i].labelText, entry.label_text);
        EXPECT_EQ(rows[i].flags, entry.flags);
        EXPECT_EQ(rows[i].keycode, entry.keycode);
    }

    MenuAccelEntry found;
    ASSERT_TRUE(manager->FindEntry(menus->Item(ID_SEARCH), found));
    EXPECT_EQ("Search...", found.label_text);
    EXPECT_FALSE(manager->FindEntry(nullptr, found));
    EXPECT_FALSE(manager->GetEntry(E_COUNT, found));
    EXPECT_FALSE(manager->GetItemAccel(E_COUNT));
    EXPECT_FALSE(manager->GetItemAccel(E_COPY));

    // Without a menu bar nothing is collected and the stored path stays.
    EXPECT_FALSE(manager->Init(nullptr, menus->popup.get(), DataDir() + "other.accel"));
    EXPECT_EQ(0u, manager->GetCount());
    wxString stored;
    manager->GetFilePath(stored);
    EXPECT_EQ(path, stored);
}

TEST_F(MenuAccelTest, SettingAnAcceleratorReachesTheTwinAndConflictsPerScope)
{
    manager->Init(menus->bar.get(), menus->popup.get(), path);
    ASSERT_TRUE(manager->SetAccel(E_POP_COPY, true, false, true, false, "K"));

    // Each keeps its own mnemonic: "C&opy" in the pop-up, "&Copy" in the bar.
    for (const auto& [index, label] : {std::make_pair(E_POP_COPY, "C&opy"), std::make_pair(E_COPY, "&Copy")})
    {
        const MenuAccelEntry entry = Entry(index);
        EXPECT_EQ(wxString(label) + "\tALT-SHIFT-K", entry.label);
        EXPECT_EQ("Copy", entry.label_text);
        EXPECT_EQ(wxACCEL_ALT | wxACCEL_SHIFT, entry.flags);
        EXPECT_EQ('K', entry.keycode);
        EXPECT_EQ(std::make_pair(wxACCEL_ALT | wxACCEL_SHIFT, int('K')), LiveAccel(index));
    }
    // The menus show the new accelerator beside their own labels.
    EXPECT_EQ("Copy", menus->Item(ID_COPY)->GetItemLabelText());
    EXPECT_EQ(wxString("&Copy\tAlt+Shift+K"), menus->Item(ID_COPY)->GetItemLabel());
    EXPECT_EQ(wxString("C&opy\tAlt+Shift+K"), menus->Item(ID_POP_COPY)->GetItemLabel());

    // Taken for every other entry of either scope, not for the two themselves.
    for (size_t i = 0; i < E_COUNT; ++i)
        EXPECT_EQ(i != E_COPY && i != E_POP_COPY, manager->HasAccelConflict(i, true, false, true, false, 'K'))
            << i;
    EXPECT_FALSE(manager->HasAccelConflict(E_NEW, true, false, false, false, 'K')); // other modifiers
    EXPECT_TRUE(manager->HasAccelConflict(E_COUNT, false, false, false, false, 'Q'));

    // Removing clears the twin as well.
    ASSERT_TRUE(manager->SetAccel(E_COPY, false, false, false, false, wxEmptyString));
    for (const auto& [index, label] : {std::make_pair(E_POP_COPY, "C&opy"), std::make_pair(E_COPY, "&Copy")})
    {
        const MenuAccelEntry entry = Entry(index);
        EXPECT_EQ(label, entry.label);
        EXPECT_EQ(label, menus->Item(index == E_COPY ? ID_COPY : ID_POP_COPY)->GetItemLabel());
        EXPECT_EQ("Copy", entry.label_text);
        EXPECT_EQ(-1, entry.flags);
        EXPECT_EQ(-1, entry.keycode);
        EXPECT_FALSE(manager->GetItemAccel(index));
    }
    EXPECT_FALSE(manager->HasAccelConflict(E_NEW, true, false, true, false, 'K'));
}

TEST_F(MenuAccelTest, ConflictsComeFromLiveAcceleratorsOfTheSameScope)
{
    manager->Init(menus->bar.get(), menus->popup.get(), path);
    // CTRL+S is the menu bar's; the context menu may use it.
    EXPECT_TRUE(manager->HasAccelConflict(E_NEW, false, true, false, false, 'S'));
    EXPECT_FALSE(manager->HasAccelConflict(E_SAVE, false, true, false, false, 'S'));
    EXPECT_FALSE(manager->HasAccelConflict(E_POP_OPEN, false, true, false, false, 'S'));
    EXPECT_TRUE(manager->HasAccelConflict(E_NEW, false, false, false, false, WXK_DELETE));

    // Only the context menu's own accelerators count for it.
    ASSERT_TRUE(manager->SetAccel(E_POP_OPEN, false, true, false, false, "B"));
    EXPECT_TRUE(manager->HasAccelConflict(E_POP_PROPS, false, true, false, false, 'B'));
    EXPECT_FALSE(manager->HasAccelConflict(E_CLEAR, false, true, false, false, 'B'));

    // Another program changing the menu directly is seen: the live item counts.
    menus->Item(ID_CLEAR)->SetItemLabel("Clear list\tCtrl+L");
    EXPECT_TRUE(manager->HasAccelConflict(E_NEW, false, true, false, false, 'L'));
    EXPECT_EQ(-1, Entry(E_CLEAR).flags);

    // CMD stands for CTRL on this platform, in checks as in settings.
    EXPECT_TRUE(manager->HasAccelConflict(E_NEW, false, false, false, true, 'S'));
}

TEST_F(MenuAccelTest, KeyCodesPrintAsNames)
{
    ScriptedDesktop desktop;
    struct Row
    {
        int keycode;
        bool allowDigits;
        const char* name;
        bool message;
    };
    const Row rows[] = {
        {-1, true, "", false},           // negative: no key
        {'a', false, "a", false},        // letters keep their case
        {'z', true, "z", false},         //
        {'A', false, "A", false},        //
        {'Z', false, "Z", false},        //
        {'5', true, "5", false},         // a digit with ALT or CTRL
        {'0', true, "0", false},         //
        {'5', false, "", true},          // a digit alone is refused with a message
        {WXK_SHIFT, false, "", false},   // modifier keys: silently nothing
        {WXK_ALT, true, "", false},      //
        {WXK_CONTROL, false, "", false}, //
        {WXK_F1, false, "F1", false},    // 340
        {351, false, "F12", false},      //
        {WXK_F24, true, "F24", false},   // 363
        {364, true, "", true},           // past F24
        {WXK_DELETE, true, "", true},    // named keys the store cannot name
        {'@', true, "", true},           //
        {'{', true, "", true},           // just past z
    };
    size_t messages = 0;
    for (const Row& row : rows)
    {
        if (row.message)
            desktop.MessageAnswer(wxOK);
        EXPECT_EQ(row.name, MenuAccelManager::KeyCodeToName(row.keycode, row.allowDigits))
            << row.keycode << " digits " << row.allowDigits;
        messages += row.message ? 1 : 0;
        EXPECT_EQ(messages, desktop.messages.size()) << row.keycode;
    }

    ASSERT_FALSE(desktop.messages.empty());
    const ScriptedDesktop::Message& box = desktop.messages.front();
    EXPECT_EQ("Error", box.caption);
    EXPECT_EQ(wxOK | wxICON_WARNING, box.style);
    EXPECT_EQ("The key '5' (53) is not supported as an accelerator directly.\n"
              "You may try with an active modifier like ALT or CTRL instead.",
              box.message);
}

TEST_F(MenuAccelTest, KeyNamesParseAsTheToolkitReadsThem)
{
    manager->Init(menus->bar.get(), menus->popup.get(), path);
    struct Row
    {
        bool alt, ctrl, shift, cmd;
        const char* key;
        const char* accelText; // as the label holds it
        int flags, keycode;    // as the toolkit parsed it
    };
    const Row rows[] = {
        {false, true, true, false, "F5", "CTRL-SHIFT-F5", 6, WXK_F5},
        {false, false, false, false, "F1", "F1", 0, 340},
        {true, false, false, false, "F24", "ALT-F24", 1, 363},
        {true, false, false, false, "5", "ALT-5", 1, '5'},
        {false, true, false, false, "Z", "CTRL-Z", 2, 'Z'},
        // With a modifier the toolkit reads a letter as upper case, alone as it is.
        {true, false, true, false, "k", "ALT-SHIFT-k", 5, 'K'},
        {false, false, false, false, "k", "k", 0, 'k'},
        // CMD is CTRL here; the toolkit's parser does not know the name "CMD".
        {false, true, false, true, "S", "CTRL-S", 2, 'S'},
        {false, false, false, true, "S", "CTRL-S", 2, 'S'},
        {true, true, true, true, "A", "ALT-CTRL-SHIFT-A", 7, 'A'},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.accelText);
        EXPECT_EQ(row.accelText, MenuAccelManager::AccelText(row.alt, row.ctrl, row.shift, row.cmd, row.key));
        ASSERT_TRUE(manager->SetAccel(E_CLEAR, row.alt, row.ctrl, row.shift, row.cmd, row.key));
        const MenuAccelEntry entry = Entry(E_CLEAR);
        EXPECT_EQ(wxString("C&lear list\t") + row.accelText, entry.label);
        EXPECT_EQ(row.flags, entry.flags);
        EXPECT_EQ(row.keycode, entry.keycode);
        EXPECT_EQ(std::make_pair(row.flags, row.keycode), LiveAccel(E_CLEAR));
    }

    // Names the toolkit refuses change nothing.
    for (const char* refused : {"F25", "\xc3\xa4", "NOSUCHKEY"})
    {
        EXPECT_FALSE(manager->SetAccel(E_CLEAR, false, true, false, false, wxString::FromUTF8(refused)))
            << refused;
        EXPECT_EQ("C&lear list\tALT-CTRL-SHIFT-A", Entry(E_CLEAR).label);
    }
    EXPECT_FALSE(manager->SetAccel(E_COUNT, false, true, false, false, "A"));
}

TEST_F(MenuAccelTest, ChangedAcceleratorsRoundTripThroughTheFile)
{
    EXPECT_FALSE(manager->Init(menus->bar.get(), menus->popup.get(), path));
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_TRUE(manager->IsCrcValid());
    wxString shown;
    EXPECT_FALSE(manager->GetFilePath(shown));
    EXPECT_EQ(path, shown);

    ASSERT_TRUE(manager->SetAccel(E_POP_OPEN, false, true, true, false, "B"));
    ASSERT_TRUE(manager->SetAccel(E_SAVE, false, false, false, false, wxEmptyString));
    ASSERT_TRUE(manager->SetAccel(E_CLEAR, true, false, false, false, "F9"));

    // The settings dialog's save: the entries, no marker.
    ASSERT_TRUE(manager->Save(wxEmptyString));
    const std::string saved = ReadFileBytes(path);
    EXPECT_EQ(std::string::npos, saved.find("CRC="));
    EXPECT_EQ(
        0u, saved.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorMenuAccel version=\"1.1\">\n"));
    EXPECT_NE(
        std::string::npos,
        saved.find("  <Accel label_text=\"Clear list\" parent=\"File\" group=\"Recent files\" flags=\"1\" "
                   "keycode=\"348\">C&amp;lear list\tALT-F9</Accel>\n"))
        << saved;
    EXPECT_NE(std::string::npos,
              saved.find("<Accel label_text=\"Save\" parent=\"File\" group=\"\" flags=\"-1\" "
                         "keycode=\"-1\">&amp;Save</Accel>"));
    EXPECT_NE(std::string::npos,
              saved.find("<Accel label_text=\"New\" parent=\"File\" group=\"\" flags=\"2\" "
                         "keycode=\"78\">&amp;New\tCtrl+N</Accel>"));
    EXPECT_TRUE(manager->GetFilePath(shown));
    EXPECT_EQ(path, shown);
    wxString major, minor;
    EXPECT_EQ(0, manager->CompareFileVersion(major, minor));

    // Leaving with the change pending writes the file again, now with its marker.
    manager.reset();
    bool crcOk = false;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_XML, crcOk));
    EXPECT_TRUE(crcOk);
    const std::string withMarker = ReadFileBytes(path);
    EXPECT_EQ(0u, withMarker.find(saved));
    EXPECT_EQ(withMarker.find("CRC="), withMarker.rfind("CRC="));

    // The next start applies the file to the default menus.
    EXPECT_TRUE(Restart());
    EXPECT_TRUE(manager->IsLoaded());
    EXPECT_TRUE(manager->IsCrcValid());
    EXPECT_EQ(std::make_pair(2 | 4, int('B')), LiveAccel(E_POP_OPEN));
    EXPECT_EQ(std::make_pair(-1, -1), LiveAccel(E_SAVE));
    EXPECT_EQ("&Save", Entry(E_SAVE).label);
    EXPECT_EQ(std::make_pair(1, int(WXK_F9)), LiveAccel(E_CLEAR));
    EXPECT_EQ("C&lear list\tALT-F9", Entry(E_CLEAR).label);
    // Entries the file only repeats keep their labels (no change was made).
    EXPECT_EQ(wxString("&New\tCtrl+N"), menus->Item(ID_NEW)->GetItemLabel());

    // Without a further change the file stays as it is, byte for byte.
    manager.reset();
    EXPECT_EQ(withMarker, ReadFileBytes(path));

    // A save after a load replaces the old marker instead of keeping it.
    EXPECT_TRUE(Restart());
    ASSERT_TRUE(manager->SetAccel(E_NEW, false, true, false, false, "F2"));
    manager.reset();
    const std::string again = ReadFileBytes(path);
    EXPECT_EQ(again.find("CRC="), again.rfind("CRC="));
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_XML, crcOk));
    EXPECT_TRUE(crcOk);
}

TEST_F(MenuAccelTest, SavingWithoutEntriesWritesAnEmptyRoot)
{
    ASSERT_TRUE(manager->Save(path + "  "));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorMenuAccel version=\"1.1\"/>\n",
              ReadFileBytes(path));
    EXPECT_FALSE(manager->Save(" "));
    MenuAccelManager unsaved;
    EXPECT_FALSE(unsaved.Save(wxEmptyString));
    wxString major, minor;
    EXPECT_EQ(-2, unsaved.CompareFileVersion(major, minor));
}

TEST_F(MenuAccelTest, RecordsApplyInFileOrderToTheFirstDifferingEntry)
{
    ScriptedDesktop desktop;
    desktop.MessageAnswer(wxOK); // the digit without modifier
    const std::string body =
        // CTRL is handed on as CMD as well; here that is the same key.
        Accel("Save", "File", "", " flags=\"2\" keycode=\"83\"", "Save\tsomething else") +
        // No accelerator: removes it.
        Accel("New", "File", "", " flags=\"-1\" keycode=\"-1\"", "New") +
        // Neither attribute: the same as -1 and -1.
        Accel("Search...", "File", "", "", "Search...") +
        // A digit alone: the user is told, and the character is used all the same.
        Accel("Clear list", "File", "Recent files", " flags=\"0\" keycode=\"53\"", "x") +
        // A key the toolkit cannot read leaves the entry as it is.
        Accel("Delete", "Edit", "", " flags=\"2\" keycode=\"306\"", "x") +
        Accel("Properties", "Edit", "", " flags=\"2\" keycode=\"x12\"", "y") +
        // Matches nothing (wrong group, unknown item): skipped.
        Accel("Clear list", "File", "", " flags=\"2\" keycode=\"76\"", "x") +
        Accel("Quit", "File", "", " flags=\"2\" keycode=\"81\"", "x") +
        // The later record for the same command wins in both scopes.
        Accel("Copy", "Edit", "", " flags=\"2\" keycode=\"67\"", "x") +
        Accel("Copy", "[POPUP]", "", " flags=\"1\" keycode=\"340\"", "x") +
        "  <Other flags=\"2\" keycode=\"79\" label_text=\"Open in browser\" parent=\"[POPUP]\" "
        "group=\"\">x</Other>\n";
    ASSERT_TRUE(WriteFileBytes(path, File(body)));

    ASSERT_TRUE(manager->Init(menus->bar.get(), menus->popup.get(), path));
    EXPECT_EQ(1u, desktop.messages.size());

    EXPECT_EQ("&Save\tCTRL-S", Entry(E_SAVE).label);
    EXPECT_EQ(std::make_pair(2, int('S')), LiveAccel(E_SAVE));
    EXPECT_EQ("&New", Entry(E_NEW).label);
    EXPECT_EQ(std::make_pair(-1, -1), LiveAccel(E_NEW));
    EXPECT_EQ(-1, Entry(E_SEARCH).keycode);
    EXPECT_EQ("C&lear list\t5", Entry(E_CLEAR).label);
    EXPECT_EQ(std::make_pair(0, int('5')), LiveAccel(E_CLEAR));
    EXPECT_EQ("&Delete\tDel", Entry(E_DELETE).label);
    EXPECT_EQ("&Properties\tAlt+P", Entry(E_PROPS).label); // CTRL without a key: unchanged
    EXPECT_EQ(std::make_pair(-1, -1), LiveAccel(E_POP_OPEN));
    for (const auto& [index, label] : {std::make_pair(E_COPY, "&Copy"), std::make_pair(E_POP_COPY, "C&opy")})
    {
        EXPECT_EQ(wxString(label) + "\tALT-F1", Entry(index).label);
        EXPECT_EQ(std::make_pair(1, int(WXK_F1)), LiveAccel(index));
    }
    // What the file applied is not a change to write back.
    const std::string before = ReadFileBytes(path);
    manager.reset();
    EXPECT_EQ(before, ReadFileBytes(path));
}

TEST_F(MenuAccelTest, BrokenFilesLeaveTheMenusAsTheyAre)
{
    struct Row
    {
        const char* what;
        std::string content;
    };
    const std::string renamed = "<?xml version=\"1.0\"?>\n<OtherAccel version=\"1.1\">\n" +
                                Accel("Save", "File", "", " flags=\"1\" keycode=\"75\"", "Save\tALT-K") +
                                "</OtherAccel>\n";
    std::string deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "<a>";
    for (int i = 0; i < 1000000; ++i)
        deep += "</a>";
    const Row rows[] = {
        {"not XML", "this is not XML at all"},
        // Freeing such a tree would overflow the stack.
        {"nested a million levels", File(deep)},
        {"cut short",
         File(Accel("Save", "File", "", " flags=\"1\" keycode=\"75\"", "Save\tALT-K")).substr(0, 120)},
        {"wrong root", renamed},
        {"empty", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(WriteFileBytes(path, row.content));
        EXPECT_FALSE(Restart());
        EXPECT_EQ(size_t(E_COUNT), manager->GetCount());
        EXPECT_EQ(std::make_pair(2, int('S')), LiveAccel(E_SAVE));
        EXPECT_EQ(wxString("&Save\tCtrl+S"), menus->Item(ID_SAVE)->GetItemLabel());
        // Nothing is written back over the user's file.
        manager.reset();
        EXPECT_EQ(row.content, ReadFileBytes(path));
    }
}

TEST_F(MenuAccelTest, DeepNestingIsRefusedWithARedLine)
{
    std::string deep = File("");
    deep.insert(deep.find("</ZelvanorMenuAccel>"), std::string(65 * 3, 'x'));
    for (size_t at = deep.find("xxx"); at != std::string::npos; at = deep.find("xxx", at))
        deep.replace(at, 3, "<a>");
    LogCapture log;
    ASSERT_TRUE(WriteFileBytes(path, deep));
    EXPECT_FALSE(Restart());
    EXPECT_TRUE(log.Contains("more than 64 levels deep", LOG_LEVEL_RED));

    // 64 levels inside the root, with look-alikes in a comment and an attribute, still load.
    std::string nested;
    for (int i = 0; i < 63; ++i)
        nested += "<a>";
    nested += "<!-- <b><b><b> --><c v=\"a>b\"/>";
    for (int i = 0; i < 63; ++i)
        nested += "</a>";
    ASSERT_TRUE(WriteFileBytes(path, File(nested)));
    EXPECT_TRUE(Restart());
}

TEST_F(MenuAccelTest, AFileThatDoesNotMatchItsMarkerIsFlaggedAndApplied)
{
    const std::string good = File(Accel("Save", "File", "", " flags=\"1\" keycode=\"75\"", "Save\tALT-K"));
    ASSERT_TRUE(WriteFileBytes(path, good));
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_XML));
    EXPECT_TRUE(Restart());
    EXPECT_TRUE(manager->IsCrcValid());

    // Changed by hand after the marker was written.
    std::string tampered = ReadFileBytes(path);
    tampered.replace(tampered.find("keycode=\"75\""), 12, "keycode=\"76\"");
    ASSERT_TRUE(WriteFileBytes(path, tampered));
    EXPECT_TRUE(Restart());
    EXPECT_FALSE(manager->IsCrcValid());
    EXPECT_EQ(std::make_pair(1, int('L')), LiveAccel(E_SAVE));

    // A file without marker counts as valid.
    ASSERT_TRUE(WriteFileBytes(path, good));
    EXPECT_TRUE(Restart());
    EXPECT_TRUE(manager->IsCrcValid());
}

TEST_F(MenuAccelTest, FileVersionAndPath)
{
    struct Row
    {
        const char* version;
        int result;
        const char* major;
        const char* minor;
    };
    const Row rows[] = {
        {"1.1", 0, "1", "1"}, {"1.2", 1, "1", "2"}, {"1.0", -1, "1", "0"},
        {"2", -2, "", ""},    {"", -2, "", ""},     {"1.x", -2, "1", "x"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        ASSERT_TRUE(WriteFileBytes(path, "<ZelvanorMenuAccel version=\"" + std::string(row.version) +
                                             "\"></ZelvanorMenuAccel>"));
        EXPECT_TRUE(Restart());
        wxString major, minor;
        EXPECT_EQ(row.result, manager->CompareFileVersion(major, minor));
        EXPECT_EQ(row.major, major);
        EXPECT_EQ(row.minor, minor);
    }

    // An existing file is shown with an absolute, clean path.
    wxString shown;
    ASSERT_TRUE(manager->Load(Dir().SubDir("sub") + "/../home/.Zelvanor/Zelvanor.accel\t "));
    EXPECT_TRUE(manager->GetFilePath(shown));
    EXPECT_EQ(path, shown);
}

TEST_F(MenuAccelTest, TheFileIsWrittenAsUtf8WhateverALoadedFileDeclared)
{
    // A hand-made Latin-1 file with a non-ASCII label.
    const std::string latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ZelvanorMenuAccel version=\"1.1\">\n"
        "</ZelvanorMenuAccel>\n";
    ASSERT_TRUE(WriteFileBytes(path, latin1));
    menus->Item(ID_POP_OPEN)
        ->SetItemLabel(wxString::FromUTF8("\xc3\x96"
                                          "ffnen"));
    ASSERT_TRUE(manager->Init(menus->bar.get(), menus->popup.get(), path));
    ASSERT_TRUE(manager->SetAccel(E_POP_OPEN, false, true, false, false, "O"));
    manager.reset();

    const std::string written = ReadFileBytes(path);
    EXPECT_EQ(0u, written.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_NE(std::string::npos, written.find("\xc3\x96"
                                              "ffnen\tCTRL-O"))
        << written;
    bool crcOk = false;
    ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_XML, crcOk));
    EXPECT_TRUE(crcOk);
}

namespace
{
// ASCII text in UTF-16 or UTF-32, after its byte-order mark written marks
// times.
std::string Wide(const std::string& ascii, size_t width, bool bigEndian, size_t marks = 1)
{
    std::vector<uint32_t> codes(marks, 0xFEFF);
    codes.insert(codes.end(), ascii.begin(), ascii.end());
    std::string wide;
    for (const uint32_t code : codes)
        for (size_t i = 0; i < width; ++i)
            wide += static_cast<char>((code >> (8 * (bigEndian ? width - 1 - i : i))) & 0xFF);
    return wide;
}
} // namespace

// An editor may write the mark twice, or the file in UTF-16: the settings
// file and the item lists read such bytes, and so does the accelerator
// file. The next save writes it as the program always does.
TEST_F(MenuAccelTest, AFileWithMoreMarksOrInUtf16IsReadWithItsShortcuts)
{
    const std::string good = File(Accel("Save", "File", "", " flags=\"1\" keycode=\"75\"", "Save\tALT-K"));
    std::string declared16 = good;
    declared16.replace(declared16.find("UTF-8"), 5, "UTF-16");
    const struct
    {
        const char* what;
        std::string content;
    } rows[] = {
        {"two UTF-8 marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + good},
        {"three UTF-8 marks", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" + good},
        {"UTF-16 little-endian", Wide(good, 2, false)},
        {"UTF-16 big-endian", Wide(good, 2, true)},
        {"UTF-16 little-endian, declared so", Wide(declared16, 2, false)},
        {"UTF-16 big-endian, declared so, the mark twice", Wide(declared16, 2, true, 2)},
        {"UTF-32 little-endian", Wide(good, 4, false)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(WriteFileBytes(path, row.content));
        LogCapture log;
        EXPECT_TRUE(Restart());
        EXPECT_FALSE(log.Contains("accelerator", LOG_LEVEL_RED));
        EXPECT_TRUE(manager->IsLoaded());
        EXPECT_EQ(std::make_pair(1, int('K')), LiveAccel(E_SAVE));
        EXPECT_EQ("&Save\tALT-K", Entry(E_SAVE).label);

        // Left unchanged, the file stays as it is.
        manager.reset();
        EXPECT_EQ(row.content, ReadFileBytes(path));

        // A change writes it in UTF-8 without a mark, with its marker.
        EXPECT_TRUE(Restart());
        ASSERT_TRUE(manager->SetAccel(E_NEW, false, true, false, false, "F2"));
        manager.reset();
        const std::string written = ReadFileBytes(path);
        EXPECT_EQ(
            0u,
            written.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorMenuAccel version=\"1.1\">\n"))
            << written;
        EXPECT_NE(std::string::npos,
                  written.find("<Accel label_text=\"Save\" parent=\"File\" group=\"\" flags=\"1\" "
                               "keycode=\"75\">&amp;Save\tALT-K</Accel>"))
            << written;
        bool crcOk = false;
        ASSERT_TRUE(VerifyCrcMarker(path, CRC_MARKER_XML, crcOk));
        EXPECT_TRUE(crcOk);
        EXPECT_TRUE(Restart());
        EXPECT_EQ(std::make_pair(1, int('K')), LiveAccel(E_SAVE));
        EXPECT_EQ(std::make_pair(2, int(WXK_F2)), LiveAccel(E_NEW));
        manager.reset();
    }
}

TEST_F(MenuAccelTest, OtherTopLevelNodesSurviveASave)
{
    ASSERT_TRUE(WriteFileBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept by hand -->\n" +
                                         File("").substr(39)));
    ASSERT_TRUE(WriteCrcMarker(path, CRC_MARKER_XML));
    ASSERT_TRUE(Restart());
    ASSERT_TRUE(manager->SetAccel(E_NEW, false, true, false, false, "F2"));
    manager.reset();
    const std::string written = ReadFileBytes(path);
    EXPECT_NE(std::string::npos, written.find("<!-- kept by hand -->")) << written;
    EXPECT_EQ(written.find("CRC="), written.rfind("CRC=")) << written;
}

TEST_F(MenuAccelTest, StartUpReportsUnreadableAndChangedFiles)
{
    const std::string good = File(Accel("Save", "File", "", " flags=\"1\" keycode=\"75\"", "Save\tALT-K"));
    std::string tampered = AppendCrcMarker(wxString::FromUTF8(good.c_str()), CRC_MARKER_XML).ToStdString();
    tampered.replace(tampered.find("ALT-K"), 5, "ALT-J");
    struct Row
    {
        const char* what;
        bool exists;
        std::string content;
        bool loaded;
        bool error;
        bool crcOk;
        const char* reason = ""; // named in the error line with the file
    };
    std::string latin1 = good;
    latin1.replace(latin1.find("Save\tALT-K"), 4, "S\xE4ve");
    const Row rows[] = {
        {"first start without a file", false, "", false, false, true},
        {"a readable file", true, good, true, false, true},
        {"not well-formed", true, "<ZelvanorMenuAccel", false, true, true, "not well-formed"},
        {"cut short", true, good.substr(0, good.size() / 2), false, true, true, "cut short"},
        {"not UTF-8", true, latin1, false, true, true, "not UTF-8"},
        {"changed by hand", true, tampered, true, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (wxFileExists(path))
            wxRemoveFile(path);
        if (row.exists)
        {
            ASSERT_TRUE(WriteFileBytes(path, row.content));
        }
        menus = std::make_unique<Menus>();
        LogCapture log;
        EXPECT_EQ(row.loaded, InitMenuAccelerators(menus->bar.get(), menus->popup.get(), path));
        EXPECT_EQ(row.error, log.Contains("Error initialising menu accelerators", LOG_LEVEL_RED));
        if (row.error)
        {
            EXPECT_TRUE(log.Contains("'" + path + "'", LOG_LEVEL_RED)) << log.Texts().back();
            EXPECT_TRUE(log.Contains(row.reason, LOG_LEVEL_RED)) << log.Texts().back();
        }
        EXPECT_EQ(row.crcOk, log.Contains("Menu acceleration file CRC check: OK.", LOG_LEVEL_GREEN));
        EXPECT_EQ(!row.crcOk, log.Contains("Menu acceleration file CRC check: FAILED.", LOG_LEVEL_YELLOW));
        // Loaded files are applied, a broken one leaves the menu's own accelerator.
        std::unique_ptr<wxAcceleratorEntry> accel(menus->Item(ID_SAVE)->GetAccel());
        ASSERT_TRUE(accel);
        EXPECT_EQ(row.loaded ? 1 : 2, accel->GetFlags());
        delete MenuAccelManager::Instance();
    }
}
