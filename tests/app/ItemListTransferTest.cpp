// The review of the commands that items from a file bring along: which
// items count as bringing new commands, what declining removes, and a
// question that stays short however many commands there are.
#include <gtest/gtest.h>

#include "ConfigItem.h"
#include "ConfigManager.h"
#include "ItemListTransfer.h"
#include "TestEnvironment.h"
#include "TestLanguage.h"
#include "WxPrinters.h"

namespace
{
// Checks ItemListTransfer by direct calls, without opening a window. ItemsWithNewCommands picks
// the items, ReviewCommands hands their commands to a callback and acts on its answer, and
// CommandQuestion turns a list of commands into text. The items come from one helper that fixes
// the compare trigger at 1, so a later 0 shows that it was reset. The tests share only this helper
// and two constant ids, and each builds its own lists.
ConfigItem Item(const char* guid, const char* cmd, const char* compare, int trigger = ACTION_TRIGGER_NONE)
{
    ConfigItem item;
    item.guid = guid;
    item.cmd = cmd;
    item.comp_cmd = compare;
    item.cmd_trigger = trigger;
    item.comp_cmd_trigger = 1;
    return item;
}

const char* const kKnown = "00000000-00000000-00000000-00000001";
const char* const kOther = "00000000-00000000-00000000-00000002";
} // namespace

TEST(ItemListTransferTest, OnlyCommandsTheKnownListLacksAreReviewed)
{
    ConfigManager known; // never given a file: saves nothing
    known.AddOrReplaceItem(Item(kKnown, "tool-a %addr", ""));
    // Each row is judged alone against the single known item. Blanks around a command do not make
    // it new, but the comparison is per item: "tool-a %addr" is known under kKnown and still new
    // under kOther.
    const struct
    {
        const char* name;
        ConfigItem incoming;
        bool reviewed;
    } cases[] = {
        {"same item, same command", Item(kKnown, "tool-a %addr", ""), false},
        {"same item, same command with trailing blanks", Item(kKnown, "tool-a %addr  ", " "), false},
        {"same item, another command", Item(kKnown, "tool-b", ""), true},
        {"same item, a compare command added", Item(kKnown, "tool-a %addr", "meld %old %new"), true},
        {"another item, the same command", Item(kOther, "tool-a %addr", ""), true},
        {"no command, blanks only", Item(kOther, "   ", "\t"), false},
        {"a command its trigger does not select yet", Item(kOther, "", "meld", ACTION_TRIGGER_NONE), true},
    };
    for (const auto& c : cases)
    {
        // Fresh for each row, so commands collected for one case cannot satisfy the check of the
        // next.
        wxArrayString commands;
        const std::vector<size_t> items =
            ItemListTransfer::ItemsWithNewCommands({c.incoming}, &known, commands);
        EXPECT_EQ(c.reviewed, !items.empty()) << c.name;
        EXPECT_EQ(c.reviewed, !commands.empty()) << c.name;
    }
}

TEST(ItemListTransferTest, DecliningRemovesTheItemsOwnCommandsAndKeepsGlobalTriggers)
{
    // Three command fields are filled but only two texts differ: "tool-a" occurs in both items,
    // "meld" once.
    std::vector<ConfigItem> items = {Item(kKnown, "tool-a", "meld", ACTION_TRIGGER_ITEM_ONCE),
                                     Item(kOther, "tool-a", "", ACTION_TRIGGER_GLOBAL_EVERY_UPDATE)};
    wxArrayString asked;
    // With no known list to compare against, both items' commands count as new. The callback's
    // false is the refusal, which the call passes back.
    EXPECT_FALSE(ItemListTransfer::ReviewCommands(items, nullptr,
                                                  [&asked](const wxArrayString& commands)
                                                  {
                                                      asked = commands;
                                                      return false;
                                                  }));
    EXPECT_EQ(2u, asked.size()) << "each command once";
    // This trigger pointed at the item's own command, which is now gone, so it is reset too.
    EXPECT_EQ(ACTION_TRIGGER_NONE, items[0].cmd_trigger);
    EXPECT_EQ(ACTION_TRIGGER_GLOBAL_EVERY_UPDATE, items[1].cmd_trigger) << "the user's own global command";
    for (const ConfigItem& item : items)
    {
        EXPECT_EQ("", item.cmd);
        EXPECT_EQ("", item.comp_cmd);
        EXPECT_EQ(0, item.comp_cmd_trigger);
    }
}

TEST(ItemListTransferTest, TheQuestionListsABoundedNumberOfCommands)
{
    wxArrayString commands;
    for (int i = 1; i <= 12; ++i)
        commands.Add(wxString::Format("tool-%d", i));
    const wxString question = ItemListTransfer::CommandQuestion(commands);
    // Ten of the twelve are listed, leaving 12 - 10 = 2; matching across the line break pins the
    // cut directly after tool-10.
    EXPECT_NE(wxNOT_FOUND, question.Find("    tool-10\n    ... and 2 more.\n"));
    EXPECT_EQ(wxNOT_FOUND, question.Find("tool-11"));

    // Keeps tool-1 and tool-2, below the limit, so no remainder line may appear.
    commands.resize(2);
    EXPECT_EQ(wxNOT_FOUND, ItemListTransfer::CommandQuestion(commands).Find("more"));
}

TEST(ItemListTransferTest, TheQuestionSaysWhichCommandsAreNoRegisteredToolsAndSoWillNotRun)
{
    wxArrayString commands;
    for (int i = 1; i <= 12; ++i)
        commands.Add(wxString::Format("tool-%d", i));
    // Odd ones are registered; tool-12, beyond the listed ten, is not either.
    const ItemListTransfer::IsTool isTool = [](const wxString& command)
    {
        long n = 0;
        // "tool-7" yields 7, which is odd and so registered; text without a number after the last
        // dash fails ToLong and is not.
        return command.AfterLast('-').ToLong(&n) && n % 2 == 1;
    };
    const wxString question = ItemListTransfer::CommandQuestion(commands, isTool);
    EXPECT_NE(wxNOT_FOUND, question.Find("    tool-1\n    tool-2   (not a registered tool: will not run)\n"
                                         "    tool-3\n"));
    // The count covers the whole list: 2, 4, 6, 8 and 10 are shown, 12 is not, which makes 6.
    EXPECT_NE(wxNOT_FOUND,
              question.Find("6 of these commands are not registered tools (Settings > Folders/Tools) and "
                            "so will not run, even if kept."));

    // Only tool-1 is left, a registered one, so neither the mark nor the summary may appear.
    commands.resize(1);
    EXPECT_EQ(wxNOT_FOUND, ItemListTransfer::CommandQuestion(commands, isTool).Find("registered"))
        << "a tool's command is not marked";
}

TEST(ItemListTransferTest, OneCommandThatIsNoRegisteredToolIsCountedInTheSingular)
{
    wxArrayString commands;
    commands.Add("idle");
    const ItemListTransfer::IsTool none = [](const wxString&) { return false; };
    EXPECT_NE(wxNOT_FOUND,
              ItemListTransfer::CommandQuestion(commands, none)
                  .Find("1 of these commands is not a registered tool (Settings > Folders/Tools) and "
                        "so will not run, even if kept."));
    const ScopedLanguage german("de_DE");
    // Without the German catalogue the next check would search English text, so the test stops
    // here.
    ASSERT_TRUE(german.Selected());
    EXPECT_NE(wxNOT_FOUND, ItemListTransfer::CommandQuestion(commands, none)
                               .Find(wxString::FromUTF8("1 dieser Befehle ist kein eingetragenes Werkzeug")));
}
